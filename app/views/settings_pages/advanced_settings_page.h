#pragma once

#include "core/foundation/types/result.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace velmora {

class AdvancedSettingsController;
class WidgetSettingsContext;
class VelmoraSwitch;
class VelmoraButton;
class VelmoraTextField;
struct HttpServerSettings;

/// What the page applies a save with.
struct AdvancedSettingsPageServices
{
    /// Restarts the local HTTP API on the saved settings (stops it when they disable it). Runs
    /// on a worker.
    std::function<VoidResult(const HttpServerSettings &settings)> restartServer;
    /// The stored map tile server ("" when cleared); runs on a worker.
    std::function<QString()> mapTileServer;
    /// Stores the map tile server ("" for none); runs on a worker.
    std::function<VoidResult(const QString &server)> saveMapTileServer;
    /// Hands the stored server to the maps made from now on; on the interface thread.
    std::function<void()> applyMapTileServer;
};

/// The advanced settings: the custom assistant address and the local HTTP API (switch, port,
/// user name and password). "Save" stores them through the settings holder (the password into
/// secure storage) and restarts the API on them; nothing waits on the interface thread.
class AdvancedSettingsPage : public QWidget
{
    Q_OBJECT
public:
    AdvancedSettingsPage(std::shared_ptr<AdvancedSettingsController> controller,
        AdvancedSettingsPageServices services, QWidget *parent = nullptr);
    ~AdvancedSettingsPage() override;

    AdvancedSettingsController *controller() const { return m_controller.get(); }
    VelmoraTextField *llmUrlField() const { return m_llmUrl; }
    VelmoraTextField *tileServerField() const { return m_tileServer; }
    VelmoraTextField *portField() const { return m_port; }
    VelmoraTextField *usernameField() const { return m_username; }
    VelmoraTextField *passwordField() const { return m_password; }
    VelmoraSwitch *enabledSwitch() const { return m_enabledSwitch; }
    VelmoraSwitch *authenticationSwitch() const { return m_authSwitch; }
    QString statusText() const;
    WidgetSettingsContext *settingsContext() const { return m_context.get(); }
    QString errorText() const { return m_error; }
    bool isSaving() const { return m_saving; }

    /// The "Save" button's action.
    void save();

Q_SIGNALS:
    /// A save has ended: stored and applied, or refused or failed (errorText says why).
    void saveFinished(bool ok);

private:
    void refresh();
    void loadTexts();
    void setError(const QString &text);
    void finish(bool ok);
    void saveTileServer(const QString &server);

    std::shared_ptr<AdvancedSettingsController> m_controller;
    AdvancedSettingsPageServices m_services;
    std::unique_ptr<WidgetSettingsContext> m_context;
    VelmoraTextField *m_llmUrl;
    VelmoraTextField *m_tileServer;
    bool m_tileServerLoaded = false;
    // The tile server's reads and writes answer here: background work keeps only a context's
    // latest request, and the settings' save and the server's restart run on the page's.
    QObject *m_tileServerWork;
    VelmoraSwitch *m_enabledSwitch;
    VelmoraTextField *m_port;
    VelmoraSwitch *m_authSwitch;
    VelmoraTextField *m_username;
    VelmoraTextField *m_password;
    QLabel *m_status;
    QLabel *m_errorLabel;
    QLabel *m_passwordUnreadable;
    VelmoraButton *m_saveButton;
    QWidget *m_credentials;
    QString m_error;
    bool m_saving = false;
};

} // namespace velmora
