#include "app.h"

#include "common/storage/preferences_store.h"
#include "core/registry/service_registry.h"
#include "dependency_injection.h"
#include "features/settings/providers/locale_provider.h"
#include "navigation/app_initialization.h"
#include "navigation/velmora_app.h"
#include "settings/abstract_settings_repository.h"
#include "settings/settings_services.h"

#include <stdexcept>

namespace velmora {

namespace {

/// The initialisation steps of the subsystems built so far; the others keep their defaults,
/// which log and do nothing.
class ShellInitializationSteps : public AppInitializationSteps
{
public:
    void initializeDependencies(ServiceRegistry &registry) override
    {
        velmora::initializeDependencies(registry);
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
};

} // namespace

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return new VelmoraApp(
        std::make_shared<ShellInitializationSteps>(), ServiceRegistry::instance(), parent);
}

} // namespace velmora
