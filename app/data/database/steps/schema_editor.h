#pragma once

#include "core/types/result.h"
#include "core/types/value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class SchemaSnapshot;
class SnapshotColumn;
class SnapshotTable;
class SqliteConnection;

/// Writes schema changes from snapshot definitions: the statements an upgrade step runs.
class SchemaEditor
{
public:
    SchemaEditor(SqliteConnection &database, const SchemaSnapshot *snapshot);

    const SchemaSnapshot *snapshot() const { return m_snapshot; }

    VoidResult createTable(const SnapshotTable &table);
    VoidResult addColumn(const SnapshotTable &table, const SnapshotColumn &column);
    VoidResult dropTableIfExists(const QString &table);
    /// Every table of the snapshot, in its creation order.
    VoidResult createAllTables();
    VoidResult runStatement(const QString &sql);
    Result<QList<ValueMap>> runQuery(const QString &sql);

    /// Creates a table field of the snapshot ("garminSleeps").
    VoidResult createTable(QStringView field);
    /// Adds the columns behind the getters, in order, to a table field of the snapshot.
    VoidResult addColumns(QStringView field, const QStringList &getters);

private:
    SqliteConnection &m_database;
    const SchemaSnapshot *m_snapshot;
};

} // namespace velmora
