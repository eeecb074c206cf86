/*
 * Checks how the hover bus carries a position from the active chart to the other charts, with fake
 * trackballs that write down each call as text. Forwarding happens only once the event loop runs,
 * so a test publishes, flushes and then compares the lists. Making a chart active already hides
 * the trackballs of the others, which is why lists are often cleared before a hover is checked.
 */
#include "core/foundation/common/charts/chart_hover_bus.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace velmora {
namespace {

struct FakeTrackball : ChartTrackball
{
    QStringList calls;
    bool failHide = false;
    std::function<void()> onShow;
    void showAtPoint(const DateTime &x, double y) override
    {
        // Only the hour and the value are kept: hour 5 with 2.5 becomes "point 5 2.5", and a value
        // of 1.0 is written as "1".
        calls << QStringLiteral("point %1 %2").arg(x.hour()).arg(y);
        // Runs while the bus is still forwarding, which lets a test publish from inside that step.
        if (onShow)
            onShow();
    }
    void showAtPixel(const QPointF &p) override { calls << QStringLiteral("pixel %1").arg(p.x()); }
    void hide() override
    {
        // Recorded before the throw, so a failing call is still seen in the list.
        calls << "hide";
        if (failHide)
            throw std::runtime_error("gone");
    }
};

// Maps each hour to ten pixels and ignores the value, so hour 2 lands at x 20 and is recorded as
// "pixel 20".
struct FakeSeries : ChartSeriesController
{
    bool canConvert = true;
    std::optional<QPointF> pointToPixel(const DateTime &x, double) override
    {
        if (!canConvert)
            return std::nullopt;
        return QPointF(x.hour() * 10.0, 0);
    }
};

class ChartHoverBusTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeTrackball> add(const QString &id,
        ChartAxisType axis = ChartAxisType::dateTime,
        std::shared_ptr<ChartSeriesController> series = {})
    {
        auto trackball = std::make_shared<FakeTrackball>();
        bus.subscribe({id, axis, trackball, std::move(series), {}, {}});
        return trackball;
    }
    // Publishes without flushing, so a test can look at the state before delivery or queue several
    // hovers.
    void hover(const QString &source, int hour, double y = 1.0)
    {
        bus.publishHover({source, ChartAxisType::dateTime, DateTime::local(2024, 1, 1, hour), y});
    }
    static void flush() { QCoreApplication::processEvents(); }

    ChartHoverBus bus;
};

TEST_F(ChartHoverBusTest, active_chart_hover_reaches_the_other_date_time_charts_after_the_event)
{
    auto a = add("a");
    auto b = add("b");
    auto elapsed = add("e", ChartAxisType::elapsed);
    bus.setActiveChart("a");
    EXPECT_EQ(b->calls, QStringList {"hide"});
    // Hiding reaches the elapsed chart too, while the hover below is kept from it by its axis
    // type.
    EXPECT_EQ(elapsed->calls, QStringList {"hide"});
    b->calls.clear();
    elapsed->calls.clear();

    hover("a", 5, 2.5);
    EXPECT_TRUE(b->calls.isEmpty()); // not before the current event is handled
    flush();
    EXPECT_EQ(b->calls, QStringList {"point 5 2.5"});
    EXPECT_TRUE(a->calls.isEmpty());
    EXPECT_TRUE(elapsed->calls.isEmpty());
}

TEST_F(ChartHoverBusTest, hovers_of_an_inactive_chart_and_echoes_are_dropped)
{
    auto a = add("a");
    auto b = add("b");
    bus.setActiveChart("a");
    b->calls.clear();
    hover("b", 3);
    flush();
    EXPECT_TRUE(a->calls.isEmpty());

    // b reports its forwarded move back while the forwarding runs: dropped, not queued.
    b->onShow = [&] { hover("a", 9); };
    // Both hovers are published before the loop runs and both arrive in order; the later one does
    // not replace the earlier.
    hover("a", 4);
    hover("a", 6);
    flush();
    // Gives a wrongly queued echo the chance to arrive. It would show up as "point 9 1".
    flush();
    EXPECT_EQ(b->calls, (QStringList {"point 4 1", "point 6 1"}));
}

TEST_F(ChartHoverBusTest, series_controller_places_the_trackball_or_hides_it)
{
    auto series = std::make_shared<FakeSeries>();
    auto b = add("b", ChartAxisType::dateTime, series);
    add("a");
    bus.setActiveChart("a");
    b->calls.clear();
    hover("a", 2);
    flush();
    EXPECT_EQ(b->calls, QStringList {"pixel 20"});
    series->canConvert = false;
    // A point that cannot be converted hides the trackball instead of leaving it at the place of
    // hour 2.
    hover("a", 3);
    flush();
    EXPECT_EQ(b->calls, (QStringList {"pixel 20", "hide"}));
}

TEST_F(ChartHoverBusTest, clearing_and_unsubscribing)
{
    auto a = add("a");
    auto b = add("b");
    b->failHide = true; // one failing trackball does not stop the others
    QSignalSpy active(&bus, &ChartHoverBus::activeChartChanged);
    bus.setActiveChart("a");
    // Chart "b" is not the active one, so "a" stays active. The one hide that "a" records comes
    // from this call, since becoming active does not hide a chart's own trackball.
    bus.clearActiveChart("b");
    EXPECT_EQ(bus.activeChartId(), QString("a"));
    EXPECT_EQ(a->calls, QStringList {"hide"});

    bus.unsubscribe("a");
    EXPECT_EQ(bus.activeChartId(), std::nullopt);
    // One signal for activating "a" and one for unsubscribing it; the call for "b" adds none.
    EXPECT_EQ(active.count(), 2);
    // No chart is active now, so this hover adds nothing to b's list.
    hover("a", 1);
    flush();
    EXPECT_EQ(b->calls, (QStringList {"hide", "hide"}));

    // Re-subscribing keeps the chart's place.
    add("c");
    // The order is b, c at this point. Had "b" been moved to the end, "c" would be in front.
    add("b");
    EXPECT_EQ(bus.subscribers().front().first, "b");
    bus.onClose();
    EXPECT_TRUE(bus.subscribers().empty());
}

TEST(ChartHoverText, text_forms_for_logs)
{
    // The text uses only the id and the axis type, so the trackball and the series can be null.
    ChartSubscription s {"w1", ChartAxisType::elapsed, nullptr, nullptr, {}, {}};
    EXPECT_EQ(s.toString(), "ChartSubscription(chartId: w1, axisType: ChartAxisType.elapsed)");
    ChartHoverEvent e {"w1", ChartAxisType::dateTime, DateTime::local(2024, 1, 1, 5), 3.0};
    EXPECT_EQ(e.toString(),
        "ChartHoverEvent(source: w1, axisType: ChartAxisType.dateTime, x: 2024-01-01 "
        "05:00:00.000, y: 3.0)");
}

} // namespace
} // namespace velmora
