/*
 * Draws a pannable, zoomable tile map with lines, markers and an attribution, and turns mouse,
 * wheel, touch and trackpad input into camera moves, taps and hover reports. Every camera change
 * goes through setCamera, which brings the simplified lines and the wanted tiles up to date before
 * it schedules a repaint and emits cameraChanged. Lines pass from geographic points to unit square
 * points, then to simplified world pixels for one zoom, which serve both hit testing and an
 * off-screen line layer. That layer is drawn during paintEvent or, once setLineLayerWork was given
 * a worker, in the background; a version counter tells whether a landed layer is still current.
 * Drags, pinches and flings each compute the camera from the one stored at their start, so
 * whatever else moves the camera must stop a fling first.
 */
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"

#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Measured as straight distance from the press: a move of (2, 3) is about 3.6 px and still a tap,
// (3, 3) is about 4.2 px and starts a drag.
constexpr double kDragThresholdPx = 4;
// One wheel notch (120 eighths of a degree) zooms half a level.
constexpr double kZoomPerNotch = 0.5;

bool openWithSystem(const QUrl &url)
{
    // Other schemes, such as file, return false without reaching the desktop services.
    if (!url.isValid()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

void PolylineHitNotifier::setReport(PolylineHitReport report)
{
    // Stored before the signal, so a listener that calls report() from its slot reads the new
    // value. Equal reports are not filtered out here.
    m_report = std::move(report);
    Q_EMIT reportChanged();
}

SlippyMapWidget::SlippyMapWidget(
    std::shared_ptr<HttpClient> http, std::shared_ptr<TileCache> cache, QWidget *parent)
    : QWidget(parent), m_openUrl(openWithSystem)
{
    // Without tracking, Qt sends move events only while a button is held, and reportHit would get
    // no hover positions.
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so paintLayers has to cover the whole rect
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::WheelFocus);
    m_loader = new TileLoader(std::move(http), std::move(cache), this);
    m_hits = new PolylineHitNotifier(this);
    // A landed tile repaints its own place, not the whole map and every control over it.
    connect(m_loader, &TileLoader::tileLoaded, this, [this](const TileKey &key) {
        // United over all matches, because one tile key can stand at several places in the visible
        // list. It stays empty when the tile has left the view, and then nothing is repainted.
        QRectF changed;
        for (const VisibleTile &tile : m_visible)
            if (tile.key == key)
                changed |= tile.screenRect;
        if (!changed.isEmpty())
            updateWorldRect(changed.translated(viewOriginWorldPx(m_camera, size())));
    });
}

void SlippyMapWidget::updateWorldRect(const QRectF &changedWorld)
{
    // The frosted controls laid over a map blur what lies up to 15 px around them: a change that
    // near one repaints it too.
    constexpr int kBackdropReachPx = 16;
    // Checked before the margin is added: the 16 px on each side would otherwise turn an empty
    // change into a repaint.
    if (changedWorld.isEmpty())
        return;
    const QPointF origin = viewOriginWorldPx(m_camera, size());
    // toAlignedRect rounds outward, so partly covered pixels at the edges are included.
    const QRect changed = changedWorld.translated(-origin).toAlignedRect().adjusted(
        -kBackdropReachPx, -kBackdropReachPx, kBackdropReachPx, kBackdropReachPx);
    update(changed.intersected(rect()));
}

SlippyMapWidget::~SlippyMapWidget() = default;

void SlippyMapWidget::moveTo(const LatLng &center, double zoom)
{
    // A running fling sets the camera again on its next tick and would undo this move. setCamera
    // cannot stop it itself, since the fling moves the map through setCamera too.
    stopFling();
    setCamera({center, zoom});
}

void SlippyMapWidget::setCamera(const MapCamera &camera)
{
    MapCamera next = camera;
    next.zoom = clampMapZoom(camera.zoom);
    // A centre that cannot be drawn is replaced by the default position, so the geometry functions
    // do not get it as a camera.
    if (!isDrawablePosition(next.center))
        next.center = {};
    // Compared after clamping: asking for more zoom at the upper limit with the same centre
    // changes nothing and emits nothing.
    if (next == m_camera)
        return;
    const bool zoomChanged = next.zoom != m_camera.zoom;
    // Set before the calls below, which read the zoom and centre from m_camera.
    m_camera = next;
    // Simplified lines are in world pixels, which depend on the zoom alone. A plain pan therefore
    // keeps them and the drawn layer.
    if (zoomChanged) {
        resimplify();
        m_lineLayerValid = false;
        // Marks a layer still being drawn on a worker as outdated, so that it is not taken for
        // current when it lands.
        ++m_linesVersion;
    }
    refreshTiles();
    update();
    Q_EMIT cameraChanged();
}

void SlippyMapWidget::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void SlippyMapWidget::setUrlTemplate(const QString &urlTemplate)
{
    if (urlTemplate == m_loader->urlTemplate())
        return;
    // The wanted tiles are handed to the loader again after the change, so the order of this and
    // refreshTiles matters.
    m_loader->setUrlTemplate(urlTemplate);
    refreshTiles();
    update();
}

QString SlippyMapWidget::urlTemplate() const
{
    return m_loader->urlTemplate();
}

void SlippyMapWidget::setPolylines(std::vector<MapPolyline> lines)
{
    // A host that rebuilds for a moved hover dot hands the same lines again: keep the drawn layer.
    const auto same = [](const MapPolyline &a, const MapPolyline &b) {
        // The points are compared by pointer, not by content: a list changed in place behind the
        // same pointer counts as unchanged. New points need a new list.
        return a.points == b.points && a.strokeWidthPx == b.strokeWidthPx && a.color == b.color
            && a.hitValue == b.hitValue;
    };
    if (std::equal(lines.begin(), lines.end(), m_lines.begin(), m_lines.end(), same))
        return;
    // A restyled line with the same points keeps its projection and simplification.
    std::unordered_map<const void *, std::shared_ptr<LineCache>> caches;
    for (const MapPolyline &line : lines) {
        if (!line.points)
            continue;
        // The address can serve as key because m_lines holds the old points until the lookup is
        // over, so a new list cannot have taken over the address of an old one.
        const void *key = line.points.get();
        // Lines that share one point list also share one cache entry.
        if (caches.count(key))
            continue;
        auto found = m_lineCaches.find(key);
        if (found != m_lineCaches.end()) {
            caches[key] = found->second;
            continue;
        }
        auto cache = std::make_shared<LineCache>();
        // The projection does not depend on the zoom and is done once per point list. Points that
        // cannot be drawn are left out, so the cache may hold fewer points than the line, or none.
        cache->unit.reserve(line.points->size());
        for (const LatLng &p : *line.points)
            if (isDrawablePosition(p))
                cache->unit.push_back(projectToUnit(p));
        caches[key] = cache;
    }
    // Lines and caches are replaced together, before resimplify: it looks up each line's points in
    // m_lineCaches and dereferences the entry without a check.
    m_lines = std::move(lines);
    m_lineCaches = std::move(caches);
    resimplify();
    m_lineLayerValid = false;
    ++m_linesVersion;
    update();
}

// Rebuilds m_hitLines for the current zoom from the cached unit square points. It must run after
// each change of the lines or the zoom, as hit tests and the line layer both read its result.
void SlippyMapWidget::resimplify()
{
    const double world = worldSizePx(m_camera.zoom);
    m_hitLines.clear();
    m_hitLines.reserve(m_lines.size());
    for (const MapPolyline &line : m_lines) {
        std::shared_ptr<const SimplifiedLine> simplified;
        if (line.points) {
            LineCache &cache = *m_lineCaches[line.points.get()];
            // An entry carried over by setPolylines at an unchanged zoom is reused here, so a new
            // colour or width costs no new simplification.
            if (cache.zoom != m_camera.zoom || !cache.simplified) {
                std::vector<QPointF> px;
                px.reserve(cache.unit.size());
                for (const QPointF &u : cache.unit)
                    px.push_back(u * world);
                // A new object replaces the old one instead of changing it, because a worker may
                // still be reading the old one through its own shared pointer.
                cache.simplified = std::make_shared<SimplifiedLine>(
                    makeSimplifiedLine(simplifyPolyline(px, kSimplifyTolerancePx)));
                cache.zoom = m_camera.zoom;
            }
            simplified = cache.simplified;
        }
        // A line without points gets an entry too, with a null line. This keeps index i of
        // m_hitLines matched to index i of m_lines, which layerLinesIn relies on.
        m_hitLines.push_back({simplified, line.strokeWidthPx, line.hitValue});
    }
}

void SlippyMapWidget::setMarkerLayers(std::vector<MarkerLayer> layers)
{
    // A host that rebuilds for another reason hands the same markers again.
    if (layers == m_markers)
        return;
    m_markers = std::move(layers);
    update();
}

void SlippyMapWidget::setAttribution(const QString &text, const QUrl &url)
{
    m_attributionText = text;
    m_attributionUrl = url;
    update();
}

std::vector<QPointF> SlippyMapWidget::screenPointsOfLine(int index) const
{
    std::vector<QPointF> out;
    if (index < 0 || index >= int(m_hitLines.size()) || !m_hitLines[size_t(index)].line)
        return out;
    // The simplified points are in world pixels; taking off the view origin gives widget
    // coordinates for the current camera.
    const QPointF origin = viewOriginWorldPx(m_camera, size());
    for (const QPointF &p : m_hitLines[size_t(index)].line->pointsPx)
        out.push_back(p - origin);
    return out;
}

QRectF SlippyMapWidget::attributionBox() const
{
    // The empty box contains no point, so tapAt passes taps on to the markers and the map when
    // there is no attribution.
    if (m_attributionText.isEmpty())
        return {};
    QFont f = font();
    // Size and underline must match the font set in paintLayers, or the measured box no longer
    // fits the drawn text.
    f.setPixelSize(11);
    f.setUnderline(true);
    const QFontMetricsF metrics(f);
    return attributionRect(
        size(), QSizeF(metrics.horizontalAdvance(m_attributionText), metrics.height()));
}

void SlippyMapWidget::refreshTiles()
{
    // Depends on both camera and widget size, so setCamera and resizeEvent each call this. The
    // loader gets each key once, even if the tile shows at several places.
    m_visible = visibleTiles(m_camera, size());
    std::vector<TileKey> keys;
    keys.reserve(m_visible.size());
    for (const VisibleTile &tile : m_visible)
        if (std::find(keys.begin(), keys.end(), tile.key) == keys.end())
            keys.push_back(tile.key);
    m_loader->setWantedTiles(keys);
}

void SlippyMapWidget::paintEvent(QPaintEvent *)
{
    const QPointF origin = viewOriginWorldPx(m_camera, size());
    const QRectF viewWorld(origin, QSizeF(size()));
    // The lines are drawn once into a layer half a view larger on every side; a pan frame then
    // only places that layer, until the view leaves it or the lines, zoom or size change.
    if (!m_lineLayerValid || !m_lineLayerRectWorld.contains(viewWorld)) {
        // For a view of 800 x 600 the layer covers 1600 x 1200, so the map can pan 400 px sideways
        // or 300 px up or down before another layer is needed.
        const QRectF wanted
            = viewWorld.adjusted(-width() / 2.0, -height() / 2.0, width() / 2.0, height() / 2.0);
        // With a worker this paint goes on with the layer at hand, and the new one triggers its
        // own repaint. Without one the layer is ready before the painting below.
        if (m_layerWork) {
            requestLineLayer(wanted);
        } else {
            m_lineLayerRectWorld = wanted;
            paintLineLayer();
        }
    }
    QPainter painter(this);
    paintLayers(painter, &m_paintedTiles);
}

void SlippyMapWidget::paintBackdrop(QPainter &painter) const
{
    paintLayers(painter, nullptr);
}

// Draws from bottom to top: background, tiles, lines, markers, attribution. tapAt and markerAt
// search from the top down and must be kept in step with this order.
void SlippyMapWidget::paintLayers(QPainter &painter, std::set<TileKey> *painted) const
{
    painter.fillRect(rect(), m_background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const VisibleTile &tile : m_visible) {
        // A tile without an image yet is skipped and leaves the background visible; tileLoaded
        // repaints its place later.
        if (const QImage *image = m_loader->tile(tile.key)) {
            painter.drawImage(tile.screenRect, *image);
            if (painted)
                painted->insert(tile.key);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin = viewOriginWorldPx(m_camera, size());
    // A layer of another zoom would sit in the wrong place.
    if (!m_lineLayer.isNull() && m_lineLayerZoom == m_camera.zoom)
        painter.drawImage(m_lineLayerRectWorld.topLeft() - origin, m_lineLayer);

    for (const MarkerLayer &layer : m_markers) {
        for (const MapMarker &marker : layer) {
            if (!isDrawablePosition(marker.position))
                continue;
            const QRectF box
                = markerScreenRect(m_camera, size(), marker.position, marker.diameterPx);
            // The 8 px of slack keep a marker whose box is just outside the view but whose shadow,
            // reaching 4 px out and 1 px down, still shows inside.
            if (!box.adjusted(-8, -8, 8, 8).intersects(rect()))
                continue;
            if (marker.shadow) {
                // A soft shadow: a few widening rings of falling alpha, offset 1 down.
                for (int ring = 4; ring >= 1; --ring) {
                    // Each ring has alpha 19 (255 * 0.3 / 4, cut to a whole number). The rings are
                    // filled discs that overlap, so the shade builds up towards the marker and
                    // thins out at the rim.
                    QColor shade(0, 0, 0, int(255 * 0.3 / 4));
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(shade);
                    painter.drawEllipse(box.translated(0, 1).adjusted(-ring, -ring, ring, ring));
                }
            }
            painter.setPen(Qt::NoPen);
            // A border is made of two discs: the full one in the border colour, then a smaller one
            // in the fill colour. With diameter 20 and border 3 the inner disc is 14 wide.
            painter.setBrush(
                marker.border.isValid() && marker.borderWidthPx > 0 ? marker.border : marker.fill);
            painter.drawEllipse(box);
            if (marker.border.isValid() && marker.borderWidthPx > 0) {
                painter.setBrush(marker.fill);
                const double b = marker.borderWidthPx;
                painter.drawEllipse(box.adjusted(b, b, -b, -b));
            }
        }
    }

    const QRectF box = attributionBox();
    if (!box.isEmpty()) {
        QFont f = font();
        f.setPixelSize(11);
        f.setUnderline(true);
        painter.setFont(f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRect(box);
        painter.setPen(QColor(0x21, 0x21, 0x21));
        painter.drawText(box, Qt::AlignCenter, m_attributionText);
    }
}

namespace {

// What a worker needs to draw one line, held by value or shared ownership, so the widget may
// replace its lines while the drawing runs.
struct LayerLine
{
    std::shared_ptr<const SimplifiedLine> line;
    QColor color;
    double widthPx;
};

std::vector<LayerLine> layerLinesIn(const std::vector<MapPolyline> &lines,
    const std::vector<HitPolyline> &hitLines, const QRectF &rectWorld)
{
    std::vector<LayerLine> out;
    for (size_t i = 0; i < lines.size() && i < hitLines.size(); ++i) {
        const auto &simplified = hitLines[i].line;
        if (!simplified || simplified->pointsPx.empty())
            continue;
        // The whole stroke width is more than the half that lies outside the points, so a line
        // whose edge only just reaches into the layer is kept.
        const double pad = lines[i].strokeWidthPx;
        if (!simplified->boundsPx.adjusted(-pad, -pad, pad, pad).intersects(rectWorld))
            continue;
        out.push_back({simplified, lines[i].color, lines[i].strokeWidthPx});
    }
    return out;
}

/// Where lines drawn into a layer put ink, in world pixels.
QRectF inkOf(const std::vector<LayerLine> &lines)
{
    QRectF ink;
    for (const LayerLine &line : lines) {
        // Half the stroke lies on each side of the line, and one more pixel covers the smoothed
        // edge: a width of 6 gives 4 px.
        const double pad = line.widthPx / 2 + 1;
        ink |= line.line->boundsPx.adjusted(-pad, -pad, pad, pad);
    }
    return ink;
}

// Runs on the interface thread or a worker: it reads only what it is given.
void drawLayerLines(QImage &layer, const QRectF &rectWorld, const std::vector<LayerLine> &lines)
{
    // Needed for a new image, whose pixels start uninitialised, as well as for a reused one that
    // still shows the previous lines.
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin = rectWorld.topLeft();
    std::vector<QPointF> screen;
    for (const LayerLine &line : lines) {
        screen.clear();
        for (const QPointF &p : line.line->pointsPx)
            screen.push_back(p - origin);
        painter.setPen(QPen(line.color, line.widthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // A polyline of one point has no segment to draw; drawPoint with the round cap gives a dot
        // as wide as the line.
        if (screen.size() == 1)
            painter.drawPoint(screen.front());
        else
            painter.drawPolyline(screen.data(), int(screen.size()));
    }
}

} // namespace

// Draws the layer at once on the calling thread. The caller sets m_lineLayerRectWorld first, since
// size and origin of the image come from it.
void SlippyMapWidget::paintLineLayer()
{
    const qreal dpr = devicePixelRatioF();
    // The image is in device pixels: an area of 1600 x 1200 at a ratio of 2 needs 3200 x 2400.
    // With the ratio set on the image, the painter still works in logical pixels.
    const QSize pixels = (m_lineLayerRectWorld.size() * dpr).toSize();
    if (m_lineLayer.size() != pixels)
        m_lineLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_lineLayer.setDevicePixelRatio(dpr);
    m_lineLayerValid = true;
    m_lineLayerZoom = m_camera.zoom;
    const auto lines = layerLinesIn(m_lines, m_hitLines, m_lineLayerRectWorld);
    m_lineLayerInkWorld = inkOf(lines);
    drawLayerLines(m_lineLayer, m_lineLayerRectWorld, lines);
}

void SlippyMapWidget::setLineLayerWork(BackgroundWork *work)
{
    // Only the pointer is kept, with no ownership: the object must stay alive as long as this
    // widget may ask for layers.
    m_layerWork = work;
    if (!m_layerStream)
        m_layerStream = new QObject(this);
    m_lineLayerValid = false;
    ++m_linesVersion;
    update();
}

void SlippyMapWidget::requestLineLayer(const QRectF &rectWorld)
{
    // Each paint before the layer lands comes here again; a request for the same lines and the
    // same area is not repeated.
    if (m_layerPending && m_requestedVersion == m_linesVersion && m_requestedRect == rectWorld)
        return;
    m_layerPending = true;
    m_requestedVersion = m_linesVersion;
    m_requestedRect = rectWorld;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (rectWorld.size() * dpr).toSize();
    // Zoom, version, lines and ink are copied now, as the widget may have moved on by the time the
    // layer lands.
    const double zoom = m_camera.zoom;
    const int version = m_linesVersion;
    auto lines = layerLinesIn(m_lines, m_hitLines, rectWorld);
    const QRectF ink = inkOf(lines);
    // The widget may be destroyed before the result arrives; the guarded pointer is then null and
    // the layer is discarded.
    QPointer<SlippyMapWidget> self(this);
    // One stream: a layer that lands after a newer request was made is dropped.
    runInBackground(
        *m_layerWork, m_layerStream,
        [pixels, dpr, rectWorld, lines = std::move(lines)] {
            QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(dpr);
            drawLayerLines(layer, rectWorld, lines);
            return layer;
        },
        [self, rectWorld, zoom, version, ink](QImage layer) {
            if (!self)
                return;
            // The zoom and ink on screen are read before the fields below are overwritten. The old
            // ink has to be repainted too, or lines missing from the new layer would stay visible.
            const double shownZoom = self->m_camera.zoom;
            // The ink on screen now: a layer is drawn only at its own zoom.
            const QRectF shownInk
                = !self->m_lineLayer.isNull() && self->m_lineLayerZoom == shownZoom
                ? self->m_lineLayerInkWorld
                : QRectF();
            self->m_layerPending = false;
            self->m_lineLayer = std::move(layer);
            self->m_lineLayerRectWorld = rectWorld;
            self->m_lineLayerZoom = zoom;
            self->m_lineLayerInkWorld = ink;
            // Lines, zoom or size that changed meanwhile ask for the layer again.
            self->m_lineLayerValid = version == self->m_linesVersion;
            // A current layer of the zoom shown changes the map only where either layer has ink
            // (a long ride's track seldom runs under the controls); else the next paint asks for
            // the layer again.
            if (self->m_lineLayerValid && zoom == shownZoom)
                self->updateWorldRect(ink | shownInk);
            else
                self->update();
        });
}

void SlippyMapWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layer's area and the view origin both follow from the widget size, so the layer is drawn
    // again, and one still on a worker counts as outdated.
    m_lineLayerValid = false;
    ++m_linesVersion;
    refreshTiles();
}

// Starts a possible drag from a mouse press, a first finger, or the finger left over from a pinch.
// Stopping the fling first lets a press catch a gliding map, and the stored camera is the base for
// all later moves.
void SlippyMapWidget::beginDrag(const QPointF &at, qint64 timeMs)
{
    stopFling();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = at;
    m_pressCamera = m_camera;
    m_dragSamples.assign(1, {timeMs, at});
}

void SlippyMapWidget::dragTo(const QPointF &at, qint64 timeMs)
{
    const QPointF delta = at - m_pressPos;
    // Once set, the flag stays until the release: bringing the pointer back to where it started
    // does not turn the drag into a tap.
    if (!m_dragging && std::hypot(delta.x(), delta.y()) >= kDragThresholdPx)
        m_dragging = true;
    if (!m_dragging)
        return;
    // The whole distance from the press is applied to the press camera, so rounding does not add
    // up and the grabbed place stays under the pointer.
    setCamera(panCamera(m_pressCamera, size(), delta));
    // The list is cut when it reaches 65 samples, down to the newest 32, so a long drag does not
    // grow it without bound.
    m_dragSamples.push_back({timeMs, at});
    // Only the last moments decide the release velocity.
    if (m_dragSamples.size() > 64)
        m_dragSamples.erase(m_dragSamples.begin(), m_dragSamples.end() - 32);
}

// A false result tells the caller to treat the release as a tap. The time must come from the same
// clock as the samples, as the release velocity is worked out from both.
bool SlippyMapWidget::endDrag(qint64 timeMs)
{
    m_pressed = false;
    if (!m_dragging)
        return false;
    m_dragging = false;
    if (const auto velocity = releaseVelocity(m_dragSamples, timeMs))
        startFling(*velocity);
    m_dragSamples.clear();
    return true;
}

void SlippyMapWidget::startFling(QPointF velocity)
{
    m_fling = Fling {velocity};
    // A velocity too small to matter leaves the map where the drag ended and starts no timer.
    if (!m_fling.isWorthRunning())
        return;
    if (!m_flingTimer) {
        m_flingTimer = new QTimer(this);
        m_flingTimer->setInterval(16);
        connect(m_flingTimer, &QTimer::timeout, this, [this] {
            // The offset follows from the time elapsed, not from the number of ticks, so late or
            // lost ticks do not change the course or length of the glide.
            const qint64 elapsed = m_flingClock.elapsed();
            setCamera(panCamera(m_flingStart, size(), m_fling.offsetAt(elapsed)));
            // Checked after the camera is set, so the last tick still places the map at the end of
            // the glide.
            if (elapsed >= m_fling.durationMs())
                m_flingTimer->stop();
        });
    }
    m_flingStart = m_camera;
    m_flingClock.start();
    m_flingTimer->start();
}

bool SlippyMapWidget::isFlinging() const
{
    return m_flingTimer != nullptr && m_flingTimer->isActive();
}

void SlippyMapWidget::stopFling()
{
    if (m_flingTimer)
        m_flingTimer->stop();
}

void SlippyMapWidget::tapAt(const QPointF &at, const QPoint &globalPos)
{
    // The attribution lies on top and takes the tap first, even when it has no valid address to
    // open.
    if (attributionBox().contains(at)) {
        if (m_openUrl && m_attributionUrl.isValid())
            m_openUrl(m_attributionUrl);
        return;
    }
    const int marker = markerAt(at);
    if (marker >= 0) {
        Q_EMIT markerTapped(marker);
        return;
    }
    Q_EMIT mapTapped(latLngFromScreen(m_camera, size(), at), globalPos);
}

void SlippyMapWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    beginDrag(event->position(), qint64(event->timestamp()));
}

void SlippyMapWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Hover hits are not reported while the button drags the map.
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position(), qint64(event->timestamp()));
        return;
    }
    reportHit(event->position());
}

void SlippyMapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // tapAt runs only when the pointer stayed under the drag threshold.
    if (!endDrag(qint64(event->timestamp())))
        tapAt(event->position(), event->globalPosition().toPoint());
}

bool SlippyMapWidget::handleTouch(QTouchEvent *event)
{
    const QList<QEventPoint> &points = event->points();
    const qint64 time = qint64(event->timestamp());
    if (event->type() == QEvent::TouchCancel) {
        // A cancelled gesture ends with neither a tap nor a fling.
        m_pressed = m_dragging = m_pinching = false;
        return true;
    }
    if (points.size() >= 2) {
        const QPointF a = points[0].position();
        const QPointF b = points[1].position();
        if (!m_pinching) {
            // The second finger turns the drag into a pinch from where the map is now.
            stopFling();
            m_pinching = true;
            m_pressed = m_dragging = false;
            m_pinchStartA = a;
            m_pinchStartB = b;
            m_pinchCamera = m_camera;
        }
        // Computed from the camera and finger positions at the start of the pinch, so the many
        // small updates do not add up errors.
        setCamera(pinchCamera(m_pinchCamera, size(), m_pinchStartA, m_pinchStartB, a, b));
        if (event->type() == QEvent::TouchEnd)
            m_pinching = false;
        return true;
    }
    if (points.isEmpty())
        return true;
    const QEventPoint &point = points.first();
    if (m_pinching) {
        // One finger left the pinch: the rest of the gesture pans from here.
        m_pinching = false;
        // beginDrag takes the present camera and finger position as its base, so the map does not
        // jump when the pinch ends.
        if (point.state() != QEventPoint::Released)
            beginDrag(point.position(), time);
        return true;
    }
    switch (point.state()) {
    case QEventPoint::Pressed:
        beginDrag(point.position(), time);
        break;
    case QEventPoint::Released:
        // m_pressed is false when no drag was begun for this finger, for instance after a cancel,
        // and the release then does nothing.
        if (m_pressed && !endDrag(time))
            tapAt(point.position(), point.globalPosition().toPoint());
        break;
    default:
        if (m_pressed)
            dragTo(point.position(), time);
        break;
    }
    return true;
}

// Qt sends this in place of the second press, so no drag begins and the release that follows is no
// second tap. The first click has already been reported as one.
void SlippyMapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        stopFling();
        setCamera(zoomCameraAround(m_camera, size(), m_camera.zoom + 1, event->position()));
    }
}

void SlippyMapWidget::wheelEvent(QWheelEvent *event)
{
    // Fine-grained wheels and trackpads give parts of a notch: a delta of 60 is half a notch and
    // zooms by a quarter level.
    const double notches = event->angleDelta().y() / 120.0;
    stopFling(); // a fling pans at the zoom it started with
    if (notches != 0)
        setCamera(zoomCameraAround(
            m_camera, size(), m_camera.zoom + notches * kZoomPerNotch, event->position()));
    // Accepted even without a vertical part, so that the event does not go on to scroll a parent
    // widget.
    event->accept();
}

void SlippyMapWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // An empty hit list clears the hover. There is no pointer position any more, so the map centre
    // fills that field.
    m_hits->setReport({{}, m_camera.center});
}

bool SlippyMapWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Qt sends the later updates of a touch only if its begin was accepted, and does not turn
        // an accepted touch into mouse events, which would handle the gesture twice.
        event->accept();
        return handleTouch(static_cast<QTouchEvent *>(event));
    default:
        break;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            stopFling();
            const QPointF at = mapFromGlobal(gesture->globalPosition());
            // The gesture gives a relative scale change, and one zoom level doubles the scale,
            // hence the logarithm: 1.0 adds one level, -0.5 takes one away.
            setCamera(zoomCameraAround(
                m_camera, size(), m_camera.zoom + std::log2(1 + gesture->value()), at));
            return true;
        }
    }
    return QWidget::event(event);
}

void SlippyMapWidget::reportHit(const QPointF &screenPx)
{
    // Hit lines are kept in world pixels of the current zoom, so the pointer is moved into that
    // space instead of every line into the view.
    const QPointF world = viewOriginWorldPx(m_camera, size()) + screenPx;
    PolylineHitReport report;
    report.hitValues = hitTestPolylines(m_hitLines, world);
    report.pointer = latLngFromScreen(m_camera, size(), screenPx);
    m_hits->setReport(std::move(report));
}

int SlippyMapWidget::markerAt(const QPointF &screenPx) const
{
    // Runs against the drawing order, so the topmost of several overlapping markers gets the tap.
    for (auto layer = m_markers.rbegin(); layer != m_markers.rend(); ++layer) {
        for (auto marker = layer->rbegin(); marker != layer->rend(); ++marker) {
            // A negative tap value makes a marker purely visual: the search goes on to what lies
            // under it. This also keeps -1 free to mean that no marker was hit.
            if (marker->tapValue < 0 || !isDrawablePosition(marker->position))
                continue;
            const QRectF box
                = markerScreenRect(m_camera, size(), marker->position, marker->diameterPx);
            const QPointF d = screenPx - box.center();
            // Tests the disc, not its box: with a diameter of 20, a tap 8 px right and 8 px down
            // of the centre is about 11.3 px away and misses.
            if (std::hypot(d.x(), d.y()) <= box.width() / 2)
                return marker->tapValue;
        }
    }
    return -1;
}

} // namespace velmora

#include "moc_slippy_map_widget.cpp"
