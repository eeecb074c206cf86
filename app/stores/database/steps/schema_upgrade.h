#pragma once

#include "core/foundation/types/result.h"

#include <QString>

namespace velmora {

class SqliteConnection;

/// Brings a database file from a stored version (4 ... 35) to a target version one step at a
/// time. Each step and its version write commit together, so a failed step leaves the file at
/// the version before it, ready to be tried again.
class SchemaUpgrade
{
public:
    SchemaUpgrade(SqliteConnection &database, QString filePath);

    /// Runs the steps. A walk that drops data keeps the file as it was under backupPath: it
    /// walks a new compact file written beside it and swaps that in (the connection is closed
    /// and opened again on the same path), or, where that cannot be done, copies the file
    /// aside and walks it in place.
    VoidResult upgrade(int from, int to);
    /// Runs the step from version to version + 1 in its own transaction; gives version + 1.
    Result<int> runStep(int version);

    /// "<file>.pre-v<from>.bak"
    static QString backupPath(const QString &filePath, int from);
    /// Whether a walk from `from` to `to` passes a step that drops columns or tables with rows.
    static bool walkDropsData(int from, int to);

private:
    /// The steps in place from `from`; `reached` is the last version committed.
    VoidResult walk(int from, int to, int &reached);
    /// The walk on a compact copy swapped in for the file; a failure leaves the file as it was.
    VoidResult upgradeBeside(int from, int to);
    VoidResult writeCompactCopy(SqliteConnection &copy, int from, int to);
    VoidResult swapIn(const QString &copyPath, int from);
    VoidResult backUp(int from);
    VoidResult copyDatabaseFile(const QString &target);

    SqliteConnection &m_database;
    QString m_filePath;
};

/// Files written before sessions could lack a device keep training_sessions.device_id NOT NULL;
/// rebuilds that table with the current definition when so, keeping its rows and the references
/// to it. Runs with foreign keys off, outside any transaction.
VoidResult relaxTrainingSessionDeviceColumn(SqliteConnection &database);
/// Adds the indexes of a session's segments and laps by session, and of the section efforts and
/// route matches by session and section, and of the best efforts by sport, duration and power,
/// where a file lacks them.
VoidResult addSessionChildIndexes(SqliteConnection &database);

} // namespace velmora
