#include "core/foundation/l10n/app_localizations.h"
#include "graph_fixtures.h"
#include "kit/graphs/basic_graph_geometry.h"
#include "models/graph_data/graph_chart_rules.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

double ms(const DateTime &t)
{
    return double(t.millisecondsSinceEpoch());
}

std::vector<double> days(int from, int count)
{
    std::vector<double> out;
    for (int d = from; d < from + count; ++d)
        out.push_back(ms(DateTime::local(2024, 3, d)));
    return out;
}

QStringList texts(const std::vector<std::pair<QString, double>> &labels)
{
    QStringList out;
    for (const auto &[text, at] : labels)
        out << QString(text).remove(QChar(0x200B));
    return out;
}

GraphPlotSeries plotted(std::vector<double> xs, std::vector<std::optional<double>> ys,
    bool right = false, std::vector<std::optional<double>> lows = {})
{
    GraphPlotSeries s;
    s.xs = std::move(xs);
    s.ys = std::move(ys);
    s.lows = std::move(lows);
    s.rightAxis = right;
    return s;
}

// Series in, x labels out: the labels depend on the buckets, the axis kind and the format only.
TEST(GraphAxisRules, XLabelsFromBuckets)
{
    struct Case
    {
        const char *name;
        std::vector<double> buckets;
        XAxisType type;
        std::optional<QString> format;
        bool rotated;
        QStringList labels;
    };
    const std::vector<double> twenty = days(1, 20);
    const std::vector<Case> cases {
        {"days", days(4, 3), XAxisType::date, QStringLiteral("dd.MM.yyyy"), false,
            {"04.03.2024", "05.03.2024", "06.03.2024"}},
        {"default date format", days(4, 1), XAxisType::date, std::nullopt, false, {"Mar 04, 2024"}},
        {"thinned to every third of twenty", twenty, XAxisType::date, QStringLiteral("d"), false,
            {"1", "4", "7", "10", "13", "16", "19"}},
        {"turned: every second", twenty, XAxisType::date, QStringLiteral("d"), true,
            {"1", "3", "5", "7", "9", "11", "13", "15", "17", "19"}},
        {"weeks", {ms(DateTime::local(2024, 3, 4)), ms(DateTime::local(2024, 3, 11))},
            XAxisType::week, std::nullopt, false, {"W10", "W11"}},
        {"months", {ms(DateTime::local(2024, 1, 1)), ms(DateTime::local(2024, 2, 1))},
            XAxisType::month, std::nullopt, false, {"M1", "M2"}},
        {"none", {}, XAxisType::date, std::nullopt, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto labels = graphXAxisLabels(c.buckets, c.type, c.format, c.rotated,
            c.buckets.empty() ? 0 : c.buckets.front(), c.buckets.empty() ? 1 : c.buckets.back());
        EXPECT_EQ(texts(labels), c.labels);
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_NE(
                std::find(c.buckets.begin(), c.buckets.end(), labels[i].second), c.buckets.end());
    }
}

TEST(GraphAxisRules, XLabelsStayInsideTheRangeAndApart)
{
    const std::vector<double> buckets = days(1, 3);
    // Only the buckets inside the axis range get a label.
    EXPECT_EQ(texts(graphXAxisLabels(
                  buckets, XAxisType::date, QStringLiteral("d"), false, buckets[1], buckets[2])),
        (QStringList {"2", "3"}));
    // Texts that repeat (one month of two years) are kept apart for the category axis.
    const auto same = graphXAxisLabels(
        {ms(DateTime::local(2023, 3, 1)), ms(DateTime::local(2024, 3, 1))}, XAxisType::month,
        std::nullopt, false, ms(DateTime::local(2023, 1, 1)), ms(DateTime::local(2025, 1, 1)));
    ASSERT_EQ(same.size(), size_t(2));
    EXPECT_NE(same[0].first, same[1].first);
    EXPECT_EQ(texts(same), (QStringList {"M3", "M3"}));
    // Two adjacent weeks on a year's axis: one label, not two drawn over each other.
    const auto bunched = graphXAxisLabels(
        {ms(DateTime::local(2024, 12, 16)), ms(DateTime::local(2024, 12, 23))}, XAxisType::week,
        std::nullopt, false, ms(DateTime::local(2024, 1, 1)), ms(DateTime::local(2024, 12, 31)));
    EXPECT_EQ(texts(bunched), (QStringList {"W51"}));
    // Spread over the year they all stay.
    const auto spread
        = graphXAxisLabels({ms(DateTime::local(2024, 1, 1)), ms(DateTime::local(2024, 6, 3)),
                               ms(DateTime::local(2024, 12, 23))},
            XAxisType::week, std::nullopt, false, ms(DateTime::local(2024, 1, 1)),
            ms(DateTime::local(2024, 12, 31)));
    EXPECT_EQ(texts(spread).size(), 3);
}

TEST(GraphAxisRules, XRangeOfTheDrawnSeries)
{
    GraphConfiguration dates;
    dates.xAxisType = XAxisType::date;
    const double day = 86'400'000.0;
    const std::vector<double> three = days(1, 3);
    const std::vector<GraphPlotSeries> series {plotted(three, {1, 2, 3})};
    struct Case
    {
        const char *name;
        std::vector<GraphPlotSeries> plot;
        std::vector<double> buckets;
        bool columns;
        std::pair<double, double> range;
    };
    const std::vector<Case> cases {
        {"lines: the data's extent", series, three, false, {three.front(), three.back()}},
        {"columns: padded by 0.6 of a bucket", series, three, true,
            {three.front() - 0.6 * day, three.back() + 0.6 * day}},
        {"one date: half a day each side", {plotted({three[0]}, {1})}, {three[0]}, false,
            {three[0] - day / 2, three[0] + day / 2}},
        {"nothing drawn: a unit range", {}, {}, false, {-day / 2, 1 + day / 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            graphXRange(c.plot, c.buckets, c.columns, dates, std::nullopt, std::nullopt), c.range);
    }
    // A lone week's column has the room of a week's bucket on each side, not half a day.
    GraphConfiguration weeks;
    weeks.xAxisType = XAxisType::week;
    EXPECT_EQ(graphXRange(
                  {plotted({three[0]}, {1})}, {three[0]}, true, weeks, std::nullopt, std::nullopt),
        std::make_pair(three[0] - 0.6 * 7 * day, three[0] + 0.6 * 7 * day));
    // Months and weeks cover the queried range's whole months and weeks, unless overlaid.
    GraphConfiguration months;
    months.xAxisType = XAxisType::month;
    const DateTime start = DateTime::local(2024, 1, 15), end = DateTime::local(2024, 3, 10);
    EXPECT_EQ(graphXRange(series, three, false, months, start, end),
        std::make_pair(ms(DateTime::local(2024, 1, 1)), ms(DateTime::local(2024, 3, 31))));
    months.periodOverPeriodComparison = true;
    EXPECT_EQ(graphXRange(series, three, false, months, start, end),
        std::make_pair(three.front(), three.back()));
}

TEST(GraphAxisRules, ValueExtentsPerSide)
{
    const auto [left, right] = graphValueExtents({plotted({0, 1, 2}, {4, std::nullopt, 9}),
        plotted({0, 1}, {20, 30}, true, {-5, std::nullopt})});
    EXPECT_DOUBLE_EQ(left.min, 4);
    EXPECT_DOUBLE_EQ(left.max, 9);
    EXPECT_DOUBLE_EQ(right.min, -5);
    EXPECT_DOUBLE_EQ(right.max, 30);
    const auto [none, noRight] = graphValueExtents({});
    EXPECT_DOUBLE_EQ(none.min, 0);
    EXPECT_DOUBLE_EQ(none.max, 1);
}

TEST(GraphAxisRules, YLabelsAtEvenSteps)
{
    EXPECT_EQ(texts(graphYAxisLabels(0, 100, 5, std::nullopt)),
        (QStringList {"0", "25", "50", "75", "100"}));
    // Fewer than two ticks still label both ends; a near-zero step end reads 0.
    EXPECT_EQ(texts(graphYAxisLabels(-1, 1, 1, std::nullopt)), (QStringList {"-1", "1"}));
    EXPECT_EQ(texts(graphYAxisLabels(-1e-17, 2, 3, std::nullopt)), (QStringList {"0", "1", "2"}));
    // Large values without a metric read as whole numbers, never with an exponent.
    EXPECT_EQ(texts(graphYAxisLabels(0, 200000, 3, std::nullopt)),
        (QStringList {"0", "100000", "200000"}));
}

// In Finnish the painted axes take a decimal comma, write dates day first and weeks and months
// with Finnish abbreviations; a user's own date format keeps its digits.
TEST(GraphAxisRules, LabelsInFinnish)
{
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(texts(graphYAxisLabels(0, 1, 5, std::nullopt)),
        (QStringList {"0", "0,25", "0,5", "0,75", "1"}));
    EXPECT_EQ(texts(graphYAxisLabels(0, 20000, 3, QStringLiteral("training.distance"))),
        (QStringList {"0,0 km", "10,0 km", "20,0 km"}));
    EXPECT_EQ(texts(graphXAxisLabels(days(4, 1), XAxisType::date, std::nullopt, false,
                  days(4, 1).front(), days(4, 1).front())),
        QStringList {"4.3.2024"});
    EXPECT_EQ(texts(graphXAxisLabels(days(4, 1), XAxisType::date, QStringLiteral("dd.MM.yyyy"),
                  false, days(4, 1).front(), days(4, 1).front())),
        QStringList {"04.03.2024"});
    const std::vector<double> weeks {ms(DateTime::local(2024, 3, 4))};
    EXPECT_EQ(texts(graphXAxisLabels(
                  weeks, XAxisType::week, std::nullopt, false, weeks.front(), weeks.front())),
        QStringList {"vk 10"});
    EXPECT_EQ(trackballValueText(QStringLiteral("x"), 1.5, {}), QStringLiteral("1,50"));
    EXPECT_EQ(trackballValueText(QStringLiteral("x"), std::nullopt, {}), QStringLiteral("–"));
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    EXPECT_EQ(texts(graphYAxisLabels(0, 20000, 3, QStringLiteral("training.distance"))),
        (QStringList {"0.0 km", "10.0 km", "20.0 km"}));
    // A distance axis reads in the unit of its largest value: metres only below a kilometre.
    EXPECT_EQ(texts(graphYAxisLabels(0, 2500, 6, QStringLiteral("training.distance"))),
        (QStringList {"0.0 km", "0.5 km", "1.0 km", "1.5 km", "2.0 km", "2.5 km"}));
    EXPECT_EQ(texts(graphYAxisLabels(0, 800, 3, QStringLiteral("training.distance"))),
        (QStringList {"0 m", "400 m", "800 m"}));
}

// The chart draws the x it is handed: it neither re-reads the rows' dates nor asks the clock.
TEST(GraphChartFromInput, DrawsTheHandedXs)
{
    const VelmoraVariable v = test::graphVariable(
        "k", QStringLiteral("training.distance"), GraphType::line, 0xff3366cc, "Distance");
    GraphConfiguration config;
    config.id = "g";
    config.xAxisType = XAxisType::date;
    const FixedClock clock(DateTime::local(2025, 1, 1));
    GraphChartInput input = buildGraphChartInput(
        config, {test::withRows(v, test::dailyRows({QStringLiteral("training.distance")}))}, clock);
    ASSERT_EQ(input.xs.size(), size_t(1));
    // The rows say March; the handed xs a week later.
    for (double &x : input.xs[0])
        x += 7 * 86'400'000.0;

    BasicGraphWidget graph(input, {}, std::nullopt, std::nullopt, {});
    ASSERT_FALSE(graph.plotSeries().empty());
    EXPECT_EQ(graph.plotSeries().front().xs, input.xs.front());
}

} // namespace
} // namespace velmora
