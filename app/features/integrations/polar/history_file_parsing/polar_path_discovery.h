#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/polar/history_file_parsing/polar_archive_utils.h"

#include <QString>
#include <QStringList>

namespace velmora {

/// The folders of a Polar export that hold JSON files (each once, sorted), and the extraction
/// folders made on the way.
struct PolarPathDiscoveryResult
{
    QStringList jsonDirectories;
    QStringList tempDirectories;
};

/// Finds every folder at or below a picked Polar export (a zip file or a folder) that holds a
/// JSON file. An export without any is no failure here.
class PolarPathDiscovery
{
public:
    explicit PolarPathDiscovery(QString extractionRoot = {}, ExtractionLimits limits = {},
        Logger &logger = getLogger("integrations"));

    Result<PolarPathDiscoveryResult> discoverJsonFilePaths(const QString &pickedPath);

private:
    QStringList discoverJsonDirsInDirectory(const QString &folder);

    QString m_root;
    ExtractionLimits m_limits;
    Logger &m_logger;
};

} // namespace velmora
