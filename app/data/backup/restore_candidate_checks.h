#pragma once

#include "core/types/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace velmora {

/// Work done so far by a candidate check, in bytes of its own file's work (each file is read
/// twice: once for its checksum, once for the check itself).
using CandidateCheckProgress = std::function<void(int64_t doneBytes)>;

/// Checks a staged copy of a relational backup before it may replace the live file: present,
/// not empty, the expected SHA-256, PRAGMA integrity_check "ok", a schema version this program
/// opens and every table that version has. Fails with kind `corrupt` for a damaged copy or a
/// file of another program, `unsupportedSchemaVersion` for one made by a newer version.
VoidResult verifySqliteRestoreCandidate(
    const QString &file, const QString &checksum, const CandidateCheckProgress &progress = {});

/// The same for a sample store: the checksum when the set has one, a migration version this
/// program knows, every table of that version, and a read of every value of every table (the
/// store checks each block as it reads it). Opened read-only; the file is not changed.
VoidResult verifyDuckDbRestoreCandidate(const QString &file, const std::optional<QString> &checksum,
    const CandidateCheckProgress &progress = {});

/// The relational tables a file of that schema version has; empty for a version this program
/// cannot open.
QStringList relationalTablesAtVersion(int version);
/// The sample-store tables after the migrations up to that version; empty for a version this
/// program does not know.
QStringList sampleStoreTablesAtVersion(int version);

} // namespace velmora
