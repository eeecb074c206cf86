/*
 * Holds the editable state of the advanced settings between the stored settings and the form. The
 * constructor seeds the fields and follows the server's running stream, onReady adds the settings
 * notifier, and onClose drops both connections. The setters change this object alone; nothing here
 * writes to the stored settings. A server reported as running turns the switch on, even where the
 * stored setting is off.
 */
#include "views/settings_pages/advanced_settings_controller.h"

#include "query/engine/http_api/http_api_running_stream.h"
#include "query/engine/http_api/http_api_startup.h"
#include "stores/settings/settings_notifier.h"
#include "views/settings_pages/settings_page_rules.h"

namespace velmora {

AdvancedSettingsController::AdvancedSettingsController(std::shared_ptr<SettingsNotifier> settings,
    HttpApiRunningStream *runningStream, std::function<bool()> isServerRunning, QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    // Without a notifier a default model supplies the values, so the form still opens.
    const SettingsModel stored = m_settings ? m_settings->settings() : SettingsModel();
    m_llmUrl = stored.customLLMUrl.value_or(QString());
    m_isEnabled = stored.httpServer.enabled;
    m_port = int(stored.httpServer.port);
    m_portText = QString::number(m_port);
    // A stored user name asks for sign-in even while its password is missing (the keychain
    // did not give it): that is what keeps the interface off, so the switch says so.
    m_username = stored.httpServer.username.value_or(QStringLiteral("velmora"));
    m_password = stored.httpServer.password.value_or(QString());
    m_useAuthentication = stored.httpServer.username.has_value();
    m_isRunning = isServerRunning ? isServerRunning() : isHttpApiServerRunning();
    if (m_isRunning)
        m_isEnabled = true;
    if (!runningStream)
        runningStream = httpApiServerRunningStream();
    m_runningSubscription
        = connect(runningStream, &HttpApiRunningStream::runningChanged, this, [this](bool running) {
              m_isRunning = running;
              // A stop leaves the switch as it is until the stored settings say otherwise.
              if (running)
                  m_isEnabled = true;
              Q_EMIT changed();
          });
}

AdvancedSettingsController::~AdvancedSettingsController()
{
    onClose();
}

void AdvancedSettingsController::onReady()
{
    if (!m_settings || m_settingsListener)
        return;
    // Syncs at once, because the settings may have changed between the constructor and this call.
    syncFromSettings(m_settings->settings());
    m_settingsListener = connect(m_settings.get(), &SettingsNotifier::changed, this,
        [this] { syncFromSettings(m_settings->settings()); });
}

void AdvancedSettingsController::onClose()
{
    QObject::disconnect(m_runningSubscription);
    QObject::disconnect(m_settingsListener);
}

void AdvancedSettingsController::syncFromSettings(const SettingsModel &settings)
{
    // Stored off with the server running gives on; stored off with it stopped gives off.
    m_isEnabled = settings.httpServer.enabled || m_isRunning;
    m_port = int(settings.httpServer.port);
    m_portText = QString::number(m_port);
    // With no stored user name the typed credentials stay in their fields and only the switch goes
    // off. A stored name replaces both, and a missing password empties that field.
    if (settings.httpServer.username) {
        m_username = *settings.httpServer.username;
        m_password = settings.httpServer.password.value_or(QString());
        m_useAuthentication = true;
    } else {
        m_useAuthentication = false;
    }
    Q_EMIT textsChanged();
    Q_EMIT changed();
}

void AdvancedSettingsController::setLlmUrl(const QString &text)
{
    m_llmUrl = text;
}

void AdvancedSettingsController::setPortText(const QString &text)
{
    m_portText = text;
    // From port 19001, the text 80 is kept but the port stays 19001, and no signal goes out; 19002
    // moves the port and emits changed.
    if (const auto port = parseHttpApiPort(text); port && *port != m_port) {
        m_port = *port;
        Q_EMIT changed();
    }
}

void AdvancedSettingsController::setUsername(const QString &text)
{
    m_username = text;
}

void AdvancedSettingsController::setPassword(const QString &text)
{
    m_password = text;
}

void AdvancedSettingsController::setEnabled(bool enabled)
{
    if (m_isEnabled == enabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT changed();
}

void AdvancedSettingsController::setUseAuthentication(bool use)
{
    if (m_useAuthentication == use)
        return;
    m_useAuthentication = use;
    Q_EMIT changed();
}

} // namespace velmora

#include "moc_advanced_settings_controller.cpp"
