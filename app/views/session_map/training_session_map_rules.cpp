/*
 * Turns a recorded session into what a map can draw: coloured polylines, lap markers, tooltip
 * texts and camera positions, plus lookups between a time and a place. The functions keep no state
 * between calls; apart from two constant gradient tables built on first use, results depend on the
 * arguments. Positions come from the laps' time-keyed sample maps, whose entries may hold no
 * value, so gaps are filtered out before geometry is built. For an intensity track, the
 * session-wide extremes are found first, then each segment's value is looked up by time,
 * normalized to 0..1 and turned into a colour.
 */
#include "views/session_map/training_session_map_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/l10n/texts/window_texts.h"
#include "features/training_queries/similarity/vincenty_distance_calculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Hands fn the sample map that belongs to the source, so callers write one generic lambda for the
// different maps. fn must return the same type for each of them, because decltype(auto) allows a
// single return type. The value none ends up at the altitude map, so both callers return early for
// it.
template<typename Fn> decltype(auto) withSourceMap(const Lap &lap, IntensitySource source, Fn &&fn)
{
    switch (source) {
    case IntensitySource::heartRate:
        return fn(lap.hrSamples);
    case IntensitySource::power:
        return fn(lap.powerSamples);
    case IntensitySource::speed:
        return fn(lap.speedSamples);
    case IntensitySource::pace:
        return fn(lap.paceSamples);
    case IntensitySource::cadence:
        return fn(lap.cadenceSamples);
    case IntensitySource::altitude:
    case IntensitySource::none:
        break;
    }
    return fn(lap.altitudeSamples);
}

// Last entry strictly before it that holds a value, or end() when there is none. The entry at it
// itself is not examined, so passing lower_bound(time) excludes a sample at exactly that time.
template<typename It, typename Map> It previousValued(const Map &map, It it)
{
    while (it != map.begin()) {
        --it;
        if (it->second)
            return it;
    }
    return map.end();
}

// First entry at or after it that holds a value, or end(). Unlike previousValued, it does examine
// the starting entry, so the caller passes upper_bound(time) to get strictly later samples.
template<typename It, typename Map> It nextValued(const Map &map, It it)
{
    while (it != map.end() && !it->second)
        ++it;
    return it;
}

LatLng toLatLng(const GeoPosition &p)
{
    return {p.latitude, p.longitude};
}

QColor lerp(const QColor &a, const QColor &b, double t)
{
    // Rounds to the nearest channel value instead of truncating. With t in 0..1 the result stays
    // between x and y, which keeps it a valid channel.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
        mix(a.alpha(), b.alpha()));
}

// Wraps the points as shared and immutable, so several polylines can use one list without copying
// it, as the selection's border and fill do.
std::shared_ptr<const std::vector<LatLng>> line(std::vector<LatLng> points)
{
    return std::make_shared<const std::vector<LatLng>>(std::move(points));
}

QString twoDigits(int64_t n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString intensitySourceText(IntensitySource source)
{
    // Indexed by the enum's numeric value, so the order here must follow the enum's declaration; a
    // new source needs its name at the matching place.
    static const char *names[]
        = {"heartRate", "power", "speed", "pace", "cadence", "altitude", "none"};
    return QStringLiteral("IntensitySource.") + QLatin1String(names[int(source)]);
}

QString intensitySourceLabel(IntensitySource source)
{
    switch (source) {
    case IntensitySource::heartRate:
        return tx(l10n::detHeartRate);
    case IntensitySource::power:
        return tx(l10n::detPower);
    case IntensitySource::speed:
        return tx(l10n::detSpeed);
    case IntensitySource::pace:
        return tx(l10n::detPace);
    case IntensitySource::cadence:
        return tx(l10n::detCadence);
    case IntensitySource::altitude:
        return tx(l10n::detAltitude);
    case IntensitySource::none:
        break;
    }
    return tx(l10n::mapNone);
}

// The choice none comes first and is present even for a session without samples, so the list is
// never empty.
std::vector<IntensitySource> offeredIntensitySources(const TrainingSession &session)
{
    std::vector<IntensitySource> sources {IntensitySource::none};
    if (session.hasHrSamples())
        sources.push_back(IntensitySource::heartRate);
    if (session.hasPowerSamples())
        sources.push_back(IntensitySource::power);
    if (session.hasSpeedSamples())
        sources.push_back(IntensitySource::speed);
    if (session.hasPaceSamples())
        sources.push_back(IntensitySource::pace);
    if (session.hasCadenceSamples())
        sources.push_back(IntensitySource::cadence);
    if (session.hasAltitudeSamples())
        sources.push_back(IntensitySource::altitude);
    return sources;
}

// Runs from blue for low through green and orange to red for high. colorForNormalizedIntensity
// reads only the middle colours, so changing the two ends here does not change what it returns.
const IntensityColorGradient &unifiedIntensityGradient()
{
    static const IntensityColorGradient gradient {QColor::fromRgba(0xFF2196F3),
        QColor::fromRgba(0xFFD32F2F), {QColor::fromRgba(0xFF4CAF50), QColor::fromRgba(0xFFFF9800)}};
    return gradient;
}

// Holds an entry for each source except none. buildTrackPolylines dereferences its lookup without
// checking for a miss, so a new source must be added here as well.
const std::map<IntensitySource, IntensityColorGradient> &defaultIntensityColorGradients()
{
    static const std::map<IntensitySource, IntensityColorGradient> gradients {
        {IntensitySource::heartRate, unifiedIntensityGradient()},
        {IntensitySource::power, unifiedIntensityGradient()},
        {IntensitySource::speed, unifiedIntensityGradient()},
        {IntensitySource::pace, unifiedIntensityGradient()},
        {IntensitySource::cadence, unifiedIntensityGradient()},
        {IntensitySource::altitude, unifiedIntensityGradient()},
    };
    return gradients;
}

QColor colorForNormalizedIntensity(const IntensityColorGradient &gradient, double x)
{
    // NaN and infinities become 0, the blue end, before the clamp; NaN would otherwise pass
    // through it and reach the integer conversion below.
    x = std::clamp(std::isfinite(x) ? x : 0.0, 0.0, 1.0);
    // The ends are fixed blue and red; the gradient contributes its middle stops.
    std::vector<QColor> stops {QColor::fromRgba(0xFF2196F3)};
    stops.insert(stops.end(), gradient.middleColors.begin(), gradient.middleColors.end());
    stops.push_back(QColor::fromRgba(0xFFD32F2F));
    if (stops.size() == 2)
        return lerp(stops[0], stops[1], x);
    // The n + 1 stops divide 0..1 into n equal parts. With two middle colours n is 3, so x = 0.5
    // falls in part 1, halfway from green to orange. At x = 1 the floor gives 3, which the clamp
    // lowers to 2 so that stop s + 1 still exists; t is then 1 and the result is red.
    const int n = int(stops.size()) - 1;
    const double w = 1.0 / n;
    const int s = std::clamp(int(std::floor(x / w)), 0, n - 1);
    const double t = std::clamp((x - s * w) / w, 0.0, 1.0);
    return lerp(stops[size_t(s)], stops[size_t(s) + 1], t);
}

// Smallest and largest value over the laps together, so one colour means the same intensity in
// each lap. Entries without a value are skipped, and a session with no values for the source gives
// nullopt.
std::optional<IntensityExtremes> intensityExtremes(
    const TrainingSession &session, IntensitySource source)
{
    if (source == IntensitySource::none)
        return std::nullopt;
    std::optional<IntensityExtremes> extremes;
    for (const Lap *lap : session.getLaps()) {
        withSourceMap(*lap, source, [&](const auto &map) {
            for (const auto &[time, value] : map) {
                if (!value)
                    continue;
                const double v = double(*value);
                if (!extremes)
                    extremes = IntensityExtremes {v, v};
                extremes->minimum = std::min(extremes->minimum, v);
                extremes->maximum = std::max(extremes->maximum, v);
            }
        });
    }
    return extremes;
}

double normalizeIntensity(
    IntensitySource source, const std::optional<IntensityExtremes> &extremes, double value)
{
    // A flat series has no range to divide by, so it gets the middle of the scale instead of a
    // division by zero.
    if (source == IntensitySource::none || !extremes || extremes->minimum == extremes->maximum)
        return 0.5;
    // With extremes 100 and 180, a heart rate of 120 gives 20 / 80 = 0.25. With pace extremes 4
    // and 6, a pace of 4.5 gives 0.25 and is then flipped to 0.75.
    double x = (value - extremes->minimum) / (extremes->maximum - extremes->minimum);
    if (source == IntensitySource::pace)
        x = 1 - x; // a lower pace number is faster, so more intense
    return std::clamp(x, 0.0, 1.0);
}

// Value of the sample at exactly this time, otherwise of the nearest one in the same lap that has
// a value. There is no limit on how far away that sample may be, so nullopt means the source is
// none or the lap has no values for it.
std::optional<double> intensityAtTime(const Lap &lap, IntensitySource source, const DateTime &time)
{
    if (source == IntensitySource::none)
        return std::nullopt;
    return withSourceMap(lap, source, [&](const auto &map) -> std::optional<double> {
        // An exact hit without a value does not count. The two searches that follow start on
        // either side of it and so skip it too.
        auto exact = map.find(time);
        if (exact != map.end() && exact->second)
            return double(*exact->second);
        const auto after = nextValued(map, map.upper_bound(time));
        const auto before = previousValued(map, map.lower_bound(time));
        const bool hasAfter = after != map.end();
        const bool hasBefore = before != map.end();
        if (!hasAfter && !hasBefore)
            return std::nullopt;
        if (!hasBefore)
            return double(*after->second);
        if (!hasAfter)
            return double(*before->second);
        const int64_t toBefore
            = time.millisecondsSinceEpoch() - before->first.millisecondsSinceEpoch();
        const int64_t toAfter
            = after->first.millisecondsSinceEpoch() - time.millisecondsSinceEpoch();
        // A tie goes to the later sample. With samples at 10 s and 14 s, a time of 11 s takes the
        // first and 12 s takes the second.
        return toBefore < toAfter ? double(*before->second) : double(*after->second);
    });
}

// The lap's positions in time order, with entries lacking a position dropped. Consecutive results
// may therefore span a gap in the recording.
std::vector<std::pair<DateTime, LatLng>> lapPositions(const Lap &lap)
{
    std::vector<std::pair<DateTime, LatLng>> out;
    out.reserve(lap.positionSamples.size());
    for (const auto &[time, position] : lap.positionSamples)
        if (position)
            out.emplace_back(time, toLatLng(*position));
    return out;
}

// Joins the laps in getLaps() order without sorting across them; findTimeAtPosition, which needs
// time order, sorts its own copy.
std::vector<std::pair<DateTime, LatLng>> sessionPositions(const TrainingSession &session)
{
    std::vector<std::pair<DateTime, LatLng>> out;
    for (const Lap *lap : session.getLaps()) {
        auto positions = lapPositions(*lap);
        out.insert(out.end(), positions.begin(), positions.end());
    }
    return out;
}

// Compares the absolute difference, so a short overlap joins laps just as a short pause does: 59
// seconds either way is joined, 60 is not.
bool lapsAreJoined(const DateTime &previousEnd, const DateTime &nextStart)
{
    return std::abs(nextStart.difference(previousEnd).inSeconds()) < 60;
}

// Camera that shows the bounding box of the positions, widened on each side by the given share of
// its span and kept paddingPx away from the view's edges. Returns nullopt when boundsOf finds no
// bounds.
std::optional<MapCamera> fitCameraToPositions(
    const std::vector<LatLng> &positions, double widening, const QSizeF &viewSize, double paddingPx)
{
    const std::optional<GeoBounds> bounds = boundsOf(positions);
    if (!bounds)
        return std::nullopt;
    const double latSpan = bounds->maxLatitude - bounds->minLatitude;
    const double lngSpan = bounds->maxLongitude - bounds->minLongitude;
    // Web Mercator runs to infinity towards the poles, so the widened latitudes are held within
    // the projection's limit before projecting.
    const double south = std::max(bounds->minLatitude - latSpan * widening, -kMercatorMaxLatitude);
    const double north = std::min(bounds->maxLatitude + latSpan * widening, kMercatorMaxLatitude);
    const double west = bounds->minLongitude - lngSpan * widening;
    const double east = bounds->maxLongitude + lngSpan * widening;
    const QPointF nw = projectToUnit({north, west});
    const QPointF se = projectToUnit({south, east});
    const double dx = std::abs(se.x() - nw.x());
    const double dy = std::abs(se.y() - nw.y());
    // At least one pixel is kept, so a view smaller than its padding, or not laid out yet, cannot
    // put zero or a negative number into the logarithm below.
    const double innerW = std::max(1.0, viewSize.width() - 2 * paddingPx);
    const double innerH = std::max(1.0, viewSize.height() - 2 * paddingPx);
    double zoom = kMapMaxZoom;
    // The world is kTileSizePx wide at zoom 0 and doubles with each level, so the zoom is log2 of
    // the scale needed. A box 0.25 of the world wide in a view of four tiles needs scale 16, zoom
    // 4; if the height allows only 8, the smaller scale wins with zoom 3. A side without extent
    // imposes no limit, and a single point keeps the maximum zoom.
    if (dx > 0 || dy > 0) {
        const double scaleX
            = dx > 0 ? innerW / (dx * kTileSizePx) : std::numeric_limits<double>::infinity();
        const double scaleY
            = dy > 0 ? innerH / (dy * kTileSizePx) : std::numeric_limits<double>::infinity();
        zoom = std::log2(std::min(scaleX, scaleY));
    }
    // The middle is taken in projected units, not degrees. Mercator stretches latitudes unevenly,
    // so the mean latitude would sit off the centre of the box on screen.
    const QPointF centerUnit((nw.x() + se.x()) / 2, (nw.y() + se.y()) / 2);
    return MapCamera {unprojectFromUnit(centerUnit), zoom};
}

MapCamera sessionOpeningCamera(const TrainingSession &session, const QSizeF &viewSize)
{
    std::vector<LatLng> positions;
    for (const auto &[time, p] : sessionPositions(session))
        positions.push_back(p);
    if (positions.empty())
        return {sessionStartPosition(session), kSinglePointZoom};
    // Handled before the fit, because a box without extent would open at the maximum zoom instead
    // of kSinglePointZoom.
    const bool allEqual = std::all_of(positions.begin(), positions.end(),
        [&](const LatLng &p) { return p == positions.front(); });
    if (allEqual)
        return {positions.front(), kSinglePointZoom};
    if (auto fitted = fitCameraToPositions(positions, kSessionFitWidening, viewSize))
        return *fitted;
    return {positions.front(), kSinglePointZoom};
}

// Both ends are exclusive: with samples at 10, 20 and 30 s, a range from 10 to 30 yields only the
// one at 20. An end at or before the start yields nothing.
std::vector<LatLng> positionsInside(
    const TrainingSession &session, const DateTime &start, const DateTime &end)
{
    std::vector<LatLng> out;
    for (const Lap *lap : session.getLaps()) {
        for (auto it = lap->positionSamples.upper_bound(start);
             it != lap->positionSamples.end() && it->first < end; ++it)
            if (it->second)
                out.push_back(toLatLng(*it->second));
    }
    return out;
}

// Looks at the first lap of each sub-session in turn and takes the first position found. Without
// one it returns a default LatLng, which a caller cannot tell from a real position.
LatLng sessionStartPosition(const TrainingSession &session)
{
    for (const TrainingSubSession &sub : session.sessions) {
        if (sub.laps.empty())
            continue;
        const auto positions = lapPositions(sub.laps.front());
        if (!positions.empty())
            return positions.front().second;
    }
    return {};
}

// Mirror of sessionStartPosition: walks the sub-sessions backwards and reads the last lap of each,
// with the same default when nothing is found.
LatLng sessionEndPosition(const TrainingSession &session)
{
    for (auto sub = session.sessions.rbegin(); sub != session.sessions.rend(); ++sub) {
        if (sub->laps.empty())
            continue;
        const auto positions = lapPositions(sub->laps.back());
        if (!positions.empty())
            return positions.back().second;
    }
    return {};
}

// Time of the recorded position closest to p, found by measuring the distance to each one. There
// is no distance limit, so a session with positions gives a time however far away p lies.
std::optional<DateTime> findTimeAtPosition(const TrainingSession &session, const LatLng &p)
{
    auto positions = sessionPositions(session);
    if (positions.empty())
        return std::nullopt;
    // Time order together with the strict comparison below makes the earliest pass win when a
    // route visits the same spot twice.
    std::stable_sort(positions.begin(), positions.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    const VincentyDistanceCalculator vincenty;
    const GeoPosition target {p.latitude, p.longitude};
    std::optional<DateTime> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto &[time, position] : positions) {
        double d = vincenty.calculate({position.latitude, position.longitude}, target);
        // Vincenty's formula can divide zero by zero when both points coincide. NaN would fail the
        // comparison and lose an exact hit, so a non-finite distance counts as zero.
        if (!std::isfinite(d))
            d = 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = time;
        }
    }
    return best;
}

// Accepts a sample less than 5 seconds from the time on either side and returns the first such one
// in lap order, without searching on for a closer one.
std::optional<LatLng> findPositionAtTime(const TrainingSession &session, const DateTime &time)
{
    for (const Lap *lap : session.getLaps())
        for (const auto &[t, position] : lap->positionSamples)
            if (position && std::abs(t.difference(time).inSeconds()) < 5)
                return toLatLng(*position);
    return std::nullopt;
}

QString lapTooltipText(const Lap &lap, int lapNumber)
{
    // Minutes are not split into hours: 425 seconds read 7:05 and 3725 seconds read 62:05.
    const int64_t totalSeconds = lap.duration.inSeconds();
    const QString time
        = QString::number(totalSeconds / 60) + QLatin1Char(':') + twoDigits(totalSeconds % 60);
    QString pace = tx(l10n::mapNotAvailable);
    if (lap.paceAverage > 0) {
        // Pace is in decimal minutes, so 5.25 becomes 315 seconds and reads 5:15. Rounding the
        // total before splitting it avoids a seconds part of 60: 4.995 gives 300 and reads 5:00.
        const int64_t s = std::llround(lap.paceAverage * 60);
        pace = QString::number(s / 60) + QLatin1Char(':') + twoDigits(s % 60)
            + QStringLiteral("/km");
    }
    const QString hr = lap.hrAverage >= 1 ? QString::number(lap.hrAverage) + QStringLiteral(" bpm")
                                          : tx(l10n::mapNotAvailable);
    const QString distance = lap.totalDistance > 0
        ? decimalText(lap.totalDistance / 1000, 2) + QStringLiteral(" km")
        : tx(l10n::mapNotAvailable);
    // The lap number fills the lowest-numbered placeholder, and the four texts then go in
    // together, so a percent sign inside one of them is not taken for a placeholder.
    return tx(l10n::mapLapTooltip).arg(lapNumber).arg(time, pace, hr, distance);
}

std::vector<LapChangeMarker> lapChangeMarkers(const TrainingSession &session)
{
    const std::vector<const Lap *> laps = session.getLaps();
    std::vector<LapChangeMarker> markers;
    if (laps.size() < 2)
        return markers;
    // One marker per change of lap, at the last position of the lap that ends; the final lap gets
    // none. Three laps with positions give markers 1 and 2.
    for (size_t i = 0; i + 1 < laps.size(); ++i) {
        const auto positions = lapPositions(*laps[i]);
        if (positions.empty())
            continue; // the lap keeps its number
        markers.push_back(
            {int(i) + 1, positions.back().second, lapTooltipText(*laps[i], int(i) + 1)});
    }
    return markers;
}

QColor defaultRouteColor(bool dark)
{
    // The alpha 0xDD makes the black about 87 percent opaque, while the white is fully opaque.
    return dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
}

// Without an intensity source, draws one line per lap plus thin connectors, all in the route
// colour; an empty lapColors then yields no lines. With a source, draws one short line per pair of
// neighbouring points, so that each can have its own colour.
std::vector<MapPolyline> buildTrackPolylines(const TrainingSession &session, IntensitySource source,
    const std::vector<QColor> &lapColors, const SessionTrackStyle &style)
{
    std::vector<MapPolyline> lines;
    const std::vector<const Lap *> laps = session.getLaps();
    if (source == IntensitySource::none) {
        if (!laps.empty() && !lapColors.empty()) {
            // Collected up front because a lap's points are needed twice: for its own line and for
            // the connector from the lap before.
            std::vector<std::vector<std::pair<DateTime, LatLng>>> points;
            points.reserve(laps.size());
            for (const Lap *lap : laps)
                points.push_back(lapPositions(*lap));
            for (size_t i = 0; i < laps.size(); ++i) {
                if (!points[i].empty()) {
                    std::vector<LatLng> lapLine;
                    lapLine.reserve(points[i].size());
                    for (const auto &[t, p] : points[i])
                        lapLine.push_back(p);
                    lines.push_back(
                        {line(std::move(lapLine)), kPlainTrackWidthPx, style.routeColor});
                }
                // Bridges the visible gap between two laps that follow each other closely. After a
                // longer pause, or when either lap has no positions, the gap stays open.
                if (i + 1 < laps.size() && !points[i + 1].empty() && !points[i].empty()
                    && lapsAreJoined(laps[i]->endTime, laps[i + 1]->startTime))
                    lines.push_back({line({points[i].back().second, points[i + 1].front().second}),
                        kConnectorWidthPx, style.routeColor});
            }
        }
    } else {
        const auto gradient = defaultIntensityColorGradients().find(source);
        // Computed once for the whole session, outside the segment loop, as it walks through the
        // samples of each lap.
        const auto extremes = intensityExtremes(session, source);
        for (const Lap *lap : laps) {
            const auto points = lapPositions(*lap);
            if (points.size() < 2)
                continue;
            for (size_t k = 0; k + 1 < points.size(); ++k) {
                // The value at a segment's first point colours the whole segment, so 100 points
                // give 99 lines. Grey appears only in a lap that has no values for the source,
                // since intensityAtTime otherwise falls back to the nearest one.
                const std::optional<double> value = intensityAtTime(*lap, source, points[k].first);
                const QColor color = value ? colorForNormalizedIntensity(gradient->second,
                                         normalizeIntensity(source, extremes, *value))
                                           : kMissingIntensityGrey;
                lines.push_back(
                    {line({points[k].second, points[k + 1].second}), kSegmentWidthPx, color});
            }
        }
    }
    return lines;
}

// Highlight for the chosen range; empty until both ends are set, or when no position lies strictly
// between them.
std::vector<MapPolyline> buildSelectionPolylines(const TrainingSession &session,
    const SessionTrackStyle &style, const std::optional<DateTime> &selectionStart,
    const std::optional<DateTime> &selectionEnd)
{
    std::vector<MapPolyline> lines;
    if (selectionStart && selectionEnd) {
        auto inside = positionsInside(session, *selectionStart, *selectionEnd);
        if (!inside.empty()) {
            auto shared = line(std::move(inside));
            // The border is the same line made wider by kSelectionBorderPx on each side. It
            // precedes the fill in the list, so that painting in list order leaves it showing only
            // as an edge.
            lines.push_back(
                {shared, kSelectionWidthPx + 2 * kSelectionBorderPx, style.selectionBorder});
            lines.push_back({shared, kSelectionWidthPx, style.selectionColor});
        }
    }
    return lines;
}

// Puts the highlight after the track so that it lies on top when painted in order. The two parts
// are also available separately, so a caller can keep the costlier track while only the selection
// changes.
std::vector<MapPolyline> buildSessionPolylines(const TrainingSession &session,
    IntensitySource source, const std::vector<QColor> &lapColors, const SessionTrackStyle &style,
    const std::optional<DateTime> &selectionStart, const std::optional<DateTime> &selectionEnd)
{
    std::vector<MapPolyline> lines = buildTrackPolylines(session, source, lapColors, style);
    auto highlight = buildSelectionPolylines(session, style, selectionStart, selectionEnd);
    lines.insert(lines.end(), highlight.begin(), highlight.end());
    return lines;
}

} // namespace velmora
