#pragma once

#include "stores/training/model/session_with_route.h"

#include <vector>

namespace velmora {

/// Groups around seed sessions: clusters (seed first, then members in input order) and the
/// sessions in no group, in input order.
struct DBScanResult
{
    std::vector<std::vector<TrainingSessionWithTags>> clusters;
    std::vector<TrainingSessionWithTags> noise;
};

/// Groups sessions that ran roughly the same way: every track is reduced to at most 10 sample
/// positions, and a session not yet grouped gathers each later ungrouped session whose samples
/// lie close to its own (similarity e^(-mean distance / 1000 m) of at least 0.7, measured from
/// the seed). A gathering smaller than the minimum group size is dropped, its members noise.
/// Runs on the caller's thread.
class SessionDBScanner
{
public:
    static constexpr double kSimilarityThreshold = 0.7;
    static constexpr int kSampleSize = 10;
    static constexpr double kDistanceScaleM = 1000;

    SessionDBScanner(std::vector<TrainingSessionWithTags> sessions, int minPoints,
        double epsilonInMeters = 100.0);

    DBScanResult scanUsingRouteSimilarity() const;

    /// At most 10 positions at the indexes floor(n / 10 * i).
    static std::vector<GeoPosition> sampleRoutePoints(const std::vector<GeoPosition> &positions);
    /// e^(-m / 1000) with m the mean distance from each of a's positions to the nearest of b's.
    static double routeSimilarity(
        const std::vector<GeoPosition> &a, const std::vector<GeoPosition> &b);

private:
    std::vector<TrainingSessionWithTags> m_sessions;
    int m_minPoints;
    double m_epsilonInMeters; // not used by the route-similarity scan
};

} // namespace velmora
