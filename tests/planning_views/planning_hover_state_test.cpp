// The planning page's hover state: the 15 ms throttle, repeated days, clearing, disposal and
// its registry entry when two pages each registered one.
#include "core/foundation/registry/service_registry.h"
#include "views/planning/planning_hover_state.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// A clock moved by hand, so the 15 ms limit is tested without waiting. The function from ticks
// reads now through this, so a later change is seen at once, but the object must outlive the state
// that uses it and must not move.
struct ManualTicks
{
    std::chrono::steady_clock::time_point now {};
    PlanningPageHoverState::Ticks ticks()
    {
        return [this] { return now; };
    }
};

TEST(PlanningPageHoverState, hovers_inside_15_ms_or_on_the_same_day_are_dropped)
{
    const QDate monday(2026, 3, 2);
    struct Event
    {
        std::chrono::milliseconds at;
        std::optional<QDate> day;
        bool taken;
    };
    struct Case
    {
        const char *name;
        std::vector<Event> events;
    };
    // The limit is measured from the last hover that was taken, not from a dropped one: 20 ms is
    // 20 after the first event but only 10 after the dropped second. The first event at 0 ms is
    // taken because no earlier hover limits it.
    const std::vector<Case> cases {
        {"three days at 0, 10 and 20 ms: the first and the third",
            {{0ms, monday, true}, {10ms, monday.addDays(1), false},
                {20ms, monday.addDays(2), true}}},
        {"the same day twice, far apart: the first only",
            {{0ms, monday, true}, {100ms, monday, false}}},
        {"exactly 15 ms later is still inside the window",
            {{0ms, monday, true}, {15ms, monday.addDays(1), false},
                {16ms, monday.addDays(1), true}}},
        {"leaving the days is a change too", {{0ms, monday, true}, {40ms, std::nullopt, true}}},
        {"a first leave before any day changes nothing", {{0ms, std::nullopt, false}}},
    };
    for (const Case &c : cases) {
        // Each case gets its own clock and state, so no hover of the case before can throttle or
        // repeat its first event.
        ManualTicks clock;
        PlanningPageHoverState state(clock.ticks());
        int notified = 0;
        QObject::connect(&state, &PlanningPageHoverState::changed, [&] { ++notified; });
        std::optional<QDate> expected;
        int taken = 0;
        for (const Event &e : c.events) {
            clock.now = std::chrono::steady_clock::time_point {} + e.at;
            state.onCalendarDayHover(e.day);
            if (e.taken) {
                // A dropped event leaves the earlier day expected, since a dropped hover must not
                // change the state.
                expected = e.day;
                ++taken;
            }
            EXPECT_EQ(state.hoveredDay(), expected) << c.name << " at " << e.at.count();
            EXPECT_EQ(state.isHovering(), expected.has_value()) << c.name;
        }
        EXPECT_EQ(notified, taken) << c.name;
    }
}

TEST(PlanningPageHoverState, clearing_and_disposal)
{
    ManualTicks clock;
    PlanningPageHoverState state(clock.ticks());
    state.onCalendarDayHover(QDate(2026, 3, 2));
    // Connected after the first hover, so the count covers the clearing alone.
    int notified = 0;
    QObject::connect(&state, &PlanningPageHoverState::changed, [&] { ++notified; });
    // The clock has not moved since the hover, so this also shows that clearing is not throttled.
    state.clearHover();
    EXPECT_EQ(state.hoveredDay(), std::nullopt);
    EXPECT_FALSE(state.isHovering());
    EXPECT_EQ(notified, 1);

    state.dispose();
    EXPECT_TRUE(state.isDisposed());
    // A second later the throttle can't be what drops the next hover, which leaves disposal as the
    // reason.
    clock.now += 1s;
    state.onCalendarDayHover(QDate(2026, 3, 3));
    EXPECT_EQ(state.hoveredDay(), std::nullopt);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(state.attachCalendar(nullptr));
}

TEST(PlanningPageHoverState, a_closing_page_removes_only_its_own_registry_entry)
{
    ServiceRegistry registry;
    auto first = PlanningPageHoverState::create(&registry);
    EXPECT_EQ(registry.tryFind<PlanningPageHoverState>(), first);
    // A second page's state replaces the first one's entry.
    auto second = PlanningPageHoverState::create(&registry);
    EXPECT_EQ(registry.tryFind<PlanningPageHoverState>(), second);
    // The first page closing leaves the second page's entry in place.
    first->dispose();
    EXPECT_EQ(registry.tryFind<PlanningPageHoverState>(), second);
    second->dispose();
    EXPECT_EQ(registry.tryFind<PlanningPageHoverState>(), nullptr);
    // Without a registry nothing is registered or removed.
    auto loose = PlanningPageHoverState::create(nullptr);
    loose->dispose();
    EXPECT_TRUE(loose->isDisposed());
}

} // namespace
} // namespace velmora::test
