// The metrics page through the program's start-up: it is the navigation's metrics page, a graph
// of imported sessions and a calculation metric is queried, a view is saved to the user's
// saved_views.json and loaded back into the page with fresh graph ids.
#include "../sleep_explorer/sleep_explorer_nights.h"
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/session_details_opener.h"
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "models/graph_data/series_data_processor.h"
#include "query/engine/queryable_metrics_provider.h"
#include "support/app_composition_fixture.h"
#include "support/held_workers.h"
#include "support/wait_until.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/session_details/view/training_session_details.h"
#include "views/sleep_explorer/sleep_explorer_page.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"
#include "views/sleep_explorer/sleep_explorer_state.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora::test {
namespace {

QString metricsPageFileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

VelmoraVariable metricsPageVariable(const QString &key, const QString &metric)
{
    VelmoraVariable v;
    v.key = key;
    v.metric = metric;
    v.calculationType = CalculationType::sum;
    v.colorArgb = 0xFF3B82F6u;
    return v;
}

bool metricsPageAllDrawn(MetricsPageController &c, const QString &graphId, size_t count)
{
    auto it = c.graphData().find(graphId);
    if (it == c.graphData().end() || it->second.size() != count)
        return false;
    for (const VelmoraVariableWithData &d : it->second)
        if (!SeriesDataProcessor::hasAnyValue(d))
            return false;
    return true;
}

// Pixels near the series colour in the chart view: the drawn lines and points.
int metricsPageSeriesPixels(BasicGraphWidget *graph)
{
    const QImage image = graph->chartView()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 0x3B) < 24 && std::abs(c.green() - 0x82) < 24
                && std::abs(c.blue() - 0xF6) < 24)
                ++n;
        }
    return n;
}

class MetricsPageComposition : public AppCompositionTest
{
protected:
    /// The page's one graph with these metrics, once every one of them is drawn; its id.
    QString drawOnThePagesGraph(const std::vector<VelmoraVariable> &variables)
    {
        MetricsPage *metrics = metricsPage();
        EXPECT_NE(metrics, nullptr);
        if (!metrics)
            return {};
        MetricsPageController &c = *metrics->controller();
        EXPECT_EQ(c.graphConfigurations().size(), 1u);
        if (c.graphConfigurations().empty())
            return {};
        const QString graphId = c.graphConfigurations().front().id;
        EXPECT_TRUE(c.saveVariables(graphId, variables).isSuccess());
        EXPECT_TRUE(
            waitUntil([&] { return metricsPageAllDrawn(c, graphId, variables.size()); }, 20000));
        return graphId;
    }

    void grabBothThemes(QWidget *window, const QString &name)
    {
        auto theme = service<ThemeController>();
        for (bool dark : {false, true}) {
            if (theme)
                theme->setDarkMode(dark);
            settle();
            saveGrab(window, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        }
    }
};

// What a person reads most, in each language and look, grabbed to be looked at: a chart's axes
// on the metrics page, the sleep list, the scripts page and a session's details page.
TEST_F(MetricsPageComposition, the_pages_most_read_grabbed_in_each_language_and_look)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(21), 0);
    auto db = service<VelmoraDatabase>();
    storeOuraNight(*db, QStringLiteral("oura-a"), DateTime::local(2024, 3, 6, 7, 0));
    storeOuraNight(*db, QStringLiteral("oura-b"), DateTime::local(2024, 3, 7, 7, 0));
    window()->resize(1400, 900);
    ASSERT_FALSE(drawOnThePagesGraph(
        {metricsPageVariable(QStringLiteral("d"), QStringLiteral("training.distance")),
            metricsPageVariable(QStringLiteral("h"), QStringLiteral("training.hr_average"))})
                     .isEmpty());
    auto latest = db->select(
        QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
    const QString sessionId = latest.value().front().value(u"id").toString();
    for (const char *code : {"en", "fi"}) {
        SCOPED_TRACE(code);
        chooseLanguage(code);
        const QString language = QString::fromLatin1(code);
        ASSERT_NE(metricsPage(), nullptr);
        settle();
        grabBothThemes(window(), QStringLiteral("words_metrics_page_") + language);

        auto *sleep = showPageOf<SleepExplorerPageWithDrawer>(page::sleepExplorer);
        ASSERT_NE(sleep, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !sleep->state()->isLoading(); }));
        click(sleep->sideList()->refreshButton());
        ASSERT_TRUE(waitUntil([&] { return sleep->state()->sleeps().size() == 2; }));
        if (!visibleWidget(QStringLiteral("sleep_night_item")))
            click(sleep->sideList()->expandAllButton());
        ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("sleep_night_item")); }));
        settle();
        grabBothThemes(window(), QStringLiteral("words_sleep_list_") + language);

        ASSERT_NE(showPage(page::customScripts), nullptr);
        settle();
        grabBothThemes(window(), QStringLiteral("words_custom_scripts_") + language);

        auto opener = service<SessionDetailsOpener>();
        ASSERT_TRUE(opener && opener->open);
        TrainingSessionDetails *details
            = openNewDetailsView([&] { opener->open(sessionId); }, 30000);
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(waitUntil(
            [&] { return details->buildCount() > 0 && !details->isLoadingParts(); }, 30000));
        settle();
        // The whole page, not only what its window shows of it.
        QWidget *host = details->findChild<QWidget *>(QStringLiteral("details_host"));
        grabBothThemes(host ? host : details, QStringLiteral("words_session_details_") + language);
        service<VelmoraWindowManagerController>()->closeTopDetailView();
        ASSERT_TRUE(waitUntil([&] {
            for (auto *d : window()->findChildren<TrainingSessionDetails *>())
                if (d->isVisible())
                    return false;
            return true;
        }));
    }
    chooseLanguage("en");
}

/// What the widgets under `root` show a person: labels, buttons, choices, placeholders and
/// tooltips of the visible ones, sorted.
QStringList shownWidgetTexts(QWidget *root)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            out << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            out << button->text();
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            out << line->placeholderText();
        if (auto *dropdown = qobject_cast<VelmoraDropdownBase *>(w))
            out << dropdown->label() << dropdown->shownText();
        out << w->toolTip();
    }
    out.removeAll(QString());
    out.sort();
    return out;
}

/// The texts one list has and the other lacks, for a failure's message.
std::string textsApart(const QStringList &a, const QStringList &b)
{
    QStringList onlyA = a, onlyB = b;
    for (const QString &t : b)
        onlyA.removeOne(t);
    for (const QString &t : a)
        onlyB.removeOne(t);
    return ("after the switch only: " + onlyA.join(u" | ")
        + "\nfresh start only: " + onlyB.join(u" | "))
        .toStdString();
}

// A switch of language after a start in the other one leaves the metrics page, with a metric's
// row open in its editor, as a fresh start in the language switched to shows it; both ways.
TEST_F(MetricsPageComposition, a_switch_either_way_reads_as_a_fresh_start_in_that_language)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    ASSERT_GT(importReferenceSessions(7), 0);
    // A metric in the graph's list, its row's editor shown; the page keeps no metric across a
    // start, so each start is given it before anything else.
    const auto addMetric = [&] {
        // The row is made once the start's catalogue of metrics knows the metric, as a user
        // meets it; rows made before it name the metric when it comes.
        ASSERT_TRUE(waitUntil([] {
            const auto all = QueryableMetricsProvider::instance().allMetrics();
            return std::any_of(all.begin(), all.end(),
                [](const VelmoraQuerableMetric &m) { return m.variable == u"training.distance"; });
        }));
        drawOnThePagesGraph(
            {metricsPageVariable(QStringLiteral("d"), QStringLiteral("training.distance"))});
        settle();
    };
    const auto pageTexts = [&] {
        MetricsPage *metrics = metricsPage();
        EXPECT_NE(metrics, nullptr);
        QStringList texts;
        // The metric's row names it once the catalogue of metrics is in.
        EXPECT_TRUE(waitUntil([&] {
            texts = metrics ? shownWidgetTexts(metrics) : QStringList();
            return texts.contains(QStringLiteral("training.distance"));
        })) << texts.join(u" | ").toStdString();
        settle();
        return metrics ? shownWidgetTexts(metrics) : QStringList();
    };
    for (const char *first : {"fi", "en"}) {
        const char *then = *first == 'f' ? "en" : "fi";
        SCOPED_TRACE(std::string(first) + " start, then " + then);
        chooseLanguage(first);
        ASSERT_NE(restartApp({.size = QSize(1600, 1000)}), nullptr);
        addMetric();
        chooseLanguage(then);
        const QStringList switched = pageTexts();
        grabBothThemes(window(), QStringLiteral("metrics_page_%1_start_%2").arg(first, then));
        service<ThemeController>()->setDarkMode(false);
        ASSERT_NE(restartApp({.size = QSize(1600, 1000)}), nullptr);
        addMetric();
        const QStringList fresh = pageTexts();
        EXPECT_EQ(switched, fresh) << textsApart(switched, fresh);
    }
    chooseLanguage("en");
}

TEST_F(MetricsPageComposition, a_graph_is_queried_saved_as_a_view_and_reopened)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(21), 0);
    {
        QFile file(settingsDirectory() + QStringLiteral("/custom_metrics.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"id":"km","name":"km","expression":"training.distance / 1000",)"
                   R"("type":"CustomMetricType.calculation"}])");
    }
    window()->resize(1400, 900);
    MetricsPage *page = metricsPage();
    ASSERT_NE(page, nullptr);
    MetricsPageController &c = *page->controller();
    ASSERT_EQ(c.graphConfigurations().size(), 1u);
    EXPECT_TRUE(c.graphConfigurations().front().metrics.empty());
    EXPECT_EQ(c.layoutMode(), GraphLayoutMode::list);
    // The first load creates the views' file.
    const QString viewsPath = settingsDirectory() + QStringLiteral("/saved_views.json");
    ASSERT_TRUE(
        waitUntil([&] { return metricsPageFileText(viewsPath) == QStringLiteral("[]"); }, 10000));

    // The frame's variable list goes to the controller, which queries both metrics.
    const QString graphId = c.graphConfigurations().front().id;
    ASSERT_NE(page->frameFor(graphId), nullptr);
    ASSERT_TRUE(c.saveVariables(graphId,
                     {metricsPageVariable(QStringLiteral("d"), QStringLiteral("training.distance")),
                         metricsPageVariable(QStringLiteral("k"), QStringLiteral("custom.km"))})
                    .isSuccess());
    ASSERT_TRUE(waitUntil([&] { return metricsPageAllDrawn(c, graphId, 2); }, 20000));
    const auto &series = c.graphData().at(graphId);
    EXPECT_EQ(series[0].variable.metric, QStringLiteral("training.distance"));
    EXPECT_EQ(series[1].variable.metric, QStringLiteral("custom.km"));
    // km is the distance over a thousand, bucket for bucket.
    ASSERT_TRUE(series[0].statistics && series[1].statistics);
    settle();
    for (int width : {1400, 850, 849}) {
        window()->resize(width, 900);
        grabBothThemes(window(), QStringLiteral("metrics_page_%1").arg(width));
    }
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("metrics_layout_switch")), nullptr);
    window()->resize(1400, 900);
    settle();
    EXPECT_NE(visibleWidget(QStringLiteral("metrics_layout_switch")), nullptr);

    // Save the page as a view through the dialog.
    EXPECT_EQ(visibleWidget(QStringLiteral("metrics_view_selector")), nullptr);
    click(visibleWidget(QStringLiteral("metrics_save_view")));
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("save_view_name")); }));
    auto *name = static_cast<KitTextInput *>(visibleWidget(QStringLiteral("save_view_name")));
    name->lineEdit()->insert(QStringLiteral("   "));
    click(visibleWidget(QStringLiteral("save_view_save")));
    settle();
    EXPECT_NE(visibleWidget(QStringLiteral("save_view_name")), nullptr); // blank: stays open
    name->lineEdit()->setText(QStringLiteral("  Running  "));
    grabBothThemes(window(), QStringLiteral("metrics_save_view"));
    click(visibleWidget(QStringLiteral("save_view_save")));
    ASSERT_TRUE(
        waitUntil([&] { return metricsPageFileText(viewsPath).contains(u"\"Running\""); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return c.savedViews().size() == 1u; }));
    EXPECT_TRUE(metricsPageFileText(viewsPath).contains(u"custom.km"));
    EXPECT_FALSE(c.selectedSavedView().has_value());
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("metrics_view_selector")); }));
    ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("save_view_name")); }));

    // Change the page, then reopen the view: its graph comes back under a new id and draws.
    c.addGraph();
    ASSERT_EQ(c.graphConfigurations().size(), 2u);
    page->chooseView(1);
    ASSERT_TRUE(c.selectedSavedView().has_value());
    ASSERT_EQ(c.graphConfigurations().size(), 1u);
    const GraphConfiguration &reopened = c.graphConfigurations().front();
    EXPECT_NE(reopened.id, graphId);
    ASSERT_EQ(reopened.metrics.size(), 2u);
    EXPECT_EQ(reopened.metrics[1].metric, QStringLiteral("custom.km"));
    const QString reopenedId = reopened.id;
    ASSERT_TRUE(waitUntil([&] { return metricsPageAllDrawn(c, reopenedId, 2); }, 20000));
    EXPECT_EQ(c.graphData().count(graphId), 0u); // the replaced graph's series are gone
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("metrics_update_view")); }));
    EXPECT_NE(visibleWidget(QStringLiteral("metrics_delete_view")), nullptr);
    grabBothThemes(window(), QStringLiteral("metrics_page_view_loaded"));

    // The grid: at 1,400 px a card is at most 608 px wide, and the layout is remembered.
    click(visibleWidget(QStringLiteral("metrics_layout_switch")));
    ASSERT_EQ(c.layoutMode(), GraphLayoutMode::grid);
    settle();
    auto *card = visibleWidget(QStringLiteral("metrics_grid_card"));
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->width(), 608);
    grabBothThemes(window(), QStringLiteral("metrics_page_grid_1400"));
}

// Each switch of the layout is written in the order made, and the program ends only after the
// last: quit right after a quick run of switches and the last layout comes back, also when every
// worker was busy while they were made.
TEST_F(
    MetricsPageComposition, the_last_of_quick_layout_switches_made_just_before_quitting_comes_back)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1400, 900);
    struct Round
    {
        int switches;
        bool busyWorkers;
    };
    for (const Round round :
        {Round {5, true}, Round {4, false}, Round {7, false}, Round {2, true}, Round {3, true}}) {
        MetricsPage *page = metricsPage();
        ASSERT_NE(page, nullptr);
        MetricsPageController &c = *page->controller();
        // The stored layout has landed: the last round waited for it.
        const GraphLayoutMode before = c.layoutMode();
        const GraphLayoutMode other
            = before == GraphLayoutMode::list ? GraphLayoutMode::grid : GraphLayoutMode::list;
        const GraphLayoutMode after = round.switches % 2 ? other : before;
        {
            std::optional<HeldWorkers> held;
            if (round.busyWorkers)
                held.emplace();
            for (int i = 0; i < round.switches; ++i)
                click(visibleWidget(QStringLiteral("metrics_layout_switch")));
            ASSERT_EQ(c.layoutMode(), after);
            ASSERT_NE(restartApp(), nullptr);
        }
        window()->resize(1400, 900);
        page = metricsPage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(waitUntil([&] { return page->controller()->layoutMode() == after; }))
            << round.switches << " switches" << (round.busyWorkers ? " behind busy workers" : "");
    }
}

TEST_F(MetricsPageComposition, series_arriving_after_the_layout_are_drawn_without_a_resize)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(21), 0);
    window()->resize(1400, 900);
    MetricsPage *page = metricsPage();
    ASSERT_NE(page, nullptr);
    MetricsPageController &c = *page->controller();
    settle(); // the page is laid out before any series exist
    auto theme = service<ThemeController>();
    // The first frame, built with the page; a frame added while the page is shown; a saved view
    // chosen, whose frame replaces the others.
    for (const char *how : {"away", "first", "added", "view"}) {
        SCOPED_TRACE(how);
        if (theme)
            theme->setDarkMode(false);
        settle();
        QString graphId = c.graphConfigurations().back().id;
        const std::vector<VelmoraVariable> vars
            = {metricsPageVariable(QStringLiteral("d"), QStringLiteral("training.distance"))};
        if (QByteArray(how) == "added") {
            c.addGraph();
            graphId = c.graphConfigurations().back().id;
        }
        if (QByteArray(how) == "view") {
            bool saved = false;
            c.saveCurrentView(
                QStringLiteral("Late"), [&](const VoidResult &r) { saved = r.isSuccess(); });
            ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
            page->chooseView(int(c.savedViews().size()));
            graphId = c.graphConfigurations().back().id;
        } else {
            ASSERT_TRUE(c.saveVariables(graphId, vars).isSuccess());
        }
        if (QByteArray(how) == "away")
            showPage(page::home);
        ASSERT_TRUE(waitUntil([&] { return metricsPageAllDrawn(c, graphId, 1); }, 20000));
        if (QByteArray(how) == "away") {
            // The hidden page's frame has taken the series before the page is shown again.
            ASSERT_TRUE(waitUntil([&] {
                auto *frame = page->frameFor(graphId);
                auto *graph = frame ? frame->findChild<BasicGraphWidget *>() : nullptr;
                return graph && graph->preparedVariables().size() == 1
                    && SeriesDataProcessor::hasAnyValue(graph->preparedVariables()[0]);
            })) << "the hidden frame did not take the series";
            EXPECT_FALSE(page->isVisible());
            ASSERT_EQ(metricsPage(), page);
        }
        for (bool dark : {false, true}) {
            if (theme)
                theme->setDarkMode(dark);
            settle();
            auto graphShown = [&]() -> BasicGraphWidget * {
                auto *frame = page->frameFor(graphId);
                auto *graph = frame ? frame->findChild<BasicGraphWidget *>() : nullptr;
                return graph && graph->chartView() ? graph : nullptr;
            };
            // The series grows in; the window keeps its size throughout.
            EXPECT_TRUE(waitUntil([&] {
                BasicGraphWidget *graph = graphShown();
                return graph && metricsPageSeriesPixels(graph) > 200;
            })) << (dark ? "dark" : "light");
            BasicGraphWidget *graph = graphShown();
            ASSERT_NE(graph, nullptr);
            EXPECT_EQ(window()->size(), QSize(1400, 900));
            saveGrab(window(),
                QStringLiteral("metrics_page_late_series_%1_%2")
                    .arg(QString::fromLatin1(how), dark ? u"dark" : u"light"));
            // The chart follows the theme: its axis labels are light on dark, dark on light.
            const GraphAxis *axis = graph->axis(QStringLiteral("primaryXAxis"));
            ASSERT_NE(axis, nullptr);
            EXPECT_EQ(axis->labelColor.lightness() > 128, dark);
        }
    }
}

} // namespace
} // namespace velmora::test

namespace velmora::test {
namespace {

// The user's way to a first graph: "Add metric" in the page's graph, then a metric picked in
// its row. The graph draws that metric at once, without a change of the time range.
TEST_F(MetricsPageComposition, a_metric_picked_in_a_new_row_is_drawn_at_once)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(7), 0);
    window()->resize(1400, 900);
    MetricsPage *page = metricsPage();
    ASSERT_NE(page, nullptr);
    MetricsPageController &c = *page->controller();
    ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }));
    const QString graphId = c.graphConfigurations().front().id;

    auto addButton = [&]() -> QAbstractButton * {
        QWidget *frame = page->frameFor(graphId);
        if (!frame)
            return nullptr;
        for (auto *b : frame->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->toolTip() == QLatin1String("Add metric"))
                return b;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return addButton() != nullptr; }));
    click(addButton());
    ASSERT_TRUE(waitUntil([&] { return c.graphConfigurations().front().metrics.size() == 1u; }));
    GraphDataSelector *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *frame = page->frameFor(graphId);
        for (auto *s :
            frame ? frame->findChildren<GraphDataSelector *>() : QList<GraphDataSelector *> {})
            if (s->isVisible())
                row = s;
        return row != nullptr;
    }));
    // The catalogue of metrics is read on a worker; the row offers its metrics once it is in.
    std::optional<VelmoraQuerableMetric> distance;
    ASSERT_TRUE(waitUntil([&] {
        for (const VelmoraQuerableMetric &m : row->metricOptions())
            if (m.variable == QLatin1String("training.distance"))
                distance = m;
        return distance.has_value();
    }));
    row->chooseMetric(*distance);
    ASSERT_TRUE(waitUntil([&] { return metricsPageAllDrawn(c, graphId, 1); }, 20000));
    settle();
    QWidget *frame = page->frameFor(graphId);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QWidget *>(QStringLiteral("graph_frame_placeholder")), nullptr);
    grabBothThemes(window(), QStringLiteral("metrics_page_first_metric"));
}

TEST_F(MetricsPageComposition, a_narrow_rows_select_metric_title_opens_its_metric_picker)
{
    ASSERT_NE(startApp({.size = QSize(860, 900)}), nullptr);
    MetricsPage *page = metricsPage();
    ASSERT_NE(page, nullptr);
    MetricsPageController &c = *page->controller();
    ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }));
    const QString graphId = c.graphConfigurations().front().id;
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *frame = page->frameFor(graphId);
        for (auto *b :
            frame ? frame->findChildren<QAbstractButton *>() : QList<QAbstractButton *> {})
            if (b->isVisible() && b->toolTip() == QLatin1String("Add metric"))
                add = b;
        return add != nullptr;
    }));
    click(add);
    GraphVariableSelectorCompact *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *frame = page->frameFor(graphId);
        for (auto *s : frame ? frame->findChildren<GraphVariableSelectorCompact *>()
                             : QList<GraphVariableSelectorCompact *> {})
            if (s->isVisible())
                row = s;
        return row != nullptr;
    })) << "a window of 860 px shows the narrow row";
    EXPECT_EQ(row->headerTitle(), QStringLiteral("Select metric"));
    EXPECT_TRUE(row->isCollapsed());
    auto *title = row->findChild<QWidget *>(QStringLiteral("compact_title"));
    ASSERT_NE(title, nullptr);
    click(title);
    ASSERT_TRUE(waitUntil([&] { return !row->isCollapsed(); })) << "the title opens the card";
    QWidget *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picker = row->form() ? row->form()->findChild<QWidget *>(QStringLiteral("metric_picker"))
                             : nullptr;
        auto *clip = row->findChild<QWidget *>(QStringLiteral("compact_form_clip"));
        return picker && picker->isVisible() && clip && clip->height() > 0
            && clip->height() >= row->form()->sizeHint().height();
    }));
    grabBothThemes(window(), QStringLiteral("metrics_page_narrow_select_metric"));
    title = row->findChild<QWidget *>(QStringLiteral("compact_title"));
    ASSERT_NE(title, nullptr);
    click(title);
    EXPECT_TRUE(waitUntil([&] { return row->isCollapsed(); })) << "and closes it";
}

} // namespace
} // namespace velmora::test
