#pragma once

#include "core/foundation/types/integrations.h"
#include "core/foundation/types/snackbar_type.h"
#include "features/integrations/intervals/intervals_credentials_storage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class IntervalsApiClient;
class Logger;

/// A toast the controller asks the window for.
struct IntervalsNotice
{
    SnackbarType type = SnackbarType::info;
    QString title;
    QString message;
};

/// The intervals.icu connection: whether credentials are stored, the check of new ones against
/// the service and the disconnect. One for the process, registered at start-up. Lives on the
/// interface thread; the keychain and the service are reached on workers.
class IntervalsIntegrationInfoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(bool isValidating READ isValidating NOTIFY changed)
    Q_PROPERTY(QString athleteId READ athleteId NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    /// Builds the client that checks a key; called on a worker.
    using ClientFactory = std::function<std::unique_ptr<IntervalsApiClient>(
        const QString &apiKey, const QString &athleteId)>;
    using NoticeSink = std::function<void(const IntervalsNotice &)>;

    IntervalsIntegrationInfoController(std::shared_ptr<IntervalsCredentialsStorage> storage,
        ClientFactory clients, NoticeSink notices, QObject *parent = nullptr);
    ~IntervalsIntegrationInfoController() override;

    const IntervalsIntegration &integration() const { return m_integration; }
    bool isLoading() const { return m_isLoading; }
    bool isConnected() const { return m_isConnected; }
    bool isValidating() const { return m_isValidating; }
    const QString &athleteId() const { return m_athleteId; }
    const QString &errorMessage() const { return m_errorMessage; }
    const std::shared_ptr<IntervalsCredentialsStorage> &credentialsStorage() const
    {
        return m_storage;
    }

    /// Reads the stored state without waiting for it.
    void onInit();
    void checkConnectionStatus(std::function<void()> done = {});
    /// Checks the values against the service and stores them when it accepts them; done gets
    /// true only then. Empty values and an athlete id the service cannot have are refused
    /// before any request.
    void validateAndSaveCredentials(
        const QString &apiKey, const QString &athleteId, std::function<void(bool)> done = {});
    void disconnect(std::function<void()> done = {});
    /// What a worker found in the keychain (the wizard's checks); interface thread.
    void applyStoredState(bool connected, const QString &athleteId);

Q_SIGNALS:
    void changed();

private:
    void notify(SnackbarType type, const QString &title, const QString &message);

    IntervalsIntegration m_integration;
    std::shared_ptr<IntervalsCredentialsStorage> m_storage;
    ClientFactory m_clients;
    NoticeSink m_notices;
    Logger &m_log;
    // One stream of requests each, so a newer check never drops a validation's answer.
    QObject *m_statusRequests;
    QObject *m_validationRequests;
    QObject *m_disconnectRequests;
    bool m_isLoading = false;
    bool m_isConnected = false;
    bool m_isValidating = false;
    QString m_athleteId;
    QString m_errorMessage;
};

} // namespace velmora
