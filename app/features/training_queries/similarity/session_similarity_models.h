#pragma once

#include "core/foundation/types/value.h"
#include "stores/training/model/session_with_route.h"

#include <QString>

#include <map>
#include <vector>

namespace velmora {

/// The weights and tolerances of the session scorer.
struct SimilarityWeights
{
    double typeWeight = 2.0;
    double durationWeight = 1.0;
    double distanceWeight = 1.5;
    double hrWeight = 0.5;
    /// Counted only when both sessions have route data.
    double routeWeight = 1.5;
    /// Relative differences beyond which a factor scores 0.
    double durationTolerance = 0.3;
    double distanceTolerance = 0.2;
    double hrTolerance = 0.2;
};

/// The settings of the similar-sessions search.
struct GenericSimilarityOptions
{
    bool filterBySameType = true;
    /// Lowest overall score a returned session has.
    double threshold = 0.5;
    int maxResults = 20;
    /// Candidates further apart than these are dropped before scoring.
    double maxDistanceDifference = 1000.0; // metres
    double maxDurationDifference = 0.3; // fraction of the target's duration
    SimilarityWeights weights;
};

/// The score of one candidate against the target, with the factor scores and the weights used.
struct SessionSimilarityScore
{
    double overallScore = 0;
    double typeScore = 0;
    double durationScore = 0;
    double distanceScore = 0;
    double hrScore = 0;
    double routeScore = 0; // 0 without route data
    bool hasRouteData = false;
    double typeWeight = 0;
    double durationWeight = 0;
    double distanceWeight = 0;
    double hrWeight = 0;
    double routeWeight = 0; // the configured weight, also without route data

    /// The twelve fields under their own names, in declaration order.
    ValueMap toMap() const;
    QString toString() const;
};

/// What the search returns: the matches best first, and the overall score of every candidate
/// that was scored (also those below the threshold or past the result limit).
struct SimilarSessionsResult
{
    std::vector<TrainingSessionWithTags> sessions;
    std::map<QString, double> scores;
};

} // namespace velmora
