#pragma once

#include "common/charts/chart_hover_bus.h"
#include "ui_library/common/models/metric_statistics.h"
#include "ui_library/widgets/graph/data/graph_configuration.h"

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
class QLabel;
class QValueAxis;
class QLineSeries;
class QAbstractSeries;

namespace velmora {

class RichLegendWidget;

/// One drawn series of the graph, as the trackball, the legend and tests read it.
struct GraphPlotSeries
{
    enum class Kind { line, spline, area, column, scatter, rangeArea, stackedColumn, stackedArea,
        average, trend, tag };
    Kind kind = Kind::line;
    QString name;
    QColor color;
    std::vector<double> xs; // epoch ms on date-time axes, the index on category axes
    std::vector<std::optional<double>> ys; // drawn tops (stacked: the stacked top)
    std::vector<std::optional<double>> values; // the values shown (stacked: the child's own)
    std::vector<std::optional<double>> lows; // range and stacked: the bottom
    std::vector<QColor> pointColors; // per point, from the limits
    bool rightAxis = false;
    bool inTrackball = true;
};

/// The chart view of a metric graph on Qt Charts: axes by x-axis type, series per variable,
/// average and trend lines, tag markers, columns, stacks and the trackball as the chart's own
/// items, and the legend below. Everything is built once from its inputs; a new configuration
/// is a new widget.
class BasicGraphWidget : public QWidget
{
    Q_OBJECT
public:
    BasicGraphWidget(GraphConfiguration configuration, std::vector<VelmoraVariableWithData> variables,
        GraphFeatureConfig featureConfig = {}, std::optional<DateTime> startDate = {},
        std::optional<DateTime> endDate = {}, QWidget *parent = nullptr);
    ~BasicGraphWidget() override;

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    RichLegendWidget *legend() const { return m_legend; }
    const std::vector<GraphPlotSeries> &plotSeries() const { return m_plot; }
    const std::vector<VelmoraVariableWithData> &preparedVariables() const { return m_prepared; }
    /// Pixel of a data value in this widget's chart view; none before layout.
    std::optional<QPointF> pixelOf(double x, double y, bool rightAxis = false) const;

    /// The trackball other charts move: shows the labels at the bucket nearest the pixel.
    std::shared_ptr<ChartTrackball> trackball() const { return m_trackball; }
    void showTrackballAtPixel(const QPointF &pixel);
    void hideTrackball();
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
    void addVariableSeries(const VelmoraVariableWithData &variable);
    void addTagSeries();
    void attach(QAbstractSeries *series, bool rightAxis);
    void placeItems();
    QColor themeColor(const VelmoraVariable &variable) const;
    void openContextMenu(const QPoint &viewPos, const QPoint &globalPos);

    GraphConfiguration m_configuration;
    std::vector<VelmoraVariableWithData> m_input;
    std::vector<VelmoraVariableWithData> m_prepared;
    GraphFeatureConfig m_features;
    std::optional<DateTime> m_startDate, m_endDate;
    bool m_dark = false;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    RichLegendWidget *m_legend = nullptr;
    QLabel *m_empty = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QValueAxis *m_yRight = nullptr;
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
    std::vector<std::pair<QGraphicsRectItem *, QGraphicsTextItem *>> m_labels;
    QStringList m_trackTexts;
    std::shared_ptr<ChartTrackball> m_trackball;
};

} // namespace velmora
