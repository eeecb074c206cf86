/*
 * Draws a track as a line with a dot at each end, or takes no space when there are no points. A
 * null list and an empty one count as the same, and size policy, hints and painting all ask
 * hasPoints so that they agree.
 */
#include "kit/ui_kit/crumb_trail_map/crumb_trail_map.h"

#include "kit/ui_kit/crumb_trail_map/crumb_trail_geometry.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

namespace {
bool hasPoints(const std::shared_ptr<const std::vector<CrumbTrailLocation>> &l)
{
    return l && !l->empty();
}
} // namespace

CrumbTrailMap::CrumbTrailMap(std::shared_ptr<const std::vector<CrumbTrailLocation>> locations,
    QColor lineColor, double lineWidth, QWidget *parent)
    : QWidget(parent), m_locations(std::move(locations)), m_color(lineColor), m_width(lineWidth)
{
    applySizePolicy();
}

void CrumbTrailMap::applySizePolicy()
{
    // With points it takes all its parent allows; without, no space at all.
    if (hasPoints(m_locations))
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CrumbTrailMap::setTrail(
    std::shared_ptr<const std::vector<CrumbTrailLocation>> locations, QColor lineColor)
{
    // Compared before the move below, and by pointer: a new list with equal contents still counts
    // as a change.
    const bool same = locations == m_locations && lineColor == m_color;
    m_locations = std::move(locations);
    m_color = lineColor;
    if (!same) {
        applySizePolicy();
        // The size hints depend on whether there are points, so the parent layout has to ask for
        // them again.
        updateGeometry();
        update();
    }
}

QSize CrumbTrailMap::sizeHint() const
{
    return hasPoints(m_locations) ? QSize(100, 50) : QSize(0, 0);
}

QSize CrumbTrailMap::minimumSizeHint() const
{
    return hasPoints(m_locations) ? QSize(1, 1) : QSize(0, 0);
}

void CrumbTrailMap::paintEvent(QPaintEvent *)
{
    ++m_paints;
    if (!hasPoints(m_locations))
        return;
    // Projected anew at each paint because the result depends on the current size.
    const CrumbTrailProjection projection = projectCrumbTrail(*m_locations, QSizeF(size()));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A single location gives a path without segments, so only the dots show, one on top of the
    // other.
    QPainterPath path(projection.points.front());
    for (size_t i = 1; i < projection.points.size(); ++i)
        path.lineTo(projection.points[i]);
    p.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    // The toolkit's standard green and red; the end dot covers the start on a loop.
    p.setBrush(QColor::fromRgba(0xFF4CAF50));
    p.drawEllipse(projection.start, kCrumbTrailDotRadius, kCrumbTrailDotRadius);
    p.setBrush(QColor::fromRgba(0xFFF44336));
    p.drawEllipse(projection.end, kCrumbTrailDotRadius, kCrumbTrailDotRadius);
}

} // namespace velmora

#include "moc_crumb_trail_map.cpp"
