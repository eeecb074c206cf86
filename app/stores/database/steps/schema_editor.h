#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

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
    /// Drops columns from a table field of the snapshot, which gives the table's shape after the
    /// drop. Each `DROP COLUMN` rewrites the whole table, so the table is copied once into that
    /// shape instead, unless something else (an index, a trigger, a view, a reference) depends on
    /// it or its stored columns are not the snapshot's plus the dropped ones.
    VoidResult dropColumns(QStringView field, const QStringList &columns);

private:
    SqliteConnection &m_database;
    const SchemaSnapshot *m_snapshot;
};

} // namespace velmora
