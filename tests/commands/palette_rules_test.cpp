/*
 * Checks the rules behind the command palette without opening it. Commands pass through three
 * steps here: refreshes of inactive integrations are filtered out, the rest is gathered into one
 * list without repeated keys, and the search text is matched against it. Search hits and tags
 * arrive as loose maps and are turned into names, text parts and chips, with fallbacks for absent
 * or odd values. The texts are compared in English and Finnish, so a change of wording has to be
 * made here as well.
 */
#include "core/foundation/l10n/texts/commands_texts.h"
#include "support/in_each_language.h"
#include "views/commands/command.h"
#include "views/commands/command_palette_rules.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Builds a command from the three fields that make up its key. The other fields keep their
// defaults, since these rules do not need them.
Command named(const QString &name, RequiredPage page = RequiredPage::any,
    std::optional<QString> secondary = std::nullopt)
{
    Command command;
    command.name = name;
    command.requiredPage = page;
    command.secondaryText = std::move(secondary);
    return command;
}

// Keeps order and repetitions, so comparing two lists of names also checks the order and the
// absence of duplicates.
QStringList names(const std::vector<Command> &commands)
{
    QStringList list;
    for (const Command &command : commands)
        list << command.name;
    return list;
}

// The order is part of the tests, as filtering must keep it. Garmin has no entry for a time range,
// so the integrations do not all lose the same number of commands.
const QStringList kRefreshNames {QStringLiteral("Refresh Polar integration"),
    QStringLiteral("Refresh Oura integration"), QStringLiteral("Refresh Garmin integration"),
    QStringLiteral("Refresh Polar for time range"), QStringLiteral("Refresh Oura for time range"),
    QStringLiteral("Refresh Intervals integration"),
    QStringLiteral("Refresh Intervals for time range")};

// Nine commands: the seven refreshes stand between two that belong to no integration, which shows
// that filtering leaves the neighbours in place.
std::vector<Command> refreshes()
{
    std::vector<Command> list {named(QStringLiteral("Create new dashboard"), RequiredPage::home)};
    for (const QString &name : kRefreshNames)
        list.push_back(named(name));
    list.push_back(named(QStringLiteral("Manage tags")));
    return list;
}

TEST(PaletteRules, inactive_integrations_lose_their_refresh_entries)
{
    struct Case
    {
        QSet<QString> active;
        QStringList kept;
    };
    // The first case has no active integration and so loses all seven refreshes; the last has all
    // four and loses none.
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("oura")},
            {QStringLiteral("Refresh Oura integration"),
                QStringLiteral("Refresh Oura for time range")}},
        {{QStringLiteral("garmin"), QStringLiteral("intervals")},
            {QStringLiteral("Refresh Garmin integration"),
                QStringLiteral("Refresh Intervals integration"),
                QStringLiteral("Refresh Intervals for time range")}},
        {{QStringLiteral("polar"), QStringLiteral("oura"), QStringLiteral("garmin"),
             QStringLiteral("intervals")},
            kRefreshNames},
    };
    for (const Case &c : cases) {
        // The two ordinary commands are expected around whatever is kept, whichever integrations
        // are active.
        QStringList expected {QStringLiteral("Create new dashboard")};
        expected << c.kept << QStringLiteral("Manage tags");
        const QStringList got = names(filterCommandsForInactiveIntegrations(refreshes(), c.active));
        EXPECT_EQ(got, expected) << got.join(u',').toStdString();
    }
}

TEST(PaletteRules, gathering_adds_each_key_once_and_extra_commands_come_back_unfiltered)
{
    // With only Oura active, four of the nine commands remain.
    const std::vector<Command> filtered
        = filterCommandsForInactiveIntegrations(refreshes(), {QStringLiteral("oura")});
    // The search box's hosts pass the whole list again: the inactive refreshes come back after
    // the filtered commands, just before "Refresh integrations".
    const std::vector<Command> gathered = gatherPaletteCommands(filtered, refreshes(),
        {named(QStringLiteral("Refresh integrations"), RequiredPage::integrations,
            QStringLiteral("Past month"))});
    // The four filtered commands come first. Of the nine passed next, those four are already known
    // and are skipped, so five are added, and the extra command makes ten.
    const QStringList got = names(gathered);
    EXPECT_EQ(got,
        (QStringList {QStringLiteral("Create new dashboard"),
            QStringLiteral("Refresh Oura integration"),
            QStringLiteral("Refresh Oura for time range"), QStringLiteral("Manage tags"),
            QStringLiteral("Refresh Polar integration"),
            QStringLiteral("Refresh Garmin integration"),
            QStringLiteral("Refresh Polar for time range"),
            QStringLiteral("Refresh Intervals integration"),
            QStringLiteral("Refresh Intervals for time range"),
            QStringLiteral("Refresh integrations")}));
    // The key is name, secondary text and page: two "Open dashboard" entries differ by name.
    const std::vector<Command> dashboards = gatherPaletteCommands(
        {named(QStringLiteral("Open dashboard"), RequiredPage::home, QStringLiteral("A")),
            named(QStringLiteral("Open dashboard"), RequiredPage::home, QStringLiteral("B"))},
        std::vector<Command> {
            named(QStringLiteral("Open dashboard"), RequiredPage::home, QStringLiteral("A")),
            named(QStringLiteral("Open dashboard"), RequiredPage::any, QStringLiteral("A"))},
        {});
    // The first list gives A and B on the home page. In the second, A on the home page repeats a
    // key and is dropped, while A with page "any" is new, so 2 + 1 = 3 remain.
    EXPECT_EQ(dashboards.size(), 3u);
    EXPECT_EQ(commandKey(dashboards[2]), QStringLiteral("Open dashboard|A|any"));
    // A command without secondary text leaves the space between the bars empty, so the key always
    // has three fields.
    EXPECT_EQ(commandKey(named(QStringLiteral("X"))), QStringLiteral("X||any"));
}

TEST(PaletteRules, arrows_wrap_round_the_list)
{
    // With three entries, the step after index 2 leads to 0 and the step before 0 leads to 2. An
    // empty list gives 0 in both directions, so the count is never used as a divisor when it is
    // zero.
    EXPECT_EQ(nextIndex(0, 3), 1);
    EXPECT_EQ(nextIndex(2, 3), 0);
    EXPECT_EQ(previousIndex(0, 3), 2);
    EXPECT_EQ(previousIndex(2, 3), 1);
    EXPECT_EQ(nextIndex(0, 0), 0);
    EXPECT_EQ(previousIndex(0, 0), 0);
}

TEST(PaletteRules, titles_match_in_any_case_secondary_texts_do_not)
{
    // The query is in capitals. The first two commands match by their titles, while the third has
    // "dash" only in its secondary text, in other letter case, and is left out.
    const std::vector<Command> commands {named(QStringLiteral("Create new dashboard")),
        named(QStringLiteral("Open dashboard"), RequiredPage::home, QStringLiteral("Dash")),
        named(QStringLiteral("Manage tags"), RequiredPage::any, QStringLiteral("dash"))};
    EXPECT_EQ(names(commandsMatching(commands, QStringLiteral("DASH"))),
        (QStringList {QStringLiteral("Create new dashboard"), QStringLiteral("Open dashboard")}));
}

// Tests run in Europe/Helsinki: clocks go forward on 30 March 2025.
TEST(PaletteRules, refresh_integrations_runs_from_midnight_28_calendar_days_ago_until_now)
{
    // The time of day is set to the second, to show that the end keeps it while the start is cut
    // to midnight. 28 days before 10 April is 13 March.
    const DateTime now = DateTime::local(2025, 4, 10, 15, 45, 12);
    const DateTimeRange range = refreshAllIntegrationsRange(now);
    EXPECT_EQ(range.start, DateTime::local(2025, 3, 13));
    EXPECT_EQ(range.end, now) << "today's records come in";
    // Across the clock change the range is 28 days and one hour short of a multiple of 24 h.
    EXPECT_NE(range.end.startOfDay().difference(range.start).inMicroseconds(),
        int64_t(28) * 86400 * 1000000);
}

// Passed to describeSearchHit() as the way to write a time. The fixed pattern keeps the expected
// texts free of any regional date format.
QString dateTimeText(const DateTime &at)
{
    return at.toLocal().toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
QString dateText(const DateTime &at)
{
    return at.toLocal().toQDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// In each language: the sport and the source by their names, a decimal comma in Finnish, a
// session's distance in the athlete's unit.
TEST(PaletteRules, search_hits_read_as_the_palette_shows_them)
{
    // One hit with its expected name and parts in both languages. The separators are parts of
    // their own, so they count when a part is picked by its index.
    struct Case
    {
        ValueMap hit;
        QString name, nameFi;
        QStringList parts, partsFi;
    };
    const QString dot = QStringLiteral("\u2022");
    // The values sit at the edges of the rules. 3599 seconds read 59 min, as minutes are cut off
    // and not rounded. A missing start time reads "Unknown time", a missing source leaves an empty
    // part, and a distance of "nan" or none reads 0 m. A sleep score of 0 is left out along with
    // its separator, while missing steps still read 0. 27000 seconds are 7.5 hours, and an unknown
    // result type becomes "Item".
    const Case cases[] = {
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("training"))},
             {QStringLiteral("type"), Value(QStringLiteral("running"))},
             {QStringLiteral("integration"), Value(QStringLiteral("garmin"))},
             {QStringLiteral("startTime"), Value(QStringLiteral("2025-05-01T07:15:30"))},
             {QStringLiteral("distance"), Value(10234.56)},
             {QStringLiteral("duration"), Value(int64_t(3599))}},
            QStringLiteral("Running"), QStringLiteral("Juoksu"),
            {QStringLiteral("2025-05-01 07:15:30"), dot, QStringLiteral("Garmin Connect"), dot,
                QStringLiteral("10.2 km"), dot, QStringLiteral("59 min")},
            {QStringLiteral("2025-05-01 07:15:30"), dot, QStringLiteral("Garmin Connect"), dot,
                QStringLiteral("10,2 km"), dot, QStringLiteral("59 min")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("training"))},
             {QStringLiteral("type"), Value(QStringLiteral("running"))},
             {QStringLiteral("distance"), Value(QStringLiteral("nan"))}},
            QStringLiteral("Running"), QStringLiteral("Juoksu"),
            {QStringLiteral("Unknown time"), dot, QString(), dot, QStringLiteral("0 m"), dot,
                QStringLiteral("0 min")},
            {QStringLiteral("Tuntematon aika"), dot, QString(), dot, QStringLiteral("0 m"), dot,
                QStringLiteral("0 min")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("training"))},
             {QStringLiteral("type"), Value(QStringLiteral("cycling"))}},
            QStringLiteral("Cycling"), QStringLiteral("Pyöräily"),
            {QStringLiteral("Unknown time"), dot, QString(), dot, QStringLiteral("0 m"), dot,
                QStringLiteral("0 min")},
            {QStringLiteral("Tuntematon aika"), dot, QString(), dot, QStringLiteral("0 m"), dot,
                QStringLiteral("0 min")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("sleep"))},
             {QStringLiteral("integration"), Value(QStringLiteral("oura"))},
             {QStringLiteral("date"), Value(QStringLiteral("2025-05-02"))},
             {QStringLiteral("sleepScore"), Value(int64_t(82))},
             {QStringLiteral("duration"), Value(int64_t(27000))}},
            QStringLiteral("Sleep Session"), QStringLiteral("Uni"),
            {QStringLiteral("2025-05-02"), dot, QStringLiteral("Oura"), dot,
                QStringLiteral("Score: 82"), dot, QStringLiteral("Duration: 7.5 hours")},
            {QStringLiteral("2025-05-02"), dot, QStringLiteral("Oura"), dot,
                QStringLiteral("Pisteet: 82"), dot, QStringLiteral("Kesto: 7,5 h")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("sleep"))},
             {QStringLiteral("integration"), Value(QStringLiteral("polar"))},
             {QStringLiteral("date"), Value(QStringLiteral("2025-05-02"))},
             {QStringLiteral("sleepScore"), Value(int64_t(0))},
             {QStringLiteral("duration"), Value(int64_t(3600))}},
            QStringLiteral("Sleep Session"), QStringLiteral("Uni"),
            {QStringLiteral("2025-05-02"), dot, QStringLiteral("Polar Flow"), dot,
                QStringLiteral("Duration: 1.0 hours")},
            {QStringLiteral("2025-05-02"), dot, QStringLiteral("Polar Flow"), dot,
                QStringLiteral("Kesto: 1,0 h")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("activity"))},
             {QStringLiteral("integration"), Value(QStringLiteral("oura"))},
             {QStringLiteral("date"), Value(QStringLiteral("2025-05-03"))},
             {QStringLiteral("calories"), Value(int64_t(2450))}},
            QStringLiteral("Activity"), QStringLiteral("Aktiivisuus"),
            {QStringLiteral("2025-05-03"), dot, QStringLiteral("Oura"), dot,
                QStringLiteral("2450 kcal"), dot, QStringLiteral("0 steps")},
            {QStringLiteral("2025-05-03"), dot, QStringLiteral("Oura"), dot,
                QStringLiteral("2450 kcal"), dot, QStringLiteral("0 askelta")}},
        {ValueMap {{QStringLiteral("resultType"), Value(QStringLiteral("route"))},
             {QStringLiteral("integration"), Value(QStringLiteral("velmora"))}},
            QStringLiteral("Item"), QStringLiteral("Kohde"),
            {QStringLiteral("Velmora"), dot, QStringLiteral("Type: Unknown")},
            {QStringLiteral("Velmora"), dot, QStringLiteral("Tyyppi: Tuntematon")}},
    };
    // The body runs once for each language, and the flag tells which of the expected texts
    // applies.
    test::inEachLanguage([&](bool finnish) {
        for (const Case &c : cases) {
            // The last argument chooses miles; false gives metres and kilometres.
            const SearchHitText text = describeSearchHit(c.hit, dateTimeText, dateText, false);
            EXPECT_EQ(text.name, finnish ? c.nameFi : c.name);
            EXPECT_EQ(text.parts, finnish ? c.partsFi : c.parts)
                << text.parts.join(u'|').toStdString();
        }
        // An athlete who runs in miles reads the first session's distance in miles.
        const SearchHitText inMiles = describeSearchHit(cases[0].hit, dateTimeText, dateText, true);
        // Index 4 is the distance, after the time, a dot, the source and another dot. 10234.56 m
        // divided by 1609.344 is 6.36, which is shown as 6.4.
        EXPECT_EQ(
            inMiles.parts.value(4), finnish ? QStringLiteral("6,4 mi") : QStringLiteral("6.4 mi"));
    });
}

// The refreshes are named in the interface's language; an inactive integration's go either way.
TEST(PaletteRules, refreshes_of_inactive_integrations_go_in_each_language)
{
    // The names are looked up inside the callback, because tx() gives the text of the language
    // that is set at that moment.
    test::inEachLanguage([](bool finnish) {
        std::vector<Command> commands;
        for (const LocalizedText *text : {&l10n::cmdRefreshPolar, &l10n::cmdRefreshOuraRange,
                 &l10n::cmdRefreshIntervals, &l10n::cmdSaveDashboard})
            commands.push_back(named(tx(*text)));
        // Only Oura is active, so the Polar and Intervals refreshes go. Saving the dashboard is no
        // refresh and stays, whatever its name is in that language.
        const QStringList got
            = names(filterCommandsForInactiveIntegrations(commands, {QStringLiteral("oura")}));
        EXPECT_EQ(got, (QStringList {tx(l10n::cmdRefreshOuraRange), tx(l10n::cmdSaveDashboard)}))
            << (finnish ? "fi: " : "en: ") << got.join(u',').toStdString();
    });
}

TEST(PaletteRules, tag_maps_become_chips)
{
    // This tag has a readable colour and a name of its own, which becomes the label.
    ValueMap tag {{QStringLiteral("color"), Value(QStringLiteral("0xFF2196F3"))},
        {QStringLiteral("customName"), Value(QStringLiteral("Race"))}};
    // This one has a colour that cannot be read and no name of its own, so its type code becomes
    // the label and the chip turns grey.
    ValueMap typed {{QStringLiteral("color"), Value(QStringLiteral("bogus"))},
        {QStringLiteral("tagTypeCode"), Value(QStringLiteral("sick"))}};
    ValueMap hit {{QStringLiteral("resultType"), Value(QStringLiteral("training"))},
        {QStringLiteral("tags"), Value(ValueList {Value(tag), Value(typed)})}};
    const SearchHitText text = describeSearchHit(hit, dateTimeText, dateText, false);
    // The size is asserted because the chips are indexed right after it.
    ASSERT_EQ(text.chips.size(), 2u);
    EXPECT_EQ(text.chips[0].label, QStringLiteral("Race"));
    EXPECT_EQ(text.chips[0].color.rgba(), 0xFF2196F3u);
    EXPECT_EQ(text.chips[1].label, QStringLiteral("sick"));
    EXPECT_EQ(text.chips[1].color, QColor(Qt::gray));
}

TEST(PaletteEntrance, slides_down_from_50_px_above_and_fades_in_ahead_of_time)
{
    const PaletteEntrance start = paletteEntranceAt(0);
    EXPECT_DOUBLE_EQ(start.slide, -50);
    EXPECT_DOUBLE_EQ(start.opacity, 0);
    const PaletteEntrance middle = paletteEntranceAt(0.5);
    // At half time the remaining way is (1 - 0.5) cubed, or 0.125, and 0.125 times -50 is -6.25.
    EXPECT_NEAR(middle.slide, -6.25, 0.01) << "ease-out cubic: seven eighths of the way";
    EXPECT_GT(middle.opacity, 0.5);
    EXPECT_LT(middle.opacity, 1);
    const PaletteEntrance end = paletteEntranceAt(1);
    EXPECT_DOUBLE_EQ(end.slide, 0);
    EXPECT_DOUBLE_EQ(end.opacity, 1);
    // A progress beyond 1 is held at the end, so a late frame cannot push the palette below its
    // place.
    EXPECT_DOUBLE_EQ(paletteEntranceAt(2).slide, 0) << "past the end it stays in place";
    // Both values start below what step 0 returns, which is -50 and 0, so the first comparison
    // passes.
    double slide = -51;
    double opacity = -1;
    // 21 samples from 0 to 1 must never go back. Equal values are allowed, since the opacity may
    // reach 1 before the slide has ended.
    for (int step = 0; step <= 20; ++step) {
        const PaletteEntrance at = paletteEntranceAt(step / 20.0);
        EXPECT_GE(at.slide, slide);
        EXPECT_GE(at.opacity, opacity);
        slide = at.slide;
        opacity = at.opacity;
    }
}

} // namespace
} // namespace velmora
