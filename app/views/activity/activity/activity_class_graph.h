#pragma once

#include "features/daily/activity/daily_activity.h"
#include "views/activity/activity/activity_class_graph_rules.h"

#include <QWidget>

#include <optional>
#include <vector>

class QChart;
class QChartView;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QLineSeries;

namespace velmora {

class ActivityClassBarsItem;

/// One day's activity classes as a minute-by-minute strip: time of day across, the six classes
/// from non-wear at the bottom to high at the top, each minute a bar on its class's row in the
/// class colour. A tap puts the trackball on the nearest minute and shows the elapsed time, the
/// time of day and the class; it stays until the next tap.
class ActivityClassGraph : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityClassGraph(const DailyActivity &activity, QWidget *parent = nullptr);
    ~ActivityClassGraph() override;

    /// The minute series, computed once when the graph is made.
    const std::vector<ActivityClassPoint> &points() const { return m_points; }
    const std::vector<ActivityClassRun> &runs() const { return m_runs; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    /// Pixel in the chart view of a time on a class row; none before layout or without points.
    std::optional<QPointF> pixelOf(const DateTime &time, double activityClass) const;
    /// The bars' rectangles in chart-scene pixels, one per run.
    std::vector<QRectF> barRects() const;

    /// Puts the trackball at the minute nearest a pixel of the chart view, as a tap does.
    void showTrackballAtPixel(const QPointF &pixel);
    bool isTrackballVisible() const;
    /// The trackball's time and tooltip lines; empty while hidden.
    std::optional<DateTime> trackballTime() const { return m_trackballTime; }
    /// The hour labels under the plot that are shown now.
    QStringList visibleHourLabels() const;
    QStringList trackballLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildChart();
    void placeOverlays();

    std::vector<ActivityClassPoint> m_points;
    std::vector<ActivityClassRun> m_runs;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QLineSeries *m_anchor = nullptr;
    ActivityClassBarsItem *m_bars = nullptr;
    std::vector<std::pair<int64_t, QGraphicsSimpleTextItem *>> m_hourLabels;
    QGraphicsLineItem *m_trackballLine = nullptr;
    QGraphicsRectItem *m_tooltipBox = nullptr;
    QGraphicsTextItem *m_tooltipText = nullptr;
    std::optional<DateTime> m_trackballTime;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace velmora
