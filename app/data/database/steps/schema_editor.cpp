/*
 * Turns table and column definitions into SQL and runs it on one connection, stopping at the first
 * failure. Calls that name a field look it up in the borrowed snapshot and pass the definition
 * found to the overload that builds the statement. Nothing here opens a transaction, so undoing a
 * half-finished change is up to the caller, as SchemaUpgrade::runStep does.
 */
#include "data/database/steps/schema_editor.h"

#include "data/database/sqlite_connection.h"
#include "data/database/steps/schema_snapshot.h"
#include "data/database/table_descriptor.h"

namespace velmora {

namespace {

// The snapshot pointer may be null; the calls that need it return this failure instead of
// dereferencing it.
Failure noSnapshot()
{
    return Failure(
        QStringLiteral("The schema editor has no snapshot"), QStringLiteral("schema_snapshot"));
}

} // namespace

SchemaEditor::SchemaEditor(SqliteConnection &database, const SchemaSnapshot *snapshot)
    : m_database(database), m_snapshot(snapshot)
{
}

VoidResult SchemaEditor::createTable(const SnapshotTable &table)
{
    return runStatement(table.createTableSql());
}

VoidResult SchemaEditor::addColumn(const SnapshotTable &table, const SnapshotColumn &column)
{
    return runStatement(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;")
                            .arg(quoteIdentifier(table.entityName()), column.columnText()));
}

VoidResult SchemaEditor::dropTableIfExists(const QString &table)
{
    return runStatement(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoteIdentifier(table)));
}

VoidResult SchemaEditor::createAllTables()
{
    if (!m_snapshot)
        return noSnapshot();
    for (const SnapshotTable *table : m_snapshot->entities())
        if (auto done = createTable(*table); !done)
            return done;
    return {};
}

// Keeps only success or the error of execute; use runQuery when the rows matter.
VoidResult SchemaEditor::runStatement(const QString &sql)
{
    auto done = m_database.execute(sql);
    if (!done)
        return done.error();
    return {};
}

Result<QList<ValueMap>> SchemaEditor::runQuery(const QString &sql)
{
    return m_database.query(sql);
}

VoidResult SchemaEditor::createTable(QStringView field)
{
    if (!m_snapshot)
        return noSnapshot();
    auto table = m_snapshot->table(field);
    if (!table)
        return table.error();
    return createTable(*table.value());
}

// Columns go in one by one in the order of getters. If the second of three is unknown, the first
// is already added and the third is not tried. An empty list changes nothing, but the field must
// still exist.
VoidResult SchemaEditor::addColumns(QStringView field, const QStringList &getters)
{
    if (!m_snapshot)
        return noSnapshot();
    auto table = m_snapshot->table(field);
    if (!table)
        return table.error();
    for (const QString &getter : getters) {
        auto column = table.value()->getter(getter);
        if (!column)
            return column.error();
        if (auto done = addColumn(*table.value(), *column.value()); !done)
            return done;
    }
    return {};
}

} // namespace velmora
