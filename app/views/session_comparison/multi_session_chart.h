#pragma once

#include "core/foundation/common/queued_once.h"
#include "views/session_comparison/multi_session_graph_series.h"

#include <QPen>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QAbstractAxis;

namespace velmora {

class MultiSessionChartView;
class MultiSessionTooltipLabel;

/// Axis titles and sides of one comparison chart.
struct MultiSessionChartAxes
{
    QString primaryTitle;
    /// Present: a secondary y axis on the right with this title.
    std::optional<QString> secondaryTitle;
};

/// One chart of the comparison graph on Qt Charts: the series as lines, the elapsed or
/// time-of-day x axis, a legend whose entries hide and show their series, and our own
/// trackball line and tooltip. Long series are drawn from each slice's extremes; the trackball
/// reads the full points. The chart is painted once into a picture, made again only when the
/// scene changes (series, ranges, size, theme); the trackball line is drawn over it.
class MultiSessionChart : public QWidget
{
    Q_OBJECT
public:
    /// The grouped point the trackball rests on: series index, point index; none for no point.
    using TrackballMoved = std::function<void(std::optional<std::pair<int, int>>)>;

    MultiSessionChart(QString identity, TrainingGraphXAxisDisplayMode mode,
        MultiSessionChartAxes axes, QWidget *parent = nullptr);

    const QString &identity() const { return m_identity; }
    void setSeries(std::vector<MultiSessionSeries> series);
    const std::vector<MultiSessionSeries> &series() const { return m_series; }
    void setOnTrackballMoved(TrackballMoved f) { m_onMoved = std::move(f); }

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const;
    /// How often the chart's picture was made (for tests and the benchmark).
    int picturesMade() const;

    /// The trackball at the data x under a pixel of the chart view (as a pointer would).
    void showTrackballAtPixel(const QPointF &viewPos);
    void hideTrackball();
    bool trackballVisible() const { return m_trackballX.has_value(); }
    std::optional<double> trackballX() const { return m_trackballX; }
    /// Header, optional real-time line, then the rows.
    QStringList tooltipTexts() const { return m_tooltipLines; }
    /// The tooltip's rich text as laid out (for tests).
    const QString &tooltipHtml() const { return m_tooltipHtml; }
    /// A point of a series in chart-view pixels; none before layout or for an unknown series.
    std::optional<QPointF> viewPositionOf(const QString &seriesKey, double x, double y) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyColors();
    void placeTrackball();
    void applyElapsedTicks();
    void applyDrawnPoints();
    void applyTooltip();
    QAbstractAxis *yAxisOf(const MultiSessionSeries &s) const;

    QString m_identity;
    TrainingGraphXAxisDisplayMode m_mode;
    MultiSessionChartAxes m_axes;
    QChart *m_chart = nullptr;
    MultiSessionChartView *m_view = nullptr;
    QAbstractAxis *m_x = nullptr;
    QAbstractAxis *m_yLeft = nullptr;
    QAbstractAxis *m_yRight = nullptr;
    std::vector<MultiSessionSeries> m_series;
    std::vector<QLineSeries *> m_lines;
    QPen m_linePen;
    MultiSessionTooltipLabel *m_tooltip = nullptr;
    std::optional<double> m_trackballX;
    std::pair<double, double> m_elapsedRange {0, 1};
    double m_tickedWidth = 0;
    double m_decimatedWidth = 0;
    double m_xSpan = 0;
    QStringList m_tooltipLines;
    TrackballMoved m_onMoved;
    QString m_tooltipHtml;
    QueuedOnce m_tooltipUpdate;
};

/// Decimates a long series to each slice's lowest and highest point, in x order.
std::vector<QPointF> multiSessionDrawnPoints(
    const std::vector<MultiSessionPoint> &points, int slices = 1000);

} // namespace velmora
