#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace velmora {

/// Short bounded waits that a restore relies on: each tries for 500 ms, every 50 ms.
class FileVerificationUtils
{
public:
    /// Runs `isReady` until it returns true.
    static bool waitForDatabaseReady(const std::function<bool()> &isReady);
    /// Opens the file for appending (nothing is written) until that succeeds.
    static bool waitForFileHandleRelease(const QString &path);
    /// True once the file exists with exactly `expectedBytes` (non-zero) bytes.
    static bool verifyFileCopy(const QString &path, int64_t expectedBytes);
    /// Flushes the file's (or directory's) data to the disk; false, and logged, when that failed.
    static bool syncFileToDisk(const QString &path);
};

/// SHA-256 of a file read in chunks, as 64 lowercase hex digits; empty on a read failure.
/// `bytesRead`, when given, hears the bytes read so far after each chunk.
QString sha256OfFile(const QString &path, const std::function<void(int64_t)> &bytesRead = {});

/// Copies `from` to `to`, replacing `to`; false when the copy did not complete.
bool replaceFileWithCopy(const QString &from, const QString &to);

} // namespace velmora
