#include "stores/training/data/training_session_repository.h"

#include "core/foundation/common/storage/disk_space.h"
#include "core/foundation/common/stored_data_changes.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/database/quick_commits.h"
#include "stores/database/training_session_deletion.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "stores/training/data/training_script_processor.h"
#include "stores/training/model/lap_sample_owners.h"
#include "stores/training/model/session_entity_mapper.h"
#include "stores/training/model/training_session_rows.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <future>
#include <map>
#include <mutex>

namespace velmora {

namespace {

// Column names come from our own column maps only; every value is bound.
Result<StatementOutcome> upsertColumns(
    DatabaseExecutor &db, const QString &table, const ValueMap &columns, bool updateExisting)
{
    QStringList names, marks, updates;
    ValueList params;
    for (const QString &name : columns.keys()) {
        names << QLatin1Char('"') + name + QLatin1Char('"');
        marks << QStringLiteral("?");
        params.push_back(columns.value(name));
        if (name != QLatin1String("id"))
            updates << QStringLiteral("\"%1\" = excluded.\"%1\"").arg(name);
    }
    const QString conflict = updateExisting
        ? QStringLiteral(" ON CONFLICT(id) DO UPDATE SET ") + updates.join(", ")
        : QStringLiteral(" ON CONFLICT(id) DO NOTHING");
    return db.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                          .arg(table, names.join(", "), marks.join(", "))
            + conflict,
        params);
}

struct StoredRows
{
    QList<ValueMap> session, segments, laps, links;
};

Result<StoredRows> readRows(DatabaseExecutor &db, const QString &id)
{
    StoredRows rows;
    auto s = db.select(QStringLiteral("SELECT * FROM training_sessions WHERE id = ?"), {Value(id)});
    if (s.isFailure())
        return s.error();
    rows.session = s.value();
    auto g
        = db.select(QStringLiteral("SELECT * FROM training_session_sessions WHERE session_id = ? "
                                   "ORDER BY start_time, id"),
            {Value(id)});
    if (g.isFailure())
        return g.error();
    rows.segments = g.value();
    auto l = db.select(QStringLiteral("SELECT * FROM training_session_laps WHERE session_id = ? "
                                      "ORDER BY start_time, id"),
        {Value(id)});
    if (l.isFailure())
        return l.error();
    rows.laps = l.value();
    auto d = db.select(
        QStringLiteral("SELECT * FROM training_session_devices WHERE session_id = ?"), {Value(id)});
    if (d.isFailure())
        return d.error();
    rows.links = d.value();
    return rows;
}

// Child rows of the session that the new version no longer has.
VoidResult deleteStaleChildren(DatabaseExecutor &db, const QString &table, const QString &sessionId,
    const QStringList &keptIds)
{
    QString sql = QStringLiteral("DELETE FROM \"%1\" WHERE session_id = ?").arg(table);
    ValueList params {Value(sessionId)};
    if (!keptIds.isEmpty()) {
        QStringList marks;
        for (const QString &keep : keptIds) {
            marks << QStringLiteral("?");
            params.push_back(Value(keep));
        }
        sql += QStringLiteral(" AND id NOT IN (%1)").arg(marks.join(","));
    }
    auto r = db.execute(sql, params);
    return r.isFailure() ? VoidResult(r.error()) : VoidResult();
}

VoidResult writeChildren(DatabaseExecutor &db, const TrainingSession &s)
{
    QStringList segmentIds, lapIds;
    for (const auto &segment : s.sessions) {
        const ValueMap cols = subSessionColumns(segment, s.id);
        segmentIds << cols.value(QStringLiteral("id")).toString();
        if (auto r = upsertColumns(db, "training_session_sessions", cols, true); r.isFailure())
            return r.error();
        for (const Lap &lap : segment.laps) {
            const ValueMap lapCols = lapColumns(lap, s.id);
            lapIds << lapCols.value(QStringLiteral("id")).toString();
            if (auto r = upsertColumns(db, "training_session_laps", lapCols, true); r.isFailure())
                return r.error();
        }
    }
    if (auto r = deleteStaleChildren(db, "training_session_laps", s.id, lapIds); r.isFailure())
        return r;
    return deleteStaleChildren(db, "training_session_sessions", s.id, segmentIds);
}

Result<std::optional<int64_t>> storedDevice(DatabaseExecutor &db, const Device &device)
{
    auto found = db.select(QStringLiteral("SELECT id FROM devices WHERE manufacturer = ? AND "
                                          "product = ? AND device_type = ? ORDER BY id LIMIT 1"),
        {Value(device.manufacturer()), Value(device.product()), Value(device.deviceType())});
    if (found.isFailure())
        return found.error();
    if (found.value().isEmpty())
        return std::optional<int64_t>();
    return std::optional<int64_t>(found.value().first().value(QStringLiteral("id")).toInt());
}

Result<int64_t> resolveDevice(DatabaseExecutor &db, const Device &device)
{
    if (device.id())
        return *device.id();
    auto found = storedDevice(db, device);
    if (found.isFailure())
        return found.error();
    if (found.value())
        return *found.value();
    auto inserted = db.execute(QStringLiteral("INSERT INTO devices (serial_number, manufacturer, "
                                              "product, device_type) VALUES (?, ?, ?, ?)"),
        {Value(device.serialNumber()), Value(device.manufacturer()), Value(device.product()),
            Value(device.deviceType())});
    if (inserted.isFailure())
        return inserted.error();
    return inserted.value().lastInsertRowId;
}

// The same activity stored under another id, whatever path brought it (a file, an export under
// the service's id, a sync): a session that starts at the same moment, of the same sport and the
// same duration, recorded by the same device (or both by none). Two devices worn on one outing,
// or two sessions that share a start but not a length, stay apart.
Result<std::optional<QString>> sameActivityStored(DatabaseExecutor &db, const TrainingSession &s)
{
    const ValueMap row = sessionColumns(s);
    const Value start = row.value(u"start_time");
    const Value duration = row.value(u"duration_seconds");
    if (start.isNull() || duration.isNull())
        return std::optional<QString>();
    ValueList args {start, row.value(u"type"), duration, Value(s.id)};
    QString sql
        = QStringLiteral("SELECT id FROM training_sessions WHERE start_time = ? AND type = ? "
                         "AND duration_seconds = ? AND id <> ? AND ");
    if (s.device && s.device->id()) {
        sql += QStringLiteral("device_id = ?");
        args.push_back(Value(*s.device->id()));
    } else if (s.device) {
        // Any row of the device: saves on several threads at once may each have added one.
        sql += QStringLiteral("device_id IN (SELECT id FROM devices WHERE manufacturer = ? AND "
                              "product = ? AND device_type = ?)");
        args.insert(args.end(),
            {Value(s.device->manufacturer()), Value(s.device->product()),
                Value(s.device->deviceType())});
    } else {
        sql += QStringLiteral("device_id IS NULL");
    }
    auto rows = db.select(sql + QStringLiteral(" ORDER BY id LIMIT 1"), args);
    if (rows.isFailure())
        return rows.error();
    if (rows.value().isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(rows.value().first().value(QStringLiteral("id")).toString());
}

VoidResult writeLinks(DatabaseExecutor &db, const TrainingSession &s)
{
    if (!s.sessionDevices)
        return {};
    if (auto r
        = db.execute(QStringLiteral("DELETE FROM training_session_devices WHERE session_id = ?"),
            {Value(s.id)});
        r.isFailure())
        return r.error();
    for (const SessionDevice &link : *s.sessionDevices) {
        auto deviceId = resolveDevice(db, link.device);
        if (deviceId.isFailure())
            return deviceId.error();
        auto r
            = db.execute(QStringLiteral("INSERT OR IGNORE INTO training_session_devices "
                                        "(session_id, device_id, device_role, source_device_name, "
                                        "source_device_serial) VALUES (?, ?, ?, ?, ?)"),
                {Value(s.id), Value(deviceId.value()), Value(sessionDeviceRoleText(link.role)),
                    link.sourceDeviceName ? Value(*link.sourceDeviceName) : Value(),
                    link.sourceDeviceSerial ? Value(*link.sourceDeviceSerial) : Value()});
        if (r.isFailure())
            return r.error();
    }
    return {};
}

// Puts the rows read before a save back, removing what the save added.
VoidResult restoreRows(DatabaseExecutor &db, const QString &id, const StoredRows &before)
{
    return db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        for (const char *table :
            {"training_session_laps", "training_session_sessions", "training_session_devices"})
            if (auto r = tx.execute(QStringLiteral("DELETE FROM \"%1\" WHERE session_id = ?")
                                        .arg(QLatin1String(table)),
                    {Value(id)});
                r.isFailure())
                return r.error();
        if (before.session.isEmpty()) {
            auto r = tx.execute(
                QStringLiteral("DELETE FROM training_sessions WHERE id = ?"), {Value(id)});
            return r.isFailure() ? VoidResult(r.error()) : VoidResult();
        }
        if (auto r = upsertColumns(tx, "training_sessions", before.session.first(), true);
            r.isFailure())
            return r.error();
        for (const ValueMap &row : before.segments)
            if (auto r = upsertColumns(tx, "training_session_sessions", row, true); r.isFailure())
                return r.error();
        for (const ValueMap &row : before.laps)
            if (auto r = upsertColumns(tx, "training_session_laps", row, true); r.isFailure())
                return r.error();
        if (auto r = tx.execute(
                QStringLiteral("DELETE FROM training_session_devices WHERE session_id = ?"),
                {Value(id)});
            r.isFailure())
            return r.error();
        for (const ValueMap &row : before.links) {
            QStringList names, marks;
            ValueList params;
            for (const QString &name : row.keys()) {
                names << QLatin1Char('"') + name + QLatin1Char('"');
                marks << QStringLiteral("?");
                params.push_back(row.value(name));
            }
            if (auto r
                = tx.execute(QStringLiteral("INSERT OR IGNORE INTO training_session_devices (%1) "
                                            "VALUES (%2)")
                                 .arg(names.join(", "), marks.join(", ")),
                    params);
                r.isFailure())
                return r.error();
        }
        return {};
    });
}

std::vector<const LapSampleMaps *> lapSamples(const TrainingSession &session)
{
    std::vector<const LapSampleMaps *> laps;
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            laps.push_back(&lap.samples());
    return laps;
}

bool sampleStoreReady(const std::shared_ptr<DuckDBService> &samples)
{
    return samples && samples->isInitialized();
}

// The sample writer creates a session's sample-store id in the transaction that stores its
// samples, so a session without one never had its samples committed.
bool samplesNeverCommitted(DuckDBService &samples, const QString &id)
{
    auto found = samples.executeWithConnection([&id](DuckDBConnection &c) {
        return c.query(QStringLiteral("SELECT 1 FROM session_mapping WHERE sqlite_session_id = ?"),
            {Value(id)});
    });
    return found.isSuccess() && found.value().rows.empty();
}

// New sessions whose samples may not have landed yet, one id a line, beside the sample store.
QString pendingSessionsPath(DuckDBService &samples)
{
    auto path = samples.getDatabasePath();
    return path.isSuccess() ? path.value() + QStringLiteral(".pending-sessions") : QString();
}

// Before the relational rows, so a kill between the two stores leaves the id listed. A kill ends
// the process, not the system, so the line needs no sync to the disk.
VoidResult listPendingSession(DuckDBService &samples, const QString &id)
{
    static std::mutex mutex;
    const QString path = pendingSessionsPath(samples);
    if (path.isEmpty())
        return Failure(QStringLiteral("No sample store path"), FailureKind::io);
    std::lock_guard lock(mutex);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(id.toUtf8() + '\n') < 0
        || !file.flush())
        return isDiskFullAt(path)
            ? diskFullFailure(path)
            : Failure(QStringLiteral("Could not note a pending session: ") + file.errorString(),
                FailureKind::io);
    return {};
}

// The samples and the id mapping go together, so no mapping row outlives its session.
VoidResult deleteSessionSamples(DuckDBService &samples, const QString &id)
{
    return samples.executeInTransaction([&id](DuckDBConnection &c) -> VoidResult {
        for (const char *table : kTrainingSampleTables) {
            auto deleted
                = c.query(QStringLiteral(
                              "DELETE FROM %1 WHERE duckdb_session_id IN (SELECT "
                              "duckdb_session_id FROM session_mapping WHERE sqlite_session_id = ?)")
                              .arg(QLatin1String(table)),
                    {Value(id)});
            if (deleted.isFailure())
                return deleted.error();
        }
        auto mapping = c.query(
            QStringLiteral("DELETE FROM session_mapping WHERE sqlite_session_id = ?"), {Value(id)});
        return mapping.isFailure() ? VoidResult(mapping.error()) : VoidResult();
    });
}

} // namespace

Result<int> removeSessionsWithoutTheirSamples(VelmoraDatabase &database, DuckDBService &samples)
{
    const QString path = pendingSessionsPath(samples);
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("Could not read the pending sessions: ") + file.errorString(),
            FailureKind::io);
    QSet<QString> pending;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            pending.insert(QString::fromUtf8(line));
    file.close();
    auto landed = samples.executeWithConnection([](DuckDBConnection &c) {
        return c.query(QStringLiteral("SELECT sqlite_session_id FROM session_mapping"));
    });
    if (landed.isFailure())
        return landed.error();
    QSet<QString> withSamples;
    for (const ValueList &row : landed.value().rows)
        if (const QString id = row.front().toString(); pending.remove(id))
            withSamples.insert(id);
    QStringList removed;
    auto stored = database.select(QStringLiteral("SELECT id FROM training_sessions"));
    if (stored.isFailure())
        return stored.error();
    for (const ValueMap &row : stored.value()) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (pending.contains(id))
            removed << id;
        withSamples.remove(id);
    }
    if (auto r = deleteTrainingSessionsWithDependents(database, removed); r.isFailure())
        return r.error();
    // Samples committed whose rows never were: a batch's rows commit after its samples.
    for (const QString &id : withSamples)
        if (VoidResult r = deleteSessionSamples(samples, id); r.isFailure())
            return r.error();
    if (!withSamples.isEmpty())
        getLogger("training")
            .warning(
                QStringLiteral("Removed the samples of %1 sessions whose rows were never stored")
                    .arg(withSamples.size()));
    if (!removed.isEmpty())
        getLogger("training")
            .warning(QStringLiteral(
                "Removed %1 training sessions whose samples never reached the sample store")
                         .arg(removed.size()));
    // Only once every listed session is settled: a failure above leaves the list for the next open.
    QFile::remove(path);
    return int(removed.size() + withSamples.size());
}

struct TrainingSessionRepository::ActivityClaims
{
    std::mutex m;
    std::map<QString, QString> staged; // activity -> the id being saved as it
};

namespace {

// What makes two sessions one activity, as the stored rows are compared: start, sport,
// duration in whole seconds and the device.
QString activityKey(const TrainingSession &s)
{
    const ValueMap row = sessionColumns(s);
    const Value start = row.value(u"start_time");
    const Value duration = row.value(u"duration_seconds");
    if (start.isNull() || duration.isNull())
        return {};
    QString device = QStringLiteral("-");
    if (s.device)
        device
            = s.device->manufacturer() + u'|' + s.device->product() + u'|' + s.device->deviceType();
    return start.toDisplayString() + u'|' + row.value(u"type").toDisplayString() + u'|'
        + duration.toDisplayString() + u'|' + device;
}

} // namespace

// One for every repository of the process: imports and syncs may each make their own.
std::shared_ptr<TrainingSessionRepository::ActivityClaims>
TrainingSessionRepository::sharedActivityClaims()
{
    static const auto claims = std::make_shared<ActivityClaims>();
    return claims;
}

TrainingSessionRepository::TrainingSessionRepository(VelmoraDatabase &database,
    std::shared_ptr<DuckDBService> samples, std::shared_ptr<TrainingSessionSaveHooks> hooks,
    const Clock &clock)
    : m_database(database), m_samples(std::move(samples)),
      m_hooks(hooks ? std::move(hooks) : std::make_shared<TrainingSessionSaveHooks>()),
      m_clock(&clock), m_claims(sharedActivityClaims())
{
}

VoidResult TrainingSessionRepository::save(const TrainingSession &session, SaveOptions options)
{
    return save(TrainingSession(session), options);
}

VoidResult TrainingSessionRepository::save(TrainingSession &&session, SaveOptions options)
{
    auto saved = saveWithOutcome(std::move(session), options);
    return saved.isFailure() ? VoidResult(saved.error()) : VoidResult();
}

struct TrainingSessionRepository::StagedSave
{
    explicit StagedSave(TrainingSession s, StoredRows rows = {})
        : session(std::move(s)), before(std::move(rows))
    {
    }
    ~StagedSave()
    {
        // The claim outlives the rows' write, which another thread may still be doing.
        if (rowsWritten.valid())
            rowsWritten.wait();
        if (claims && !claim.isEmpty()) {
            std::lock_guard lock(claims->m);
            claims->staged.erase(claim);
        }
    }

    TrainingSession session;
    StoredRows before;
    // Held from the stage until the save is stored or dropped.
    std::shared_ptr<ActivityClaims> claims;
    QString claim;
    // The analytics' shared view of the session while the save is under way.
    std::shared_ptr<void> hookScope;
    // Work done on other threads while the rows and samples are written: the sample store's
    // rows, what the hooks compute ahead, and the relational rows when they are written beside
    // the samples. Last, so that their ends, which wait for those threads, come before the
    // session's and the hooks' view's.
    std::future<PreparedSessionSamples> sampleRows;
    std::future<void> computedAhead;
    std::future<VoidResult> rowsWritten;

    PreparedSessionSamples takeSampleRows()
    {
        return sampleRows.valid() ? sampleRows.get()
                                  : prepareTrainingSessionSamples(lapSamples(session));
    }
};

Result<std::optional<QString>> TrainingSessionRepository::storedAsOtherId(
    const TrainingSession &session)
{
    return sameActivityStored(m_database, session);
}

Result<std::unique_ptr<TrainingSessionRepository::StagedSave>> TrainingSessionRepository::stage(
    TrainingSession &&session, SaveOptions options, RowsWrite rows)
{
    auto before = readRows(m_database, session.id);
    if (before.isFailure())
        return before.error();
    if (!before.value().session.isEmpty() && !options.shouldOverride) {
        if (!sampleStoreReady(m_samples) || !samplesNeverCommitted(*m_samples, session.id))
            return std::unique_ptr<StagedSave>();
        getLogger("training")
            .warning(QStringLiteral("Session ") + session.id
                + QStringLiteral(" is stored without its samples; storing it again"));
    }
    // On the heap, so the hooks' view of the session stays valid wherever the save is kept.
    const bool isNew = before.value().session.isEmpty();
    auto staged = std::make_unique<StagedSave>(std::move(session), std::move(before.value()));
    if (options.keepsStoredActivity && isNew) {
        // Claimed before the stored rows are looked at: a save that stores the same activity
        // meanwhile either still holds the claim or has its rows committed by then.
        if (QString claim = activityKey(staged->session); !claim.isEmpty()) {
            std::lock_guard lock(m_claims->m);
            auto [at, taken] = m_claims->staged.emplace(claim, staged->session.id);
            if (!taken && at->second != staged->session.id) {
                getLogger("training")
                    .info(QStringLiteral("Session ") + staged->session.id
                        + QStringLiteral(" is already being stored as ") + at->second);
                return std::unique_ptr<StagedSave>();
            }
            // The same id staged twice: the first holds the claim.
            if (taken) {
                staged->claims = m_claims;
                staged->claim = std::move(claim);
            }
        }
        auto same = sameActivityStored(m_database, staged->session);
        if (same.isFailure())
            return same.error();
        if (same.value()) {
            getLogger("training")
                .info(QStringLiteral("Session ") + staged->session.id
                    + QStringLiteral(" is already stored as ") + *same.value());
            return std::unique_ptr<StagedSave>();
        }
    }
    TrainingSession &s = staged->session;
    // A file without its own averages (most TCX files, some FIT files) would otherwise store 0,
    // which tables show and aggregates count.
    fillMissingFiguresFromSamples(s);
    // Paces are not stored; the load reads them, as a FIT file gives them and the read derives.
    derivePacesFromSpeeds(s);
    staged->hookScope = m_hooks->beginSave(s);
    if (auto metrics = m_hooks->computeEfficiency(s)) {
        if (metrics->hrPaceFactor)
            s.hrPaceFactor = metrics->hrPaceFactor;
        if (metrics->hrPowerFactor)
            s.hrPowerFactor = metrics->hrPowerFactor;
        if (metrics->decoupling)
            s.decoupling = metrics->decoupling;
        if (metrics->runningEconomy)
            s.runningEconomy = metrics->runningEconomy;
    }
    m_hooks->applyLoad(s);

    if (s.device && !s.device->id()) {
        // A device stored before is found by a reader: the writer may be held by an import's
        // commit while its samples are written, and every session of an export names a device.
        auto known = storedDevice(m_database, *s.device);
        if (known.isFailure())
            return known.error();
        // Else looked up and added in one transaction: saves on other threads look for it
        // meanwhile.
        int64_t deviceId = known.value().value_or(0);
        auto resolved = known.value()
            ? VoidResult()
            : m_database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
                  auto id = resolveDevice(tx, *s.device);
                  if (id.isFailure())
                      return id.error();
                  deviceId = id.value();
                  return {};
              });
        if (resolved.isFailure())
            return resolved.error();
        s.device = s.device->copyWith(deviceId);
    }

    if (options.requireDuckDbSamples && !sampleStoreReady(m_samples))
        return Failure(
            QStringLiteral("DuckDB is not initialized but samples are required for session ")
                + s.id,
            FailureKind::state);

    // Nothing changes the session from here on: the sample rows and what the hooks compute
    // ahead are made from it beside the writes, which only read it.
    // A batch derives at its commit, on another thread, where what is computed ahead here
    // would not be found.
    if (rows != RowsWrite::atCommit)
        if (auto ahead = m_hooks->computeAhead(s))
            staged->computedAhead = std::async(std::launch::async, std::move(ahead));
    if (sampleStoreReady(m_samples))
        staged->sampleRows = std::async(
            std::launch::async, [&s] { return prepareTrainingSessionSamples(lapSamples(s)); });
    if (rows == RowsWrite::atCommit)
        return staged;
    if (rows == RowsWrite::besideSamples) {
        staged->rowsWritten
            = std::async(std::launch::async, [this, &save = *staged] { return writeRows(save); });
        return staged;
    }
    if (auto written = writeRows(*staged); written.isFailure())
        return written.error();
    return staged;
}

VoidResult TrainingSessionRepository::writeRows(const StagedSave &staged)
{
    const TrainingSession &s = staged.session;
    if (staged.before.session.isEmpty() && sampleStoreReady(m_samples))
        if (auto listed = listPendingSession(*m_samples, s.id); listed.isFailure())
            return listed;
    return m_database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        if (auto r = upsertColumns(tx, "training_sessions", sessionColumns(s), true); r.isFailure())
            return r.error();
        if (auto r = writeChildren(tx, s); r.isFailure())
            return r;
        return writeLinks(tx, s);
    });
}

void TrainingSessionRepository::putBack(const StagedSave &staged)
{
    if (auto restored = restoreRows(m_database, staged.session.id, staged.before);
        restored.isFailure())
        getLogger("training")
            .error(QStringLiteral("Could not restore session rows: ") + restored.error().message);
}

void TrainingSessionRepository::derive(StagedSave &staged)
{
    const TrainingSession &session = staged.session;
    if (!staged.hookScope) {
        staged.hookScope = m_hooks->beginSave(session);
        // A batch's session: worked out before the writer is taken, which the other workers'
        // commits wait for meanwhile.
        if (!staged.computedAhead.valid())
            if (auto ahead = m_hooks->computeAhead(session))
                ahead();
    }
    if (staged.computedAhead.valid())
        staged.computedAhead.get();
    // One commit for both steps. A step's own transaction becomes a savepoint of this one, so a
    // step that fails takes back only what it wrote.
    auto derived = m_database.transaction([&](DatabaseExecutor &) -> VoidResult {
        if (auto r = m_hooks->upsertBestEfforts(m_database, session); r.isFailure())
            getLogger("training")
                .error(QStringLiteral("Failed to upsert power best efforts for session ")
                    + session.id + ": " + r.error().message);
        if (auto r = m_hooks->upsertCapacity(m_database, session); r.isFailure())
            getLogger("training")
                .error(QStringLiteral("Capacity estimation failed for ") + session.id + ": "
                    + r.error().message);
        return {};
    });
    if (derived.isFailure())
        getLogger("training")
            .error(QStringLiteral("Could not store the figures derived from session ") + session.id
                + ": " + derived.error().message);
    staged.hookScope.reset();
}

void TrainingSessionRepository::matchRoutes(const TrainingSession &session)
{
    if (sampleStoreReady(m_samples))
        if (auto r = m_hooks->matchRoutes(m_database, *m_samples, session); r.isFailure())
            getLogger("training")
                .error(QStringLiteral("Failed to match session ") + session.id
                    + " to routes: " + r.error().message);
}

Result<TrainingSessionSaveOutcome> TrainingSessionRepository::saveWithOutcome(
    TrainingSession &&session, SaveOptions options)
{
    // The relational rows are written on another thread while the samples go into their
    // transaction, unless this thread holds the relational store's writer, which that thread
    // would wait for.
    const bool beside = sampleStoreReady(m_samples) && !m_database.inTransactionOnThisThread();
    auto staged = stage(
        std::move(session), options, beside ? RowsWrite::besideSamples : RowsWrite::inStage);
    if (staged.isFailure())
        return staged.error();
    if (!staged.value())
        return TrainingSessionSaveOutcome::keptAsStored;
    StagedSave &save = *staged.value();

    std::optional<VoidResult> written, onDisk;
    std::exception_ptr thrown;
    auto rowsWritten = [&]() -> VoidResult {
        if (!written) {
            try {
                written = save.rowsWritten.valid() ? save.rowsWritten.get() : VoidResult();
            } catch (...) {
                // The rows' transaction rolled back. Passed on once the samples' has too.
                thrown = std::current_exception();
                written = Failure(QStringLiteral("Writing the rows threw"), FailureKind::save);
            }
        }
        return *written;
    };
    // The samples commit only after this: the rows reach the disk before their samples do,
    // whatever the writer's commits wait for.
    auto rowsOnDisk = [&]() -> VoidResult {
        if (!onDisk) {
            onDisk = rowsWritten();
            if (onDisk->isSuccess())
                onDisk = syncCommits(m_database);
            if (onDisk->isSuccess())
                waitAtFaultPoint("training-save-between-stores");
        }
        return *onDisk;
    };

    if (!sampleStoreReady(m_samples)) {
        VoidResult r = rowsWritten();
        if (thrown)
            std::rethrow_exception(thrown);
        if (r.isFailure())
            return r.error();
        waitAtFaultPoint("training-save-between-stores");
    } else {
        // The sample rows may still be in the making: the transaction takes them once the
        // session's old rows are out.
        PreparedSessionSamples rows;
        std::optional<VoidResult> built;
        auto rowsBuilt = [&]() -> VoidResult {
            if (!built) {
                try {
                    rows = save.takeSampleRows();
                    built = VoidResult();
                } catch (...) {
                    thrown = std::current_exception();
                    built = Failure(
                        QStringLiteral("Building the sample rows threw"), FailureKind::save);
                }
            }
            return *built;
        };
        QSet<QString> added;
        if (save.before.session.isEmpty())
            added.insert(save.session.id);
        VoidResult r = saveTrainingSessionSamplesToDuckDB(*m_samples, {{save.session.id, &rows}},
            added, {.beforeAppend = rowsBuilt, .beforeCommit = rowsOnDisk});
        // Rows that were never written leave nothing to put back.
        if (VoidResult rowsFailed = rowsWritten(); rowsFailed.isFailure()) {
            if (thrown)
                std::rethrow_exception(thrown);
            return rowsFailed.error();
        }
        if (r.isFailure()) {
            getLogger("training")
                .error(QStringLiteral("Failed to save samples to DuckDB for session ")
                    + save.session.id + ": " + r.error().message);
            // The two stores stay consistent: the rows go back to what they were.
            putBack(save);
            if (thrown)
                std::rethrow_exception(thrown);
            return r.error();
        }
    }
    // Best efforts and capacity estimates are derived from the stored session, so they are
    // written only once both stores hold it: a sample failure that puts the rows back then
    // leaves nothing derived from a session that was never saved.
    derive(save);
    matchRoutes(save.session);
    return save.before.session.isEmpty() ? TrainingSessionSaveOutcome::stored
                                         : TrainingSessionSaveOutcome::replaced;
}

VoidResult TrainingSessionRepository::saveWithId(
    const TrainingSession &session, const QString &newId)
{
    // Fresh ids from the record's start and the current millisecond; equal starts within one
    // millisecond would collide and the save would keep only one row, so a repeat gets a suffix.
    QSet<QString> used;
    auto unique = [&used](const QString &base) {
        QString id = base;
        for (int n = 2; used.contains(id); ++n)
            id = base + QLatin1Char('_') + QString::number(n);
        used.insert(id);
        return id;
    };
    auto nowMs = [this] { return QString::number(m_clock->nowUtc().millisecondsSinceEpoch()); };

    TrainingSession copy = session;
    copy.id = newId;
    for (auto &segment : copy.sessions) {
        segment.id = unique(QString::number(segment.startTime.millisecondsSinceEpoch())
            + QLatin1Char('_') + nowMs());
        segment.sessionId = newId;
        for (Lap &lap : segment.laps) {
            lap.id = unique(lap.startTime.toString() + QLatin1Char('_') + nowMs());
            lap.sessionId = newId;
            lap.subSessionId = segment.id;
        }
    }
    // The links belong to the copy; left on the original id they would be written there.
    if (copy.sessionDevices)
        for (auto &link : *copy.sessionDevices)
            link.sessionId = newId;
    return save(std::move(copy), {.requireDuckDbSamples = false, .shouldOverride = false});
}

Result<std::optional<TrainingSession>> TrainingSessionRepository::getById(
    const QString &id, bool withSamples)
{
    auto rows = readRows(m_database, id);
    if (rows.isFailure())
        return rows.error();
    if (rows.value().session.isEmpty())
        return std::optional<TrainingSession>();
    TrainingSession session = sessionFromColumns(rows.value().session.first());
    if (session.deviceId) {
        auto d = m_database.select(QStringLiteral("SELECT * FROM devices WHERE id = ?"),
            {Value(session.deviceId->toLongLong())});
        if (d.isSuccess() && !d.value().isEmpty())
            session.device = deviceFromRow(d.value().first());
    }
    if (!rows.value().links.isEmpty()) {
        std::vector<SessionDevice> links;
        for (const ValueMap &link : rows.value().links) {
            const int64_t deviceId = link.value(QStringLiteral("device_id")).toInt();
            auto d = m_database.select(
                QStringLiteral("SELECT * FROM devices WHERE id = ?"), {Value(deviceId)});
            if (d.isFailure())
                return d.error();
            SessionDevice device {.sessionId = id,
                .deviceId = deviceId,
                .role
                = sessionDeviceRoleFromString(link.value(QStringLiteral("device_role")).toString()),
                .device = d.value().isEmpty() ? Device(deviceId, {}, std::nullopt, {}, {}, {})
                                              : deviceFromRow(d.value().first()),
                .sourceDeviceName = std::nullopt,
                .sourceDeviceSerial = std::nullopt};
            const Value &name = link.value(QStringLiteral("source_device_name"));
            const Value &serial = link.value(QStringLiteral("source_device_serial"));
            if (name.isString())
                device.sourceDeviceName = name.toString();
            if (serial.isString())
                device.sourceDeviceSerial = serial.toString();
            links.push_back(std::move(device));
        }
        session.sessionDevices = std::move(links);
    }
    std::vector<Lap> laps;
    for (const ValueMap &row : rows.value().laps)
        laps.push_back(lapFromColumns(row));
    for (const ValueMap &row : rows.value().segments)
        session.sessions.push_back(subSessionFromColumns(row));
    // A lap without a segment id is kept: it goes to the segment its start falls in, else the
    // first one, so it is not dropped from the loaded session.
    auto segmentFor = [&session](const Lap &lap) -> TrainingSubSession * {
        if (session.sessions.empty())
            return nullptr;
        for (auto &segment : session.sessions)
            if (lap.subSessionId.isEmpty()
                    ? lap.startTime >= segment.startTime && lap.startTime <= segment.endTime
                    : lap.subSessionId == segment.id)
                return &segment;
        return lap.subSessionId.isEmpty() ? &session.sessions.front() : nullptr;
    };
    for (const Lap &lap : laps)
        if (TrainingSubSession *segment = segmentFor(lap))
            segment->laps.push_back(lap);
    if (withSamples && sampleStoreReady(m_samples)) {
        // Each stored sample goes to the lap(s) the import gave it, a sample outside every lap
        // to the nearest: what is read back is what was saved.
        auto samples = getSessionSamplesFromDuckDB(*m_samples, {id},
            {SampleColumn::hr, SampleColumn::altitude, SampleColumn::position,
                SampleColumn::distance, SampleColumn::speed, SampleColumn::steps,
                SampleColumn::activeEnergy, SampleColumn::cadence, SampleColumn::power});
        if (samples.isSuccess() && samples.value().count(id)) {
            std::vector<Lap *> all;
            std::vector<LapSpan> spans;
            for (auto &segment : session.sessions)
                for (Lap &lap : segment.laps) {
                    all.push_back(&lap);
                    spans.push_back(storedLapSpan(lap));
                }
            std::vector<LapSamplesData> shares
                = shareSamplesAmongLaps(samples.value().at(id), spans);
            for (size_t i = 0; i < all.size(); ++i)
                takeLapSamples(shares[i], *all[i]);
        }
    }
    return std::optional<TrainingSession>(std::move(session));
}

VoidResult TrainingSessionRepository::deleteById(const QString &id)
{
    if (auto r = deleteTrainingSessionWithDependents(m_database, id); r.isFailure())
        return r;
    // The session is gone from every list and sum from here on, whatever its samples do.
    StoredDataChanges::instance().announce();
    if (!sampleStoreReady(m_samples))
        return {};
    VoidResult removed = deleteSessionSamples(*m_samples, id);
    if (removed.isFailure())
        getLogger("training")
            .error(QStringLiteral("Failed to delete samples of training session ") + id + ": "
                + removed.error().message);
    return removed;
}

struct TrainingSessionSaveBatch::Pending
{
    // The session without its samples: they wait in `samples` for the commit.
    std::unique_ptr<TrainingSessionRepository::StagedSave> staged;
    PreparedSessionSamples samples;
};

TrainingSessionSaveBatch::TrainingSessionSaveBatch(TrainingSessionRepository &repository)
    : m_repository(repository)
{
}

TrainingSessionSaveBatch::~TrainingSessionSaveBatch() = default;

Result<TrainingSessionSaveOutcome> TrainingSessionSaveBatch::save(
    TrainingSession &&session, TrainingSessionSaveOptions options)
{
    if (!sampleStoreReady(m_repository.m_samples))
        return m_repository.saveWithOutcome(std::move(session), options);
    auto staged = m_repository.stage(
        std::move(session), options, TrainingSessionRepository::RowsWrite::atCommit);
    if (staged.isFailure())
        return staged.error();
    if (!staged.value())
        return TrainingSessionSaveOutcome::keptAsStored;
    TrainingSessionRepository::StagedSave &save = *staged.value();
    PreparedSessionSamples samples = save.takeSampleRows();
    // The analytics' view of the session belongs to this thread; the commit, which may run on
    // another, derives from the session itself.
    if (save.computedAhead.valid())
        save.computedAhead.get();
    save.hookScope.reset();
    m_rows += samples.rowCount();
    const bool replaced = !save.before.session.isEmpty();
    m_pending.push_back(Pending {std::move(staged.value()), std::move(samples)});
    return replaced ? TrainingSessionSaveOutcome::replaced : TrainingSessionSaveOutcome::stored;
}

size_t TrainingSessionSaveBatch::pendingCount() const
{
    return m_pending.size();
}

namespace {

// A transaction whose rows fill a row group (122,880 rows) has them written straight into the
// file, and DuckDB 1.4 replays the log of such a transaction wrongly after a kill once the file
// has free blocks: the deletes of the rows it replaced are lost and a re-imported session holds
// its samples twice. A batch therefore stays below one row group; its rows go to the log and
// the checkpoint writes them. A session longer than that is still written in one transaction.
constexpr size_t kRowGroupRows = 122'880;
constexpr size_t kBatchRows = 100'000;

// The session's sample times as the writer will count them, from its longest series per lap.
size_t sampleTimes(const TrainingSession &session)
{
    size_t n = 0;
    for (const LapSampleMaps *lap : lapSamples(session))
        n += std::max({lap->hrSamples.size(), lap->positionSamples.size(), lap->powerSamples.size(),
            lap->distanceSamples.size(), lap->speedSamples.size(), lap->altitudeSamples.size(),
            lap->cadenceSamples.size()});
    return n;
}

} // namespace

bool TrainingSessionSaveBatch::commitDue() const
{
    return m_rows >= kBatchRows;
}

bool TrainingSessionSaveBatch::wouldOverfill(const TrainingSession &next) const
{
    return !m_pending.empty() && m_rows + sampleTimes(next) >= kRowGroupRows;
}

VoidResult TrainingSessionSaveBatch::commit()
{
    if (m_pending.empty())
        return {};
    std::vector<std::pair<QString, const PreparedSessionSamples *>> sessions;
    QSet<QString> added;
    sessions.reserve(m_pending.size());
    for (const Pending &p : m_pending) {
        sessions.emplace_back(p.staged->session.id, &p.samples);
        if (p.staged->before.session.isEmpty())
            added.insert(p.staged->session.id);
    }
    // The rows in one relational transaction, which commits only once the samples have: a
    // refused sample commit rolls them back, which needs no room on the disk. A kill between the
    // two commits leaves samples without rows, which no view shows and the next start removes
    // (each new session is listed before its rows).
    bool samplesCommitted = false;
    VoidResult r = m_repository.m_database.transaction([&](DatabaseExecutor &) -> VoidResult {
        for (const Pending &p : m_pending)
            if (VoidResult written = m_repository.writeRows(*p.staged); written.isFailure())
                return written;
        VoidResult stored
            = saveTrainingSessionSamplesToDuckDB(*m_repository.m_samples, sessions, added);
        samplesCommitted = stored.isSuccess();
        if (stored.isSuccess())
            waitAtFaultPoint("training-save-between-stores");
        return stored;
    });
    if (r.isFailure()) {
        getLogger("training")
            .error(QStringLiteral("Failed to save %1 sessions: ").arg(m_pending.size())
                + r.error().message);
        if (samplesCommitted)
            removeAddedSamples();
        m_pending.clear();
        m_rows = 0;
        return r;
    }
    if (VoidResult synced = syncCommits(m_repository.m_database); synced.isFailure())
        getLogger("training")
            .warning(QStringLiteral("The stored sessions' rows wait for the disk: ")
                + synced.error().message);
    std::vector<Pending> done = std::move(m_pending);
    m_pending.clear();
    m_rows = 0;
    // As a single save: what is derived is written once both stores hold the session, outside
    // the writer's turn of the commit, so the workers' commits derive side by side.
    for (Pending &p : done) {
        m_repository.derive(*p.staged);
        m_repository.matchRoutes(p.staged->session);
    }
    return {};
}

void TrainingSessionSaveBatch::forgetSince(size_t kept)
{
    while (m_pending.size() > kept) {
        m_rows -= std::min(m_rows, m_pending.back().samples.rowCount());
        m_pending.pop_back();
    }
}

void TrainingSessionSaveBatch::removeAddedSamples()
{
    for (const Pending &p : m_pending)
        if (p.staged->before.session.isEmpty())
            if (VoidResult removed
                = deleteSessionSamples(*m_repository.m_samples, p.staged->session.id);
                removed.isFailure())
                getLogger("training")
                    .warning(QStringLiteral("The samples of session %1 wait for the next start to "
                                            "be removed: ")
                                 .arg(p.staged->session.id)
                        + removed.error().message);
}

void registerTrainingServices(ServiceRegistry &registry)
{
    registry.put<TrainingSessionSaveHooks>(std::make_shared<TrainingSessionSaveHooks>());
    registry.put<TrainingScriptProcessor>(std::make_shared<TrainingScriptProcessor>());
    registry.lazyPut<TrainingSessionRepository>([&registry] {
        return std::make_shared<TrainingSessionRepository>(*registry.find<VelmoraDatabase>(),
            registry.tryFind<DuckDBService>(), registry.find<TrainingSessionSaveHooks>());
    });
}

} // namespace velmora
