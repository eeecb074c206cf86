#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velmora {

/// Fails as FailureKind::notFound, unreadable or corrupt. A caller that gets unreadable or
/// corrupt must not write defaults over the file: the user's data is still in it.
Result<Value> readJsonFile(const QString &path);

/// Writes through a temporary file in the same folder and a rename, so a crash leaves either
/// the old or the new file. Creates missing parent folders.
VoidResult writeFileAtomically(const QString &path, const QByteArray &content);
VoidResult writeJsonFileAtomically(const QString &path, const Value &value, int indent = 2);

/// Moves an unreadable file aside ("<name>.corrupt-<UTC stamp>") so a later save can go on
/// without destroying it. Returns the new path.
Result<QString> keepFileAside(const QString &path);

/// Test hook: called after the temporary file is written and before the rename; returning false
/// makes the write fail there, as a crash at that point would.
void setAtomicWriteFaultHookForTesting(std::function<bool(const QString &path)> hook);

} // namespace velmora
