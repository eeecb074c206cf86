/*
 * Shows a route on a slippy map and turns taps on the map into point indexes. The setters for
 * points, overlays and selection store their value and call redraw(), which rebuilds every line
 * and marker from the stored state, so nothing is patched in place. The camera follows a separate
 * path: new points, a resize or a show call fitCamera(), until a press, wheel turn or touch on the
 * map sets m_fitted and ends the fitting. A palette or style change picks the tiles anew and
 * redraws, since the route's colour depends on brightness too.
 */
#include "views/routes/route_map_widget.h"

#include "features/routes/matching/route_geometry.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/session_map/training_session_map_rules.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QColor kOrange = QColor::fromRgba(0xFFF97316);

std::shared_ptr<const std::vector<LatLng>> shared(std::vector<LatLng> points)
{
    return std::make_shared<const std::vector<LatLng>>(std::move(points));
}

} // namespace

RouteMapWidget::RouteMapWidget(const TrainingSessionMapServices &services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeMap"));
    m_tiles = services.tiles ? *services.tiles : TileSource::fromBuildSettings();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_map = new SlippyMapWidget(nullptr, services.cache, this);
    m_map->setObjectName(QStringLiteral("routeSlippyMap"));
    m_map->setBackgroundColor(QColor::fromRgba(0xFFE0E0E0));
    m_map->setAttribution(m_tiles.attributionText, m_tiles.attributionUrl);
    layout->addWidget(m_map);
    // The filter sees a press on the map before the map handles it, which is how the widget learns
    // that the user has taken over the camera.
    m_map->installEventFilter(this);
    connect(m_map, &SlippyMapWidget::mapTapped, this,
        [this](const LatLng &position, const QPoint &) { tapAt(position); });
    applyTileStyle();
}

void RouteMapWidget::setPoints(std::vector<LatLng> points)
{
    // Read before m_points is overwritten. The first points move the map at once, because
    // fitCamera() does nothing while the widget is hidden; showEvent() then does the real fit.
    const bool first = m_points.empty();
    m_points = std::move(points);
    setVisible(!m_points.empty());
    if (first && !m_points.empty())
        m_map->moveTo(m_points.front(), kSinglePointZoom);
    redraw();
    fitCamera();
}

void RouteMapWidget::setOverlays(std::vector<SectionOverlay> overlays)
{
    m_overlays = std::move(overlays);
    redraw();
}

void RouteMapWidget::setSelection(std::optional<int> start, std::optional<int> end)
{
    m_selectionStart = start;
    m_selectionEnd = end;
    redraw();
}

// A linear scan where -1 means that nothing has been measured yet. The strict comparison keeps the
// earlier of equal points: distances 12, 7, 7 give index 1.
int RouteMapWidget::findNearest(const std::vector<LatLng> &points, const LatLng &tap)
{
    int best = 0;
    double bestDistance = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = route_geometry::pointDistance(
            {tap.latitude, tap.longitude}, {points[i].latitude, points[i].longitude});
        if (bestDistance < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

std::vector<LatLng> RouteMapWidget::slice(const std::vector<LatLng> &points, int start, int end)
{
    // Indexes that do not fit are refused, not clamped. The end is included, so 2 to 4 gives three
    // points.
    if (start < 0 || end >= int(points.size()) || end < start)
        return {};
    return std::vector<LatLng>(points.begin() + start, points.begin() + end + 1);
}

void RouteMapWidget::tapAt(const LatLng &position)
{
    // The check for no points matters because findNearest() would answer 0, an index that does not
    // exist.
    if (!m_interactive || !m_onTap || m_points.empty())
        return;
    const auto onTap = m_onTap; // the tap may hand the widget another callback
    onTap(findNearest(m_points, position));
}

void RouteMapWidget::redraw()
{
    std::vector<MapPolyline> lines;
    if (!m_points.empty()) {
        const bool dark = brightnessOf(this) == Brightness::Dark;
        MapPolyline route;
        route.points = shared(m_points);
        // Alone, the route is a solid blue line. With sections it becomes a thin, faint line, so
        // that their colours stand out.
        if (m_overlays.empty()) {
            route.color = QColor::fromRgba(0xFF3B82F6);
            route.strokeWidthPx = 3;
        } else {
            route.color
                = dark ? QColor(255, 255, 255, int(255 * 0.25)) : QColor(0, 0, 0, int(255 * 0.18));
            route.strokeWidthPx = 2;
        }
        lines.push_back(route);
        for (const SectionOverlay &o : m_overlays) {
            auto part = slice(m_points, o.startIndex, o.endIndex);
            // Overlays are stored apart from the points, so after setPoints() their indexes may no
            // longer fit; those are left out.
            if (part.empty())
                continue;
            lines.push_back(MapPolyline {shared(std::move(part)), 4, o.color, -1});
        }
        if (m_selectionStart && m_selectionEnd) {
            // The two picks may come in either order: 9 and 4 give the stretch 4 to 9.
            auto part = slice(m_points, std::min(*m_selectionStart, *m_selectionEnd),
                std::max(*m_selectionStart, *m_selectionEnd));
            if (!part.empty())
                lines.push_back(MapPolyline {shared(std::move(part)), 5, kOrange, -1});
        }
    }
    // Also called with an empty list, which replaces the lines of a route that has been cleared.
    m_map->setPolylines(std::move(lines));

    MarkerLayer markers;
    if (!m_points.empty()) {
        markers.push_back(
            MapMarker {m_points.front(), 14, QColor::fromRgba(0xFF22C55E), {}, 0, false, -1});
        markers.push_back(
            MapMarker {m_points.back(), 14, QColor::fromRgba(0xFFEF4444), {}, 0, false, -1});
        // A single pick already gets its marker, while the orange line needs both. The range is
        // checked here because slice() has no part in this.
        for (const auto &picked : {m_selectionStart, m_selectionEnd})
            if (picked && *picked >= 0 && *picked < int(m_points.size()))
                markers.push_back(
                    MapMarker {m_points[size_t(*picked)], 16, kOrange, Qt::white, 2, false, -1});
    }
    m_map->setMarkerLayers({std::move(markers)});
}

// Only watches: the event goes on to the base class and is not consumed, so the map still pans and
// zooms.
bool RouteMapWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Once the user moves the map it stays where they put it.
    if (watched == m_map
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel
            || event->type() == QEvent::TouchBegin))
        m_fitted = true;
    return QWidget::eventFilter(watched, event);
}

void RouteMapWidget::fitCamera()
{
    // Fitted to the size the map is shown at: until then (and until the user moves it) every
    // new size fits again.
    if (m_fitted || m_points.empty() || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // Points that all lie in one place have no extent to fit, so they get the fixed zoom.
    bool allEqual = true;
    for (const LatLng &p : m_points)
        allEqual = allEqual && p == m_points.front();
    if (allEqual) {
        m_map->moveTo(m_points.front(), kSinglePointZoom);
        return;
    }
    if (auto camera = fitCameraToPositions(m_points, 0.15, QSizeF(size()), 40))
        m_map->moveTo(camera->center, camera->zoom);
}

void RouteMapWidget::applyTileStyle()
{
    m_map->setUrlTemplate(m_tiles.templateFor(
        brightnessOf(this) == Brightness::Dark ? TileStyle::dark : TileStyle::light));
}

void RouteMapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCamera();
}

void RouteMapWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitCamera();
}

void RouteMapWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyTileStyle();
        redraw();
    }
}

} // namespace velmora

#include "moc_route_map_widget.cpp"
