#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

class DuckDBService;
class VelmoraDatabase;

/// Consistent temporary copies of the two stores, from which a backup set is made.
class DatabaseBackupUtils
{
public:
    /// Raises the database's backup generation and writes a compacted, transactionally
    /// consistent copy with VACUUM INTO (the path is bound, not spliced into the statement) to
    /// "velmora_backup_<ms>.sqlite" in `tempDirectory`. Returns the copy's path.
    static Result<QString> createOptimizedBackup(
        VelmoraDatabase &database, const QString &tempDirectory);
    /// Checkpoints the sample store and copies its file while no write can start; nothing when
    /// the store is not open or its file is missing.
    static std::optional<QString> createDuckDBBackup(
        DuckDBService &service, const QString &tempDirectory);

    /// The backup generation recorded in a relational database file (0 when it has none),
    /// read through a read-only connection of its own.
    static int64_t readGeneration(const QString &sqliteFile);
    /// True when no table of the open database holds a row (also when that cannot be told).
    static bool isEmptyDatabase(VelmoraDatabase &database);
};

} // namespace velmora
