#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <optional>

namespace velmora {

/// Where backups go: whether iCloud Drive can be used and the Documents folder of the
/// application's container. The program answers through the iCloud channel; tests use a folder.
class CloudDocumentsFolder
{
public:
    virtual ~CloudDocumentsFolder() = default;
    virtual Result<bool> isICloudAvailable() const = 0;
    virtual Result<std::optional<QString>> getICloudDocumentsPath() const = 0;
};

/// The channel client as a documents folder.
class ICloudChannelFolder final : public CloudDocumentsFolder
{
public:
    Result<bool> isICloudAvailable() const override;
    Result<std::optional<QString>> getICloudDocumentsPath() const override;
};

} // namespace velmora
