/*
 * Finds the training sessions of a time range that have a route and pass the filters, each with
 * its track split into laps and simplified for a map tile. SQL first narrows the rows, then the
 * filters run in memory, and only the sessions left have their routes read, page by page from the
 * newest, out of the cache or the sample store. Tags come last, for the sessions that are
 * returned. A failed session or route query is logged and gives an empty list, whereas a failed
 * final tag read costs just the tags.
 */
#include "features/training_queries/queries/get_sessions_with_routes_for_map.h"

#include "core/foundation/logger.h"
#include "features/training_queries/queries/session_column_lookup.h"
#include "features/training_queries/queries/session_route_cache.h"
#include "features/training_queries/queries/session_route_positions.h"
#include "features/training_queries/queries/session_tags.h"
#include "query/engine/row_filters.h"
#include "stores/database/database_executor.h"
#include "stores/database/sql_value.h"
#include "stores/database/table_descriptor.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/model/training_session_rows.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora {

namespace {

// The kind tells readExtra how to convert the stored value. For a column added by a filter it
// comes from the variable table, not from the table descriptor.
struct SelectedColumn
{
    QString name;
    ColumnKind kind;
};

// querySessionsWithRoutes copies these columns into named fields and puts the other selected ones
// into extraData. A column added here therefore needs its own read there, or its value is lost.
const QStringList &baseColumns()
{
    static const QStringList columns {"id", "start_time", "end_time", "type", "integration",
        "total_distance", "duration_seconds"};
    return columns;
}

// Keeps the part after the last dot: "a.b.type" gives "type", and a name without a dot comes back
// whole.
QString fieldOf(const QString &metric)
{
    const qsizetype dot = metric.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? metric : metric.mid(dot + 1);
}

QString textOf(const Value &v)
{
    return v.isString() ? v.toString() : v.toDisplayString();
}

// The column set: the base columns, then each filter's column from the variable table. A
// column the table does not have never reaches the statement.
std::vector<SelectedColumn> selectedColumns(const std::vector<VelmoraFilter> &filters)
{
    const TableDescriptor &table = VelmoraDatabase::trainingSessions();
    std::vector<SelectedColumn> columns;
    QSet<QString> seen;
    auto add = [&](const QString &name, std::optional<ColumnKind> kind) {
        const int index = table.indexOfColumn(name);
        // The first entry for a name wins, so a filter that maps to a base column does not select
        // it twice or change its kind.
        if (index < 0 || seen.contains(name))
            return;
        seen.insert(name);
        columns.push_back({table.column(index).name, kind.value_or(table.column(index).kind)});
    };
    for (const QString &name : baseColumns())
        add(name, std::nullopt);
    for (const VelmoraFilter &f : filters)
        if (const auto mapped = trainingColumnForVariable(fieldOf(f.metric())))
            add(mapped->column, mapped->kind);
    return columns;
}

// Conditions that narrow the rows in SQL before the filter pass. Each is implied by its
// filter's own comparison in the pass, so the pass still decides; order comparisons of text
// add nothing here.
void addTextConditions(
    const std::vector<VelmoraFilter> &filters, QStringList &where, ValueList &params)
{
    for (const VelmoraFilter &f : filters) {
        // Without values the clause would hold an empty pair of brackets, so such a filter is left
        // to the pass.
        if (f.values().empty())
            continue;
        const QString field = fieldOf(f.metric());
        const bool isEqual = f.comparison() == QuerableItemFilterComparison::equal;
        const bool isNotEqual = f.comparison() == QuerableItemFilterComparison::notEqual;
        if (!isEqual && !isNotEqual)
            continue;
        // Each placeholder gets its value appended to params in the same loop step. The markers
        // bind by position, so clauses and values must be added in the same order.
        QStringList parts;
        if (field == QLatin1String("type")) {
            // Types are stored lower-cased and the pass compares lower-cased texts.
            for (const Value &v : f.values()) {
                const QString text = escapeLikePattern(textOf(v).toLower());
                parts << QStringLiteral("ts.type LIKE ? ESCAPE '\\'");
                // Equal is a substring match: "Run" is bound as %run% and also finds "trail run".
                // Not equal binds the bare text, which LIKE then compares with the whole type.
                params.emplace_back(isEqual ? QLatin1Char('%') + text + QLatin1Char('%') : text);
            }
            // Equal: any value may match; not equal: the pass keeps a row unless it equals every
            // value.
            where << (isEqual
                    ? QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')')
                    : QStringLiteral("NOT (") + parts.join(QStringLiteral(" AND "))
                        + QLatin1Char(')'));
        } else if (field == QLatin1String("integration")) {
            for (const Value &v : f.values()) {
                parts << QStringLiteral("?");
                // Unlike the type, the integration is compared as a whole text, so no LIKE
                // escaping is needed; NOCASE makes the comparison ignore ASCII case.
                params.emplace_back(textOf(v));
            }
            where << QStringLiteral("ts.integration COLLATE NOCASE %1 (%2)")
                         .arg(isEqual ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                             parts.join(", "));
        }
    }
}

// A null stays null, which lets the caller leave the entry out. Times and booleans are decoded
// from their stored form, and kinds without a case of their own become text.
Value readExtra(const Value &stored, ColumnKind kind)
{
    if (stored.isNull())
        return Value();
    switch (kind) {
    case ColumnKind::Integer:
        return Value(stored.toInt());
    case ColumnKind::Real:
        return Value(stored.toDouble());
    case ColumnKind::DateTime:
    case ColumnKind::Boolean:
        return fromStoredValue(stored, kind);
    default:
        return stored.isString() ? stored : Value(stored.toDisplayString());
    }
}

// The positions of `points` that a line through them needs to stay within `tolerance` (in the
// plane of longitude scaled by `lonScale` and latitude): the ends, and between them, by
// Douglas-Peucker, the farthest point while it is farther than the tolerance.
std::vector<GeoPosition> keptWithin(
    const std::vector<GeoPosition> &points, double tolerance, double lonScale)
{
    if (points.size() < 3)
        return points;
    // Points are marked here and copied at the end, so the result keeps the track's order whatever
    // order the spans are handled in.
    std::vector<char> keep(points.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack takes the place of recursion, so a long winding track cannot exhaust the
    // call stack.
    std::vector<std::pair<size_t, size_t>> spans {{0, points.size() - 1}};
    const auto x = [&](size_t i) { return points[i].longitude * lonScale; };
    const auto y = [&](size_t i) { return points[i].latitude; };
    const double tolerance2 = tolerance * tolerance;
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        const double dx = x(to) - x(from), dy = y(to) - y(from);
        const double length2 = dx * dx + dy * dy;
        double farthest = 0;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i) {
            const double px = x(i) - x(from), py = y(i) - y(from);
            double d2;
            // When a span starts and ends at the same place, as on a round course, there is no
            // line to measure from. The distance to that shared point is used, which also avoids a
            // division by zero.
            if (length2 == 0) {
                d2 = px * px + py * py;
            } else {
                // The squared cross product over the squared length is the squared distance to the
                // line, so no root is needed. From (0,0) to (4,0) the point (2,1) gives cross = 2
                // * 0 - 1 * 4 = -4 and 16 / 16 = 1.
                const double cross = px * dy - py * dx;
                d2 = cross * cross / length2;
            }
            if (d2 > farthest) {
                farthest = d2;
                at = i;
            }
        }
        // Both sides are squared. If the farthest point is within the tolerance, every point
        // between the two ends is dropped; otherwise that point stays and splits the span in two.
        if (farthest > tolerance2) {
            keep[at] = 1;
            // A span of two neighbouring points has nothing between them to test, so it is not
            // pushed.
            if (at - from > 1)
                spans.emplace_back(from, at);
            if (to - at > 1)
                spans.emplace_back(at, to);
        }
    }
    std::vector<GeoPosition> out;
    for (size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            out.push_back(points[i]);
    return out;
}

// `wanted` positions spread evenly over a lap, its ends among them.
std::vector<GeoPosition> thinned(const std::vector<GeoPosition> &points, size_t wanted)
{
    if (points.size() <= wanted || points.size() < 3)
        return points;
    // At least two positions are needed for both ends, and the step below divides by wanted - 1.
    wanted = std::max<size_t>(wanted, 2);
    std::vector<GeoPosition> out;
    out.reserve(wanted);
    // For 11 points and 5 wanted the step is 2.5, which picks the indices 0, 3, 5, 8 and 10. The
    // step is above 1 here, so no point is picked twice.
    const double step = double(points.size() - 1) / double(wanted - 1);
    for (size_t i = 0; i < wanted; ++i)
        out.push_back(points[std::min(points.size() - 1, size_t(std::llround(double(i) * step)))]);
    return out;
}

size_t pointCount(const RouteSegments &route)
{
    size_t n = 0;
    for (const auto &[key, points] : route)
        n += points.size();
    return n;
}

// Splits each session's thinned track into its laps (lap id -> positions); positions outside
// every lap form one more segment keyed by the session id, so none is lost.
Result<std::map<QString, RouteSegments>> routeSegments(
    DatabaseExecutor &db, DuckDBService &samples, const QStringList &ids)
{
    std::map<QString, RouteSegments> out;
    auto routes = readSampledRoutePositions(samples, ids, kMapRoutePointsPerSession);
    if (routes.isFailure())
        return routes.error();
    // Laps are looked up just for the sessions that came back with a route.
    QStringList withRoute;
    for (const auto &[id, route] : routes.value())
        withRoute << id;
    struct LapWindow
    {
        QString key;
        DateTime start, end;
    };
    std::map<QString, std::vector<LapWindow>> laps;
    // Batches limit the number of bound values in one statement: 1,200 ids make three queries of
    // 500, 500 and 200.
    for (qsizetype from = 0; from < withRoute.size(); from += 500) {
        const QStringList chunk = withRoute.mid(from, 500);
        QStringList marks;
        ValueList params;
        for (const QString &id : chunk) {
            marks << QStringLiteral("?");
            params.emplace_back(id);
        }
        // The walk over the positions goes through the laps once and only forward, so it depends
        // on the order by start time. The id settles equal starts and keeps the result repeatable.
        auto rows = db.select(QStringLiteral("SELECT id, session_id, start_time, end_time FROM "
                                             "training_session_laps WHERE session_id IN (%1) "
                                             "ORDER BY session_id, start_time, id")
                                  .arg(marks.join(", ")),
            params);
        if (rows.isFailure())
            return rows.error();
        for (const ValueMap &row : rows.value()) {
            const QString sessionId = row.value(QStringLiteral("session_id")).toString();
            laps[sessionId].push_back(
                {unscopedChildId(sessionId, row.value(QStringLiteral("id")).toString()),
                    fromStoredValue(row.value(QStringLiteral("start_time")), ColumnKind::DateTime)
                        .toDateTime(),
                    fromStoredValue(row.value(QStringLiteral("end_time")), ColumnKind::DateTime)
                        .toDateTime()});
        }
    }
    for (const auto &[id, route] : routes.value()) {
        RouteSegments segments;
        std::vector<GeoPosition> outside;
        // A session without laps gets an empty list here, so all its positions end up in the one
        // segment keyed by the session id.
        const std::vector<LapWindow> &windows = laps[id];
        // One segment per window, even if it stays empty, so that the same index serves both lists
        // during the walk.
        for (const LapWindow &w : windows)
            segments.emplace_back(w.key, std::vector<GeoPosition> {});
        // Positions and laps are both in time order; at a shared bound the earlier lap wins.
        size_t lap = 0;
        for (const auto &[time, position] : route.positions) {
            // With laps from 0 to 10 and from 12 to 20, a position at 10 goes to the first lap,
            // one at 11 moves on to the second but lies before its start and counts as outside,
            // and one at 12 goes to the second.
            while (lap < windows.size() && windows[lap].end < time)
                ++lap;
            if (lap < windows.size() && windows[lap].start <= time)
                segments[lap].second.push_back(position);
            else
                outside.push_back(position);
        }
        // Empty laps can go only now, after the walk, because removing one earlier would shift the
        // indices.
        std::erase_if(segments, [](const auto &s) { return s.second.empty(); });
        if (!outside.empty())
            segments.emplace_back(id, std::move(outside));
        // Simplifying after the split keeps the first and last position of each lap, which a pass
        // over the whole track could drop.
        out[id] = simplifiedForMapTile(std::move(segments));
    }
    return out;
}

/// The lines the cache keeps, the others read and kept.
Result<std::map<QString, RouteSegments>> keptOrReadRouteSegments(
    DatabaseExecutor &db, DuckDBService &samples, const QStringList &ids, SessionRouteCache *cache)
{
    if (!cache)
        return routeSegments(db, samples, ids);
    const SessionRouteCache::Ticket ticket = cache->begin(samples);
    std::map<QString, RouteSegments> out;
    QStringList missing;
    // A kept entry may hold no segments; it is passed on as it is, and querySessionsWithRoutes
    // skips it.
    for (const QString &id : ids) {
        if (auto kept = cache->find(ticket, id))
            out.emplace(id, std::move(*kept));
        else
            missing << id;
    }
    if (missing.isEmpty())
        return out;
    auto read = routeSegments(db, samples, missing);
    if (read.isFailure())
        return read.error();
    // The cache gets the ids that were asked for as well as the lines found, because an id without
    // a route does not appear among the lines. This must come before the merge, which moves the
    // entries out of the read result.
    cache->keep(ticket, samples, missing, read.value());
    out.merge(read.value());
    return out;
}

} // namespace

RouteSegments simplifiedForMapTile(RouteSegments route)
{
    // A route already within the bound is returned unchanged, with every position it has.
    const size_t total = pointCount(route);
    if (total <= size_t(kMapTileRoutePoints))
        return route;
    // The bounds start inside out, so the first point replaces all four.
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (const auto &[key, points] : route)
        for (const GeoPosition &p : points) {
            minLat = std::min(minLat, p.latitude);
            maxLat = std::max(maxLat, p.latitude);
            minLon = std::min(minLon, p.longitude);
            maxLon = std::max(maxLon, p.longitude);
        }
    // Near enough to the map's projection over one route: a degree of longitude shrinks with
    // the cosine of the latitude.
    constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
    // At 60 degrees of latitude the cosine is 0.5, so a width of 0.2 degrees of longitude counts
    // like 0.1 degrees of latitude.
    const double lonScale = std::cos((minLat + maxLat) / 2 * kDegreesToRadians);
    const double extent = std::max(maxLat - minLat, (maxLon - minLon) * lonScale);
    // Half a pixel when the longer side of the route fills the tile: an extent of 0.1 degrees over
    // 100 pixels would give 0.0005 degrees.
    const double tolerance = extent / kMapTileSizePx / 2;
    size_t kept = 0;
    for (auto &[key, points] : route) {
        // Each lap is reduced on its own but with the tolerance of the whole route, so all laps
        // show the same level of detail.
        points = keptWithin(points, tolerance, lonScale);
        kept += points.size();
    }
    // The shares are taken from the reduced counts. With a bound of 100 and 400 points kept, a lap
    // of 40 gets 40 * 100 / 400 = 10, while a lap of 4 would get 1 and is raised to 2. Multiplying
    // first matters, since 100 / 400 is 0 in whole numbers.
    if (kept > size_t(kMapTileRoutePoints)) {
        // Each lap its share of the bound, its ends at least.
        for (auto &[key, points] : route)
            points = thinned(
                points, std::max<size_t>(2, points.size() * size_t(kMapTileRoutePoints) / kept));
    }
    return route;
}

// Makes LIKE take the text literally: 50%_a becomes 50\%\_a. The backslash itself is escaped too,
// and the statement has to name it with ESCAPE '\'.
QString escapeLikePattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Works from cheap to costly: the SQL rows first, then the filters in memory, then the routes. The
// sessions stay in the query's order throughout, newest first, so the limit keeps the latest ones
// that have a route.
std::vector<TrainingSessionWithRoute> querySessionsWithRoutes(DatabaseExecutor &database,
    DuckDBService *samples, const DateTime &start, const DateTime &end,
    const std::vector<VelmoraFilter> &filters, std::optional<int> limit, SessionRouteCache *cache)
{
    const std::vector<SelectedColumn> columns = selectedColumns(filters);
    QStringList select;
    for (const SelectedColumn &c : columns)
        select << QStringLiteral("ts.") + c.name;
    // Both ends are inclusive. The two times are the first bound values, so this condition has to
    // stay ahead of the ones addTextConditions appends.
    QStringList where {QStringLiteral("ts.start_time BETWEEN ? AND ?")};
    ValueList params {Value(start), Value(end)};
    addTextConditions(filters, where, params);
    // No LIMIT here: sessions without a route or outside the filters must not use up the limit.
    const QString sql = QStringLiteral("SELECT DISTINCT ") + select.join(QStringLiteral(", "))
        + QStringLiteral("\nFROM training_sessions ts"
                         "\nINNER JOIN training_session_sessions tss ON tss.session_id = ts.id"
                         "\nWHERE ")
        + where.join(QStringLiteral("\nAND ")) + QStringLiteral("\nORDER BY ts.start_time DESC");
    // The join drops sessions without a row in training_session_sessions and repeats those with
    // several. DISTINCT folds the repeats into one, which works because every selected column
    // belongs to ts.
    auto rows = database.select(sql, params);
    if (rows.isFailure()) {
        getLogger("training")
            .error(QStringLiteral("Error querying sessions with routes: ") + rows.error().message,
                rows.error().message);
        return {};
    }
    std::vector<TrainingSessionWithRoute> sessions;
    for (const ValueMap &row : rows.value()) {
        TrainingSessionWithRoute s;
        s.id = row.value(QStringLiteral("id")).toString();
        s.type = row.value(QStringLiteral("type")).toString();
        s.integration = row.value(QStringLiteral("integration")).toString();
        s.startTime = fromStoredValue(row.value(QStringLiteral("start_time")), ColumnKind::DateTime)
                          .toDateTime();
        s.endTime = fromStoredValue(row.value(QStringLiteral("end_time")), ColumnKind::DateTime)
                        .toDateTime();
        // A null distance or duration leaves the field as it was constructed.
        if (const Value &d = row.value(QStringLiteral("total_distance")); !d.isNull())
            s.totalDistance = d.toDouble();
        if (const Value &d = row.value(QStringLiteral("duration_seconds")); !d.isNull())
            s.durationSeconds = d.toInt();
        for (const SelectedColumn &c : columns) {
            if (baseColumns().contains(c.name))
                continue;
            const Value v = readExtra(row.value(c.name), c.kind);
            // A null is not inserted, so extraData has no entry for a column without a value.
            if (!v.isNull())
                s.extraData.insert(c.name, v);
        }
        sessions.push_back(std::move(s));
    }

    if (!filters.empty()) {
        // Tag filters need the tags now; the summaries themselves get theirs afterwards.
        const bool filtersOnTags = std::any_of(filters.begin(), filters.end(),
            [](const VelmoraFilter &f) { return fieldOf(f.metric()) == QLatin1String("tags"); });
        std::map<QString, std::vector<TagModel>> tags;
        if (filtersOnTags) {
            QStringList ids;
            for (const TrainingSessionWithRoute &s : sessions)
                ids << s.id;
            auto read = readTagsForSessions(database, ids);
            if (read.isFailure()) {
                getLogger("training")
                    .error(QStringLiteral("Error querying sessions with routes: ")
                            + read.error().message,
                        read.error().message);
                return {};
            }
            tags = std::move(read.value());
        }
        QueryRows maps;
        maps.reserve(sessions.size());
        for (const TrainingSessionWithRoute &s : sessions) {
            TrainingSessionWithRoute forFilter = s;
            if (auto it = tags.find(s.id); it != tags.end())
                forFilter.tags = it->second;
            // The stored column names are translated back to variable names, since the filters
            // refer to variables and not to columns.
            maps.push_back(forFilter.toFilterableMap(trainingVariableForColumn));
        }
        // The filter pass returns maps, not sessions, so the survivors are matched by id. Removing
        // the others in place keeps the newest-first order that the paging relies on.
        QSet<QString> passed;
        for (const ValueMap &m : applyFiltersToMaps(maps, filters))
            passed.insert(m.value(QStringLiteral("id")).toString());
        std::erase_if(
            sessions, [&](const TrainingSessionWithRoute &s) { return !passed.contains(s.id); });
    }

    // Only sessions with a route are returned, so without a sample store the answer is empty even
    // if rows matched.
    if (!samples || !samples->isInitialized()) {
        getLogger("training")
            .warning(
                QStringLiteral("[querySessionsWithRoutes] Sample store not available, no routes"));
        return {};
    }
    // Routes are read a page at a time, newest first, until the limit is reached.
    const size_t wanted = limit ? size_t(std::max(0, *limit)) : sessions.size();
    // A page is twice the limit, because some sessions will have no route, but stays between 20
    // and 500: a limit of 5 reads 20 at a time, 100 reads 200 and 400 reads 500.
    const size_t page = limit ? std::clamp<size_t>(wanted * 2, 20, 500) : 500;
    std::vector<TrainingSessionWithRoute> withRoutes;
    for (size_t from = 0; from < sessions.size() && withRoutes.size() < wanted; from += page) {
        QStringList ids;
        for (size_t i = from; i < std::min(sessions.size(), from + page); ++i)
            ids << sessions[i].id;
        auto routes = keptOrReadRouteSegments(database, *samples, ids, cache);
        // A failure on a later page also discards the sessions already collected, so the caller
        // never gets a partial list.
        if (routes.isFailure()) {
            getLogger("training")
                .error(QStringLiteral("Error querying sessions with routes: ")
                        + routes.error().message,
                    routes.error().message);
            return {};
        }
        // The limit is tested again inside the page, since one page can hold more sessions with
        // routes than are still wanted.
        for (size_t i = from;
             i < std::min(sessions.size(), from + page) && withRoutes.size() < wanted; ++i) {
            TrainingSessionWithRoute &s = sessions[i];
            auto it = routes.value().find(s.id);
            if (it == routes.value().end() || it->second.empty())
                continue;
            s.routePoints = std::move(it->second);
            // Sessions whose start agrees to five decimals, about a metre, share a hash: 1.234567
            // and 2 give "1.23457_2.00000". Without a start position the session's own id is used,
            // so it is not grouped with others.
            if (const auto first = s.startPosition())
                s.routeHash = QString::number(first->latitude, 'f', 5) + QLatin1Char('_')
                    + QString::number(first->longitude, 'f', 5);
            else
                s.routeHash = s.id;
            // The session is moved out of the list, which is fine because the loops go forward and
            // do not read that entry again.
            withRoutes.push_back(std::move(s));
        }
    }
    return withRoutes;
}

std::vector<TrainingSessionWithRoute> fetchTagsForRouteSessions(
    DatabaseExecutor &database, std::vector<TrainingSessionWithRoute> sessions)
{
    QStringList ids;
    for (const TrainingSessionWithRoute &s : sessions)
        ids << s.id;
    auto tags = readTagsForSessions(database, ids);
    if (tags.isFailure()) {
        // Tags are an addition to the map, so a failed read is logged and the sessions are still
        // returned, all with empty tags.
        getLogger("training")
            .error(
                QStringLiteral("Error fetching tags for route sessions: ") + tags.error().message,
                tags.error().message);
        for (TrainingSessionWithRoute &s : sessions)
            s.tags.clear();
        return sessions;
    }
    for (TrainingSessionWithRoute &s : sessions) {
        auto it = tags.value().find(s.id);
        // The tag list is replaced, not extended; a session missing from the result ends up with
        // none.
        s.tags = it == tags.value().end() ? std::vector<TagModel> {} : it->second;
    }
    return sessions;
}

std::vector<TrainingSessionWithRoute> getSessionsWithRoutesForMap(DatabaseExecutor &database,
    DuckDBService *samples, const DateTime &start, const DateTime &end,
    const std::vector<VelmoraFilter> &filters, std::optional<int> limit, SessionRouteCache *cache)
{
    // The tags are read after filters and limit have been applied, so only the returned sessions
    // are looked up.
    return fetchTagsForRouteSessions(
        database, querySessionsWithRoutes(database, samples, start, end, filters, limit, cache));
}

} // namespace velmora
