#pragma once

#include "core/types/result.h"

#include <QString>

#include <vector>

namespace velmora {

class DuckDBConnection;

/// One numbered step of the sample-store schema; every statement is written IF NOT EXISTS, so
/// running a step again changes nothing.
struct DuckDBMigration
{
    int version;
    QString name;
    QString sql;
};

/// The schema steps in version order (1, 3, 4, 5; there is no 2).
const std::vector<DuckDBMigration> &duckDBMigrations();

/// Applies, in version order, every step above the highest recorded version and records each.
/// Stops at the first failing step; the steps before it stay recorded.
VoidResult runMigrations(DuckDBConnection &connection);

/// The highest recorded version; 0 when none or when the table cannot be read.
int currentSchemaVersion(DuckDBConnection &connection);

} // namespace velmora
