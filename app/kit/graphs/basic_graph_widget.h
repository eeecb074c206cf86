#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "kit/graphs/basic_graph_geometry.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/graphs/trackball_label_item.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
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

class QVariantAnimation;
class QVBoxLayout;

namespace velmora {

class ToastTimer;

/// One axis of the graph as drawn: its name ("primaryXAxis", "secondaryXAxis",
/// "primaryYAxis", "secondaryYAxis"), its side, range and labels at their values.
struct GraphAxis
{
    QString name;
    Qt::Alignment alignment = Qt::AlignBottom;
    double min = 0;
    double max = 1;
    std::vector<std::pair<QString, double>> labels;
    double labelAngle = 0;
    QColor labelColor;
    bool visible = true;
    bool grid = false;
};

/// What the painter draws for one plot series (a line's runs, an area, a band, dots or
/// columns), in data values; the runs are those the line joins.
struct GraphDrawnSeries
{
    enum class Shape { line, area, band, dots, columns };
    struct Marker
    {
        QPointF at;
        QColor color;
        double diameter = 0;
        double border = 0; // an outline of this width in the same colour
    };
    Shape shape = Shape::line;
    QString name;
    size_t plot = 0; // index into plotSeries()
    QString xAxis = QStringLiteral("primaryXAxis");
    QString yAxis = QStringLiteral("primaryYAxis");
    std::vector<std::vector<QPointF>> runs; // line and area tops, band tops
    std::vector<std::vector<QPointF>> lows; // band and stacked-area bottoms, per run
    QPen pen;
    QBrush brush;
    bool fillToAxis = false; // an area down to the axis' minimum
    bool outlineTopOnly = false; // an area's pen along its top only
    std::vector<Marker> markers;
};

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

/// The chart view of a metric graph: axes by x-axis type, series per variable, average and
/// trend lines, tag markers, columns and stacks, drawn by our own painter into an image on a
/// worker (plain-text labels laid out here); the trackball is painted over it, the legend
/// below. Everything is built once from its typed input (buildGraphChartInput, on the data
/// side); a new configuration is a new widget.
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

    /// The painted chart; none for the empty state.
    chart::ChartPictureView *chartView() const { return m_view; }
    /// The size the chart was last laid out at; empty before layout.
    QSize laidOutSize() const { return m_laidOutAt; }
    /// The plot's rectangle in the chart view; empty before layout.
    QRectF plotArea() const { return m_plotArea; }
    /// The axes in the order they were made.
    const std::vector<GraphAxis> &axes() const { return m_axes; }
    const GraphAxis *axis(const QString &name) const;
    /// What is drawn per plot series, in drawing order (columns are placed at layout).
    const std::vector<GraphDrawnSeries> &drawnSeries() const { return m_drawn; }
    /// The series grow in over this many ms when shown; 0 when they do not.
    int animationMs() const;
    /// The chart's picture is laid out at the view's size and its images are up.
    bool isPictureCurrent() const;
    RichLegendWidget *legend() const { return m_legend; }
    const std::vector<GraphPlotSeries> &plotSeries() const { return m_plot; }
    const std::vector<VelmoraVariableWithData> &preparedVariables() const
    {
        return m_input.variables;
    }
    /// Holds the chart's layout (at resizes) until layOutNow: a chart made before it is placed
    /// would be laid out at its first size, then again at its own.
    void holdLayout();
    /// Lays the chart out now (axes, plot area, the picture handed to the worker) so that a
    /// caller pacing its turns counts the work; call once the widget has its size (shown, or
    /// hidden at the size it is shown at). Nothing is done again at an unchanged size.
    void layOutNow();
    /// Whether the chart took the dark theme's colours when it was built.
    bool builtDark() const { return m_dark; }
    /// Pixel of a data value in this widget's chart view; none before layout.
    std::optional<QPointF> pixelOf(double x, double y, bool rightAxis = false) const;

    /// The trackball other charts move: shows the labels at the bucket nearest the pixel.
    std::shared_ptr<ChartTrackball> trackball() const { return m_trackball; }
    void showTrackballAtPixel(const QPointF &pixel);
    void hideTrackball();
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
    void addVariableSeries(size_t index);
    void addTagSeries();
    void addAverageSeries(size_t index);
    void buildEmptyState(QVBoxLayout *layout);
    void buildLegend(QVBoxLayout *layout);
    /// The legend's items as the language shown names them.
    std::vector<RichLegendWidget::Item> legendItems() const;
    /// Plot area, mappings and the picture at the view's size.
    void layOutPicture();
    chart::ChartPicture makePicture() const;
    void paintTrackball(QPainter &painter) const;
    void startGrowing();
    const chart::ChartMapping &mappingFor(bool rightAxis) const;
    QColor themeColor(const VelmoraVariable &variable) const;
    void openContextMenu(const QPoint &viewPos);

    GraphChartInput m_input;
    const GraphConfiguration &m_configuration = m_input.configuration;
    const std::vector<VelmoraVariableWithData> &m_prepared = m_input.variables;
    GraphFeatureConfig m_features;
    GraphChartOptions m_options;
    std::optional<DateTime> m_startDate, m_endDate;
    bool m_dark = false;
    chart::ChartPictureView *m_view = nullptr;
    bool m_layoutHeld = false;
    QSize m_laidOutAt;
    RichLegendWidget *m_legend = nullptr;
    QWidget *m_empty = nullptr;
    std::vector<GraphAxis> m_axes;
    bool m_top = false, m_right = false, m_rotate = false;
    double m_x0 = 0, m_x1 = 1;
    QRectF m_plotArea;
    chart::ChartMapping m_left, m_rightMapping;
    std::vector<GraphPlotSeries> m_plot;
    std::vector<GraphDrawnSeries> m_drawn;
    std::vector<double> m_buckets; // sorted distinct x of the regular series
    std::vector<QString> m_categories;
    std::optional<double> m_trackX;
    std::vector<std::unique_ptr<TrackballLabelItem>> m_labels;
    size_t m_labelsShown = 0;
    QStringList m_trackTexts;
    std::shared_ptr<ChartTrackball> m_trackball;
    std::unique_ptr<ToastTimer> m_leaveTimer;
    QVariantAnimation *m_growth = nullptr;
    bool m_grown = false;
};

} // namespace velmora
