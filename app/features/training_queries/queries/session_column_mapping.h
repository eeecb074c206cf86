#pragma once

#include <QString>

#include <vector>

namespace velmora {

/// How the range query reads a column's stored value.
enum class SessionColumnType { text, integer, real, time, boolean };

/// One whitelisted training variable field and the `training_sessions` column behind it.
struct SessionVariableColumn
{
    QString field; // the variable after "training."
    QString column; // SQL name; never taken from outside input
    SessionColumnType type = SessionColumnType::text;
    bool calculated = false; // not read from a column
    bool duckdbCte = false; // computed from the sample store
};

/// The variable fields the range query knows, in table order. Only these columns ever reach
/// the range query's SQL text.
const std::vector<SessionVariableColumn> &variableToColumnMap();
/// The entry of a variable field; null for a field outside the whitelist.
const SessionVariableColumn *findVariableColumn(const QString &field);
/// The variable field of a column; the empty text when the column has none.
QString columnToVariableMap(const QString &column);

/// The range query's own column types (a column outside it: none).
const SessionColumnType *rangeQueryColumnType(const QString &column);
/// The type of a `training_sessions` column from the table description; text when there is no
/// column of that name.
SessionColumnType getColumnType(const QString &column);
/// Whether `training_sessions` has a column of this name.
bool isTrainingSessionColumn(const QString &column);

} // namespace velmora
