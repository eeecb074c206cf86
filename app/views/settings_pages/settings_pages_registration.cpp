#include "views/settings_pages/settings_pages_registration.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/ui_kit/slippy_map/map_tile_setting.h"
#include "query/engine/http_api/http_api_startup.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/settings/settings_notifier.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/views/login_view.h"
#include "views/settings_pages/advanced_settings_controller.h"
#include "views/settings_pages/advanced_settings_page.h"
#include "views/settings_pages/licenses/licenses_page.h"
#include "views/settings_pages/settings_page.h"
#include "views/settings_pages/settings_tags_page.h"
#include "views/storage_dialogs/settings_dialog_context.h"

namespace velmora {

SettingsPageDependencies SettingsPageDependencies::fromRegistry(ServiceRegistry &registry)
{
    SettingsPageDependencies deps;
    deps.settings = registry.tryFind<SettingsNotifier>();
    deps.locale = registry.tryFind<LocaleProvider>();
    if (auto auth = registry.tryFind<AuthNotifier>())
        deps.auth = auth.get();
    deps.restore.backups = registry.tryFind<ICloudBackupService>();
    ServiceRegistry *r = &registry;
    deps.openSignIn
        = [r](QWidget *context) { showLoginView(context, SignInServices::fromRegistry(*r), r); };
    if (auto hooks = registry.tryFind<SettingsPageHooks>()) {
        deps.athleteSettingsView = hooks->athleteSettingsView;
        deps.athleteSettingsMobile = hooks->athleteSettingsMobile;
        deps.customMetricsPage = hooks->customMetricsPage;
        deps.customScriptsPage = hooks->customScriptsPage;
    }
    deps.licensesPage
        = [](QWidget *parent) -> QWidget * { return new LicensesPage(nullptr, parent); };
    deps.integrationLabel = [](const QString &name) -> std::optional<QString> {
        for (const auto &[key, integration] : getAvailableIntegrationsMap())
            if (key == name && integration)
                return integration->displayName();
        return std::nullopt;
    };
    return deps;
}

namespace {

QWidget *buildTagsPage(ServiceRegistry &registry, QWidget *parent)
{
    return new SettingsTagsPage(registry.find<SettingsTagsPageController>(),
        TagScreenServices::fromRegistry(registry), parent);
}

} // namespace

void registerSettingsPages(ServiceRegistry &registry)
{
    auto pages = registry.tryFind<NavigationPages>();
    if (!pages)
        pages = registry.put(std::make_shared<NavigationPages>());
    ServiceRegistry *r = &registry;
    registry.lazyPut<SettingsTagsPageController>(
        [] { return std::make_shared<SettingsTagsPageController>(); });
    registry.lazyPut<AdvancedSettingsController>([r] {
        return std::make_shared<AdvancedSettingsController>(r->tryFind<SettingsNotifier>());
    });

    pages->set(6, [r](QWidget *parent) -> QWidget * {
        SettingsPageDependencies deps = SettingsPageDependencies::fromRegistry(*r);
        if (!deps.settings)
            return nullptr;
        if (r->tryFind<VelmoraDatabase>())
            deps.tagsPage = [r](QWidget *p) { return buildTagsPage(*r, p); };
        deps.advancedPage = [r](QWidget *p) -> QWidget * {
            AdvancedSettingsPageServices services;
            services.restartServer = [r](const HttpServerSettings &settings) {
                return restartHttpApiServerFromSettings(settings, httpApiServicesFromRegistry(*r));
            };
            std::weak_ptr<PreferencesStore> preferences = r->tryFind<PreferencesStore>();
            services.mapTileServer
                = [preferences] { return storedMapTileServer(preferences.lock().get()); };
            services.saveMapTileServer = [preferences](const QString &server) -> VoidResult {
                auto store = preferences.lock();
                if (!store)
                    return Failure(tx(l10n::advPreferencesUnavailable));
                return store->setString(QString::fromLatin1(kMapTileServerKey), server);
            };
            services.applyMapTileServer
                = [r] { registerTileSource(*r, TileRegistration::replace); };
            return new AdvancedSettingsPage(r->find<AdvancedSettingsController>(), services, p);
        };
        auto *page = new SettingsPage(deps, parent);
        return page;
    });
    pages->set(8, [r](QWidget *parent) -> QWidget * {
        if (!r->tryFind<VelmoraDatabase>())
            return nullptr;
        return buildTagsPage(*r, parent);
    });
}

} // namespace velmora
