/*
 * Checks the graph and heatmap widgets at three levels: the computed series and axes, the rules
 * that format and colour them, and the pixels that end up on screen. Most graph tests build a
 * Shown, which returns from its constructor after waiting for the worker's picture, and then read
 * plotSeries, drawnSeries or a grabbed image. pixelOf links the levels by turning a data point
 * into a position in the chart view. Theme and language are application-wide, so a test that
 * changes them sets them back at its end or before its later checks.
 */
#include "core/foundation/l10n/app_localizations.h"
#include "graph_fixtures.h"
#include "kit/graphs/correlation_heatmap_geometry.h"
#include "kit/graphs/correlation_heatmap_widget.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/graph_legend_geometry.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "models/graph_data/graph_chart_rules.h"

#include "support/wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = GraphPlotSeries::Kind;

// Shows a graph at a fixed size and waits for its picture, so the test body can use pixels and
// layout at once. A timeout is recorded through EXPECT, which does not stop the test: the body
// still runs afterwards.
struct Shown
{
    explicit Shown(GraphConfiguration c, std::vector<VelmoraVariableWithData> vars,
        GraphFeatureConfig features = {})
        : graph(std::move(c), std::move(vars), std::move(features))
    {
        graph.resize(720, 420);
        graph.show();
        QApplication::processEvents();
        // The picture is painted on a worker.
        EXPECT_TRUE(
            test::waitUntil([&] { return !graph.chartView() || graph.isPictureCurrent(); }));
    }
    BasicGraphWidget graph;
};

// Fixes the id so that tests differ just in what they set themselves. Shown takes its
// configuration by value, so a test can change its copy and build a second graph without touching
// the first.
GraphConfiguration config(XAxisType axis = XAxisType::date)
{
    GraphConfiguration c;
    c.id = "g";
    c.xAxisType = axis;
    return c;
}

std::vector<Kind> kinds(const BasicGraphWidget &g)
{
    std::vector<Kind> out;
    for (const GraphPlotSeries &s : g.plotSeries())
        out.push_back(s.kind);
    return out;
}

/// The colour at a data point of the grabbed view, looked at over a small square.
bool colourNear(const QImage &image, const QPointF &px, const QColor &want, int radius = 3)
{
    // With radius 3 this looks at 7 by 7 pixels, and one match is enough. The tolerance of less
    // than 40 per channel absorbs antialiasing: a wanted value of 150 accepts 111 to 189.
    for (int dx = -radius; dx <= radius; ++dx)
        for (int dy = -radius; dy <= radius; ++dy) {
            const QColor c = image.pixelColor(int(px.x()) + dx, int(px.y()) + dy);
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40
                && std::abs(c.blue() - want.blue()) < 40)
                return true;
        }
    return false;
}

TEST(BasicGraph, SeriesKindsPerGraphTypeInOrder)
{
    // The order matters, since the vectors are compared element by element. The fixture's two
    // variables give two series in most rows, but range folds them into one band. The trend is
    // expected for line alone, and the stacked types and range have no average.
    const std::vector<std::pair<GraphType, std::vector<Kind>>> cases {
        {GraphType::line, {Kind::line, Kind::line, Kind::trend, Kind::average}},
        {GraphType::smoothLine, {Kind::spline, Kind::spline, Kind::average}},
        {GraphType::area, {Kind::area, Kind::area, Kind::average}},
        {GraphType::bar, {Kind::column, Kind::column, Kind::average}},
        {GraphType::point, {Kind::scatter, Kind::scatter, Kind::average}},
        {GraphType::range, {Kind::rangeArea}},
        {GraphType::stackedBar, {Kind::stackedColumn, Kind::stackedColumn}},
        {GraphType::stackedBar100, {Kind::stackedColumn, Kind::stackedColumn}},
        {GraphType::stackedArea, {Kind::stackedArea, Kind::stackedArea}},
        {GraphType::stackedArea100, {Kind::stackedArea, Kind::stackedArea}},
    };
    for (const auto &[type, expected] : cases) {
        Shown shown(config(), test::graphOfType(type));
        EXPECT_EQ(kinds(shown.graph), expected) << enumName(type).toStdString();
        // The axis names are compared as a list too, so an extra axis or a swapped order fails
        // here.
        QStringList axes;
        for (const GraphAxis &a : shown.graph.axes())
            axes << a.name;
        EXPECT_EQ(axes, (QStringList {"primaryXAxis", "primaryYAxis"}))
            << enumName(type).toStdString();
    }
}

TEST(BasicGraph, NamesStacksAndTheRangeBand)
{
    Shown range(config(), test::graphOfType(GraphType::range));
    // The child at position 0 is the high value and is named last.
    EXPECT_EQ(range.graph.plotSeries()[0].name, QStringLiteral("Low.sum <-> High.sum"));
    // The second series closes the stack, so its ys have to reach the full 100 at each x whatever
    // the two shares are. The small tolerance covers rounding in the division.
    Shown percent(config(), test::graphOfType(GraphType::stackedBar100));
    const auto &top = percent.graph.plotSeries()[1];
    for (const auto &y : top.ys)
        EXPECT_NEAR(*y, 100.0, 1e-9);
    EXPECT_EQ(percent.graph.plotSeries()[0].name, QStringLiteral("Low"));
    Shown line(config(), test::graphOfType(GraphType::line));
    EXPECT_EQ(line.graph.plotSeries().back().name, QStringLiteral("Distance.average"));
}

TEST(BasicGraph, ColoursFromOverrideThemeAndLimits)
{
    Shown shown(config(), test::graphOfType(GraphType::bar));
    // The limit is strict: a duration of 12 takes the red, while exactly 11 keeps the base orange.
    // pointColors runs parallel to ys, so the same index is used in both.
    const GraphPlotSeries &duration = shown.graph.plotSeries()[1];
    EXPECT_EQ(duration.color, QColor::fromRgba(0xFFFF9800));
    for (size_t i = 0; i < duration.ys.size(); ++i)
        EXPECT_EQ(duration.pointColors[i],
            *duration.ys[i] > 11 ? QColor::fromRgba(0xFFE53935) : QColor::fromRgba(0xFFFF9800))
            << i;
    // Line points beyond a limit carry the limit's colour in their markers.
    Shown line(config(), test::graphOfType(GraphType::line));
    // One marker in the limit's colour is enough, because the points within the limit keep another
    // colour.
    bool coloured = false;
    for (const GraphDrawnSeries &d : line.graph.drawnSeries())
        if (d.shape == GraphDrawnSeries::Shape::line && d.name == "Duration")
            for (const GraphDrawnSeries::Marker &m : d.markers)
                coloured = coloured || m.color == QColor::fromRgba(0xFFE53935);
    EXPECT_TRUE(coloured);
}

TEST(BasicGraph, PixelsAtKnownPointsLightAndDark)
{
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        Shown shown(config(), test::graphOfType(GraphType::bar));
        const QImage image = shown.graph.chartView()->grab().toImage();
        // The probe sits four hours, 14,400,000 ms, to the left of the first date. Two column
        // series share the day side by side, so the first one's column lies left of the centre.
        // Half of the value keeps the probe away from the column's top edge.
        const GraphPlotSeries &distance = shown.graph.plotSeries()[0];
        // Half-way up the first column of the first series.
        const auto px = shown.graph.pixelOf(distance.xs[0] - 3'600'000.0 * 4, *distance.ys[0] / 2);
        ASSERT_TRUE(px);
        EXPECT_TRUE(colourNear(image, *px, distance.color)) << dark;
        // Above the tallest value there is only the background.
        const auto above
            = shown.graph.pixelOf(distance.xs[0], shown.graph.plotSeries()[1].ys[0].value() * 3);
        // Three times the first duration can lie beyond the axis; the check is then skipped.
        // Radius 1 keeps the square small, so that it does not reach a neighbouring column.
        if (above && shown.graph.plotArea().contains(*above)) {
            EXPECT_FALSE(colourNear(image, *above, distance.color, 1)) << dark;
        }
    }
    // The theme is application-wide, so the light one is put back for the tests that follow.
    applyApplicationTheme(false);
}

// A lone week's column over a year is a week wide, not a day's hairline.
TEST(BasicGraph, ALoneBucketsColumnIsAsWideAsItsPeriod)
{
    // The distances bracket half the period. A week's column reaches 3.5 days from its centre, so
    // 2.5 has to be covered and 4.5 has to be free; a month's reaches about 15, tested at 10 and
    // 20. A single day is about two pixels wide in a year over 720 pixels, too thin to probe from
    // inside.
    const struct
    {
        XAxisType axis;
        double inside; // days from the bucket's centre that the column covers (0: none checked)
        double outside; // and days from it that it leaves alone
    } cases[]
        = {{XAxisType::week, 2.5, 4.5}, {XAxisType::month, 10, 20}, {XAxisType::date, 0, 2.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(enumName(c.axis).toStdString());
        VelmoraVariable v
            = test::graphVariable("a", "training.distance", GraphType::bar, 0xFF2196F3, "Distance");
        v.calculationType = CalculationType::sum;
        // Over a year, as the premade weekly charts are.
        BasicGraphWidget graph(config(c.axis),
            {test::withRows(v,
                {ValueMap {
                    {"date", DateTime::local(2024, 6, 4, 8)}, {"training.distance", 10.0}}})},
            {}, DateTime::local(2024, 1, 1), DateTime::local(2024, 12, 31));
        // Shown has no parameters for the start and end date, so the graph is built, shown and
        // waited for here by hand.
        graph.resize(720, 420);
        graph.show();
        QApplication::processEvents();
        ASSERT_TRUE(
            test::waitUntil([&] { return !graph.chartView() || graph.isPictureCurrent(); }));
        ASSERT_FALSE(graph.plotSeries().empty());
        const GraphPlotSeries &s = graph.plotSeries()[0];
        // The single row has to end up in a single bucket, whose x is the centre for the distances
        // below.
        ASSERT_EQ(s.xs.size(), 1u);
        const QImage image = graph.chartView()->grab().toImage();
        // Days become milliseconds with 86,400,000 per day, and the height 5 is half of the one
        // value 10. A point without a pixel gives false, so it counts as not covered.
        const auto colourAt = [&](double days) {
            const auto px = graph.pixelOf(s.xs[0] + days * 86'400'000.0, 5);
            return px && colourNear(image, *px, s.color, 1);
        };
        // Probing both sides shows that the column is centred on its bucket and not merely wide
        // enough in one direction.
        for (double side : {-1.0, 1.0}) {
            if (c.inside > 0) {
                EXPECT_TRUE(colourAt(side * c.inside)) << side;
            }
            EXPECT_FALSE(colourAt(side * c.outside)) << side;
        }
    }
}

TEST(BasicGraph, GapsSplitLinesOnlyWhenMissingPointsAreShown)
{
    auto vars = test::graphOfType(GraphType::line);
    vars.resize(1);
    vars[0].variable.showAverage = false;
    GraphConfiguration c = config();
    // Counts the runs, the unbroken pieces a line is drawn in. A trend is drawn with a line shape
    // as well, so the kind of the plot series behind the drawn one is checked through its index to
    // leave it out.
    auto lineCount = [](const BasicGraphWidget &g) {
        int n = 0;
        for (const GraphDrawnSeries &d : g.drawnSeries())
            if (d.shape == GraphDrawnSeries::Shape::line
                && g.plotSeries()[d.plot].kind == Kind::line)
                n += int(d.runs.size());
        return n;
    };
    Shown joined(c, vars);
    EXPECT_EQ(lineCount(joined.graph), 1);
    // The first graph holds its own copy of the configuration, so this change affects just the
    // second. The range covers 1 to 14 March, and the absent day now cuts the line into two runs.
    c.showMissingPoints = true;
    c.timeRange = VelmoraTimeRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 14),
        VelmoraTimeRangeQuickSelection::custom);
    Shown split(c, vars);
    EXPECT_EQ(lineCount(split.graph), 2); // day 6 is missing
}

TEST(BasicGraph, TrackballHeadersPerAxisTypeAndValues)
{
    Shown shown(config(), test::graphOfType(GraphType::line));
    const auto px
        = shown.graph.pixelOf(double(DateTime::local(2024, 3, 5).millisecondsSinceEpoch()), 5);
    ASSERT_TRUE(px);
    shown.graph.showTrackballAtPixel(*px);
    const QStringList texts = shown.graph.trackballTexts();
    // The line graph has four plot series but is expected to give two texts. The first one starts
    // with the date header.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Mar 05, 2024\nDistance: ")))
        << texts[0].toStdString();
    shown.graph.hideTrackball();
    EXPECT_TRUE(shown.graph.trackballTexts().isEmpty());

    GraphConfiguration week = config(XAxisType::week);
    GraphConfiguration month = config(XAxisType::month);
    // 1 January 2021 is a Friday that ISO numbering still puts in week 53 of 2020; week 1 begins
    // on Monday the 4th. The month header for the same day is M1, so week and month may belong to
    // different years.
    const Value friday(DateTime::local(2021, 1, 1).millisecondsSinceEpoch());
    EXPECT_EQ(trackballHeader(friday, week, std::nullopt), QStringLiteral("W53"));
    EXPECT_EQ(trackballHeader(
                  Value(DateTime::local(2021, 1, 4).millisecondsSinceEpoch()), week, std::nullopt),
        QStringLiteral("W1"));
    EXPECT_EQ(trackballHeader(friday, month, std::nullopt), QStringLiteral("M1"));
    EXPECT_EQ(trackballHeader(Value(DateTime::local(2024, 3, 5, 13, 7, 9).millisecondsSinceEpoch()),
                  config(XAxisType::hour), std::nullopt),
        QStringLiteral("13:07"));
    EXPECT_EQ(trackballHeader(Value(DateTime::local(2024, 3, 5, 13, 7, 9).millisecondsSinceEpoch()),
                  config(XAxisType::intraDay), std::nullopt),
        QStringLiteral("13:07:09"));
    EXPECT_EQ(trackballHeader(Value("Running"), config(XAxisType::category), std::nullopt),
        QStringLiteral("Running"));
    // The given pattern contains hours and minutes, but on a date axis the header is expected to
    // hold the date part alone.
    EXPECT_EQ(trackballHeader(Value(DateTime::local(2024, 3, 5, 13).millisecondsSinceEpoch()),
                  config(), QStringLiteral("dd.MM.yyyy HH:mm")),
        QStringLiteral("05.03.2024"));
    // A value that is not a number cannot be formatted as a date, so the text passed in comes back
    // unchanged.
    EXPECT_EQ(formatGraphXAxisValue(Value(std::nan("")), XAxisType::date, "kit", std::nullopt),
        QStringLiteral("kit"));
}

TEST(BasicGraph, LegendStylesAndItemWidths)
{
    // The arguments 50 and 20 appear in the sums where a style uses them: classic is 96 wide with
    // both, compact is 62 and compactPills 84 with just the 50, and the cards width of 88 contains
    // neither.
    const std::vector<std::pair<GraphLegendStyle, QSizeF>> sizes {
        {GraphLegendStyle::classic, {12 + 6 + 50 + 8 + 20, 20}},
        {GraphLegendStyle::compact, {8 + 4 + 50, 16}},
        {GraphLegendStyle::compactPills, {10 + 8 + 6 + 50 + 10, 24}},
        {GraphLegendStyle::cards, {12 + 64 + 12, 52}}};
    for (const auto &[style, size] : sizes)
        EXPECT_EQ(legendItemSize(style, 50, 20), size) << int(style);
    // Two items of 100 fit into 250 and the third would need 300, so it starts a second row. An
    // empty legend takes no row at all.
    EXPECT_EQ(legendRowCount({100, 100, 100}, 250), 2);
    EXPECT_EQ(legendRowCount({}, 250), 0);

    GraphConfiguration c = config();
    c.legendStyle = GraphLegendStyle::cards;
    Shown shown(c, test::graphOfType(GraphType::line));
    ASSERT_TRUE(shown.graph.legend());
    // Two entries stand against four plot series, so the trend and the average get no entry of
    // their own.
    EXPECT_EQ(shown.graph.legend()->items().size(), size_t(2));
    EXPECT_EQ(shown.graph.legend()->items()[0].name, QStringLiteral("Distance"));
    c.showLegend = false;
    Shown without(c, test::graphOfType(GraphType::line));
    EXPECT_FALSE(without.graph.legend());

    // A metric added but not chosen yet draws nothing and has no legend entry.
    c.showLegend = true;
    // This variable has just a key and an average switched on, with no rows and no data field
    // chosen.
    std::vector<VelmoraVariableWithData> withUnchosen = test::graphOfType(GraphType::line);
    VelmoraVariable unchosen;
    unchosen.key = QStringLiteral("new");
    unchosen.showAverage = true;
    withUnchosen.push_back(test::withRows(unchosen, {}));
    Shown adding(c, std::move(withUnchosen));
    ASSERT_TRUE(adding.graph.legend());
    EXPECT_EQ(adding.graph.legend()->items().size(), size_t(2));
    // Average series are named after their variable, as in "Distance.average". A variable without
    // a name would leave ".average", so a leading dot gives away a series that should not exist.
    for (const GraphPlotSeries &s : adding.graph.plotSeries())
        EXPECT_FALSE(s.name.startsWith(QLatin1Char('.'))) << s.name.toStdString();
}

TEST(BasicGraph, EmptyStateAndContextMenuDate)
{
    // Without variables there is no chart view, and the empty state takes its place. If it fills
    // the widget's 420 pixels, 40 % would be 168, so the icon ends at its upper bound of 80.
    Shown empty(config(), {});
    EXPECT_FALSE(empty.graph.chartView());
    auto *emptyState = empty.graph.findChild<GraphEmptyState *>("graphEmptyState");
    ASSERT_TRUE(emptyState);
    EXPECT_EQ(emptyState->shownLines(), QStringList {QStringLiteral("No data to display")});
    // The bike is 40 % of the height, within 40..80.
    EXPECT_EQ(emptyState->icon()->width(), 80);
    EXPECT_NEAR(emptyState->icon()->geometry().center().x(), emptyState->width() / 2, 1);

    // Declared before the graph because the builder writes to it by reference. The builder hands
    // its items to the done callback instead of returning them.
    std::optional<GraphContextMenuData> asked;
    GraphFeatureConfig features;
    features.enableContextMenu = true;
    features.contextMenuItemsBuilder = [&](const GraphContextMenuData &data, auto done) {
        asked = data;
        done(std::vector<GraphMenuItem> {{"Open day", [] {}}});
    };
    Shown shown(config(), test::graphOfType(GraphType::line), features);
    const DateTime day = DateTime::local(2024, 3, 9);
    // Five hours into 9 March, so that the lookup below has to take the position back to midnight
    // of that day.
    const auto px = shown.graph.pixelOf(double(day.millisecondsSinceEpoch()) + 3'600'000.0 * 5, 5);
    ASSERT_TRUE(px);
    EXPECT_EQ(
        shown.graph.contextMenuDateAt(*px)->millisecondsSinceEpoch(), day.millisecondsSinceEpoch());
    QContextMenuEvent event(QContextMenuEvent::Mouse, px->toPoint(),
        shown.graph.chartView()->mapToGlobal(px->toPoint()));
    // sendEvent delivers the event directly, and the builder calls done at once, so the menu can
    // be looked up without processing further events.
    QApplication::sendEvent(shown.graph.chartView(), &event);
    ASSERT_TRUE(asked && asked->date);
    EXPECT_EQ(asked->date->millisecondsSinceEpoch(), day.millisecondsSinceEpoch());
    // The kit's menu, with its top left at the pointer.
    auto *overlay = shown.graph.window()->findChild<ModalOverlay *>("VelmoraMenuOverlay");
    ASSERT_TRUE(overlay);
    auto *label = overlay->findChild<QLabel *>("menu_label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Open day"));
    const QPoint pointer = shown.graph.chartView()->mapToGlobal(px->toPoint());
    const QPoint labelAt = label->mapToGlobal(QPoint(0, 0));
    EXPECT_GE(labelAt.x(), pointer.x());
    EXPECT_GE(labelAt.y(), pointer.y());
    // manhattanLength adds both distances: a label 20 to the right and 30 below gives 50 and
    // passes. The two checks before it rule out a label left of or above the pointer.
    EXPECT_LE((labelAt - pointer).manhattanLength(), 60);
    overlay->closeOverlay();
    QApplication::processEvents();

    // No items: nothing opens.
    features.contextMenuItemsBuilder
        = [&](const GraphContextMenuData &, auto done) { done(std::vector<GraphMenuItem> {}); };
    // Data and size equal those of the previous graph, so the pixel found there can be reused.
    Shown none(config(), test::graphOfType(GraphType::line), features);
    QContextMenuEvent again(QContextMenuEvent::Mouse, px->toPoint(),
        none.graph.chartView()->mapToGlobal(px->toPoint()));
    QApplication::sendEvent(none.graph.chartView(), &again);
    EXPECT_FALSE(none.graph.window()->findChild<ModalOverlay *>("VelmoraMenuOverlay"));

    std::vector<VelmoraVariableWithData> cats {
        test::withRows(test::graphVariable("c", "training.distance", GraphType::bar, 0xFF2196F3),
            {ValueMap {{"sport", "Running"}, {"training.distance", 3}}})};
    // A category axis has no dates, so a position in the chart yields no date for the menu.
    Shown category(config(XAxisType::category), cats);
    EXPECT_FALSE(category.graph.contextMenuDateAt(QPointF(100, 100)));
}

/// Counts the paints a widget receives.
struct PaintCount : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint and 0 for other events. Returning false lets the event
        // go on to the view, which would otherwise never paint.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The chart is painted into an image on a worker: a new size lays it out again, the view
// paints only once the new images are up, and the old ones stay until then.
TEST(BasicGraph, ANewSizeIsPaintedOnAWorkerAndShownWhenItLands)
{
    Shown shown(config(), test::graphOfType(GraphType::line));
    const QSize before = shown.graph.chartView()->size();
    PaintCount counted;
    // Installed after Shown has finished, so the paints of the first picture are not counted.
    shown.graph.chartView()->installEventFilter(&counted);
    // Listened to before the resize: on a fast worker the new images can land while the
    // resize's posted events are sent.
    std::optional<int> paintsAtLand;
    // The count is noted at the moment the images land. The wait below needs a higher count than
    // this, which proves a paint that came after the landing and not one caused by the resize
    // itself.
    QObject::connect(shown.graph.chartView(), &chart::ChartPictureView::pictureShown, &counted,
        [&] { paintsAtLand = counted.paints; });
    shown.graph.resize(560, 420);
    // Delivers the posted resize and layout events without a full pass of the event loop. The
    // layout has to be new already at this point, even though the picture may still be the old
    // one.
    QApplication::sendPostedEvents();
    ASSERT_NE(shown.graph.chartView()->size(), before);
    EXPECT_EQ(shown.graph.laidOutSize(), shown.graph.chartView()->size());
    EXPECT_FALSE(shown.graph.chartView()->images().under.isNull()); // the last images stay up
    ASSERT_TRUE(test::waitUntil([&] {
        return paintsAtLand && shown.graph.isPictureCurrent() && counted.paints > *paintsAtLand;
    })); // the landed images, with the window's next paint
    // The image is in device pixels: a view of 500 by 300 at a ratio of 2 needs an image of 1000
    // by 600.
    EXPECT_EQ(shown.graph.chartView()->images().under.size(),
        shown.graph.chartView()->size() * shown.graph.chartView()->devicePixelRatioF());
}

// The images a worker painted are let go of when new ones replace them and when the chart goes:
// a copy kept here ends up the only one left (they are freed on a worker, which must not keep
// them).
TEST(BasicGraph, ReplacedAndLastPicturesAreLetGoOf)
{
    // QImage shares its data between copies, and isDetached is true once a copy is the sole
    // holder. Both copies are declared outside the inner block so that they outlive the graph and
    // can witness its release.
    QImage replaced;
    QImage last;
    {
        Shown shown(config(), test::graphOfType(GraphType::line));
        replaced = shown.graph.chartView()->images().under;
        ASSERT_FALSE(replaced.isNull());
        EXPECT_FALSE(replaced.isDetached()); // the view holds it too
        shown.graph.resize(560, 420);
        // The size is compared as well, so that the wait cannot end while the view still holds the
        // images of the old size.
        ASSERT_TRUE(test::waitUntil([&] {
            return shown.graph.isPictureCurrent()
                && shown.graph.chartView()->images().under.size() != replaced.size();
        }));
        // The old images are released on a worker, possibly a little after the new ones are shown,
        // hence a wait instead of a direct check.
        EXPECT_TRUE(test::waitUntil([&] { return replaced.isDetached(); }));
        last = shown.graph.chartView()->images().under;
        EXPECT_FALSE(last.isDetached());
    }
    EXPECT_TRUE(test::waitUntil([&] { return last.isDetached(); }));
}

TEST(BasicGraph, TagColoursAndMarkers)
{
    GraphConfiguration c = config();
    c.showTags = true;
    auto vars = test::graphOfType(GraphType::line);
    vars.resize(1);
    ValueMap &row = vars[0].data[2];
    // The second tag has an empty name and a colour that cannot be parsed. It is expected to fall
    // back to its abstractTagId as the name and to the blue 0xFF2196F3.
    row.insert("_tagObjects",
        ValueList {ValueMap {{"customName", "Race"}, {"color", "FF9800"}},
            ValueMap {{"customName", ""}, {"abstractTagId", "a1"}, {"color", "zz"}}});
    Shown shown(c, vars);
    const auto &tag = std::find_if(shown.graph.plotSeries().begin(), shown.graph.plotSeries().end(),
        [](const GraphPlotSeries &s) { return s.name == "Tag: Race"; });
    ASSERT_NE(tag, shown.graph.plotSeries().end());
    EXPECT_EQ(tag->color, QColor::fromRgba(0xFFFF9800)); // six digits are opaque
    EXPECT_DOUBLE_EQ(*tag->ys[0], 1.0);
    // The lookup uses 15:00 on 3 March and still has to find the tags of that day's row.
    const auto chips = tagsForXValue(vars[0].data, c, Value(DateTime::local(2024, 3, 3, 15)));
    ASSERT_EQ(chips.size(), size_t(2));
    EXPECT_EQ(chips[1], (std::pair<QString, uint32_t> {"a1", 0xFF2196F3}));
    // The second number is taken off the first one's distance from zero: -4 moves up to -3, and 5
    // moves down to 2.
    EXPECT_DOUBLE_EQ(tagMarkerY(-4, 1), -3);
    EXPECT_DOUBLE_EQ(tagMarkerY(5, 3), 2);
}

TEST(GraphRules, PointColourLimitsAndSmoothLines)
{
    VelmoraVariable v;
    v.limits = {GraphLimit("a", 150, 0xFFFF0000, LimitType::moreThan),
        GraphLimit("b", 100, 0xFF00FF00, LimitType::moreThan)};
    // 160 exceeds both limits and takes the colour of the higher one. 100 is not more than 100, so
    // it keeps the default colour.
    const std::vector<std::pair<double, uint32_t>> cases {
        {160, 0xFFFF0000}, {120, 0xFF00FF00}, {100, 0xFF000000}, {50, 0xFF000000}};
    for (const auto &[value, colour] : cases)
        EXPECT_EQ(getPointColor(v, value, 0xFF000000), colour) << value;
    v.limits = {GraphLimit("a", 10, 0xFFFF0000, LimitType::lessThan),
        GraphLimit("b", 20, 0xFFFFA500, LimitType::lessThan)};
    // 5 lies below both limits, and the one at 20 decides although it stands second in the list.
    // As with moreThan, the limit with the higher value gives the colour.
    EXPECT_EQ(getPointColor(v, 5, 0xFF000000), 0xFFFFA500u);
    // A monotone curve never leaves the range of its two neighbours.
    const std::vector<QPointF> pts {{0, 0}, {1, 10}, {2, 10}, {3, 0}, {4, 5}};
    for (const QPointF &p : monotoneSpline(pts))
        EXPECT_TRUE(p.y() >= -1e-9 && p.y() <= 10 + 1e-9) << p.x() << " " << p.y();
    // The points lie exactly on y = 1 + 2x, so the trend's end at x = 2 has to be 5.
    const auto trend = linearTrend({{0, 1}, {1, 3}, {2, 5}});
    ASSERT_TRUE(trend);
    EXPECT_DOUBLE_EQ(trend->second.y(), 5);
    // Each result is the mean of a point and the one before it: (1 + 3) / 2 = 2 and (3 + 5) / 2 =
    // 4. The first point has no predecessor and drops out.
    EXPECT_EQ(movingAverage({{0, 1}, {1, 3}, {2, 5}}), (std::vector<QPointF> {{1, 2}, {2, 4}}));
    // Month ranges widen to whole months: 15 March goes back to the 1st, and 10 June goes on to
    // the 30th.
    const auto month = dateAxisRange(
        XAxisType::month, DateTime::local(2024, 3, 15), DateTime::local(2024, 6, 10), false);
    EXPECT_EQ(month.first, DateTime::local(2024, 3, 1));
    EXPECT_EQ(month.second, DateTime::local(2024, 6, 30));
    // 6 March 2024 is a Wednesday. The start moves back to Monday the 4th but keeps its 14:00, and
    // the end stays as given.
    const auto week = dateAxisRange(
        XAxisType::week, DateTime::local(2024, 3, 6, 14), DateTime::local(2024, 3, 10, 9), false);
    EXPECT_EQ(week.first, DateTime::local(2024, 3, 4, 14));
    EXPECT_EQ(week.second, DateTime::local(2024, 3, 10, 9));
    EXPECT_FALSE(dateAxisRange(XAxisType::week, DateTime::local(2024, 3, 6), {}, true).first);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(CorrelationHeatmap, CellsStrengthsColoursAndLabels)
{
    // The results fit (width - 64) / count, held between 32 and 64. For 400 and 3 that is 112,
    // capped to 64; for 400 and 10 it is 33.6; for 100 and 10 it is 3.6, raised to 32.
    EXPECT_DOUBLE_EQ(heatmapCellSide(400, 3), 64);
    EXPECT_DOUBLE_EQ(heatmapCellSide(400, 10), 33.6);
    EXPECT_DOUBLE_EQ(heatmapCellSide(100, 10), 32);
    // The word depends on the size of r and not on its sign: -0.79 is strong, just short of the
    // 0.8 that counts as very strong.
    const std::vector<std::pair<double, QString>> strengths {{0.8, "Very strong"},
        {-0.79, "Strong"}, {0.4, "Moderate"}, {0.2, "Weak"}, {0, "Very weak"}};
    for (const auto &[r, word] : strengths)
        EXPECT_EQ(correlationStrength(r), word) << r;
    EXPECT_EQ(
        correlationTooltip("A", "B", -0.79), QStringLiteral("A vs B\nr = -0.790\nStrong negative"));
    EXPECT_EQ(
        correlationTooltip("A", "B", 0), QStringLiteral("A vs B\nr = 0.000\nVery weak negative"));
    EXPECT_EQ(correlationTooltip("A", "A", 1), QStringLiteral("A"));
    // The language is application-wide. Finnish changes the words and also the decimal separator,
    // and English has to be back before the tooltips of the widget are compared further down.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    EXPECT_EQ(correlationTooltip("A", "B", -0.79),
        QString::fromUtf8("A vs. B\nr = -0,790\nVahva negatiivinen"));
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    // Sixteen letters are cut to twelve plus three dots. Fifteen stay whole, as the shortened form
    // would be just as long.
    EXPECT_EQ(heatmapLabel("abcdefghijklmnop"), QStringLiteral("abcdefghijkl..."));
    EXPECT_EQ(heatmapLabel("abcdefghijklmno"), QStringLiteral("abcdefghijklmno"));
    EXPECT_EQ(correlationColor(1, false), QColor::fromRgba(0xFFD55B5B));
    EXPECT_EQ(correlationColor(-1, true), QColor::fromRgba(0xFF4A90D9));
    EXPECT_EQ(correlationColor(0, true), QColor::fromRgba(0xFF2A2A2E));
    EXPECT_EQ(correlationTextColor(QColor(Qt::white)), QColor(Qt::black));

    CorrelationMatrix m;
    m.correlationMatrix = {{"a", {{"a", 1.0}, {"b", 0.5}}}, {"b", {{"a", 0.5}, {"b", 1.0}}}};
    // "c" is among the names but not in the matrix, so its cells exist without a value behind
    // them.
    CorrelationHeatmapWidget map(m, {"a", "b", "c"}, false);
    map.resize(400, 360);
    map.show();
    QApplication::processEvents();
    // The widget keeps 24 pixels of its width for itself. With three names the side still ends at
    // the cap, since (376 - 64) / 3 is 104.
    EXPECT_DOUBLE_EQ(map.cellSide(), heatmapCellSide(400 - 24, 3));
    EXPECT_EQ(map.tooltipAt(map.cellRect(0, 1).center().toPoint()),
        QStringLiteral("a vs b\nr = 0.500\nModerate positive"));
    EXPECT_TRUE(map.tooltipAt(map.cellRect(2, 0).center().toPoint()).isEmpty()); // "c" is missing
    // The sample is taken 4 pixels in from the corner of the cell, away from its edge. A diagonal
    // cell has r = 1, so its fill has to be the colour for full positive correlation.
    const QImage image = map.grab().toImage();
    EXPECT_EQ(image.pixelColor(map.cellRect(0, 0).topLeft().toPoint() + QPoint(4, 4)),
        correlationColor(1, false));
}

} // namespace
} // namespace velmora
