/*
 * Adds route matching to the session save by wrapping another set of save hooks and passing the
 * remaining steps straight through to it. When a session is saved, the wrapped hooks do their own
 * matching first; then the session is compared with the saved routes, a match is stored and the
 * route's sections are timed. A session that arrives without samples is filled from the sample
 * store beforehand, on a copy, so the caller's object stays as it was.
 */
#include "features/routes/route_save_hooks.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/routes/data/route_store.h"
#include "features/routes/matching/route_matcher.h"
#include "features/routes/matching/section_efforts.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "stores/training/model/training_session.h"

namespace velmora {

// Both members are filled whatever is passed: a null inner becomes the base hooks and an empty
// generator the default one. The forwarding methods can therefore call m_inner without a check.
RouteMatchingSaveHooks::RouteMatchingSaveHooks(
    std::shared_ptr<TrainingSessionSaveHooks> inner, RouteUuidGenerator uuid)
    : m_inner(inner ? std::move(inner) : std::make_shared<TrainingSessionSaveHooks>()),
      m_uuid(uuid ? std::move(uuid) : defaultRouteUuidGenerator())
{
}

std::shared_ptr<void> RouteMatchingSaveHooks::beginSave(const TrainingSession &session)
{
    return m_inner->beginSave(session);
}

std::optional<SessionEfficiencyMetrics> RouteMatchingSaveHooks::computeEfficiency(
    const TrainingSession &session)
{
    return m_inner->computeEfficiency(session);
}

void RouteMatchingSaveHooks::applyLoad(TrainingSession &session)
{
    m_inner->applyLoad(session);
}

std::function<void()> RouteMatchingSaveHooks::computeAhead(const TrainingSession &session)
{
    return m_inner->computeAhead(session);
}

VoidResult RouteMatchingSaveHooks::upsertBestEfforts(
    VelmoraDatabase &database, const TrainingSession &session)
{
    return m_inner->upsertBestEfforts(database, session);
}

VoidResult RouteMatchingSaveHooks::upsertCapacity(
    VelmoraDatabase &database, const TrainingSession &session)
{
    return m_inner->upsertCapacity(database, session);
}

// Builds a copy of the session and deals the stored samples out to its laps by time. If the store
// has no entry for the session, the copy comes back without added samples and without a failure.
Result<TrainingSession> withStoredSamples(DuckDBService &samples, const TrainingSession &session)
{
    auto stored = getSessionSamplesFromDuckDB(samples, {session.id},
        {SampleColumn::hr, SampleColumn::altitude, SampleColumn::position, SampleColumn::speed,
            SampleColumn::cadence, SampleColumn::power});
    if (stored.isFailure())
        return stored.error();
    TrainingSession copy = session;
    auto found = stored.value().find(session.id);
    if (found == stored.value().end())
        return copy;
    const LapSamplesData &data = found->second;
    // One lap in one segment is enough to keep the session's own layout; the spanning lap is added
    // only when no segment has any.
    bool anyLap = false;
    for (const auto &segment : copy.sessions)
        anyLap = anyLap || !segment.laps.empty();
    if (!anyLap) {
        // A session without laps keeps its samples in one lap spanning them all.
        if (copy.sessions.empty())
            copy.sessions.emplace_back();
        Lap lap;
        // The bounds lie about 3,170 years either side of 1970, so the range test below lets every
        // realistic sample time through.
        lap.startTime = DateTime::fromMillisecondsSinceEpoch(-100'000'000'000'000, true);
        lap.endTime = DateTime::fromMillisecondsSinceEpoch(100'000'000'000'000, true);
        copy.sessions.front().laps.push_back(lap);
    }
    // Samples are cut into laps by time; at an equal bound the earlier lap takes the sample.
    std::optional<DateTime> taken;
    for (auto &segment : copy.sessions)
        for (Lap &lap : segment.laps) {
            // Copies one metric's samples from the lap's start to its end, both included, except
            // those at or before the end of the lap handled before. With laps 0 to 60 s and 60 to
            // 120 s, the sample at 60 s goes to the first lap only, so it is not counted twice.
            auto cut = [&](const auto &source, auto &target) {
                for (auto it = source.lower_bound(lap.startTime);
                     it != source.end() && it->first <= lap.endTime; ++it)
                    if (!taken || it->first > *taken)
                        target.emplace_hint(target.end(), it->first, it->second);
            };
            cut(data.hrSamples, lap.hrSamples);
            cut(data.altitudeSamples, lap.altitudeSamples);
            cut(data.positionSamples, lap.positionSamples);
            cut(data.speedSamples, lap.speedSamples);
            cut(data.cadenceSamples, lap.cadenceSamples);
            cut(data.powerSamples, lap.powerSamples);
            // Moved on only after all six metrics are cut, so they share the same lower bound
            // within a lap.
            taken = lap.endTime;
        }
    return copy;
}

// The checks run from cheap to costly: the sport's routes, then an existing match, and only then
// the reading of samples and the geometric comparison. Any failure is handed back at once and ends
// the step.
VoidResult RouteMatchingSaveHooks::matchRoutes(
    VelmoraDatabase &database, DuckDBService &samples, const TrainingSession &session)
{
    if (auto r = m_inner->matchRoutes(database, samples, session); r.isFailure())
        return r;
    // Most saves end here: no route of the sport, nothing to compare with.
    auto routes = getSavedRoutesOfSport(database, session.type);
    if (routes.isFailure())
        return routes.error();
    if (routes.value().empty())
        return {};
    auto existing = getMatchForSession(database, session.id);
    if (existing.isFailure())
        return existing.error();
    // An existing match is kept as it is, so saving a session again neither replaces it nor times
    // its sections a second time.
    if (existing.value())
        return {};
    std::optional<TrainingSession> loaded;
    if (!session.hasAnySamples()) {
        auto read = withStoredSamples(samples, session);
        if (read.isFailure())
            return read.error();
        loaded = std::move(read.value());
    }
    // Refers either to the caller's session or to the loaded copy, which lives until the method
    // returns. Matching and section timing must both use it, since the original may carry no
    // positions.
    const TrainingSession &withSamples = loaded ? *loaded : session;
    auto match = matchSessionToRoutes(database, samples, withSamples);
    if (match.isFailure())
        return match.error();
    if (!match.value())
        return {};
    if (auto r = insertRouteSessionMatch(database,
            RouteSessionMatch {
                match.value()->routeId, session.id, match.value()->similarity, routeStoreNow()});
        r.isFailure())
        return r;
    // Runs after the match is stored and only for the matched route, so a session without a match
    // gets no efforts here.
    return computeSectionEffortsForMatch(database, match.value()->routeId, withSamples, m_uuid);
}

// The hooks registered so far are looked up before replace runs, so they end up inside the new
// object. Hooks registered by a later replace would drop the matching unless they wrap this object
// in turn.
void registerRouteServices(ServiceRegistry &registry)
{
    registry.replace<TrainingSessionSaveHooks>(
        std::make_shared<RouteMatchingSaveHooks>(registry.tryFind<TrainingSessionSaveHooks>()));
}

} // namespace velmora
