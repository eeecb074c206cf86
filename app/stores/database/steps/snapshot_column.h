#pragma once

#include <QString>

namespace velmora {

/// What a snapshot column holds; decides its SQL type and its getter's value type.
enum class SnapshotValueKind {
    Int,
    Double,
    String,
    Bool,
    DateTime,
    Blob,
    BigInt,
};

/// One distinct column of some version's table, shared by every table and version that
/// declares the same column.
struct SnapshotColumnDefinition
{
    const char *name;
    SnapshotValueKind kind;
    bool nullable;
    const char *defaultConstraints; // written after NULL / NOT NULL
    bool autoincrement;
    const char *customConstraints; // when set, written instead of everything after the type
    const char *defaultValue; // the expression after DEFAULT
};

/// A column of a snapshot table: a definition made for one table.
class SnapshotColumn
{
public:
    SnapshotColumn(const SnapshotColumnDefinition &definition, const QString &tableName);

    const QString &name() const { return m_name; }
    const QString &tableName() const { return m_tableName; }
    SnapshotValueKind valueKind() const { return m_definition->kind; }
    QString sqlType() const;
    bool isNullable() const { return m_definition->nullable; }
    bool isAutoincrement() const { return m_definition->autoincrement; }
    bool hasCustomConstraints() const { return m_definition->customConstraints != nullptr; }
    QString defaultConstraints() const;
    QString customConstraints() const;
    QString defaultValue() const;
    /// The definition it was made from; two columns share one exactly when they are equal.
    const SnapshotColumnDefinition *definition() const { return m_definition; }

    /// The column as CREATE TABLE and ADD COLUMN write it: "name" TYPE and its constraints.
    QString columnText() const;

private:
    const SnapshotColumnDefinition *m_definition;
    QString m_name;
    QString m_tableName;
};

QString sqlTypeOf(SnapshotValueKind kind);

} // namespace velmora
