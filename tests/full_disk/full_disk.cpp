/*
 * Makes one folder look like a full disk to the whole test process by defining libc's write,
 * reservation and free-space functions in the executable. Each hook finds the file's real path;
 * under the folder, a write uses up the allowance and then fails with ENOSPC, while free space
 * reads as zero. Other calls go on to the real function. A FullDisk object sets the counters and
 * then publishes the folder's path, which switches the hooks on; its destructor clears the path.
 * The state is global, so one object may live at a time.
 */
#include "full_disk.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The folder's canonical path while a FullDisk lives; read by every write of the process.
std::atomic<const char *> g_folder {nullptr};
// Counts for the latest FullDisk: they are reset when one is built, not when it ends, so they can
// be read afterwards.
std::atomic<int> g_refused {0};
// Writes under the folder still let through before the disk counts as full.
std::atomic<int> g_writesLeft {0};
// How many writes fail before the disk takes writes again, as if room had been made.
std::atomic<int> g_refusals {INT_MAX};

// While the writes let through are used up and the refusals are not.
bool diskIsFull()
{
    // g_writesLeft keeps falling below zero, and its depth there counts the refusals. With 1 write
    // let through and 2 refusals, the disk is full at 0 and -1 and has room again at -2. This only
    // looks, and uses up nothing.
    const int left = g_writesLeft.load(std::memory_order_relaxed);
    return left <= 0 && int64_t(left) > -int64_t(g_refusals.load(std::memory_order_relaxed));
}
// Counts writes under the folder that went through; files elsewhere are not counted.
std::atomic<int> g_passed {0};

// The character after the prefix must end the path or be a slash, so /tmp/a covers /tmp/a/x but
// not /tmp/ab.
bool isUnder(const char *path)
{
    const char *folder = g_folder.load(std::memory_order_acquire);
    if (!folder || !path)
        return false;
    const size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

bool fdIsUnder(int fd)
{
    // Spares each write in the process the readlink below while no FullDisk lives.
    if (!g_folder.load(std::memory_order_acquire))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink adds no closing zero, so one byte is kept free for it. Pipes and sockets give names
    // like pipe:[123], which do not match an absolute folder path.
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return isUnder(target);
}

// True, with errno ENOSPC, when the file is under the full folder.
bool refused(int fd)
{
    if (!fdIsUnder(fd))
        return false;
    // fetch_sub returns the value before the subtraction, so threads writing at once each get
    // their own number and the limits hold exactly. With 1 write let through and 2 refusals, the
    // calls see 1, 0, -1, -2: pass, refuse, refuse, pass.
    const int left = g_writesLeft.fetch_sub(1, std::memory_order_relaxed);
    if (left > 0 || int64_t(left) <= -int64_t(g_refusals.load(std::memory_order_relaxed))) {
        g_passed.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    g_refused.fetch_add(1, std::memory_order_relaxed);
    errno = ENOSPC;
    return true;
}

// RTLD_NEXT searches the libraries after the executable, so it finds libc's function and not the
// hook itself. The cast is unchecked: F must match the real signature.
template<typename F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Works for the statfs and statvfs structures alike, as both use these field names. The total size
// stays as the filesystem reported it.
template<typename Buffer> void noSpaceLeft(Buffer *buffer)
{
    buffer->f_bfree = 0;
    buffer->f_bavail = 0;
}

// A write of size bytes to fd, refused when fd is under the full folder.
template<typename Real, typename... Args>
auto writeOrRefuse(Real real, int fd, size_t size, Args... args) -> decltype(real(fd, args...))
{
    // An empty write needs no room, so it goes through without using the allowance or being
    // counted.
    if (size > 0 && refused(fd))
        return -1;
    return real(fd, args...);
}

// A reservation of room for fd, refused as the call's own error reports it.
template<typename Real, typename... Args>
int reserveOrRefuse(Real real, int refusal, int fd, Args... args)
{
    // A reservation draws on the same allowance and counters as a write.
    if (refused(fd))
        return refusal;
    return real(fd, args...);
}

// The free space of the path's filesystem, none under the full folder.
template<typename Buffer>
int statPath(int (*real)(const char *, Buffer *), const char *path, Buffer *buffer)
{
    // The real call comes first, so its own errors reach the caller unchanged. The path is then
    // resolved, because the stored folder is canonical and a relative path or symlink would not
    // match it.
    const int result = real(path, buffer);
    char resolved[PATH_MAX];
    if (result == 0 && diskIsFull() && realpath(path, resolved) && isUnder(resolved))
        noSpaceLeft(buffer);
    return result;
}

template<typename Buffer> int statFd(int (*real)(int, Buffer *), int fd, Buffer *buffer)
{
    const int result = real(fd, buffer);
    if (result == 0 && diskIsFull() && fdIsUnder(fd))
        noSpaceLeft(buffer);
    return result;
}

} // namespace

// The libc entry points, in the executable so they come before libc's for every library.
extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    // Looked up once, on the first call, and kept for later ones.
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return writeOrRefuse(real, fd, size, buffer, size);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return writeOrRefuse(real, fd, size, buffer, size, offset);
}

// The 64 names are hooked as well, since code built for large file offsets may call them instead.
ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return writeOrRefuse(real, fd, size, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    // The number of vectors stands in for the size, so one call counts as one write however many
    // buffers it has.
    return writeOrRefuse(real, fd, size_t(count > 0), vectors, count);
}

ssize_t pwritev(int fd, const struct iovec *vectors, int count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int, off_t)>("pwritev");
    return writeOrRefuse(real, fd, size_t(count > 0), vectors, count, offset);
}

ssize_t pwritev64(int fd, const struct iovec *vectors, int count, off64_t offset)
{
    static const auto real
        = next<ssize_t (*)(int, const struct iovec *, int, off64_t)>("pwritev64");
    return writeOrRefuse(real, fd, size_t(count > 0), vectors, count, offset);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, int, off_t, off_t)>("fallocate");
    // fallocate reports failure as -1 with errno, which refused() has already set.
    return reserveOrRefuse(real, -1, fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    static const auto real = next<int (*)(int, int, off64_t, off64_t)>("fallocate64");
    return reserveOrRefuse(real, -1, fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length)
{
    static const auto real = next<int (*)(int, off_t, off_t)>("posix_fallocate");
    // posix_fallocate returns the error number itself, so the refusal is ENOSPC and not -1.
    return reserveOrRefuse(real, ENOSPC, fd, offset, length);
}

int posix_fallocate64(int fd, off64_t offset, off64_t length)
{
    static const auto real = next<int (*)(int, off64_t, off64_t)>("posix_fallocate64");
    return reserveOrRefuse(real, ENOSPC, fd, offset, length);
}

ssize_t copy_file_range(
    int in, off64_t *inOffset, int out, off64_t *outOffset, size_t size, unsigned int flags)
{
    static const auto real
        = next<ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned int)>(
            "copy_file_range");
    // Written out because the output descriptor is not the first argument, as writeOrRefuse needs.
    // Only the output is checked: reading from the full folder stays possible.
    if (size > 0 && refused(out))
        return -1;
    return real(in, inOffset, out, outOffset, size, flags);
}

// noexcept repeats libc's own declaration; without it the two would conflict. The output comes
// first here, so the shared helper fits.
ssize_t sendfile(int out, int in, off_t *offset, size_t size) noexcept
{
    static const auto real = next<ssize_t (*)(int, int, off_t *, size_t)>("sendfile");
    return writeOrRefuse(real, out, size, in, offset, size);
}

ssize_t sendfile64(int out, int in, off64_t *offset, size_t size) noexcept
{
    static const auto real = next<ssize_t (*)(int, int, off64_t *, size_t)>("sendfile64");
    return writeOrRefuse(real, out, size, in, offset, size);
}

int statvfs(const char *path, struct statvfs *buffer) noexcept
{
    static const auto real = next<int (*)(const char *, struct statvfs *)>("statvfs");
    return statPath(real, path, buffer);
}

int statvfs64(const char *path, struct statvfs64 *buffer) noexcept
{
    static const auto real = next<int (*)(const char *, struct statvfs64 *)>("statvfs64");
    return statPath(real, path, buffer);
}

int fstatvfs(int fd, struct statvfs *buffer) noexcept
{
    static const auto real = next<int (*)(int, struct statvfs *)>("fstatvfs");
    return statFd(real, fd, buffer);
}

int fstatvfs64(int fd, struct statvfs64 *buffer) noexcept
{
    static const auto real = next<int (*)(int, struct statvfs64 *)>("fstatvfs64");
    return statFd(real, fd, buffer);
}

int statfs(const char *path, struct statfs *buffer) noexcept
{
    static const auto real = next<int (*)(const char *, struct statfs *)>("statfs");
    return statPath(real, path, buffer);
}

int statfs64(const char *path, struct statfs64 *buffer) noexcept
{
    static const auto real = next<int (*)(const char *, struct statfs64 *)>("statfs64");
    return statPath(real, path, buffer);
}

} // extern "C"

namespace velmora::test {

// Lets no write through, so the first one already counts against the refusals.
FullDisk::FullDisk(const QString &folder) : FullDisk(folder, 0)
{
}

FullDisk::FullDisk(const QString &folder, int writesLeft, int refusals)
{
    // Canonical, because /proc/self/fd gives paths with symlinks resolved; a folder that does not
    // exist gives an empty string.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    EXPECT_FALSE(canonical.isEmpty()) << "no folder " << folder.toStdString();
    EXPECT_EQ(g_folder.load(), nullptr) << "one full disk at a time";
    // The counters are set before the path is published with release order, so a thread that sees
    // the new path also sees them.
    g_refused = 0;
    g_passed = 0;
    g_refusals = refusals;
    g_writesLeft = writesLeft;
    // Kept until the process ends: a write on another thread may still be reading it.
    static std::vector<std::unique_ptr<char[]>> kept;
    const QByteArray path = canonical.toLocal8Bit();
    // Each path has its own heap block, which stays put when the vector grows, so pointers read
    // earlier remain valid. The extra byte is for the closing zero.
    kept.push_back(std::make_unique<char[]>(size_t(path.size()) + 1));
    std::memcpy(kept.back().get(), path.constData(), size_t(path.size()) + 1);
    g_folder.store(kept.back().get(), std::memory_order_release);
}

FullDisk::~FullDisk()
{
    // Switches the hooks back to plain forwarding; the path's memory and the counts stay.
    g_folder.store(nullptr, std::memory_order_release);
}

int FullDisk::refusedWrites()
{
    return g_refused.load();
}

// Includes the writes that went through after the refusals ran out, not just the first allowance.
int FullDisk::passedWrites()
{
    return g_passed.load();
}

} // namespace velmora::test
