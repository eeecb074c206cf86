/*
 * Translates routes, sections, matches and efforts between structs and relational rows, and route
 * points between structs and a separate DuckDB store. Relational reads pair a query with a row
 * converter through selectAll or selectOne, and the inserts share one upsert statement builder.
 * Failures come back as Result errors, while finding no rows is a success. The two stores share no
 * transaction here, so a route's row and its points are written by separate calls, and one can
 * succeed while the other fails.
 */
#include "features/routes/data/route_store.h"

#include "core/foundation/logger.h"
#include "stores/database/database_executor.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <algorithm>

namespace velmora {

namespace {

// The optionalValue overloads turn an absent field into a null Value, so the column stores NULL
// rather than a zero or an empty text that would read back as real data.
Value optionalValue(const std::optional<double> &v)
{
    return v ? Value(*v) : Value();
}
Value optionalValue(const std::optional<int64_t> &v)
{
    // int64_t is long on some platforms and long long on others; the cast gives Value the same
    // integer type on both.
    return v ? Value(static_cast<long long>(*v)) : Value();
}
Value optionalValue(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}
Value optionalValue(const std::optional<DateTime> &v)
{
    return v ? Value(*v) : Value();
}

// Together with optionalInt and optionalText this is the reverse of optionalValue: a value of
// another kind, null included, becomes none, so an unknown elevation gain stays distinct from a
// gain of 0.
std::optional<double> optionalReal(const Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    return std::nullopt;
}
std::optional<int64_t> optionalInt(const Value &v)
{
    if (v.isNumber())
        return v.toInt();
    return std::nullopt;
}
std::optional<QString> optionalText(const Value &v)
{
    if (v.isString())
        return v.toString();
    return std::nullopt;
}
// Accepts a value that already is a date-time, and reads anything else as whole seconds since the
// epoch. It cannot report an absent time, so nullable columns go through optionalTime.
DateTime timeOf(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime();
    return DateTime::fromSecondsSinceEpoch(v.toInt());
}
std::optional<DateTime> optionalTime(const Value &v)
{
    // The null test has to come first, because timeOf would go on to read the null as a number of
    // seconds.
    if (v.isNull())
        return std::nullopt;
    return timeOf(v);
}

// Fields are looked up by column name, so the order of columns behind SELECT * does not matter,
// but a renamed column must be changed here and in insertSavedRoute together.
SavedRoute routeFromRow(const ValueMap &r)
{
    SavedRoute route;
    route.id = r.value(u"id").toString();
    route.name = r.value(u"name").toString();
    route.sportType = r.value(u"sport_type").toString();
    route.sourceSessionId = optionalText(r.value(u"source_session_id"));
    route.routeHash = r.value(u"route_hash").toString();
    route.totalDistance = optionalReal(r.value(u"total_distance"));
    route.elevationGain = optionalReal(r.value(u"elevation_gain"));
    route.elevationLoss = optionalReal(r.value(u"elevation_loss"));
    route.startLat = optionalReal(r.value(u"start_lat"));
    route.startLon = optionalReal(r.value(u"start_lon"));
    route.endLat = optionalReal(r.value(u"end_lat"));
    route.endLon = optionalReal(r.value(u"end_lon"));
    route.garminCourseId = optionalText(r.value(u"garmin_course_id"));
    route.createdAt = timeOf(r.value(u"created_at"));
    route.updatedAt = timeOf(r.value(u"updated_at"));
    return route;
}

RouteSection sectionFromRow(const ValueMap &r)
{
    RouteSection s;
    s.id = r.value(u"id").toString();
    s.routeId = r.value(u"route_id").toString();
    s.name = r.value(u"name").toString();
    // The stored integers are narrowed to int, the type insertRouteSection wrote them from.
    s.startIndex = int(r.value(u"start_index").toInt());
    s.endIndex = int(r.value(u"end_index").toInt());
    s.startLat = r.value(u"start_lat").toDouble();
    s.startLon = r.value(u"start_lon").toDouble();
    s.endLat = r.value(u"end_lat").toDouble();
    s.endLon = r.value(u"end_lon").toDouble();
    s.distance = optionalReal(r.value(u"distance"));
    s.elevationGain = optionalReal(r.value(u"elevation_gain"));
    s.sortOrder = int(r.value(u"sort_order").toInt());
    s.createdAt = timeOf(r.value(u"created_at"));
    return s;
}

RouteSessionMatch matchFromRow(const ValueMap &r)
{
    return RouteSessionMatch {r.value(u"route_id").toString(), r.value(u"session_id").toString(),
        optionalReal(r.value(u"similarity_score")), timeOf(r.value(u"matched_at"))};
}

SectionEffort effortFromRow(const ValueMap &r)
{
    SectionEffort e;
    e.id = r.value(u"id").toString();
    e.sectionId = r.value(u"section_id").toString();
    e.sessionId = r.value(u"session_id").toString();
    e.startTime = optionalTime(r.value(u"start_time"));
    e.endTime = optionalTime(r.value(u"end_time"));
    e.durationSeconds = optionalInt(r.value(u"duration_seconds"));
    e.paceAverage = optionalReal(r.value(u"pace_average"));
    e.speedAverage = optionalReal(r.value(u"speed_average"));
    e.hrAverage = optionalInt(r.value(u"hr_average"));
    e.hrMax = optionalInt(r.value(u"hr_max"));
    e.powerAverage = optionalReal(r.value(u"power_average"));
    e.cadenceAverage = optionalReal(r.value(u"cadence_average"));
    // The flag is written from a bool and read back as a number, where anything but 0 counts as
    // true.
    e.isPersonalBest = r.value(u"is_personal_best").toInt() != 0;
    e.prRank = optionalInt(r.value(u"pr_rank"));
    e.createdAt = timeOf(r.value(u"created_at"));
    return e;
}

// Runs a query and converts its rows in the order the database returned them. T cannot be deduced
// from the arguments, so callers name it. No matching rows give an empty vector, not an error.
template<typename T, typename F>
Result<std::vector<T>> selectAll(
    DatabaseExecutor &db, const QString &sql, const ValueList &params, F fromRow)
{
    auto rows = db.select(sql, params);
    if (rows.isFailure())
        return rows.error();
    std::vector<T> out;
    out.reserve(size_t(rows.value().size()));
    for (const ValueMap &row : rows.value())
        out.push_back(fromRow(row));
    return out;
}

// The Result tells whether the query failed, the optional inside it whether a row was found. All
// returned rows are converted and the first is kept, so a query that can match several needs its
// own ORDER BY to settle which one wins, and LIMIT 1 to avoid reading the rest.
template<typename T, typename F>
Result<std::optional<T>> selectOne(
    DatabaseExecutor &db, const QString &sql, const ValueList &params, F fromRow)
{
    auto all = selectAll<T>(db, sql, params, fromRow);
    if (all.isFailure())
        return all.error();
    if (all.value().empty())
        return std::optional<T>();
    return std::optional<T>(std::move(all.value().front()));
}

// Every column is written, so an overwrite keeps nothing of the old row.
VoidResult upsert(DatabaseExecutor &db, const QString &table, const QStringList &columns,
    const QStringList &key, const ValueList &values)
{
    QStringList quoted, marks, sets;
    for (const QString &c : columns) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
        // Key columns are left out since they are equal on a conflict. For a match row the list
        // becomes "similarity_score" = excluded."similarity_score", "matched_at" =
        // excluded."matched_at", where excluded is the row that was to be inserted.
        if (!key.contains(c))
            sets << QStringLiteral("\"%1\" = excluded.\"%1\"").arg(c);
    }
    QStringList keyQuoted;
    for (const QString &k : key)
        keyQuoted << QLatin1Char('"') + k + QLatin1Char('"');
    // All five parts go in through one arg call, so text already inserted is not searched again
    // for place markers.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE "
                                       "SET %5")
                            .arg(table, quoted.join(u", "), marks.join(u", "),
                                keyQuoted.join(u", "), sets.join(u", "));
    auto done = db.execute(sql, values);
    if (done.isFailure())
        return done.error();
    return {};
}

// Begins with a space because it is appended directly to a finished clause. The rowid settles the
// order of routes created at the same time, which keeps the listing stable.
const QString kRouteOrder = QStringLiteral(" ORDER BY created_at DESC, rowid DESC");

} // namespace

// Needs no LIMIT: id is the conflict key of insertSavedRoute, so at most one row can match.
Result<std::optional<SavedRoute>> getSavedRouteById(DatabaseExecutor &db, const QString &id)
{
    return selectOne<SavedRoute>(
        db, QStringLiteral("SELECT * FROM saved_routes WHERE id = ?"), {id}, routeFromRow);
}

Result<std::optional<SavedRoute>> getSavedRouteByHash(DatabaseExecutor &db, const QString &hash)
{
    // Routes are stored with whatever hash they carry, even an empty one, so without this test a
    // track lacking a hash would match an unrelated route that lacks one too.
    if (hash.isEmpty())
        return std::optional<SavedRoute>();
    return selectOne<SavedRoute>(db,
        QStringLiteral("SELECT * FROM saved_routes WHERE route_hash = ?") + kRouteOrder
            + QStringLiteral(" LIMIT 1"),
        {hash}, routeFromRow);
}

Result<std::vector<SavedRoute>> getAllSavedRoutes(DatabaseExecutor &db)
{
    return selectAll<SavedRoute>(
        db, QStringLiteral("SELECT * FROM saved_routes") + kRouteOrder, {}, routeFromRow);
}

Result<std::vector<SavedRoute>> getSavedRoutesOfSport(
    DatabaseExecutor &db, const QString &sportType)
{
    return selectAll<SavedRoute>(db,
        QStringLiteral("SELECT * FROM saved_routes WHERE sport_type = ? COLLATE NOCASE")
            + kRouteOrder,
        {sportType}, routeFromRow);
}

// A section's sortOrder defaults to 0, so sections that were given no order tie, and the rowid
// decides between them.
Result<std::vector<RouteSection>> getSectionsForRoute(DatabaseExecutor &db, const QString &routeId)
{
    return selectAll<RouteSection>(db,
        QStringLiteral(
            "SELECT * FROM route_sections WHERE route_id = ? ORDER BY sort_order, rowid"),
        {routeId}, sectionFromRow);
}

// A match is keyed by route and session together, so one session can be matched to several routes;
// the ordering picks which of them is returned.
Result<std::optional<RouteSessionMatch>> getMatchForSession(
    DatabaseExecutor &db, const QString &sessionId)
{
    return selectOne<RouteSessionMatch>(db,
        QStringLiteral("SELECT * FROM route_session_matches WHERE session_id = ? "
                       "ORDER BY matched_at DESC, rowid DESC LIMIT 1"),
        {sessionId}, matchFromRow);
}

Result<std::vector<RouteSessionMatch>> getMatchesForRoute(
    DatabaseExecutor &db, const QString &routeId)
{
    return selectAll<RouteSessionMatch>(db,
        QStringLiteral("SELECT * FROM route_session_matches WHERE route_id = ? "
                       "ORDER BY matched_at DESC, rowid DESC"),
        {routeId}, matchFromRow);
}

// The join leaves out matches whose session has no stored row, and the NULL test leaves out
// sessions without a start, which timeOf could not express. The result can therefore be smaller
// than getMatchesForRoute. It is ordered by session id, not by time.
Result<std::map<QString, DateTime>> getMatchedSessionStarts(
    DatabaseExecutor &db, const QString &routeId)
{
    auto rows = db.select(QStringLiteral("SELECT s.id, s.start_time FROM training_sessions s JOIN "
                                         "route_session_matches m ON m.session_id = s.id WHERE "
                                         "m.route_id = ? AND s.start_time IS NOT NULL"),
        {routeId});
    if (rows.isFailure())
        return rows.error();
    std::map<QString, DateTime> out;
    for (const auto &row : rows.value())
        out.emplace(row.value(u"id").toString(), timeOf(row.value(u"start_time")));
    return out;
}

// Efforts of equal duration are ordered by the earlier start, then by rowid. The stored prRank
// plays no part in this order.
Result<std::vector<SectionEffort>> getEffortsForSection(
    DatabaseExecutor &db, const QString &sectionId)
{
    return selectAll<SectionEffort>(db,
        QStringLiteral("SELECT * FROM section_efforts WHERE section_id = ? "
                       "ORDER BY duration_seconds ASC, start_time ASC, rowid ASC"),
        {sectionId}, effortFromRow);
}

// Columns and values are paired by position alone, so a new field must be added at the same place
// in both lists. An overwrite replaces created_at too: to keep a route's place in the newest-first
// listings, pass the creation time it was loaded with.
VoidResult insertSavedRoute(DatabaseExecutor &db, const SavedRoute &r)
{
    return upsert(db, QStringLiteral("saved_routes"),
        {"id", "name", "sport_type", "source_session_id", "route_hash", "total_distance",
            "elevation_gain", "elevation_loss", "start_lat", "start_lon", "end_lat", "end_lon",
            "garmin_course_id", "created_at", "updated_at"},
        {"id"},
        {r.id, r.name, r.sportType, optionalValue(r.sourceSessionId), r.routeHash,
            optionalValue(r.totalDistance), optionalValue(r.elevationGain),
            optionalValue(r.elevationLoss), optionalValue(r.startLat), optionalValue(r.startLon),
            optionalValue(r.endLat), optionalValue(r.endLon), optionalValue(r.garminCourseId),
            r.createdAt, r.updatedAt});
}

// The start and end indexes are stored as given. The points they refer to live in the other store,
// so nothing here checks them against the route's length.
VoidResult insertRouteSection(DatabaseExecutor &db, const RouteSection &s)
{
    return upsert(db, QStringLiteral("route_sections"),
        {"id", "route_id", "name", "start_index", "end_index", "start_lat", "start_lon", "end_lat",
            "end_lon", "distance", "elevation_gain", "sort_order", "created_at"},
        {"id"},
        {s.id, s.routeId, s.name, s.startIndex, s.endIndex, s.startLat, s.startLon, s.endLat,
            s.endLon, optionalValue(s.distance), optionalValue(s.elevationGain), s.sortOrder,
            s.createdAt});
}

// Matching the same session to the same route again replaces the score and the time: a row scored
// 0.8 and written again with 1.0 stays one row.
VoidResult insertRouteSessionMatch(DatabaseExecutor &db, const RouteSessionMatch &m)
{
    return upsert(db, QStringLiteral("route_session_matches"),
        {"route_id", "session_id", "similarity_score", "matched_at"}, {"route_id", "session_id"},
        {m.routeId, m.sessionId, optionalValue(m.similarityScore), m.matchedAt});
}

// The conflict key is the id alone, so a recomputed effort replaces the earlier one only if it
// reuses its id. The personal best flag and rank are stored as passed; writing one effort does not
// adjust the others of the section.
VoidResult insertSectionEffort(DatabaseExecutor &db, const SectionEffort &e)
{
    return upsert(db, QStringLiteral("section_efforts"),
        {"id", "section_id", "session_id", "start_time", "end_time", "duration_seconds",
            "pace_average", "speed_average", "hr_average", "hr_max", "power_average",
            "cadence_average", "is_personal_best", "pr_rank", "created_at"},
        {"id"},
        {e.id, e.sectionId, e.sessionId, optionalValue(e.startTime), optionalValue(e.endTime),
            optionalValue(e.durationSeconds), optionalValue(e.paceAverage),
            optionalValue(e.speedAverage), optionalValue(e.hrAverage), optionalValue(e.hrMax),
            optionalValue(e.powerAverage), optionalValue(e.cadenceAverage), e.isPersonalBest,
            optionalValue(e.prRank), e.createdAt});
}

VoidResult deleteSectionWithEfforts(DatabaseExecutor &db, const QString &sectionId)
{
    // Both statements go through tx, the executor handed to the lambda, so that they belong to the
    // transaction. The efforts go first, so no effort refers to a section already removed. An id
    // that matches nothing deletes no rows and still succeeds.
    return db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        if (auto r = tx.execute(
                QStringLiteral("DELETE FROM section_efforts WHERE section_id = ?"), {sectionId});
            r.isFailure())
            return r.error();
        if (auto r
            = tx.execute(QStringLiteral("DELETE FROM route_sections WHERE id = ?"), {sectionId});
            r.isFailure())
            return r.error();
        return {};
    });
}

Result<std::vector<RoutePoint>> getRoutePoints(DuckDBService &samples, const QString &routeId)
{
    // A store that is not ready looks the same to the caller as a route without points; a caller
    // that must tell them apart has to ask isInitialized itself.
    if (!samples.isInitialized())
        return std::vector<RoutePoint>();
    auto rows = samples.executeWithConnection([&](DuckDBConnection &c) {
        return c.query(QStringLiteral("SELECT sequence, latitude, longitude, elevation, "
                                      "distance_from_start FROM route_points WHERE route_id = ? "
                                      "ORDER BY sequence"),
            {Value(routeId)});
    });
    if (rows.isFailure())
        return rows.error();
    std::vector<RoutePoint> points;
    points.reserve(rows.value().rows.size());
    // These rows are read by position, unlike the relational ones, so the indexes 0 to 4 must
    // follow the column order of the SELECT above.
    for (const ValueList &row : rows.value().rows) {
        RoutePoint p;
        p.sequence = int(row[0].toInt());
        p.latitude = row[1].toDouble();
        p.longitude = row[2].toDouble();
        p.elevation = optionalReal(row[3]);
        p.distanceFromStart = optionalReal(row[4]);
        points.push_back(p);
    }
    return points;
}

VoidResult saveRoutePoints(
    DuckDBService &samples, const QString &routeId, const std::vector<RoutePoint> &points)
{
    // An empty list does not clear the route: its stored points stay as they are, and
    // deleteRoutePoints is the call that removes them.
    if (!samples.isInitialized() || points.empty())
        return {};
    auto done = samples.executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        // The old points go first; otherwise a shorter new track would leave the tail of the
        // longer old one behind.
        if (auto r = c.query(
                QStringLiteral("DELETE FROM route_points WHERE route_id = ?"), {Value(routeId)});
            r.isFailure())
            return r.error();
        // Bound values in statements of a few hundred rows each.
        constexpr size_t kRowsPerStatement = 400;
        // 1000 points make three statements of 400, 400 and 200 rows, with 2400, 2400 and 1200
        // bound values.
        for (size_t from = 0; from < points.size(); from += kRowsPerStatement) {
            const size_t to = std::min(points.size(), from + kRowsPerStatement);
            QString sql = QStringLiteral("INSERT INTO route_points (route_id, sequence, latitude, "
                                         "longitude, elevation, distance_from_start) VALUES ");
            ValueList params;
            params.reserve((to - from) * 6);
            for (size_t i = from; i < to; ++i) {
                const RoutePoint &p = points[i];
                // The comma depends on the start of the batch, not of the whole list, because each
                // statement opens its own VALUES list.
                sql += i == from ? QStringLiteral("(?, ?, ?, ?, ?, ?)")
                                 : QStringLiteral(", (?, ?, ?, ?, ?, ?)");
                // Six values for each row, in the order of the column list above. The sequence
                // comes from the point itself, not from i, so the caller must have numbered the
                // points in route order for getRoutePoints to return them that way.
                params.push_back(Value(routeId));
                params.push_back(Value(p.sequence));
                params.push_back(Value(p.latitude));
                params.push_back(Value(p.longitude));
                params.push_back(optionalValue(p.elevation));
                params.push_back(optionalValue(p.distanceFromStart));
            }
            if (auto r = c.query(sql, params); r.isFailure())
                return r.error();
        }
        return {};
    });
    if (done.isFailure())
        return done;
    getLogger("routes").debug(
        QStringLiteral("Saved %1 route points for route %2").arg(points.size()).arg(routeId));
    return {};
}

VoidResult deleteRoutePoints(DuckDBService &samples, const QString &routeId)
{
    // Reports success without deleting anything when the store is not ready, so success alone does
    // not prove that the points are gone.
    if (!samples.isInitialized())
        return {};
    return samples.executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
        auto r = c.query(
            QStringLiteral("DELETE FROM route_points WHERE route_id = ?"), {Value(routeId)});
        // The query's result also carries rows, so only its outcome is passed on as a VoidResult.
        return r.isFailure() ? VoidResult(r.error()) : VoidResult();
    });
}

// Gives one position for each point in the same order, so a section's start and end indexes fit
// this list as well. Elevation and distance are dropped.
std::vector<GeoPosition> routePointsToLatLng(const std::vector<RoutePoint> &points)
{
    std::vector<GeoPosition> out;
    out.reserve(points.size());
    for (const RoutePoint &p : points)
        out.push_back({p.latitude, p.longitude});
    return out;
}

} // namespace velmora
