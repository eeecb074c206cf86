// The settings pages: the desktop and compact settings, the advanced settings, the tag types'
// page and the licences page.
#pragma once

#include "stores/settings/settings_model.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class HttpApiRunningStream;
class SettingsNotifier;

/// The state of the advanced settings: the custom assistant address and the local HTTP API's
/// switch, port and Basic authentication, with whether the server runs now. The texts are the
/// form's fields; the observables follow the stored settings and the server's running state.
class AdvancedSettingsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(int port READ port NOTIFY changed)
    Q_PROPERTY(
        bool useAuthentication READ useAuthentication WRITE setUseAuthentication NOTIFY changed)

public:
    static constexpr int kDefaultPort = 19001;

    /// The start hook runs here: the fields from the holder's settings, the running state and
    /// its stream. isServerRunning is the server's state now (the process's server when empty).
    AdvancedSettingsController(std::shared_ptr<SettingsNotifier> settings,
        HttpApiRunningStream *runningStream = nullptr, std::function<bool()> isServerRunning = {},
        QObject *parent = nullptr);
    ~AdvancedSettingsController() override;

    /// The ready hook: follows every later change of the stored settings.
    void onReady();
    /// The close hook: stops following the settings and the server.
    void onClose();

    QString llmUrl() const { return m_llmUrl; }
    QString portText() const { return m_portText; }
    QString username() const { return m_username; }
    QString password() const { return m_password; }
    void setLlmUrl(const QString &text);
    /// Every text is kept; port follows only a whole number from 1024 to 65535.
    void setPortText(const QString &text);
    void setUsername(const QString &text);
    void setPassword(const QString &text);

    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    bool isRunning() const { return m_isRunning; }
    int port() const { return m_port; }
    bool useAuthentication() const { return m_useAuthentication; }
    void setUseAuthentication(bool use);

    const std::shared_ptr<SettingsNotifier> &settingsNotifier() const { return m_settings; }

Q_SIGNALS:
    void changed();
    /// The form's texts were replaced from the stored settings.
    void textsChanged();

private:
    void syncFromSettings(const SettingsModel &settings);

    std::shared_ptr<SettingsNotifier> m_settings;
    QString m_llmUrl, m_portText, m_username, m_password;
    bool m_isEnabled = false;
    bool m_isRunning = false;
    int m_port = kDefaultPort;
    bool m_useAuthentication = true;
    QMetaObject::Connection m_runningSubscription;
    QMetaObject::Connection m_settingsListener;
};

} // namespace velmora
