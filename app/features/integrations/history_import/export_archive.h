#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/history_import/export_files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace velmora {

/// What one discovery may unpack. A crafted archive (a zip bomb, millions of entries, archives
/// nested without end) would otherwise fill the disk or run for hours.
struct ExtractionLimits
{
    int maxNesting = 3; ///< archives inside archives, the picked one counting as the first
    qint64 maxEntries = 1'000'000; ///< in all
    qint64 maxEntryBytes = 1LL << 30; ///< unpacked bytes of one entry
    qint64 maxEntryRatio = 1000; ///< unpacked to packed bytes of one entry
    qint64 maxTotalBytes = 32LL << 30; ///< unpacked bytes in all
};

/// The outcome of one extraction: the folder that now holds the archive's contents.
struct ZipExtractionResult
{
    QString extractedPath;
};

using ExtractionProgress = std::function<void(double fraction)>;

/// Unpacks export archives into uniquely named folders below one extraction root and removes
/// them again. The archive is read from its file and each entry streamed to disk, so memory stays
/// flat whatever the export's size. Entries that would land outside the new folder (absolute
/// names, "..", backslashes, drive letters) and link entries are skipped. One object serves one
/// discovery: the limits count everything it unpacks, and a failure that breaks one has kind
/// `range` and ends the whole discovery. A large uncompressed archive inside an unpacked one
/// is not copied out: an empty file takes its place and the same object unpacks it from the
/// outer archive's bytes. Plain synchronous code for a worker.
class ExportArchiveUtils
{
public:
    /// `namePrefix` starts every new folder's name ("garmin_extract_"); an empty root takes
    /// defaultExtractionRoot().
    explicit ExportArchiveUtils(QString namePrefix, QString extractionRoot = {},
        ExtractionLimits limits = {}, Logger &logger = getLogger("integrations"));

    /// "<the program's cache folder>/export_extraction": the system's temporary folder may be
    /// held in memory, and an export unpacks to gigabytes.
    static QString defaultExtractionRoot();

    static bool isZipFile(const QString &path) { return ExportFolders::isZipFile(path); }
    static ExportPathType getPathType(const QString &path) { return ExportFolders::pathType(path); }

    /// Unpacks one archive at nesting level `nesting` (1 for a picked archive or one found in a
    /// picked folder). On failure nothing of it is left on disk.
    Result<ZipExtractionResult> extractZipToTemp(
        const QString &zipPath, int nesting = 1, const ExtractionProgress &progress = {});

    /// Unpacks every archive directly in the folder, in name order; keyed by file name.
    Result<std::vector<std::pair<QString, ZipExtractionResult>>> extractAllZipsInDirectory(
        const QString &folder, int nesting = 1);

    /// Removes the folders in order; never fails.
    void cleanupTempDirectories(const QStringList &folders) const;
    void cleanupTempDirectory(const QString &folder) const;

    /// Removes the folders named "<prefix>*" under the root that no running import owns: an
    /// import owns its folders through a lock file beside each ("<folder>.lock") for as long as
    /// it keeps them, so a second running program's live folders stay and those of a program
    /// that ended without cleaning up go. Gives the number removed.
    static int removeUnownedExtractions(
        const QString &extractionRoot, const QString &prefix, Logger &logger);

    const QString &extractionRoot() const { return m_root; }
    const ExtractionLimits &limits() const { return m_limits; }
    qint64 entriesSeen() const { return m_entries; }
    qint64 bytesWritten() const { return m_bytes; }

    /// Whether an entry name stays inside the folder it is unpacked into.
    static bool isSafeEntryName(const QString &name);

private:
    /// Where an archive's bytes are: its own file, or an uncompressed entry of another archive.
    struct ArchiveBytes
    {
        QString file;
        qint64 offset = 0;
        qint64 size = -1; ///< -1: the whole file
    };
    Result<int> unpack(const QString &zipPath, const ArchiveBytes &source, const QString &folder,
        const ExtractionProgress &progress);
    ArchiveBytes bytesOf(const QString &zipPath) const;

    QString m_prefix;
    QString m_root;
    ExtractionLimits m_limits;
    Logger &m_logger;
    qint64 m_entries = 0;
    qint64 m_bytes = 0;
    /// Large uncompressed archives inside an unpacked one, read where they are: an empty file
    /// stands in for each on disk, so that the discovery finds it as before.
    std::map<QString, ArchiveBytes> m_inPlace;
};

} // namespace velmora
