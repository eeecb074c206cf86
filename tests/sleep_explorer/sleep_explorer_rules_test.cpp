// The sleep explorer's pure rules: which nights are kept, months, the query, labels.
#include "views/sleep_explorer/sleep_explorer_rules.h"

#include "support/in_each_language.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

SleepSessionSearchResult sleepRulesNight(const QString &id, const QString &integration,
    const DateTime &date, const QString &type = QStringLiteral("sleep"))
{
    // The default type, sleep, is kept for the other supported sources but marks a nap for Oura,
    // so an Oura night meant to be kept needs long_sleep.
    SleepSessionSearchResult n;
    n.id = id;
    n.integration = integration;
    n.date = date;
    n.type = type;
    return n;
}

TEST(SleepExplorerRules, keeps_main_oura_nights_and_the_supported_sources_only)
{
    struct Case
    {
        QString integration;
        QString type;
        bool kept;
    };
    const Case cases[] = {
        {"oura", "long_sleep", true},
        {"oura", "sleep", false}, // a nap
        {"oura", "rest", false},
        {"polar", "sleep", true},
        {"garmin", "sleep", true},
        {"apple_health", "sleep", true},
        {"intervals", "sleep", false},
        {"whoop", "long_sleep", false},
    };
    // The type alone does not decide: sleep drops an Oura night yet keeps a Polar one, and
    // long_sleep does not help a source that is off the supported list.
    for (const Case &c : cases)
        EXPECT_EQ(sleepExplorerKeepsNight(
                      sleepRulesNight("x", c.integration, DateTime::local(2024, 3, 1), c.type),
                      sleepExplorerSupportedIntegrations()),
            c.kept)
            << c.integration.toStdString() << " " << c.type.toStdString();
}

TEST(SleepExplorerRules, nights_are_newest_first_and_grouped_by_month_in_that_order)
{
    std::vector<SleepSessionSearchResult> nights;
    // More than a few dozen nights over three months, given oldest first.
    for (int d = 0; d < 80; ++d)
        nights.push_back(
            sleepRulesNight(QString::number(d), "garmin", DateTime::local(2024, 1, 1).addDays(d)));
    // Days 0 to 79 counted from 1 January 2024 reach 20 March in a leap year, which makes months
    // of 31, 29 and 20 nights. Sorting happens here, and the grouping after it has to keep that
    // order within each month.
    const auto kept = sleepExplorerNights(nights, sleepExplorerSupportedIntegrations());
    const SleepMonthGroups groups = groupSleepsByMonth(kept);
    ASSERT_EQ(groups.size(), 3u);
    for (const auto &[key, month] : groups) {
        // Strictly greater, since no two of these nights share a date.
        for (size_t i = 1; i < month.size(); ++i)
            EXPECT_GT(month[i - 1].date, month[i].date) << key.toStdString();
        for (const auto &n : month)
            EXPECT_EQ(sleepMonthKey(n.date), key);
    }
    EXPECT_EQ(sortedSleepMonthKeys(groups, false), (QStringList {"2024-03", "2024-02", "2024-01"}));
    EXPECT_EQ(sortedSleepMonthKeys(groups, true), (QStringList {"2024-01", "2024-02", "2024-03"}));
    // A year below 1000 is not padded to four digits.
    EXPECT_EQ(sleepMonthKey(DateTime::local(987, 11, 3)), "987-11");
}

TEST(SleepExplorerRules, a_query_matches_the_source_or_the_date_text)
{
    // These are grouped directly, without sleepExplorerNights, so the Oura night of type sleep
    // stays in and is counted.
    std::vector<SleepSessionSearchResult> nights {
        sleepRulesNight("p", "polar", DateTime::local(2024, 3, 5)),
        sleepRulesNight("g", "garmin", DateTime::local(2024, 3, 4)),
        sleepRulesNight("o", "oura", DateTime::local(2024, 2, 10)),
        sleepRulesNight("a", "apple_health", DateTime::local(2023, 3, 9)),
    };
    const SleepMonthGroups groups = groupSleepsByMonth(nights);
    const QStringList sorted = sortedSleepMonthKeys(groups, false);
    struct Case
    {
        QString query;
        QStringList visible;
        int nightsShown;
    };
    // A query is looked for inside the source key and the date text, whatever its letter case. The
    // query -03-0 finds 5 and 4 March 2024 and 9 March 2023: three nights in two months. The full
    // timestamp matches because the searched text runs down to milliseconds.
    const Case cases[] = {
        {"2024-03", {"2024-03"}, 2},
        {"polar", {"2024-03"}, 1},
        {"POLAR", {"2024-03"}, 1},
        {"2024", {"2024-03", "2024-02"}, 3},
        {"-03-0", {"2024-03", "2023-03"}, 3},
        {"2024-03-05 00:00:00.000", {"2024-03"}, 1},
        {"apple", {"2023-03"}, 1},
        {"fitbit", {}, 0},
    };
    for (const Case &c : cases) {
        // Months come back with only their matching nights, so polar shows one of the two in March
        // 2024. Counting the nights catches a filter that lets a whole month through.
        const SleepMonthFilter f = filterSleepMonths(groups, sorted, c.query);
        EXPECT_EQ(f.visibleKeys, c.visible) << c.query.toStdString();
        int shown = 0;
        for (const auto &[key, month] : f.groups)
            shown += int(month.size());
        EXPECT_EQ(shown, c.nightsShown) << c.query.toStdString();
    }
    // An empty query gives no visible months from this function, rather than every month.
    EXPECT_TRUE(filterSleepMonths(groups, sorted, {}).visibleKeys.isEmpty());
}

TEST(SleepExplorerRules, expand_all_collapses_only_when_every_visible_month_is_open)
{
    // The visible months come first and the open ones second. A month that is open but not
    // visible, 2023-01 in the third check, has no say.
    EXPECT_FALSE(sleepExpandAllCollapses({"2024-03", "2024-02"}, {"2024-03"}));
    EXPECT_TRUE(sleepExpandAllCollapses({"2024-03"}, {"2024-03"}));
    EXPECT_TRUE(sleepExpandAllCollapses({"2024-03"}, {"2024-03", "2023-01"}));
    EXPECT_FALSE(sleepExpandAllCollapses({"2024-03"}, {}));
}

TEST(SleepExplorerRules, labels_titles_and_metrics_lines)
{
    const DateTime d = DateTime::local(2024, 3, 5, 23, 40);
    struct LabelCase
    {
        QString format;
        QString label;
    };
    // The label drops the time part of the format and falls back to year-month-day when the format
    // is empty.
    for (const LabelCase &c : {LabelCase {"dd.MM.yyyy HH:mm", "05.03.2024"},
             LabelCase {"", "2024-03-05"}, LabelCase {"yyyy-MM-dd", "2024-03-05"},
             LabelCase {"MM/dd/yyyy HH:mm:ss", "03/05/2024"}})
        EXPECT_EQ(sleepExplorerDateLabel(d, c.format), c.label) << c.format.toStdString();
    EXPECT_EQ(sleepWorkbenchTabLabel(d), "2024-03-05");

    EXPECT_EQ(sleepMonthTitle("2024-03"), "2024 March");
    EXPECT_EQ(sleepMonthTitle("2024-12"), "2024 December");
    // A month number above 12 has no name, so the key itself is shown.
    EXPECT_EQ(sleepMonthTitle("2024-13"), "2024-13");
    // The order changes with the language as well as the words: Finnish puts the month before the
    // year, and its short date has no leading zeros.
    test::inEachLanguage([](bool fi) {
        EXPECT_EQ(sleepMonthTitle("2026-05"), fi ? QString::fromUtf8("toukokuu 2026") : "2026 May");
        EXPECT_EQ(sleepWorkbenchTabLabel(DateTime::local(2026, 5, 10, 23, 0)),
            fi ? "10.5.2026" : "2026-05-10");
    });

    struct MetricsCase
    {
        int64_t seconds;
        std::optional<int64_t> score;
        std::optional<int64_t> hr;
        QString line;
    };
    // A part without a value is left out, and zero counts as no value. Minutes are cut and not
    // rounded: 27179 seconds read 7h 32m with 59 seconds dropped. Hours appear from 60 minutes on,
    // even as 1h 0m.
    const MetricsCase cases[] = {
        {0, std::nullopt, std::nullopt, ""},
        {0, 0, 0, ""},
        {59 * 60, std::nullopt, std::nullopt, "59m"},
        {60 * 60, std::nullopt, std::nullopt, "1h 0m"},
        {7 * 3600 + 32 * 60 + 59, 81, 52, "7h 32m • Score: 81 • 52 bpm"},
        {45 * 60, std::nullopt, 48, "45m • 48 bpm"},
        {0, 70, std::nullopt, "Score: 70"},
    };
    for (const MetricsCase &c : cases)
        EXPECT_EQ(sleepExplorerMetricsLine(c.seconds, c.score, c.hr), c.line) << c.seconds;
}

} // namespace
} // namespace velmora::test
