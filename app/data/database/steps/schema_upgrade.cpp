/*
 * Walks a SQLite file up through the schema versions, one committed step after another, and copies
 * it aside beforehand when a step on the way drops stored data. The walk checks its direction,
 * makes the copy if needed, then loops, feeding the version each step returns into the next. A
 * step's statements and its user_version write share one transaction. The rebuild of
 * training_sessions stands apart from the walk but uses the same transaction helper, and it has to
 * switch foreign keys off before that transaction opens.
 */
#include "data/database/steps/schema_upgrade.h"

#include "data/database/sqlite_connection.h"
#include "data/database/steps/schema_editor.h"
#include "data/database/steps/schema_snapshot.h"
#include "data/database/steps/upgrade_steps.h"
#include "data/database/table_descriptor.h"
#include "data/database/velmora_database.h"
#include "logger.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

namespace velmora {

namespace {

// 22->23 drops the laps' and nights' sample columns, 26->27 the Apple Health workouts.
constexpr int kDroppingSteps[] = {22, 26};

// Runs work between BEGIN IMMEDIATE and COMMIT. IMMEDIATE takes the write lock at the start, so a
// competing writer shows up before any work is done rather than halfway. A failure of work or of
// COMMIT leads to ROLLBACK, whose own result is ignored so that the caller gets the first error.
// The work must not begin a transaction itself, since SQLite does not nest them.
VoidResult inTransaction(SqliteConnection &database, const std::function<VoidResult()> &work)
{
    if (auto begun = database.executeScript(QStringLiteral("BEGIN IMMEDIATE")); !begun)
        return begun;
    VoidResult done = work();
    if (done)
        done = database.executeScript(QStringLiteral("COMMIT"));
    if (!done)
        (void)database.executeScript(QStringLiteral("ROLLBACK"));
    return done;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(SqliteConnection &database, QString filePath)
    : m_database(database), m_filePath(std::move(filePath))
{
}

QString SchemaUpgrade::backupPath(const QString &filePath, int from)
{
    return QStringLiteral("%1.pre-v%2.bak").arg(filePath).arg(from);
}

// A step runs when from <= step < to. A walk from 20 to 23 includes step 22 and gives true; one
// from 23 to 26 stops before step 26 and gives false.
bool SchemaUpgrade::walkDropsData(int from, int to)
{
    for (int step : kDroppingSteps)
        if (from <= step && step < to)
            return true;
    return false;
}

VoidResult SchemaUpgrade::backUp(int from)
{
    const QString target = backupPath(m_filePath, from);
    if (QFileInfo::exists(target)) {
        // An earlier attempt from the same version already made it; the file has not moved on.
        getLogger("database").info(
            QStringLiteral("Keeping the earlier copy of the database at %1").arg(target));
        return {};
    }
    // Written under a temporary name, so an interrupted copy never passes for the kept one.
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover from an interrupted run has to go first.
    QFile::remove(partial);
    auto done = copyDatabaseFile(partial);
    if (done && !QFile::rename(partial, target))
        done = Failure(QStringLiteral("Could not rename %1").arg(partial), FailureKind::io);
    if (!done) {
        QFile::remove(partial);
        getLogger("database").error(QStringLiteral("Failed to copy the database aside before upgrading"),
            done.error().message);
        return done.error();
    }
    getLogger("database").info(QStringLiteral("Copied the database at schema version %1 to %2 before the "
                                    "upgrade drops old columns")
                         .arg(from)
                         .arg(target));
    return {};
}

VoidResult SchemaUpgrade::copyDatabaseFile(const QString &target)
{
    // Once the log is folded into the file, the file alone is the database and a plain copy is
    // several times faster than VACUUM INTO on a large file; nothing else writes during the open.
    auto folded = m_database.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The checkpoint answers with one row: busy is 0 when nothing blocked it, and log is 0 after
    // truncation or -1 when the database is not in WAL mode. With anything else, pages may still
    // sit outside the main file, so the plain copy is not used.
    const bool complete = folded && !folded.value().isEmpty()
        && folded.value().front().value(u"busy").toInt() == 0
        && folded.value().front().value(u"log").toInt() <= 0;
    if (complete && QFile::copy(m_filePath, target))
        return {};
    // VACUUM INTO refuses a target that already has content, so remains of a failed plain copy are
    // removed first.
    QFile::remove(target);
    auto done = m_database.execute(QStringLiteral("VACUUM INTO ?"), {Value(target)});
    if (!done)
        return done.error();
    return {};
}

// Finished steps stay committed when a later one fails, so a new attempt can begin at the version
// reached. Going from 21 to 24 first makes the .pre-v21.bak copy, because step 22 is on the way,
// then runs steps 21, 22 and 23. Equal versions run no step and succeed.
VoidResult SchemaUpgrade::upgrade(int from, int to)
{
    if (to < from)
        return Failure(QStringLiteral("Cannot migrate from %1 to %2: steps can only upgrade")
                           .arg(from)
                           .arg(to),
            FailureKind::unsupportedSchemaVersion);
    if (walkDropsData(from, to))
        if (auto copied = backUp(from); !copied)
            return copied;
    // The column drops rewrite whole tables and the commit moves pages to truncate the file;
    // a large page cache keeps both from rereading the file.
    auto cache = m_database.query(QStringLiteral("PRAGMA cache_size"));
    (void)m_database.executeScript(QStringLiteral("PRAGMA cache_size = -262144"));
    const auto restoreCache = [&] {
        if (cache && !cache.value().isEmpty())
            (void)m_database.executeScript(QStringLiteral("PRAGMA cache_size = %1")
                                               .arg(cache.value().front().begin()->second.toInt()));
    };
    int current = from;
    while (current < to) {
        QElapsedTimer elapsed;
        elapsed.start();
        auto next = runStep(current);
        if (!next) {
            restoreCache();
            getLogger("database").error(
                QStringLiteral("Database upgrade from schema version %1 failed").arg(current),
                next.error().message);
            return next.error();
        }
        getLogger("database").info(
            QStringLiteral("Upgraded the database schema from version %1 to %2 in %3 ms")
                .arg(current)
                .arg(next.value())
                .arg(elapsed.elapsed()));
        current = next.value();
    }
    restoreCache();
    getLogger("database").info(
        QStringLiteral("Upgraded the database from schema version %1 to %2").arg(from).arg(to));
    return {};
}

Result<int> SchemaUpgrade::runStep(int version)
{
    if (version < kOldestUpgradableVersion || version > VelmoraDatabase::kSchemaVersion - 1)
        return Result<int>::failure(QStringLiteral("Unknown migration from %1").arg(version),
            FailureKind::unsupportedSchemaVersion);
    auto snapshot = makeSchemaSnapshot(version + 1, &m_database);
    SchemaEditor editor(m_database, snapshot.get());
    // The range check above must come first, because the version becomes an array index: 4 gives
    // entry 0 and 22 gives entry 18.
    const UpgradeStep step = upgradeSteps()[size_t(version - kOldestUpgradableVersion)];
    // SQLite keeps user_version in the database header, so a rollback undoes it along with the
    // tables.
    auto done = inTransaction(m_database, [&]() -> VoidResult {
        if (auto stepped = step(editor, *snapshot); !stepped)
            return stepped;
        // The version moves with the step or not at all.
        return m_database.executeScript(
            QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
    });
    if (!done)
        return done.error();
    return version + 1;
}

VoidResult relaxTrainingSessionDeviceColumn(SqliteConnection &database)
{
    auto info = database.query(QStringLiteral("PRAGMA table_info('training_sessions')"));
    if (!info)
        return info.error();
    QStringList stored;
    bool required = false;
    for (const ValueMap &row : info.value()) {
        stored << row.value(u"name").toString();
        if (row.value(u"name").toString() == QLatin1String("device_id"))
            required = row.value(u"notnull").toInt() != 0;
    }
    // A column that already allows null needs no rebuild, which makes repeated calls cheap. A
    // missing table gives no rows and also ends here.
    if (!required)
        return {};
    // Dropping the old table with foreign keys on would delete the rows that refer to it.
    auto enforced = database.query(QStringLiteral("PRAGMA foreign_keys"));
    if (!enforced)
        return enforced.error();
    const bool foreignKeysOn
        = !enforced.value().isEmpty() && enforced.value().front().begin()->second.toInt() != 0;
    if (foreignKeysOn)
        if (auto off = database.executeScript(QStringLiteral("PRAGMA foreign_keys = OFF")); !off)
            return off;

    const TableDescriptor &table = VelmoraDatabase::trainingSessions();
    const QString rebuilt = QStringLiteral("training_sessions_rebuilt");
    QString create = table.createTableSql();
    const QString quotedName = quoteIdentifier(table.sqlName()) + QStringLiteral(" (");
    // Replaces only the first place where the quoted name is followed by a bracket, so the new
    // table gets the temporary name and the rest of the definition stays as it is.
    create.replace(create.indexOf(quotedName), quotedName.size(),
        quoteIdentifier(rebuilt) + QStringLiteral(" ("));
    QStringList kept;
    // Copies only columns that both the file and the current definition have. A column new to the
    // definition is left out of the INSERT and takes its default.
    for (const Column &column : table.columns())
        if (stored.contains(column.name))
            kept << quoteIdentifier(column.name);
    const QString columns = kept.join(QStringLiteral(", "));

    auto done = inTransaction(database, [&]() -> VoidResult {
        // The order matters: the old table must be gone before the new one can take its name, and
        // its indexes vanish with it, which frees their names for the ones created last. Other
        // tables refer to training_sessions by name, so they find the rebuilt table after the
        // rename.
        QStringList statements
            = {QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(rebuilt)), create,
                QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM \"training_sessions\"")
                    .arg(quoteIdentifier(rebuilt), columns),
                QStringLiteral("DROP TABLE \"training_sessions\""),
                QStringLiteral("ALTER TABLE %1 RENAME TO \"training_sessions\"")
                    .arg(quoteIdentifier(rebuilt))};
        statements << table.createIndexSql();
        for (const QString &statement : std::as_const(statements))
            if (auto ran = database.execute(statement); !ran)
                return ran.error();
        return {};
    });
    // Reached after success and failure alike, so the connection gets enforcement back whenever it
    // was on before.
    if (foreignKeysOn)
        (void)database.executeScript(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (done)
        getLogger("database").info(
            QStringLiteral("Rebuilt training_sessions so that sessions may have no device"));
    else
        getLogger("database").error(
            QStringLiteral("Failed to rebuild training_sessions"), done.error().message);
    return done;
}

} // namespace velmora
