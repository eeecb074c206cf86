#pragma once

#include "core/foundation/common/channels/method_channel.h"

#include <QString>

#include <functional>

namespace velmora {

/// Environment variable naming the folder that stands for the application's iCloud container
/// on systems without iCloud Drive.
inline constexpr char kICloudDirectoryEnvironmentVariable[] = "VELMORA_ICLOUD_DIR";

/// Gives the container folder, or the empty text when there is none. Asked on every call.
using ICloudContainerLocator = std::function<QString()>;

/// The container folder named by VELMORA_ICLOUD_DIR, or the empty text.
QString iCloudContainerFromEnvironment();

/// The host side of the iCloud channel where the platform has no iCloud container API: a
/// configured folder stands for the container. Stateless; every call asks the locator again.
///
/// - "isICloudAvailable": true when a container folder is named.
/// - "getICloudDocumentsPath": "<container>/Documents", created when nothing stands there;
///   "ICLOUD_UNAVAILABLE" / "iCloud is not available" when no folder is named or the named one
///   is not there (an unmounted drive must not be recreated locally); "DIRECTORY_ERROR" /
///   "Failed to create iCloud directory" when the Documents folder cannot be made.
/// - any other method, matched case-sensitively: not implemented.
///
/// Apple builds answer through the native container API in the host program instead.
Result<Value> handleICloudChannelCall(
    const QString &method, const Value &arguments, const ICloudContainerLocator &locator);

/// Registers the handler on "com.velmora/icloud". The host calls this at start-up on builds
/// without the native channel; a later registration replaces an earlier one.
void registerICloudChannelHandler(
    MethodChannelRegistry &registry = MethodChannelRegistry::instance(),
    ICloudContainerLocator locator = iCloudContainerFromEnvironment);

} // namespace velmora
