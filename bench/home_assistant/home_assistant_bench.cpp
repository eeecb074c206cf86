// The assistant's widget on the home page over ten years of stored sessions: from the backend's
// reply to the new stat card shown with its data, and the confirmation dialog's preview, with
// the interface thread's longest stall meanwhile.
#include "core/foundation/common/background_work.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/agent_transport/api/widget_generation_api_service.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "support/fake_backend.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/home/home_page.h"
#include "views/home/tiles/home_widget_tiles.h"
#include "views/home_assistant/ai_side_panel.h"
#include "views/home_assistant/home_assistant.h"
#include "views/home_assistant/home_composer.h"
#include "views/home_assistant/widget_chat_interfaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Times how long a stat card over ten years of sessions takes to show its value, once as a card
// generated on the home page and once as a preview in the confirmation dialog. Rig builds the
// stores, services, controller and page against a loopback backend, and tenYearCard supplies the
// same kind of card to the stored dashboard, the backend's reply and the dialog. Both benchmarks
// turn the event loop by hand until Rig::shows finds enough filled values, report that wait as
// manual time, and let StallWatch record the longest gap on the interface thread.
VelmoraWidgetSpecV2 tenYearCard(const QString &id, int64_t x)
{
    QueryMetric m;
    m.key = QStringLiteral("m");
    m.metric = QStringLiteral("training.distance");
    m.name = QStringLiteral("Distance");
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = {m};
    WidgetLayout layout;
    layout.x = x;
    return VelmoraWidgetSpecV2(id, QStringLiteral("Ten years"), WidgetKind::visualization, layout,
        data, std::make_shared<StatCardPresentation>(),
        VelmoraTimeRange(DateTime::fromLocalDate(QDate::currentDate().addYears(-10), QTime(0, 0)),
            DateTime::fromLocalDate(QDate::currentDate(), QTime(23, 59)),
            VelmoraTimeRangeQuickSelection::custom));
}

// Measures the interface thread's longest gap between two ticks of a 1 ms timer.
struct StallWatch
{
    // A gap is counted at the tick that ends it: if a handler blocks the thread for 40 ms, the
    // next timeout reads about 40 and restarts the clock. An idle loop therefore still reads
    // around 1 ms, the timer's own interval.
    StallWatch()
    {
        tick.start();
        beat.setInterval(1);
        // Captures this without a context object; the connection ends with beat, which is a member
        // and so cannot outlive the watch.
        QObject::connect(&beat, &QTimer::timeout, [this] {
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
        });
        beat.start();
    }
    QElapsedTimer tick;
    QTimer beat;
    double longest = 0;
};

// Holds everything a benchmark needs. Callers have to check ok before they use page, since the
// constructor can return early with page still null.
struct Rig
{
    // Declared first and so destroyed last: the database, sample and dashboard files stay on disk
    // until the other members are gone.
    QTemporaryDir dir;
    ServiceRegistry registry;
    BackgroundWork work;
    test::FakeBackend backend;
    std::shared_ptr<HomePageController> controller;
    std::unique_ptr<QWidget> window;
    HomePage *page = nullptr;
    bool ok = false;

    Rig()
    {
        auto db = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db")));
        auto samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        if (!samples)
            return;
        const QDate today = QDate::currentDate();
        (void)db->transaction([&](DatabaseExecutor &) -> VoidResult {
            for (int i = 0; i < 4500; ++i) {
                // Spreads 4500 sessions over 3650 days by integer division: i = 0 and i = 1 both
                // fall 3650 days back, i = 4499 falls on yesterday. All of them lie inside the
                // card's range, which begins ten calendar years ago and so at least two days
                // earlier. Start hours run from 7 to 18.
                const DateTime start = DateTime::fromLocalDate(
                    today.addDays(-3650 + (i * 3650) / 4500), QTime(7 + i % 12, 0));
                (void)db->execute(
                    QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                   "start_time, end_time, duration_seconds, total_distance) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {Value(QStringLiteral("s%1").arg(i)), Value(QStringLiteral("running")),
                        Value(QStringLiteral("polar")), Value(storedSeconds(start)),
                        Value(storedSeconds(start) + 1800), Value(1800), Value(5000.0)});
            }
            return {};
        });
        MetricQueryReaders readers;
        readers.training = makeTrainingMetricReader(*db, {samples.value(), nullptr});
        registerMetricQueryReaders(registry, readers);
        registry.put<VelmoraDatabase>(db);
        auto native = std::make_shared<NativeDashboardRepository>(
            dir.filePath(QStringLiteral("dashboards")));
        // The dashboard is saved before the controller initializes, and its name is the one
        // switchToDashboard asks for further down. It starts with one card, which the
        // generated-card benchmark counts as already present.
        registry.put<AbstractDashboardRepository>(native);
        (void)native->saveSingleDashboard(Dashboard(QStringLiteral("Ten years"), newUuidV4(),
            DashboardLayoutType::grid, {tenYearCard(QStringLiteral("first"), 0)}));
        HomePageServices services {native, std::make_shared<SyncDashboardsUseCase>(native),
            std::make_shared<SaveDashboardUseCase>(native),
            std::make_shared<UpdateDashboardUseCase>(native),
            std::make_shared<DeleteDashboardUseCase>(native), nullptr};
        controller = registry.put<HomePageController>(
            std::make_shared<HomePageController>(services, registry, &work));
        HttpClient::Options options;
        options.baseUrl = QUrl(backend.baseUrl());
        auto http = std::make_shared<HttpClient>(options);
        registry.put(std::make_shared<WidgetGenerateApiService>(http, AgentApiServices {}));
        registry.put(std::make_shared<WidgetCopyApiService>(http, AgentApiServices {}));
        registerHomeWidgetTiles(registry);
        registerHomeAssistant(registry);
        bool done = false;
        // The callback writes to a local by reference, so the constructor must stay here until it
        // has run; qWait keeps events moving meanwhile.
        controller->initialize([&] { done = true; });
        while (!done)
            QTest::qWait(1);
        window = std::make_unique<QWidget>();
        window->resize(1200, 860);
        // The window is the parent and owns the page, so this plain pointer is valid until the
        // window is reset.
        page
            = new HomePage(HomePageViewServices::fromRegistry(registry), *controller, window.get());
        page->resize(1200, 860);
        window->show();
        controller->switchToDashboard(QStringLiteral("Ten years"));
        QElapsedTimer wait;
        wait.start();
        // The docked composer may not be there as soon as the dashboard is switched, so events are
        // turned for up to 5 seconds. The cast is null for a missing overlay as well as for one of
        // another type.
        while (!qobject_cast<HomeBottomAiOverlay *>(page->bottomOverlay()) && wait.elapsed() < 5000)
            QTest::qWait(5);
        ok = qobject_cast<HomeBottomAiOverlay *>(page->bottomOverlay()) != nullptr;
    }
    ~Rig()
    {
        // The order matters: the views go first, while the controller and services they refer to
        // still exist. Background work is then drained, and the second processEvents delivers what
        // it posted, before the controller and the registry's services are released.
        window.reset();
        QApplication::processEvents();
        BackgroundWork::instance().drain();
        work.drain();
        QApplication::processEvents();
        controller.reset();
        registry.clear();
    }
    // Counts the value widgets below root whose text is no longer the "--" placeholder. Having at
    // least count of them is enough, so further filled values do no harm.
    static bool shows(QWidget *root, int count)
    {
        int shown = 0;
        for (auto *v : root->findChildren<QueryValueWidget *>())
            shown += v->valueText() != QStringLiteral("--");
        return shown >= count;
    }
};

// A sentence from the docked composer: the reply (a loopback answer without delay) until the
// new stat card shows its ten-year total. Aim: 300 ms; the interface thread never waits.
void BM_GeneratedStatCardShownWithData(benchmark::State &state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("no docked composer");
        return;
    }
    // Without an id the reply points to no stored widget, so it can be taken as a new card; the
    // wait below relies on the widget count changing.
    ValueMap doc = tenYearCard(QStringLiteral("sent"), 0).toMap();
    doc.remove(u"id");
    rig.backend.on("POST", "/api/ai/widget-generate",
        test::FakeResponse::json(200,
            toJsonBytes(ValueMap {{"type", "tool_instruction"},
                {"tool", "create_or_update_dashboard_widget"},
                {"arguments", ValueMap {{"velmora_widget", doc}}}})));
    double longest = 0;
    for (auto _ : state) {
        // Cards from earlier iterations stay on the dashboard, so the target grows: the first
        // iteration starts with 1 card and waits for 2 filled values, the second starts with 2 and
        // waits for 3.
        const size_t before = rig.controller->currentDashboardWidgets().size();
        auto *composer = qobject_cast<HomeBottomAiOverlay *>(rig.page->bottomOverlay());
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        composer->creator()->input()->setText(QStringLiteral("ten years of distance"));
        composer->creator()->input()->sendMessage();
        // Both conditions are needed: the card can be on the dashboard before its query has
        // returned, and the filled values alone would not tell that a widget was added.
        while ((rig.controller->currentDashboardWidgets().size() == before
                   || !Rig::shows(rig.page, int(before) + 1))
            && clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            // processEvents does not carry out deleteLater when called outside a running event
            // loop. Without this line, replaced widgets would stay in the tree, where findChildren
            // could still count them.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Takes seconds, hence nanoseconds over 1e9; StallWatch divides by 1e6 for milliseconds.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, watch.longest);
        if (clock.elapsed() >= 20000)
            state.SkipWithError("the card did not show its data within 20 s");
    }
    state.counters["longest_stall_ms"] = longest;
}
// With manual time only the values passed to SetIterationTime count, so the work around the clock
// in each iteration stays out of the result.
BENCHMARK(BM_GeneratedStatCardShownWithData)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The confirmation dialog's live preview of a proposed ten-year stat card, under its own tag.
// Aim: 300 ms.
void BM_ConfirmationPreviewShownWithData(benchmark::State &state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("no home page");
        return;
    }
    double longest = 0;
    int n = 0;
    for (auto _ : state) {
        StallWatch watch;
        QElapsedTimer clock;
        clock.start();
        // Built after the clock starts, so constructing the dialog is part of the measured time.
        // The counter gives each proposal an id of its own, proposed-0, proposed-1 and so on, and
        // the empty callback ignores the dialog's answer.
        auto dialog = std::make_unique<WidgetCreationConfirmationDialog>(rig.registry,
            tenYearCard(QStringLiteral("proposed-%1").arg(n++), 1), false,
            [](WidgetConfirmationResult) {});
        dialog->resize(520, 640);
        // Names QWidget's show explicitly, so a show declared by the dialog class itself is not
        // the one called.
        dialog->QWidget::show();
        while (!Rig::shows(dialog.get(), 1) && clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        longest = std::max(longest, watch.longest);
        // Torn down after the time is taken, so closing the dialog is not measured, and before the
        // next iteration, which starts with a new dialog and a new watch.
        dialog.reset();
        QApplication::processEvents();
    }
    state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_ConfirmationPreviewShownWithData)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace velmora
