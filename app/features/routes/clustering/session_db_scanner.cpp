/*
 * Clusters sessions in one greedy pass over their sampled tracks, without growing a group through
 * the neighbours of its members. Sessions are first reduced to a sample and a bounding box, equal
 * sessions sharing one entry. Each entry not yet visited then becomes a seed: surelyApart skips
 * distant pairs cheaply and routeSimilarity measures the rest. Visited entries are not taken up
 * again, so the input order decides which session seeds a group and can change the result.
 */
#include "features/routes/clustering/session_db_scanner.h"

#include "features/routes/matching/route_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace velmora {

namespace {

struct Box
{
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

// Needs at least one point, as front() starts both ranges; the scan passes samples of two or more.
Box boxOf(const std::vector<GeoPosition> &points)
{
    Box b {points.front().latitude, points.front().latitude, points.front().longitude,
        points.front().longitude};
    for (const GeoPosition &p : points) {
        b.minLat = std::min(b.minLat, p.latitude);
        b.maxLat = std::max(b.maxLat, p.latitude);
        b.minLon = std::min(b.minLon, p.longitude);
        b.maxLon = std::max(b.maxLon, p.longitude);
    }
    return b;
}

// True when every point of one box is surely more than 400 m from every point of the other:
// the mean distance is then above 357 m and the similarity below 0.7. The bound is kept loose
// (a metre of latitude is at most 1/110574 degree; longitude shrinks with the cosine of the
// highest latitude involved), so a pair near the threshold is always measured.
bool surelyApart(const Box &a, const Box &b)
{
    constexpr double kApartM = 400;
    constexpr double kMetresPerDegreeLat = 110'000;
    // A negative difference means the ranges overlap and counts as no gap. A gap of 0.004 degrees
    // gives 440 m, enough to rule the pair out.
    const double latGap = std::max({0.0, a.minLat - b.maxLat, b.minLat - a.maxLat});
    if (latGap * kMetresPerDegreeLat > kApartM)
        return true;
    const double lonGap = std::max({0.0, a.minLon - b.maxLon, b.minLon - a.maxLon});
    const double highest
        = std::max({std::abs(a.minLat), std::abs(a.maxLat), std::abs(b.minLat), std::abs(b.maxLat)})
        + 0.5;
    // Near a pole the cosine tends to zero and a longitude gap says little about distance, so the
    // pair is measured.
    if (highest >= 89)
        return false;
    // For boxes reaching latitude 60 the cosine is taken at 60.5, about 54,170 m per degree, so a
    // gap of 0.01 degrees counts as 542 m.
    const double metresPerDegreeLon = 110'000 * std::cos(highest * std::numbers::pi / 180.0);
    // Boxes on either side of the 180th meridian can differ by almost 360 degrees yet lie close,
    // so a gap of 180 or more proves nothing.
    return lonGap < 180 && lonGap * metresPerDegreeLon > kApartM;
}

} // namespace

SessionDBScanner::SessionDBScanner(
    std::vector<TrainingSessionWithTags> sessions, int minPoints, double epsilonInMeters)
    : m_sessions(std::move(sessions)), m_minPoints(minPoints), m_epsilonInMeters(epsilonInMeters)
{
}

std::vector<GeoPosition> SessionDBScanner::sampleRoutePoints(
    const std::vector<GeoPosition> &positions)
{
    const size_t n = positions.size();
    if (n <= size_t(kSampleSize))
        return positions;
    std::vector<GeoPosition> sample;
    sample.reserve(kSampleSize);
    // 25 positions give the indexes 0, 2, 5, 7, 10, 12, 15, 17, 20 and 22: the start is kept, the
    // last position is not.
    for (int i = 0; i < kSampleSize; ++i)
        sample.push_back(positions[size_t(std::floor(double(n) / kSampleSize * i))]);
    return sample;
}

// Not symmetric: a short track lying along a long one scores high, while the long one measured
// against it may not.
double SessionDBScanner::routeSimilarity(
    const std::vector<GeoPosition> &a, const std::vector<GeoPosition> &b)
{
    if (a.empty() || b.empty())
        return 0;
    double sum = 0;
    for (const GeoPosition &p : a) {
        double nearest = -1;
        for (const GeoPosition &q : b) {
            const double d = route_geometry::pointDistance(p, q);
            if (nearest < 0 || d < nearest)
                nearest = d;
        }
        sum += nearest;
    }
    return std::exp(-(sum / double(a.size())) / kDistanceScaleM);
}

DBScanResult SessionDBScanner::scanUsingRouteSimilarity() const
{
    struct Entry
    {
        TrainingSessionWithTags session;
        std::vector<GeoPosition> sample;
        Box box;
    };
    // Insertion-ordered: an equal session keeps the first place and takes the later sample.
    std::vector<Entry> entries;
    std::unordered_map<size_t, std::vector<size_t>> byHash;
    for (const TrainingSessionWithTags &s : m_sessions) {
        if (!s.trainingSession.hasPositionSamples())
            continue;
        std::vector<GeoPosition> sample
            = sampleRoutePoints(route_geometry::sessionPositions(s.trainingSession));
        // One point is no route: it would be as near to every track passing it.
        if (sample.size() < 2)
            continue;
        auto &bucket = byHash[s.hash()];
        // Buckets hold indexes, not pointers, because entries may reallocate as it grows.
        auto same = std::find_if(
            bucket.begin(), bucket.end(), [&](size_t i) { return entries[i].session == s; });
        if (same != bucket.end()) {
            // The box is taken before the sample is moved away.
            entries[*same].box = boxOf(sample);
            entries[*same].sample = std::move(sample);
            continue;
        }
        bucket.push_back(entries.size());
        Box box = boxOf(sample);
        entries.push_back(Entry {s, std::move(sample), box});
    }
    DBScanResult result;
    if (entries.empty())
        return result;
    std::vector<char> visited(entries.size(), 0);
    std::vector<char> clustered(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (visited[i])
            continue;
        std::vector<size_t> group {i};
        visited[i] = 1;
        // Entries before the seed are all visited by now, so only later ones can join.
        for (size_t j = 0; j < entries.size(); ++j) {
            if (visited[j] || surelyApart(entries[i].box, entries[j].box))
                continue;
            if (routeSimilarity(entries[i].sample, entries[j].sample) >= kSimilarityThreshold) {
                group.push_back(j);
                visited[j] = 1;
            }
        }
        // The seed counts toward the minimum. With a minimum of 3, a seed that gathers one session
        // leaves both as noise, and neither is tried again.
        if (int(group.size()) >= m_minPoints) {
            std::vector<TrainingSessionWithTags> cluster;
            for (size_t k : group) {
                cluster.push_back(entries[k].session);
                clustered[k] = 1;
            }
            result.clusters.push_back(std::move(cluster));
        }
    }
    for (size_t i = 0; i < entries.size(); ++i)
        if (!clustered[i])
            result.noise.push_back(entries[i].session);
    return result;
}

} // namespace velmora
