/*
 * Drives the widget bodies, controllers and editors over the stored year and checks the state they
 * reach, with optional pictures of each. A typical test builds a widget spec, registers a
 * controller under the spec's id, makes a body over the same registry, and waits until the
 * background query has changed what the body shows. The registry is the link between the two: a
 * body is given the registry and the spec, not the controller. The editor test instead collects
 * the specs that editors send back. Nothing a test asserts may depend on the pictures, since they
 * are skipped unless a folder is set.
 */
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/circular_progress/circular_progress_widget.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/velmora_widgets/note/note_widget.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_widget.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "stored_kinds_fixture.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "support/wait_until.h"
#include "views/widget_kinds/data_table/data_table_widget_editor.h"
#include "views/widget_kinds/data_table/list_widget_content_body.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/progress/progress_bar_controller.h"
#include "views/widget_kinds/progress/progress_bar_editor.h"
#include "views/widget_kinds/progress/progress_bar_widget_content_body.h"
#include "views/widget_kinds/query/query_value_with_query.h"
#include "views/widget_kinds/query/text_query_editor.h"
#include "views/widget_kinds/query/widget_query_scope.h"
#include "views/widget_kinds/state/list_widget_state_notifier.h"
#include "views/widget_kinds/state/query_value_widget_state_notifier.h"
#include "widget_kind_fixtures.h"

#include <QDir>

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::kindWidget;
using test::waitUntil;

// The end is given to the minute so that the last day counts in full: its run starts at 07:00 and
// a Sunday ride at 18:00.
const VelmoraTimeRange kYear(DateTime::local(2025, 1, 1), DateTime::local(2025, 12, 31, 23, 59),
    VelmoraTimeRangeQuickSelection::custom);
// March 2025 has 31 runs and five Sundays: the 2nd, 9th, 16th, 23rd and 30th.
const VelmoraTimeRange kMarch(DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 31, 23, 59),
    VelmoraTimeRangeQuickSelection::custom);

/// Writes light and dark pictures of a view at the given widths when VELMORA_PICTURES_DIR names
/// a folder; the views are looked at there, the test asserts their state.
void picture(QWidget &view, const QString &name, std::vector<int> widths, int height)
{
    const QString dir = qEnvironmentVariable("VELMORA_PICTURES_DIR");
    // Without the folder the view is never resized, shown or given events here, so callers have to
    // wait for their own state before and after this call.
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // One file is written for each theme and width: "query-value" at 220 and 360 gives
    // query-value-light-220.png, query-value-light-360.png and the same two for dark.
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        for (int width : widths) {
            view.resize(width, height);
            view.show();
            QCoreApplication::processEvents();
            // Entry animations are pictured where they end.
            for (QVariantAnimation *a : view.findChildren<QVariantAnimation *>())
                if (a->state() == QAbstractAnimation::Running)
                    a->setCurrentTime(a->totalDuration());
            // The jump to the end of the animations may leave repaints and layout work queued, and
            // these have to run before the view is grabbed.
            QCoreApplication::processEvents();
            view.grab().save(
                QStringLiteral("%1/%2-%3-%4.png")
                    .arg(dir, name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                    .arg(width));
        }
    }
    // Leaves the light theme set, so the dark pass does not carry over into the tests that follow.
    applyApplicationTheme(false);
}

// A settings store whose athlete reads speeds in miles. Each write reports success and keeps
// nothing, so another load would return miles again; a change made in a test lives only in the
// notifier that holds it.
class MilesAthleteSettings : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        AthleteSettings s = AthleteSettings::defaultSettings();
        s.speedUnit = SpeedUnit::miles;
        return s;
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

/// A tile-like frame around a body, so the pictures show what a tile shows.
class Tile : public QWidget
{
public:
    // Setting the parent makes the tile delete the body, so the body must come from new. A body on
    // the stack would be destroyed twice.
    Tile(const QString &title, QWidget *body)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(8, 8, 8, 8);
        auto *t = new QLabel(title, this);
        t->setStyleSheet("font-weight: 600;");
        l->addWidget(t);
        body->setParent(this);
        // The stretch of 1 gives the body the height that the title leaves over.
        l->addWidget(body, 1);
        setAutoFillBackground(true);
    }
};

// Adds background work to the stored year and takes things down in a fixed order. Controllers hold
// a pointer to m_work and readers over the database, so queued work is drained first, then the
// registry lets go of its controllers, and only then does the base fixture clean up.
class StoredKindsRenderTest : public test::StoredKindsTest
{
protected:
    void TearDown() override
    {
        m_work.drain();
        m_registry.clear();
        StoredKindsTest::TearDown();
    }
    BackgroundWork m_work;
};

// Follows one weekly maximum from the stored sessions to the text on the tile, then shows the same
// controller's value again in miles.
TEST_F(StoredKindsRenderTest, QueryValueOfAYear)
{
    auto card = std::make_shared<StatCardPresentation>(StatCardPresentation {}.copyWith(
        {.calculationType = CalculationType::max, .timeType = CalculationTimeType::weekly}));
    const VelmoraWidgetSpecV2 w = kindWidget("qv", "training.distance", card, kYear);
    // The factory runs only when the registry holds nothing under "qv". The captures by reference
    // are fine because it is called, if at all, before this statement ends.
    auto c = getOrCreateWidgetController<TextQueryWidgetController>(
        "qv", [&] { return std::make_shared<TextQueryWidgetController>(w, m_readers, &m_work); },
        m_registry);
    Tile tile("Longest week", new QueryValueWithQuery(m_registry, w));
    // The value that replaces the loading "--" is shown at once; a changed value fades in.
    auto fadesOf = [](QueryValueWidget *v) {
        auto spy
            = std::make_unique<QSignalSpy>(v->changeAnimation(), &QAbstractAnimation::stateChanged);
        return spy;
    };
    // The spy has to be attached before any event runs, or a fade started by the first value would
    // go unseen and the zero count below would prove nothing.
    auto fadesFirst = fadesOf(tile.findChild<QueryValueWidget *>());
    ASSERT_TRUE(waitUntil([&] { return c->result().has_value() && !c->isLoading(); }, 20000));
    EXPECT_FALSE(c->hasError());
    // A week holds seven runs of 5.0-5.4 km and one 40 km ride.
    EXPECT_GT(c->result()->resultValue, 70000);
    // A full week lies between 7 * 5000 + 40000 = 75000 m and 7 * 5400 + 40000 = 77800 m. Leaving
    // out the ride would give at most 37800 m and counting two rides at least 115000 m, so both
    // mistakes fall outside the bounds.
    EXPECT_LT(c->result()->resultValue, 80000);
    // The count is of day rows, not sessions: 417 sessions are stored, but a Sunday's run and ride
    // fall in one row.
    EXPECT_EQ(c->result()->itemCountForResult, 365);
    auto *view = tile.findChild<QueryValueWidget *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->dataPointsText(), "(365 data points)");
    EXPECT_NE(view->valueText(), "--");
    // Gives a fade that was queued behind the value a chance to start before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(fadesFirst->count(), 0);
    picture(tile, "query-value", {220, 360}, 150);

    // With the athlete's speed unit in miles the same value is shown in miles, and a change of
    // the unit is followed.
    auto store = std::make_shared<MilesAthleteSettings>();
    // The notifier starts from the default settings while its store answers miles, so the new tile
    // first shows the default unit and changes once the settings are loaded.
    auto athlete = m_registry.put<AthleteSettingsNotifier>(
        std::make_shared<AthleteSettingsNotifier>(AthleteSettings::defaultSettings(), store));
    // Kept for the last check of this test, where the miles tile must return to exactly this text.
    const QString km = view->valueText();
    // The spec has the id "qv" again, so this second view shares the controller that already has
    // its result, and only the unit can change the text.
    Tile miles("Longest week", new QueryValueWithQuery(m_registry, w));
    auto *imperial = miles.findChild<QueryValueWithQuery *>();
    auto *milesView = miles.findChild<QueryValueWidget *>();
    auto fadesChanged = fadesOf(milesView);
    ASSERT_TRUE(waitUntil([&] { return imperial->usesImperialUnits(); }, 5000));
    ASSERT_GE(fadesChanged->count(), 1);
    // The first argument of stateChanged is the new state, so the first recorded signal must be
    // the fade starting, not ending.
    EXPECT_EQ(fadesChanged->front().front().value<QAbstractAnimation::State>(),
        QAbstractAnimation::Running);
    EXPECT_NE(milesView->valueText(), km);
    EXPECT_TRUE(milesView->valueText().contains("mi")) << milesView->valueText().toStdString();
    picture(miles, "query-value-miles", {220}, 150);
    // The callback gets the current settings and returns the changed copy; only the speed unit
    // differs, so the change of text below can come from nothing else.
    ASSERT_TRUE(athlete->modifySettings([](const AthleteSettings &s) -> Result<AthleteSettings> {
        AthleteSettings metric = s;
        metric.speedUnit = SpeedUnit::meters;
        return metric;
    }));
    ASSERT_TRUE(waitUntil([&] { return !imperial->usesImperialUnits(); }, 5000));
    EXPECT_EQ(milesView->valueText(), km);
}

// Runs the same goal through both forms of the widget, first as a bar and then as a ring.
TEST_F(StoredKindsRenderTest, ProgressBarAndRingOfAMonth)
{
    for (bool circular : {false, true}) {
        auto p = std::make_shared<ProgressBarPresentation>(ProgressBarPresentation {}.copyWith(
            {.target = 200000.0, .limitType = LimitType::moreThan, .circular = circular}));
        // Both passes use one registry, so each form needs its own id. With a shared id the second
        // pass would be handed the bar's controller.
        const QString id = circular ? "ring" : "bar";
        const VelmoraWidgetSpecV2 w = kindWidget(id, "training.distance", p, kMarch);
        auto c = getOrCreateWidgetController<ProgressBarController>(
            id, [&] { return std::make_shared<ProgressBarController>(w, m_readers, &m_work); },
            m_registry);
        auto *body = new ProgressBarWidgetContentBody(m_registry, w);
        Tile tile("March distance", body);
        c->updateWidget(w);
        // Not loading is also true of a controller that has yet to start, so the wait asks for a
        // value above 0 as well.
        ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->currentValue() > 0; }, 20000));
        // The body follows its controller through events and can lag behind it, hence a second
        // wait before the shown widget is touched.
        ASSERT_TRUE(waitUntil([&] { return body->shownState() == (circular ? "ring" : "bar"); }));
        // 31 runs of 5.0-5.4 km and five Sunday rides of 40 km.
        EXPECT_GT(c->currentValue(), 31 * 5000.0 + 5 * 40000.0);
        // The March total is 31 * 5000 + 100 * 61 for the runs, where 61 is the sum of day % 5,
        // plus 200000 for the rides: 361100 m. That is past the goal of 200000, so a moreThan bar
        // is green. The casts rely on the shown state checked above.
        if (circular)
            EXPECT_EQ(
                static_cast<CircularProgressWidget *>(body->shownWidget())->percentageText().back(),
                '%');
        else
            EXPECT_EQ(static_cast<ProgressBarWidget *>(body->shownWidget())->fillColor(),
                QColor(0x4C, 0xAF, 0x50));
        picture(
            tile, circular ? "progress-ring" : "progress-bar", {240, 420}, circular ? 220 : 140);
    }
}

// Covers the three ways a progress body ends up without a bar: no metric chosen, a query that
// fails, and no controller at all.
TEST_F(StoredKindsRenderTest, ProgressBarWithoutTargetAndWithAFailingStore)
{
    const VelmoraWidgetSpecV2 none
        = kindWidget("nt", QString(), std::make_shared<ProgressBarPresentation>(), kMarch);
    auto c = getOrCreateWidgetController<ProgressBarController>(
        "nt", [&] { return std::make_shared<ProgressBarController>(none, m_readers, &m_work); },
        m_registry);
    // This body has no tile around it, so it can live on the stack; the one below is handed to a
    // Tile and has to come from new.
    ProgressBarWidgetContentBody body(m_registry, none);
    c->updateWidget(none);
    ASSERT_TRUE(waitUntil([&] { return body.shownState() == "noData"; }));
    // A mistyped metric reaches the tile as the error text, never as an exception.
    const VelmoraWidgetSpecV2 typo = kindWidget("ty", "training.distanse",
        std::make_shared<ProgressBarPresentation>(
            ProgressBarPresentation {}.copyWith({.target = 5.0})),
        kMarch);
    auto t = getOrCreateWidgetController<ProgressBarController>(
        "ty", [&] { return std::make_shared<ProgressBarController>(typo, m_readers, &m_work); },
        m_registry);
    auto *failing = new ProgressBarWidgetContentBody(m_registry, typo);
    Tile tile("Typo", failing);
    t->updateWidget(typo);
    ASSERT_TRUE(waitUntil([&] { return failing->shownState() == "error"; }));
    // The body shows the controller's fixed message, so the wording of the underlying failure does
    // not appear on the tile.
    EXPECT_EQ(static_cast<VelmoraErrorText *>(failing->shownWidget())->message(),
        ProgressBarController::kFailedMessage);
    picture(tile, "progress-error", {240, 420}, 160);
    // Without any controller under the id the body is an empty box.
    ProgressBarWidgetContentBody orphan(m_registry,
        kindWidget("nobody", "training.distance", std::make_shared<ProgressBarPresentation>()));
    // Checked without a wait: the state is already settled when the constructor returns.
    EXPECT_EQ(orphan.shownState(), "empty");
}

// Takes a sorted and limited table from the query to the shown columns: 365 day rows go in, and
// the 40 longest come out.
TEST_F(StoredKindsRenderTest, TrainingTableOfAYearWithTags)
{
    auto table = std::make_shared<TablePresentation>();
    // Short names are enough here. The controller puts the domain in front, so "distance" comes
    // back as "training.distance" in columns().
    table->columns = {"distance", "duration", "hr_average"};
    table->orderBy = "distance";
    table->maxItems = 40;
    const VelmoraWidgetSpecV2 w = kindWidget("tb", "training.distance", table, kYear);
    auto c = getOrCreateWidgetController<DataTableWithDataQueryController>(
        "tb",
        [&] {
            return std::make_shared<DataTableWithDataQueryController>(
                DomainType::training, w, m_readers, &m_work);
        },
        m_registry);
    auto *body = new ListWidgetContentBody(m_registry, w, DomainType::training);
    Tile tile("Longest sessions", body);
    c->updateWidget(w);
    ASSERT_TRUE(waitUntil([&] { return body->shownState() == "table"; }, 20000));
    EXPECT_EQ(c->columns(),
        (QStringList {"training.distance", "training.duration", "training.hr_average"}));
    // The rows are counted with ASSERT because front() and back() below need at least one row.
    ASSERT_EQ(c->rows().size(), size_t(40));
    // Descending by distance: the day rows holding a Sunday ride come first.
    EXPECT_GE(c->rows().front().value(u"training.distance").toDouble(),
        c->rows().back().value(u"training.distance").toDouble());
    EXPECT_FALSE(c->tags().empty()); // collected over every row before the limit
    VelmoraDataTable *t = body->table();
    ASSERT_TRUE(t);
    // The tags column is not among the three configured ones; the table shows it in addition to
    // them.
    EXPECT_TRUE(t->columnKeys().contains("tags"));
    t->entryAnimation()->setCurrentTime(600);
    picture(tile, "table", {420, 900}, 420);
}

// A dashboard shown again finds its table's rows already in: the body makes the table in a
// later turn, not in its constructor, and reads as loading until then.
TEST_F(StoredKindsRenderTest, TableOverRowsAlreadyInIsMadeInALaterTurn)
{
    auto table = std::make_shared<TablePresentation>();
    table->columns = {"distance", "duration"};
    // With 365 matching days the limit decides the row count, so exactly five rows tell the wait
    // below that the query is done.
    table->maxItems = 5;
    const VelmoraWidgetSpecV2 w = kindWidget("tr", "training.distance", table, kYear);
    auto c = getOrCreateWidgetController<DataTableWithDataQueryController>(
        "tr",
        [&] {
            return std::make_shared<DataTableWithDataQueryController>(
                DomainType::training, w, m_readers, &m_work);
        },
        m_registry);
    c->updateWidget(w);
    // The rows must be in before the body is made, since this is the case under test. Made
    // earlier, the body would read as loading only because the query was still running.
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->rows().size() == 5; }, 20000));
    ListWidgetContentBody body(m_registry, w, DomainType::training);
    // These two checks must come before any event is processed, because the next wait lets the
    // later turn happen and the table appear.
    EXPECT_EQ(body.shownState(), "loading");
    EXPECT_EQ(body.table(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return body.shownState() == "table"; }, 20000));
    ASSERT_TRUE(body.table());
    EXPECT_TRUE(body.table()->columnKeys().contains("training.distance"));
}

// The table's own cells (chip, badge, route, selection) on rows given directly.
TEST_F(StoredKindsRenderTest, TablePictureWithTagsRoutesAndSelection)
{
    ValueList trail;
    for (int i = 0; i < 40; ++i)
        trail.push_back(ValueMap {{"latitude", 60.17 + 0.002 * std::sin(i / 6.0)},
            {"longitude", 24.94 + 0.0004 * i}, {"time", DateTime::local(2025, 5, 1, 7)}});
    std::vector<ValueMap> rows;
    // Rows s0, s3 and s6 get the trail (i % 3 == 0) and the others an empty list, so the picture
    // holds route cells of both kinds.
    for (int i = 0; i < 8; ++i)
        rows.push_back(ValueMap {{"training.id", QString("s%1").arg(i)},
            {"training.start_time", DateTime::local(2025, 5, 1 + i, 7)},
            {"training.distance", 5000.0 + 731 * i}, {"training.duration", 1800 + 95 * i},
            {"crumbTrailLocations", i % 3 == 0 ? Value(trail) : Value(ValueList {})}});
    VelmoraDataTableOptions o;
    o.rows = rows;
    o.columns = {"training.distance", "training.duration", "position_samples", "tags"};
    // Tags are tied to rows by session id: s1 has one, s3 has two, and the other rows have none.
    o.tags = {{"Race", QColor(0xFFE53935), "s1"}, {"Long", QColor(0xFF1E88E5), "s3"},
        {"Race", QColor(0xFFE53935), "s3"}};
    o.selectionMode = true;
    o.selectedIds = {"s2"};
    o.onShowChart = [](const QString &) {};
    auto *table = new VelmoraDataTable(std::move(o));
    Tile tile("Sessions", table);
    picture(tile, "table-cells", {900}, 340);
    // Rows keep the order given, so row 3 is s3 with its Race and Long tags. The column is looked
    // up by key because the table may add columns of its own.
    EXPECT_EQ(table->cellText(3, table->columnKeys().indexOf("tags")), "2 tags");
}

// readersOver sets up only the training and tag readers, so a sleep query finds nothing to show.
// The body must then reach "noRows" with the text for sleep, and not an error.
TEST_F(StoredKindsRenderTest, SleepTableWithoutRowsShowsItsText)
{
    auto table = std::make_shared<TablePresentation>();
    table->columns = {"duration"};
    const VelmoraWidgetSpecV2 w = kindWidget("sl", "sleep.duration", table, kYear);
    auto c = getOrCreateWidgetController<DataTableWithDataQueryController>(
        "sl",
        [&] {
            return std::make_shared<DataTableWithDataQueryController>(
                DomainType::sleep, w, m_readers, &m_work);
        },
        m_registry);
    ListWidgetContentBody body(m_registry, w, DomainType::sleep);
    c->updateWidget(w);
    ASSERT_TRUE(waitUntil([&] { return body.shownState() == "noRows"; }, 20000));
    EXPECT_EQ(body.emptyText(), QStringLiteral("No sleep records"));
}

// Mainly makes pictures; the text mixes headings, links, lists, inline and block formulas and one
// broken formula, so that each can be looked at.
TEST_F(StoredKindsRenderTest, MarkdownAndNotePictures)
{
    auto *markdown = new MarkdownWidgetDisplay(
        "## Weekly plan\n\nKeep the **easy** runs easy, see [the guide](https://example.org).\n"
        "Pace is $v = \\frac{d}{t}$ and load $\\sum_{i=1}^{7} x_i$.\n\n$$\\sqrt{a^2 + b^2}$$\n\n"
        "- Monday: rest\n- Sunday: `long ride`\n\n> Listen to the body\n\nBad $\\frac{$ stays.");
    Tile md("Markdown", markdown);
    picture(md, "markdown", {320, 600}, 460);
    Tile nt("Note", new NoteWidget("Remember: new shoes after 800 km.\nNo *Markdown* $x$ here."));
    picture(nt, "note", {260, 420}, 160);
    // The count is a lower bound, so the test still holds if the text is split more finely.
    EXPECT_GE(markdown->body()->segments().size(), size_t(5));
}

// Walks three editors through changes and reads the specs they send. All three append to one list,
// so its size and last entry are how each step is checked.
TEST_F(StoredKindsRenderTest, EditorPictures)
{
    auto card = std::make_shared<StatCardPresentation>();
    const VelmoraWidgetSpecV2 qv = kindWidget("eq", "training.distance", card, kYear);
    // Declared before the editors because their callbacks write to it; locals are destroyed in
    // reverse order, so the list outlives them.
    std::vector<VelmoraWidgetSpecV2> sent;
    TextQueryEditor text(WidgetEditorServices::fromRegistry(m_registry), qv,
        [&](const VelmoraWidgetSpecV2 &w) { sent.push_back(w); });
    text.chooseCalculationType(CalculationType::max);
    // One choice must send exactly one spec. The ASSERT also guards the call to back() that
    // follows.
    ASSERT_EQ(sent.size(), size_t(1));
    EXPECT_EQ(dynamic_cast<const StatCardPresentation *>(sent.back().presentation().get())
                  ->calculationType,
        CalculationType::max);
    picture(text, "editor-query-value", {600}, 760);

    const VelmoraWidgetSpecV2 pb
        = kindWidget("ep", QString(), std::make_shared<ProgressBarPresentation>(), kYear);
    ProgressBarEditor progress(WidgetEditorServices::fromRegistry(m_registry), pb,
        [&](const VelmoraWidgetSpecV2 &w) { sent.push_back(w); });
    // The spec names no metric, so the editor reports "variable" as invalid until saveVariable
    // supplies one below.
    EXPECT_TRUE(progress.invalidFields().contains("variable"));
    progress.saveTarget(".");
    EXPECT_EQ(sent.size(), size_t(1)); // a lone decimal point changes nothing
    progress.saveTarget("");
    EXPECT_EQ(
        dynamic_cast<const ProgressBarPresentation *>(sent.back().presentation().get())->target,
        0.0);
    VelmoraQuerableMetric metric;
    metric.variable = "training.distance";
    progress.saveVariable(metric);
    EXPECT_TRUE(progress.invalidFields().isEmpty());
    picture(progress, "editor-progress-bar", {600}, 760);

    auto table = std::make_shared<TablePresentation>();
    table->columns = {"distance", "duration"};
    const VelmoraWidgetSpecV2 tb = kindWidget("et", "training.distance", table, kYear);
    DataTableWidgetEditor editor(WidgetEditorServices::fromRegistry(m_registry), tb,
        DomainType::training, [&](const VelmoraWidgetSpecV2 &w) { sent.push_back(w); });
    // No controller is registered for "et" yet, so the editor fills in its own configuration,
    // which starts with a start time column the table did not name.
    EXPECT_EQ(editor.configuration().columns.first(), "training.start_time");
    // The progress editor has added to the list by now, so the next check counts from here and not
    // from zero.
    const size_t before = sent.size();
    editor.changeTimeRange(kMarch);
    ASSERT_EQ(sent.size(), before + 1);
    // The new range must show both in the scope a query would use and in the spec itself.
    EXPECT_EQ(resolveWidgetQueryScope(sent.back()).timeRange, kMarch);
    EXPECT_EQ(sent.back().timeRange(), kMarch);
    EXPECT_TRUE(*sent.back().presentation() == *table); // the presentation is untouched
    picture(editor, "editor-table", {600}, 900);

    // A document from outside takes the controller's resolved values, the range as fixed dates.
    auto c = getOrCreateWidgetController<DataTableWithDataQueryController>(
        "et",
        [&] {
            return std::make_shared<DataTableWithDataQueryController>(
                DomainType::training, tb, m_readers, &m_work);
        },
        m_registry);
    c->updateWidget(tb);
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }, 20000));
    // The spec differs only in its title, but setting it makes the editor read the controller
    // again. The columns are now the two resolved ones, without the start time column seen before.
    editor.setWidget(tb.copyWith({.title = "Renamed"}));
    EXPECT_EQ(
        editor.configuration().columns, (QStringList {"training.distance", "training.duration"}));
    EXPECT_EQ(editor.timeRange().type(), VelmoraTimeRangeQuickSelection::custom);
    // The editor's range must resolve to the same dates as the controller's, so both speak of the
    // same period.
    EXPECT_EQ(editor.timeRange().toDateTimeRange(), c->dateRange());
}

} // namespace
} // namespace velmora
