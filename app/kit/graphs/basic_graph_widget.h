#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "kit/graphs/basic_graph_geometry.h"
#include "kit/graphs/trackball_label_item.h"
#include "models/graph_data/correlation/correlation_display_data.h"
#include "models/graph_data/graph_chart_input.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/metric_statistics.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsTextItem;
class QCategoryAxis;
class QLabel;
class QValueAxis;
class QLineSeries;
class QAbstractSeries;
class QVBoxLayout;

namespace velmora {

class RichLegendWidget;
class ToastTimer;

/// The icon of a series kind in its trackball row.
TrackballIcon trackballIconFor(GraphPlotSeries::Kind kind);

/// How a chart is shown where it is placed, beside its data.
struct GraphChartOptions
{
    bool animate = false; // series grow in over 150 ms
    bool rotateLabels = false; // date and category x labels turned by 45 degrees
    std::optional<CorrelationDisplayData>
        correlationData {}; // for the legend's correlation display
    /// The trackball's linger after the pointer leaves; the interface thread's timer when unset.
    std::function<std::unique_ptr<ToastTimer>()> timers {};
};

/// The chart view of a metric graph on Qt Charts: axes by x-axis type, series per variable,
/// average and trend lines, tag markers, columns, stacks and the trackball as the chart's own
/// items, and the legend below. Everything is built once from its typed input
/// (buildGraphChartInput, on the data side); a new configuration is a new widget.
class BasicGraphWidget : public QWidget
{
    Q_OBJECT
public:
    BasicGraphWidget(GraphConfiguration configuration,
        std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig = {},
        std::optional<DateTime> startDate = {}, std::optional<DateTime> endDate = {},
        QWidget *parent = nullptr);
    BasicGraphWidget(GraphConfiguration configuration,
        std::vector<VelmoraVariableWithData> variables, GraphFeatureConfig featureConfig,
        std::optional<DateTime> startDate, std::optional<DateTime> endDate,
        GraphChartOptions options, QWidget *parent = nullptr);
    /// Draws what the data side built: the chart reads neither the clock nor date text.
    BasicGraphWidget(GraphChartInput input, GraphFeatureConfig featureConfig,
        std::optional<DateTime> startDate, std::optional<DateTime> endDate,
        GraphChartOptions options, QWidget *parent = nullptr);
    ~BasicGraphWidget() override;

    const GraphChartOptions &options() const { return m_options; }
    /// The floating labels now shown, one per series point.
    std::vector<const TrackballLabelItem *> trackballLabels() const;
    /// The y axis label texts at their values, as drawn (left axis, or the right one).
    std::vector<std::pair<double, QString>> yAxisLabels(bool rightAxis = false) const;

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    RichLegendWidget *legend() const { return m_legend; }
    const std::vector<GraphPlotSeries> &plotSeries() const { return m_plot; }
    const std::vector<VelmoraVariableWithData> &preparedVariables() const
    {
        return m_input.variables;
    }
    /// Holds the chart's layout (its layout requests and resizes) until layOutNow: a chart made
    /// before it is placed would be laid out at its size hint or the view's first size (in its
    /// scene's first polish, outside a paced turn), then again at its own.
    void holdLayout();
    /// Lays the chart out now (axes, plot area and the items placed on it) instead of at its
    /// posted layout request, so that a caller pacing its turns counts the work; call once the
    /// widget has its size (shown, or hidden at the size it is shown at).
    void layOutNow();
    /// Whether the chart took the dark theme's colours when it was built.
    bool builtDark() const { return m_dark; }
    /// Pixel of a data value in this widget's chart view; none before layout.
    std::optional<QPointF> pixelOf(double x, double y, bool rightAxis = false) const;

    /// The trackball other charts move: shows the labels at the bucket nearest the pixel.
    std::shared_ptr<ChartTrackball> trackball() const { return m_trackball; }
    void showTrackballAtPixel(const QPointF &pixel);
    void hideTrackball();
    /// Charts holding at least this many rows free them on a worker when they go.
    static constexpr size_t kRowsFreedOnAWorker = 200;
    /// The labels stay this long after the pointer leaves the chart.
    static constexpr int kTrackballLingerMs = 1000;
    /// Label texts now shown, one per series point: header, then "<name>: <value>" rows.
    QStringList trackballTexts() const;
    /// The date the context menu gets for a pixel: the x of the nearest point; none on
    /// category axes or without series rows.
    std::optional<DateTime> contextMenuDateAt(const QPointF &pixel) const;

Q_SIGNALS:
    void trackballMoved(int bucketIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildAxes();
    /// The scene's tall lines (vertical grid lines above all) are drawn in bands.
    void bandTallLines();
    void addVariableSeries(size_t index);
    void addTagSeries();
    void addAverageSeries(size_t index);
    void attach(QAbstractSeries *series, bool rightAxis, bool topAxis = false);
    void labelYAxis(QCategoryAxis *axis, const std::optional<QString> &metric);
    void buildEmptyState(QVBoxLayout *layout);
    void buildLegend(QVBoxLayout *layout);
    void placeItems();
    QColor themeColor(const VelmoraVariable &variable) const;
    void openContextMenu(const QPoint &viewPos);

    GraphChartInput m_input;
    const GraphConfiguration &m_configuration = m_input.configuration;
    const std::vector<VelmoraVariableWithData> &m_prepared = m_input.variables;
    GraphFeatureConfig m_features;
    GraphChartOptions m_options;
    std::optional<DateTime> m_startDate, m_endDate;
    bool m_dark = false;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    bool m_layoutHeld = false;
    // While the scene's queued call runs, and whether the window's paint was left for later.
    bool m_inSceneCall = false;
    bool m_windowPaintLeft = false;
    RichLegendWidget *m_legend = nullptr;
    QWidget *m_empty = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_xTop = nullptr;
    QCategoryAxis *m_y = nullptr;
    QCategoryAxis *m_yRight = nullptr;
    // Empty series on each axis pair: every data value is mapped through them.
    QLineSeries *m_anchor = nullptr;
    QLineSeries *m_anchorRight = nullptr;
    QAbstractSeries *anchor(bool rightAxis) const;
    std::vector<GraphPlotSeries> m_plot;
    std::vector<double> m_buckets; // sorted distinct x of the regular series
    std::vector<QString> m_categories;
    struct Column
    {
        size_t plot;
        size_t point;
        QGraphicsRectItem *item;
        double width; // in x units
        double offset; // centre offset in x units
    };
    std::vector<Column> m_columns;
    QGraphicsLineItem *m_trackLine = nullptr;
    std::vector<TrackballLabelItem *> m_labels;
    QStringList m_trackTexts;
    std::shared_ptr<ChartTrackball> m_trackball;
    std::unique_ptr<ToastTimer> m_leaveTimer;
};

} // namespace velmora
