/*
 * Covers the menu that opens on a date in a chart, from the data it reads to the entries it
 * offers. loadDateMenuDay collects a day's records from the database found in the registry, and
 * defaultDateMenuItems turns such a day and a set of callbacks into an ordered list of entries.
 * The tests build the day by hand to check titles, order and callbacks, and use a temporary
 * database to check which sleeps count for a day. The last test covers registration, and the
 * failure that is expected when no database is registered.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/domain/models/sleep.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "stores/database/velmora_database.h"
#include "views/date_menu/default_date_context_menu.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Both activities fall on 14 March 2025, so the integration is the only thing that tells their
// entries apart.
DailyActivity activity(const QString &integration)
{
    DailyActivity a;
    a.integration = integration;
    a.date = DateTime::local(2025, 3, 14);
    return a;
}

TEST(DefaultDateMenu, EntriesInOrderWithTheirActions)
{
    DateMenuDay day;
    day.activities = {activity("oura"), activity("polar")};
    Sleep night;
    night.date = DateTime::local(2025, 3, 14, 7);
    // The override supplies the provider name shown in the entry "Open Oura sleep"; this sleep has
    // no integration set.
    night.providerLabelOverride = QStringLiteral("Oura");
    day.sleeps = {night};
    QStringList opened;
    std::optional<DateTime> tagged;
    DateMenuActions actions;
    actions.openActivity = [&](const DailyActivity &a, const QString &title) {
        opened << a.integration + ":" + title;
    };
    actions.openSleep = [&](const Sleep &, const QString &title) { opened << "sleep:" + title; };
    actions.assignTag = [&](const DateTime &d) { tagged = d; };
    // 15:00 differs from the time of day of the activities and of the sleep, so the check on
    // tagged also shows that the callback gets the date the menu was opened for, time included.
    const DateTime date = DateTime::local(2025, 3, 14, 15);
    const std::vector<GraphMenuItem> items = defaultDateMenuItems(date, day, "yyyy-MM-dd", actions);
    QStringList titles;
    for (const GraphMenuItem &i : items)
        titles << i.title;
    EXPECT_EQ(titles,
        (QStringList {"2025-03-14", "Open oura activity", "Open polar activity", "Open Oura sleep",
            "Assign Tag"}));
    // The first entry is a heading with the date: disabled and without a callback. Calling its
    // empty onTap would throw, which is why the loop starts at 1.
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[0].onTap);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].enabled) << i;
        EXPECT_NE(items[i].icon, items[0].icon) << i;
        items[i].onTap();
    }
    // Tapping in menu order makes this list check the order as well as the titles. The titles
    // handed to the callbacks differ from those in the menu: "Open oura activity" opens "Activity
    // 2025-03-14". Tagging adds nothing here because it sets tagged instead.
    EXPECT_EQ(opened,
        (QStringList {
            "oura:Activity 2025-03-14", "polar:Activity 2025-03-14", "sleep:Sleep 2025-03-14"}));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(*tagged, date);

    // A day without data keeps the header and tagging; dates follow the given format.
    const auto empty = defaultDateMenuItems(date, {}, "dd.MM.yyyy", actions);
    // The callbacks alone add no activity or sleep entries; those come from the day's records.
    ASSERT_EQ(empty.size(), size_t(2));
    EXPECT_EQ(empty[0].title, QStringLiteral("14.03.2025"));
    EXPECT_EQ(empty[1].title, QStringLiteral("Assign Tag"));
}

TEST(DefaultDateMenu, TheDayHoldsLastNightsPolarSleepAndOurasLongSleepOnly)
{
    // Declared first and so destroyed last, after the registry and the database whose files lie in
    // this directory.
    QTemporaryDir dir;
    ServiceRegistry registry;
    auto database = registry.put<VelmoraDatabase>(
        std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("db"))));
    // The night starts at 22:40 on the 13th and ends at 06:55 on the 14th, and it is filed under
    // the 14th. The row is given no id; the expected 2025-03-14-polar carries its date and
    // provider.
    auto polar = database->upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
        {{"date", "2025-03-14"}, {"start_time", DateTime::local(2025, 3, 13, 22, 40)},
            {"end_time", DateTime::local(2025, 3, 14, 6, 55)}, {"device_id", ""},
            {"continuity", 3.0}, {"continuity_class", 3}, {"light_sleep", 100}, {"deep_sleep", 200},
            {"rem_sleep", 300}, {"unrecognized_sleep", 0}, {"sleep_score", 80},
            {"total_interruption_duration", 0}, {"short_interruption_duration", 0},
            {"long_interruption_duration", 0}, {"sleep_charde", 0}, {"sleep_goal", 0},
            {"hypnogram", "{}"}}));
    ASSERT_TRUE(polar.isSuccess()) << polar.error().message.toStdString();
    // Both Oura rows end on 14 March and have the same durations, so the day alone cannot separate
    // them; they differ in id, type and bedtime. The figures agree: 600 s each of deep, light and
    // REM sleep make 1800 asleep, and 600 awake bring it to 2400 in bed, the 40 minutes between
    // start and end.
    for (const auto &[id, type] : {std::pair {"main", "long_sleep"}, std::pair {"nap", "sleep"}}) {
        const DateTime end = DateTime::local(2025, 3, 14, QString(id) == "main" ? 7 : 15, 0);
        auto oura = database->upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
            {{"id", id}, {"average_breath", 14.0}, {"average_heart_rate", 57.9},
                {"awake_time", 600}, {"bedtime_end", end},
                {"bedtime_start", end.add(Duration::minutes(-40))},
                {"day", sleepCalendarDateString(end)}, {"deep_sleep_duration", 600},
                {"efficiency", 90}, {"latency", 300}, {"light_sleep_duration", 600},
                {"low_battery_alert", false}, {"rem_sleep_duration", 600}, {"restless_periods", 1},
                {"sleep_phase5_min", "4321"}, {"time_in_bed", 2400}, {"total_sleep_duration", 1800},
                {"type", type}}));
        ASSERT_TRUE(oura.isSuccess()) << oura.error().message.toStdString();
    }
    // Asked for at noon, after the main sleep ended and before the nap did, to show that the day
    // is looked up and not the exact time.
    auto day = loadDateMenuDay(registry, DateTime::local(2025, 3, 14, 12, 0));
    ASSERT_TRUE(day.isSuccess()) << day.error().message.toStdString();
    QStringList nights;
    for (const Sleep &night : day.value().sleeps)
        nights << night.integration + ":" + night.id;
    // Sorted so that the check does not depend on the order in which the providers are read.
    nights.sort();
    EXPECT_EQ(nights, (QStringList {"oura:main", "polar:2025-03-14-polar"}));
    registry.clear();
}

TEST(DefaultDateMenu, TheManualInputEntryFollowsTaggingOnlyWhenTheHookIsThere)
{
    DateMenuActions actions;
    actions.assignTag = [](const DateTime &) {};
    const DateTime date = DateTime::local(2025, 3, 14, 15);
    // Heading and tagging only: an unset manualInput callback leaves its entry out altogether
    // instead of showing it disabled.
    EXPECT_EQ(defaultDateMenuItems(date, {}, "yyyy-MM-dd", actions).size(), size_t(2))
        << "without the custom metrics form there is no manual-input entry";
    std::optional<DateTime> entered;
    actions.manualInput = [&](const DateTime &d) { entered = d; };
    const auto items = defaultDateMenuItems(date, {}, "yyyy-MM-dd", actions);
    ASSERT_EQ(items.size(), size_t(3));
    EXPECT_EQ(items[2].title, QStringLiteral("Custom Metric Manual Input"));
    EXPECT_TRUE(items[2].enabled);
    // The third entry must pass on the menu's date unchanged, 15:00 included, just as tagging
    // does.
    items[2].onTap();
    ASSERT_TRUE(entered);
    EXPECT_EQ(*entered, date);
}

TEST(DefaultDateMenu, RegisteredForChartsAndFailsWithoutAStore)
{
    ServiceRegistry registry; // no database: the day cannot be read
    EXPECT_TRUE(loadDateMenuDay(registry, DateTime::local(2025, 3, 14)).isFailure());
    // Registration has to work without a database, since the day is read only when a menu is
    // built; the check is that the registry then holds an entry with a build function.
    registerDefaultDateContextMenu(registry);
    auto menu = registry.tryFind<DateContextMenuItemsDefault>();
    ASSERT_TRUE(menu && menu->build);
}

} // namespace
} // namespace velmora
