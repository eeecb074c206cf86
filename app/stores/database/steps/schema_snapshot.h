#pragma once

#include "core/foundation/types/result.h"
#include "stores/database/steps/snapshot_table.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class SqliteConnection;

/// The schema of one version (5 ... 36): its tables in creation order, each built on first
/// read and kept. Made for one upgrade step; holds no rows and runs no SQL.
class SchemaSnapshot
{
public:
    SchemaSnapshot(int version, SqliteConnection *database);
    virtual ~SchemaSnapshot() = default;
    SchemaSnapshot(const SchemaSnapshot &) = delete;
    SchemaSnapshot &operator=(const SchemaSnapshot &) = delete;

    int version() const { return m_version; }
    SqliteConnection *database() const { return m_database; }
    /// The table fields of the version in creation order ("devices", "ouraSleeps", ...).
    QStringList fieldNames() const;
    bool hasTable(QStringView field) const;
    /// The table of a field, built on its first read; fails for a field the version lacks.
    Result<const SnapshotTable *> table(QStringView field) const;
    /// Every table of the version in creation order, building those not built yet.
    const std::vector<const SnapshotTable *> &entities() const;
    /// How many table objects have been built so far.
    int builtTableCount() const;

private:
    int indexOfField(QStringView field) const;
    const SnapshotTable &build(int position) const;

    int m_version;
    SqliteConnection *m_database;
    const std::vector<int> &m_definitions;
    mutable std::vector<std::unique_ptr<SnapshotTable>> m_tables;
    mutable std::optional<std::vector<const SnapshotTable *>> m_entities;
};

/// The snapshot of a version, or nullptr outside 5 ... 36.
std::unique_ptr<SchemaSnapshot> makeSchemaSnapshot(int version, SqliteConnection *database);

// One class per version, so a step names the schema it produces.
#define VELMORA_SCHEMA_VERSION(N)                                                                  \
    class Schema##N final : public SchemaSnapshot                                                  \
    {                                                                                              \
    public:                                                                                        \
        explicit Schema##N(SqliteConnection *database = nullptr) : SchemaSnapshot(N, database) { } \
    };
VELMORA_SCHEMA_VERSION(5)
VELMORA_SCHEMA_VERSION(6)
VELMORA_SCHEMA_VERSION(7)
VELMORA_SCHEMA_VERSION(8)
VELMORA_SCHEMA_VERSION(9)
VELMORA_SCHEMA_VERSION(10)
VELMORA_SCHEMA_VERSION(11)
VELMORA_SCHEMA_VERSION(12)
VELMORA_SCHEMA_VERSION(13)
VELMORA_SCHEMA_VERSION(14)
VELMORA_SCHEMA_VERSION(15)
VELMORA_SCHEMA_VERSION(16)
VELMORA_SCHEMA_VERSION(17)
VELMORA_SCHEMA_VERSION(18)
VELMORA_SCHEMA_VERSION(19)
VELMORA_SCHEMA_VERSION(20)
VELMORA_SCHEMA_VERSION(21)
VELMORA_SCHEMA_VERSION(22)
VELMORA_SCHEMA_VERSION(23)
VELMORA_SCHEMA_VERSION(24)
VELMORA_SCHEMA_VERSION(25)
VELMORA_SCHEMA_VERSION(26)
VELMORA_SCHEMA_VERSION(27)
VELMORA_SCHEMA_VERSION(28)
VELMORA_SCHEMA_VERSION(29)
VELMORA_SCHEMA_VERSION(30)
VELMORA_SCHEMA_VERSION(31)
VELMORA_SCHEMA_VERSION(32)
VELMORA_SCHEMA_VERSION(33)
VELMORA_SCHEMA_VERSION(34)
VELMORA_SCHEMA_VERSION(35)
VELMORA_SCHEMA_VERSION(36)
#undef VELMORA_SCHEMA_VERSION

} // namespace velmora
