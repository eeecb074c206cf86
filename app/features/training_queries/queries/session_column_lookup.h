#pragma once

#include "stores/database/table_descriptor.h"

#include <QString>

#include <optional>

namespace velmora {

/// A training_sessions column a query variable reads, with its value kind when the variable
/// table gives one.
struct MappedTrainingColumn
{
    QString column;
    std::optional<ColumnKind> kind;
};

/// The column of a training variable field ("calories" -> calories_total); none for a field
/// the variable table does not list or that names no column (calculated and sample fields).
std::optional<MappedTrainingColumn> trainingColumnForVariable(const QString &field);
/// The variable field of a column ("total_distance" -> "distance"); none when unlisted.
std::optional<QString> trainingVariableForColumn(const QString &column);

} // namespace velmora
