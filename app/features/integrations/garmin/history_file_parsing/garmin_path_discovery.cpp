/*
 * Turns a picked zip or folder into the lists of folders that hold FIT files and relevant JSON
 * files. A zip is extracted first, then a recursive search looks in each folder for data files,
 * the DI_CONNECT layout, further zips and finally plain subfolders, going on to a later step only
 * while the earlier ones found nothing. Every recursion level adds its extraction folders to one
 * shared list. A failed discovery cleans up the folders on that list; a successful one returns
 * them with the result, because the found paths may lie inside them.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_path_discovery.h"

#include "features/integrations/history_import/export_files.h"

#include <QDir>

namespace velmora {

GarminPathDiscovery::GarminPathDiscovery(
    QString extractionRoot, ExtractionLimits limits, Logger &logger)
    : m_root(std::move(extractionRoot)), m_limits(limits), m_logger(logger)
{
}

bool GarminPathDiscovery::directoryContainsFitFiles(const QString &folder, Logger &logger)
{
    return ExportFolders::holdsFile(
        folder, [](const QString &name) { return name.endsWith(QLatin1String(".fit")); },
        QStringLiteral("Error checking directory for FIT files: %1").arg(folder), logger);
}

bool GarminPathDiscovery::directoryContainsZipFiles(const QString &folder, Logger &logger)
{
    return ExportFolders::holdsFile(
        folder, [](const QString &name) { return name.endsWith(QLatin1String(".zip")); },
        QStringLiteral("Error checking directory for zip files: %1").arg(folder), logger);
}

bool GarminPathDiscovery::directoryContainsRelevantJsonFiles(const QString &folder, Logger &logger)
{
    return ExportFolders::holdsFile(
        folder,
        [](const QString &name) {
            // These name tests mirror the JSON rules in GarminHistoryFiles::getFileType. A JSON
            // kind added only there would leave a folder holding nothing else undiscovered.
            return name.contains(QLatin1String("heartratezones.json"))
                || name.contains(QLatin1String("powerzones.json"))
                || name.contains(QLatin1String("sleepdata.json"))
                || (name.contains(QLatin1String("udsfile"))
                    && name.endsWith(QLatin1String(".json")));
        },
        QStringLiteral("Error checking directory for JSON files: %1").arg(folder), logger);
}

Result<GarminPathDiscoveryResult> GarminPathDiscovery::discoverFitFilePaths(
    const QString &pickedPath, const ExtractionProgress &progress)
{
    GarminArchiveUtils archives(m_root, m_limits, m_logger);
    GarminPathDiscoveryResult result;
    // Every failure after this point has to leave through this lambda. It captures the result by
    // reference, so it cleans up whatever extraction folders have been recorded by the time it
    // runs, including those added deep in the recursion.
    const auto fail = [&](const Failure &failure) -> Result<GarminPathDiscoveryResult> {
        m_logger.error(QStringLiteral("Failed to discover FIT file paths"), failure.message);
        archives.cleanupTempDirectories(result.tempDirectories);
        return failure;
    };

    Result<DirectoryDiscoveryResult> found = DirectoryDiscoveryResult {};
    const ExportPathType type = GarminArchiveUtils::getPathType(pickedPath);
    if (type == ExportPathType::file) {
        if (!GarminArchiveUtils::isZipFile(pickedPath))
            return fail(Failure(QStringLiteral("Selected file is not a zip file. Please select a "
                                               ".zip file or a directory."),
                FailureKind::invalidArgument));
        m_logger.info(QStringLiteral("User selected a zip file, extracting..."));
        const auto extracted = archives.extractZipToTemp(pickedPath, 1, progress);
        if (extracted.isFailure())
            return fail(extracted.error());
        // Recorded before the search starts, so that a failure inside the search still removes
        // this folder.
        result.tempDirectories.append(extracted.value().extractedPath);
        // Nesting starts at 1 here because the picked zip was itself the first level; zips found
        // inside it are extracted as level 2. A picked folder starts at 0, so its zips are level
        // 1.
        found = discoverInDirectory(
            archives, extracted.value().extractedPath, 0, 1, result.tempDirectories);
    } else if (type == ExportPathType::directory) {
        m_logger.info(QStringLiteral("User selected a directory, discovering structure..."));
        found = discoverInDirectory(
            archives, ExportFolders::resolvePicked(pickedPath), 0, 0, result.tempDirectories);
    } else {
        return fail(Failure(
            QStringLiteral("Invalid path type: %1").arg(pickedPath), FailureKind::invalidArgument));
    }
    if (found.isFailure())
        return fail(found.error());

    result.fitDirectories = found.value().fitDirectories;
    result.jsonDirectories = found.value().jsonDirectories;
    // Success therefore means at least one folder in one of the two lists. An export with only
    // JSON data passes with no FIT folders at all.
    if (found.value().isEmpty())
        return fail(Failure(QStringLiteral("No .fit or .json files found in the selected path. "
                                           "Please check your Garmin export data."),
            FailureKind::notFound));
    m_logger.info(QStringLiteral("Discovery complete: found %1 directories with FIT files, %2 "
                                 "directories with JSON files")
                      .arg(result.fitDirectories.size())
                      .arg(result.jsonDirectories.size()));
    return result;
}

// Searches one folder and calls itself for what lies below. `depth` counts the levels descended,
// through folders and zips alike, while `nesting` counts only the zips opened on the way. A
// failure from any level is passed straight up and ends the whole discovery, whereas a missing or
// too deep folder gives an empty success, so its siblings are still searched.
Result<GarminPathDiscovery::DirectoryDiscoveryResult> GarminPathDiscovery::discoverInDirectory(
    GarminArchiveUtils &archives, const QString &folder, int depth, int nesting,
    QStringList &tempDirectories)
{
    DirectoryDiscoveryResult result;
    if (!ExportFolders::isFolder(folder)) {
        m_logger.warning(QStringLiteral("Directory does not exist: %1").arg(folder));
        return result;
    }
    // The starting folder has depth 0, so a folder at exactly kMaxExportFolderDepth is still
    // searched and the next level down is not.
    if (depth > kMaxExportFolderDepth) {
        m_logger.warning(QStringLiteral("Folders nested too deep, not searched: %1").arg(folder));
        return result;
    }
    if (directoryContainsFitFiles(folder, m_logger)) {
        m_logger.debug(QStringLiteral("Found FIT files directly in: %1").arg(folder));
        result.fitDirectories.append(folder);
    }
    if (directoryContainsRelevantJsonFiles(folder, m_logger)) {
        m_logger.debug(QStringLiteral("Found JSON files directly in: %1").arg(folder));
        result.jsonDirectories.append(folder);
    }
    // Nothing below a folder with data files is searched.
    if (!result.isEmpty())
        return result;

    const QDir dir(folder);
    const QString diConnect = dir.filePath(QStringLiteral("DI_CONNECT"));
    // Each of the three folders below is optional and adds to the same result, so one that is
    // missing or holds nothing doesn't hide the others.
    if (ExportFolders::isFolder(diConnect)) {
        m_logger.debug(QStringLiteral("Found DI_CONNECT folder, checking for data..."));
        const QDir di(diConnect);
        const QString uploaded = di.filePath(QStringLiteral("DI-Connect-Uploaded-Files"));
        if (ExportFolders::isFolder(uploaded)) {
            m_logger.debug(
                QStringLiteral("Found DI-Connect-Uploaded-Files, processing zip files..."));
            // Only FIT folders come back from the uploads; JSON files inside those zips are not
            // looked for.
            const auto fitFolders
                = processUploadedFilesDirectory(archives, uploaded, nesting, tempDirectories);
            if (fitFolders.isFailure())
                return fitFolders.error();
            result.fitDirectories += fitFolders.value();
        }
        const QString wellness = di.filePath(QStringLiteral("DI-Connect-Wellness"));
        if (ExportFolders::isFolder(wellness)) {
            m_logger.debug(QStringLiteral("Found DI-Connect-Wellness, checking for JSON files..."));
            if (directoryContainsRelevantJsonFiles(wellness, m_logger))
                result.jsonDirectories.append(wellness);
        }
        const QString aggregator = di.filePath(QStringLiteral("DI-Connect-Aggregator"));
        if (ExportFolders::isFolder(aggregator)) {
            m_logger.debug(
                QStringLiteral("Found DI-Connect-Aggregator, checking for UDS files..."));
            if (directoryContainsRelevantJsonFiles(aggregator, m_logger))
                result.jsonDirectories.append(aggregator);
        }
    }

    // Zips lying beside a DI_CONNECT folder that yielded data are left unopened.
    if (result.isEmpty() && directoryContainsZipFiles(folder, m_logger)) {
        m_logger.debug(QStringLiteral("Found zip files in directory, extracting..."));
        const auto extracted = archives.extractAllZipsInDirectory(folder, nesting + 1);
        if (extracted.isFailure())
            return extracted.error();
        // All extraction folders are recorded before any is searched. The next loop can return
        // early on a failure, and folders not yet recorded by then would escape the cleanup.
        for (const auto &[name, extraction] : extracted.value())
            tempDirectories.append(extraction.extractedPath);
        for (const auto &[name, extraction] : extracted.value()) {
            const auto inner = discoverInDirectory(
                archives, extraction.extractedPath, depth + 1, nesting + 1, tempDirectories);
            if (inner.isFailure())
                return inner.error();
            result.append(inner.value());
        }
    }

    // Also reached when the zips above were opened but held no data. The test runs once, before
    // the loop, so a hit in the first subfolder doesn't stop the others from adding theirs.
    if (result.isEmpty())
        for (const QString &sub : ExportFolders::subfolders(folder)) {
            const auto inner
                = discoverInDirectory(archives, sub, depth + 1, nesting, tempDirectories);
            if (inner.isFailure())
                return inner.error();
            result.append(inner.value());
        }
    return result;
}

// Extracts every zip in the uploads folder one nesting level deeper and returns the folders with
// FIT files among the extracted content. The extraction folders go onto the caller's list as they
// are met.
Result<QStringList> GarminPathDiscovery::processUploadedFilesDirectory(
    GarminArchiveUtils &archives, const QString &folder, int nesting, QStringList &tempDirectories)
{
    QStringList fitFolders;
    const auto extracted = archives.extractAllZipsInDirectory(folder, nesting + 1);
    if (extracted.isFailure()) {
        // A broken upload leaves the rest of the export importable; a broken limit does not.
        if (extracted.error().is(FailureKind::range))
            return extracted.error();
        m_logger.error(QStringLiteral("Failed to process uploaded files directory"),
            extracted.error().message);
        // The empty list counts as success, so the caller goes on to the wellness and aggregator
        // folders.
        return fitFolders;
    }
    for (const auto &[name, extraction] : extracted.value()) {
        tempDirectories.append(extraction.extractedPath);
        // FIT files at the top of an extraction settle it with that single folder; only otherwise
        // is the tree below walked.
        if (directoryContainsFitFiles(extraction.extractedPath, m_logger))
            fitFolders.append(extraction.extractedPath);
        else
            fitFolders += findAllDirectoriesWithFitFiles(extraction.extractedPath);
    }
    m_logger.info(QStringLiteral("Processed %1 zip files from uploaded files directory")
                      .arg(extracted.value().size()));
    return fitFolders;
}

// Unlike discoverInDirectory, this only gathers FIT folders: it opens no zips and ignores JSON
// files.
QStringList GarminPathDiscovery::findAllDirectoriesWithFitFiles(const QString &folder)
{
    QStringList found;
    ExportFolders::walk(folder, [&](const QString &sub, int) {
        if (directoryContainsFitFiles(sub, m_logger))
            found.append(sub);
        // The answer is the same for a match and a miss, so finding FIT files in a folder has no
        // effect on how the walk proceeds.
        return true;
    });
    return found;
}

} // namespace velmora
