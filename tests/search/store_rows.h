#pragma once

#include "features/tag_store/data/tag_entity.h"
#include "stores/database/database_executor.h"
#include "stores/database/sql_value.h"
#include "stores/database/table_descriptor.h"
#include "stores/database/velmora_database.h"

#include <QStringList>

namespace velmora::test {

/// Inserts a row with the given columns; every other required column gets a neutral value, so
/// a test names only what it is about.
inline VoidResult insertFilled(
    DatabaseExecutor &db, const TableDescriptor &table, const ValueMap &values)
{
    QStringList names;
    QStringList marks;
    ValueList params;
    for (const Column &column : table.columns()) {
        Value value;
        if (values.contains(column.name))
            value = values[column.name];
        else if (!column.requiredOnInsert())
            continue;
        else if (column.kind == ColumnKind::Text)
            value = Value(QString());
        else if (column.kind == ColumnKind::Real)
            value = Value(0.0);
        else
            value = Value(int64_t(0));
        names << quoteIdentifier(column.name);
        marks << QStringLiteral("?");
        params.push_back(value);
    }
    auto done
        = db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdentifier(table.sqlName()), names.join(u','), marks.join(u',')),
            params);
    if (!done)
        return done.error();
    return {};
}

inline AbstractTag tagType(const QString &id, const QString &code,
    std::optional<QString> customName = {}, const QString &integration = QStringLiteral("velmora"))
{
    return AbstractTag {id, code, std::move(customName), integration, QStringLiteral("#ff336699")};
}

/// A tag on the days of [from, to] (its period covering them whole), optionally on a session.
inline Tag dayTag(const QString &id, const QString &typeId, QDate from, QDate to,
    std::optional<QString> sessionId = {})
{
    const DateTime start = DateTime::fromLocalDate(from);
    const DateTime end = DateTime::fromLocalDate(to, QTime(23, 59, 59));
    return Tag {id, typeId, start, end, start, DateTime::fromLocalDate(to), std::move(sessionId),
        std::nullopt, QStringLiteral("velmora")};
}

} // namespace velmora::test
