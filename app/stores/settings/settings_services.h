#pragma once

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/types/clock.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/velmora_directories.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class AbstractAthleteSettingsRepository;
class ICloudService;
class ServiceRegistry;

/// What the settings area is built on; every root can be replaced (tests use temporary folders).
struct SettingsServiceDependencies
{
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecureStorage> secureStorage;
    std::function<QString()> documentsFolder = standardDocumentsFolder;
    /// The iCloud channel client; the process-wide one when null.
    const ICloudService *iCloud = nullptr;
    const Clock *clock = nullptr;
    /// Under the UI test runner the athlete settings file is not touched.
    bool athleteSettingsWithoutDisk = false;
    /// Made and loaded beforehand (start-up does it off the interface thread); built here on
    /// the stores above when null.
    std::shared_ptr<VelmoraDirectories> directories;
    std::shared_ptr<AbstractSettingsRepository> repository;
    /// The athlete profile's store; its file in the settings directory when null.
    std::shared_ptr<AbstractAthleteSettingsRepository> athleteProfile;
};

/// Registers the settings area's services: VelmoraDirectories, the settings repository
/// (AbstractSettingsRepository, eager, loaded at once), and, bound to the configuration
/// directory of the loaded settings, the one AthleteSettingsNotifier and, built on first
/// lookup, AbstractAthleteSettingsRepository (every save through that holder),
/// SaveAthleteSettingsUseCase, SyncAthleteSettingsUseCase and UpdateAthleteSettingsUseCase.
void registerSettingsServices(
    ServiceRegistry &registry, const SettingsServiceDependencies &dependencies);

/// Builds the settings holder from the registered repository, computes its folders and registers
/// it; falls back to the default record when that fails. A failure only when no repository is
/// registered.
Result<std::shared_ptr<SettingsNotifier>> loadSettingsNotifier(
    ServiceRegistry &registry, SettingsNotifierServices services = {});

} // namespace velmora
