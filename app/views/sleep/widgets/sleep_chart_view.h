#pragma once

#include "views/sleep/providers/sleep_charts_controller.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QGraphicsItem;
class QLineSeries;
class QValueAxis;

namespace velmora {

/// The chart frame shared by the sleep page's charts: a Qt chart over a time axis in epoch
/// milliseconds, our own trackball line and tooltip, and the chart's subscription on the hover
/// bus through the page's controller, which ends when the chart goes.
class SleepChartView : public QWidget
{
    Q_OBJECT
public:
    using Point = SleepTrackballArguments::Point;
    /// The data point nearest a time (none outside the data).
    using PointAt = std::function<std::optional<Point>(const DateTime &)>;
    using TooltipAt = std::function<QStringList(const Point &)>;
    /// Places the chart's own items after a plot-area change.
    using Placer = std::function<void()>;

    SleepChartView(QString chartId, std::shared_ptr<SleepChartsController> controller,
        QWidget *parent = nullptr);
    ~SleepChartView() override;

    QString chartId() const { return m_chartId; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    /// The axes every placement maps through; x in epoch milliseconds.
    void setAxes(QValueAxis *x, QValueAxis *y);
    QValueAxis *xAxis() const { return m_x; }
    QValueAxis *yAxis() const { return m_y; }
    void setHooks(PointAt pointAt, TooltipAt tooltipAt, QColor lineColor, QColor tooltipBackground,
        QColor tooltipText);
    void setPlacer(Placer placer) { m_placer = std::move(placer); }
    /// The time axis' labels, thinned to every n-th hour when the plot is too narrow for all.
    void setTimeLabels(std::vector<DateTime> hours, std::function<QString(const DateTime &)> label);
    /// Subscribes the trackball and hands over the series handle.
    void connectToBus();

    std::optional<QPointF> viewPositionOf(const DateTime &t, double value) const;
    std::optional<DateTime> timeAtViewPosition(const QPointF &viewPos) const;
    /// A chart position (QChart coordinates) of a data point.
    QPointF chartPositionOf(double xMs, double value) const;
    /// Adds an item of the chart's own to its scene, placed in chart coordinates.
    void addChartItem(QGraphicsItem *item);

    void showTrackballAt(const DateTime &t);
    void showTrackballAtPixel(const QPointF &viewPos);
    void hideTrackball();
    bool trackballVisible() const { return m_trackballPoint.has_value(); }
    std::optional<DateTime> trackballTime() const;
    QStringList trackballTexts() const { return m_tooltipLines; }
    std::shared_ptr<ChartTrackball> trackball() const { return m_trackball; }
    std::shared_ptr<ChartSeriesController> seriesHandle() const { return m_handle; }

Q_SIGNALS:
    /// The trackball moved under the pointer (not when another chart moved it).
    void trackballMoved(const QString &chartId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void fitTimeLabels();
    void placeTrackball();
    void clearTrackballItems();

    QString m_chartId;
    std::shared_ptr<SleepChartsController> m_controller;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QLineSeries *m_anchor = nullptr;
    PointAt m_pointAt;
    TooltipAt m_tooltipAt;
    Placer m_placer;
    std::vector<DateTime> m_hours;
    std::function<QString(const DateTime &)> m_hourLabel;
    int m_labelStep = 0;
    QColor m_lineColor, m_tooltipBackground, m_tooltipText;
    std::optional<Point> m_trackballPoint;
    QStringList m_tooltipLines;
    std::vector<QGraphicsItem *> m_trackballItems;
    std::shared_ptr<ChartTrackball> m_trackball;
    std::shared_ptr<ChartSeriesController> m_handle;
};

} // namespace velmora
