#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

/// How a column's values are held in rows and stored in SQLite.
enum class ColumnKind {
    Text, // TEXT
    Integer, // INTEGER, 64-bit
    Real, // REAL
    DateTime, // INTEGER whole Unix seconds, read back as local time
    Boolean, // INTEGER 0/1 with a CHECK constraint
    LinkType, // INTEGER index of SessionLinkType
};

/// One column as the table lists it. Field name and JSON key default to the lower camel case
/// of the SQL name.
struct ColumnDefinition
{
    const char *name = nullptr;
    ColumnKind kind = ColumnKind::Text;
    bool nullable = false;
    const char *defaultSql = nullptr; // text after DEFAULT, e.g. "0"
    const char *constraint = nullptr; // e.g. "REFERENCES devices (id)"
    bool autoIncrement = false; // INTEGER PRIMARY KEY AUTOINCREMENT on the column itself
    const char *fieldName = nullptr;
    const char *jsonKey = nullptr;
    bool validated = true; // false for the one column validation never examines
};

/// A table as data: everything the schema, the row classes and the statements need.
struct TableDefinition
{
    const char *sqlName = nullptr;
    const char *tableClass = nullptr;
    const char *rowClass = nullptr;
    const char *companionClass = nullptr; // nullptr: written through full rows only
    const char *accessor = nullptr; // member name on the database object
    std::vector<ColumnDefinition> columns = {};
    std::vector<const char *> primaryKey = {}; // table-level key; empty when on the column
    std::vector<std::vector<const char *>> uniqueKeys = {};
    std::vector<const char *> indexes = {}; // full CREATE INDEX statements
    bool companionHasRowid = true;
    std::vector<const char *> insertNullFields = {}; // present-and-null in insert companions
};

/// A column with its names resolved.
struct Column
{
    QString name;
    QString fieldName;
    QString jsonKey;
    ColumnKind kind;
    bool nullable;
    QString defaultSql;
    QString constraint;
    bool autoIncrement;
    bool validated;
    bool rowidAlias = false; // the single INTEGER key column: SQLite fills it when left out

    bool hasDefault() const { return !defaultSql.isEmpty(); }
    /// NOT NULL, no default, not a key that SQLite assigns.
    bool requiredOnInsert() const
    {
        return !nullable && !hasDefault() && !autoIncrement && !rowidAlias;
    }
};

/// "serial_number" -> "serialNumber", "hr_zone1" -> "hrZone1", "avg_sleeping_h_r" ->
/// "avgSleepingHR".
QString lowerCamelCase(const QString &sqlName);

/// The runtime description of one table, built from its TableDefinition: names, columns, keys, the
/// creation statement and the row mapping. Aliased copies share the columns and differ in the
/// name SQL uses for the table.
class TableDescriptor
{
public:
    explicit TableDescriptor(const TableDefinition &definition);

    const QString &sqlName() const { return m_sqlName; }
    /// The alias when one was given, else the SQL name.
    const QString &aliasName() const { return m_alias.isEmpty() ? m_sqlName : m_alias; }
    /// A copy that SQL names by alias (the upsert path asks for "excluded").
    TableDescriptor aliased(const QString &alias) const;
    bool isAliased() const { return !m_alias.isEmpty(); }

    const QString &tableClass() const { return m_tableClass; }
    const QString &rowClass() const { return m_rowClass; }
    const QString &companionClass() const { return m_companionClass; }
    const QString &accessor() const { return m_accessor; }
    bool hasCompanion() const { return !m_companionClass.isEmpty(); }
    bool companionHasRowid() const { return m_companionHasRowid; }

    const std::vector<Column> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    /// Index of the column with this SQL name or field name; -1 when there is none.
    int indexOfColumn(QStringView sqlName) const;
    int indexOfField(QStringView fieldName) const;
    const Column &column(int index) const { return m_columns[size_t(index)]; }
    /// The key columns (SQL names), from the table-level key or the auto-increment column.
    const QStringList &primaryKey() const { return m_primaryKey; }
    const std::vector<QStringList> &uniqueKeys() const { return m_uniqueKeys; }
    const QStringList &insertNullFields() const { return m_insertNullFields; }

    /// "CREATE TABLE IF NOT EXISTS ..." from the columns in order.
    QString createTableSql() const;
    /// The CREATE INDEX statements that belong to the table.
    const QStringList &createIndexSql() const { return m_indexes; }
    /// The column qualified by the table's SQL name or alias: "excluded"."id".
    QString qualified(QStringView sqlName) const;

    /// Turns a result row into stored-kind values in column order; reads "<prefix>.<column>"
    /// when a prefix is given. Fails on a missing or NULL value in a NOT NULL column.
    Result<std::vector<Value>> mapRowValues(
        const ValueMap &resultRow, const QString &tablePrefix = {}) const;

private:
    QString m_sqlName;
    QString m_alias;
    QString m_tableClass;
    QString m_rowClass;
    QString m_companionClass;
    QString m_accessor;
    bool m_companionHasRowid;
    std::vector<Column> m_columns;
    QStringList m_primaryKey;
    bool m_keyOnColumn = false;
    std::vector<QStringList> m_uniqueKeys;
    QStringList m_indexes;
    QStringList m_insertNullFields;
};

/// Quotes an identifier for SQL: id -> "id". Only names from table descriptions reach SQL text.
QString quoteIdentifier(QStringView name);

} // namespace velmora
