#pragma once

#include "features/integrations/history_import/export_archive.h"

namespace velmora {

/// The archive module of the Garmin history import: its folders are named "garmin_extract_…".
class GarminArchiveUtils : public ExportArchiveUtils
{
public:
    explicit GarminArchiveUtils(QString extractionRoot = {}, ExtractionLimits limits = {},
        Logger &logger = getLogger("integrations"))
        : ExportArchiveUtils(
            QStringLiteral("garmin_extract_"), std::move(extractionRoot), limits, logger)
    {
    }
};

} // namespace velmora
