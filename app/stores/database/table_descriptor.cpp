/*
 * Resolves a table's constant definition into names, columns and keys, and uses them to write the
 * CREATE TABLE statement and to read result rows. All derivation happens in the constructor, and
 * the other methods only read its outcome. Column order is the shared contract: the indexes from
 * the two lookups, the column clauses and the values from mapRowValues all follow it. Table and
 * column names are quoted on the way into SQL, while defaults and constraints are inserted as
 * written.
 */
#include "stores/database/table_descriptor.h"

#include "stores/database/sql_value.h"

namespace velmora {

QString lowerCamelCase(const QString &sqlName)
{
    QString out;
    out.reserve(sqlName.size());
    // An underscore is dropped and only marks the next character for upper case, so repeated ones
    // act as one and a trailing one vanishes. A digit uses up the mark unchanged:
    // "movement_30_sec" gives "movement30Sec".
    bool upperNext = false;
    for (QChar c : sqlName) {
        if (c == u'_') {
            upperNext = true;
            continue;
        }
        out.append(upperNext ? c.toUpper() : c);
        upperNext = false;
    }
    return out;
}

QString quoteIdentifier(QStringView name)
{
    QString out = name.toString();
    // SQL writes a quote inside a quoted name as two, so a"b becomes "a""b".
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

namespace {

QString sqlType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return QStringLiteral("TEXT");
    case ColumnKind::Real:
        return QStringLiteral("REAL");
    case ColumnKind::Integer:
    case ColumnKind::DateTime:
    case ColumnKind::Boolean:
    case ColumnKind::LinkType:
        return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

TableDescriptor::TableDescriptor(const TableDefinition &definition)
    : m_sqlName(QString::fromUtf8(definition.sqlName)),
      m_tableClass(QString::fromUtf8(definition.tableClass)),
      m_rowClass(QString::fromUtf8(definition.rowClass)),
      m_companionClass(
          definition.companionClass ? QString::fromUtf8(definition.companionClass) : QString()),
      m_accessor(QString::fromUtf8(definition.accessor)),
      m_companionHasRowid(definition.companionHasRowid)
{
    m_columns.reserve(definition.columns.size());
    for (const ColumnDefinition &c : definition.columns) {
        Column col;
        col.name = QString::fromUtf8(c.name);
        // The field name has to be settled first, since the JSON key falls back to it.
        col.fieldName = c.fieldName ? QString::fromUtf8(c.fieldName) : lowerCamelCase(col.name);
        col.jsonKey = c.jsonKey ? QString::fromUtf8(c.jsonKey) : col.fieldName;
        col.kind = c.kind;
        col.nullable = c.nullable;
        col.defaultSql = c.defaultSql ? QString::fromUtf8(c.defaultSql) : QString();
        col.constraint = c.constraint ? QString::fromUtf8(c.constraint) : QString();
        col.autoIncrement = c.autoIncrement;
        col.validated = c.validated;
        // The key is now declared on the column, so createTableSql must leave out the table-level
        // clause; SQLite rejects a second primary key.
        if (col.autoIncrement) {
            m_primaryKey << col.name;
            m_keyOnColumn = true;
        }
        m_columns.push_back(std::move(col));
    }
    for (const char *k : definition.primaryKey)
        m_primaryKey << QString::fromUtf8(k);
    // A lone Integer key is an alias of SQLite's rowid and is filled in when left out, so
    // requiredOnInsert() does not ask for it. A two-column key or a Text key leaves the flag
    // unset.
    if (m_primaryKey.size() == 1) {
        const int key = indexOfColumn(m_primaryKey.front());
        if (key >= 0 && m_columns[size_t(key)].kind == ColumnKind::Integer)
            m_columns[size_t(key)].rowidAlias = true;
    }
    for (const auto &key : definition.uniqueKeys) {
        QStringList names;
        for (const char *k : key)
            names << QString::fromUtf8(k);
        m_uniqueKeys.push_back(names);
    }
    for (const char *sql : definition.indexes)
        m_indexes << QString::fromUtf8(sql);
    for (const char *f : definition.insertNullFields)
        m_insertNullFields << QString::fromUtf8(f);
}

TableDescriptor TableDescriptor::aliased(const QString &alias) const
{
    // The whole descriptor is copied, so this one keeps its name. Rows point at the descriptor
    // they were made with, so the copy must outlive them.
    TableDescriptor copy = *this;
    copy.m_alias = alias;
    return copy;
}

int TableDescriptor::indexOfColumn(QStringView sqlName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == sqlName)
            return int(i);
    return -1;
}

int TableDescriptor::indexOfField(QStringView fieldName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName == fieldName)
            return int(i);
    return -1;
}

QString TableDescriptor::createTableSql() const
{
    QStringList parts;
    for (const Column &c : m_columns) {
        // An auto-increment id comes out as "id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
        // followed by any default, check and constraint.
        QString def = quoteIdentifier(c.name) + u' ' + sqlType(c.kind)
            + (c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
        if (c.autoIncrement)
            def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        if (c.hasDefault())
            def += QStringLiteral(" DEFAULT ") + c.defaultSql;
        if (c.kind == ColumnKind::Boolean)
            def += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(quoteIdentifier(c.name));
        if (!c.constraint.isEmpty())
            def += u' ' + c.constraint;
        parts << def;
    }
    if (!m_keyOnColumn && !m_primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(quotedList(m_primaryKey));
    for (const QStringList &key : m_uniqueKeys)
        parts << QStringLiteral("UNIQUE (%1)").arg(quotedList(key));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(quoteIdentifier(m_sqlName), parts.join(QStringLiteral(", ")));
}

QString TableDescriptor::qualified(QStringView sqlName) const
{
    // Quoted in two parts, because quoting excluded.id as a whole would name a single identifier.
    return quoteIdentifier(aliasName()) + u'.' + quoteIdentifier(sqlName);
}

Result<std::vector<Value>> TableDescriptor::mapRowValues(
    const ValueMap &resultRow, const QString &tablePrefix) const
{
    std::vector<Value> values;
    values.reserve(m_columns.size());
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + u'.';
    for (const Column &c : m_columns) {
        const Value &stored
            = prefix.isEmpty() ? resultRow.value(c.name) : resultRow.value(prefix + c.name);
        // A column missing from the row and one holding NULL both read as null here. A nullable
        // column that the query left out therefore passes silently as null.
        if (stored.isNull() && !c.nullable)
            return Failure(QStringLiteral("Null or missing value in the non-nullable column %1.%2")
                               .arg(aliasName(), c.name),
                FailureKind::nullInNotNullColumn);
        values.push_back(fromStoredValue(stored, c.kind));
    }
    return values;
}

} // namespace velmora
