#pragma once

#include "core/foundation/types/result.h"

#include <QByteArray>
#include <QString>

namespace velmora {

/// The largest file an import reads whole: a day-long recording at 1 Hz is a few megabytes, so
/// anything far beyond is not a data file and would only exhaust memory.
inline constexpr qint64 kMaxImportFileBytes = 128LL * 1024 * 1024;

/// Reads a whole regular file, never more than `maxBytes`. A device, a pipe or a folder is
/// refused without being opened (a device may never end, a pipe may block the caller on open).
/// Failure kind `unreadable`, with a message that says why ("not a regular file", "the file is
/// larger than 128 MB", "the file cannot be read (...)").
Result<QByteArray> readRegularFileCapped(
    const QString &path, qint64 maxBytes = kMaxImportFileBytes);

} // namespace velmora
