/*
 * Exercises a small chart from its pure rules up to the live widgets. The rules turn fields and
 * values into titles, numbers, labels, series and ticks; the widget tests then read what was drawn
 * back as marks, pixels, states and counters. Counters such as seriesBuilds, picturesMade and
 * fetches prove that work was skipped, which the picture alone can't show. The last test puts a
 * fetching view on top, whose reader is switched between rows, none and failure. Results that
 * arrive later are awaited with waitUntil before they are checked.
 */
#include "core/foundation/common/background_work.h"
#include "kit/graph_views/simple/simple_graph.h"
#include "kit/graph_views/simple/simple_graph_geometry.h"
#include "kit/graph_views/simple/simple_graph_with_query.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "support/in_each_language.h"
#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {

using test::waitUntil;
namespace {

// Puts the points in a newly allocated shared list on each call, with no colour map. Two calls
// with equal points therefore give data that compare as different, which the rebuild test further
// down uses on purpose.
SimpleGraphData dataOf(
    std::vector<SimpleGraphDataPoint> points, const QString &yField = "training.distance")
{
    return SimpleGraphData {
        std::make_shared<const std::vector<SimpleGraphDataPoint>>(std::move(points)), "date",
        yField, nullptr};
}

TEST(SimpleGraphRules, field_titles_numbers_and_x_labels)
{
    EXPECT_EQ(simpleGraphFieldTitle("training.avg_heart_rate"), QStringLiteral("Avg Heart Rate"));
    EXPECT_EQ(simpleGraphFieldTitle("sleep.score"), QStringLiteral("Score"));
    EXPECT_EQ(simpleGraphFieldTitle("DISTANCE"), QStringLiteral("Distance"));

    struct NumberCase
    {
        Value y;
        std::optional<double> expected;
    };
    // Text is trimmed before it is parsed, so " 42 " counts as 42. A dash, empty text, words, null
    // and a bool give no number rather than zero, which would be drawn as a real value.
    for (const NumberCase &c :
        std::vector<NumberCase> {{Value(12), 12.0}, {Value(2.5), 2.5}, {Value("12.5"), 12.5},
            {Value(" 42 "), 42.0}, {Value("-"), std::nullopt}, {Value(""), std::nullopt},
            {Value("abc"), std::nullopt}, {Value(), std::nullopt}, {Value(true), std::nullopt}})
        EXPECT_EQ(simpleGraphNumber(c.y), c.expected) << c.y.toDisplayString().toStdString();

    const DateTime moment = DateTime::local(2024, 1, 5, 14, 30);
    struct LabelCase
    {
        Value x;
        QString expected;
    };
    // Whole numbers above 1000000000000 are read as milliseconds since the epoch and labelled as a
    // date; that number itself and anything smaller stay plain digits. A date's label is cut to
    // midnight, so 14:30 shows as 00:00:00.000.
    for (const LabelCase &c : std::vector<LabelCase> {{Value(), ""},
             {Value(moment.millisecondsSinceEpoch()), "2024-01-05 00:00:00.000"},
             {Value(int64_t(1000000000000)), "1000000000000"},
             {Value(int64_t(999999999999)), "999999999999"},
             {Value(moment), "2024-01-05 00:00:00.000"}, {Value("Zone 2"), "Zone 2"}})
        EXPECT_EQ(simpleGraphXLabel(c.x), c.expected) << c.expected.toStdString();
    // A formatter passed in takes over the label entirely.
    EXPECT_EQ(simpleGraphXLabel(Value(1), [](const Value &) { return QStringLiteral("given"); }),
        "given");

    // The user's pattern loses its time part and what follows it.
    const auto finnish = simpleGraphDateOnlyFormatter("dd.MM.yyyy HH:mm");
    // Here "dd.MM.yyyy HH:mm" is cut to "dd.MM.yyyy". The formatter accepts a date-time, epoch
    // milliseconds or ISO text, hands back text it can't read as a date, and turns null into an
    // empty string. An empty pattern falls back to year-month-day.
    EXPECT_EQ(finnish(Value(moment)), QStringLiteral("05.01.2024"));
    EXPECT_EQ(finnish(Value(moment.millisecondsSinceEpoch())), QStringLiteral("05.01.2024"));
    EXPECT_EQ(finnish(Value("2024-01-05T10:00:00")), QStringLiteral("05.01.2024"));
    EXPECT_EQ(finnish(Value("not a date")), QStringLiteral("not a date"));
    EXPECT_EQ(finnish(Value()), QString());
    EXPECT_EQ(simpleGraphDateOnlyFormatter("")(Value(moment)), QStringLiteral("2024-01-05"));
}

TEST(SimpleGraphRules, series_colours_gaps_and_equality)
{
    // Without a y field there is nothing to plot, so no series is made even though a point exists.
    EXPECT_TRUE(buildSimpleGraphSeries(dataOf({{Value("a"), Value(1)}}, "")).empty());

    // The dash in the middle is a gap: its point stays in the series without a y, so the later
    // points keep their positions. The text "3" is read as a number.
    SimpleGraphData data
        = dataOf({{Value("a"), Value(1)}, {Value("b"), Value("-")}, {Value("c"), Value("3")}});
    // Colours are looked up by the point's x text. Just "c" has an entry; "a" falls back to the
    // colour of the series.
    data.pointColors = std::make_shared<const std::map<QString, QColor>>(
        std::map<QString, QColor> {{"c", Qt::red}});
    const auto series = buildSimpleGraphSeries(data);
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].name, QStringLiteral("Distance"));
    // The seed is the full field name, not the title shown.
    EXPECT_EQ(series[0].color, generateSeededColor("training.distance"));
    ASSERT_EQ(series[0].points.size(), 3u);
    EXPECT_EQ(series[0].points[0].color, series[0].color);
    EXPECT_FALSE(series[0].points[1].y);
    EXPECT_EQ(series[0].points[2].y, 3.0);
    EXPECT_EQ(series[0].points[2].color, QColor(Qt::red));

    // Data compare by their very point list; points by value, colour aside.
    const SimpleGraphData copy = data;
    EXPECT_TRUE(copy == data);
    EXPECT_FALSE(dataOf(*data.points) == dataOf(*data.points));
    EXPECT_EQ((SimpleGraphDataPoint {Value("a"), Value(1)}),
        (SimpleGraphDataPoint {Value("a"), Value(1)}));
}

TEST(SimpleGraphRules, rows_become_date_ordered_numeric_points)
{
    // Of these five rows two survive: 10 on 1 March and 42 on 3 March, swapped into date order.
    // The others lack a readable number, a date or a value.
    const std::vector<ValueMap> rows {
        {{"date", DateTime::local(2024, 3, 3)}, {"training.distance", " 42 "}},
        {{"date", DateTime::local(2024, 3, 1)}, {"training.distance", 10}},
        {{"date", DateTime::local(2024, 3, 2)}, {"training.distance", "many"}},
        {{"training.distance", 5}},
        {{"date", DateTime::local(2024, 3, 4)}},
    };
    const SimpleGraphData data = simpleGraphDataFromRows(rows, "training.distance");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.xField, QStringLiteral("date"));
    EXPECT_EQ(data.yField, QStringLiteral("training.distance"));
    EXPECT_EQ((*data.points)[0].y.toDouble(), 10.0);
    EXPECT_EQ((*data.points)[1].y.toDouble(), 42.0);
}

TEST(SimpleGraphGeometry, label_steps_ticks_and_columns)
{
    // The step says how many categories to move on for the next label. With 100 categories over
    // 500 px each has 5 px, and a label of 14 px needs three of them, so the step is 3. Asking for
    // every label forces 1, and a width of zero gives the number of categories, which leaves a
    // single label.
    struct StepCase
    {
        int categories;
        double width, extent;
        bool every;
        int expected;
    };
    for (const StepCase &c :
        std::vector<StepCase> {{10, 500, 14, false, 1}, {100, 500, 14, false, 3},
            {100, 500, 14, true, 1}, {1, 10, 14, false, 1}, {50, 0, 14, false, 50}})
        EXPECT_EQ(simpleGraphLabelStep(c.categories, c.width, c.extent, c.every), c.expected)
            << c.categories;

    EXPECT_EQ(simpleGraphValueTicks(0, 100), (std::vector<double> {0, 25, 50, 75, 100}));
    // A flat range still needs two ticks, or the axis would have no span to scale values by.
    EXPECT_EQ(simpleGraphValueTicks(3, 3).size() >= 2, true);
    const auto ticks = simpleGraphValueTicks(-7, 13);
    // The outer ticks must enclose the data, or points would fall outside the axis.
    EXPECT_LE(ticks.front(), -7);
    EXPECT_GE(ticks.back(), 13);
    // A bound that is not a number gives the fixed axis 0 to 1.
    EXPECT_EQ(simpleGraphValueTicks(NAN, 1), (std::vector<double> {0, 1}));
    // A low chart gets half the steps: its labels stay readable.
    EXPECT_EQ(simpleGraphValueTicks(0, 100, simpleGraphValueIntervals(180)),
        (std::vector<double> {0, 50, 100}));
    // The bounds move outward to multiples of the step: with 0.25, 1.385 goes down to 1.25 and 1.6
    // up to 1.75.
    EXPECT_EQ(simpleGraphValueTicks(1.385, 1.6, simpleGraphValueIntervals(140)),
        (std::vector<double> {1.25, 1.5, 1.75}));
    EXPECT_EQ(simpleGraphValueTicks(0, 100, simpleGraphValueIntervals(300)),
        (std::vector<double> {0, 25, 50, 75, 100}));

    // Value labels from the bottom up: one too close to the last shown is left out.
    EXPECT_EQ(simpleGraphShownValueLabels({100, 80, 60}, 13), (std::vector<size_t> {0, 1, 2}));
    // The input holds y positions and the result holds indexes into it. The distance is taken from
    // the last label shown, not from the neighbour: 92 is 8 from 100 and drops out, 84 is 16 from
    // 100 and stays, and so on by turns.
    EXPECT_EQ(
        simpleGraphShownValueLabels({100, 92, 84, 76, 68}, 13), (std::vector<size_t> {0, 2, 4}));
    EXPECT_EQ(simpleGraphShownValueLabels({50, 50}, 13), (std::vector<size_t> {0}));
    EXPECT_TRUE(simpleGraphShownValueLabels({}, 13).empty());

    // The column is centred on x 100 and takes 14 of the slot's 20 px, so it starts at 93. It
    // spans from the base at 200 to the value at 150. For a value below the base the top is the
    // base itself, which keeps the height positive.
    EXPECT_EQ(simpleGraphColumnRect(100, 20, 200, 150), QRectF(93, 150, 14, 50));
    EXPECT_EQ(simpleGraphColumnRect(100, 20, 200, 250), QRectF(93, 200, 14, 50)); // below the base
}

SimpleGraphSettings settingsOf(SimpleGraphData data)
{
    SimpleGraphSettings settings;
    settings.data = std::move(data);
    return settings;
}

// Runs its tests once per theme; the parameter is true for dark.
class SimpleGraphView : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        const AppTheme theme = GetParam() ? velmoraThemeDark() : velmoraThemeLight();
        // A graph created with this host as parent inherits the palette, and that is how the theme
        // reaches it.
        host.setPalette(QPalette(theme.scheme.onSurface, theme.scaffoldBackground));
        host.resize(600, 320);
    }
    // Outlives the graphs in a test body: they are locals with this widget as parent, so they are
    // destroyed first and detach themselves before the host goes.
    QWidget host;
};

TEST_P(SimpleGraphView, messages_rebuilds_columns_and_trackball)
{
    SimpleGraph empty(settingsOf(dataOf({})), &host);
    EXPECT_EQ(empty.shownMessage(), QStringLiteral("No data to display"));
    // The missing field is reported even though the data holds a point.
    SimpleGraph noField(settingsOf(dataOf({{Value("a"), Value(1)}}, "")), &host);
    EXPECT_EQ(noField.shownMessage(), SimpleGraph::kNoField);

    std::vector<SimpleGraphDataPoint> points;
    for (int i = 0; i < 6; ++i)
        points.push_back({Value(DateTime::local(2024, 3, 1 + i)), Value(10 + i * 5)});
    SimpleGraphSettings settings = settingsOf(dataOf(points));
    settings.type = SimpleGraphType::bar;
    settings.title = "Distance";
    settings.heightPx = 300;
    SimpleGraph graph(settings, &host);
    graph.resize(600, 300);
    host.show();
    ASSERT_TRUE(waitUntil([&] { return graph.shownState() == QStringLiteral("chart"); }))
        << graph.shownState().toStdString();
    EXPECT_EQ(graph.height(), 300);
    // Taken once the chart is up, so the comparisons below count just the builds caused by update.
    const int builds = graph.seriesBuilds();
    graph.update(settings); // the same data: the series stay
    EXPECT_EQ(graph.seriesBuilds(), builds);
    SimpleGraphSettings fresh = settings;
    fresh.data = dataOf(points); // equal contents, a new list
    graph.update(fresh);
    EXPECT_EQ(graph.seriesBuilds(), builds + 1);

    int columns = 0;
    QRectF last;
    // The order of the marks is not relied on: the column with the largest x is kept as the last
    // one.
    for (const SimpleGraphMark &column : graph.marks(QStringLiteral("column"))) {
        ++columns;
        if (column.rect.x() > last.x())
            last = column.rect;
    }
    EXPECT_EQ(columns, 6);
    // A pixel inside a column has the metric's colour, in either theme.
    auto *view = graph.chartView();
    // A grab made before the picture is current could read pixels of an older drawing.
    ASSERT_TRUE(waitUntil([&] { return view->isPictureCurrent(); }));
    const QImage image = view->grab().toImage();
    const QPoint inside = last.center().toPoint();
    // The grabbed image is in device pixels while marks are in logical ones. At a ratio of 2, the
    // point (100, 50) is read at (200, 100).
    const QColor seen = image.pixelColor(inside * image.devicePixelRatio());
    const QColor want = generateSeededColor("training.distance");
    // The three channel differences are summed and allowed a small tolerance, so slight blending
    // in the painting does not fail the test.
    EXPECT_LT(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green())
            + std::abs(seen.blue() - want.blue()),
        30);

    // A click over the last column shows its day and value.
    EXPECT_EQ(graph.categoryAt(last.center()), 5);
    QTest::mouseClick(view, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(graph.trackballText().startsWith(QStringLiteral("2024-03-06 00:00:00.000: ")))
        << graph.trackballText().toStdString();

    // A line with a gap is drawn as two pieces.
    std::vector<SimpleGraphDataPoint> gap = points;
    // The gap at index 2 leaves points 0 to 1 and 3 to 5, hence two pieces. The type is left unset
    // here, and the default draws lines.
    gap[2].y = Value("-");
    SimpleGraphSettings line = settingsOf(dataOf(gap));
    graph.update(line);
    EXPECT_EQ(graph.marks(QStringLiteral("line")).size(), 2u);
}

// The style sheet's polish hands the graph a palette of the same look: the chart stays. A palette
// of the other look draws it again in that look.
TEST(SimpleGraphLook, redrawn_only_for_a_palette_of_the_other_look)
{
    // Needs both themes in one run, so it stands outside the parameterised fixture.
    const AppTheme light = velmoraThemeLight();
    const AppTheme dark = velmoraThemeDark();
    QWidget host;
    host.setPalette(QPalette(light.scheme.onSurface, light.scaffoldBackground));
    std::vector<SimpleGraphDataPoint> points;
    for (int i = 0; i < 3; ++i)
        points.push_back({Value(DateTime::local(2024, 3, 1 + i)), Value(10 + i)});
    SimpleGraph graph(settingsOf(dataOf(points)), &host);
    ASSERT_EQ(graph.shownState(), QStringLiteral("chart"));
    const int pictures = graph.picturesMade();

    QPalette sameLook = host.palette();
    // Changes just the text colour. The background stays light, so the look is the same and the
    // count of pictures must not move.
    sameLook.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    host.setPalette(sameLook);
    EXPECT_EQ(graph.picturesMade(), pictures);

    // Setting the host's palette reaches the child at once, so the new picture can be checked
    // without waiting.
    host.setPalette(QPalette(dark.scheme.onSurface, dark.scaffoldBackground));
    EXPECT_GT(graph.picturesMade(), pictures);
    int valueLabels = 0;
    for (const SimpleGraphMark &label : graph.marks(QStringLiteral("y_label"))) {
        ++valueLabels;
        EXPECT_EQ(label.color, dark.scheme.onSurface);
    }
    // Keeps the colour check above from passing on an empty list of labels.
    EXPECT_GT(valueLabels, 0);
}

// The efficiency charts' axis and hover write numbers as the tables do, in the language shown.
TEST(SimpleGraphLook, numbers_take_the_decimal_sign_of_the_language)
{
    std::vector<SimpleGraphDataPoint> points;
    for (int i = 0; i < 3; ++i)
        points.push_back({Value(DateTime::local(2024, 3, 1 + i)), Value(1.39 + i * 0.1)});
    // The widgets are created inside the callback, so their text is made while that language is in
    // force.
    test::inEachLanguage([&](bool finnish) {
        QWidget host;
        SimpleGraph graph(settingsOf(dataOf(points, "training.hr_pace_factor")), &host);
        ASSERT_EQ(graph.shownState(), QStringLiteral("chart"));
        QStringList labels;
        for (const SimpleGraphMark &label : graph.marks(QStringLiteral("y_label")))
            labels << label.text;
        // Ticks between whole numbers: each has its decimals after the language's sign.
        const QString joined = labels.join(QStringLiteral(" | "));
        EXPECT_FALSE(labels.isEmpty());
        EXPECT_TRUE(joined.contains(finnish ? u',' : u'.')) << joined.toStdString();
        EXPECT_FALSE(joined.contains(finnish ? u'.' : u',')) << joined.toStdString();
        // Shows the hover text for the first point by index, with no mouse needed; its value is
        // 1.39.
        graph.showTrackball(0);
        EXPECT_TRUE(graph.trackballText().endsWith(
            finnish ? QStringLiteral(": 1,39") : QStringLiteral(": 1.39")))
            << graph.trackballText().toStdString();
    });
}

// The last part gives the runs readable names, ending in "light" and "dark" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, SimpleGraphView, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

TEST(SimpleGraphWithQueryView, fetches_shows_each_state_and_refetches_only_for_the_query)
{
    // Shared with the reader, which holds its own copy of the pointer. It is atomic because the
    // test changes it while the reader may run in background work.
    auto mode = std::make_shared<std::atomic<int>>(0); // 0 rows, 1 none, 2 failure
    MetricQueryReaders readers;
    readers.training = [mode](const MetricReadRequest &) -> Result<QueryRows> {
        if (*mode == 2)
            return Result<QueryRows>::failure("closed");
        QueryRows rows;
        if (*mode == 0)
            for (int d : {3, 1, 2})
                rows.push_back(ValueMap {{"training.start_time", DateTime::local(2024, 3, d, 7)},
                    {"training.distance", d * 1000}});
        return rows;
    };
    // Declared before the view so that it is destroyed after it; the view holds a pointer to it.
    BackgroundWork work;
    SimpleGraphQuery query {"training.distance",
        {DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10)}, "Distance",
        SimpleGraphType::bar, {}};
    SimpleGraphWithQuery view(query, readers, &work);
    view.resize(600, 420);
    view.show();
    // Checked before any waiting, so the result can't have been delivered yet.
    EXPECT_EQ(view.shownState(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("graph"); }));
    ASSERT_TRUE(view.graph());
    EXPECT_EQ(view.graph()->height(), 400);
    ASSERT_EQ(view.graph()->series().front().points.size(), 3u);
    EXPECT_EQ(view.graph()->series().front().points.front().y, 1000.0);

    // A title does not affect which rows are read, so the count of fetches stays at 1.
    query.title = "Other title";
    view.update(query);
    EXPECT_EQ(view.fetches(), 1);

    *mode = 1;
    // The mode is switched before update, so the fetch started by the new metric already finds no
    // rows. The metric is still a training one and goes to the same reader.
    query.metric = "training.duration";
    view.update(query);
    EXPECT_EQ(view.fetches(), 2);
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("empty"); }));
    EXPECT_EQ(view.shownMessage(), SimpleGraphWithQuery::kEmpty);

    *mode = 2;
    // A changed range is enough for a new fetch. The reader's error text ends up after the view's
    // own wording.
    query.dateRange.end = DateTime::local(2024, 3, 11);
    view.update(query);
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("error"); }));
    EXPECT_EQ(view.shownMessage(), QStringLiteral("Failed to load graph data: closed"));
}

} // namespace
} // namespace velmora
