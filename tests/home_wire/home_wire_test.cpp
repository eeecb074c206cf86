// The home page's real tiles and widget dialog over a year of stored sessions, read through the
// query engine: every landed kind's tile, a stat card turned into a table, and the premade
// running dashboard.
#include "core/foundation/common/background_work.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/domain/models/sleep.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/graph_editors/widget_editor/graph_widget_editor.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_style.h"
#include "kit/ui_kit/velmora_widgets/note/note_widget.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "query/engine/metric_query_services.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "training_queries/stored_sessions_fixture.h"
#include "views/activity/wellness/readiness_widget.h"
#include "views/home/home_page.h"
#include "views/home/tiles/home_tile_factory.h"
#include "views/home/tiles/home_widget_tiles.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/dashboard_widget/widget_content_registry.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"
#include "views/home_tiles/widget_add/open_add_widget_dialog_use_case.h"
#include "views/widget_kinds/data_table/list_widget_content_body.h"
#include "views/widget_kinds/progress/progress_bar_widget_content_body.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

/// A year of stored Polar sessions up to today (a run every morning, a ride on Sundays), the query
/// engine over them, a started home page controller with the premade running dashboard, and
/// the tiles and widget dialog the application registers.
class WiredHome : public StoredSessionsTest
{
protected:
    void SetUp() override
    {
        StoredSessionsTest::SetUp();
        // A failed ASSERT in the base class only leaves the base method, so the failure has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        // 364 days back plus today makes 365 days, both ends included.
        first = QDate::currentDate().addDays(-364);
        // All rows go in as one transaction, which spares a commit for each of the several hundred
        // sessions.
        ASSERT_TRUE(m_db->transaction([&](DatabaseExecutor &) -> VoidResult {
                            for (QDate d = first; d <= QDate::currentDate(); d = d.addDays(1)) {
                                // The date makes the id unique. Length and distance vary with the
                                // day of the month: on the 13th the run lasts 1800 + 60 * 6 = 2160
                                // s and covers 5000 + 100 * 3 = 5300 m.
                                storeSession({.id = "run-" + d.toString(Qt::ISODate),
                                    .start = DateTime::fromLocalDate(d, QTime(7, 0)),
                                    .durationSec = 1800 + 60 * (d.day() % 7),
                                    .integration = "polar",
                                    .distanceM = 5000.0 + 100 * (d.day() % 5),
                                    .hrAverage = 140});
                                // Qt counts the days of the week from Monday as 1, so 7 is Sunday.
                                // The ride starts at 18:00 and doesn't overlap the morning run.
                                if (d.dayOfWeek() == 7)
                                    storeSession({.id = "ride-" + d.toString(Qt::ISODate),
                                        .start = DateTime::fromLocalDate(d, QTime(18, 0)),
                                        .durationSec = 5400,
                                        .integration = "polar",
                                        .type = "cycling",
                                        .distanceM = 40000.0,
                                        .hrAverage = 125});
                            }
                            return {};
                        })
                        .isSuccess());
        // Only the training reader is filled in, as the widgets' queries in these tests ask for
        // training data. It is registered before a tile or preview can start a query.
        MetricQueryReaders readers;
        readers.training = makeTrainingMetricReader(*m_db, {m_samples, nullptr});
        registerMetricQueryReaders(m_registry, readers);

        auto repository = std::make_shared<NativeDashboardRepository>(path("dashboards"), log);
        const auto premade = getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura"));
        // Has to be stored before the home controller starts, as that is where the controller gets
        // its dashboard from. It is a grid, which decides how widgets saved later are placed.
        ASSERT_TRUE(repository->saveSingleDashboard(Dashboard(
            QStringLiteral("Running"), newUuidV4(), DashboardLayoutType::grid, premade[0].second)));
        // The use cases share one repository, so what one of them saves the others can read.
        HomePageServices services {repository,
            std::make_shared<SyncDashboardsUseCase>(repository, log),
            std::make_shared<SaveDashboardUseCase>(repository, log),
            std::make_shared<UpdateDashboardUseCase>(repository, log),
            std::make_shared<DeleteDashboardUseCase>(repository, log), nullptr};
        // Kept in the fixture and in the registry: the tests use the member directly, while code
        // that gets only the registry can look the controller up.
        home = m_registry.put<HomePageController>(
            std::make_shared<HomePageController>(services, m_registry, &work, log));
        // The callback writes to this local, so the method must not go on before it has run.
        // Loading has to be over too, or the tests could read an unfinished dashboard.
        bool done = false;
        home->initialize([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done && !home->isLoading(); }));
        registerHomeWidgetTiles(m_registry);
    }
    void TearDown() override
    {
        // Takes things down from the user to the used: first the widgets, then the work still
        // running, then the controller and last the registry. Events are settled after the work is
        // drained too, so that results it has queued arrive while the controller still exists.
        window.reset();
        settle();
        BackgroundWork::instance().drain();
        work.drain();
        settle();
        home.reset();
        m_registry.clear();
        // The theme belongs to the whole application, so a test that ended in the dark one would
        // otherwise pass it on to the next.
        applyApplicationTheme(false);
    }

    static void settle()
    {
        // processEvents alone may leave deleteLater deletions pending when no event loop has been
        // entered, so these are sent explicitly. Several rounds are run because a deletion or an
        // event can queue further ones.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    /// A week of nights up to this morning and the nights source the application registers.
    void storeNights()
    {
        // The database belongs to m_db, so the shared pointer gets a deleter that does nothing.
        // The entry must not be used after m_db is gone; TearDown clears the registry.
        m_registry.put<VelmoraDatabase>(
            std::shared_ptr<VelmoraDatabase>(m_db.get(), [](VelmoraDatabase *) {}));
        ReadinessNightsSource source;
        VelmoraDatabase *db = m_db.get();
        // Reads the nights in the range and hands them on as maps. A failed read is returned as an
        // error and not as an empty list, so that it can't pass for a time without sleep. The
        // lambda keeps a plain pointer to the database and is valid only as long as the fixture's.
        source.read
            = [db](const DateTime &start, const DateTime &end) -> Result<std::vector<ValueMap>> {
            auto nights = getSleepForRange(*db, start, end, std::nullopt, true);
            if (!nights)
                return nights.error();
            std::vector<ValueMap> maps;
            for (const Sleep &night : nights.value())
                maps.push_back(night.toMap());
            return maps;
        };
        m_registry.put<ReadinessNightsSource>(
            std::make_shared<ReadinessNightsSource>(std::move(source)));
        // Eight nights, from this morning back to the same weekday a week ago.
        for (int i = 0; i < 8; ++i) {
            const QDate morning = QDate::currentDate().addDays(-i);
            const DateTime end = DateTime::fromLocalDate(morning, QTime(7, 0));
            const int seconds = 27000;
            // 27000 s asleep and 1800 s awake in bed give 28800 s, or 8 hours: a night ending at
            // 07:00 starts at 23:00 the evening before, unless the clocks change. The row's
            // time_in_bed is built from the same sum.
            const DateTime start = end.subtract(Duration::seconds(seconds + 1800));
            // The heart rate variability goes through 50, 51 and 52, so the nights aren't all
            // alike. The id holds the date, which keeps the rows apart.
            auto r = m_db->upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
                {{"id", "night-" + morning.toString(Qt::ISODate)}, {"average_breath", 14.0},
                    {"average_heart_rate", 58.0}, {"average_hrv", 50 + (i % 3)},
                    {"awake_time", 600}, {"bedtime_end", end}, {"bedtime_start", start},
                    {"day", sleepCalendarDateString(end)}, {"deep_sleep_duration", 3600},
                    {"efficiency", 90}, {"latency", 300}, {"light_sleep_duration", 14400},
                    {"low_battery_alert", false}, {"rem_sleep_duration", 5400},
                    {"restless_periods", 1}, {"sleep_phase5_min", "4321"},
                    {"time_in_bed", seconds + 1800}, {"total_sleep_duration", seconds},
                    {"type", "long_sleep"}, {"sleep_score", 80}}));
            ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
        }
    }

    VelmoraTimeRange year() const
    {
        // Runs from the first midnight to 23:59 today, so today's run and a ride at 18:00 are
        // inside. It is marked custom because the bounds are given here and don't come from a
        // preset.
        return VelmoraTimeRange(DateTime::fromLocalDate(first, QTime(0, 0)),
            DateTime::fromLocalDate(QDate::currentDate(), QTime(23, 59)),
            VelmoraTimeRangeQuickSelection::custom);
    }

    /// A document of the view over the year's distance, with the kind's default presentation.
    VelmoraWidgetSpecV2 distanceWidget(
        WidgetView view, const QString &id, WidgetPresentationPtr presentation = nullptr) const
    {
        // One distance metric serves all views but the chart, which gets chartData instead so that
        // its metric key matches the key of its series.
        auto data = std::make_shared<AnalyticsQueryData>();
        QueryMetric m;
        m.key = QStringLiteral("m");
        m.metric = QStringLiteral("training.distance");
        m.name = QStringLiteral("Distance");
        data->metrics = {m};
        // The table lists sessions, so it also names the dataset; the other views make do with the
        // metric.
        if (view == WidgetView::table)
            data->dataset = QStringLiteral("training");
        WidgetLayout layout;
        layout.width = 4;
        layout.height = 3;
        return VelmoraWidgetSpecV2(id, QStringLiteral("Tile ") + id, WidgetKind::visualization,
            layout, view == WidgetView::chart ? chartData() : data,
            presentation ? presentation : defaultPresentation(view), year());
    }

    static WidgetPresentationPtr tablePresentation()
    {
        // The limit of 40 is far below the more than 400 stored sessions, so the table always has
        // rows to show but never the whole year.
        auto table = std::make_shared<TablePresentation>();
        table->columns = {"distance", "duration", "hr_average"};
        table->orderBy = "distance";
        table->maxItems = 40;
        return table;
    }

    static WidgetDataPtr chartData()
    {
        // The variable has to stay the same as in chartPresentation: its key "d" is what ties the
        // metric fetched here to the series drawn there.
        VelmoraVariable v;
        v.key = QStringLiteral("d");
        v.metric = QStringLiteral("training.distance");
        v.name = QStringLiteral("Distance");
        v.colorArgb = 0xFF2196F3u;
        v.type = GraphType::bar;
        auto data = std::make_shared<AnalyticsQueryData>();
        data->metrics = queryMetricsFromVelmoraVariables({v});
        return data;
    }
    static WidgetPresentationPtr chartPresentation()
    {
        // The presentation half of the variable in chartData, with the same key, metric and type.
        // Changing only one of the two would leave the series without its data.
        VelmoraVariable v;
        v.key = QStringLiteral("d");
        v.metric = QStringLiteral("training.distance");
        v.name = QStringLiteral("Distance");
        v.colorArgb = 0xFF2196F3u;
        v.type = GraphType::bar;
        auto chart = std::make_shared<ChartPresentation>();
        chart->series = chartSeriesFromVelmoraVariables({v});
        return chart;
    }

    /// The tile the home page would make, in a shown window.
    QWidget *tileOf(const VelmoraWidgetSpecV2 &widget, QSize size = {420, 300})
    {
        // Replaces the window of an earlier call, which deletes the tile in it; a pointer returned
        // before is then no longer valid.
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *l = new QVBoxLayout(window.get());
        // Goes through the factory the home page uses, so the tests see the same tile class. The
        // window is the parent and owns the tile, and the caller must not delete it.
        QWidget *tile = homeWidgetTileFactory(m_registry)(widget, QString(), window.get());
        l->addWidget(tile);
        window->show();
        return tile;
    }

    QDate first;
    // Declared before the controller that holds a pointer to it: members are destroyed in reverse
    // order, so the work outlives the controller.
    BackgroundWork work;
    RecordingLogger log;
    std::shared_ptr<HomePageController> home;
    // Declared last and therefore destroyed first, should a window still be there when the fixture
    // goes.
    std::unique_ptr<QWidget> window;
};

TEST_F(WiredHome, ATileOfEveryLandedKindShowsItsData)
{
    // 365 with the range set up above. The stat card has to report this number of data points: one
    // for each day, although Sundays hold two sessions.
    const int days = int(first.daysTo(QDate::currentDate())) + 1;
    struct Case
    {
        const char *name;
        VelmoraWidgetSpecV2 widget;
        // Polled from the moment the tile is made, so it has to answer false, and not crash, while
        // the child widget or its data isn't there yet.
        std::function<bool(QWidget *tile)> shows;
    };
    // The ring and the bar below differ only in the circular flag, so the two cases show that this
    // flag alone picks the form.
    auto ring = std::make_shared<ProgressBarPresentation>(ProgressBarPresentation {}.copyWith(
        {.target = 500000.0, .limitType = LimitType::moreThan, .circular = true}));
    auto bar = std::make_shared<ProgressBarPresentation>(ProgressBarPresentation {}.copyWith(
        {.target = 500000.0, .limitType = LimitType::moreThan, .circular = false}));
    const auto note
        = distanceWidget(WidgetView::note, "n").copyWith({.content = WidgetContent {"Easy week"}});
    const auto markdown
        = distanceWidget(WidgetView::markdown, "md")
              .copyWith({.content = WidgetContent {"# Plan\n\n*Long run* on Sunday"}});
    std::vector<Case> cases {
        {"chart", distanceWidget(WidgetView::chart, "c", chartPresentation()),
            [](QWidget *t) {
                auto *v = t->findChild<GraphWithDataQueryView *>();
                return v && v->shownState() == "chart" && v->graph();
            }},
        {"stat card", distanceWidget(WidgetView::statCard, "s"),
            [days](QWidget *t) {
                // The dashes stand for a value that hasn't arrived. The count is checked too, so a
                // number from only a part of the year doesn't pass.
                auto *v = t->findChild<QueryValueWidget *>();
                return v && v->valueText() != "--"
                    && v->dataPointsText() == QString("(%1 data points)").arg(days);
            }},
        {"progress bar", distanceWidget(WidgetView::progressBar, "pb", bar),
            [](QWidget *t) {
                auto *b = t->findChild<ProgressBarWidgetContentBody *>();
                return b && b->shownState() == "bar";
            }},
        {"progress ring", distanceWidget(WidgetView::progressBar, "pr", ring),
            [](QWidget *t) {
                auto *b = t->findChild<ProgressBarWidgetContentBody *>();
                return b && b->shownState() == "ring";
            }},
        {"table", distanceWidget(WidgetView::table, "t", tablePresentation()),
            [](QWidget *t) {
                auto *b = t->findChild<ListWidgetContentBody *>();
                // The state alone isn't enough: the table must exist and have at least one row.
                return b && b->shownState() == "table" && b->table() && !b->table()->rows().empty();
            }},
        {"note", note,
            [](QWidget *t) {
                auto *n = t->findChild<NoteWidget *>();
                return n && n->label()->text() == "Easy week";
            }},
        {"markdown", markdown,
            [](QWidget *t) {
                auto *m = t->findChild<MarkdownWidgetDisplay *>();
                return m && m->body() && !m->body()->segments().empty();
            }},
        {"readiness", distanceWidget(WidgetView::readiness, "r"),
            [](QWidget *t) {
                // Needs the nights stored below: without them there would be no score to draw the
                // circle for.
                auto *r = t->findChild<ReadinessWidgetContent *>();
                return r && r->shownView() == "content" && r->score()
                    && r->findChild<ReadinessScoreCircle *>();
            }},
    };
    // Only this test needs nights. They are stored before the first tile is made, so the readiness
    // tile finds its source in the registry.
    storeNights();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *tile = tileOf(c.widget);
        ASSERT_TRUE(qobject_cast<VelmoraWidgetWidget *>(tile));
        // The queries run in the background over a year of sessions, hence the limit of 20 s. An
        // expectation is used and not an assertion, so one failing kind doesn't hide the others.
        EXPECT_TRUE(waitUntil([&] { return c.shows(tile); }, 20000));

        // The tile is removed and its pending events are run before the next kind starts, so that
        // no two cases overlap.
        window.reset();
        settle();
    }
    // A note without text shows the dash.
    QWidget *empty = tileOf(distanceWidget(WidgetView::note, "n0"));
    ASSERT_TRUE(empty->findChild<NoteWidget *>());
    EXPECT_EQ(empty->findChild<NoteWidget *>()->label()->text(), "-");
}

TEST_F(WiredHome, TheDialogTurnsAStatCardIntoATableAndSavesItToTheDashboard)
{
    // The size of the premade dashboard isn't fixed here, so the test compares with the count
    // before the save.
    const auto before = home->currentDashboardWidgets().size();
    std::optional<VelmoraWidgetSpecV2> saved;
    auto *dialog = new AddEditWidgetDialog(
        m_registry, std::nullopt,
        [&](const VelmoraWidgetSpecV2 &w) {
            saved = w;
            // No lane or section is given: the dashboard is a grid, and placeNewWidget looks for a
            // free cell by itself.
            home->addWidget(placeNewWidget(*home, w, std::nullopt, std::nullopt, false));
        },
        {}, std::nullopt, std::nullopt, true);
    // Hands the dialog to the fixture, which deletes it in TearDown before the controller and the
    // registry go.
    window.reset(dialog);
    dialog->resize(1100, 760);
    dialog->show();
    settle();
    // A new widget starts as a stat card with its editor and a live preview.
    ASSERT_EQ(dialog->state()->currentWidget().view(), WidgetView::statCard);
    // This label takes the editor's place for kinds that have none, so its absence means there is
    // an editor.
    EXPECT_FALSE(dialog->manualEditSection()->findChild<QLabel *>("cannotEdit"));
    ASSERT_TRUE(dialog->preview()->tile());

    dialog->state()->handleTypeChanged(WidgetView::table);
    settle();
    // Read after the switch, to compare with the stored widget at the end: neither the edits nor
    // the save may change it.
    const QString id = dialog->state()->currentWidget().id();
    EXPECT_EQ(dialog->state()->currentWidget().view(), WidgetView::table);
    EXPECT_TRUE(m_registry.isRegistered<AbstractVelmoraWidgetController>(id));
    EXPECT_FALSE(dialog->manualEditSection()->findChild<QLabel *>("cannotEdit"));
    // The table's query over the year, through the dialog's editor path.
    dialog->state()->onWidgetChanged(
        dialog->state()->currentWidget().copyWith({.title = QStringLiteral("Sessions"),
            .data = distanceWidget(WidgetView::table, "x").data(),
            .presentation = tablePresentation(),
            .timeRange = year()}));
    // The sample table widget gave only its query; its id "x" and its layout were not taken over.
    settle();
    ASSERT_TRUE(dialog->preview()->tile());
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up again at each poll, because the preview may replace its tile and a pointer
            // kept from before would then dangle.
            auto *b = dialog->preview()->findChild<ListWidgetContentBody *>();
            return b && b->shownState() == "table" && b->table() && !b->table()->rows().empty();
        },
        20000));

    dialog->handleSave();
    // The callback has run by the time handleSave returns, so there is nothing to wait for here.
    ASSERT_TRUE(saved);
    const auto widgets = home->currentDashboardWidgets();
    ASSERT_EQ(widgets.size(), before + 1);
    // The new widget is the last in the list, whichever cell of the grid it was given.
    const auto &added = widgets.back();
    EXPECT_EQ(added.view(), WidgetView::table);
    EXPECT_EQ(added.title(), QStringLiteral("Sessions"));
    EXPECT_EQ(added.id(), id);
    EXPECT_FALSE(added.id().startsWith(kPreviewPrefix));
}

TEST_F(WiredHome, EditingAStoredWidgetThroughTheHookSavesTheEditedCopy)
{
    auto hook = m_registry.tryFind<HomeWidgetDialogHook>();
    // Both functions are checked, as calling an empty std::function would throw.
    ASSERT_TRUE(hook && hook->openAddWidget && hook->openEditWidget);
    // Taken as a copy, so it stays as it was whatever happens to the dashboard's list afterwards.
    const VelmoraWidgetSpecV2 stored = home->currentDashboardWidgets().front();
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    window->show();
    std::optional<VelmoraWidgetSpecV2> edited;
    hook->openEditWidget(window.get(), stored, [&](const VelmoraWidgetSpecV2 &w) { edited = w; });
    settle();
    // The hook returns no dialog, so it is found among the children of the window it was given.
    auto *dialog = window->findChild<AddEditWidgetDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->state()->isNewWidget());
    // Saves without having changed anything, so id and view must come back as stored, with no
    // trace of the preview prefix.
    dialog->handleSave();
    settle();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id(), stored.id());
    EXPECT_EQ(edited->view(), stored.view());
    // The dialog closes itself after the save. Its deletion may be deferred, which is why settle
    // has to run before this check.
    EXPECT_FALSE(window->findChild<AddEditWidgetDialog *>());
}

/// Counts the children widgets gain: a row editor that rebuilds makes new ones.
struct ChildCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for an added child and 0 for other events.
        count += event->type() == QEvent::ChildAdded;
        // Returning false passes the event on, so the counter watches the widgets without changing
        // how they behave.
        return false;
    }
};

TEST_F(WiredHome, TheChartDialogsEditorTakesTheFetchedRowsOnceAndKeepsItsRowsOnTheSameRows)
{
    const auto chart = distanceWidget(WidgetView::chart, "c", chartPresentation());
    // Both callbacks are empty, since this test never saves.
    auto *dialog
        = new AddEditWidgetDialog(m_registry, chart, {}, {}, std::nullopt, std::nullopt, true);
    window.reset(dialog);
    dialog->resize(1300, 800);
    dialog->show();
    settle();
    auto *editor = dialog->manualEditSection()->findChild<GraphWidgetEditor *>();
    ASSERT_TRUE(editor);
    // For an edited widget the preview controller is registered under the prefixed tag and not
    // under "c", so the tag is asked of the dialog.
    auto controller = std::dynamic_pointer_cast<GraphWithDataQueryController>(
        m_registry.tryFind<AbstractVelmoraWidgetController>(dialog->state()->previewTag()));
    ASSERT_TRUE(controller);
    // Gives the number of data rows that the first metric row holds, and 0 while there is no list
    // or no row, so it can be polled from the start.
    auto rowData = [&]() -> size_t {
        auto rows = editor->metricList() ? editor->metricList()->rows()
                                         : std::vector<GraphDataSelector *> {};
        return rows.empty() ? 0 : rows.front()->inputs().data.size();
    };
    // The preview's fetch over the year reaches the metric row.
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading() && rowData() > 0; }, 20000));
    ASSERT_FALSE(editor->metricList()->rows().empty());
    // The filters go in only after the first fetch has arrived, as building the rows for it adds
    // children that must not count. Qt drops a destroyed filter by itself, so the counter may go
    // before the widgets do.
    ChildCounter added;
    for (QWidget *w : editor->metricList()->findChildren<QWidget *>())
        w->installEventFilter(&added);

    // A refetch of the same rows leaves the row editors as they are.
    bool finished = false;
    // Connected before the fetch starts, so the signal can't be missed. The flag is needed because
    // isLoading alone could be false before the new fetch has begun.
    QObject::connect(controller.get(), &GraphWithDataQueryController::fetchFinished, editor,
        [&] { finished = true; });
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return finished && !controller->isLoading(); }, 20000));
    // A rebuild might be queued and not done at once; it has to get its chance before the count is
    // read.
    settle();
    EXPECT_EQ(added.count, 0);
    // Rules out that the count stayed 0 only because the rows lost their data.
    EXPECT_GT(rowData(), 0u);
}

TEST_F(WiredHome, TheHomePageShowsRealTilesForThePremadeRunningDashboard)
{
    // Four runs: a wide and a narrow page, each in the light and the dark theme.
    for (int width : {1200, 700}) {
        for (bool dark : {false, true}) {
            SCOPED_TRACE(width);
            // Set before the page is made, so its widgets are built under the theme being checked.
            applyApplicationTheme(dark);
            window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("VelmoraPage"));
            window->setAttribute(Qt::WA_StyledBackground);
            window->resize(width, 1300);
            auto *l = new QVBoxLayout(window.get());
            l->setContentsMargins(0, 0, 0, 0);
            auto *page
                = new HomePage(HomePageViewServices::fromRegistry(m_registry), *home, window.get());
            l->addWidget(page);
            window->show();
            settle();
            const auto stored = home->currentDashboardWidgets();
            ASSERT_FALSE(stored.empty());
            // Every landed kind gets its real tile; the map, not landed, keeps the titled card.
            size_t landed = 0;
            // Counts the stored widgets whose kind has registered content; each of them should
            // show up as a real tile.
            for (const auto &w : stored)
                landed += WidgetContentRegistry::instance().hasContent(w.view());
            // At most one widget may be without content. With ten stored widgets, at least nine
            // must have it.
            EXPECT_GE(landed, stored.size() - 1);
            // The grid makes its tiles over a few turns.
            EXPECT_TRUE(waitUntil([&] {
                settle();
                // An exact match: a missing tile fails, and so does a real tile for a kind without
                // content.
                return size_t(page->findChildren<VelmoraWidgetWidget *>().size()) == landed;
            }));
            // Every premade stat card and chart reaches its data.
            EXPECT_TRUE(waitUntil(
                [&] {
                    // Events are run at each poll, and the views are searched anew because the
                    // grid may still be replacing them. The wait ends once no value shows dashes
                    // and no chart shows its progress state.
                    settle();
                    for (auto *v : page->findChildren<QueryValueWidget *>())
                        if (v->valueText() == "--")
                            return false;
                    for (auto *v : page->findChildren<GraphWithDataQueryView *>())
                        if (v->shownState() == "progress")
                            return false;
                    return true;
                },
                20000));
            // Pictures are written only when this variable names a folder; a normal run skips the
            // block.
            const QString dir = qEnvironmentVariable("HOME_WIRE_PNG_DIR");
            if (!dir.isEmpty()) {
                // Makes missing parent folders too and does no harm if the folder exists.
                QDir().mkpath(dir);
                // Entry animations are pictured where they end.
                for (QVariantAnimation *a : window->findChildren<QVariantAnimation *>())
                    if (a->state() == QAbstractAnimation::Running)
                        a->setCurrentTime(a->totalDuration());
                // Lets the jump to the end of the animations reach the widgets before the picture
                // is taken.
                settle();
                // One file for each run, such as home_1200_dark.png or home_700_light.png, so no
                // picture overwrites another.
                window->grab().save(
                    QStringLiteral("%1/home_%2_%3.png")
                        .arg(dir)
                        .arg(width)
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
            // The page goes before the next round changes the theme, so that no old page gets
            // restyled or takes part in the next search.
            window.reset();
            settle();
        }
    }
}

} // namespace
} // namespace velmora::test
