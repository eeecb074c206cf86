#include "app.h"

#include "common/storage/in_memory_stores.h"
#include "common/storage/keychain_secure_storage.h"
#include "common/storage/preferences_store.h"
#include "common/storage/qsettings_preferences_store.h"
#include "config.h"
#include "data/database/database_services.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/sample_store_services.h"
#include "core/registry/service_registry.h"
#include "dependency_injection.h"
#include "features/settings/providers/locale_provider.h"
#include "core/metric_query/metric_query_services.h"
#include "http_api/http_api_startup.h"
#include "navigation/app_initialization.h"
#include "navigation/velmora_app.h"
#include "settings/abstract_settings_repository.h"
#include "settings/settings_services.h"
#include "settings/velmora_directories.h"

#include <stdexcept>

namespace velmora {

namespace {

/// The initialisation steps of the subsystems built so far; the others keep their defaults,
/// which log and do nothing.
class ShellInitializationSteps : public AppInitializationSteps
{
public:
    void openRelationalDatabase(ServiceRegistry &registry) override
    {
        ensureSettingsServices(registry);
        const QString directory = dataDirectory(registry);
        registerDatabaseServices(registry, std::make_shared<VelmoraDatabase>(directory));
    }

    bool initializeSampleStore(ServiceRegistry &registry) override
    {
        const auto store = velmora::initializeSampleStore(registry, dataDirectory(registry));
        if (store.isFailure())
            throw std::runtime_error(store.error().message.toStdString());
        return true;
    }

    void initializeDependencies(ServiceRegistry &registry) override
    {
        velmora::initializeDependencies(registry);
        // Under the test runner the stores are torn down while a background load could run.
        if (&registry == &ServiceRegistry::instance() && !isTestEnvironment())
            initializeQueryableMetricsInBackground();
    }

    void loadSettingsHolder(ServiceRegistry &registry) override
    {
        if (!registry.isRegistered<AbstractSettingsRepository>())
            return AppInitializationSteps::loadSettingsHolder(registry);
        const auto holder = loadSettingsNotifier(registry);
        if (holder.isFailure())
            throw std::runtime_error(holder.error().message.toStdString());
    }

    void provideDefaultSettingsHolder(ServiceRegistry &registry) override
    {
        // loadSettingsNotifier registers a holder on the default record when loading fails, so
        // a second one is made only when none is registered.
        if (registry.isRegistered<SettingsNotifier>()
            || !registry.isRegistered<AbstractSettingsRepository>())
            return;
        (void)loadSettingsNotifier(registry);
    }

    void startHttpApiServer(ServiceRegistry &registry) override
    {
        // Handlers run on the server's own threads; the start itself only binds the port.
        const auto started = startHttpApiServerFromRegistry(registry);
        if (started.isFailure())
            throw std::runtime_error(started.error().message.toStdString());
    }

    std::optional<bool> aiFeaturesEnabled(ServiceRegistry &registry) override
    {
        const auto holder = registry.tryFind<SettingsNotifier>();
        if (!holder)
            return std::nullopt;
        return holder->settings().aiFeaturesEnabled;
    }

    QString loadLanguageCode(ServiceRegistry &registry) override
    {
        auto locale = registry.tryFind<LocaleProvider>();
        if (!locale) {
            const auto preferences = registry.tryFind<PreferencesStore>();
            if (!preferences)
                return AppInitializationSteps::loadLanguageCode(registry);
            locale = registry.put(std::make_shared<LocaleProvider>(preferences));
        }
        return locale->locale().value_or(QString());
    }

private:
    // The data directory follows the storage location, so the settings come first. Under the
    // test runner nothing touches the user's preferences or keychain.
    static void ensureSettingsServices(ServiceRegistry &registry)
    {
        if (registry.isRegistered<AbstractSettingsRepository>())
            return;
        SettingsServiceDependencies dependencies;
        if (isTestEnvironment()) {
            dependencies.preferences = std::make_shared<InMemoryPreferencesStore>();
            dependencies.secureStorage = std::make_shared<InMemorySecureStorage>();
            dependencies.athleteSettingsWithoutDisk = true;
        } else {
            dependencies.preferences = std::make_shared<QSettingsPreferencesStore>();
            dependencies.secureStorage =
                std::make_shared<KeychainSecureStorage>(namespacedStorageName(QStringLiteral("velmora")));
        }
        dependencies.preferences = registry.put<PreferencesStore>(dependencies.preferences);
        dependencies.secureStorage = registry.put<SecureStorage>(dependencies.secureStorage);
        registerSettingsServices(registry, dependencies);
    }

    static QString dataDirectory(ServiceRegistry &registry)
    {
        const QString directory = getVelmoraAppDirectory(registry);
        if (directory.isEmpty())
            throw std::runtime_error("The application data directory is not available");
        return directory;
    }
};

} // namespace

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return new VelmoraApp(
        std::make_shared<ShellInitializationSteps>(), ServiceRegistry::instance(), parent);
}

} // namespace velmora
