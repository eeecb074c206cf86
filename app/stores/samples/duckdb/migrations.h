#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <vector>

namespace velmora {

class DuckDBConnection;

/// One numbered step of the sample-store schema. Steps 1 to 5 are written IF NOT EXISTS, so
/// running one again changes nothing; a step that rebuilds a table runs in one transaction
/// with its record instead, so a kill leaves the store at the version before or after it.
struct DuckDBMigration
{
    int version;
    QString name;
    QString sql;
    bool inOneTransaction = false;
    /// Work after the statements, in the same transaction: rows derived in code from the rows
    /// there are.
    VoidResult (*fill)(DuckDBConnection &) = nullptr;
    /// Renames, drops computed columns, creates views: no row is copied, so no space is freed.
    bool catalogOnly = false;
};

/// The schema steps in version order (1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12; there is no 2).
const std::vector<DuckDBMigration> &duckDBMigrations();

/// Applies, in version order, every step above the highest recorded version and records each.
/// Stops at the first failing step; the steps before it stay recorded. `upToVersion` stops
/// before the first step above it (for tests that need an older store). `rebuilt`, when given,
/// tells whether a step rebuilt a table (its old space is then free inside the file).
/// `storePath`, when given, lets a catalog-only step keep its log apart (see below).
/// `newStore`: the store is being made beside its place, and a kill before it is moved there
/// throws it away, so its steps are folded into the file once, after the last, not one by one.
VoidResult runMigrations(DuckDBConnection &connection, int upToVersion = 1 << 30,
    bool *rebuilt = nullptr, const QString &storePath = {}, bool newStore = false);

/// The engine cannot replay a logged column change of a table with computed columns, so a
/// catalog-only step runs on an empty log with this mark beside the store and is on the disk
/// before the mark goes. A store found with the mark holds in its log that step alone: the log
/// is removed and the step runs again. Call before the store is opened.
void discardInterruptedCatalogStep(const QString &storePath);

/// Beside the store while an upgrade that rebuilt a table has not yet been compacted: written
/// before the first such step runs, removed once the compaction is done, so a kill between the
/// steps and the compaction leaves it, and the next opening compacts.
QString compactionPendingMarkPath(const QString &storePath);

/// The highest recorded version; 0 when none or when the table cannot be read.
int currentSchemaVersion(DuckDBConnection &connection);

} // namespace velmora
