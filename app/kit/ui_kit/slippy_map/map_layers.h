#pragma once

#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <QColor>
#include <QMetaType>

#include <memory>
#include <vector>

namespace velmora {

/// One line of the polyline layer. The points are shared so that a restyled line (hover, fade)
/// keeps its projection and simplification; hitValue names the line in hit reports (-1: none).
struct MapPolyline
{
    std::shared_ptr<const std::vector<LatLng>> points;
    double strokeWidthPx = 4;
    QColor color;
    int hitValue = -1;
};

/// A filled circle of a marker layer, with an optional border and drop shadow; tapValue is
/// reported when it is tapped (-1: not tappable).
struct MapMarker
{
    LatLng position;
    double diameterPx = 10;
    QColor fill;
    QColor border;
    double borderWidthPx = 0;
    bool shadow = false;
    int tapValue = -1;

    friend bool operator==(const MapMarker &, const MapMarker &) = default;
};
using MarkerLayer = std::vector<MapMarker>;

/// The polyline layer's report for one pointer position: the hit lines' values, topmost first,
/// and the pointer's map position. Empty hits when the pointer is over no line or left the map.
struct PolylineHitReport
{
    std::vector<int> hitValues;
    LatLng pointer;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::PolylineHitReport)
