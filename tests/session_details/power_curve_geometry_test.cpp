#include "views/session_graph/graph/power_curve_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;

namespace {

// The chart's usual size: a 528 x 264 plot from (56, 12).
const PowerCurvePlot kPlot = powerCurvePlot(QSizeF(600, 340), 300);

} // namespace

TEST(PowerCurveGeometry, PlotSitsInsideTheLabelMargins)
{
    EXPECT_EQ(kPlot.area, QRectF(56, 12, 528, 264));
    EXPECT_DOUBLE_EQ(kPlot.maxValue, 330);
    // Nothing to show, or values below one (W/kg of a light ride): the scale still spans 1.1.
    EXPECT_DOUBLE_EQ(powerCurvePlot(QSizeF(600, 340), 0).maxValue, 1.1);
    EXPECT_DOUBLE_EQ(powerCurvePlot(QSizeF(600, 340), 0.5).maxValue, 1.1);
}

TEST(PowerCurveGeometry, DurationsLieOnALogarithmicAxis)
{
    const double left = kPlot.area.left(), right = kPlot.area.right();
    const double share60
        = (std::log10(60.0) - std::log10(5.0)) / (std::log10(3600.0) - std::log10(5.0));
    struct Case
    {
        double seconds;
        double x;
    };
    for (const Case &c : {Case {5, left}, Case {3600, right}, Case {60, left + share60 * 528},
             // Best efforts outside 5 s to 1 h sit on the nearer edge.
             Case {1, left}, Case {0, left}, Case {7200, right}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(kPlot.x(c.seconds), c.x, 1e-9);
    }
    // Each fixed duration lies right of the one before it.
    for (size_t i = 1; i < kPowerCurveDurations.size(); ++i)
        EXPECT_LT(kPlot.x(kPowerCurveDurations[i - 1]), kPlot.x(kPowerCurveDurations[i]));
}

TEST(PowerCurveGeometry, ValuesRiseFromTheBottomInQuarterGridLines)
{
    struct Case
    {
        double value;
        double y;
    };
    for (const Case &c : {Case {0, 276}, Case {330, 12}, Case {165, 144}}) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(kPlot.y(c.value), c.y, 1e-9);
    }
    const auto ticks = kPlot.valueTicks();
    EXPECT_DOUBLE_EQ(ticks.front(), 0);
    EXPECT_DOUBLE_EQ(ticks[1], 82.5);
    EXPECT_DOUBLE_EQ(ticks.back(), 330);
}

TEST(PowerCurveGeometry, ValueLabelsShowADecimalOnlyForWattsPerKilogram)
{
    struct Case
    {
        bool perKg;
        double weightKg;
        int decimals;
    };
    for (const Case &c :
        {Case {false, 70, 0}, Case {true, 70, 1}, Case {true, 0, 0}, Case {true, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.perKg << " " << c.weightKg);
        EXPECT_EQ(powerValueDecimals(c.perKg, c.weightKg), c.decimals);
    }
}
