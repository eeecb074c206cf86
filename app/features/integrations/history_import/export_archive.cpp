#include "features/integrations/history_import/export_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// The extraction folders this process keeps, each with the lock that tells other processes
// it is in use. The lock lives beside the folder, so removing the folder leaves it whole.
struct OwnedExtractions
{
    std::mutex mutex;
    std::map<QString, std::unique_ptr<QLockFile>> locks;
};

OwnedExtractions &ownedExtractions()
{
    static OwnedExtractions owned;
    return owned;
}

QString extractionLockPath(const QString &folder)
{
    return QDir::cleanPath(folder) + QStringLiteral(".lock");
}

// Held until release: a live holder's lock is never taken, a dead one's is stale and taken.
std::unique_ptr<QLockFile> lockExtraction(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(extractionLockPath(folder));
    lock->setStaleLockTime(0); // stale only when its process is gone, however long it runs
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

void claimExtraction(const QString &folder)
{
    auto lock = lockExtraction(folder);
    if (!lock)
        return;
    OwnedExtractions &owned = ownedExtractions();
    std::lock_guard guard(owned.mutex);
    owned.locks[QDir::cleanPath(folder)] = std::move(lock);
}

void releaseExtraction(const QString &folder)
{
    std::unique_ptr<QLockFile> lock;
    {
        OwnedExtractions &owned = ownedExtractions();
        std::lock_guard guard(owned.mutex);
        auto found = owned.locks.find(QDir::cleanPath(folder));
        if (found == owned.locks.end())
            return;
        lock = std::move(found->second);
        owned.locks.erase(found);
    }
    lock->unlock();
}

bool ownedHere(const QString &folder)
{
    OwnedExtractions &owned = ownedExtractions();
    std::lock_guard guard(owned.mutex);
    return owned.locks.contains(QDir::cleanPath(folder));
}

// Small entries compress far better than any limit on the ratio allows (a megabyte of zeros packs
// to a kilobyte); the ratio counts only past this many unpacked bytes.
constexpr qint64 kRatioGraceBytes = 1LL << 20;
constexpr qint64 kCopyChunkBytes = 1LL << 20;
constexpr qint64 kParallelEntries = 64;
// Eight rather than four: an export's 200 MB of uploads unpacked in 0.23-0.34 s against
// 0.43-0.47 s, for a few MB more of buffers.
constexpr int kUnpackThreads = 8;

// An uncompressed archive entry of at least this size is read where it lies instead of being
// copied out first (an export's upload archive of 200 MB took half a second on one thread).
constexpr qint64 kInPlaceBytes = 1LL << 20;

QString megabytes(qint64 bytes)
{
    return QString::number(bytes >> 20);
}

QString pathKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Bytes [offset, offset + size) of a file as a device of their own, for an archive read in place.
class FileRegion : public QIODevice
{
public:
    FileRegion(const QString &path, qint64 offset, qint64 size)
        : m_file(path), m_offset(offset), m_size(size)
    {
    }
    bool open(OpenMode mode) override
    {
        if ((mode & WriteOnly) || !m_file.open(QIODevice::ReadOnly))
            return false;
        return QIODevice::open(mode | Unbuffered);
    }
    void close() override
    {
        QIODevice::close();
        m_file.close();
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = std::min(max, m_size - pos());
        if (n <= 0)
            return 0;
        if (!m_file.seek(m_offset + pos()))
            return -1;
        return m_file.read(data, n);
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_offset;
    qint64 m_size;
};

// An archive opened on its file or on its region of another one; the region outlives the
// archive that reads it.
struct OpenedArchive
{
    std::unique_ptr<FileRegion> region;
    std::unique_ptr<QuaZip> zip;
};

} // namespace

ExportArchiveUtils::ArchiveBytes ExportArchiveUtils::bytesOf(const QString &zipPath) const
{
    const auto at = m_inPlace.find(pathKey(zipPath));
    return at != m_inPlace.end() ? at->second : ArchiveBytes {zipPath, 0, -1};
}

ExportArchiveUtils::ExportArchiveUtils(
    QString namePrefix, QString extractionRoot, ExtractionLimits limits, Logger &logger)
    : m_prefix(std::move(namePrefix)),
      m_root(extractionRoot.isEmpty() ? defaultExtractionRoot() : std::move(extractionRoot)),
      m_limits(limits), m_logger(logger)
{
}

QString ExportArchiveUtils::defaultExtractionRoot()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache/velmora");
    return cache + QStringLiteral("/export_extraction");
}

bool ExportArchiveUtils::isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    // "C:x.fit" and "C:/x.fit" name a drive on Windows.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return false;
    for (const QStringView segment : QStringView(name).split(QLatin1Char('/')))
        if (segment == QLatin1String(".."))
            return false;
    return true;
}

Result<ZipExtractionResult> ExportArchiveUtils::extractZipToTemp(
    const QString &zipPath, int nesting, const ExtractionProgress &progress)
{
    const auto fail = [&](const QString &message,
                          FailureKind kind = FailureKind::io) -> Result<ZipExtractionResult> {
        m_logger.error(QStringLiteral("Failed to extract zip file: %1").arg(zipPath), message);
        return Failure(message, kind);
    };
    if (nesting > m_limits.maxNesting)
        return fail(QStringLiteral("Archives are nested more than %1 deep: %2")
                        .arg(m_limits.maxNesting)
                        .arg(zipPath),
            FailureKind::range);
    const ExportPathType type = ExportFolders::pathType(zipPath);
    if (type == ExportPathType::notFound)
        return fail(QStringLiteral("Zip file does not exist: %1").arg(zipPath));
    if (type != ExportPathType::file)
        return fail(QStringLiteral("Zip file is not a regular file: %1").arg(zipPath));

    if (!QDir().mkpath(m_root))
        return fail(QStringLiteral("Cannot create the extraction folder %1").arg(m_root));
    QTemporaryDir made(m_root + QLatin1Char('/') + m_prefix + QStringLiteral("XXXXXX"));
    if (!made.isValid())
        return fail(
            QStringLiteral("Cannot create a folder in %1: %2").arg(m_root, made.errorString()));
    made.setAutoRemove(false);
    const QString folder = made.path();
    claimExtraction(folder);
    m_logger.debug(QStringLiteral("Extracting %1 to %2").arg(zipPath, folder));

    const auto unpacked = unpack(zipPath, bytesOf(zipPath), folder, progress);
    if (unpacked.isFailure()) {
        // The caller never learns of the folder, so it goes now.
        QDir(folder).removeRecursively();
        releaseExtraction(folder);
        return fail(unpacked.error().message, unpacked.error().kind);
    }
    m_logger.info(
        QStringLiteral("Successfully extracted %1 files to %2").arg(unpacked.value()).arg(folder));
    if (progress)
        progress(1.0);
    return ZipExtractionResult {folder};
}

Result<int> ExportArchiveUtils::unpack(const QString &zipPath, const ArchiveBytes &source,
    const QString &folder, const ExtractionProgress &progress)
{
    const auto openArchive = [&] {
        OpenedArchive opened;
        if (source.size < 0) {
            opened.zip = std::make_unique<QuaZip>(source.file);
        } else {
            opened.region = std::make_unique<FileRegion>(source.file, source.offset, source.size);
            opened.zip = std::make_unique<QuaZip>(opened.region.get());
        }
        return opened;
    };
    const qint64 sourceSize = source.size < 0 ? QFileInfo(source.file).size() : source.size;
    OpenedArchive opened = openArchive();
    QuaZip &zip = *opened.zip;
    if (!zip.open(QuaZip::mdUnzip))
        return Failure(QStringLiteral("The archive cannot be opened (damaged or not a zip file, "
                                      "error %1): %2")
                           .arg(zip.getZipError())
                           .arg(zipPath));
    const QString damaged = QStringLiteral("The archive is damaged (error %1): %2");

    // Counted from the central directory itself: the end record's count may lie, and a refusal
    // must come before millions of empty files are made.
    qint64 n = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile())
        if (m_entries + ++n > m_limits.maxEntries)
            return Failure(QStringLiteral("The archives hold more than %1 entries: %2")
                               .arg(m_limits.maxEntries)
                               .arg(zipPath),
                FailureKind::range);
    if (zip.getZipError() != UNZ_OK)
        return Failure(damaged.arg(zip.getZipError()).arg(zipPath));

    const QString tooLarge = QStringLiteral("An entry unpacks to more than %1 MB: %2")
                                 .arg(megabytes(m_limits.maxEntryBytes), zipPath);
    const QString tooDense
        = QStringLiteral("An entry unpacks to more than %1 times its packed size: %2")
              .arg(m_limits.maxEntryRatio)
              .arg(zipPath);
    const QString tooMuch = QStringLiteral("The archives unpack to more than %1 MB: %2")
                                .arg(megabytes(m_limits.maxTotalBytes), zipPath);
    const QDir target(folder);
    // Bytes written by every thread, this archive's and the earlier ones'.
    std::atomic<qint64> bytes = m_bytes;

    std::mutex inPlaceLock;
    // An uncompressed archive of the archive is left where it is: the discovery unpacks it from
    // there. Its own entries carry their checksums, which its unpacking checks; the outer
    // checksum over all of its bytes is the one check left out. False: copy it as any entry.
    const auto leaveInPlace
        = [&](QuaZip &archive, const QuaZipFileInfo64 &info, const QString &out) -> Result<bool> {
        const qint64 size = qint64(info.uncompressedSize);
        if (size < kInPlaceBytes || qint64(info.compressedSize) != size || info.method != 0
            || info.isEncrypted() || !isZipFile(info.name))
            return false;
        QuaZipFile raw(&archive);
        int method = -1;
        int level = 0;
        if (!raw.open(QIODevice::ReadOnly, &method, &level, true))
            return Failure(damaged.arg(raw.getZipError()).arg(zipPath));
        const qint64 at = qint64(unzGetCurrentFileZStreamPos64(archive.getUnzFile()));
        raw.close();
        if (method != 0 || at <= 0 || at + size > sourceSize)
            return false;
        if (bytes + size > m_limits.maxTotalBytes)
            return Failure(tooMuch, FailureKind::range);
        QFile standIn(out);
        if (!standIn.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, standIn.errorString()));
        standIn.close();
        // Counted as written, so the budget is the same as for a copy.
        bytes += size;
        std::lock_guard lock(inPlaceLock);
        m_inPlace[pathKey(out)] = ArchiveBytes {source.file, source.offset + at, size};
        return true;
    };

    // One entry from the archive's current file to its place in the folder; skipped entries are
    // logged and give no file.
    const auto copyEntry = [&](QuaZip &archive, std::vector<char> &buffer) -> VoidResult {
        QuaZipFileInfo64 info;
        if (!archive.getCurrentFileInfo(&info))
            return Failure(damaged.arg(archive.getZipError()).arg(zipPath));
        const QString &name = info.name;
        if (!isSafeEntryName(name)) {
            m_logger.warning(
                QStringLiteral("Skipped an archive entry outside the extraction folder: %1")
                    .arg(name));
            return {};
        }
        if (info.isSymbolicLink()) {
            m_logger.warning(QStringLiteral("Skipped a link entry of the archive: %1").arg(name));
            return {};
        }
        const QString out = target.filePath(name);
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(out))
                return Failure(QStringLiteral("Cannot create the folder %1").arg(out));
            return {};
        }
        const qint64 packed = qint64(info.compressedSize);
        const qint64 declared = qint64(info.uncompressedSize);
        if (declared > m_limits.maxEntryBytes)
            return Failure(tooLarge, FailureKind::range);
        if (declared > kRatioGraceBytes
            && declared > m_limits.maxEntryRatio * std::max<qint64>(packed, 1))
            return Failure(tooDense, FailureKind::range);
        if (bytes + declared > m_limits.maxTotalBytes)
            return Failure(tooMuch, FailureKind::range);

        if (!QDir().mkpath(QFileInfo(out).path()))
            return Failure(QStringLiteral("Cannot create the folder of %1").arg(out));
        const Result<bool> inPlace = leaveInPlace(archive, info, out);
        if (inPlace.isFailure())
            return inPlace.error();
        if (inPlace.value())
            return {};
        QuaZipFile in(&archive);
        if (!in.open(QIODevice::ReadOnly))
            return Failure(damaged.arg(in.getZipError()).arg(zipPath));
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, file.errorString()));
        // The sizes in the headers are the archive's word only: the bytes are counted as written.
        qint64 written = 0;
        while (true) {
            const qint64 got = in.read(buffer.data(), kCopyChunkBytes);
            if (got < 0)
                return Failure(damaged.arg(in.getZipError()).arg(zipPath));
            if (got == 0)
                break;
            written += got;
            const qint64 total = bytes += got;
            if (written > m_limits.maxEntryBytes)
                return Failure(tooLarge, FailureKind::range);
            if (written > kRatioGraceBytes
                && written > m_limits.maxEntryRatio * std::max<qint64>(packed, 1))
                return Failure(tooDense, FailureKind::range);
            if (total > m_limits.maxTotalBytes)
                return Failure(tooMuch, FailureKind::range);
            if (file.write(buffer.data(), got) != got)
                return Failure(QStringLiteral("Cannot write %1: %2").arg(out, file.errorString()));
        }
        in.close();
        if (in.getZipError() != UNZ_OK)
            return Failure(damaged.arg(in.getZipError()).arg(zipPath));
        if (!file.flush())
            return Failure(QStringLiteral("Cannot write %1: %2").arg(out, file.errorString()));
        file.close();
        return {};
    };

    // An export of many entries is unpacked on a few threads, each through its own handle on
    // the archive and taking every few entries: inflating is the work. The refusal is that of
    // the first entry that fails, as a walk in order gives it; entries after it are left.
    const int threads
        = n >= kParallelEntries ? std::clamp(QThread::idealThreadCount(), 1, kUnpackThreads) : 1;
    std::mutex shared;
    qint64 failedAt = std::numeric_limits<qint64>::max();
    std::optional<Failure> failure;
    qint64 handled = 0;
    const auto fail = [&](qint64 index, Failure f) {
        std::lock_guard lock(shared);
        if (index < failedAt) {
            failedAt = index;
            failure = std::move(f);
        }
    };
    const auto before = [&](qint64 index) {
        std::lock_guard lock(shared);
        return index < failedAt;
    };
    const auto unpackPart = [&](QuaZip &archive, int part) {
        std::vector<char> buffer;
        try {
            buffer.resize(size_t(kCopyChunkBytes));
        } catch (const std::bad_alloc &) {
            fail(0, Failure(QStringLiteral("Not enough memory to extract %1").arg(zipPath)));
            return;
        }
        qint64 index = 0;
        for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile(), ++index) {
            if (index % threads != part)
                continue;
            if (!before(index))
                return;
            if (VoidResult r = copyEntry(archive, buffer); r.isFailure()) {
                fail(index, r.error());
                return;
            }
            std::lock_guard lock(shared);
            ++handled;
            if (progress)
                progress(double(handled) / double(n));
        }
        if (archive.getZipError() != UNZ_OK)
            fail(n, Failure(damaged.arg(archive.getZipError()).arg(zipPath)));
    };
    std::vector<std::thread> helpers;
    for (int part = 1; part < threads; ++part)
        helpers.emplace_back([&, part] {
            OpenedArchive own = openArchive();
            if (!own.zip->open(QuaZip::mdUnzip)) {
                fail(0, Failure(damaged.arg(own.zip->getZipError()).arg(zipPath)));
                return;
            }
            unpackPart(*own.zip, part);
        });
    unpackPart(zip, 0);
    for (std::thread &helper : helpers)
        helper.join();
    m_bytes = bytes;
    if (failure) {
        m_entries += std::min(failedAt + 1, n);
        return *failure;
    }
    m_entries += n;
    return int(n);
}

Result<std::vector<std::pair<QString, ZipExtractionResult>>>
ExportArchiveUtils::extractAllZipsInDirectory(const QString &folder, int nesting)
{
    using Extracted = std::vector<std::pair<QString, ZipExtractionResult>>;
    const auto fail
        = [&](const QString &message, FailureKind kind = FailureKind::io) -> Result<Extracted> {
        m_logger.error(
            QStringLiteral("Failed to extract zips in directory: %1").arg(folder), message);
        return Failure(message, kind);
    };
    if (!ExportFolders::isFolder(folder))
        return fail(QStringLiteral("Directory does not exist: %1").arg(folder));
    QStringList zips;
    for (const QString &path : ExportFolders::regularFiles(folder))
        if (isZipFile(path))
            zips.append(path);
    m_logger.debug(QStringLiteral("Found %1 zip files in %2").arg(zips.size()).arg(folder));
    Extracted results;
    for (const QString &zipPath : zips) {
        auto extracted = extractZipToTemp(zipPath, nesting);
        if (extracted.isFailure()) {
            // The folders made so far would be lost with the failure.
            for (const auto &[name, result] : results)
                cleanupTempDirectory(result.extractedPath);
            return fail(extracted.error().message, extracted.error().kind);
        }
        results.emplace_back(ExportFolders::lastSegment(zipPath), extracted.value());
    }
    return results;
}

void ExportArchiveUtils::cleanupTempDirectories(const QStringList &folders) const
{
    for (const QString &folder : folders)
        cleanupTempDirectory(folder);
}

void ExportArchiveUtils::cleanupTempDirectory(const QString &folder) const
{
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        releaseExtraction(folder);
        return;
    }
    // removeRecursively does not follow links, so nothing outside the folder goes with it.
    if (QDir(folder).removeRecursively())
        m_logger.debug(QStringLiteral("Cleaned up temporary directory: %1").arg(folder));
    else
        m_logger.warning(QStringLiteral("Failed to clean up temporary directory: %1").arg(folder),
            QStringLiteral("some entries could not be removed"));
    releaseExtraction(folder);
}

int ExportArchiveUtils::removeUnownedExtractions(
    const QString &extractionRoot, const QString &prefix, Logger &logger)
{
    QDir root(extractionRoot);
    if (!root.exists())
        return 0;
    const QStringList left = root.entryList({prefix + QLatin1Char('*')},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    int removed = 0;
    for (const QString &name : left) {
        const QString folder = root.filePath(name);
        if (ownedHere(folder))
            continue;
        // Taken only from a program that is gone; a live one keeps its folder.
        auto lock = lockExtraction(folder);
        if (!lock) {
            logger.debug(
                QStringLiteral("Extraction folder in use by another import: %1").arg(folder));
            continue;
        }
        if (QDir(folder).removeRecursively())
            ++removed;
        else
            logger.warning(QStringLiteral("Failed to clean up temporary directory: %1").arg(folder),
                QStringLiteral("some entries could not be removed"));
        lock->unlock();
    }
    if (removed > 0)
        logger.info(
            QStringLiteral("Removed %1 extraction folders of an earlier import").arg(removed));
    return removed;
}

} // namespace velmora
