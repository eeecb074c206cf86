// The details view of a 6-hour 1 Hz ride with power and 30 laps, stored in both stores: the
// load by id, and the view ready (every section laid out, their own loads done) after it.
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "features/import/fit/fit_parser.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fit_ride.h"
#include "views/session_details/view/session_details_sections.h"
#include "views/session_details/view/session_details_services.h"
#include "views/session_details/view/session_details_store.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/training_multi_value_graph.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Gives the default settings on each load and drops what is saved while reporting no error, so the
// ride's figures do not depend on stored athlete settings.
class DefaultAthleteSettings : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        return AthleteSettings::defaultSettings();
    }
    VoidResult saveAthleteSettings(const AthleteSettings &) override { return {}; }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }
};

/// Both stores with the ride saved once per benchmark program.
struct Stores
{
    // Declared first and so destroyed last, after the registry and the sample store whose files
    // lie in it.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<DuckDBService> samples;

    Stores()
    {
        // The settings and the database go into the registry before the services that are
        // registered from it below. The sample store is opened in between, and a failure there
        // ends in the unwrapping of its value.
        registry.put<AbstractAthleteSettingsRepository>(std::make_shared<DefaultAthleteSettings>());
        registry.put<VelmoraDatabase>(
            std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db"))));
        samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples"))).value();
        registerTrainingServices(registry);
        registerTrainingAnalyticsServices(registry);
        registry.put<VelmoraWindowManagerController>(
            std::make_shared<VelmoraWindowManagerController>());
        // 21,600 seconds in laps of 720 give the 30 laps. The ride passes through the FIT builder
        // and parser, so it has the form of an imported one.
        FitRideShape shape;
        shape.startMs = DateTime::utc(2024, 6, 1, 6, 0).millisecondsSinceEpoch();
        shape.seconds = 6 * 3600;
        shape.lapSeconds = 720;
        shape.sessionTotals = true;
        TrainingSession ride = *parseFitBytes(buildFitRide(shape)).value();
        // The benchmarks below load the ride by this id, so the text must be the same there.
        ride.id = QStringLiteral("six_hour_ride");
        ride.notes = QStringLiteral("Long ride");
        (void)registry.find<TrainingSessionRepository>()->save(ride);
    }
};

// Created by whichever benchmark asks first and shared by the rest. They take it before their
// loops, so the import and the save are not timed.
Stores &stores()
{
    static Stores s;
    return s;
}

void BM_LoadRideById(benchmark::State &state)
{
    Stores &s = stores();
    for (auto _ : state) {
        auto loaded = session_details::loadSessionById(s.registry, QStringLiteral("six_hour_ride"));
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadRideById)->Unit(benchmark::kMillisecond)->Iterations(10);

// The ride is loaded once before the loop, so the time holds only the reading of the extra samples
// from the sample store. The ride is not const because the call adds to it.
void BM_EffortAndDynamicsRead(benchmark::State &state)
{
    Stores &s = stores();
    TrainingSession ride
        = *session_details::loadSessionById(s.registry, QStringLiteral("six_hour_ride")).value();
    for (auto _ : state) {
        auto added = session_details::addEffortAndDynamicsSamples(*s.samples, ride);
        benchmark::DoNotOptimize(added);
    }
}
BENCHMARK(BM_EffortAndDynamicsRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RideDetailsReady(benchmark::State &state)
{
    Stores &s = stores();
    // Fonts and theme are set before a view exists, so that the first pass is laid out with the
    // same text sizes and styles as the later ones.
    loadUiFonts();
    applyApplicationTheme(false);
    const TrainingSession ride
        = *session_details::loadSessionById(s.registry, QStringLiteral("six_hour_ride")).value();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1200, 1000);
        auto *layout = new QVBoxLayout(window.get());
        // The window is already visible when the details are added, so their sections are laid out
        // for a page on screen.
        window->show();
        auto *details = new TrainingSessionDetails(
            ride, SessionDetailsServices::fromRegistry(s.registry), window.get());
        layout->addWidget(details);
        // Each turn lets finished loads deliver their parts. The extra turn after the loop handles
        // what the last part has queued.
        while (details->isLoadingParts())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        // Forces a layout that is still pending, so its cost falls into this pass. It relies on a
        // child widget with this name that has a layout.
        details->findChild<QWidget *>(QStringLiteral("details_host"))->layout()->activate();
        // Tearing the page down is not part of showing it.
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        // Waits for background work left by the closed page, which would otherwise run on into the
        // next timed pass and take processor time from it.
        BackgroundWork::instance().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RideDetailsReady)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace velmora
