#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/database/database_executor.h"

#include <QString>

#include <optional>

namespace velmora {

/// The rows of a daily table whose "date" lies in [start, end], newest first.
inline Result<QList<TableRow>> dailyRowsNewestFirst(
    DatabaseExecutor &db, const TableDescriptor &table, const DateTime &start, const DateTime &end)
{
    return db.selectRows(table,
        Where {QStringLiteral("\"date\" >= ? AND \"date\" <= ?"), {Value(start), Value(end)}},
        QStringLiteral("\"date\" DESC"));
}

/// A number for a model's debug text; an absent one reads "null".
inline QString numberOrNull(const std::optional<double> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

} // namespace velmora
