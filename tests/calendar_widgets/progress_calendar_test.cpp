// The progress calendar: its fetch over the real stores (a year of stored sessions and tags),
// the range normalisation, bad rows, overlapping fetches; the month and year grids and colours
// as tables, navigation, hover and tooltips; and the editor's documents.
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/calendar_widgets/progress_calendar_controller.h"
#include "views/calendar_widgets/progress_calendar_editor.h"
#include "views/calendar_widgets/progress_calendar_widget.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/query/widget_query_scope.h"
#include "widget_kinds/stored_kinds_fixture.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>

namespace velmora::test {
namespace {

// Without a metric the document has no data at all, which is the case that must give no calendar
// inputs.
VelmoraWidgetSpecV2 progressDoc(std::optional<QString> metric, WidgetPresentationPtr presentation,
    VelmoraTimeRange range, const QString &id = QStringLiteral("pc-1"))
{
    WidgetDataPtr data;
    if (metric) {
        AnalyticsQueryData d;
        QueryMetric m;
        // The editor writes the same key when it saves a metric, as the editor test below expects.
        m.key = "pc_metric";
        m.metric = *metric;
        m.name = *metric;
        d.metrics = {m};
        data = std::make_shared<AnalyticsQueryData>(d);
    }
    WidgetLayout layout;
    return VelmoraWidgetSpecV2(id, QStringLiteral("Distance"), WidgetKind::visualization, layout,
        data, presentation, range);
}

// The calendar type is left at its default, which the tests rely on being monthly. A yearly test
// changes the returned object before putting it in a document.
std::shared_ptr<ProgressCalendarPresentation> monthly(double target = 10.0)
{
    auto p = std::make_shared<ProgressCalendarPresentation>();
    p->target = target;
    p->limitType = LimitType::moreThan;
    p->startOnMonday = true;
    return p;
}

// Both ends are starts of days, so `to` is the beginning of the last day and not its end. The
// calendar code widens the range to whole months or years.
VelmoraTimeRange custom(QDate from, QDate to)
{
    return VelmoraTimeRange(DateTime::fromLocalDate(from), DateTime::fromLocalDate(to),
        VelmoraTimeRangeQuickSelection::custom);
}

void grabProgress(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs the fetch against the fixture's stored data. The sources hold a plain pointer to its
// database, so they must not be used after the fixture is gone.
class ProgressCalendarStores : public StoredKindsTest
{
protected:
    ProgressCalendarSources sources()
    {
        ProgressCalendarSources s;
        VelmoraDatabase *db = m_db.get();
        s.tags
            = [db](const DateTime &a, const DateTime &b) { return getTagsForDateRange(*db, a, b); };
        s.readers = m_readers;
        return s;
    }
    RecordingLogger log;
};

// Start and end are the same instant, so the tag belongs to one day only.
TagModel tagOn(const QString &id, const DateTime &start)
{
    TagModel t;
    t.id = id;
    t.tagTypeCode = "race";
    t.startDay = start;
    t.endDay = start;
    return t;
}

} // namespace

TEST(ProgressCalendarRanges, MonthsAndYearsAroundTheStart)
{
    struct Case
    {
        DateTime start;
        CalendarType type;
        DateTime first, last;
    };
    const std::vector<Case> cases {
        {DateTime::local(2024, 2, 10, 15), CalendarType::monthly, DateTime::local(2024, 2, 1),
            DateTime::local(2024, 2, 29, 23, 59, 59)},
        {DateTime::local(2024, 2, 10, 15), CalendarType::yearly, DateTime::local(2024, 1, 1),
            DateTime::local(2024, 12, 31, 23, 59, 59)},
        {DateTime::local(2025, 2, 28), CalendarType::monthly, DateTime::local(2025, 2, 1),
            DateTime::local(2025, 2, 28, 23, 59, 59)},
        // October's last Sunday ends daylight-saving time in Helsinki.
        {DateTime::local(2025, 10, 26, 3), CalendarType::monthly, DateTime::local(2025, 10, 1),
            DateTime::local(2025, 10, 31, 23, 59, 59)},
    };
    for (const Case &c : cases) {
        // The end passed in lies 400 days after the start, in another month and year, so a result
        // that took any notice of it would miss the expected period.
        const DateTimeRange r
            = normalizeDateRangeForCalendarType({c.start, c.start.addDays(400)}, c.type);
        EXPECT_EQ(r.start, c.first) << c.start.toString().toStdString();
        EXPECT_EQ(r.end, c.last) << c.start.toString().toStdString();
    }
    // The day is passed in, which keeps the expected year independent of the clock.
    const DateTimeRange yearly
        = progressCalendarCurrentPeriod(CalendarType::yearly, QDate(2025, 6, 15));
    EXPECT_EQ(yearly.start, DateTime::local(2025, 1, 1));
    EXPECT_EQ(yearly.end, DateTime::local(2025, 12, 31, 23, 59, 59));
}

TEST(ProgressCalendarInputs, RowsTagsAndBadRows)
{
    RecordingLogger log;
    const VelmoraWidgetSpecV2 doc
        = progressDoc("training.distance", monthly(), custom({2025, 3, 1}, {2025, 3, 31}));
    // Six rows go in and four inputs come out. A missing or empty value counts as 0.0, and the
    // integer 3 becomes 3.0, but a row without a date or with text for a value is dropped and
    // logged.
    const QueryRows rows {
        ValueMap {{"date", DateTime::local(2025, 3, 7)}, {"training.distance", 12.5}},
        ValueMap {{"date", DateTime::local(2025, 3, 8)}}, // no value: 0.0
        ValueMap {{"date", DateTime::local(2025, 3, 9)}, {"training.distance", Value()}},
        ValueMap {{"training.distance", 4.0}}, // no date: skipped
        ValueMap {{"date", DateTime::local(2025, 3, 10)}, {"training.distance", "far"}},
        ValueMap {{"date", DateTime::local(2025, 3, 11)}, {"training.distance", 3}},
    };
    // Tags are matched by day, not by time: those at 7 and 19 o'clock both land on March 7. March
    // 20 has no row, so its tag shows up nowhere.
    const std::vector<TagModel> tags {tagOn("a", DateTime::local(2025, 3, 7, 7)),
        tagOn("b", DateTime::local(2025, 3, 7, 19)), tagOn("c", DateTime::local(2025, 3, 20))};
    const std::vector<CalendarInput> inputs = convertToCalendarInputs(doc, rows, tags, log);
    struct Want
    {
        QDate day;
        double value;
        size_t tags;
    };
    const std::vector<Want> want {{{2025, 3, 7}, 12.5, 2}, {{2025, 3, 8}, 0.0, 0},
        {{2025, 3, 9}, 0.0, 0}, {{2025, 3, 11}, 3.0, 0}};
    // This has to stop the test on a mismatch, because the loop reads both lists by the same
    // index.
    ASSERT_EQ(inputs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(inputs[i].date.toLocal().date(), want[i].day);
        EXPECT_EQ(inputs[i].value, want[i].value);
        EXPECT_EQ(inputs[i].tags.size(), want[i].tags);
        EXPECT_EQ(inputs[i].target, 10.0);
        EXPECT_EQ(inputs[i].limitType, LimitType::moreThan);
        EXPECT_EQ(inputs[i].label, "training.distance");
    }
    // Within a day the tags keep the order in which they were passed in.
    EXPECT_EQ(inputs[0].tags[0].id, "a");
    EXPECT_EQ(inputs[0].tags[1].id, "b");
    EXPECT_TRUE(log.contains("Skipped a calendar row without a date"));
    EXPECT_TRUE(log.contains("Skipped a calendar row whose value is not a number: far"));

    // Another presentation: no target, no limit type; no analytics source: nothing.
    const auto other = progressDoc("training.distance",
        std::make_shared<BasicCalendarPresentation>(), custom({2025, 3, 1}, {2025, 3, 31}));
    // The same rows under another kind of presentation still give inputs. Only the target and the
    // limit type, which come from the progress calendar's own presentation, are left unset.
    const auto plain = convertToCalendarInputs(other, rows, {}, log);
    ASSERT_FALSE(plain.empty());
    EXPECT_FALSE(plain[0].target);
    EXPECT_FALSE(plain[0].limitType);
    EXPECT_TRUE(
        convertToCalendarInputs(progressDoc(std::nullopt, monthly(), {}), rows, tags, log).empty());

    // Tags take no part in equality; the text form.
    ProgressCalendarInput a = ProgressCalendarInput::of(inputs[0]);
    ProgressCalendarInput b = a;
    b.tags.clear();
    EXPECT_EQ(a, b);
    // Equal inputs must hash alike, so the hash has to leave the tags out just as the comparison
    // does.
    EXPECT_EQ(a.hash(), b.hash());
    b.value = 12.0;
    EXPECT_NE(a, b);
    // Tags appear only as a count. The comparison covers the beginning of the text, so anything
    // after the closing bracket is left open.
    EXPECT_TRUE(a.toString().startsWith("CalendarInput(date: 2025-03-07T00:00:00.000, value: 12.5, "
                                        "target: 10.0, label: training.distance, limitType: "
                                        "moreThan, tags: 2)"))
        << a.toString().toStdString();
}

TEST_F(ProgressCalendarStores, AStoredMonthPerDayWithItsTags)
{
    const auto doc
        = progressDoc("training.distance", monthly(), custom({2025, 2, 10}, {2025, 2, 20}));
    // The document asks for February 10 to 20, but a monthly calendar shows the whole month. The
    // fetch is given February 1 to 28, hence 28 days below and not 11.
    const DateTimeRange feb = normalizeDateRangeForCalendarType(
        resolveWidgetQueryScope(doc).toDateTimeRange(), CalendarType::monthly);
    const ProgressCalendarFetchOutcome out = runProgressCalendarFetch(sources(), doc, feb, log);
    ASSERT_FALSE(out.failed);
    std::map<QDate, CalendarInput> byDay;
    for (const CalendarInput &i : out.inputs)
        byDay[i.date.toLocal().date()] = i;
    // Keying by date folds duplicates together, so 28 entries mean that each day of the month is
    // there. It must be checked first, since operator[] below would quietly add an empty input for
    // a missing day.
    ASSERT_EQ(byDay.size(), 28u);
    EXPECT_EQ(byDay.begin()->first, QDate(2025, 2, 1));
    // A run every morning; Sunday February 2 a ride more.
    EXPECT_DOUBLE_EQ(byDay[QDate(2025, 2, 1)].value, 5100.0);
    // A day's value is the sum over its sessions, here 5200 for the run and 40000 for the ride.
    EXPECT_DOUBLE_EQ(byDay[QDate(2025, 2, 2)].value, 5200.0 + 40000.0);
    // Every tenth day of the year is tagged: February 10 and 20.
    EXPECT_EQ(byDay[QDate(2025, 2, 10)].tags.size(), 1u);
    EXPECT_EQ(byDay[QDate(2025, 2, 20)].tags.size(), 1u);
    EXPECT_TRUE(byDay[QDate(2025, 2, 11)].tags.empty());

    // A failing tag read is the error state, with nothing kept.
    ProgressCalendarSources broken = sources();
    // Only the tag source is replaced and the row readers still work, so this shows that losing
    // the tags alone is enough to fail the whole fetch.
    broken.tags = [](const DateTime &, const DateTime &) -> Result<std::vector<TagModel>> {
        return Failure(QStringLiteral("locked"));
    };
    const auto failed = runProgressCalendarFetch(broken, doc, feb, log);
    EXPECT_TRUE(failed.failed);
    EXPECT_TRUE(failed.inputs.empty());
    EXPECT_TRUE(log.contains("Error fetching calendar data: locked"));
}

TEST_F(ProgressCalendarStores, TheControllerFollowsItsDocumentAndTheNewestRange)
{
    // Declared before the controller, which keeps a pointer to it, so that it is destroyed after
    // the controller.
    BackgroundWork work;
    const auto doc
        = progressDoc("training.distance", monthly(), custom({2025, 2, 10}, {2025, 2, 20}));
    ProgressCalendarWithQueryController c(doc, sources(), &work, Clock::system(), &log);
    // Constructing the controller already starts a fetch; no separate call is needed to load the
    // first month.
    EXPECT_TRUE(c.isLoading());
    EXPECT_EQ(c.calendarConfig().target, 10.0);
    // Handing over the same document again must leave the range on the whole of February.
    c.updateWidget(doc);
    EXPECT_EQ(c.dateRange().start, DateTime::local(2025, 2, 1));
    EXPECT_EQ(c.dateRange().end, DateTime::local(2025, 2, 28, 23, 59, 59));
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }, 20000));
    EXPECT_EQ(c.calendarInputs().size(), 28u);

    // Two navigations at once: the last one's month is what stays.
    c.showDateRange(normalizeDateRangeForCalendarType(
        {DateTime::local(2025, 5, 1), DateTime::local(2025, 5, 31)}, CalendarType::monthly));
    // This call comes before the event loop has run again, so the May fetch is still under way or
    // undelivered when July is asked for.
    c.showDateRange(normalizeDateRangeForCalendarType(
        {DateTime::local(2025, 7, 1), DateTime::local(2025, 7, 31)}, CalendarType::monthly));
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }, 20000));
    // Waiting for July alone is not enough. Draining lets the overtaken May fetch finish, and
    // processing events delivers whatever it queued, so a late result would have replaced July by
    // the time of the checks.
    work.drain();
    QCoreApplication::processEvents();
    ASSERT_EQ(c.calendarInputs().size(), 31u);
    // May has 31 days too, so the count above cannot tell the two months apart; the dates can.
    for (const CalendarInput &i : c.calendarInputs())
        EXPECT_EQ(i.date.toLocal().date().month(), 7);

    // A yearly range set from the editor moves only the controller's copy of the document.
    auto yearly = monthly();
    yearly->calendarType = CalendarType::yearly;
    c.updateWidget(progressDoc("training.distance", yearly, custom({2025, 2, 10}, {2025, 2, 20})));
    EXPECT_EQ(c.dateRange().start, DateTime::local(2025, 1, 1));
    c.updateTimeRange(custom({2024, 6, 1}, {2024, 6, 30}));
    // June 2024 is widened to all of 2024, because the calendar type set just before is yearly.
    EXPECT_EQ(c.dateRange().start, DateTime::local(2024, 1, 1));
    EXPECT_EQ(c.dateRange().end, DateTime::local(2024, 12, 31, 23, 59, 59));
    // The controller's copy holds the range as it was given, from June 1. The widening shows only
    // in dateRange(), and the document behind widget() still starts on February 10, 2025.
    EXPECT_EQ(resolveWidgetQueryScope(c.calendarDocument()).timeRange.start(),
        DateTime::fromLocalDate({2024, 6, 1}));
    EXPECT_EQ(resolveWidgetQueryScope(c.widget()).timeRange.start(),
        DateTime::fromLocalDate({2025, 2, 10}));
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }, 20000));
    // A period without stored sessions gives an empty list and not an error, so the view can tell
    // "nothing there" from "could not read".
    EXPECT_TRUE(c.calendarInputs().empty()); // nothing stored in 2024
    EXPECT_FALSE(c.hasError());

    // Another presentation still fetches, with the defaults.
    c.updateWidget(progressDoc("training.distance", std::make_shared<BasicCalendarPresentation>(),
        custom({2025, 3, 3}, {2025, 3, 9})));
    EXPECT_EQ(c.calendarConfig(), ProgressCalendarConfiguration {});
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }, 20000));
    // March 3 to 9 comes back as all 31 days of March: the default configuration is monthly.
    ASSERT_EQ(c.calendarInputs().size(), 31u);
    EXPECT_FALSE(c.calendarInputs()[0].target);
    // Lets any leftover job finish while the controller, the log and the stores are all still
    // alive.
    work.drain();
}

TEST(ProgressCalendarGeometry, MonthGridsYearColumnsAndColours)
{
    // `lead` is the number of blank cells before the 1st and `count` the number of cells in whole
    // weeks, with seven more when the letters take a row. February 2024 with Monday first: 3 + 29
    // = 32, rounded up to 35, or 42 with letters.
    struct Month
    {
        QDate month;
        bool monday, labels;
        int lead, count;
    };
    // February 2024 begins on a Thursday; June 2025 on a Sunday.
    const std::vector<Month> months {{{2024, 2, 1}, true, false, 3, 35},
        {{2024, 2, 1}, true, true, 3, 42}, {{2025, 6, 1}, false, false, 0, 35},
        {{2025, 6, 1}, true, false, 6, 42}, {{2026, 2, 1}, false, false, 0, 28}};
    for (const Month &m : months) {
        SCOPED_TRACE(m.month.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(progressMonthLead(m.month, m.monday), m.lead);
        EXPECT_EQ(progressMonthItemCount(m.month, m.monday, m.labels), m.count);
    }
    // The index counts day cells from 0 without the letter row, so the date is index - lead + 1.
    // With a lead of 3, index 3 is the 1st and 31 is the 29th; 2 and 32 fall outside the month and
    // give no date.
    EXPECT_FALSE(progressMonthDateForIndex({2024, 2, 1}, 2, true));
    EXPECT_EQ(progressMonthDateForIndex({2024, 2, 1}, 3, true), QDate(2024, 2, 1));
    EXPECT_EQ(progressMonthDateForIndex({2024, 2, 1}, 31, true), QDate(2024, 2, 29));
    EXPECT_FALSE(progressMonthDateForIndex({2024, 2, 1}, 32, true));

    // Each entry is the first day of one column. January 1, 2025 is a Wednesday, so the first
    // column begins on Monday, December 30, 2024. Fifty-two weeks later is December 29, 2025,
    // still within the year, which makes 53 columns.
    const std::vector<QDate> weeks = progressYearWeekStarts(2025, true);
    EXPECT_EQ(weeks.front(), QDate(2024, 12, 30));
    EXPECT_EQ(weeks.back(), QDate(2025, 12, 29));
    EXPECT_EQ(weeks.size(), 53u);
    EXPECT_EQ(progressYearWeekStarts(2025, false).front(), QDate(2024, 12, 29));
    // The size follows the width but stays between 8 and 16. At 2000 the share would be well above
    // 16; at 300 even the full width gives under 6 for each of 53 columns. The last case falls
    // between the limits: 700 / 53 is about 13.2.
    EXPECT_EQ(progressYearCellSize({2000, 400}, 53, true), 16.0);
    EXPECT_EQ(progressYearCellSize({300, 400}, 53, false), 8.0);
    EXPECT_NEAR(progressYearCellSize({800, 200}, 53, true), (800 - 100) / 53.0, 1e-9);

    struct Colour
    {
        double value;
        uint32_t argb;
    };
    // Exactly zero is fully transparent, while 0.01 is already opaque red. The scale then runs
    // over yellow at 50 to green at 100, and values outside it take the colour of the nearer end.
    const std::vector<Colour> colours {{0, 0x00000000}, {0.01, 0xFFFF0000}, {50, 0xFFFFFF00},
        {100, 0xFF00FF00}, {250, 0xFF00FF00}, {-5, 0xFFFF0000}};
    for (const Colour &c : colours)
        EXPECT_EQ(progressCalendarColor(c.value), c.argb) << c.value;
    for (const auto &[v, text] :
        std::vector<std::pair<double, QString>> {{12.5, "12.5"}, {100.0, "100.0"}, {0.0, "0.0"}})
        EXPECT_EQ(progressCalendarValueText(v), text);
}

class ProgressCalendarViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { applyApplicationTheme(GetParam()); }
    void TearDown() override { applyApplicationTheme(false); }
    QString theme() const { return GetParam() ? "dark" : "light"; }

    // Consecutive days starting at `first`. The values run through 0 to 129 without a steady
    // trend, so a grid shows blanks, the whole colour scale and days above 100. Day 0 gets 0, day
    // 1 gets 37, day 4 gets 148 % 130 = 18. Every ninth day has a tag, beginning with the first.
    static std::vector<ProgressCalendarInput> values(QDate first, int days)
    {
        std::vector<ProgressCalendarInput> out;
        for (int i = 0; i < days; ++i) {
            ProgressCalendarInput in;
            in.date = DateTime::fromLocalDate(first.addDays(i));
            in.value = (i * 37) % 130;
            if (i % 9 == 0)
                in.tags.push_back(tagOn(QString::number(i), in.date));
            out.push_back(in);
        }
        return out;
    }
};

TEST_P(ProgressCalendarViews, AMonthItsCellsNavigationAndHover)
{
    std::vector<DateTimeRange> reported;
    ProgressCalendarWidget::Inputs in;
    in.configuration.startOnMonday = true;
    in.inputs = values({2024, 2, 1}, 29);
    in.dateRange = {DateTime::local(2024, 2, 1), DateTime::local(2024, 2, 29, 23, 59, 59)};
    in.onDateRangeChanged = [&](const DateTimeRange &r) { reported.push_back(r); };
    QWidget window;
    window.resize(320, 360);
    // The window owns the calendar but has no layout, so its size is set by hand here and has to
    // be set again whenever the window's changes.
    auto *calendar = new ProgressCalendarWidget(in, &window);
    calendar->resize(320, 360);
    window.show();
    EXPECT_EQ(calendar->titleText(), "February 2024");
    EXPECT_FALSE(calendar->titleTurned());
    EXPECT_EQ(calendar->previousButton()->toolTip(), "Previous month");
    ProgressCalendarGrid *grid = calendar->grid();
    EXPECT_LE(grid->width(), 260);
    EXPECT_EQ(grid->width(), grid->height());
    // Only the month's own days become cells. The three blanks before February 1 have none.
    ASSERT_EQ(grid->cells().size(), 29u);
    ASSERT_EQ(grid->labels().size(), 7u);
    EXPECT_EQ(grid->labels()[0].second, "M");
    // The 1st sits in the fourth column of the first day row, below the letters.
    const double cell = grid->width() / 7.0;
    const ProgressCalendarDay *first = grid->cellOf({2024, 2, 1});
    ASSERT_NE(first, nullptr);
    // Thursday is the fourth column when the week begins on Monday, so its centre lies three and a
    // half cells from the left.
    EXPECT_NEAR(first->rect.center().x(), 3.5 * cell, 1.0);
    EXPECT_GT(first->rect.top(), grid->labels()[0].first.bottom() - 1);
    EXPECT_EQ(first->input.value, 0.0);
    // February 2 holds 37, and on a scale from 0 to 100 that is also the percentage the colour
    // function takes.
    EXPECT_EQ(ProgressCalendarDay::getColor(grid->cellOf({2024, 2, 2})->input, 0, 100),
        progressCalendarColor(37));
    EXPECT_EQ(grid->toolTipOf({2024, 2, 2}), "Feb 02, 2024\nValue: 37.0");
    grabProgress(&window, "progress-month-320x360-" + theme());

    // Wider than tall: the title turns beside the grid.
    window.resize(520, 300);
    calendar->resize(520, 300);
    EXPECT_TRUE(calendar->titleTurned());
    // Turned on its side, the title takes up a box taller than it is wide.
    EXPECT_GT(calendar->titleRect().height(), calendar->titleRect().width());
    EXPECT_LT(calendar->titleRect().right(), grid->geometry().left());
    grabProgress(&window, "progress-month-520x300-" + theme());

    calendar->nextMonth();
    EXPECT_EQ(calendar->titleText(), "March 2024");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].start, DateTime::local(2024, 3, 1));
    // A reported range ends at the start of its last day, without the 23:59:59 that the normalised
    // ranges carry.
    EXPECT_EQ(reported[0].end, DateTime::local(2024, 3, 31));

    // December to January crosses the year.
    in.dateRange = {DateTime::local(2024, 12, 1), DateTime::local(2024, 12, 31)};
    // New inputs move the calendar to the month of their range, whatever was navigated to before.
    calendar->setInputs(in);
    EXPECT_EQ(calendar->titleText(), "December 2024");
    calendar->nextMonth();
    EXPECT_EQ(reported.back().start, DateTime::local(2025, 1, 1));
    EXPECT_EQ(reported.back().end, DateTime::local(2025, 1, 31));

    // Hovering today shows the primary border, not today's blue.
    const QDate today = QDate::currentDate();
    // A range of a single day is enough to bring up the month around it, with a cell for today.
    in.dateRange = {DateTime::fromLocalDate(today), DateTime::fromLocalDate(today)};
    calendar->setInputs(in);
    const ProgressCalendarDay *now = calendar->grid()->cellOf(today);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(calendar->grid()->borderColorOf(*now), QColor::fromRgba(0xFF2196F3));
    calendar->grid()->setHovered(today);
    // The colour is read from the widget's own theme, so the same expectation holds for light and
    // dark.
    EXPECT_EQ(
        calendar->grid()->borderColorOf(*now), velmoraWidgetTheme(calendar->grid()).scheme.primary);
}

TEST_P(ProgressCalendarViews, AYearOfWeekColumns)
{
    std::vector<DateTimeRange> reported;
    ProgressCalendarWidget::Inputs in;
    in.configuration.startOnMonday = true;
    in.configuration.calendarType = CalendarType::yearly;
    in.inputs = values({2025, 1, 1}, 365);
    in.dateRange = {DateTime::local(2025, 1, 1), DateTime::local(2025, 12, 31, 23, 59, 59)};
    in.onDateRangeChanged = [&](const DateTimeRange &r) { reported.push_back(r); };
    QWidget window;
    window.resize(1000, 260);
    auto *calendar = new ProgressCalendarWidget(in, &window);
    calendar->resize(1000, 260);
    window.show();
    EXPECT_EQ(calendar->titleText(), "2025");
    EXPECT_EQ(calendar->nextButton()->toolTip(), "Next year");
    ProgressCalendarGrid *grid = calendar->grid();
    ASSERT_EQ(grid->cells().size(), 365u);
    // January 1 is a Wednesday: the first column's Monday and Tuesday are blank.
    const ProgressCalendarDay *jan1 = grid->cellOf({2025, 1, 1});
    ASSERT_NE(jan1, nullptr);
    const ProgressCalendarDay *jan6 = grid->cellOf({2025, 1, 6});
    EXPECT_NEAR(jan1->rect.left(), 11.0, 0.01);
    // January 6 is the Monday at the top of the second column and January 1 a Wednesday, two rows
    // lower, so the gap between their tops is more than one cell height.
    EXPECT_GT(jan1->rect.top(), jan6->rect.top() + jan1->rect.height());
    const ProgressCalendarDay &last = grid->cells().back();
    EXPECT_EQ(last.date, QDate(2025, 12, 31));
    // December 31 is in the 53rd column, so 52 columns lie before it, each a cell wide with a gap
    // of 2.
    EXPECT_NEAR(last.rect.left(), 11.0 + 52 * (last.rect.width() + 2), 0.01);
    EXPECT_TRUE(jan1->compact);
    int monthHeads = 0;
    // Month names are told from the other labels by their three letters, and each match adds one.
    for (const auto &[box, text] : grid->labels())
        monthHeads += text.size() == 3;
    EXPECT_EQ(monthHeads, 12);
    EXPECT_EQ(calendar->yearScroll()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    grabProgress(&window, "progress-year-1000x260-" + theme());

    // Narrow: the header sits above and the grid scrolls.
    window.resize(360, 420);
    calendar->resize(360, 420);
    EXPECT_FALSE(calendar->titleTurned());
    // The cells do not shrink far enough to fit 53 columns in this width, so the grid stays wider
    // than the viewport.
    EXPECT_GT(grid->width(), calendar->yearScroll()->viewport()->width());
    grabProgress(&window, "progress-year-360x420-" + theme());

    // From March 2024, the next year reports all of 2025 and shows March until the range lands.
    in.dateRange = {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31)};
    calendar->setInputs(in);
    calendar->nextYear();
    EXPECT_EQ(calendar->titleText(), "2025");
    EXPECT_EQ(calendar->currentMonth(), QDate(2025, 3, 1));
    EXPECT_EQ(reported.back().start, DateTime::local(2025, 1, 1));
    EXPECT_EQ(reported.back().end, DateTime::local(2025, 12, 31));
    // Stands for the owner answering the report with the range it asked for. The month then
    // follows the start of that range, January, and no longer the March carried over.
    in.dateRange = {DateTime::local(2025, 1, 1), DateTime::local(2025, 12, 31, 23, 59, 59)};
    calendar->setInputs(in);
    EXPECT_EQ(calendar->currentMonth(), QDate(2025, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Themes, ProgressCalendarViews, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

TEST(ProgressCalendarEditor, DocumentsFromEachControl)
{
    BackgroundWork work;
    RecordingLogger log;
    // Left empty: the editor has to work with whatever services can be made from a registry with
    // nothing in it.
    ServiceRegistry registry;
    auto presentation = std::make_shared<BasicCalendarPresentation>();
    // The starting document has neither a metric nor a progress calendar presentation, so the
    // editor must create both on saving.
    const auto doc = progressDoc(std::nullopt, presentation, custom({2025, 6, 1}, {2025, 6, 30}));
    auto controller = std::make_shared<ProgressCalendarWithQueryController>(
        doc, ProgressCalendarSources {}, &work, Clock::system(), &log);
    std::vector<VelmoraWidgetSpecV2> saved;
    // Each save is recorded and then passed on to the controller, whose range is checked after the
    // change to yearly.
    EditProgressCalendar editor(controller, WidgetEditorServices::fromRegistry(registry), doc,
        [&](const VelmoraWidgetSpecV2 &w) {
            saved.push_back(w);
            controller->updateWidget(w);
        });
    // Another presentation reads as the defaults.
    EXPECT_EQ(editor.targetField()->text(), "0.0");
    EXPECT_EQ(editor.limitTypeDropdown()->shownText(), "lessThan");
    EXPECT_EQ(editor.calendarTypeDropdown()->shownText(), "Monthly");

    // Gives an empty list for a document without analytics data, so a size check fails cleanly
    // where a plain dereference would crash.
    const auto metricsOf = [](const VelmoraWidgetSpecV2 &w) {
        const auto *d = dynamic_cast<const AnalyticsQueryData *>(w.data().get());
        return d ? d->metrics : std::vector<QueryMetric> {};
    };
    editor.saveQueryVariable("training.distance", CalculationType::sum);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(metricsOf(saved.back()).size(), 1u);
    EXPECT_EQ(metricsOf(saved.back())[0].key, "pc_metric");
    EXPECT_EQ(metricsOf(saved.back())[0].name, "training.distance");
    EXPECT_EQ(metricsOf(saved.back())[0].calculationType, CalculationType::sum);
    // Saving a metric has also turned the basic presentation into a progress calendar one. The
    // test must stop here if not, because targetOf below dereferences the cast without checking
    // it.
    ASSERT_NE(dynamic_cast<const ProgressCalendarPresentation *>(saved.back().presentation().get()),
        nullptr);
    editor.saveQueryVariable("training.duration", CalculationType::sum);
    // The calendar shows one metric, so choosing another replaces the first and does not add to
    // it.
    ASSERT_EQ(metricsOf(saved.back()).size(), 1u);
    EXPECT_EQ(metricsOf(saved.back())[0].metric, "training.duration");
    EXPECT_EQ(editor.selectedMetric(), "training.duration");

    const auto targetOf = [](const VelmoraWidgetSpecV2 &w) {
        return dynamic_cast<const ProgressCalendarPresentation *>(w.presentation().get())->target;
    };
    struct Target
    {
        QString text;
        double stored;
        bool error;
    };
    // The order matters: a rejected text leaves the last good target in place, so the two bad
    // entries still expect the 12.5 saved before them. Clearing the field is valid and means 0,
    // and surrounding spaces are ignored.
    const std::vector<Target> targets {{"12.5", 12.5, false}, {".", 12.5, true},
        {"ten", 12.5, true}, {"", 0.0, false}, {" 30 ", 30.0, false}};
    for (const Target &t : targets) {
        SCOPED_TRACE(t.text.toStdString());
        editor.saveTarget(t.text);
        EXPECT_EQ(targetOf(saved.back()), t.stored);
        // The editor itself is never shown, so isVisible() would be false throughout. isVisibleTo
        // asks whether the label would appear if the editor did.
        EXPECT_EQ(editor.targetError()->isVisibleTo(&editor), t.error);
        EXPECT_EQ(editor.targetError()->text(), "Not a number");
    }

    editor.saveLimitType(LimitType::moreThan);
    EXPECT_EQ(dynamic_cast<const ProgressCalendarPresentation *>(saved.back().presentation().get())
                  ->limitType,
        LimitType::moreThan);
    EXPECT_EQ(editor.limitTypeDropdown()->shownText(), "moreThan");

    // Yearly on June 15, 2025: the whole year at once, as a custom range.
    editor.chooseCalendarType(CalendarType::yearly, QDate(2025, 6, 15));
    EXPECT_EQ(dynamic_cast<const ProgressCalendarPresentation *>(saved.back().presentation().get())
                  ->calendarType,
        CalendarType::yearly);
    EXPECT_EQ(controller->dateRange().start, DateTime::local(2025, 1, 1));
    EXPECT_EQ(controller->dateRange().end, DateTime::local(2025, 12, 31, 23, 59, 59));
    // The chosen year is also written into the controller's document, so queries made from it
    // cover the same period as the grid.
    const VelmoraTimeRange shown
        = resolveWidgetQueryScope(controller->calendarDocument()).timeRange;
    EXPECT_EQ(shown.type(), VelmoraTimeRangeQuickSelection::custom);
    EXPECT_EQ(shown.start(), DateTime::local(2025, 1, 1));
    EXPECT_EQ(shown.end(), DateTime::local(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(editor.calendarTypeDropdown()->shownText(), "Yearly");
    // The rest stays as it was.
    EXPECT_EQ(targetOf(saved.back()), 30.0);
    EXPECT_EQ(metricsOf(saved.back())[0].metric, "training.duration");
    EXPECT_EQ(saved.back().title(), "Distance");
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    // The log is declared after the background work and so destroyed before it. No job may still
    // be running by then, since it could write to the log.
    work.drain();
}

} // namespace velmora::test
