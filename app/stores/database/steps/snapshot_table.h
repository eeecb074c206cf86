#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/steps/snapshot_column.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

class SqliteConnection;
struct SnapshotTableDefinition;

/// A table as one schema version defined it, typed by its shape class. Describes only:
/// it never reads or writes the attached database.
class SnapshotTable
{
public:
    SnapshotTable(const SnapshotTableDefinition &definition, SqliteConnection *database);

    const QString &entityName() const { return m_entityName; }
    /// The shape class: "Shape0" ... "Shape92".
    QString shapeName() const { return QStringLiteral("Shape%1").arg(m_shape); }
    int shape() const { return m_shape; }
    const SnapshotTableDefinition *definition() const { return m_definition; }
    SqliteConnection *database() const { return m_database; }
    const std::vector<SnapshotColumn> &columns() const { return m_columns; }
    const QStringList &tableConstraints() const { return m_tableConstraints; }
    bool isStrict() const { return false; }
    bool isWithoutRowid() const { return false; }

    /// The column of that SQL name, or nullptr.
    const SnapshotColumn *columnByName(QStringView sqlName) const;
    /// The typed getters of the shape class, in the order the class lists them.
    QStringList getterNames() const;
    /// The column behind a typed getter ("polarCardioLoad"); fails when the shape has no such
    /// getter, or, with a kind, when the column holds another kind.
    Result<const SnapshotColumn *> getter(
        QStringView getterName, std::optional<SnapshotValueKind> kind = std::nullopt) const;

    /// CREATE TABLE IF NOT EXISTS with the column texts, then the table constraints.
    QString createTableSql() const;
    /// The same table created under another name (a table being rebuilt).
    QString createTableSql(const QString &name) const;

private:
    const SnapshotTableDefinition *m_definition;
    SqliteConnection *m_database;
    QString m_entityName;
    int m_shape;
    std::vector<SnapshotColumn> m_columns;
    QStringList m_tableConstraints;
    mutable QHash<QString, int> m_byName;
};

} // namespace velmora
