// The basic calendar as drawn: month grids, titles, navigation, badges, the day cell's popup
// at the window's edges, and grabs of the month view in both themes.
#include "core/foundation/l10n/app_localizations.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "views/calendar_widgets/basic_calendar_widget.h"
#include "views/calendar_widgets/progress_calendar_widget.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Writes a PNG only when VELMORA_PNG_DIR is set, so an ordinary run leaves no files behind. The
// images are for looking at: no expectation reads them back.
void grabTo(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

CalendarSession session(const QString &sport, const DateTime &at, bool planned, int tags = 0)
{
    CalendarSession s;
    // The id joins sport and time, so two sessions on one day stay distinct as long as either
    // differs.
    s.id = sport + at.toIso8601String();
    s.date = at;
    s.sportType = sport;
    // A completed session carries only its raw sport word as title, which lets the popup test see
    // that the displayed name comes from the interface and not from here.
    s.title = planned ? QStringLiteral("Tempo run") : sport;
    s.isPlanned = planned;
    s.isCompleted = !planned;
    s.startTime = TimeOfDay::of(at);
    for (int i = 0; i < tags; ++i)
        s.richTags.push_back({QStringLiteral("tag %1").arg(i), 0xFF8E24AA});
    return s;
}

} // namespace

TEST(BasicCalendarGeometry, MonthGridsTitlesAndNavigation)
{
    // `start` is the date in the top left cell and `rows` the number of weeks drawn. March 1, 2026
    // is a Sunday: with Monday first, six February days lead, 6 + 31 = 37 cells, so 6 rows; with
    // Sunday first nothing leads and 31 days fit in 5. The day of the month passed in makes no
    // difference.
    struct Case
    {
        QDate month;
        bool monday;
        QDate start;
        int rows;
    };
    const std::vector<Case> cases {
        {QDate(2026, 3, 10), true, QDate(2026, 2, 23), 6},
        {QDate(2026, 3, 10), false, QDate(2026, 3, 1), 5},
        {QDate(2026, 2, 1), false, QDate(2026, 2, 1), 4},
        {QDate(2026, 2, 1), true, QDate(2026, 1, 26), 5},
        {QDate(2024, 2, 10), false, QDate(2024, 1, 28), 5}, // 35 cells
        {QDate(2024, 6, 1), false, QDate(2024, 5, 26), 6}, // 42 cells
    };
    for (const Case &c : cases) {
        const MonthGridLayout g = monthGridLayout(c.month, c.monday);
        EXPECT_EQ(g.gridStart, c.start) << c.month.toString().toStdString();
        EXPECT_EQ(g.rows, c.rows) << c.month.toString().toStdString();
    }

    EXPECT_EQ(calendarMonthTitle(QDate(2026, 3, 5)), "March 2026");
    // The argument is the first day of the week and the title ends six days later. The month is
    // repeated only when the week crosses into another, and the first year is written only when
    // the two years differ.
    EXPECT_EQ(calendarWeekTitle(QDate(2026, 3, 30)), "March 30 - April 5, 2026");
    EXPECT_EQ(calendarWeekTitle(QDate(2026, 3, 16)), "March 16 - 22, 2026");
    EXPECT_EQ(calendarWeekTitle(QDate(2025, 12, 29)), "December 29, 2025 - January 4, 2026");
    EXPECT_EQ(calendarDayTitle(QDate(2026, 3, 1)), "Sunday, March 1, 2026");
    EXPECT_EQ(progressWeekdayLetters(false), (QStringList {"S", "M", "T", "W", "T", "F", "S"}));

    // In Finnish: the catalogue's month names, days first in digits, Finnish day letters.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(calendarMonthTitle(QDate(2026, 3, 5)), QString::fromUtf8("maaliskuu 2026"));
    EXPECT_EQ(calendarWeekTitle(QDate(2026, 3, 30)), QString::fromUtf8("30.3.\u20135.4.2026"));
    EXPECT_EQ(
        calendarWeekTitle(QDate(2025, 12, 29)), QString::fromUtf8("29.12.2025\u20134.1.2026"));
    EXPECT_EQ(calendarDayTitle(QDate(2026, 3, 1)), QString::fromUtf8("sunnuntai 1.3.2026"));
    EXPECT_EQ(progressWeekdayLetters(true), (QStringList {"M", "T", "K", "T", "P", "L", "S"}));
    // The current localization is shared state. English has to be back before the widget titles
    // below are compared, and for the tests that run after this one.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));

    // All three callbacks write here, so the same variable catches whichever one the view mode in
    // use fires.
    QDate asked;
    BasicCalendarWidget::Inputs in;
    in.currentMonth = QDate(2025, 12, 1);
    in.weekStart = in.selectedDate = QDate(2025, 10, 26);
    in.onMonthChanged = in.onWeekChanged = in.onDayChanged = [&](QDate d) { asked = d; };
    BasicCalendarWidget month(in);
    EXPECT_EQ(month.titleText(), "December 2025");
    month.navigateNext();
    EXPECT_EQ(asked, QDate(2026, 1, 1));
    // The expected month is November, not December: the widget reports the wanted month but keeps
    // counting from the one in its inputs until its owner passes new ones.
    month.navigatePrevious();
    EXPECT_EQ(asked, QDate(2025, 11, 1));
    in.configuration.viewMode = BasicCalendarViewMode::day;
    BasicCalendarWidget day(in);
    day.navigateNext(); // the day daylight-saving time ends, then the next calendar day
    // Where clocks go back on October 26, that day has 25 hours. Midnight plus 24 hours would
    // still be the 26th, so the step has to be made on the calendar date.
    EXPECT_EQ(asked, QDate(2025, 10, 27));

    // The popup beside the cell: right of it, left near the right edge, below near the top.
    const QSize window(800, 600);
    EXPECT_EQ(dayPopupPosition(QRect(100, 300, 80, 60), window), QPoint(178, 234));
    // To the right of this cell the popup would run past the window's 800 pixels, so it goes to
    // the left: 600 - 204 - 6 = 390.
    EXPECT_EQ(dayPopupPosition(QRect(600, 300, 80, 60), window).x(), 600 - 204 - 6);
    EXPECT_EQ(dayPopupPosition(QRect(100, 40, 80, 60), window).y(), 40 + 60 - 6);
    EXPECT_LE(dayPopupPosition(QRect(100, 560, 80, 40), window).y(), 600 - 168 - 14);

    // Sport words match whole.
    EXPECT_EQ(sportStyleOf("Running").color, 0xFF1E88E5u);
    // The text contains "Running" and still does not get the running colour, as a substring match
    // would give it.
    EXPECT_EQ(sportStyleOf("Trail Running").color, 0xFF757575u);
    EXPECT_EQ(sportStyleOf("climb").glyph, sportStyleOf("ski").glyph);
}

// The parameter is true for the dark theme. The fixture owns the window, so TearDown can destroy
// it at a chosen moment, even after a failed ASSERT.
class BasicCalendarViews : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
    }
    void TearDown() override
    {
        // The window goes before the theme is switched back, so the change meets no widget of this
        // test. Light is then what the next test starts from.
        window.reset();
        applyApplicationTheme(false);
    }
    QString theme() const { return GetParam() ? "dark" : "light"; }
    std::unique_ptr<QWidget> window;
};

TEST_P(BasicCalendarViews, AMonthWithSessionsMetricsAndItsDayPopup)
{
    // The month is the current one, so the test has to hold for every month length and starting
    // weekday. Days 3 and 10 exist in all of them.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    CalendarSessionsByDate sessions;
    CalendarMetricsByDate metrics;
    // The map is keyed by the start of the local day, while the sessions lie hours later.
    // Seventeen hours on is still the same date even when the clocks change.
    const DateTime d3 = DateTime::fromLocalDate(first.addDays(2));
    sessions[d3] = {session("running", d3.add(Duration::hours(7)), false, 2),
        session("cycling", d3.add(Duration::hours(17)), false, 3)};
    const DateTime d10 = DateTime::fromLocalDate(first.addDays(9));
    sessions[d10] = {session("swimming", d10.add(Duration::hours(6)), false),
        session("running", d10.add(Duration::hours(18)), true)};
    metrics[d3] = {{"HRV", Value(52)}, {"RHR", Value(48.5)}};
    // Text and an empty value are here to be drawn; no expectation looks at this day's metrics.
    metrics[d10] = {{"HRV", Value("N/A")}, {"RHR", Value()}};

    window = std::make_unique<QWidget>();
    window->resize(560, 460);
    auto *l = new QVBoxLayout(window.get());
    BasicCalendarWidget::Inputs in;
    in.configuration.startOnMonday = true;
    in.currentMonth = in.weekStart = in.selectedDate = first;
    in.sessionsByDate = sessions;
    in.dailyMetrics = metrics;
    auto *calendar = new BasicCalendarWidget(in, window.get());
    l->addWidget(calendar);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto *grid = qobject_cast<MonthView *>(calendar->view());
    ASSERT_NE(grid, nullptr);
    // Every place in the grid has a cell, including those before and after the month, which is why
    // the third is searched for by date and not by position.
    EXPECT_EQ(grid->cells().size(), grid->grid().rows * 7);
    BasicCalendarMonthDay *third = nullptr;
    for (auto *cell : grid->cells())
        if (cell->date() == first.addDays(2))
            third = cell;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->sessions().size(), 2u);
    // The count runs over all the day's sessions: 2 tags on the run and 3 on the ride.
    EXPECT_EQ(third->tagCountText(), "+5");
    grabTo(window.get(), "month-560x460-" + theme());

    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_TRUE(third->isPopupOpen());
    const QStringList texts = [&] {
        QStringList t;
        for (auto *label : third->popup()->findChildren<QLabel *>())
            t << label->text();
        return t;
    }();
    EXPECT_TRUE(texts.contains(first.addDays(2).toString("yyyy-MM-dd")));
    EXPECT_TRUE(texts.contains("HRV"));
    EXPECT_TRUE(texts.contains("48.5"));
    // A completed session is named by its sport as the interface names it.
    EXPECT_TRUE(std::any_of(
        texts.begin(), texts.end(), [](const QString &t) { return t.contains("Cycling"); }));
    ASSERT_EQ(third->popup()->sessionItems().size(), 2u);
    EXPECT_FALSE(third->popup()->hoveredIndex());
    // Hover is set directly, so neither the expectation nor the grab depends on where the real
    // pointer is.
    third->popup()->hoverItem(1);
    EXPECT_EQ(third->popup()->hoveredIndex(), 1);
    grabTo(window.get(), "month-popup-560x460-" + theme());
    third->popup()->hoverItem(std::nullopt);
    EXPECT_FALSE(third->popup()->hoveredIndex());
    // A click outside lands on the layer over the window and closes the popup.
    QWidget *shield = window->findChild<QWidget *>("basicCalendarPopupShield");
    ASSERT_NE(shield, nullptr);
    QTest::mouseClick(shield, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(third->isPopupOpen());

    // Without weekday labels the grid takes the whole height.
    in.configuration.showWeekDayLabels = false;
    MonthView plain(in.configuration, first, sessions, metrics);
    EXPECT_FALSE(plain.hasWeekDayLabels());
}

// The generator puts "light" or "dark" into the test's name, where the default would be a bare
// index.
INSTANTIATE_TEST_SUITE_P(Themes, BasicCalendarViews, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace velmora::test
