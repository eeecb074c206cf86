/*
 * Ranks stored sessions by how closely they resemble one target session, narrowing the set before
 * each costlier step. SQL first cuts by type, distance and duration, one batch read then fetches
 * the thinned routes of the target and the rows left, and the exact distance and duration rule
 * runs again in memory. The remaining candidates are scored, cut at the threshold, sorted and
 * trimmed, and only then reloaded one by one. Sessions are moved from list to list along the way,
 * so each step reads a session's id before it moves the session on.
 */
#include "features/training_queries/queries/get_similar_sessions_based_on_route.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/number_text.h"
#include "features/training_queries/queries/session_route_positions.h"
#include "features/training_queries/queries/session_tags.h"
#include "features/training_queries/similarity/session_similarity_scorer.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/training_session_rows.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

const QString kTag = QStringLiteral("[getSimilarSessions] ");

void debug(const QString &message)
{
    getLogger("training").debug(kTag + message);
}

QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

// The stored sessions (their rows only) inside the target's type, distance and duration window. The
// window is a little wider than the exact rule, which passesPreFilter applies afterwards, so
// rounding in SQL never drops a session the rule keeps. Only sessions with laps can carry
// positions.
Result<std::vector<TrainingSession>> preFiltered(
    VelmoraDatabase &db, const TrainingSession &target, const GenericSimilarityOptions &options)
{
    // Added to both limits, so it counts as metres for the distance and as seconds for the
    // duration.
    constexpr double kSlack = 1e-6;
    // COALESCE counts a missing distance as 0; without it the comparison would give NULL and the
    // row would drop out. The first condition keeps the target from matching itself.
    QString sql = QStringLiteral(
        "SELECT ts.* FROM training_sessions ts WHERE ts.id <> ? "
        "AND ABS(COALESCE(ts.total_distance, 0) - ?) <= ? "
        "AND EXISTS (SELECT 1 FROM training_session_laps l WHERE l.session_id = ts.id)");
    // Values are bound by position, so a condition appended below must push its values in the
    // order of its question marks.
    ValueList params {Value(target.id), Value(target.totalDistance),
        Value(options.maxDistanceDifference + kSlack)};
    // A target without a type is compared with sessions of every type.
    if (options.filterBySameType && !target.type.isEmpty()) {
        sql += QStringLiteral(" AND ts.type = ?");
        params.emplace_back(target.type);
    }
    const int64_t targetSec = target.duration.inSeconds();
    if (targetSec > 0) {
        sql += QStringLiteral(" AND ABS(COALESCE(ts.duration_seconds, 0) - ?) <= ?");
        params.emplace_back(targetSec);
        // The limit is a share of the target's duration: with a limit of 0.2, a target of 3000 s
        // admits a difference of 600 s plus the slack.
        params.emplace_back(double(targetSec) * options.maxDurationDifference + kSlack);
    } else if (targetSec == 0) {
        sql += QStringLiteral(" AND COALESCE(ts.duration_seconds, 0) = 0");
    }
    // A fixed order matters beyond this query: the stable sort in getSimilarSessions leaves full
    // ties in the order the rows arrive here.
    sql += QStringLiteral(" ORDER BY ts.start_time, ts.id");
    auto rows = db.select(sql, params);
    if (rows.isFailure())
        return rows.error();
    std::vector<TrainingSession> sessions;
    sessions.reserve(size_t(rows.value().size()));
    for (const ValueMap &row : rows.value())
        sessions.push_back(sessionFromColumns(row));
    return sessions;
}

// Applies the exact limits, without the slack of the SQL window, and logs which one a candidate
// broke. A difference equal to its limit still passes.
bool passesPreFilter(const TrainingSession &target, const TrainingSession &candidate,
    const GenericSimilarityOptions &options)
{
    const double distanceDiff = std::abs(candidate.totalDistance - target.totalDistance);
    if (distanceDiff > options.maxDistanceDifference) {
        debug(QStringLiteral("Filtered out %1: distance diff %2m > %3m")
                  .arg(candidate.id, oneDecimal(distanceDiff),
                      doubleToString(options.maxDistanceDifference)));
        return false;
    }
    // The ratio is taken against the target, so it is not symmetric: a target of 3000 s and a
    // candidate of 3600 s give 600 / 3000 = 0.2, while the reverse gives 600 / 3600, about 0.17.
    const double targetSec = double(target.duration.inSeconds());
    const double candidateSec = double(candidate.duration.inSeconds());
    // A target of zero seconds keeps only candidates of zero seconds (0 / 0 is not above the
    // limit).
    const double ratio = targetSec == 0 ? (candidateSec == 0 ? 0.0 : INFINITY)
                                        : std::abs(candidateSec - targetSec) / targetSec;
    if (ratio > options.maxDurationDifference) {
        debug(QStringLiteral("Filtered out %1: duration diff %2% > %3%")
                  .arg(candidate.id, oneDecimal(ratio * 100),
                      oneDecimal(options.maxDurationDifference * 100)));
        return false;
    }
    return true;
}

// Drops the times and keeps the positions in their stored order. An id without an entry gives an
// empty route, not an error.
std::vector<GeoPosition> routeOf(
    const std::map<QString, SessionRoutePositions> &routes, const QString &id)
{
    std::vector<GeoPosition> route;
    auto it = routes.find(id);
    if (it == routes.end())
        return route;
    route.reserve(it->second.positions.size());
    for (const auto &[time, position] : it->second.positions)
        route.push_back(position);
    return route;
}

} // namespace

std::vector<std::pair<QString, SessionSimilarityScore>> calculateMultiFactorSimilarityScores(
    const SimilarityCandidate &target, const std::vector<SimilarityCandidate> &candidates,
    const SimilarityWeights &weights)
{
    const SessionSimilarityScorer scorer(weights);
    std::vector<std::pair<QString, SessionSimilarityScore>> scores;
    scores.reserve(candidates.size());
    for (const SimilarityCandidate &c : candidates) {
        // A skipped entry makes the result shorter than the input, so callers match scores to
        // candidates by id and not by index.
        if (c.session.id == target.session.id)
            continue;
        scores.emplace_back(c.session.id,
            scorer.calculateSimilarity(target.session, target.route, c.session, c.route));
    }
    return scores;
}

Result<SimilarSessionsResult> getSimilarSessions(
    VelmoraDatabase &database, DuckDBService *samples, const QString &sessionId)
{
    const GenericSimilarityOptions options;
    debug(QStringLiteral("Starting similarity search for sessionId: ") + sessionId);
    debug(QStringLiteral(
        "Options: filterBySameType=%1, threshold=%2, distanceTol=%3m, durationTol=%4")
              .arg(options.filterBySameType ? "true" : "false", doubleToString(options.threshold),
                  doubleToString(options.maxDistanceDifference),
                  doubleToString(options.maxDurationDifference)));

    // Stored figures only: the route comes thinned from the sample store below.
    TrainingSessionRepository repository(database, nullptr);
    // Two outcomes are kept apart: a failed read passes its own error on, while a successful read
    // without a session becomes the "not found" failure.
    auto loaded = repository.getById(sessionId, false);
    if (loaded.isFailure())
        return loaded.error();
    if (!loaded.value())
        return Failure(
            QStringLiteral("Session with ID ") + sessionId + QStringLiteral(" not found"),
            FailureKind::invalidArgument);
    // The route stays empty until the batch read below has run.
    SimilarityCandidate target {*loaded.value(), {}};

    auto window = preFiltered(database, target.session, options);
    if (window.isFailure())
        return window.error();

    // Stays empty without an open sample store. No row then becomes a candidate, and the search
    // succeeds with an empty result.
    std::map<QString, SessionRoutePositions> routes;
    if (samples && samples->isInitialized()) {
        // The target goes into the same batch as its candidates, so one read covers the whole
        // comparison.
        QStringList routeIds {sessionId};
        for (const TrainingSession &s : window.value())
            routeIds << s.id;
        auto read = readSampledRoutePositions(
            *samples, routeIds, SessionSimilarityScorer::kRouteSampleCount);
        // An open store that fails to read ends the search, unlike a missing store, which only
        // leaves it without matches.
        if (read.isFailure())
            return read.error();
        routes = std::move(read.value());
    }
    target.route = routeOf(routes, sessionId);
    debug(QStringLiteral("Target session found: type=%1, distance=%2m, duration=%3s, hasGPS=%4")
              .arg(target.session.type, doubleToString(target.session.totalDistance))
              .arg(target.session.duration.inSeconds())
              .arg(target.route.empty() ? "false" : "true"));

    // Sessions without positions are never candidates. Candidates are scored from their rows;
    // only the returned ones are loaded in full below.
    std::vector<SimilarityCandidate> withGps;
    // Moves the sessions out of the window, whose entries must not be read after this loop.
    for (TrainingSession &s : window.value())
        if (routes.count(s.id))
            withGps.push_back({std::move(s), {}});
    if (options.filterBySameType && !target.session.type.isEmpty())
        debug(QStringLiteral("Found %1 sessions with same type (%2)")
                  .arg(withGps.size())
                  .arg(target.session.type));
    else
        debug(QStringLiteral("Found %1 total sessions with GPS data").arg(withGps.size()));

    std::vector<SimilarityCandidate> candidates;
    for (SimilarityCandidate &c : withGps) {
        if (!passesPreFilter(target.session, c.session, options))
            continue;
        // Routes are copied only for candidates that passed, and before the move, because the
        // lookup needs the id.
        c.route = routeOf(routes, c.session.id);
        candidates.push_back(std::move(c));
    }
    debug(QStringLiteral("After distance/duration pre-filter: %1 sessions remaining")
              .arg(candidates.size()));
    debug(
        QStringLiteral("Calculating similarity scores for %1 sessions...").arg(candidates.size()));

    SimilarSessionsResult result;
    const auto scored = calculateMultiFactorSimilarityScores(target, candidates, options.weights);
    // Scores are recorded for every candidate compared, including those the threshold or the
    // result limit removes later, so this map can hold more ids than the returned sessions.
    for (const auto &[id, score] : scored) {
        result.scores[id] = score.overallScore;
        debug(QStringLiteral("Session %1: overall score=%2%")
                  .arg(id, oneDecimal(score.overallScore * 100)));
    }

    QStringList candidateIds;
    for (const SimilarityCandidate &c : candidates)
        candidateIds << c.session.id;
    // One read fetches the tags of all candidates, before it is known which of them reach the
    // threshold.
    auto tags = readTagsForSessions(database, candidateIds);
    if (tags.isFailure())
        return tags.error();

    std::vector<std::pair<double, TrainingSessionWithTags>> kept;
    for (SimilarityCandidate &c : candidates) {
        auto score = result.scores.find(c.session.id);
        // A candidate without a score counts as 0 and so falls below any positive threshold.
        const double overall = score == result.scores.end() ? 0.0 : score->second;
        if (overall < options.threshold) {
            debug(QStringLiteral("Filtered out %1: score %2% < threshold %3%")
                      .arg(c.session.id, oneDecimal(overall * 100),
                          oneDecimal(options.threshold * 100)));
            continue;
        }
        // Looked up before the session is moved into the kept entry, as the id goes with it. A
        // session without a tag group is returned with an empty list.
        auto group = tags.value().find(c.session.id);
        kept.push_back({overall,
            TrainingSessionWithTags {std::move(c.session),
                group == tags.value().end() ? std::vector<TagModel> {} : group->second}});
    }
    debug(QStringLiteral("After similarity threshold filter: %1 sessions match").arg(kept.size()));

    // Best first; of two equal scores the later session first.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) {
        // When the start times are equal too, neither entry sorts first, and the stable sort keeps
        // the query's order, which is by id.
        if (a.first != b.first)
            return a.first > b.first;
        return a.second.trainingSession.startTime > b.second.trainingSession.startTime;
    });
    // Trimming comes after the sort, so the best are kept, and before the reload, so at most
    // maxResults sessions are loaded in full.
    if (kept.size() > size_t(options.maxResults))
        kept.resize(size_t(options.maxResults));
    for (auto &[score, withTags] : kept) {
        // Only the session is replaced; the tags found earlier stay. If the reload finds no
        // session any more, the version built from its row is returned, while a read error fails
        // the whole search.
        auto full = repository.getById(withTags.trainingSession.id, false);
        if (full.isFailure())
            return full.error();
        if (full.value())
            withTags.trainingSession = std::move(*full.value());
        result.sessions.push_back(std::move(withTags));
    }
    debug(QStringLiteral("Returning %1 results (maxResults=%2)")
              .arg(result.sessions.size())
              .arg(options.maxResults));
    return result;
}

} // namespace velmora
