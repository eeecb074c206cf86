#pragma once

#include "core/foundation/types/date_time.h"
#include "kit/ui_kit/slippy_map/map_layers.h"
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"
#include "stores/training/model/training_session.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// The sample that colours the track, in offer order; none draws the laps plainly.
enum class IntensitySource { heartRate, power, speed, pace, cadence, altitude, none };

/// "IntensitySource." followed by the value name.
QString intensitySourceText(IntensitySource source);
/// "Heart Rate", "Power", …, "None".
QString intensitySourceLabel(IntensitySource source);
/// none first, then every source the session has samples of.
std::vector<IntensitySource> offeredIntensitySources(const TrainingSession &session);

struct IntensityColorGradient
{
    QColor lowColor;
    QColor highColor;
    std::vector<QColor> middleColors;
};
/// Blue, green, orange, red.
const IntensityColorGradient &unifiedIntensityGradient();
/// Every sample source to the unified gradient; none has no entry.
const std::map<IntensitySource, IntensityColorGradient> &defaultIntensityColorGradients();

/// Stops blue, the gradient's middle colours, red; x clamped to 0..1 and mixed per channel.
QColor colorForNormalizedIntensity(const IntensityColorGradient &gradient, double x);

/// The smallest and largest value of a source over the whole session; none without values.
struct IntensityExtremes
{
    double minimum = 0;
    double maximum = 0;
};
std::optional<IntensityExtremes> intensityExtremes(
    const TrainingSession &session, IntensitySource source);
/// (value − min)/(max − min), inverted for pace, clamped; 0.5 without extremes, for equal
/// extremes and for none.
double normalizeIntensity(
    IntensitySource source, const std::optional<IntensityExtremes> &extremes, double value);

/// The lap's value of a source at a time: the exact sample, else the nearer neighbour in whole
/// milliseconds (the later one on a tie), else the only neighbour. Samples without a value are
/// not samples.
std::optional<double> intensityAtTime(const Lap &lap, IntensitySource source, const DateTime &time);

/// A lap's positions in time order (samples without a position left out).
std::vector<std::pair<DateTime, LatLng>> lapPositions(const Lap &lap);
/// Every position of every lap in lap order, each lap's in time order.
std::vector<std::pair<DateTime, LatLng>> sessionPositions(const TrainingSession &session);

/// Two laps are joined in the plain track when the next starts less than 60 whole seconds from
/// the end of the previous one, on either side.
bool lapsAreJoined(const DateTime &previousEnd, const DateTime &nextStart);

inline constexpr double kSessionFitWidening = 0.15;
inline constexpr double kSelectionFitWidening = 0.10;
inline constexpr double kFitPaddingPx = 50;
inline constexpr double kSinglePointZoom = 14;

/// The camera that shows the box of the positions, each span widened by `widening` on both
/// sides, inside the view less `paddingPx` on every side. Zoom is not rounded; a zero span takes
/// the map's largest zoom. None without a drawable position.
std::optional<MapCamera> fitCameraToPositions(const std::vector<LatLng> &positions, double widening,
    const QSizeF &viewSize, double paddingPx = kFitPaddingPx);

/// The opening camera: no position → the first position or (0, 0) at 14; all positions equal
/// → that position at 14; otherwise the 15 % widened box with 50 px padding.
MapCamera sessionOpeningCamera(const TrainingSession &session, const QSizeF &viewSize);

/// Positions strictly between start and end, laps in order.
std::vector<LatLng> positionsInside(
    const TrainingSession &session, const DateTime &start, const DateTime &end);

/// The first position of the first segment whose first lap has positions, else (0, 0).
LatLng sessionStartPosition(const TrainingSession &session);
/// The last position of the last segment whose last lap has positions, else (0, 0).
LatLng sessionEndPosition(const TrainingSession &session);

/// The time of the sample nearest p (Vincenty, whole metres; a non-finite distance counts as 0),
/// the earliest on a tie; none without positions.
std::optional<DateTime> findTimeAtPosition(const TrainingSession &session, const LatLng &p);
/// The first position, laps in order, whose time is less than 5 whole seconds from the time.
std::optional<LatLng> findPositionAtTime(const TrainingSession &session, const DateTime &time);

/// A lap-change marker: the lap's number (from 1) and its last position.
struct LapChangeMarker
{
    int lapNumber = 0;
    LatLng position;
    QString tooltip;
};
std::vector<LapChangeMarker> lapChangeMarkers(const TrainingSession &session);
/// "Lap n", "Time: m:ss", "Pace: m:ss/km", "HR: n bpm", "Distance: n.nn km" on five lines.
QString lapTooltipText(const Lap &lap, int lapNumber);

/// What the polylines are drawn with, read from the theme by the view.
struct SessionTrackStyle
{
    QColor routeColor;
    QColor selectionColor; // the primary colour at alpha 0.8
    QColor selectionBorder; // white at alpha 0.9
};
/// The route colour: the theme's "training.route", else white (dark) or black at alpha 0xDD.
QColor defaultRouteColor(bool dark);

/// The track's lines bottom to top: laps (plain: one line per lap and < 60 s connectors; only
/// with lap colours) or one two-point line per segment coloured by intensity (grey without a
/// value); then the selection highlight over the positions strictly inside it (a 2 px border
/// drawn as a wider line below it).
std::vector<MapPolyline> buildTrackPolylines(const TrainingSession &session, IntensitySource source,
    const std::vector<QColor> &lapColors, const SessionTrackStyle &style);
/// The selection highlight alone: border and line, or nothing.
std::vector<MapPolyline> buildSelectionPolylines(const TrainingSession &session,
    const SessionTrackStyle &style, const std::optional<DateTime> &selectionStart,
    const std::optional<DateTime> &selectionEnd);
/// The track, then the highlight.
std::vector<MapPolyline> buildSessionPolylines(const TrainingSession &session,
    IntensitySource source, const std::vector<QColor> &lapColors, const SessionTrackStyle &style,
    const std::optional<DateTime> &selectionStart, const std::optional<DateTime> &selectionEnd);

inline constexpr double kPlainTrackWidthPx = 4;
inline constexpr double kConnectorWidthPx = 3;
inline constexpr double kSegmentWidthPx = 4;
inline constexpr double kSelectionWidthPx = 6;
inline constexpr double kSelectionBorderPx = 2;
inline const QColor kMissingIntensityGrey = QColor::fromRgba(0xFF9E9E9E);

} // namespace velmora
