#pragma once

#include "views/storage_dialogs/restore_backup_dialog.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace velmora {

class AuthNotifier;
class Clock;
class LocaleProvider;
class ServiceRegistry;
class SettingsNotifier;

/// What the settings pages read and open. Only the settings holder is required; an empty hook
/// leaves its card or row out.
struct SettingsPageDependencies
{
    using PageFactory = std::function<QWidget *(QWidget *parent)>;

    std::shared_ptr<SettingsNotifier> settings;
    std::shared_ptr<LocaleProvider> locale;
    QPointer<AuthNotifier> auth;
    RestoreDialogServices restore;
    /// Opens the sign-in view over the context.
    std::function<void(QWidget *context)> openSignIn;
    /// The wide athlete profile card, embedded whole.
    PageFactory athleteSettingsView;
    /// The compact "Athlete" row's page.
    PageFactory athleteSettingsMobile;
    /// The compact "Tags" row's page.
    PageFactory tagsPage;
    /// The compact "Custom Metrics" row's page.
    PageFactory customMetricsPage;
    /// The compact "Custom Scripts" row's page.
    PageFactory customScriptsPage;
    /// The advanced settings (assistant address, local HTTP API).
    PageFactory advancedPage;
    PageFactory licensesPage;
    /// Shows a folder in the file manager; QDesktopServices when empty.
    std::function<bool(const QUrl &folder)> openFolder;
    /// The catalogue's display name of an integration, or none to show the raw name.
    std::function<std::optional<QString>(const QString &name)> integrationLabel;
    /// The "Last backup" line's clock; the system clock when null.
    const Clock *clock = nullptr;

    /// The registered holders and the catalogue; the hooks the registry holds (see
    /// SettingsPageHooks).
    static SettingsPageDependencies fromRegistry(ServiceRegistry &registry);
};

/// The pages of other areas that the settings pages embed, registered by those areas.
struct SettingsPageHooks
{
    SettingsPageDependencies::PageFactory athleteSettingsView;
    SettingsPageDependencies::PageFactory athleteSettingsMobile;
    SettingsPageDependencies::PageFactory customMetricsPage;
    SettingsPageDependencies::PageFactory customScriptsPage;
};

} // namespace velmora
