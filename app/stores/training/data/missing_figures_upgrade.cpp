/*
 * Replaces zero figures in stored sessions, their segments and their laps with figures derived
 * from the samples, then records in the database that this is done. A run collects the ids of
 * affected sessions with one query, then loads, derives and writes them one by one, each in its
 * own transaction. The record comes last, so a run that stops or fails earlier leaves it unset and
 * a later run takes up the sessions that still hold zeros. State and count are atomic because the
 * run may be on a worker while other threads read them.
 */
#include "stores/training/data/missing_figures_upgrade.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/session_entity_mapper.h"
#include "stores/training/model/training_session_rows.h"

#include <QStringList>

namespace velmora {

namespace {

// The figures a save derives when the file gave none (each stored as none when still missing).
const char *const kFigureColumns[] = {"hr_average", "hr_max", "speed_avg", "speed_max",
    "pace_average", "cadence_average", "cadence_max", "power_average", "power_max"};

// Run only when the upgrade is recorded, so a store that never finished an upgrade may lack this
// table. The primary key allows one row per upgrade name.
const char kCreateRecord[] = "CREATE TABLE IF NOT EXISTS data_upgrades "
                             "(name TEXT PRIMARY KEY, done_at INTEGER NOT NULL)";

// Builds "hr_average = 0 OR hr_max = 0 OR ...". In SQL a NULL never equals 0, so a figure already
// stored as none does not select its row again.
QString anyFigureIsZero()
{
    QStringList tests;
    for (const char *column : kFigureColumns)
        tests << QStringLiteral("%1 = 0").arg(QLatin1String(column));
    return tests.join(QStringLiteral(" OR "));
}

Result<QStringList> sessionsWithZeroFigures(VelmoraDatabase &database)
{
    const QString zero = anyFigureIsZero();
    // The single arg call fills all three %1 markers. UNION removes duplicates, so a session with
    // zeros in its own row and in four laps is listed once.
    auto rows = database.select(
        QStringLiteral("SELECT id FROM training_sessions WHERE %1 UNION SELECT session_id FROM "
                       "training_session_sessions WHERE %1 UNION SELECT session_id FROM "
                       "training_session_laps WHERE %1")
            .arg(zero));
    if (rows.isFailure())
        return rows.error();
    QStringList ids;
    for (const ValueMap &row : rows.value()) {
        // A UNION normally takes its column name from the first SELECT, here "id"; session_id is
        // read when that name gives nothing.
        const Value &id = row.value(u"id").isNull() ? row.value(u"session_id") : row.value(u"id");
        if (id.isString() && !ids.contains(id.toString()))
            ids << id.toString();
    }
    return ids;
}

// Writes a row's derived figures over its zeros (`columns` as a save writes the row); a figure
// stored meanwhile (a re-import saved the session anew) is kept.
VoidResult writeFigures(DatabaseExecutor &db, const char *table, const ValueMap &columns)
{
    QStringList sets;
    ValueList params;
    for (const char *column : kFigureColumns) {
        // Stored 0 with 142 derived becomes 142, while a stored 150 stays. A stored NULL stays as
        // well, since the comparison with 0 is not true and ELSE applies.
        sets << QStringLiteral("%1 = CASE WHEN %1 = 0 THEN ? ELSE %1 END")
                    .arg(QLatin1String(column));
        params.push_back(columns.value(QString::fromLatin1(column)));
    }
    // The parameters are bound by position: the figures in the order of the SET list, then the id
    // for the WHERE clause. An id that no longer exists updates no row and is not an error.
    params.push_back(columns.value(u"id"));
    auto done = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                               .arg(QLatin1String(table), sets.join(QStringLiteral(", "))),
        params);
    if (done.isFailure())
        return done.error();
    return {};
}

} // namespace

MissingFiguresUpgrade::MissingFiguresUpgrade(std::shared_ptr<TrainingSessionRepository> repository)
    : m_repository(std::move(repository))
{
}

// The table is looked up first because selecting from a missing one would be an error. Any read
// failure counts as not recorded, so the upgrade is tried rather than skipped.
bool MissingFiguresUpgrade::isRecorded(VelmoraDatabase &database)
{
    auto rows = database.select(
        QStringLiteral("SELECT 1 AS x FROM sqlite_master WHERE type = 'table' AND name = "
                       "'data_upgrades'"));
    if (rows.isFailure() || rows.value().isEmpty())
        return false;
    auto done = database.select(QStringLiteral("SELECT 1 AS x FROM data_upgrades WHERE name = ?"),
        {Value(QString::fromLatin1(kName))});
    return done.isSuccess() && !done.value().isEmpty();
}

void MissingFiguresUpgrade::start()
{
    m_state = State::waiting;
    // The captured shared pointer keeps this object alive until the work ends, even if its owner
    // lets go of it. The stop token is fetched inside the work, and without one the run is never
    // asked to stop.
    BackgroundWork::instance().start([self = shared_from_this()] {
        const std::shared_ptr<CancelToken> token = BackgroundWork::currentStopToken();
        self->run([token] { return token && token->isCancelled(); });
    });
}

MissingFiguresUpgrade::State MissingFiguresUpgrade::run(const std::function<bool()> &stop)
{
    Logger &log = getLogger("training");
    m_derived = 0;
    const auto finish = [this](State s) {
        m_state = s;
        return s;
    };
    if (!m_repository)
        return finish(State::unavailable);
    VelmoraDatabase &database = m_repository->database();
    // Asked before the samples are checked, so a finished store reports alreadyDone even when no
    // sample store is available.
    if (isRecorded(database))
        return finish(State::alreadyDone);
    // Without the samples nothing can be derived: the next start with them does it.
    const auto &samples = m_repository->sampleStore();
    if (!samples || !samples->isInitialized())
        return finish(State::unavailable);
    auto ids = sessionsWithZeroFigures(database);
    if (ids.isFailure()) {
        log.warning(QStringLiteral("Stored sessions' missing figures were not looked for"),
            ids.error().message);
        return finish(State::failed);
    }
    if (!ids.value().isEmpty())
        log.info(QStringLiteral("Deriving the missing figures of %1 stored sessions")
                     .arg(ids.value().size()));
    for (const QString &id : ids.value()) {
        // Asked before each session, so no session is left half written. A stop that arrives
        // during the last session goes unnoticed, and the upgrade is still recorded.
        if (stop && stop())
            return finish(State::stopped);
        auto stored = m_repository->getById(id, true);
        if (stored.isFailure()) {
            log.warning(QStringLiteral("Session %1 was not read to derive its figures").arg(id),
                stored.error().message);
            return finish(State::failed);
        }
        if (!stored.value())
            continue; // deleted meanwhile
        TrainingSession session = std::move(*stored.value());
        // Changes only the session in memory; the rows below are built from it, so this has to
        // come before the writes.
        fillMissingFiguresFromSamples(session);
        // The session row, its segments and their laps belong to one transaction, so they change
        // together or not at all. Reading and deriving happen before it begins, which is why
        // writeFigures compares with the value stored at that moment.
        const VoidResult written = database.transaction([&](DatabaseExecutor &db) -> VoidResult {
            if (VoidResult r = writeFigures(db, "training_sessions", sessionColumns(session));
                r.isFailure())
                return r;
            for (const TrainingSubSession &segment : session.sessions) {
                if (VoidResult r = writeFigures(
                        db, "training_session_sessions", subSessionColumns(segment, session.id));
                    r.isFailure())
                    return r;
                for (const Lap &lap : segment.laps)
                    if (VoidResult r
                        = writeFigures(db, "training_session_laps", lapColumns(lap, session.id));
                        r.isFailure())
                        return r;
            }
            return {};
        });
        // One failed session ends the whole run. Sessions written before it keep their figures and
        // are not selected next time unless a zero remains.
        if (written.isFailure()) {
            log.warning(QStringLiteral("The derived figures of session %1 were not stored").arg(id),
                written.error().message);
            return finish(State::failed);
        }
        // Counts after the transaction succeeded; a session deleted in the meantime is left out,
        // so five found with one deleted gives 4.
        ++m_derived;
    }
    // Also reached when no session held a zero, so a new store is recorded at once and later
    // starts skip the search. Table and row are written in one transaction, and a repeated run
    // replaces the row with a new time.
    const VoidResult recorded = database.transaction([](DatabaseExecutor &db) -> VoidResult {
        if (auto made = db.execute(QString::fromLatin1(kCreateRecord)); made.isFailure())
            return made.error();
        auto put = db.execute(
            QStringLiteral("INSERT OR REPLACE INTO data_upgrades (name, done_at) VALUES (?, ?)"),
            {Value(QString::fromLatin1(kName)),
                Value(DateTime::nowUtc().millisecondsSinceEpoch())});
        if (put.isFailure())
            return put.error();
        return {};
    });
    if (recorded.isFailure()) {
        log.warning(QStringLiteral("The derived figures' upgrade was not recorded"),
            recorded.error().message);
        return finish(State::failed);
    }
    log.info(
        QStringLiteral("Derived the missing figures of %1 stored sessions").arg(m_derived.load()));
    return finish(State::done);
}

} // namespace velmora
