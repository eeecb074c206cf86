#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/garmin/history_file_parsing/garmin_archive_utils.h"

#include <QString>
#include <QStringList>

namespace velmora {

/// The folders of a Garmin export that hold its data files, and the extraction folders made on
/// the way (in the order made, outer archives first); lists in discovery order.
struct GarminPathDiscoveryResult
{
    QStringList fitDirectories;
    QStringList jsonDirectories;
    QStringList tempDirectories;
};

/// Finds the data folders of a picked Garmin export (a zip file or a folder): the DI_CONNECT
/// layout with its uploaded-file archives, wellness and aggregator folders, folders that hold
/// FIT or relevant JSON files, and archives nested in archives. The extraction folders belong to
/// the caller once discovery succeeds; a failed discovery removes them itself.
class GarminPathDiscovery
{
public:
    explicit GarminPathDiscovery(QString extractionRoot = {}, ExtractionLimits limits = {},
        Logger &logger = getLogger("integrations"));

    Result<GarminPathDiscoveryResult> discoverFitFilePaths(
        const QString &pickedPath, const ExtractionProgress &progress = {});

    /// The folder tests of the discovery: a regular file directly in the folder matches.
    static bool directoryContainsFitFiles(const QString &folder, Logger &logger);
    static bool directoryContainsZipFiles(const QString &folder, Logger &logger);
    static bool directoryContainsRelevantJsonFiles(const QString &folder, Logger &logger);

private:
    struct DirectoryDiscoveryResult
    {
        QStringList fitDirectories;
        QStringList jsonDirectories;
        bool isEmpty() const { return fitDirectories.isEmpty() && jsonDirectories.isEmpty(); }
        void append(const DirectoryDiscoveryResult &other)
        {
            fitDirectories += other.fitDirectories;
            jsonDirectories += other.jsonDirectories;
        }
    };

    Result<DirectoryDiscoveryResult> discoverInDirectory(GarminArchiveUtils &archives,
        const QString &folder, int depth, int nesting, QStringList &tempDirectories);
    Result<QStringList> processUploadedFilesDirectory(GarminArchiveUtils &archives,
        const QString &folder, int nesting, QStringList &tempDirectories);
    QStringList findAllDirectoriesWithFitFiles(const QString &folder);

    QString m_root;
    ExtractionLimits m_limits;
    Logger &m_logger;
};

} // namespace velmora
