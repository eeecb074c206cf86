#include "common_components/graph/view/graph_with_data_query_view.h"
#include "core/registry/service_registry.h"
#include "features/date_menu/default_date_context_menu.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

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
    night.providerLabelOverride = QStringLiteral("Oura");
    day.sleeps = {night};
    QStringList opened;
    std::optional<DateTime> tagged;
    DateMenuActions actions;
    actions.openActivity = [&](const DailyActivity &a, const QString &title) { opened << a.integration + ":" + title; };
    actions.openSleep = [&](const Sleep &, const QString &title) { opened << "sleep:" + title; };
    actions.assignTag = [&](const DateTime &d) { tagged = d; };
    const DateTime date = DateTime::local(2025, 3, 14, 15);
    const std::vector<GraphMenuItem> items = defaultDateMenuItems(date, day, "yyyy-MM-dd", actions);
    QStringList titles;
    for (const GraphMenuItem &i : items)
        titles << i.title;
    EXPECT_EQ(titles, (QStringList {"2025-03-14", "Open oura activity", "Open polar activity", "Open Oura sleep",
                          "Assign Tag"}));
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[0].onTap);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].enabled) << i;
        EXPECT_NE(items[i].icon, items[0].icon) << i;
        items[i].onTap();
    }
    EXPECT_EQ(opened, (QStringList {"oura:Activity 2025-03-14", "polar:Activity 2025-03-14", "sleep:Sleep 2025-03-14"}));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(*tagged, date);

    // A day without data keeps the header and tagging; dates follow the given format.
    const auto empty = defaultDateMenuItems(date, {}, "dd.MM.yyyy", actions);
    ASSERT_EQ(empty.size(), size_t(2));
    EXPECT_EQ(empty[0].title, QStringLiteral("14.03.2025"));
    EXPECT_EQ(empty[1].title, QStringLiteral("Assign Tag"));
}

TEST(DefaultDateMenu, RegisteredForChartsAndFailsWithoutAStore)
{
    ServiceRegistry registry; // no database: the day cannot be read
    EXPECT_TRUE(loadDateMenuDay(registry, DateTime::local(2025, 3, 14)).isFailure());
    registerDefaultDateContextMenu(registry);
    auto menu = registry.tryFind<DateContextMenuItemsDefault>();
    ASSERT_TRUE(menu && menu->build);
}

} // namespace
} // namespace velmora
