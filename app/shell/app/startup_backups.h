#pragma once

#include <QString>

#include <memory>

namespace velmora {

class ICloudBackupAccess;
class ICloudBackupService;
class PreferencesStore;
class ServiceRegistry;

/// The backup service of the program: sets of the live stores under appDataDirectory in the
/// iCloud container the iCloud channel names (none named: iCloud is unavailable). It finds the
/// stores in registry when it runs, so one made over an empty registry restores before they open.
std::shared_ptr<ICloudBackupService> makeICloudBackupService(ServiceRegistry &registry,
    std::shared_ptr<PreferencesStore> preferences, const QString &appDataDirectory);

/// Registers the program's backup service over the registered preferences and the data folder
/// (nothing when either is missing). Before the settings holder, which backs up through it.
void registerICloudBackupService(ServiceRegistry &registry);

/// The settings holder's view of the registered backup service; null when none is registered.
std::shared_ptr<ICloudBackupAccess> iCloudBackupAccessFrom(ServiceRegistry &registry);

/// Watches the application's state for the daily backup for as long as registry holds it; the
/// check and the backup run on a worker.
void registerBackupLifecycleObserver(ServiceRegistry &registry);

} // namespace velmora
