/*
 * Checks the parts that make up a graph: trackball labels, axes, markers, the correlation display
 * and the empty state. The rule functions are called directly, mostly over tables of inputs and
 * expected results. Chart behaviour goes through a helper that shows a graph at a fixed size and
 * waits for its picture. Tests then turn data values into pixels with `pixelOf`, move the
 * trackball there, and read back labels, axes, drawn series or grabbed pixels. The theme is shared
 * by the whole application, so the test that changes it sets it back to light at its end.
 */
#include "graph_fixtures.h"
#include "kit/graphs/correlation_display_widget.h"
#include "kit/graphs/correlation_heatmap_widget.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "models/graph_data/correlation/correlation_display_data.h"
#include "models/graph_data/graph_chart_rules.h"
#include "models/graph_data/series_data_processor.h"
#include "models/widget_models/value_formatting.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

using KindGraphChartParts = GraphPlotSeries::Kind;

// Sets just the id and the x axis type, leaving the other fields at their defaults. It returns by
// value, so a test can switch on tags or correlations in its own copy.
GraphConfiguration configGraphChartParts(XAxisType axis = XAxisType::date)
{
    GraphConfiguration c;
    c.id = "g";
    c.xAxisType = axis;
    return c;
}

// Holds a graph that is ready to be measured once the constructor returns. Tests that read pixels
// or markers need this wait, as an earlier grab could catch a picture that is not yet current. A
// graph without a chart view has no picture to wait for, so the wait accepts that too. The check
// is an EXPECT because gtest's fatal ASSERT macros cannot be used in a constructor.
struct ShownParts
{
    explicit ShownParts(GraphConfiguration c, std::vector<VelmoraVariableWithData> vars,
        GraphChartOptions options = {})
        : graph(std::move(c), std::move(vars), {}, std::nullopt, std::nullopt, std::move(options))
    {
        // The size is set before showing, so the first layout already uses it and pixel positions
        // are worked out for 720 by 420.
        graph.resize(720, 420);
        graph.show();
        QApplication::processEvents();
        // The picture is painted on a worker.
        EXPECT_TRUE(
            test::waitUntil([&] { return !graph.chartView() || graph.isPictureCurrent(); }));
    }
    BasicGraphWidget graph;
};

// Gives null when the graph has no axis of that name. Callers use this to check that an axis is
// absent, so test the result before reading it where the axis may be missing.
const GraphAxis *axisNamed(const BasicGraphWidget &g, const QString &name)
{
    return g.axis(name);
}

// Several kinds share an icon: the three area kinds look alike, average and trend count as lines,
// and a tag counts as scatter. Plain and stacked columns differ. A new kind needs its own row
// here, as the table is written by hand.
TEST(TrackballRules, IconPerSeriesKind)
{
    const std::vector<std::pair<KindGraphChartParts, TrackballIcon>> cases {
        {KindGraphChartParts::line, TrackballIcon::line},
        {KindGraphChartParts::spline, TrackballIcon::line},
        {KindGraphChartParts::area, TrackballIcon::area},
        {KindGraphChartParts::rangeArea, TrackballIcon::area},
        {KindGraphChartParts::stackedArea, TrackballIcon::area},
        {KindGraphChartParts::column, TrackballIcon::column},
        {KindGraphChartParts::stackedColumn, TrackballIcon::stackedColumns},
        {KindGraphChartParts::scatter, TrackballIcon::scatter},
        {KindGraphChartParts::tag, TrackballIcon::scatter},
        {KindGraphChartParts::average, TrackballIcon::line},
        {KindGraphChartParts::trend, TrackballIcon::line}};
    // The kind's number is printed on failure, since the loop would otherwise not tell which row
    // broke.
    for (const auto &[kind, icon] : cases)
        EXPECT_EQ(trackballIconFor(kind), icon) << int(kind);
}

// A series name leads to a metric, and the metric decides how the value is written. "Pace.average"
// resolves through the variable shown as "Pace", while a name that matches no variable loses its
// calculation suffix, and "mystery", with nothing to cut, stays whole.
TEST(TrackballRules, ValueTextByTheMetricBehindTheName)
{
    // The shown name shares no text with the metric path, so "Pace" can lead to training.avg_pace
    // only through the variable list.
    VelmoraVariable pace
        = test::graphVariable("p", "training.avg_pace", GraphType::line, 0, "Pace");
    VelmoraVariable dist = test::graphVariable("d", "training.distance", GraphType::line, 0);
    dist.calculationType = CalculationType::sum;
    const std::vector<VelmoraVariable> vars {pace, dist};
    struct Case
    {
        QString series;
        std::optional<double> value;
        QString metric;
    };
    const std::vector<Case> cases {
        {"Pace", 300.0, "training.avg_pace"},
        {"Pace.average", 300.0, "training.avg_pace"},
        {"training.distance.sum", 12.5, "training.distance"},
        {"training.duration.max", 3600.0, "training.duration"}, // not a variable: the suffix is cut
        {"sleep.score.cumulative", 80.0, "sleep.score"},
        {"mystery", 12.3456, "mystery"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(metricForSeriesName(c.series, vars), c.metric) << c.series.toStdString();
        // The expected text comes from the same formatter, so this checks which metric was chosen,
        // not how the number looks. Rows in this table must hold a value because it is
        // dereferenced here; the case without one stands below the loop.
        EXPECT_EQ(trackballValueText(c.series, c.value, vars),
            attemptToFormatVariableData(c.metric, Value(*c.value)))
            << c.series.toStdString();
    }
    // A literal pins the format for an unknown metric: 12.3456 is rounded to two decimals, giving
    // 12.35.
    EXPECT_EQ(trackballValueText("mystery", 12.3456, vars), QStringLiteral("12.35"));
    EXPECT_EQ(trackballValueText("Pace", std::nullopt, vars), QStringLiteral("N/A"));
}

TEST(AxisRules, YLabelsInTheMetricsUnit)
{
    const QString distance = attemptToFormatVariableData("training.distance", Value(12.5));
    // An unknown metric would get two plain decimals. If distance did too, the next check could
    // pass without any unit being applied.
    ASSERT_NE(distance, QStringLiteral("12.50")); // the formatter knows distances
    EXPECT_EQ(formatYAxisLabel(12.5, QStringLiteral("training.distance"), "12.5"), distance);
    // From here on the third argument must come back unchanged: for an unknown metric, no metric,
    // an empty one, and a value that is not a number even though its metric is known.
    EXPECT_EQ(
        formatYAxisLabel(12.5, QStringLiteral("unknown.metric"), "12.5"), QStringLiteral("12.5"));
    EXPECT_EQ(formatYAxisLabel(12.5, std::nullopt, "12.5"), QStringLiteral("12.5"));
    EXPECT_EQ(formatYAxisLabel(12.5, QString(), "12.5"), QStringLiteral("12.5"));
    EXPECT_EQ(formatYAxisLabel(std::nan(""), QStringLiteral("training.distance"), "kit"),
        QStringLiteral("kit"));
}

// The tick count includes both ends, so 5 ticks make 4 steps. For 0 to 24000 an even split gives
// 6000 s, or 1:40:00; the expected step is 7200 s, which puts the top at 4 * 7200 = 28800. With 6
// ticks, 100000 / 5 = 20000 becomes 21600, and the top 108000.
TEST(AxisRules, DurationAxesTickInWholeClockSteps)
{
    // A metric need not have "duration" in its name to be one: heart rate zone times count as
    // well.
    EXPECT_TRUE(formatsAsDuration(QStringLiteral("training.hr_zone_1")));
    EXPECT_TRUE(formatsAsDuration(QStringLiteral("training.duration")));
    EXPECT_FALSE(formatsAsDuration(QStringLiteral("training.distance")));
    EXPECT_FALSE(formatsAsDuration(QString()));
    struct Case
    {
        // The data's range and the number of ticks asked for. The range may start above zero, yet
        // the axis starts at 0: 120 to 1000 becomes 0 to 1200 in steps of 300. An empty range of 0
        // to 0 still gets a usable axis, 0 to 1 with two ticks.
        double lo, hi;
        int ticks;
        DurationAxis expected;
    };
    // A week's zone time of up to 6 h 40 min (24000 s): ticks every two hours, not 05:33:20.
    const Case cases[] = {
        {0, 24000, 5, {0, 28800, 5}},
        {0, 100000, 6, {0, 108000, 6}},
        {0, 50, 6, {0, 50, 6}},
        {120, 1000, 5, {0, 1200, 5}},
        {0, 0, 5, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        const DurationAxis axis = durationAxis(c.lo, c.hi, c.ticks);
        EXPECT_DOUBLE_EQ(axis.min, c.expected.min) << c.hi;
        EXPECT_DOUBLE_EQ(axis.max, c.expected.max) << c.hi;
        EXPECT_EQ(axis.tickCount, c.expected.tickCount) << c.hi;
    }
    // The fourth of five ticks lies at 28800 / 4 * 3 = 21600 s, which prints as a whole six hours.
    EXPECT_EQ(printDuration(Duration::seconds(int64_t(durationAxis(0, 24000, 5).max / 4 * 3))),
        "06:00:00");
}

TEST(BasicGraphParts, TrackballLabelsCarryIconsValuesAndTagChips)
{
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        GraphConfiguration c = configGraphChartParts();
        c.showTags = true;
        auto vars = test::graphOfType(GraphType::bar);
        // Two tags on 5 March: a green one and one whose six-digit colour must still show.
        for (ValueMap &row : vars[0].data)
            if (row.value(u"date").toDateTime().date() == QDate(2024, 3, 5))
                row.insert("_tagObjects",
                    ValueList {ValueMap {{"customName", "Race"}, {"color", "0xFF00C853"}},
                        ValueMap {{"customName", "Sick"}, {"color", "E53935"}}});
        ShownParts shown(c, vars);
        // Dates are placed on the x axis as milliseconds since the epoch, taken here at local
        // midnight of the tagged day.
        const double day = double(DateTime::local(2024, 3, 5).millisecondsSinceEpoch());
        const auto px = shown.graph.pixelOf(day, 5);
        ASSERT_TRUE(px);
        shown.graph.showTrackballAtPixel(*px);
        const auto labels = shown.graph.trackballLabels();
        ASSERT_GE(labels.size(), size_t(2)); // both columns, and the tag markers
        const TrackballLabelContent &first = labels[0]->content();
        EXPECT_EQ(first.header, QStringLiteral("Mar 05, 2024"));
        ASSERT_EQ(first.rows.size(), size_t(1));
        EXPECT_EQ(first.rows[0].icon, TrackballIcon::column);
        EXPECT_EQ(first.rows[0].name, QStringLiteral("Distance"));
        EXPECT_EQ(first.rows[0].color, QColor::fromRgba(0xFF2196F3));
        ASSERT_EQ(first.chips.size(), size_t(2));
        EXPECT_EQ(first.chips[0].first, QStringLiteral("Race"));
        EXPECT_EQ(first.chips[0].second, QColor::fromRgba(0xFF00C853));
        // "E53935" carries no alpha byte. Read as a full ARGB number it would be fully
        // transparent, so the alpha must have been filled in.
        EXPECT_EQ(first.chips[1].second.alpha(), 255);
        // A tag marker's label has the header and chips but no value row.
        bool tagLabel = false;
        for (const TrackballLabelItem *l : labels)
            tagLabel = tagLabel || (l->content().rows.empty() && l->content().chips.size() == 2);
        EXPECT_TRUE(tagLabel);

        // The chip is drawn: its border in the tag colour, its fill a light tint of it.
        const TrackballLabelItem *label = labels[0];
        const QRectF chip = label->chipRects()[0];
        const QImage image = shown.graph.chartView()->grab().toImage();
        // Chip rectangles are in the label's own coordinates; adding the label's position gives
        // the place in the grabbed image.
        auto pixel = [&](QPointF local) {
            const QPoint p = (label->pos() + local).toPoint();
            return image.pixelColor(p);
        };
        // Half a pixel in from the left edge, at mid height, lies on the border and away from the
        // corners. The first tag's colour has green 200 and red 0, so the limits leave room for
        // blending with either theme's background.
        const QColor border = pixel(QPointF(chip.left() + 0.5, chip.center().y()));
        EXPECT_GT(border.green(), 120) << dark;
        EXPECT_LT(border.red(), 150) << dark;
        // Three pixels in and two down is past the border and close to the top edge. The tint
        // mixes with a background that differs by theme, so only green over red is asked for.
        const QColor fill = pixel(QPointF(chip.left() + 3, chip.top() + 2));
        EXPECT_GT(fill.green(), fill.red()) << dark;
    }
    applyApplicationTheme(false);
}

// Time is moved by hand, so the one second limit can be checked to the millisecond without
// sleeping.
TEST(BasicGraphParts, TrackballLingersASecondAfterThePointerLeaves)
{
    // Does not own the timer: the factory below hands ownership to its caller and keeps this raw
    // pointer. It is null until a timer has been made, hence the check before the first advance.
    // It is declared before the graph, so it outlives the lambda's use of it.
    ManualToastTimer *timer = nullptr;
    GraphChartOptions options;
    options.timers = [&timer] {
        auto t = std::make_unique<ManualToastTimer>();
        timer = t.get();
        return t;
    };
    ShownParts shown(configGraphChartParts(), test::graphOfType(GraphType::line), options);
    QWidget *viewport = shown.graph.chartView();
    const auto px
        = shown.graph.pixelOf(double(DateTime::local(2024, 3, 5).millisecondsSinceEpoch()), 5);
    ASSERT_TRUE(px);
    QTest::mouseMove(viewport, px->toPoint());
    ASSERT_FALSE(shown.graph.trackballLabels().empty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    ASSERT_TRUE(timer);
    // 999 ms must still show the labels and one more must remove them, which fixes the limit at
    // exactly 1000.
    timer->advance(999);
    EXPECT_FALSE(shown.graph.trackballLabels().empty());
    timer->advance(1);
    EXPECT_TRUE(shown.graph.trackballLabels().empty());

    // Coming back within the second keeps the labels past it.
    QTest::mouseMove(viewport, px->toPoint() + QPoint(1, 0));
    // The same event object can be sent again because `sendEvent` does not take ownership of it.
    QApplication::sendEvent(viewport, &leave);
    timer->advance(500);
    QTest::mouseMove(viewport, px->toPoint());
    // 500 + 1000 ms have now passed since the pointer left, so a countdown that was not stopped by
    // the return would have cleared the labels.
    timer->advance(1000);
    EXPECT_FALSE(shown.graph.trackballLabels().empty());
}

// A range is one series with two values, so it gives one label with two rows, and the " low"
// ending marks the second.
TEST(BasicGraphParts, RangeRowsHighThenLow)
{
    ShownParts shown(configGraphChartParts(), test::graphOfType(GraphType::range));
    const auto px
        = shown.graph.pixelOf(double(DateTime::local(2024, 3, 3).millisecondsSinceEpoch()), 12);
    ASSERT_TRUE(px);
    shown.graph.showTrackballAtPixel(*px);
    const auto labels = shown.graph.trackballLabels();
    ASSERT_EQ(labels.size(), size_t(1));
    const auto &rows = labels[0]->content().rows;
    ASSERT_EQ(rows.size(), size_t(2));
    EXPECT_EQ(rows[0].icon, TrackballIcon::area);
    EXPECT_TRUE(rows[1].name.endsWith(QStringLiteral(" low")));
}

TEST(BasicGraphParts, YLabelsSecondaryAxesAndRotation)
{
    auto vars = test::graphOfType(GraphType::line);
    // Only the second variable is moved, so the first keeps the primary axes and both pairs must
    // exist side by side.
    vars[1].variable.yAxisSide = YAxisSide::right;
    vars[1].variable.xAxisSide = XAxisSide::top;
    ShownParts shown(configGraphChartParts(), vars, GraphChartOptions {.rotateLabels = true});
    QStringList axes;
    for (const GraphAxis &a : shown.graph.axes())
        axes << a.name;
    EXPECT_EQ(
        axes, (QStringList {"primaryXAxis", "secondaryXAxis", "primaryYAxis", "secondaryYAxis"}));
    const GraphAxis *top = axisNamed(shown.graph, "secondaryXAxis");
    const GraphAxis *bottom = axisNamed(shown.graph, "primaryXAxis");
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->alignment, Qt::AlignTop);
    EXPECT_EQ(top->labels, bottom->labels);
    EXPECT_EQ(bottom->labelAngle, -45);
    // The duration series hangs on the top and right axes.
    int durations = 0;
    for (const GraphDrawnSeries &s : shown.graph.drawnSeries())
        if (s.name == QStringLiteral("Duration")) {
            ++durations;
            EXPECT_EQ(s.xAxis, QStringLiteral("secondaryXAxis"));
            EXPECT_EQ(s.yAxis, QStringLiteral("secondaryYAxis"));
        }
    // Without this count the loop above would pass even if no series had the name.
    EXPECT_GE(durations, 1);
    // Left labels in distance units, right ones in duration units, each at its value.
    const auto left = shown.graph.yAxisLabels(false);
    const auto right = shown.graph.yAxisLabels(true);
    ASSERT_GE(left.size(), size_t(3));
    ASSERT_GE(right.size(), size_t(3));
    // Left labels are compared with texts formatted against the largest magnitude on that axis;
    // the right ones are formatted without it.
    double leftScale = 0;
    for (const auto &[value, text] : left)
        leftScale = std::max(leftScale, std::abs(value));
    for (const auto &[value, text] : left)
        EXPECT_EQ(text,
            formatYAxisLabel(value, QStringLiteral("training.distance"),
                QString::number(value, 'g', 4), leftScale));
    for (const auto &[value, text] : right)
        EXPECT_EQ(text,
            formatYAxisLabel(
                value, QStringLiteral("training.duration"), QString::number(value, 'g', 4)));
    // The loops above would also hold if the formatter only handed back its fallback, so one label
    // must differ from the plain number.
    EXPECT_NE(left[1].second, QString::number(left[1].first, 'g', 4));

    // Shares of 100 stay plain numbers, in quarters.
    ShownParts percent(configGraphChartParts(), test::graphOfType(GraphType::stackedBar100));
    const std::vector<std::pair<double, QString>> quarters {
        {0, "0"}, {25, "25"}, {50, "50"}, {75, "75"}, {100, "100"}};
    EXPECT_EQ(percent.graph.yAxisLabels(), quarters);

    // Week labels never turn; without the option nothing turns.
    ShownParts week(configGraphChartParts(XAxisType::week), test::graphOfType(GraphType::line),
        GraphChartOptions {.rotateLabels = true});
    EXPECT_EQ(axisNamed(week.graph, "primaryXAxis")->labelAngle, 0);
    ShownParts plain(configGraphChartParts(), test::graphOfType(GraphType::line));
    EXPECT_EQ(axisNamed(plain.graph, "primaryXAxis")->labelAngle, 0);
    EXPECT_FALSE(axisNamed(plain.graph, "secondaryXAxis"));
}

// Covers the growing in of the series and the markers of a smoothed line, whose drawn curve has
// more points than the data.
TEST(BasicGraphParts, AnimationAndSmoothLineMarkers)
{
    ShownParts still(configGraphChartParts(), test::graphOfType(GraphType::smoothLine));
    EXPECT_EQ(still.graph.animationMs(), 0);
    ShownParts moving(configGraphChartParts(), test::graphOfType(GraphType::smoothLine),
        GraphChartOptions {.animate = true});
    EXPECT_EQ(moving.graph.animationMs(), 150);
    // Once the series have grown in, the line stands where the still chart draws it.
    const GraphPlotSeries &grown = moving.graph.plotSeries()[0];
    const auto at = moving.graph.pixelOf(grown.xs[7], *grown.ys[7]);
    ASSERT_TRUE(at);
    // Polls because the line is still moving at first. The colour test fits the first series' blue
    // (red 0x21, blue 0xF3), and two rows either side allow for rounding of the position.
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage frame = moving.graph.chartView()->grab().toImage();
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = frame.pixelColor(int(at->x()), int(at->y()) + dy);
            if (std::abs(c.blue() - 0xF3) < 50 && c.red() < 100)
                return true;
        }
        return false;
    }));

    // One 5 px marker per data point, none at the samples between them.
    const GraphDrawnSeries *drawn = nullptr;
    for (const GraphDrawnSeries &s : still.graph.drawnSeries())
        if (s.name == QStringLiteral("Duration"))
            drawn = &s;
    ASSERT_TRUE(drawn);
    // A single run means no gaps, so data point k can be found at a fixed place in the curve.
    ASSERT_EQ(drawn->runs.size(), size_t(1));
    const std::vector<QPointF> &curve = drawn->runs[0];
    EXPECT_EQ(drawn->markers.size(), size_t(14));
    for (size_t k = 0; k < drawn->markers.size(); ++k) {
        // The curve has eight steps from one data point to the next: marker 3 sits at curve[24],
        // and the 14th at curve[104].
        EXPECT_EQ(drawn->markers[k].at, curve[k * 8]);
        EXPECT_EQ(drawn->markers[k].diameter, 5.0);
    }
    // A marker shows as more colour at a data point than half-way between two of them.
    const GraphPlotSeries &duration = still.graph.plotSeries()[1];
    const QImage image = still.graph.chartView()->grab().toImage();
    // Counts the pixels near the series' orange (red 0xFF, green 0x98) in a 7 by 7 square, so the
    // result runs from 0 to 49. Wide limits let smoothed edges count too.
    auto colouredAround = [&](QPointF value) {
        const QPointF px = *still.graph.pixelOf(value.x(), value.y());
        int n = 0;
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy) {
                const QColor c = image.pixelColor(int(px.x()) + dx, int(px.y()) + dy);
                n += std::abs(c.red() - 0xFF) < 60 && std::abs(c.green() - 0x98) < 60
                    && c.blue() < 100;
            }
        return n;
    };
    size_t plain = 5; // away from the plot's edges
    // Skips points drawn in a colour of their own, which the orange count would miss. The bound
    // stops at the last point but one, so the half-way sample after it still lies on the curve.
    while (plain + 2 < duration.ys.size() && duration.pointColors[plain] != duration.color)
        ++plain;
    const int atPoint = colouredAround(curve[plain * 8]);
    const int between = colouredAround(curve[plain * 8 + 4]);
    // The line itself adds orange in both squares; the marker must add at least five pixels more.
    EXPECT_GT(atPoint, between + 4) << atPoint << " " << between;
}

// An empty state gives no data at all, while a state with unusable entries gives data with empty
// parts. A single bad cell, such as "x" for B with B, stays in the matrix as NaN.
TEST(CorrelationDisplayData, ReadFromTheControllersState)
{
    EXPECT_FALSE(CorrelationDisplayData::fromCorrelationState({}));
    const ValueMap state {{"correlationMatrix",
                              ValueMap {{"A", ValueMap {{"A", 1.0}, {"B", -0.5}}},
                                  {"B", ValueMap {{"A", -0.5}, {"B", "x"}}}}},
        {"variableColors", ValueMap {{"A", int64_t(0xFF2196F3)}, {"B", int64_t(0xFFFF9800)}}},
        {"variableDataPoints", ValueMap {{"A", ValueList {1.0, 2.0}}}}, {"mode", "heatmap"}};
    const auto data = CorrelationDisplayData::fromCorrelationState(state);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->correlationMatrix.at("A", "B"), -0.5);
    EXPECT_TRUE(std::isnan(*data->correlationMatrix.at("B", "B")));
    ASSERT_EQ(data->variableColors.size(), size_t(2));
    EXPECT_EQ(data->variableColors[1], (std::pair<QString, uint32_t> {"B", 0xFFFF9800}));
    ASSERT_EQ(data->variableDataPoints.size(), size_t(1));
    EXPECT_EQ(data->variableDataPoints[0].second, (std::vector<double> {1.0, 2.0}));
    // Entries missing or of another kind read as empty.
    const auto sparse = CorrelationDisplayData::fromCorrelationState(
        {{"correlationMatrix", "broken"}, {"mode", "none"}});
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->correlationMatrix.isNotEmpty());
    EXPECT_TRUE(sparse->variableColors.empty());
}

// Builds a symmetric matrix with 1.0 on the diagonal and -0.62 elsewhere, rows and columns in the
// order of the names. Colours and data points are left empty.
CorrelationDisplayData correlationOf(const QStringList &names)
{
    CorrelationDisplayData data;
    for (const QString &a : names) {
        std::vector<std::pair<QString, double>> row;
        for (const QString &b : names)
            row.emplace_back(b, a == b ? 1.0 : -0.62);
        data.correlationMatrix.correlationMatrix.emplace_back(a, std::move(row));
    }
    return data;
}

TEST(CorrelationDisplay, ModeChoosesTheHeatMapUnderTheLegend)
{
    const CorrelationDisplayData data = correlationOf({"Distance", "Duration"});
    CorrelationDisplayWidget none(
        data.correlationMatrix, {}, CorrelationMode::none, {}, {"Distance", "Duration"}, false);
    EXPECT_FALSE(none.heatmap());
    // With no mode chosen the widget asks for no height, so it leaves no gap in a layout that
    // follows it.
    EXPECT_EQ(none.heightForWidth(400), 0);
    CorrelationDisplayWidget heat(data.correlationMatrix, {"Distance"}, CorrelationMode::heatmap,
        {}, {"Distance", "Duration"}, false);
    ASSERT_TRUE(heat.heatmap());
    EXPECT_EQ(heat.heightForWidth(400), heat.heatmap()->heightForWidth(400));

    // The display needs all three: the switch, the heat map mode and the data. The first row has
    // them all and the others drop one at a time.
    struct Case
    {
        bool show;
        CorrelationMode mode;
        bool withData;
        bool shown;
    };
    const std::vector<Case> cases {{true, CorrelationMode::heatmap, true, true},
        {true, CorrelationMode::none, true, false}, {false, CorrelationMode::heatmap, true, false},
        {true, CorrelationMode::heatmap, false, false}};
    for (const Case &k : cases) {
        GraphConfiguration c = configGraphChartParts();
        c.showCorrelations = k.show;
        c.correlationMode = k.mode;
        GraphChartOptions options;
        if (k.withData)
            options.correlationData = data;
        ShownParts shown(c, test::graphOfType(GraphType::line), options);
        ASSERT_TRUE(shown.graph.legend());
        CorrelationDisplayWidget *display = shown.graph.legend()->correlationDisplay();
        EXPECT_EQ(display != nullptr, k.shown) << k.show << int(k.mode) << k.withData;
        if (!display)
            continue;
        // 12 px under the last legend item, its names the variables' display names in order.
        const auto items = shown.graph.legend()->itemRects();
        ASSERT_FALSE(items.empty());
        // The items' bottom edge is rounded up, then 2 and 12 px are added; one pixel of tolerance
        // covers rounding in the layout.
        EXPECT_NEAR(display->geometry().top(), std::ceil(items.back().bottom()) + 2 + 12, 1);
        EXPECT_EQ(display->names(), (QStringList {"Distance", "Duration"}));
        // The data passed in has no colours, so this orange cannot have come from it.
        EXPECT_EQ(display->colors()[1].second, 0xFFFF9800u);
        EXPECT_GT(display->height(), 100);
    }
}

// The expected sides are 40% of the height, held between 40 and 80: 150 gives 60, while 50 would
// give 20 and is raised to 40, and 400 would give 160 and is cut to 80.
TEST(GraphEmptyState, IconSideAndThreeLinesAtMost)
{
    const std::vector<std::pair<double, double>> sides {
        {50, 40}, {100, 40}, {150, 60}, {200, 80}, {400, 80}};
    for (const auto &[height, side] : sides)
        EXPECT_DOUBLE_EQ(graphEmptyIconSide(height), side) << height;
    QFont f;
    f.setPixelSize(14);
    const QString text = QStringLiteral(
        "No data to display. Check your filters, time range and variable configurations.");
    const QStringList narrow = graphEmptyTextLines(text, f, 60);
    // At 60 px the text cannot fit in three lines, so the last one ends in an ellipsis. With width
    // to spare it stays one unchanged line.
    ASSERT_EQ(narrow.size(), 3);
    EXPECT_TRUE(narrow.back().endsWith(QChar(0x2026)));
    EXPECT_EQ(graphEmptyTextLines(text, f, 2000), QStringList {text});
}

// Follows the same variables from fetched to prepared. No variables and no prepared series give
// different messages, and a chart exists only after preparation.
TEST(MultiTypeGraph, ChartOrTheHintWithTheBike)
{
    auto noRows = test::graphOfType(GraphType::line);
    MultiTypeGraphWidget none(configGraphChartParts(), {});
    EXPECT_EQ(none.emptyMessage(), MultiTypeGraphWidget::kNoVariables);
    ASSERT_TRUE(none.emptyState());
    EXPECT_EQ(none.emptyState()->icon()->variant(), VelmoraSvgVariant::bike);
    MultiTypeGraphWidget empty(configGraphChartParts(), noRows); // rows fetched, none prepared yet
    EXPECT_EQ(empty.emptyMessage(), MultiTypeGraphWidget::kNoSeries);
    EXPECT_FALSE(empty.graph());

    // Replaces each entry with the result of processing its own rows, so the same vector can now
    // produce a chart.
    for (auto &v : noRows)
        v = SeriesDataProcessor::processVariableData(
            {}, false, configGraphChartParts(), v.data, v.variable);
    const DateTime start = DateTime::local(2024, 3, 1), end = DateTime::local(2024, 3, 31);
    MultiTypeGraphWidget chart(configGraphChartParts(XAxisType::month), noRows, {}, start, end,
        GraphChartOptions {
            .animate = true, .rotateLabels = true, .correlationData = correlationOf({"A"})});
    ASSERT_TRUE(chart.graph());
    EXPECT_TRUE(chart.graph()->options().animate);
    EXPECT_TRUE(chart.graph()->options().rotateLabels);
    EXPECT_TRUE(chart.graph()->options().correlationData);
    // The month axis spans the queried months, so the range reached the chart.
    const GraphAxis *x = axisNamed(*chart.graph(), "primaryXAxis");
    ASSERT_TRUE(x);
    // 1 March is both the start of the query and the start of a month, so the axis minimum can be
    // compared exactly.
    EXPECT_EQ(qint64(x->min), start.millisecondsSinceEpoch());

    for (int height : {120, 320}) {
        MultiTypeGraphWidget sized(configGraphChartParts(), {});
        sized.resize(360, height);
        sized.show();
        QApplication::processEvents();
        // The icon is sized from the widget's height less 16 px. For 120 that is 104 * 0.4 = 41.6,
        // cut to 41; for 320 the upper limit of 80 applies.
        EXPECT_EQ(sized.emptyState()->icon()->width(), int(graphEmptyIconSide(height - 16)));
    }
}

} // namespace
} // namespace velmora
