/*
 * Turns a picked export into a sorted list of the folders that hold JSON files. A zip file is
 * first extracted under the configured root and its folder is reported beside the list; a picked
 * folder is searched in place. Both routes share one recursive search, which does not open the
 * JSON files. A path that is neither, or an archive that cannot be extracted, is logged and
 * returned as a failure.
 */
#include "features/integrations/polar/history_file_parsing/polar_path_discovery.h"

#include "features/integrations/history_import/export_files.h"

#include <algorithm>

namespace velmora {

PolarPathDiscovery::PolarPathDiscovery(
    QString extractionRoot, ExtractionLimits limits, Logger &logger)
    : m_root(std::move(extractionRoot)), m_limits(limits), m_logger(logger)
{
}

Result<PolarPathDiscoveryResult> PolarPathDiscovery::discoverJsonFilePaths(
    const QString &pickedPath)
{
    PolarArchiveUtils archives(m_root, m_limits, m_logger);
    PolarPathDiscoveryResult result;
    const auto fail = [&](const Failure &failure) -> Result<PolarPathDiscoveryResult> {
        m_logger.error(QStringLiteral("Failed to discover JSON files"), failure.message);
        archives.cleanupTempDirectories(result.tempDirectories);
        return failure;
    };

    m_logger.debug(QStringLiteral("Discovering JSON files from: %1").arg(pickedPath));
    const ExportPathType type = PolarArchiveUtils::getPathType(pickedPath);
    QStringList found;
    if (type == ExportPathType::file && PolarArchiveUtils::isZipFile(pickedPath)) {
        m_logger.debug(QStringLiteral("User selected ZIP file: %1").arg(pickedPath));
        const auto extracted = archives.extractZipToTemp(pickedPath);
        if (extracted.isFailure())
            return fail(extracted.error());
        // The folders found next lie inside this one, so it must stay on disk until their files
        // have been read.
        result.tempDirectories.append(extracted.value().extractedPath);
        found = discoverJsonDirsInDirectory(extracted.value().extractedPath);
    } else if (type == ExportPathType::directory) {
        m_logger.debug(QStringLiteral("User selected directory: %1").arg(pickedPath));
        found = discoverJsonDirsInDirectory(ExportFolders::resolvePicked(pickedPath));
    } else {
        return fail(Failure(QStringLiteral("Unsupported path type: %1 for %2")
                                .arg(exportPathTypeName(type), pickedPath),
            FailureKind::invalidArgument));
    }

    for (const QString &folder : found)
        if (!result.jsonDirectories.contains(folder))
            result.jsonDirectories.append(folder);
    // Plain code-unit order, as QString's operator< compares.
    std::sort(result.jsonDirectories.begin(), result.jsonDirectories.end());
    m_logger.info(
        QStringLiteral("Found %1 directories with JSON files").arg(result.jsonDirectories.size()));
    return result;
}

// Collects the parent folder of each JSON file met on the walk. A missing folder gives a warning
// and an empty list, which the caller passes on as a success without folders.
QStringList PolarPathDiscovery::discoverJsonDirsInDirectory(const QString &folder)
{
    QStringList found;
    if (!ExportFolders::isFolder(folder)) {
        m_logger.warning(QStringLiteral("Directory does not exist: %1").arg(folder));
        return found;
    }
    ExportFolders::walk(folder, [&](const QString &sub, int) {
        // The suffix is compared in lower case, so "DATA.JSON" counts too. One match is enough to
        // list the folder, hence the `break` after it.
        for (const QString &file : ExportFolders::regularFiles(sub))
            if (file.toLower().endsWith(QLatin1String(".json"))) {
                const QString parent = ExportFolders::parentFolder(file);
                if (!found.contains(parent)) {
                    found.append(parent);
                    m_logger.debug(QStringLiteral("Found JSON directory: %1").arg(parent));
                }
                break;
            }
        return true;
    });
    return found;
}

} // namespace velmora
