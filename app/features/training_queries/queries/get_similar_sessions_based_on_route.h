#pragma once

#include "core/foundation/types/result.h"
#include "features/training_queries/similarity/session_similarity_models.h"
#include "stores/samples/duckdb/training/lap_samples.h"
#include "stores/training/model/training_session.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// One session as the search compares it: its stored figures and its thinned route.
struct SimilarityCandidate
{
    TrainingSession session;
    std::vector<GeoPosition> route;
};

/// The stored sessions that resemble the given one, best first, with their tags. Candidates
/// are cut by type, distance and duration in SQL; only their routes, thinned in the sample
/// store, are read, so no session's full samples are loaded. The returned sessions carry
/// their stored figures without samples. Fails with kind "argument" ("Session with ID <id>
/// not found") when the session is unknown; store errors are passed on. Without a sample
/// store no session has a route, so nothing matches.
Result<SimilarSessionsResult> getSimilarSessions(
    VelmoraDatabase &database, DuckDBService *samples, const QString &sessionId);

/// Scores of the candidates against the target in candidate order, skipping the target's id.
std::vector<std::pair<QString, SessionSimilarityScore>> calculateMultiFactorSimilarityScores(
    const SimilarityCandidate &target, const std::vector<SimilarityCandidate> &candidates,
    const SimilarityWeights &weights);

} // namespace velmora
