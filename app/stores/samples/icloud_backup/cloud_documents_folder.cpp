/*
 * Answers both CloudDocumentsFolder questions by asking the shared ICloudService instance on each
 * call; no answer is kept, and failures pass through unchanged.
 */
#include "stores/samples/icloud_backup/cloud_documents_folder.h"

#include "core/foundation/icloud/icloud_service.h"

namespace velmora {

Result<bool> ICloudChannelFolder::isICloudAvailable() const
{
    return ICloudService::instance().isICloudAvailable();
}

Result<std::optional<QString>> ICloudChannelFolder::getICloudDocumentsPath() const
{
    return ICloudService::instance().getICloudDocumentsPath();
}

} // namespace velmora
