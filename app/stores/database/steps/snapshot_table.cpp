#include "stores/database/steps/snapshot_table.h"

#include "stores/database/steps/snapshot_definitions.h"
#include "stores/database/table_descriptor.h"

namespace velmora {

SnapshotTable::SnapshotTable(const SnapshotTableDefinition &definition, SqliteConnection *database)
    : m_definition(&definition), m_database(database),
      m_entityName(QString::fromUtf8(definition.sqlName)), m_shape(definition.shape)
{
    const auto columns = snapshotColumnDefinitions();
    m_columns.reserve(definition.columns.size());
    for (int index : definition.columns)
        m_columns.emplace_back(columns[size_t(index)], m_entityName);
    for (const char *constraint : definition.tableConstraints)
        m_tableConstraints << QString::fromUtf8(constraint);
}

const SnapshotColumn *SnapshotTable::columnByName(QStringView sqlName) const
{
    if (m_byName.isEmpty()) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            m_byName.insert(m_columns[i].name(), int(i));
    }
    const auto found = m_byName.constFind(sqlName.toString());
    return found == m_byName.constEnd() ? nullptr : &m_columns[size_t(*found)];
}

QStringList SnapshotTable::getterNames() const
{
    QStringList names;
    for (const char *getter : snapshotShapeDefinitions()[size_t(m_shape)].getters)
        names << QString::fromUtf8(getter);
    return names;
}

Result<const SnapshotColumn *> SnapshotTable::getter(
    QStringView getterName, std::optional<SnapshotValueKind> kind) const
{
    const auto fail = [&](const QString &why) {
        return Result<const SnapshotColumn *>::failure(
            QStringLiteral("%1.%2 of %3: %4")
                .arg(shapeName(), getterName.toString(), m_entityName, why),
            FailureKind::schemaSnapshot);
    };
    if (!getterNames().contains(getterName.toString()))
        return fail(QStringLiteral("the shape has no such getter"));
    for (const SnapshotColumn &column : m_columns) {
        if (lowerCamelCase(column.name()) != getterName)
            continue;
        if (kind && column.valueKind() != *kind)
            return fail(QStringLiteral("the column holds another kind of value"));
        return &column;
    }
    return fail(QStringLiteral("the table has no such column"));
}

QString SnapshotTable::createTableSql() const
{
    return createTableSql(m_entityName);
}

QString SnapshotTable::createTableSql(const QString &name) const
{
    QStringList parts;
    for (const SnapshotColumn &column : m_columns)
        parts << column.columnText();
    parts << m_tableConstraints;
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);")
        .arg(quoteIdentifier(name), parts.join(QStringLiteral(", ")));
}

} // namespace velmora
