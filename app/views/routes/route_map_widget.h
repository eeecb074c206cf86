#pragma once

#include "kit/ui_kit/slippy_map/tile_source.h"
#include "views/session_map/training_session_map_services.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class SlippyMapWidget;

/// A section drawn on the route: its colour and its point indexes, both ends included.
struct SectionOverlay
{
    QColor color;
    int startIndex = 0;
    int endIndex = 0;
};

/// A saved route on the slippy map: the whole line, its sections in colour, green start and red
/// end, and the picked points in orange. While interactive, a tap reports the nearest point.
/// The camera is fitted once, when the map first has a size.
class RouteMapWidget : public QWidget
{
    Q_OBJECT
public:
    RouteMapWidget(const TrainingSessionMapServices &services, QWidget *parent = nullptr);

    void setPoints(std::vector<LatLng> points);
    void setOverlays(std::vector<SectionOverlay> overlays);
    void setSelection(std::optional<int> start, std::optional<int> end);
    void setInteractive(bool interactive) { m_interactive = interactive; }
    void setOnPointTap(std::function<void(int)> onTap) { m_onTap = std::move(onTap); }

    const std::vector<LatLng> &points() const { return m_points; }
    const std::vector<SectionOverlay> &overlays() const { return m_overlays; }
    std::optional<int> selectionStart() const { return m_selectionStart; }
    std::optional<int> selectionEnd() const { return m_selectionEnd; }
    SlippyMapWidget *map() const { return m_map; }
    /// The index of the point nearest the position (whole metres; the lowest of equals), 0 for
    /// no points.
    static int findNearest(const std::vector<LatLng> &points, const LatLng &tap);
    /// The points from start to end, both included; empty when they do not fit.
    static std::vector<LatLng> slice(const std::vector<LatLng> &points, int start, int end);
    /// Reports a tap at the position as the map does.
    void tapAt(const LatLng &position);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void fitCamera();
    void applyTileStyle();

    SlippyMapWidget *m_map;
    TileSource m_tiles;
    std::vector<LatLng> m_points;
    std::vector<SectionOverlay> m_overlays;
    std::optional<int> m_selectionStart;
    std::optional<int> m_selectionEnd;
    bool m_interactive = false;
    bool m_fitted = false;
    std::function<void(int)> m_onTap;
};

} // namespace velmora
