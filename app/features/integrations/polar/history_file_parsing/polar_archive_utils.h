#pragma once

#include "features/integrations/history_import/export_archive.h"

#include <optional>

namespace velmora {

/// The archive module of the Polar history import: its folders are named "polar_extract_…", and
/// it reports no progress.
class PolarArchiveUtils : public ExportArchiveUtils
{
public:
    explicit PolarArchiveUtils(QString extractionRoot = {}, ExtractionLimits limits = {},
        Logger &logger = getLogger("integrations"))
        : ExportArchiveUtils(
            QStringLiteral("polar_extract_"), std::move(extractionRoot), limits, logger)
    {
    }

    Result<ZipExtractionResult> extractZipToTemp(const QString &zipPath, int nesting = 1)
    {
        return ExportArchiveUtils::extractZipToTemp(zipPath, nesting);
    }
};

} // namespace velmora
