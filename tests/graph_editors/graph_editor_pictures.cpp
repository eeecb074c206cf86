/*
 * Renders the graph editors to PNG files, once in the light and once in the dark theme, for people
 * to look at; it asserts nothing. Each block of main() makes a page, puts one editor on it as a
 * child, sizes and shows it, opens a sheet or row where the picture needs one, and calls save(),
 * which lets the window come to rest before grabbing it. The page widths mostly come in pairs one
 * pixel apart, so that both sides of a layout limit are pictured.
 */
#include "core/foundation/registry/service_registry.h"
#include "graph_views/graph_fixtures.h"
#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/graph_editors/widget_editor/graph_widget_editor.h"
#include "kit/query_pickers/input/queryable_metrics_source.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>

using namespace velmora;

namespace {

// Set once in main() before the first save(), which builds each file path from it.
QString outDir;

// Reports itself loaded from the start and gives the same three metrics as available and as all,
// so no picture catches a loading state.
class PictureMetrics final : public QueryableMetricsSource
{
public:
    std::vector<VelmoraQuerableMetric> availableMetrics() const override { return list(); }
    std::vector<VelmoraQuerableMetric> allMetrics() const override { return list(); }
    bool isInitialized() const override { return true; }
    bool isLoading() const override { return false; }

private:
    static std::vector<VelmoraQuerableMetric> list()
    {
        std::vector<VelmoraQuerableMetric> out;
        for (const char *v : {"training.distance", "training.hr_min", "training.hr_max"}) {
            VelmoraQuerableMetric m;
            m.variable = QString::fromUtf8(v);
            out.push_back(m);
        }
        return out;
    }
};

void settle()
{
    // Handling one event can post others, hence several passes. Deferred deletes are sent
    // explicitly because main() never enters exec(), and processEvents() alone would leave widgets
    // given to deleteLater() alive and possibly in the picture.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The frames' series grow in over 150 ms; a picture shows them grown.
    QElapsedTimer grown;
    grown.start();
    // Polls for the full 400 ms even when nothing is pending, so a block that settles twice before
    // its picture takes at least 800 ms.
    while (grown.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void save(QWidget &window, const QString &name, int width, bool dark)
{
    settle();
    // Width 849 in the light theme gives "graph_frame_849_light.png" in the output directory. A
    // name used twice with the same width and theme would overwrite the earlier picture.
    window.grab().save(QStringLiteral("%1/%2_%3_%4.png")
                           .arg(outDir, name)
                           .arg(width)
                           .arg(dark ? "dark" : "light"));
}

std::unique_ptr<QWidget> page(int width, int height)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("VelmoraPage"));
    w->setAttribute(Qt::WA_StyledBackground);
    w->resize(width, height);
    w->show();
    return w;
}

// One plain metric with a limit, and one range metric that has no metric field of its own and
// takes its lower and upper bounds from two children. The children's positions count from 0 again
// within their parent.
std::vector<VelmoraVariable> metrics()
{
    VelmoraVariable a = newGraphMetric(QStringLiteral("a"), 0, 0xFF2196F3);
    a.metric = QStringLiteral("training.distance");
    a.name = QStringLiteral("Distance");
    a.limits = {GraphLimit(QStringLiteral("l"), 11, 0xFFE53935, LimitType::moreThan)};
    VelmoraVariable p = newGraphMetric(QStringLiteral("p"), 1, 0xFF607D8B);
    p.type = GraphType::range;
    VelmoraVariable lo = newGraphMetric(QStringLiteral("lo"), 0, 0xFF42A5F5);
    lo.metric = QStringLiteral("training.hr_min");
    VelmoraVariable hi = newGraphMetric(QStringLiteral("hi"), 1, 0xFFEF5350);
    hi.metric = QStringLiteral("training.hr_max");
    p.children = {lo, hi};
    return {a, p};
}

std::vector<VelmoraVariableWithData> data()
{
    auto out = test::graphOfType(GraphType::line);
    // The chart gets the same points as data and as series data.
    for (auto &v : out)
        v.seriesData = v.data;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    loadUiFonts();
    PictureMetrics source;
    GraphEditorServices services;
    services.metricsSource = &source;
    for (bool dark : {false, true}) {
        // Applied before the widgets of this pass are built, so they are created under the theme
        // they are pictured in.
        applyApplicationTheme(dark);
        for (int width : {849, 850}) {
            // The page is declared before the editor on purpose. Locals die in reverse order, so
            // the editor leaves its parent first; the other way round the page would delete a
            // child that lives on the stack.
            auto w = page(width, 1500);
            GraphWithControlButtonsController controller({}, nullptr);
            DataGraphInputs in;
            in.graphConfiguration.metrics = metrics();
            in.graphMetrics = metrics();
            in.variablesWithData = data();
            DataGraphWithControlButtons frame(in, {}, &controller, services, w.get());
            // The page has no layout, so each editor is sized by hand to fill it or a part of it.
            frame.setGeometry(0, 0, width, 1500);
            frame.show();
            save(*w, QStringLiteral("graph_frame"), width, dark);
        }
        for (int width : {899, 900, 1200}) {
            auto w = page(width, 900);
            GraphVariableListInputs in;
            in.variables = metrics();
            GraphVariableList list(in, {}, services, w.get());
            list.setGeometry(0, 0, width, 900);
            list.show();
            save(*w, QStringLiteral("metric_list"), width, dark);
        }
        for (int width : {979, 980}) {
            auto w = page(width, 1100);
            GraphConfiguration c;
            c.metrics = metrics();
            VelmoraWidgetSpecV2 doc(QStringLiteral("w"), QStringLiteral("Chart"),
                WidgetKind::visualization, WidgetLayout(), std::make_shared<AnalyticsQueryData>(),
                std::make_shared<ChartPresentation>(), VelmoraTimeRange());
            GraphWidgetEditor editor(QStringLiteral("w"), graphWidgetWithConfiguration(doc, c), {},
                false, nullptr, services, w.get());
            editor.setGeometry(0, 0, width, 1100);
            editor.show();
            save(*w, QStringLiteral("graph_widget_editor"), width, dark);
        }
        for (int width : {849, 850}) {
            auto w = page(width, 500);
            GraphLimitEditor limits(
                {GraphLimit(QStringLiteral("a"), 5, 0xFFE53935, LimitType::moreThan),
                    GraphLimit(QStringLiteral("b"), 12.5, 0xFF43A047, LimitType::lessThan)},
                {}, services, w.get());
            // A margin of 8 on each side makes the editor 833 wide on the 849 page and 834 on the
            // 850 page.
            limits.setGeometry(8, 8, width - 16, 200);
            limits.show();
            settle();
            // Only the narrower page gets the bottom sheet; the other picture shows the editor as
            // it stands.
            if (width == 849)
                limits.showMobileBottomSheet();
            save(*w, QStringLiteral("limit_editor"), width, dark);
        }
        {
            auto w = page(420, 900);
            GraphLimitEditorMobile limits(
                {GraphLimit(QStringLiteral("a"), 5, 0xFFE53935, LimitType::moreThan)}, {}, services,
                w.get());
            limits.setGeometry(8, 8, 404, 880);
            limits.show();
            // Brings the freshly shown editor to rest before its first row is toggled.
            settle();
            limits.toggleRow(0);
            save(*w, QStringLiteral("limit_editor_mobile"), 420, dark);
        }
        {
            auto w = page(420, 900);
            GraphDataSelectorInputs in;
            in.variable = metrics()[0];
            in.color = QColor(0xFF2196F3);
            // The selector takes the limits as an input of their own, so they are copied from the
            // variable to keep the two in agreement.
            in.limits = in.variable.limits;
            in.layoutType = VariableSelectorLayoutType::mobile;
            GraphDataSelector row(in, {}, services, w.get());
            row.setGeometry(0, 0, 420, 60);
            row.show();
            settle();
            // The sheet has to be opened and settled before its first section is toggled.
            row.mobile()->showEditBottomSheet();
            settle();
            row.mobile()->toggleSection(0);
            save(*w, QStringLiteral("mobile_metric_editor"), 420, dark);
        }
    }
    return 0;
}
