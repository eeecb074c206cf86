#pragma once

#include "kit/ui_kit/slippy_map/map_layers.h"
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"
#include "kit/ui_kit/utils/backdrop_blur.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class QTimer;
class QTouchEvent;

namespace velmora {

class BackgroundWork;
class HttpClient;
class TileCache;
class TileLoader;

/// Holds the polyline layer's latest hit report; listeners hear every new report.
class PolylineHitNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<PolylineHitReport> &report() const { return m_report; }
    void setReport(PolylineHitReport report);

Q_SIGNALS:
    void reportChanged();

private:
    std::optional<PolylineHitReport> m_report;
};

/// The application's slippy map: a Web Mercator camera (fractional zoom 3–18, no rotation) over
/// raster tiles, with a polyline layer, marker layers and an attribution. Drag pans and a quick
/// release flings on; the wheel, a pinch (trackpad or two fingers) and a double click zoom. Tiles
/// come through TileLoader; with no URL template nothing is fetched and the background shows under
/// the layers.
class SlippyMapWidget : public QWidget, public BackdropSource
{
    Q_OBJECT
    Q_PROPERTY(double zoom READ zoom NOTIFY cameraChanged)
public:
    /// Null http or cache: the process's tile client and a cache in the application's cache
    /// folder.
    explicit SlippyMapWidget(std::shared_ptr<HttpClient> http = nullptr,
        std::shared_ptr<TileCache> cache = nullptr, QWidget *parent = nullptr);
    ~SlippyMapWidget() override;

    const MapCamera &camera() const { return m_camera; }
    double zoom() const { return m_camera.zoom; }
    /// Moves the camera (the zoom clamped to 3..18).
    void moveTo(const LatLng &center, double zoom);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setUrlTemplate(const QString &urlTemplate);
    QString urlTemplate() const;

    /// Lines in drawing order: later lines lie on top.
    void setPolylines(std::vector<MapPolyline> lines);
    /// Draws the line layer on a worker of `work` from then on: the last layer drawn shows
    /// until the new one lands (nothing before the first). For maps of many long lines, whose
    /// layer would hold the interface thread for several frames.
    void setLineLayerWork(BackgroundWork *work);
    /// True while a line layer is being drawn on a worker.
    bool isLineLayerPending() const { return m_layerPending; }
    /// True when the layer shown was drawn for the current lines, zoom and size.
    bool isLineLayerCurrent() const { return m_lineLayerValid && !m_layerPending; }
    /// Marker layers bottom to top.
    void setMarkerLayers(std::vector<MarkerLayer> layers);
    void setAttribution(const QString &text, const QUrl &url);
    /// Opens the attribution address; returns false when the system cannot. Default:
    /// QDesktopServices for http(s) addresses.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    PolylineHitNotifier *hitNotifier() const { return m_hits; }
    TileLoader *tileLoader() const { return m_loader; }

    // What the view holds, for its hosts and tests.
    const std::vector<VisibleTile> &visibleTileList() const { return m_visible; }
    bool hasPaintedTile(const TileKey &key) const { return m_paintedTiles.count(key) > 0; }
    /// The drawn (simplified) screen points of a line, for tests of placement.
    std::vector<QPointF> screenPointsOfLine(int index) const;
    QRectF attributionBox() const;

    /// True while the map glides on after a quick drag.
    bool isFlinging() const;

    /// Clears the remembered painted tiles (tests of a fresh view).
    void forgetPaintedTiles() { m_paintedTiles.clear(); }

    /// The tiles, line layer, markers and attribution as last drawn, for a frosted control's
    /// backdrop (no new line layer is asked for).
    void paintBackdrop(QPainter &painter) const override;

Q_SIGNALS:
    void cameraChanged();
    /// A tap (press and release without a drag) on no marker and not on the attribution.
    void mapTapped(const velmora::LatLng &position, const QPoint &globalPos);
    void markerTapped(int tapValue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct LineCache
    {
        std::vector<QPointF> unit; // drawable points in Mercator's unit square
        double zoom = -1;
        std::shared_ptr<const SimplifiedLine> simplified;
    };
    void setCamera(const MapCamera &camera);
    void resimplify();
    void paintLineLayer();
    /// What paintEvent draws; `painted` collects the tiles drawn.
    void paintLayers(QPainter &painter, std::set<TileKey> *painted) const;
    void requestLineLayer(const QRectF &rectWorld);
    void refreshTiles();
    void reportHit(const QPointF &screenPx);
    int markerAt(const QPointF &screenPx) const;
    void tapAt(const QPointF &at, const QPoint &globalPos);
    void beginDrag(const QPointF &at, qint64 timeMs);
    void dragTo(const QPointF &at, qint64 timeMs);
    /// Ends a drag; true when it was a drag (not a tap).
    bool endDrag(qint64 timeMs);
    void startFling(QPointF velocity);
    void stopFling();
    bool handleTouch(QTouchEvent *event);
    /// Repaints `changedWorld` (world pixels) and the frosted controls over the map that blur it.
    void updateWorldRect(const QRectF &changedWorld);

    MapCamera m_camera;
    QColor m_background = QColor::fromRgba(0xFFE0E0E0);
    TileLoader *m_loader = nullptr;
    std::vector<VisibleTile> m_visible;
    std::set<TileKey> m_paintedTiles;

    std::vector<MapPolyline> m_lines;
    std::unordered_map<const void *, std::shared_ptr<LineCache>> m_lineCaches;
    std::vector<HitPolyline> m_hitLines;
    std::vector<MarkerLayer> m_markers;
    QImage m_lineLayer;
    QRectF m_lineLayerRectWorld;
    // Where the layer's lines have ink, in world pixels: a layer that lands repaints only there
    // and where the layer it replaces had ink.
    QRectF m_lineLayerInkWorld;
    bool m_lineLayerValid = false;
    double m_lineLayerZoom = -1;
    // Counts line, zoom and size changes, so that a layer drawn for older ones is drawn again.
    int m_linesVersion = 0;
    BackgroundWork *m_layerWork = nullptr;
    QObject *m_layerStream = nullptr;
    bool m_layerPending = false;
    int m_requestedVersion = -1;
    QRectF m_requestedRect;

    QString m_attributionText;
    QUrl m_attributionUrl;
    std::function<bool(const QUrl &)> m_openUrl;

    PolylineHitNotifier *m_hits = nullptr;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    MapCamera m_pressCamera;
    std::vector<PointerSample> m_dragSamples;

    QTimer *m_flingTimer = nullptr;
    QElapsedTimer m_flingClock;
    Fling m_fling;
    MapCamera m_flingStart;

    // A two-finger pinch: where the fingers and the camera were when the second one landed.
    bool m_pinching = false;
    QPointF m_pinchStartA;
    QPointF m_pinchStartB;
    MapCamera m_pinchCamera;
};

} // namespace velmora
