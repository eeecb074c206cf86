/*
 * Turns a route's points into (km, metres) pairs and draws them as a static chart. All the work
 * happens in the constructor: dataOf() filters the points, the axes are sized from the result, and
 * then the section bands, the filled area and the top line are added in that order, so that each
 * lies over the one before. Nothing is redrawn later, so a changed route needs a new widget.
 */
#include "views/routes/route_elevation_graph.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace velmora {

// Points lacking either value are skipped, so an index into the result is not an index into the
// route. A point at 1500 m with elevation 80 becomes (1.5, 80).
std::vector<QPointF> RouteElevationGraph::dataOf(const std::vector<RoutePoint> &points)
{
    std::vector<QPointF> data;
    for (const RoutePoint &p : points)
        if (p.elevation && p.distanceFromStart)
            data.emplace_back(*p.distanceFromStart / 1000.0, *p.elevation);
    return data;
}

RouteElevationGraph::RouteElevationGraph(
    const std::vector<RoutePoint> &points, std::vector<ElevationSectionBand> bands, QWidget *parent)
    : QWidget(parent), m_bands(std::move(bands))
{
    setObjectName(QStringLiteral("routeElevationGraph"));
    const std::vector<QPointF> data = dataOf(points);
    m_count = int(data.size());
    // Without usable points the widget hides and gets neither chart nor layout; the bands are kept
    // and the count stays 0.
    if (data.empty()) {
        hide();
        return;
    }
    setFixedHeight(120);
    double low = data.front().y(), high = data.front().y();
    for (const QPointF &p : data) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    // A tenth of the span is added on both sides, and at least 1 m so that a flat route still has
    // a range: 50 to 50 becomes 49 to 51, 100 to 300 becomes 80 to 320.
    const double pad = std::max(1.0, (high - low) * 0.1);
    low -= pad;
    high += pad;

    auto *chart = new QChart();
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    auto *x = new QValueAxis(chart);
    auto *y = new QValueAxis(chart);
    for (QValueAxis *axis : {x, y}) {
        axis->setVisible(false);
        axis->setGridLineVisible(false);
        axis->setLabelsVisible(false);
        axis->setLineVisible(false);
    }
    // Takes the first and last points as the extremes, so the points must come in order of
    // distance. The tiny minimum width keeps a single point from giving an empty range.
    x->setRange(data.front().x(), std::max(data.back().x(), data.front().x() + 1e-6));
    y->setRange(low, high);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // Bands under the area, full height.
    for (const ElevationSectionBand &band : m_bands) {
        auto *top = new QLineSeries(chart);
        auto *bottom = new QLineSeries(chart);
        top->append(band.startKm, high);
        top->append(band.endKm, high);
        bottom->append(band.startKm, low);
        bottom->append(band.endKm, low);
        // The area does not own its two lines; they live as long as the chart, their parent.
        auto *area = new QAreaSeries(top, bottom);
        QColor fill = band.color;
        fill.setAlphaF(0.3);
        area->setBrush(fill);
        area->setPen(QPen(band.color, 1));
        chart->addSeries(area);
        area->attachAxis(x);
        area->attachAxis(y);
    }

    const QColor blue = QColor::fromRgba(0xFF3B82F6);
    auto *upper = new QLineSeries(chart);
    auto *lower = new QLineSeries(chart);
    for (const QPointF &p : data) {
        upper->append(p);
        lower->append(p.x(), low);
    }
    auto *area = new QAreaSeries(upper, lower);
    QColor fill = blue;
    fill.setAlphaF(0.25);
    area->setBrush(fill);
    // An area's pen would also outline its sides and bottom.
    area->setPen(Qt::NoPen);
    chart->addSeries(area);
    area->attachAxis(x);
    area->attachAxis(y);
    // Only the top edge is drawn as a line.
    auto *edge = new QLineSeries(chart);
    for (const QPointF &p : data)
        edge->append(p);
    edge->setPen(QPen(blue, 2));
    chart->addSeries(edge);
    edge->attachAxis(x);
    edge->attachAxis(y);

    auto *view = new QChartView(chart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

} // namespace velmora

#include "moc_route_elevation_graph.cpp"
