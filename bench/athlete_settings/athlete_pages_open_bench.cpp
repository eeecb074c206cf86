// Opening the wide athlete card and the compact athlete page while the profile's store does not
// answer (a file on a hung network drive): each must show at once, with the interface thread
// never waiting on the store. The aim: under 100 ms from construction to the first paint.

#include "core/foundation/common/background_work.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "views/athlete_settings/athlete/athlete_settings_mobile.h"
#include "views/athlete_settings/athlete/athlete_settings_view.h"
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

#include <QApplication>
#include <QThreadPool>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace velmora {
namespace {

/// A store whose every call waits until it is released.
class HungStore final : public AbstractAthleteSettingsRepository
{
public:
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }
    Result<AthleteSettings> loadAthleteSettings() override
    {
        wait();
        return AthleteSettings::defaultSettings();
    }
    VoidResult saveAthleteSettings(const AthleteSettings &) override
    {
        wait();
        return {};
    }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }

private:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released; });
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
};

template<typename Make> void openWhileTheStoreHangs(benchmark::State &state, Make make)
{
    // Every page opened leaves one read waiting on the hung store: the workers are made wide
    // enough that those reads do not starve the rest.
    QThreadPool &workers = BackgroundWork::instance().pool();
    workers.setMaxThreadCount(
        std::max(workers.maxThreadCount(), int(state.max_iterations) * 2 + 8));
    auto store = std::make_shared<HungStore>();
    auto holder
        = std::make_shared<AthleteSettingsNotifier>(AthleteSettings::defaultSettings(), store);
    QWidget window;
    window.resize(1200, 900);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QWidget *page = make(holder, &window);
        page->resize(page->sizeHint().expandedTo(QSize(700, 700)));
        page->show();
        page->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        delete page;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    store->release();
    BackgroundWork::instance().drain();
    QApplication::processEvents();
}

void BM_WideAthleteCardOpensWhileTheStoreHangs(benchmark::State &state)
{
    openWhileTheStoreHangs(
        state, [](const std::shared_ptr<AthleteSettingsNotifier> &holder, QWidget *parent) {
            auto controller = std::make_shared<AthleteSettingsController>(holder);
            controller->onInit();
            return new AthleteSettingsView(controller, parent);
        });
}
BENCHMARK(BM_WideAthleteCardOpensWhileTheStoreHangs)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CompactAthletePageOpensWhileTheStoreHangs(benchmark::State &state)
{
    openWhileTheStoreHangs(
        state, [](const std::shared_ptr<AthleteSettingsNotifier> &holder, QWidget *parent) {
            return new AthleteSettingsMobile(holder, parent);
        });
}
BENCHMARK(BM_CompactAthletePageOpensWhileTheStoreHangs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
} // namespace velmora
