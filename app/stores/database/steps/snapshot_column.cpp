/*
 * Turns a stored column definition into the SQL text that declares the column in SQLite.
 * columnText() drives the rest: it joins the quoted name and the type, then takes one of two
 * forms, the definition's own constraint text or one put together from nullability, default value
 * and default constraints. A column keeps a pointer to its definition, so the definition must
 * outlive it.
 */
#include "stores/database/steps/snapshot_column.h"

#include "stores/database/table_descriptor.h"

#include <QRegularExpression>

namespace velmora {

namespace {

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// A number or a quoted string goes after DEFAULT as it is; anything else needs parentheses.
bool isPlainLiteral(const QString &expression)
{
    static const QRegularExpression literal(
        QStringLiteral(R"(^(-?\d+(\.\d+)?|'([^']|'')*'|NULL|TRUE|FALSE)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(expression).hasMatch();
}

} // namespace

QString sqlTypeOf(SnapshotValueKind kind)
{
    switch (kind) {
    case SnapshotValueKind::Double:
        return QStringLiteral("REAL");
    case SnapshotValueKind::String:
        return QStringLiteral("TEXT");
    case SnapshotValueKind::Blob:
        return QStringLiteral("BLOB");
    case SnapshotValueKind::Int:
    case SnapshotValueKind::BigInt:
    case SnapshotValueKind::Bool:
    case SnapshotValueKind::DateTime:
        // Booleans and dates are stored as integers, so a start_time defined as DateTime and a
        // later one defined as Int have the same SQL type.
        break;
    }
    return QStringLiteral("INTEGER");
}

SnapshotColumn::SnapshotColumn(const SnapshotColumnDefinition &definition, const QString &tableName)
    : m_definition(&definition), m_name(QString::fromUtf8(definition.name)), m_tableName(tableName)
{
}

QString SnapshotColumn::sqlType() const
{
    return sqlTypeOf(m_definition->kind);
}

QString SnapshotColumn::defaultConstraints() const
{
    return text(m_definition->defaultConstraints);
}

QString SnapshotColumn::customConstraints() const
{
    return text(m_definition->customConstraints);
}

QString SnapshotColumn::defaultValue() const
{
    return text(m_definition->defaultValue);
}

QString SnapshotColumn::columnText() const
{
    QString out = quoteIdentifier(m_name) + u' ' + sqlType();
    if (hasCustomConstraints()) {
        const QString custom = customConstraints();
        if (!custom.isEmpty())
            out += u' ' + custom;
        // The custom text already carries nullability and default, so going on would write them
        // twice: sort_order has the default value 0 and the custom text NOT NULL DEFAULT 0.
        return out;
    }
    out += isNullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (m_definition->defaultValue) {
        const QString expression = defaultValue();
        // SQLite takes a general expression here only in parentheses: 0 gives DEFAULT 0, while
        // CAST(1 AS INTEGER) gives DEFAULT (CAST(1 AS INTEGER)).
        out += QStringLiteral(" DEFAULT ")
            + (isPlainLiteral(expression) ? expression : u'(' + expression + u')');
    }
    if (m_definition->defaultConstraints)
        out += u' ' + defaultConstraints();
    return out;
}

} // namespace velmora
