#pragma once

#include "stores/database/steps/snapshot_column.h"

#include <span>
#include <vector>

namespace velmora {

/// One table as one or more versions define it: the columns are indices into
/// snapshotColumnDefinitions(), in column order.
struct SnapshotTableDefinition
{
    const char *sqlName;
    int shape; // index of the shape class, Shape0 ... Shape92
    std::vector<const char *> tableConstraints;
    std::vector<int> columns;
};

/// A shape class: one set of column names and value kinds of one table, with the typed
/// getters it offers (lower camel case of the SQL column names).
struct SnapshotShapeDefinition
{
    const char *sqlName;
    std::vector<const char *> getters;
};

constexpr int kFirstSnapshotVersion = 5;
constexpr int kLastSnapshotVersion = 36;

std::span<const SnapshotColumnDefinition> snapshotColumnDefinitions();
std::span<const SnapshotTableDefinition> snapshotTableDefinitions();
std::span<const SnapshotShapeDefinition> snapshotShapeDefinitions();
/// The table definitions of a version (5 ... 36) in creation order; empty for other versions.
const std::vector<int> &snapshotEntityList(int version);

} // namespace velmora
