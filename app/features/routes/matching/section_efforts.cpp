/*
 * Times a session's passages through a route section and keeps the stored efforts of that section
 * ranked. The session's positions are flattened into one time-ordered track, split into passes by
 * where it comes near the section's start, and each pass is closed at its nearest point to the
 * section's end; the quickest one becomes the effort. Storing then runs in one transaction that
 * reads the current best, inserts the row and ranks the section again. Timing itself touches no
 * database, so it can be run on any session that carries its samples.
 */
#include "features/routes/matching/section_efforts.h"

#include "core/foundation/logger.h"
#include "features/routes/matching/route_geometry.h"
#include "stores/database/database_executor.h"
#include "stores/training/model/training_session.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace velmora {

RouteUuidGenerator defaultRouteUuidGenerator()
{
    return [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

DateTime routeStoreNow()
{
    // The round trip through epoch seconds drops the milliseconds, so 12:00:05.750 becomes
    // 12:00:05.
    return DateTime::fromSecondsSinceEpoch(DateTime::nowLocal().secondsSinceEpoch());
}

namespace section_efforts {

namespace {

struct GpsPoint
{
    DateTime time;
    GeoPosition position;
};

std::vector<GpsPoint> gpsPoints(const TrainingSession &session)
{
    std::vector<GpsPoint> points;
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            for (const auto &[time, position] : lap.positionSamples)
                if (position)
                    points.push_back({time, *position});
    // Laps are appended one after another and may overlap in time, so the whole track is sorted;
    // the stable sort keeps lap order for points of equal time. The pass search relies on this
    // order.
    std::stable_sort(points.begin(), points.end(),
        [](const GpsPoint &a, const GpsPoint &b) { return a.time < b.time; });
    return points;
}

template<typename V> std::optional<V> valueAt(const SampleMap<V> &map, const DateTime &time)
{
    // Exact key lookup without interpolation: a metric counts only when it was recorded at the
    // very time asked for.
    auto it = map.find(time);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

// The metrics of the samples strictly between entry and exit; none without such samples.
std::optional<SectionEffort> metricsBetween(
    const TrainingSession &session, const DateTime &entry, const DateTime &exit)
{
    int64_t hrSum = 0, hrCount = 0, hrMax = 0;
    double speedSum = 0, powerSum = 0, cadenceSum = 0;
    int64_t speedCount = 0, powerCount = 0, cadenceCount = 0;
    int64_t samples = 0;
    // Position samples set the pace: each of their times inside the interval is looked up in the
    // lap's other metrics. A heart rate stored at a time without a position sample therefore does
    // not enter the average. Entry itself is left out by upper_bound and exit by the strict
    // comparison.
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            for (auto it = lap.positionSamples.upper_bound(entry);
                 it != lap.positionSamples.end() && it->first < exit; ++it) {
                ++samples;
                const DateTime &t = it->first;
                if (auto hr = valueAt(lap.hrSamples, t)) {
                    hrSum += *hr;
                    // The first reading seeds the maximum instead of being compared with the
                    // initial 0.
                    hrMax = hrCount ? std::max(hrMax, *hr) : *hr;
                    ++hrCount;
                }
                if (auto v = valueAt(lap.speedSamples, t); v) {
                    speedSum += *v;
                    ++speedCount;
                }
                if (auto v = valueAt(lap.powerSamples, t); v) {
                    powerSum += *v;
                    ++powerCount;
                }
                if (auto v = valueAt(lap.cadenceSamples, t); v) {
                    cadenceSum += *v;
                    ++cadenceCount;
                }
            }
    if (samples == 0)
        return std::nullopt;
    SectionEffort e;
    e.startTime = entry;
    e.endTime = exit;
    // Integer division cuts to whole seconds: 90,999 ms gives 90. Passes and ranks are compared on
    // this value, so differences below a second can turn into ties.
    e.durationSeconds = (exit.millisecondsSinceEpoch() - entry.millisecondsSinceEpoch()) / 1000;
    // Each metric has its own count, so a sensor that dropped out for part of the pass is averaged
    // over its own readings, and one without readings leaves its fields unset.
    if (hrCount) {
        e.hrAverage = int64_t(std::round(double(hrSum) / double(hrCount)));
        e.hrMax = hrMax;
    }
    if (speedCount) {
        e.speedAverage = speedSum / double(speedCount);
        // Speeds are km/h, so the pace in seconds per kilometre is 3600 / speed.
        if (*e.speedAverage > 0)
            e.paceAverage = 3600.0 / *e.speedAverage;
    }
    if (powerCount)
        e.powerAverage = powerSum / double(powerCount);
    if (cadenceCount)
        e.cadenceAverage = cadenceSum / double(cadenceCount);
    return e;
}

} // namespace

// Works in two steps: first collect the entry index of each pass, then look for an exit between
// that entry and the next. None is returned for a session without positions, without an entry,
// without an exit, or when no pass has samples between its two ends.
std::optional<SectionEffort> computeSectionEffort(
    const RouteSection &section, const TrainingSession &session)
{
    using route_geometry::pointDistance;
    Logger &log = getLogger("routes");
    const std::vector<GpsPoint> points = gpsPoints(session);
    if (points.empty())
        return std::nullopt;
    const GeoPosition start {section.startLat, section.startLon};
    const GeoPosition end {section.endLat, section.endLon};

    // Each run of positions near the start is one pass, entered where it comes closest.
    std::vector<size_t> entries;
    {
        constexpr size_t kNone = size_t(-1);
        size_t best = kNone;
        double bestDistance = 0;
        // Runs one step past the last point with a huge distance, so a run that lasts until the
        // end of the track is closed by the same branch as the others. With distances 80, 40, 12,
        // 30, 90 the run covers indexes 1 to 3 and index 2 is pushed as the entry.
        for (size_t i = 0; i <= points.size(); ++i) {
            const double d = i < points.size() ? pointDistance(points[i].position, start) : 1e300;
            if (d < kPassageRadiusM) {
                // The strict comparison keeps the earliest of equally close points. bestDistance
                // is read only while best is set, so it needs no reset between runs.
                if (best == kNone || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            } else if (best != kNone) {
                entries.push_back(best);
                best = kNone;
            }
        }
    }
    if (entries.empty()) {
        log.debug(
            QStringLiteral("Session %1 does not enter section %2").arg(session.id, section.id));
        return std::nullopt;
    }

    std::optional<SectionEffort> fastest;
    bool exited = false;
    for (size_t k = 0; k < entries.size(); ++k) {
        const size_t entry = entries[k];
        // The next entry bounds the search, so on a lapped course the exit of a later round is
        // never paired with the entry of an earlier one.
        const size_t limit = k + 1 < entries.size() ? entries[k + 1] : points.size();
        // Zero can stand for "no exit" because the search starts at entry + 1, which is at least
        // 1.
        size_t exit = 0;
        // Starting at the radius makes it the acceptance limit too: a point exactly 50 m from the
        // end does not count.
        double exitDistance = kPassageRadiusM;
        for (size_t i = entry + 1; i < limit; ++i) {
            // Points sharing the entry's time are passed over, since they would make a pass of
            // zero length.
            if (!(points[entry].time < points[i].time))
                continue;
            const double d = pointDistance(points[i].position, end);
            if (d < exitDistance) {
                exit = i;
                exitDistance = d;
            }
        }
        if (exit == 0)
            continue;
        // Set before the metrics are known, so a pass whose entry and exit have nothing between
        // them yields no effort but is not logged as a missing exit.
        exited = true;
        auto effort = metricsBetween(session, points[entry].time, points[exit].time);
        // Strictly shorter, so of equally long passes the earlier one stays. metricsBetween sets
        // the duration on each effort it returns, which makes the dereferences valid.
        if (effort && (!fastest || *effort->durationSeconds < *fastest->durationSeconds))
            fastest = std::move(effort);
    }
    if (!exited) {
        log.debug(
            QStringLiteral("Session %1 does not exit section %2").arg(session.id, section.id));
        return std::nullopt;
    }
    if (fastest) {
        fastest->sectionId = section.id;
        fastest->sessionId = session.id;
    }
    return fastest;
}

} // namespace section_efforts

namespace {

// Expects to run inside a transaction that the caller has opened, so the order read here still
// holds when the rows are updated.
VoidResult rerankIn(DatabaseExecutor &tx, const QString &sectionId)
{
    // Rows without a duration sort last, because the IS NULL test yields 0 for the timed ones. The
    // trailing keys settle ties the same way on each run, so repeated ranking does not shuffle
    // equal efforts.
    auto rows = tx.select(QStringLiteral("SELECT id, is_personal_best, pr_rank FROM "
                                         "section_efforts WHERE section_id = ? ORDER BY "
                                         "duration_seconds IS NULL, duration_seconds, "
                                         "start_time, created_at, rowid"),
        {sectionId});
    if (rows.isFailure())
        return rows.error();
    getLogger("routes").debug(QStringLiteral("Updating PR rankings for %1 efforts on section %2")
                                  .arg(rows.value().size())
                                  .arg(sectionId));
    int i = 0;
    for (const ValueMap &row : rows.value()) {
        const bool best = i == 0;
        // Places past the third get null, which clears an old rank. With 300, 310 and 320 s ranked
        // 1 to 3, a new 305 s effort takes rank 2, 310 moves to 3 and 320 loses its rank, while
        // the 300 s row is not written.
        const Value rank = i < section_efforts::kRankedPlaces ? Value(i + 1) : Value();
        ++i;
        const bool storedBest = row.value(u"is_personal_best").toInt() != 0;
        const Value &storedRank = row.value(u"pr_rank");
        // Null equals only null here, so a row falling from third to fourth place counts as
        // changed.
        const bool sameRank = (storedRank.isNull() && rank.isNull())
            || (!storedRank.isNull() && !rank.isNull() && storedRank.toInt() == rank.toInt());
        if (storedBest == best && sameRank)
            continue;
        auto updated = tx.execute(
            QStringLiteral("UPDATE section_efforts SET is_personal_best = ?, pr_rank = ? "
                           "WHERE id = ?"),
            {Value(best), rank, row.value(u"id")});
        if (updated.isFailure())
            return updated.error();
    }
    return {};
}

} // namespace

VoidResult rerankSection(DatabaseExecutor &database, const QString &sectionId)
{
    return database.transaction(
        [&](DatabaseExecutor &tx) -> VoidResult { return rerankIn(tx, sectionId); });
}

// Does not look for an earlier effort of the same session; callers must keep repeats out, as a
// second call would insert a second row under a new id. Returning false means the session did not
// pass, which is not a failure.
Result<bool> storeSectionEffort(DatabaseExecutor &database, const RouteSection &section,
    const TrainingSession &session, const RouteUuidGenerator &uuid)
{
    Logger &log = getLogger("routes");
    auto effort = section_efforts::computeSectionEffort(section, session);
    if (!effort)
        return false;
    effort->id = uuid ? uuid() : defaultRouteUuidGenerator()();
    effort->createdAt = routeStoreNow();
    // The effort and the section's ranks land together or not at all.
    auto stored = database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        auto fastest = tx.select(QStringLiteral("SELECT MIN(duration_seconds) AS best FROM "
                                                "section_efforts WHERE section_id = ?"),
            {section.id});
        if (fastest.isFailure())
            return fastest.error();
        // MIN over no rows gives one row holding null, so the first effort of a section finds no
        // best to beat.
        const Value best
            = fastest.value().isEmpty() ? Value() : fastest.value().first().value(u"best");
        // A first value only, settled by the ranking below: an effort that ties the stored best
        // but started earlier is inserted as false and then turned to true.
        effort->isPersonalBest = best.isNull() || *effort->durationSeconds < best.toInt();
        if (auto r = insertSectionEffort(tx, *effort); r.isFailure())
            return r;
        // Must follow the insert, so the new row takes part in the ranking.
        return rerankIn(tx, section.id);
    });
    if (stored.isFailure())
        return stored.error();
    log.debug(QStringLiteral("Saved effort %1 for section %2 (%3s)")
                  .arg(effort->id, section.id)
                  .arg(*effort->durationSeconds));
    return true;
}

VoidResult computeSectionEffortsForMatch(DatabaseExecutor &database, const QString &routeId,
    const TrainingSession &session, const RouteUuidGenerator &uuid)
{
    Logger &log = getLogger("routes");
    auto sections = getSectionsForRoute(database, routeId);
    if (sections.isFailure())
        return sections.error();
    if (sections.value().empty()) {
        log.debug(
            QStringLiteral("Route %1 has no sections, skipping effort computation").arg(routeId));
        return {};
    }
    log.debug(QStringLiteral("Computing efforts for %1 sections on route %2")
                  .arg(sections.value().size())
                  .arg(routeId));
    // The first failure ends the loop, but sections handled before it keep their efforts, since
    // each one commits on its own.
    for (const RouteSection &section : sections.value())
        if (auto r = storeSectionEffort(database, section, session, uuid); r.isFailure())
            return r.error();
    return {};
}

} // namespace velmora
