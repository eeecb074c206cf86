#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

/// The staged copies of one backup set and the checksums its metadata gives.
struct RestoreCandidates
{
    QString sqlite;
    QString sqliteChecksum;
    std::optional<QString> duckdb; // none when the set has no sample store
    std::optional<QString> duckdbChecksum;
};

/// Checks staged copies before they may replace the live files. The relational copy: present,
/// not empty, the expected SHA-256, PRAGMA integrity_check "ok", a schema version this program
/// opens and every table that version has. The sample store: the same presence and checksum
/// (when the set has one), a migration version this program knows, every table of that version
/// and a read of every value of every table (the store checks each block as it reads it),
/// opened read-only. The four parts run side by side; `progress` hears the share done, from 0
/// to 1, from any of their threads but one call at a time and never going back. Fails with kind
/// `missing` for a missing copy, `corrupt` for a damaged one or a file of another program,
/// `unsupportedSchemaVersion` for one made by a newer version.
VoidResult verifyRestoreCandidates(
    const RestoreCandidates &candidates, const std::function<void(double)> &progress = {});

/// The relational tables a file of that schema version has; empty for a version this program
/// cannot open.
QStringList relationalTablesAtVersion(int version);
/// The sample-store tables after the migrations up to that version; empty for a version this
/// program does not know.
QStringList sampleStoreTablesAtVersion(int version);
/// The sample-store views after the migrations up to that version, likewise.
QStringList sampleStoreViewsAtVersion(int version);

} // namespace velmora
