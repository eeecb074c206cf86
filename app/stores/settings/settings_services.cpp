/*
 * Wires the settings area into a ServiceRegistry in two steps. The first puts the directories, the
 * settings repository and the athlete settings holder in at once and binds the remaining services
 * to factories. The second, loadSettingsNotifier, looks up the directories and the repository,
 * builds the notifier on them and puts it into the same registry, so it fails with notFound when
 * they have not been registered. Objects supplied in the dependencies take precedence over ones
 * built here.
 */
#include "stores/settings/settings_services.h"

#include "core/foundation/config.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/settings/data/repositories/athlete_settings_holder_repository.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "stores/settings/data/use_cases/update_athlete_settings_use_case.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/providers/athlete_settings_notifier.h"

#include <QElapsedTimer>

namespace velmora {

namespace {

std::shared_ptr<AbstractAthleteSettingsRepository> athleteProfileStore(
    const SettingsServiceDependencies &deps, const QString &settingsDirectory)
{
    if (deps.athleteProfile)
        return deps.athleteProfile;
    const Clock &clock = deps.clock ? *deps.clock : Clock::system();
    return std::make_shared<FileAthleteSettingsRepository>(
        settingsDirectory, clock, deps.athleteSettingsWithoutDisk);
}

} // namespace

void registerSettingsServices(ServiceRegistry &registry, const SettingsServiceDependencies &deps)
{
    const ICloudService &iCloud = deps.iCloud ? *deps.iCloud : ICloudService::instance();
    auto directories = registry.put(deps.directories
            ? deps.directories
            : std::make_shared<VelmoraDirectories>(deps.preferences, iCloud, deps.documentsFolder));
    auto repository = registry.put<AbstractSettingsRepository>(deps.repository
            ? deps.repository
            : std::make_shared<FileSettingsRepository>(deps.preferences, deps.secureStorage));
    (void)repository->loadSettings();

    // Bound once: a change of storage location takes effect at the next start.
    const QString settingsDirectory = directories->settingsDirectory();
    // Comes after the repository's load because the directory it is bound to must be that of the
    // loaded settings. The holder starts on the default settings.
    auto holder = registry.put(std::make_shared<AthleteSettingsNotifier>(
        AthleteSettings::defaultSettings(), athleteProfileStore(deps, settingsDirectory)));
    // The captured shared pointer keeps the holder alive for as long as the factory exists.
    registry.lazyPut<AbstractAthleteSettingsRepository>(
        [holder] { return std::make_shared<AthleteSettingsHolderRepository>(holder); });
    registry.lazyPut<SaveAthleteSettingsUseCase>(
        [] { return std::make_shared<SaveAthleteSettingsUseCase>(); });
    registry.lazyPut<SyncAthleteSettingsUseCase>(
        [] { return std::make_shared<SyncAthleteSettingsUseCase>(); });
    // The store is looked up when the factory runs, not now. The registry is captured by
    // reference, so it must still exist at that moment.
    registry.lazyPut<UpdateAthleteSettingsUseCase>([&registry] {
        auto store = registry.find<AbstractAthleteSettingsRepository>();
        return std::make_shared<UpdateAthleteSettingsUseCase>(store, store);
    });
}

Result<std::shared_ptr<SettingsNotifier>> loadSettingsNotifier(
    ServiceRegistry &registry, SettingsNotifierServices services)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const auto logTime = [&] {
        getLogger("settings")
            .info(QStringLiteral("Time taken to load settings: %1ms").arg(stopwatch.elapsed()));
    };
    auto repository = registry.tryFind<AbstractSettingsRepository>();
    auto directories = registry.tryFind<VelmoraDirectories>();
    if (!repository || !directories) {
        logTime();
        return Failure(
            QStringLiteral("Settings repository is not registered"), FailureKind::notFound);
    }
    // Settings are read again here, so the notifier starts from what the repository returns now
    // rather than from the load done at registration.
    auto holder = std::make_shared<SettingsNotifier>(
        repository->loadSettings(), repository, directories, std::move(services));
    // Both loads run before the put, so code that finds this notifier through the registry gets it
    // with them already done.
    holder->loadDatabasePath();
    holder->loadAutoUpdatePreference();
    holder = registry.put(holder);
    logTime();
    return holder;
}

} // namespace velmora
