/*
 * Paints graph widgets from fixed data and saves each grab as a PNG, once in the light theme and
 * once in the dark. Nothing is compared or asserted. main works through four groups in turn: the
 * graph types, the correlation heatmap, the simple graph, and the special layouts such as rotated
 * axes and empty states. The theme is applied before a group builds its widgets. Graphs whose
 * picture comes from a worker go through settle before a trackball is placed and the grab is
 * taken.
 */
#include "graph_fixtures.h"
#include "kit/graph_views/simple/simple_graph.h"
#include "kit/graphs/correlation_heatmap_widget.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/ui_kit/theme/theme_controller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

using namespace velmora;

namespace {

// The charts are painted on a worker: the grab waits for their images.
void settle(QWidget &root)
{
    QElapsedTimer clock;
    clock.start();
    auto ready = [&] {
        // findChildren returns descendants and leaves out root itself, so root gets its own check
        // below. A graph without a chart view has no picture to wait for and counts as ready.
        for (auto *g : root.findChildren<BasicGraphWidget *>(Qt::FindChildrenRecursively))
            if (g->chartView() && !g->isPictureCurrent())
                return false;
        if (auto *g = qobject_cast<BasicGraphWidget *>(&root))
            return !g->chartView() || g->isPictureCurrent();
        return true;
    };
    // After 5000 ms the wait ends without an error, and the caller grabs whatever the widget shows
    // by then.
    while (!ready() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
}

} // namespace

// The first argument names the output directory, with the current one as the default. File names
// carry the theme, so the dark pass does not overwrite the light one.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Saving an image does not create missing directories, so the path is made first, parents
    // included.
    QDir().mkpath(dir);
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        // Casting the counter works as long as the enumerators run from 0 without holes. A type
        // placed after stackedArea100 gets no picture unless this bound moves too.
        for (int t = 0; t <= int(GraphType::stackedArea100); ++t) {
            const auto type = GraphType(t);
            GraphConfiguration c;
            c.id = enumName(type);
            // The remainder spreads four legend styles over the types: type 5, for example, gets
            // style 1.
            c.legendStyle = GraphLegendStyle(t % 4);
            BasicGraphWidget graph(c, test::graphOfType(type));
            graph.resize(720, 420);
            graph.show();
            QApplication::processEvents();
            settle(graph);
            // The lookup comes after settle because it depends on the layout. If the point has no
            // pixel, the picture is saved without a trackball.
            if (auto px
                = graph.pixelOf(double(DateTime::local(2024, 3, 7).millisecondsSinceEpoch()), 0))
                graph.showTrackballAtPixel(*px);
            QApplication::processEvents();
            graph.grab().save(QStringLiteral("%1/%2-%3.png")
                                  .arg(dir, enumName(type),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        CorrelationMatrix m;
        const QStringList names {"Distance", "Duration", "Average heart rate", "Sleep"};
        // The matrix is symmetric with 1 on the diagonal. The NaN pair, heart rate against sleep,
        // puts a cell without a usable coefficient into the picture.
        const double r[4][4] {{1, 0.86, 0.42, -0.3}, {0.86, 1, 0.1, -0.65},
            {0.42, 0.1, 1, std::nan("")}, {-0.3, -0.65, std::nan(""), 1}};
        for (int a = 0; a < 4; ++a) {
            std::vector<std::pair<QString, double>> row;
            for (int b = 0; b < 4; ++b)
                row.emplace_back(names[b], r[a][b]);
            m.correlationMatrix.emplace_back(names[a], row);
        }
        CorrelationHeatmapWidget map(m, names, dark);
        map.resize(400, map.sizeHint().height());
        map.setAutoFillBackground(true);
        map.show();
        QApplication::processEvents();
        map.grab().save(QStringLiteral("%1/heatmap-%2.png")
                            .arg(dir, dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        for (SimpleGraphType type : {SimpleGraphType::bar, SimpleGraphType::line}) {
            auto points = std::make_shared<std::vector<SimpleGraphDataPoint>>();
            // Index 5 holds the text "-" instead of a number, which leaves a gap inside the
            // series. Index 2, for example, gives 8000 + 3000 * sin(1.4) + 400, about 11356.
            for (int d = 0; d < 14; ++d)
                points->push_back({Value(DateTime::local(2024, 3, 1 + d)),
                    d == 5 ? Value("-") : Value(8000 + 3000 * std::sin(d * 0.7) + d * 200)});
            SimpleGraphSettings settings;
            settings.data = SimpleGraphData {points, "date", "training.distance", nullptr};
            settings.title = QStringLiteral("Distance");
            settings.type = type;
            settings.heightPx = 320;
            settings.showValuesTitle = type == SimpleGraphType::line;
            SimpleGraph graph(settings);
            graph.resize(560, 320);
            graph.show();
            QApplication::processEvents();
            graph.showTrackball(9);
            QApplication::processEvents();
            graph.grab().save(QStringLiteral("%1/simple-%2-%3.png")
                                  .arg(dir,
                                      type == SimpleGraphType::bar ? QStringLiteral("bar")
                                                                   : QStringLiteral("line"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    // The parts around the chart: trackball chips, axes on every side, correlations, empty states.
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The then callback runs once the picture has settled, so it can turn data values into
        // pixels. The events processed after it let its changes reach the widget before the grab.
        auto grabAt = [&](QWidget &w, QSize size, const QString &name,
                          const std::function<void()> &then = {}) {
            w.resize(size);
            w.show();
            QApplication::processEvents();
            settle(w);
            if (then)
                then();
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, name, theme));
        };
        GraphConfiguration tags;
        tags.id = "tags";
        tags.showTags = true;
        auto tagged = test::graphOfType(GraphType::bar);
        // The rows of 5 March get two tags whose colours are written in two forms, with 0x and
        // eight digits and as six bare digits. The trackball below is placed on the same date to
        // bring them up.
        for (ValueMap &row : tagged[0].data)
            if (row.value(u"date").toDateTime().date() == QDate(2024, 3, 5))
                row.insert("_tagObjects",
                    ValueList {ValueMap {{"customName", "Race"}, {"color", "0xFF00C853"}},
                        ValueMap {{"customName", "Sick"}, {"color", "E53935"}}});
        BasicGraphWidget tagGraph(tags, tagged);
        grabAt(tagGraph, {720, 420}, "trackball-chips", [&] {
            if (auto px
                = tagGraph.pixelOf(double(DateTime::local(2024, 3, 5).millisecondsSinceEpoch()), 5))
                tagGraph.showTrackballAtPixel(*px);
        });
        GraphConfiguration sides;
        sides.id = "sides";
        auto sided = test::graphOfType(GraphType::smoothLine);
        // The second variable alone is moved to the right and top; the first keeps its default
        // sides.
        sided[1].variable.yAxisSide = YAxisSide::right;
        sided[1].variable.xAxisSide = XAxisSide::top;
        BasicGraphWidget sidesGraph(
            sides, sided, {}, std::nullopt, std::nullopt, GraphChartOptions {.rotateLabels = true});
        grabAt(sidesGraph, {720, 420}, "axes-rotated");
        GraphConfiguration corr;
        corr.id = "corr";
        corr.showCorrelations = true;
        corr.correlationMode = CorrelationMode::heatmap;
        CorrelationDisplayData data;
        for (const QString &a : {QStringLiteral("Distance"), QStringLiteral("Duration")}) {
            std::vector<std::pair<QString, double>> row;
            // A name paired with itself gets 1 and the other pairs -0.62, which makes a symmetric
            // 2 by 2 matrix.
            for (const QString &b : {QStringLiteral("Distance"), QStringLiteral("Duration")})
                row.emplace_back(b, a == b ? 1.0 : -0.62);
            data.correlationMatrix.correlationMatrix.emplace_back(a, row);
        }
        BasicGraphWidget corrGraph(corr, test::graphOfType(GraphType::line), {}, std::nullopt,
            std::nullopt, GraphChartOptions {.correlationData = data});
        grabAt(corrGraph, {720, 640}, "correlation-legend");
        // The height goes into the file name, as in empty-120, so the low and the tall picture do
        // not overwrite each other.
        for (int height : {120, 320}) {
            MultiTypeGraphWidget empty(GraphConfiguration {}, {});
            grabAt(empty, {360, height}, QStringLiteral("empty-%1").arg(height));
        }
        BasicGraphWidget none(GraphConfiguration {}, {});
        grabAt(none, {260, 160}, "basic-empty");
    }
    return 0;
}
