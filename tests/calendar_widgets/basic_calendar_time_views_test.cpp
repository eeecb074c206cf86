// The basic calendar's week and day modes and its editor: texts, block geometry, hover card
// placement, display options, the day page's sections, the editor's documents, and grabs of
// both views in both themes.
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "views/calendar_widgets/basic_calendar_editor.h"
#include "views/calendar_widgets/basic_calendar_time_views.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Saves a picture for a person to look at; nothing here compares it. Without VELMORA_PNG_DIR it
// does nothing, so an ordinary run writes no files, and with it a later run overwrites a picture
// of the same name.
void grabTimeView(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

VelmoraQuerableMetric metricOf(const char *variable, const char *description)
{
    VelmoraQuerableMetric m;
    m.variable = QString::fromLatin1(variable);
    m.description = QString::fromLatin1(description);
    return m;
}

// Builds a session from its time of day only, with no date. No minutes leaves the duration unset,
// which differs from zero. The id comes from the start time, so sessions that share a start, or
// that a test looks up by name, need an id set by hand. Planned wins for the texts when both flags
// are set.
CalendarSession at(int hour, int minute, std::optional<int> minutes, bool planned, bool completed)
{
    CalendarSession s;
    s.id = QStringLiteral("s-%1-%2").arg(hour).arg(minute);
    s.sportType = planned ? QStringLiteral("run") : QStringLiteral("Running");
    s.title = planned ? QStringLiteral("Tempo run") : QStringLiteral("Running");
    s.startTime = {hour, minute};
    if (minutes)
        s.duration = Duration::minutes(*minutes);
    s.isPlanned = planned;
    s.isCompleted = completed;
    return s;
}

} // namespace

TEST(BasicCalendarTimeTexts, DurationsTitlesAndLabels)
{
    struct Case
    {
        Duration d;
        const char *block;
        const char *card;
    };
    // Text is cut to whole minutes, so 45 seconds reads 0m. When there are hours, zero minutes are
    // left out, so 120 minutes is 2h. The block and the card differ only in the space, as in 1h30m
    // and 1h 30m.
    for (const Case &c : std::vector<Case> {{Duration::minutes(45), "45m", "45m"},
             {Duration::minutes(120), "2h", "2h"}, {Duration::minutes(90), "1h30m", "1h 30m"},
             {Duration(), "0m", "0m"}, {Duration::seconds(45), "0m", "0m"}}) {
        EXPECT_EQ(weekViewDurationText(c.d), c.block);
        EXPECT_EQ(hoverCardDurationText(c.d), c.card);
    }
    EXPECT_EQ(calendarTitleCase("trail_running"), "Trail Running");
    EXPECT_EQ(calendarTitleCase("CYCLING"), "Cycling");
    EXPECT_EQ(calendarTitleCase(""), "");
    EXPECT_EQ(calendarTitleCase("a__b"), "A  B");
    EXPECT_EQ(weekTimeLabel(7, 5), "07:05");
    EXPECT_EQ(weekTimeLabel(23, 0), "23:00");

    // Sunday-first week of a Wednesday; Monday-first week of a Sunday.
    EXPECT_EQ(timeWeekStart(QDate(2026, 3, 18), false), QDate(2026, 3, 15));
    // 22 March 2026 is a Sunday, the last day of a Monday-first week, so it goes back six days; a
    // Monday is the start of its own week.
    EXPECT_EQ(timeWeekStart(QDate(2026, 3, 22), true), QDate(2026, 3, 16));
    EXPECT_EQ(timeWeekStart(QDate(2026, 3, 16), true), QDate(2026, 3, 16));
}

TEST(BasicCalendarTimeTexts, BlockGeometryAndColours)
{
    // One pixel stands for one minute. The top is minutes since midnight, so 7:45 is 7 * 60 + 45 =
    // 465. The height is the duration, raised to 24 for the 20-minute case, cut off at midnight
    // (1440 - 1410 = 30) and taken as 60 when there is none.
    struct Case
    {
        CalendarSession s;
        bool details;
        int top, drawn;
        bool time, tss, splits;
    };
    // At 50 minutes there is room for the time and TSS rows but not the splits; at 53 all three
    // fit. The last case turns details off, which hides them even at that height.
    CalendarSession tempo = at(6, 0, 50, true, false);
    tempo.tss = 72.6;
    tempo.splitCount = 4;
    CalendarSession longTempo = tempo;
    longTempo.duration = Duration::minutes(53);
    const std::vector<Case> cases {
        {at(7, 0, 20, false, true), true, 420, 24, false, false, false},
        {at(7, 0, 35, false, true), true, 420, 35, true, false, false},
        {at(7, 45, 60, false, true), true, 465, 60, true, false, false},
        {at(23, 30, 60, false, true), true, 1410, 30, true, false, false},
        {at(9, 0, std::nullopt, true, false), true, 540, 60, true, false, false},
        {tempo, true, 360, 50, true, true, false},
        {longTempo, true, 360, 53, true, true, true},
        {longTempo, false, 360, 53, false, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const WeekBlockGeometry g = weekBlockGeometry(cases[i].s, cases[i].details);
        EXPECT_EQ(g.top, cases[i].top);
        EXPECT_EQ(g.drawnHeight, cases[i].drawn);
        EXPECT_EQ(g.showTimeRow, cases[i].time);
        EXPECT_EQ(g.showTss, cases[i].tss);
        EXPECT_EQ(g.showSplits, cases[i].splits);
    }
    // The second argument says whether the block is drawn from the completed list. Green stands
    // for completed by either route, blue for planned and orange for neither.
    EXPECT_EQ(weekBlockColor(at(7, 0, 20, false, true), false), 0xFF4CAF50u);
    EXPECT_EQ(weekBlockColor(at(7, 0, 20, true, false), false), 0xFF2196F3u);
    EXPECT_EQ(weekBlockColor(at(7, 0, 20, true, false), true), 0xFF4CAF50u);
    EXPECT_EQ(weekBlockColor(at(7, 0, 20, false, false), false), 0xFFFF9800u);
    // Planned and completed at once is green even when drawn from the planned list.
    EXPECT_EQ(weekBlockColor(at(7, 0, 20, true, true), false), 0xFF4CAF50u);
    EXPECT_EQ(calendarSessionStatusText(at(7, 0, 20, true, true)), "Completed");
    EXPECT_EQ(calendarSessionStatusText(at(7, 0, 20, true, false)), "Planned");
    EXPECT_EQ(calendarSessionStatusText(at(7, 0, 20, false, false)), "Active");

    // Cards: right of the element, left near the right edge, up near the bottom, never above 16.
    const QSize screen(1000, 700);
    // A gap of 8 follows the element: 100 + 80 + 8 = 188. From x 700 the card would reach 788 +
    // 240 = 1028, past 1000, so it flips to the left at 700 - 8 - 240 = 452; at a width of 220 it
    // would still reach 1008.
    EXPECT_EQ(sessionHoverCardPosition(QRect(100, 200, 80, 40), screen, 240), QPoint(188, 200));
    EXPECT_EQ(sessionHoverCardPosition(QRect(700, 200, 80, 40), screen, 240), QPoint(452, 200));
    EXPECT_EQ(sessionHoverCardPosition(QRect(700, 200, 80, 40), screen, 220).x(), 700 - 228);
    EXPECT_EQ(sessionHoverCardPosition(QRect(100, 650, 80, 40), screen, 240).y(), 700 - 120 - 16);
    EXPECT_EQ(sessionHoverCardPosition(QRect(100, 4, 80, 40), screen, 240).y(), 16);
    // The bottom limit here would be 100 - 120 - 16 = -36, so the top limit of 16 has to win over
    // it.
    EXPECT_EQ(sessionHoverCardPosition(QRect(100, 10, 80, 40), QSize(1000, 100), 240).y(), 16);
}

// The parameter is the theme, true for dark. Each test runs once per theme and puts the theme's
// name on its pictures.
class BasicCalendarTimeViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
    }
    // Widgets go before the theme is switched back, so none is restyled on its way out. The theme
    // belongs to the whole application and would otherwise carry over into later tests.
    void TearDown() override
    {
        window.reset();
        applyApplicationTheme(false);
    }
    QString theme() const { return GetParam() ? "dark" : "light"; }
    // The window owns the returned layout, and the fixture owns the window; a second call would
    // destroy the first window with all its children.
    QVBoxLayout *makeWindow(QSize size)
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        return new QVBoxLayout(window.get());
    }
    std::unique_ptr<QWidget> window;
};

TEST_P(BasicCalendarTimeViews, AWeekOfBlocksWithOptionsHoverCardsAndTaps)
{
    // The week is built around today, so session dates are offsets from its Monday and no expected
    // text may depend on a fixed date.
    const QDate monday = timeWeekStart(QDate::currentDate(), true);
    CalendarSessionsByDate sessions;
    const auto day = [&](int i) { return DateTime::fromLocalDate(monday.addDays(i)); };
    CalendarSession both = at(7, 45, 60, true, true);
    both.id = "both";
    CalendarSession tempo = at(17, 30, 55, true, false);
    tempo.id = "tempo";
    tempo.templateTitle = "Threshold intervals";
    tempo.tss = 72.6;
    tempo.splitCount = 4;
    tempo.distanceMeters = 12000;
    CalendarSession ride = at(6, 15, 90, false, true);
    ride.id = "ride";
    ride.sportType = "cycling";
    ride.title = "cycling";
    ride.distanceMeters = 42500;
    sessions[day(0)] = {both};
    sessions[day(2)] = {ride, tempo};
    // Four sessions in all; this one runs past midnight, so its block is cut to 30 pixels.
    sessions[day(6)] = {at(23, 30, 60, false, true)};

    auto *l = makeWindow({760, 560});
    std::vector<QString> opened;
    BasicCalendarWidget::Inputs in;
    in.configuration.viewMode = BasicCalendarViewMode::week;
    in.configuration.startOnMonday = true;
    in.currentMonth = in.weekStart = in.selectedDate = monday;
    in.sessionsByDate = sessions;
    in.onOpenSession = [&](const QString &id) { opened.push_back(id); };
    auto *calendar = new BasicCalendarWidget(in, window.get());
    l->addWidget(calendar);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();

    auto *week = qobject_cast<TimeBasedWeekView *>(calendar->view());
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->columnDates()[0], monday);
    EXPECT_EQ(week->columnDates()[6], monday.addDays(6));
    EXPECT_EQ(calendar->titleText(), calendarWeekTitle(monday));

    // A session both planned and completed is drawn twice in one place, the green one on top.
    std::vector<WeekSessionBlock *> twice;
    for (WeekSessionBlock *b : week->blocks())
        if (b->session().id == "both")
            twice.push_back(b);
    // The blocks are listed in the order drawn: the planned copy first, the completed copy over it
    // at the same place, so only the green one is seen.
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0]->geometry(), twice[1]->geometry());
    EXPECT_EQ(twice[0]->y(), 465);
    EXPECT_FALSE(twice[0]->drawnAsCompleted());
    EXPECT_TRUE(twice[1]->drawnAsCompleted());
    // Ride, tempo and the late run give one block each and "both" gives two.
    EXPECT_EQ(week->blocks().size(), 5);
    for (WeekSessionBlock *b : week->blocks()) {
        if (b->session().id == "tempo") {
            // TSS is rounded, 72.6 to 73, and metres are written as kilometres. At 55 minutes the
            // block is tall enough for the splits line.
            EXPECT_EQ(b->lineTexts(),
                QStringList({"Tempo run", "17:30  55m  12.0 km", "TSS 73", "Splits 4"}));
            EXPECT_GE(b->x(), week->columnRect(2).left());
        }
        if (b->session().startTime.hour == 23) {
            EXPECT_EQ(b->height(), 30);
        }
    }
    week->scrollArea()->ensureVisible(0, 1080, 0, 200);
    QApplication::processEvents();
    grabTimeView(window.get(), "week-760x560-" + theme());

    // Hovering: one card at a time, for the hovered session; leaving a replaced one closes none.
    WeekSessionBlock *tempoBlock = nullptr, *rideBlock = nullptr;
    // These pointers are used again after the session-tap option changes, so that option must
    // leave the block widgets in place. After the options that add or remove blocks the list is
    // read afresh.
    for (WeekSessionBlock *b : week->blocks()) {
        if (b->session().id == "tempo")
            tempoBlock = b;
        if (b->session().id == "ride")
            rideBlock = b;
    }
    ASSERT_TRUE(tempoBlock && rideBlock);
    week->scrollArea()->ensureWidgetVisible(tempoBlock);
    QApplication::processEvents();
    week->showSessionOverlay(tempoBlock, tempoBlock->session());
    ASSERT_NE(week->hoverCard(), nullptr);
    // The template's title is preferred to the session's own, "Tempo run".
    EXPECT_EQ(week->hoverCard()->data().title, "Threshold intervals");
    EXPECT_EQ(week->hoverCard()->data().statusText, "Planned");
    EXPECT_EQ(week->hoverCard()->pillTexts(), QStringList({"55m", "12.0 km", "Splits: 4"}));
    EXPECT_EQ(week->hoverCard()->width(), 240);
    grabTimeView(window.get(), "week-hover-760x560-" + theme());
    week->showSessionOverlay(rideBlock, rideBlock->session());
    EXPECT_EQ(week->hoverSessionId(), "ride");
    EXPECT_EQ(week->hoverCard()->data().statusText, "Completed");
    // A leave event for the old block can come after the new card is up. Removal is by session id,
    // so it must do nothing unless the id is the one shown.
    week->removeSessionOverlay("tempo");
    EXPECT_NE(week->hoverCard(), nullptr);
    week->removeSessionOverlay("ride");
    EXPECT_EQ(week->hoverCard(), nullptr);

    // With session tap on, a completed block opens its session; a planned one nothing.
    QTest::mouseClick(rideBlock, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(tempoBlock, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened, std::vector<QString>({"ride"}));
    week->toggleOption(TimeBasedWeekView::Option::sessionTap);
    // The text names what the next click would do, so an option that is now off reads Enable or
    // Show.
    EXPECT_EQ(week->optionText(TimeBasedWeekView::Option::sessionTap), "Enable Session Tap");
    QTest::mouseClick(rideBlock, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(opened.size(), 1u);

    // Options: labels off removes the 48 px lead; hiding completed leaves the green planned one.
    EXPECT_EQ(week->headerLeadWidth(), 48);
    EXPECT_EQ(week->optionText(TimeBasedWeekView::Option::timeLabels), "Hide Time Labels");
    week->toggleOption(TimeBasedWeekView::Option::timeLabels);
    EXPECT_EQ(week->headerLeadWidth(), 0);
    EXPECT_EQ(week->columnRect(0).left(), 0);
    EXPECT_EQ(week->optionText(TimeBasedWeekView::Option::timeLabels), "Show Time Labels");
    week->toggleOption(TimeBasedWeekView::Option::completedSessions);
    EXPECT_EQ(
        week->optionText(TimeBasedWeekView::Option::completedSessions), "Show Completed Sessions");
    // Of the five blocks, the ride, the late run and the completed copy of "both" go; its planned
    // copy stays with tempo.
    ASSERT_EQ(week->blocks().size(), 2);
    for (WeekSessionBlock *b : week->blocks())
        EXPECT_TRUE(b->session().isPlanned);
    week->toggleOption(TimeBasedWeekView::Option::sessionDetails);
    for (WeekSessionBlock *b : week->blocks())
        EXPECT_EQ(b->lineTexts().size(), 1);
    EXPECT_EQ(
        TimeBasedWeekView::optionId(TimeBasedWeekView::Option::plannedSessions), "toggle_planned");

    // The settings button's menu: five entries by id with the texts of the current state.
    auto *settings = week->findChild<QAbstractButton *>("weekViewSettings");
    ASSERT_NE(settings, nullptr);
    settings->click();
    QMenu *menu = nullptr;
    // The menu may not be up when click returns, so it is looked for until it is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = week->findChild<QMenu *>("weekViewMenu");
        return menu && menu->isVisible();
    }));
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions()[0]->objectName(), "toggle_time_labels");
    EXPECT_EQ(menu->actions()[0]->text(), "Show Time Labels");
    EXPECT_EQ(menu->actions()[4]->text(), "Show Completed Sessions");
    // Triggering an entry has the same effect as toggleOption: the option is on again and all five
    // blocks return.
    menu->actions()[4]->trigger();
    menu->close();
    EXPECT_TRUE(week->option(TimeBasedWeekView::Option::completedSessions));
    EXPECT_EQ(week->blocks().size(), 5);
}

TEST_P(BasicCalendarTimeViews, ADayOfCardsMetricsAndTags)
{
    const QDate today = QDate::currentDate();
    CalendarSession run = at(7, 5, 90, false, true);
    run.richTags = {{"Race", 0xFFE53935}, {"Hills", 0xFF43A047}};
    CalendarSession planned = at(18, 0, 45, true, false);
    // No title and no template title, so the hover card has to fall back to its own text.
    planned.title.clear();
    planned.richTags = {{"Race", 0xFFE53935}};
    // The last value is empty rather than the text N/A; both must read N/A on screen.
    std::vector<BasicCalendarMetric> metrics {{"HRV", Value(52)},
        {"Resting heart rate", Value(48.5)},
        {"Sleep score with a long name that wraps", Value("N/A")}, {"Steps", Value()}};

    auto *l = makeWindow({420, 620});
    BasicCalendarWidget::Inputs in;
    in.configuration.viewMode = BasicCalendarViewMode::day;
    in.currentMonth = in.weekStart = in.selectedDate = today;
    in.sessionsByDate[DateTime::fromLocalDate(today)] = {run, planned};
    in.dailyMetrics[DateTime::fromLocalDate(today)] = metrics;
    auto *calendar = new BasicCalendarWidget(in, window.get());
    l->addWidget(calendar);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto *day = qobject_cast<SingleDayView *>(calendar->view());
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->labelTexts().contains("Sessions (2)"));
    EXPECT_TRUE(day->labelTexts().contains("Tags"));
    ASSERT_NE(day->metricDisplay(), nullptr);
    EXPECT_EQ(day->metricDisplay()->shownTexts(),
        QStringList({"52", "HRV", "48.5", "Resting heart rate", "N/A",
            "Sleep score with a long name that wraps", "N/A", "Steps"}));
    ASSERT_NE(day->tagRow(), nullptr);
    // Tags are gathered session by session and repeats are kept, so Race, on both sessions, shows
    // twice.
    EXPECT_EQ(day->tagRow()->chipTexts(), QStringList({"Race", "Hills", "Race"}));
    ASSERT_EQ(day->cards().size(), 2);
    // Cards write plain minutes, 90m, where week blocks write 1h30m.
    EXPECT_TRUE(day->cards()[0]->timeRowText().endsWith("90m"));
    grabTimeView(window.get(), "day-420x620-" + theme());

    // A completed card highlights without a card; a planned untitled one floats "Planned Session".
    SessionDetailCard *done = day->cards()[0];
    done->setHovered(true);
    EXPECT_TRUE(done->isHovered());
    EXPECT_EQ(done->hoverCard(), nullptr);
    done->setHovered(false);
    SessionDetailCard *plan = day->cards()[1];
    plan->setHovered(true);
    ASSERT_NE(plan->hoverCard(), nullptr);
    EXPECT_EQ(plan->hoverCard()->data().title, "Planned Session");
    EXPECT_EQ(plan->hoverCard()->data().statusText, "Planned");
    EXPECT_FALSE(plan->hoverCard()->data().splitCount.has_value());
    // The day view's card is 220 wide against 240 in the week view; the placement function takes
    // the width so that it can serve both.
    EXPECT_EQ(plan->hoverCard()->width(), 220);
    QTest::qWait(200); // the 150 ms highlight, for the picture only
    grabTimeView(window.get(), "day-hover-420x620-" + theme());
    plan->setHovered(false);
    EXPECT_EQ(plan->hoverCard(), nullptr);

    // A day without sessions: the empty box and no tags, metrics still shown.
    SingleDayView empty(today, {}, metrics);
    EXPECT_TRUE(empty.labelTexts().contains("No sessions scheduled")
        || empty.findChild<QLabel *>("noSessionsBox"));
    EXPECT_EQ(empty.tagRow(), nullptr);
    EXPECT_NE(empty.metricDisplay(), nullptr);
    // No metrics at all, as opposed to a list, leaves out the whole section.
    SingleDayView bare(today, {}, std::nullopt);
    EXPECT_EQ(bare.metricDisplay(), nullptr);
    // Qt::Window makes this a window of its own although it has a parent; the parent still owns
    // it, so TearDown removes it along with the first.
    auto *window2 = new QWidget(window.get(), Qt::Window);
    window2->resize(420, 300);
    auto *l2 = new QVBoxLayout(window2);
    l2->addWidget(new SingleDayView(today.addDays(1), {}, std::nullopt, window2));
    window2->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window2));
    grabTimeView(window2, "day-empty-420x300-" + theme());
}

INSTANTIATE_TEST_SUITE_P(Themes, BasicCalendarTimeViews, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

TEST(BasicCalendarPieces, MetricDisplayModesAndTagOverflow)
{
    loadUiFonts();
    std::vector<BasicCalendarMetric> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({QStringLiteral("m%1").arg(i),
            i == 1 ? Value() : Value(i == 2 ? Value("N/A") : Value(i * 2.5))});
    MetricDisplay compact(six, MetricDisplayMode::compact, 4);
    // The limit of 4 is applied before empty values are dropped: of the first four, 0.0, empty,
    // N/A and 7.5, three remain. The other order would let 10.0 in. Names are not shown in this
    // mode.
    EXPECT_EQ(compact.shownTexts(), QStringList({"0.0", "N/A", "7.5"}));
    MetricDisplay detailed({{"HRV", Value()}}, MetricDisplayMode::detailed, 4);
    // Here an empty value is kept and reads N/A, unlike in compact mode.
    EXPECT_EQ(detailed.shownTexts(), QStringList({"N/A", "HRV"}));
    MetricDisplay none({}, MetricDisplayMode::wrapped, 4);
    EXPECT_EQ(none.size(), QSize(0, 0));

    std::vector<CalendarSessionTag> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back({QStringLiteral("t%1").arg(i), 0xFF8E24AA});
    TagChipRow row(seven, 5);
    // Seven tags with a limit of five: the last chip counts the two left out.
    EXPECT_EQ(row.chipTexts(), QStringList({"t0", "t1", "t2", "t3", "t4", "+2"}));
    TagChipRow empty({}, 5);
    EXPECT_TRUE(empty.chipTexts().isEmpty());
}

TEST(BasicCalendarEditorDocuments, MetricsNamesViewModeFlagsAndFilters)
{
    loadUiFonts();
    auto presentation = std::make_shared<BasicCalendarPresentation>();
    // Two settings that the editor calls below never touch; each save has to carry them along.
    presentation->showWeekDayLabels = false;
    presentation->calendarType = CalendarType::yearly;
    const VelmoraWidgetSpecV2 doc(QStringLiteral("cal"), QStringLiteral("Calendar"),
        WidgetKind::visualization, WidgetLayout {}, nullptr, presentation,
        VelmoraTimeRange(
            std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling7days));
    std::vector<VelmoraWidgetSpecV2> handed;
    BasicCalendarEditor editor(nullptr, WidgetEditorServices {}, doc,
        [&](const VelmoraWidgetSpecV2 &w) { handed.push_back(w); });
    // Looks at the newest document handed out, so a save must have happened first. It returns a
    // copy, which stays valid when the vector grows.
    const auto last = [&] {
        return *dynamic_cast<const BasicCalendarPresentation *>(handed.back().presentation().get());
    };

    // A metric without a description is named by its variable and offers no reset.
    editor.addMetric(metricOf("daily.hrv", ""));
    ASSERT_EQ(handed.size(), 1u);
    ASSERT_EQ(last().selectedMetrics.size(), 1u);
    // A copy from before the rename. It still works for removal further down because metrics are
    // matched by key and not by name.
    const VelmoraVariable hrv = last().selectedMetrics[0];
    EXPECT_EQ(hrv.name, "daily.hrv");
    EXPECT_EQ(QUuid::fromString(hrv.key).version(), QUuid::Random);
    EXPECT_EQ(hrv.colorArgb, 0xFF2196F3u);
    EXPECT_EQ(hrv.position, 0);
    EXPECT_TRUE(hrv.showAverage && hrv.showMin && hrv.showMax);
    EXPECT_FALSE(hrv.showLabel || hrv.showMovingAverage || hrv.showLinearTrend);
    EXPECT_FALSE(last().showWeekDayLabels); // carried over
    EXPECT_EQ(last().calendarType, CalendarType::yearly);
    ASSERT_EQ(editor.metricEditors().size(), 1);
    EXPECT_EQ(editor.metricEditors()[0]->resetButton(), nullptr);

    editor.addMetric(metricOf("sleep.score", "Sleep score"));
    ASSERT_EQ(last().selectedMetrics.size(), 2u);
    EXPECT_EQ(last().selectedMetrics[1].name, "Sleep score");
    EXPECT_EQ(last().selectedMetrics[1].position, 1);

    // Rename shows the reset button; reset restores the variable and hides it.
    editor.updateVariableName(hrv, "HRV");
    EXPECT_EQ(last().selectedMetrics[0].name, "HRV");
    EXPECT_EQ(last().selectedMetrics[1].name, "Sleep score");
    ASSERT_NE(editor.metricEditors()[0]->resetButton(), nullptr);
    editor.resetVariableNameToDefault(last().selectedMetrics[0]);
    EXPECT_EQ(last().selectedMetrics[0].name, "daily.hrv");
    EXPECT_EQ(editor.metricEditors()[0]->resetButton(), nullptr);

    // Remove by key, down to an empty list.
    editor.removeVariable(last().selectedMetrics[1]);
    editor.removeVariable(hrv);
    EXPECT_TRUE(last().selectedMetrics.empty());
    EXPECT_TRUE(editor.metricEditors().isEmpty());
    // An emptied list is still written out, so a saved document says that no metric is selected.
    EXPECT_TRUE(last().toMap().contains(QStringLiteral("selectedMetrics")));

    // The drop-down and the boxes each change one field.
    EXPECT_EQ(editor.viewModeDropdown()->itemLabels(), QStringList({"MONTH", "WEEK", "DAY"}));
    EXPECT_EQ(editor.viewModeDropdown()->placeholder(), "Select view mode");
    // Only the field named in copyWith is replaced; the rest comes from the configuration as
    // edited so far.
    editor.saveConfiguration(
        editor.configuration().copyWith({.viewMode = BasicCalendarViewMode::day}));
    EXPECT_EQ(last().viewMode, BasicCalendarViewMode::day);
    EXPECT_EQ(editor.viewModeDropdown()->shownText(), "DAY");
    editor.showPlannedBox()->click();
    EXPECT_FALSE(last().showPlannedSessions);
    EXPECT_TRUE(last().showCompletedSessions);
    // The clicks build on one another: the view mode set earlier must survive both.
    editor.startOnMondayBox()->click();
    EXPECT_TRUE(last().startOnMonday);
    EXPECT_EQ(last().viewMode, BasicCalendarViewMode::day);
    EXPECT_EQ(handed.back().title(), "Calendar");

    // Filters go into the document's scope.
    const VelmoraFilter f("training.type", QuerableItemFilterComparison::equal,
        ValueList {Value(QStringLiteral("run"))}, "f1");
    // Filters are kept with the document and not in the calendar's presentation, so they are read
    // back through the query scope.
    editor.saveFilters({f});
    EXPECT_EQ(resolveWidgetQueryScope(handed.back()).filters.size(), 1u);
}

} // namespace velmora::test
