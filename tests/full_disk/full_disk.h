#pragma once

#include <QString>

#include <climits>

namespace velmora::test {

/// A full filesystem under one folder, as the kernel makes one: while it lives, every write of
/// data to a file under the folder fails with ENOSPC (write, pwrite, writev, allocation, the
/// kernel's copies), and statvfs and statfs report no free blocks there. Opening, reading,
/// renaming, removing and a truncate (which allocates nothing) still work, as on a full tmpfs.
///
/// This test program defines those libc entry points itself, so Qt, SQLite and DuckDB meet the
/// refusal on their own paths with the errno a real full disk gives; a test cannot mount a small
/// filesystem without root. One at a time.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder);
    /// A disk that fills while the program writes: the first `writesLeft` writes under the
    /// folder go through, the `refusals` after them are refused, and then there is room again
    /// (another program freed some).
    FullDisk(const QString &folder, int writesLeft, int refusals = INT_MAX);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    /// The writes refused since this one was made.
    static int refusedWrites();
    /// The writes under the folder that went through since this one was made.
    static int passedWrites();
};

} // namespace velmora::test
