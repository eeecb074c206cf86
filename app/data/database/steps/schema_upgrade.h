#pragma once

#include "core/types/result.h"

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

    /// Copies the file aside first when the walk drops data, then runs the steps.
    VoidResult upgrade(int from, int to);
    /// Runs the step from version to version + 1 in its own transaction; gives version + 1.
    Result<int> runStep(int version);

    /// "<file>.pre-v<from>.bak"
    static QString backupPath(const QString &filePath, int from);
    /// Whether a walk from `from` to `to` passes a step that drops columns or tables with rows.
    static bool walkDropsData(int from, int to);

private:
    VoidResult backUp(int from);
    VoidResult copyDatabaseFile(const QString &target);

    SqliteConnection &m_database;
    QString m_filePath;
};

/// Files written before sessions could lack a device keep training_sessions.device_id NOT NULL;
/// rebuilds that table with the current definition when so, keeping its rows and the references
/// to it. Runs with foreign keys off, outside any transaction.
VoidResult relaxTrainingSessionDeviceColumn(SqliteConnection &database);

} // namespace velmora
