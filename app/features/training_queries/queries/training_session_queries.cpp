/*
 * Reads sessions from the relational store, joins them with their segments, laps, device and
 * samples, and maps them to the session model. The public functions differ mainly in the
 * SessionFilter they build and in whether they load samples; readRows turns the filter into
 * statements, mappingContext supplies the athlete's zones and unit, and mapAll puts the parts
 * together. A failure in the rows, the settings or the mapping ends the call, while missing
 * samples for one session only cause a log warning. Most factories return a closure, so nothing is
 * read until it is called.
 */
#include "features/training_queries/queries/training_session_queries.h"

#include "core/foundation/logger.h"
#include "features/training_queries/queries/get_training_samples.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/training/data/training_script_processor.h"
#include "stores/training/model/session_entity_mapper.h"

#include <QHash>
#include <QSet>

namespace velmora {

namespace {

// A condition on training_sessions written here, with its bound values.
struct SessionFilter
{
    QString where; // empty: every session
    // One value for each "?" in `where`, in the same order. readRows binds the whole list anew for
    // each statement, so each statement must contain `where` exactly once.
    ValueList params;
    // Appended to the statement as it is, so it must start with a space. It orders the sessions
    // only, not the child rows.
    QString orderBy;
};

// The rows of the sessions a filter selects: four statements whatever the number of sessions.
struct SessionRows
{
    QList<ValueMap> sessions;
    // Keyed by the text form of the session id, as mapAll looks it up. A session without segments
    // has no key, and the lookup then yields an empty list.
    QHash<QString, QList<ValueMap>> segmentsBySession;
    QHash<QString, QList<ValueMap>> lapsBySession;
    // A device used by several selected sessions is read and kept once, under its own id.
    QHash<int64_t, Device> devices;
};

// Selects the sessions first, then their children and devices by repeating the same condition in a
// subquery. This way no list of ids has to be bound, however many sessions match. The first
// failing statement ends the read, so a caller never gets partly filled rows.
Result<SessionRows> readRows(VelmoraDatabase &db, const SessionFilter &filter)
{
    const QString where
        = filter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.where;
    // The order is left out here because this text only serves inside IN (...), where order has no
    // effect.
    const QString ids = QStringLiteral("SELECT id FROM training_sessions") + where;
    SessionRows rows;
    auto sessions = db.select(
        QStringLiteral("SELECT * FROM training_sessions") + where + filter.orderBy, filter.params);
    if (sessions.isFailure())
        return sessions.error();
    rows.sessions = sessions.value();
    // Without sessions there can be no children to fetch, so the other three statements are
    // skipped.
    if (rows.sessions.isEmpty())
        return rows;

    // Child rows of the selected sessions, grouped by their session.
    auto readChildren
        = [&](const char *table, QHash<QString, QList<ValueMap>> &bySession) -> VoidResult {
        // For a filter "id = ?" this becomes: SELECT * FROM training_session_laps WHERE session_id
        // IN (SELECT id FROM training_sessions WHERE id = ?). The table name is put into the text
        // because it can't be a bound value; it comes only from the two literals below.
        auto children = db.select(QStringLiteral("SELECT * FROM %1 WHERE session_id IN (%2)")
                                      .arg(QLatin1String(table), ids),
            filter.params);
        if (children.isFailure())
            return children.error();
        for (const ValueMap &row : children.value())
            bySession[row["session_id"].toString()].push_back(row);
        return {};
    };
    if (VoidResult r = readChildren("training_session_sessions", rows.segmentsBySession);
        r.isFailure())
        return r.error();
    if (VoidResult r = readChildren("training_session_laps", rows.lapsBySession); r.isFailure())
        return r.error();

    // %1 is either empty or the whole " WHERE ..." text, so an unfiltered read takes the devices
    // of all sessions. Sessions with a null device_id add nothing here.
    auto devices = db.select(
        QStringLiteral(
            "SELECT * FROM devices WHERE id IN (SELECT device_id FROM training_sessions%1)")
            .arg(where),
        filter.params);
    if (devices.isFailure())
        return devices.error();
    for (const ValueMap &row : devices.value())
        rows.devices.insert(row["id"].toInt(), deviceFromRow(row));
    return rows;
}

// Keeps the order of the session rows; used as the key list for the batch read of samples.
QStringList idsOf(const SessionRows &rows)
{
    QStringList ids;
    for (const ValueMap &row : rows.sessions)
        ids << row["id"].toString();
    return ids;
}

// The settings are loaded anew at each call, so changed zones or units show in the next read. A
// missing repository is a state failure, not a reason to map with defaults.
Result<SessionMappingContext> mappingContext(AbstractAthleteSettingsRepository *repository)
{
    if (!repository)
        return Result<SessionMappingContext>::failure(
            QStringLiteral("No athlete settings repository is registered"), FailureKind::state);
    auto settings = repository->loadAthleteSettings();
    if (settings.isFailure())
        return settings.error();
    return SessionMappingContext {settings.value().heartRateZones, settings.value().paceZones,
        settings.value().speedUnit == SpeedUnit::miles};
}

Result<SessionMappingContext> mappingContext(ServiceRegistry &registry)
{
    return mappingContext(registry.tryFind<AbstractAthleteSettingsRepository>().get());
}

// The series the session model carries; the reader fills no others.
const std::set<SampleColumn> &modelSampleColumns()
{
    static const std::set<SampleColumn> columns = {SampleColumn::hr, SampleColumn::altitude,
        SampleColumn::position, SampleColumn::distance, SampleColumn::speed, SampleColumn::steps,
        SampleColumn::activeEnergy, SampleColumn::cadence, SampleColumn::power};
    return columns;
}

// Row times are loaded only on request, since only the split calculation uses them here. No ids
// means an empty map without touching the store.
SessionSamplesMap loadSamples(
    DuckDBService *store, const QStringList &ids, bool withRowTimes = false)
{
    if (ids.isEmpty())
        return {};
    return getTrainingSamples(store, ids, modelSampleColumns(), withRowTimes);
}

SessionSamplesMap loadSamples(ServiceRegistry &registry, const QStringList &ids)
{
    if (ids.isEmpty())
        return {};
    return loadSamples(registry.tryFind<DuckDBService>().get(), ids);
}

// Keeps the order of the rows and yields exactly one session per row, or fails as a whole at the
// first row that can't be mapped. A null `samples` stands for a read that loads none on purpose.
Result<TrainingSessionList> mapAll(
    const SessionRows &rows, const SessionMappingContext &context, const SessionSamplesMap *samples)
{
    TrainingSessionList out;
    out.reserve(size_t(rows.sessions.size()));
    for (const ValueMap &row : rows.sessions) {
        const QString id = row["id"].toString();
        std::optional<Device> device;
        // Both a null device_id and an id without a devices row leave `device` empty, and the
        // session is still mapped.
        if (!row["device_id"].isNull())
            if (auto it = rows.devices.constFind(row["device_id"].toInt());
                it != rows.devices.constEnd())
                device = *it;
        auto session = mapTrainingSessionFromEntities(row, rows.segmentsBySession.value(id),
            rows.lapsBySession.value(id), device, context, samples);
        if (session.isFailure())
            return session.error();
        out.push_back(std::move(session.value()));
    }
    return out;
}

// The names are checked only, and the first unknown one ends the check. They do not narrow what is
// loaded: loadSamples takes the columns of modelSampleColumns whatever was asked for.
VoidResult checkSampleColumns(const QStringList &names)
{
    static const QSet<QString> known = {QStringLiteral("altitudeSamples"),
        QStringLiteral("positionSamples"), QStringLiteral("distanceSamples"),
        QStringLiteral("speedSamples"), QStringLiteral("cadenceSamples"),
        QStringLiteral("powerSamples"), QStringLiteral("hrSamples"), QStringLiteral("rrSamples")};
    for (const QString &name : names)
        if (!known.contains(name))
            return VoidResult::failure(
                QStringLiteral("Invalid sample column: ") + name, FailureKind::invalidArgument);
    return {};
}

// An id that is not stored selects no rows; callers report that as an empty optional rather than
// as a failure.
SessionFilter byId(const QString &id)
{
    return {QStringLiteral("id = ?"), {Value(id)}, {}};
}

// The id settles the order of sessions with equal start times, so repeated reads list them alike.
const QString kNewestFirst = QStringLiteral(" ORDER BY start_time DESC, id");

// With split, the split of the session's stored rows from the same read; none read when the
// samples' read failed.
Result<std::optional<TrainingSession>> readOne(VelmoraDatabase &database,
    AbstractAthleteSettingsRepository *settings, DuckDBService *store, const QString &sessionId,
    const char *routine, std::optional<std::optional<SplitAnalysis>> *split = nullptr)
{
    auto rows = readRows(database, byId(sessionId));
    if (rows.isFailure())
        return rows.error();
    // Returned before the settings are loaded, so an unknown id gives no session even where no
    // settings repository is registered.
    if (rows.value().sessions.isEmpty())
        return std::optional<TrainingSession>();
    auto context = mappingContext(settings);
    if (context.isFailure())
        return context.error();
    // Asking for a split is what turns on the row times.
    SessionSamplesMap samples = loadSamples(store, {sessionId}, split != nullptr);
    auto it = samples.find(sessionId);
    // Without an entry for this session `*split` stays unset, which the caller reads as "not
    // known". The factor turns km/h into m/s: 36 km/h becomes 10 m/s.
    if (split && it != samples.end()) {
        // The store's speed is in km/h, as the split repository reads it.
        *split = analyzeSplitOfRows(sessionId, it->second.rowTimes, it->second.distanceSamples,
            it->second.speedSamples, 1.0 / 3.6);
        // The row times were loaded for the split alone, so they are dropped before the samples go
        // on to the mapper.
        it->second.rowTimes = {};
    }
    // Only logged: the session is still mapped and returned, from its rows alone.
    if (it == samples.end() || it->second.isEmpty()) {
        const ValueMap &row = rows.value().sessions.first();
        getLogger("training")
            .warning(
                QStringLiteral("⚠️ [%1] No samples loaded for session %2. Graphs and maps will "
                               "be missing. deviceId=%3, start=%4, end=%5")
                    .arg(QLatin1String(routine), sessionId, row["device_id"].toString(),
                        row["start_time"].toString(), row["end_time"].toString()));
    }
    auto mapped = mapAll(rows.value(), context.value(), &samples);
    if (mapped.isFailure())
        return mapped.error();
    // front() is valid because the empty case returned above and mapAll gives one session per row.
    return std::optional<TrainingSession>(std::move(mapped.value().front()));
}

Result<std::optional<TrainingSession>> readOne(VelmoraDatabase &database, ServiceRegistry &registry,
    const QString &sessionId, const char *routine)
{
    return readOne(database, registry.tryFind<AbstractAthleteSettingsRepository>().get(),
        registry.tryFind<DuckDBService>().get(), sessionId, routine);
}

} // namespace

// A store that isn't registered should be expected as null here. The readers check `database`
// themselves, and mappingContext turns a null settings repository into a failure. The shared
// pointers keep the stores alive for as long as the copy exists.
TrainingSessionReadStores TrainingSessionReadStores::fromRegistry(ServiceRegistry &registry)
{
    return {registry.tryFind<VelmoraDatabase>(), registry.tryFind<DuckDBService>(),
        registry.tryFind<AbstractAthleteSettingsRepository>()};
}

Result<std::optional<TrainingSession>> readTrainingSessionById(
    const TrainingSessionReadStores &stores, const QString &sessionId)
{
    if (!stores.database)
        return Result<std::optional<TrainingSession>>::failure(
            QStringLiteral("The database is not open"));
    return readOne(*stores.database, stores.athleteSettings.get(), stores.samples.get(), sessionId,
        "getTrainingSessionById");
}

Result<std::optional<TrainingSessionWithSplit>> readTrainingSessionWithSplitById(
    const TrainingSessionReadStores &stores, const QString &sessionId)
{
    if (!stores.database)
        return Result<std::optional<TrainingSessionWithSplit>>::failure(
            QStringLiteral("The database is not open"));
    // Two levels: the outer optional tells whether the split was worked out at all, the inner one
    // whether the session has a split. Outer unset gives splitRead false; outer set with an empty
    // inner gives splitRead true and no split.
    std::optional<std::optional<SplitAnalysis>> split;
    auto read = readOne(*stores.database, stores.athleteSettings.get(), stores.samples.get(),
        sessionId, "getTrainingSessionById", &split);
    if (read.isFailure())
        return read.error();
    if (!read.value())
        return std::optional<TrainingSessionWithSplit>();
    TrainingSessionWithSplit out {std::move(*read.value()), split.has_value(), std::nullopt};
    if (split)
        out.split = *split;
    return std::optional(std::move(out));
}

// Passes no samples to the mapper and never touches the sample store, so `stores.samples` may be
// null. The athlete's settings are still required.
Result<std::optional<TrainingSession>> readTrainingSessionRowById(
    const TrainingSessionReadStores &stores, const QString &sessionId)
{
    if (!stores.database)
        return Result<std::optional<TrainingSession>>::failure(
            QStringLiteral("The database is not open"));
    auto rows = readRows(*stores.database, byId(sessionId));
    if (rows.isFailure())
        return rows.error();
    if (rows.value().sessions.isEmpty())
        return std::optional<TrainingSession>();
    auto context = mappingContext(stores.athleteSettings.get());
    if (context.isFailure())
        return context.error();
    auto mapped = mapAll(rows.value(), context.value(), nullptr);
    if (mapped.isFailure())
        return mapped.error();
    return std::optional<TrainingSession>(std::move(mapped.value().front()));
}

namespace {

// Takes plain pointers, so the caller must keep the stores alive during the call. `end` names the
// last day included: with Monday 00:00 and Wednesday 00:00 the upper bound is Thursday 00:00, and
// a session starting exactly then belongs to the next range.
Result<TrainingSessionList> readSessionsForRange(VelmoraDatabase &database,
    AbstractAthleteSettingsRepository *settings, DuckDBService *store, const DateTime &start,
    const DateTime &end, const std::optional<QString> &integration)
{
    // Half-open, so consecutive ranges never both count a session that starts at midnight.
    SessionFilter filter {QStringLiteral("start_time >= ? AND start_time < ?"),
        {Value(start), Value(end.addDays(1))}, QStringLiteral(" ORDER BY start_time, id")};
    // The condition can be extended here because the order is held apart from it. The value must
    // be added last, to match the third "?".
    if (integration) {
        filter.where += QStringLiteral(" AND integration = ?");
        filter.params.push_back(Value(*integration));
    }
    // Loaded before the rows, so missing settings fail the call even when the range holds no
    // sessions.
    auto context = mappingContext(settings);
    if (context.isFailure())
        return context.error();
    auto rows = readRows(database, filter);
    if (rows.isFailure()) {
        getLogger("training")
            .warning(QStringLiteral("Sample loading failed, will use fallback in mapper"),
                rows.error().message);
        rows = readRows(database, filter);
        if (rows.isFailure())
            return rows.error();
        return mapAll(rows.value(), context.value(), nullptr);
    }
    // An empty range is a success with an empty list, and the sample store is not asked.
    if (rows.value().sessions.isEmpty())
        return TrainingSessionList();
    const SessionSamplesMap samples = loadSamples(store, idsOf(rows.value()));
    return mapAll(rows.value(), context.value(), &samples);
}

} // namespace

// The closure holds its own copy of the shared pointers, so it can outlive the caller's `stores`
// and run on another thread without the registry.
TrainingSessionsForRange getTrainingSessionsForRange(const TrainingSessionReadStores &stores)
{
    return [stores](const DateTime &start, const DateTime &end,
               const std::optional<QString> &integration) -> Result<TrainingSessionList> {
        if (!stores.database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        return readSessionsForRange(*stores.database, stores.athleteSettings.get(),
            stores.samples.get(), start, end, integration);
    };
}

// The closure holds references, so the database and the registry must outlive it. Settings and
// sample store are looked up at each call, so a store registered later is still found.
TrainingSessionsForRange getTrainingSessionsForRange(
    VelmoraDatabase &database, ServiceRegistry &registry)
{
    return [&database, &registry](const DateTime &start, const DateTime &end,
               const std::optional<QString> &integration) -> Result<TrainingSessionList> {
        return readSessionsForRange(database,
            registry.tryFind<AbstractAthleteSettingsRepository>().get(),
            registry.tryFind<DuckDBService>().get(), start, end, integration);
    };
}

// Copies the id but refers to the database and the registry, which must both outlive the returned
// lookup.
TrainingSessionLookup getTrainingSessionById(
    VelmoraDatabase &database, const QString &sessionId, ServiceRegistry &registry)
{
    return [&database, &registry, sessionId] {
        return readOne(database, registry, sessionId, "getTrainingSessionById");
    };
}

// Builds on getTrainingSessionById, so the map comes from a session read with its samples and
// fails where that read fails. The closure shares ownership of `scripts`, while the database and
// the registry are held by reference.
TrainingSessionMapLookup getTrainingSessionByIdAsMap(VelmoraDatabase &database,
    std::shared_ptr<TrainingScriptProcessor> scripts, ServiceRegistry &registry)
{
    return [&database, &registry, scripts](
               const QString &sessionId) -> Result<std::optional<ValueMap>> {
        auto session = getTrainingSessionById(database, sessionId, registry)();
        if (session.isFailure())
            return session.error();
        if (!session.value()) {
            getLogger("training")
                .info(QStringLiteral("Training session with id %1 not found.").arg(sessionId));
            return std::optional<ValueMap>();
        }
        ValueMap map = session.value()->toMapDomainPrefixed();
        // The scripts take over the finished map and their result replaces it; without a processor
        // the map is returned unchanged.
        if (scripts)
            map = scripts->applySessionScripts(std::move(map));
        return std::optional<ValueMap>(std::move(map));
    };
}

// The names are checked when the lookup is called, not when it is created, so a wrong name shows
// up as the result of the call.
TrainingSessionLookup getTrainingSessionByIdWithSamples(VelmoraDatabase &database,
    const QString &sessionId, const QStringList &sampleColumns, ServiceRegistry &registry)
{
    return [&database, &registry, sessionId,
               sampleColumns]() -> Result<std::optional<TrainingSession>> {
        if (auto checked = checkSampleColumns(sampleColumns); checked.isFailure())
            return checked.error();
        return readOne(database, registry, sessionId, "getTrainingSessionByIdWithSamples");
    };
}

// The result follows the start time, not the order of the ids passed in. An id given twice yields
// one session, and unknown ids are left out without an error, so the list can be shorter than the
// input.
TrainingSessionsRead getTrainingSessionsByIds(
    VelmoraDatabase &database, const QStringList &sessionIds, ServiceRegistry &registry)
{
    return [&database, &registry, sessionIds]() -> Result<TrainingSessionList> {
        if (sessionIds.isEmpty())
            return TrainingSessionList();
        QStringList marks;
        ValueList params;
        for (const QString &id : sessionIds) {
            marks << QStringLiteral("?");
            params.push_back(Value(id));
        }
        // One mark per id, so three ids give "id IN (?,?,?)". The early return for an empty list
        // keeps "IN ()" from being built.
        const SessionFilter filter {QStringLiteral("id IN (%1)").arg(marks.join(QLatin1Char(','))),
            params, QStringLiteral(" ORDER BY start_time, id")};
        auto rows = readRows(database, filter);
        if (rows.isFailure())
            return rows.error();
        if (rows.value().sessions.isEmpty())
            return TrainingSessionList();
        auto context = mappingContext(registry);
        if (context.isFailure())
            return context.error();
        const SessionSamplesMap samples = loadSamples(registry, idsOf(rows.value()));
        return mapAll(rows.value(), context.value(), &samples);
    };
}

// Neither reads nor looks up the sample store. The settings are loaded even when there are no
// sessions, so their absence fails the call on an empty database too.
TrainingSessionsRead readSessions(VelmoraDatabase &database, ServiceRegistry &registry)
{
    return [&database, &registry]() -> Result<TrainingSessionList> {
        // Empty condition and empty values: the statements then carry no WHERE, and the child
        // reads cover all sessions.
        auto rows = readRows(database, {{}, {}, kNewestFirst});
        if (rows.isFailure())
            return rows.error();
        auto context = mappingContext(registry);
        if (context.isFailure())
            return context.error();
        return mapAll(rows.value(), context.value(), nullptr);
    };
}

// Loads the samples of all stored sessions into memory in one batch, so the cost grows with the
// whole history. The column names do not reduce it.
TrainingSessionsRead readSessionsWithSamples(
    VelmoraDatabase &database, const QStringList &sampleColumns, ServiceRegistry &registry)
{
    return [&database, &registry, sampleColumns]() -> Result<TrainingSessionList> {
        if (auto checked = checkSampleColumns(sampleColumns); checked.isFailure())
            return checked.error();
        auto rows = readRows(database, {{}, {}, kNewestFirst});
        if (rows.isFailure())
            return rows.error();
        auto context = mappingContext(registry);
        if (context.isFailure())
            return context.error();
        const SessionSamplesMap samples = loadSamples(registry, idsOf(rows.value()));
        return mapAll(rows.value(), context.value(), &samples);
    };
}

} // namespace velmora
