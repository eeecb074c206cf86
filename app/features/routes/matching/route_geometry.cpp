/*
 * Measures GPS tracks and reduces them to forms that can be compared: a hash for equal routes and
 * a fixed number of points for similar ones. Distances, lengths and legs all rest on
 * pointDistance, so they agree with each other. The hash joins rounded length, end points and
 * inner points into a text, thinning long tracks with douglasPeucker first. Functions that need
 * lengths have overloads taking measured values, so a caller can measure a track once and use the
 * result for both hash and resampling.
 */
#include "features/routes/matching/route_geometry.h"

#include "features/training_queries/similarity/vincenty_distance_calculator.h"
#include "stores/training/model/training_session.h"

#include <QCryptographicHash>

#include <cmath>
#include <utility>

namespace velmora::route_geometry {

namespace {

// The digits become part of the route hash, so 1.5 with 4 decimals must always read "1.5000".
// Another format would stop new hashes from equalling stored ones.
QString fixed(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

// Distance in degrees from p to the endless line through f and l, not to the stretch between them.
// With f at 0,0, l at latitude 0, longitude 2 and p at 1,1, dLat is 0, dLon is -2 and the result
// is 2 / 2 = 1.
double planeDistance(const GeoPosition &p, const GeoPosition &f, const GeoPosition &l)
{
    const double dLat = l.latitude - f.latitude;
    const double dLon = f.longitude - l.longitude;
    const double norm = std::sqrt(dLat * dLat + dLon * dLon);
    if (norm == 0) {
        // A loop: the line through one point is that point.
        const double a = p.latitude - f.latitude;
        const double b = p.longitude - f.longitude;
        return std::sqrt(a * a + b * b);
    }
    return std::abs(p.longitude * dLat + p.latitude * dLon
               + (l.longitude * f.latitude - f.longitude * l.latitude))
        / norm;
}

} // namespace

double pointDistance(const GeoPosition &a, const GeoPosition &b)
{
    static const VincentyDistanceCalculator calculator;
    const double d = calculator.calculateExact(a, b);
    if (!std::isfinite(d))
        return 0;
    // Whole metres keep sums exact, so a length is the same wherever it is added up. A step of 0.4
    // m counts as 0.
    return std::round(d);
}

double routeLength(const std::vector<GeoPosition> &positions)
{
    double total = 0;
    for (size_t i = 1; i < positions.size(); ++i)
        total += pointDistance(positions[i - 1], positions[i]);
    return total;
}

std::vector<GeoPosition> sessionPositions(const TrainingSession &session)
{
    std::vector<GeoPosition> out;
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            for (const auto &[time, position] : lap.positionSamples)
                if (position)
                    out.push_back(*position);
    return out;
}

bool sessionHasGpsData(const TrainingSession &session)
{
    return session.hasPositionSamples();
}

std::vector<GeoPosition> douglasPeucker(const std::vector<GeoPosition> &positions, double tolerance)
{
    const size_t n = positions.size();
    if (n < 3)
        return positions;
    // Marks the points to keep instead of collecting them, because stretches are finished out of
    // order. The final pass over the marks restores the track order.
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<size_t, size_t>> stack {{0, n - 1}};
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        if (last - first < 2)
            continue;
        double maxDistance = 0;
        size_t index = 0;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = planeDistance(positions[i], positions[first], positions[last]);
            // The strict comparison keeps the first of several equally distant points, which makes
            // the result, and so the hash, repeatable.
            if (d > maxDistance) {
                maxDistance = d;
                index = i;
            }
        }
        // The farthest point splits the stretch in two and belongs to both halves. If it lies
        // within the tolerance, all inner points of the stretch are dropped.
        if (maxDistance > tolerance) {
            keep[index] = 1;
            stack.emplace_back(index, last);
            stack.emplace_back(first, index);
        }
    }
    std::vector<GeoPosition> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(positions[i]);
    return out;
}

std::vector<double> legLengths(const std::vector<GeoPosition> &positions)
{
    std::vector<double> legs;
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number.
    if (positions.size() > 1)
        legs.reserve(positions.size() - 1);
    for (size_t i = 1; i < positions.size(); ++i)
        legs.push_back(pointDistance(positions[i - 1], positions[i]));
    return legs;
}

QString routeHashOfPositions(const std::vector<GeoPosition> &positions)
{
    return routeHashOfPositions(positions, routeLength(positions));
}

QString routeHashOfPositions(const std::vector<GeoPosition> &positions, double length)
{
    const size_t n = positions.size();
    if (n == 0)
        return {};
    // Inner points count here only through the length. A single position serves as both first and
    // last.
    if (n < 10) {
        const GeoPosition &a = positions.front();
        const GeoPosition &b = positions.back();
        return fixed(a.latitude, 4) + QLatin1Char(',') + fixed(a.longitude, 4) + QLatin1Char('|')
            + fixed(b.latitude, 4) + QLatin1Char(',') + fixed(b.longitude, 4) + QLatin1Char('|')
            + fixed(length, 1);
    }
    const std::vector<GeoPosition> keys = n <= 50 ? positions : douglasPeucker(positions, 0.0001);
    // Rounding to 50 m steps absorbs small differences in length: 1024 gives 1000, while 1025
    // gives 1050.
    QString text = QString::number(static_cast<long long>(std::round(length / 50.0) * 50.0));
    text += QLatin1Char('|') + fixed(keys.front().latitude, 4) + QLatin1Char(',')
        + fixed(keys.front().longitude, 4) + QLatin1Char('|') + fixed(keys.back().latitude, 4)
        + QLatin1Char(',') + fixed(keys.back().longitude, 4) + QLatin1Char('|');
    // The ends are already in the text with 4 decimals. Inner points get 3, about 111 m of
    // latitude, so they tolerate more drift.
    for (size_t i = 1; i + 1 < keys.size(); ++i) {
        if (i > 1)
            text += QLatin1Char('|');
        text += fixed(keys[i].latitude, 3) + QLatin1Char(',') + fixed(keys[i].longitude, 3);
    }
    const QByteArray digest
        = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest.left(16));
}

QString generateRouteHash(const TrainingSession &session)
{
    if (!session.hasPositionSamples())
        return {};
    return routeHashOfPositions(sessionPositions(session));
}

std::vector<GeoPosition> resamplePath(const std::vector<GeoPosition> &positions)
{
    return resamplePath(positions, legLengths(positions));
}

// legs must come from legLengths for these same positions, because legs[i] is read as the step
// from position i to i + 1.
std::vector<GeoPosition> resamplePath(
    const std::vector<GeoPosition> &positions, const std::vector<double> &legs)
{
    if (positions.size() < 2)
        return positions;
    double total = 0;
    for (double leg : legs)
        total += leg;
    std::vector<GeoPosition> out;
    out.reserve(20);
    out.push_back(positions.front());
    // These two live outside the loop because the targets only grow, so each search resumes where
    // the last one stopped and the path is walked once.
    size_t i = 0;
    double walked = 0;
    for (int j = 1; j <= 18; ++j) {
        const double target = total / 19.0 * j;
        while (i + 1 < positions.size()) {
            if (walked >= target)
                break;
            const double leg = legs[i];
            // With a total of 1900 the targets are 100, 200 and so on to 1800. If the first leg is
            // 250, the target 100 gives t = 0.4. A leg of 0 never gets here, as the target is
            // still above walked, so the division holds.
            if (target <= walked + leg) {
                const double t = (target - walked) / leg;
                const GeoPosition &a = positions[i];
                const GeoPosition &b = positions[i + 1];
                out.push_back({a.latitude + (b.latitude - a.latitude) * t,
                    a.longitude + (b.longitude - a.longitude) * t});
                break;
            }
            ++i;
            walked += leg;
        }
    }
    out.push_back(positions.back());
    return out;
}

} // namespace velmora::route_geometry
