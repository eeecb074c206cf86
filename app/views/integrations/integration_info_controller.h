#pragma once

#include "core/foundation/types/integrations.h"
#include "core/foundation/utils/date_time_range.h"
#include "features/integrations/base_sync.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

class Clock;
class HttpClient;
class Logger;
class ServiceRegistry;

/// What an integration page's controller reaches outside itself, looked up when used (the sync
/// function and the sign-in holder are registered after the controllers).
struct IntegrationInfoServices
{
    std::function<std::shared_ptr<HttpClient>()> backend;
    std::function<std::shared_ptr<SyncFunction>()> syncFunction;
    /// Reads the backend user record again (force: even within 30 s of the last read) and hands
    /// the connected service names to done on the interface thread (none listed when the record
    /// cannot be read). False, and done never called, without a sign-in holder.
    std::function<bool(bool force, std::function<void(QStringList)> done)> readConnected;
    const Clock *clock = nullptr; ///< the system clock when null

    /// Over the registry's backend client, the sync function under "syncFunction" and the
    /// sign-in holder; the hooks keep a pointer to the registry.
    static IntegrationInfoServices fromRegistry(ServiceRegistry &registry);
};

/// The connection state and the manual-sync range of one integration's page. One per
/// integration for the process, so both outlive the page. Interface thread; the backend, the
/// record read and the sync run on workers.
class IntegrationInfoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)

public:
    IntegrationInfoController(
        IntegrationPtr integration, IntegrationInfoServices services, QObject *parent = nullptr);
    ~IntegrationInfoController() override;

    const AvailableIntegration &integration() const { return *m_integration; }
    const IntegrationPtr &integrationPtr() const { return m_integration; }

    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);
    bool isConnected() const { return m_isConnected; }
    void setConnected(bool connected);
    /// The last 365 days at first, then the range the user chose last.
    const DateTimeRange &syncRange() const { return m_syncRange; }
    void setSyncRange(const DateTimeRange &range);
    /// The picker's range: a missing start is 28 days before now, a missing end now.
    void setSyncRange(std::optional<DateTime> start, std::optional<DateTime> end);

    /// The first status check, started at registration.
    void onInit() { checkWebIntegrationStatus(); }
    /// Reads the record again (at most once in 30 s) and sets connected from it; nothing
    /// without a sign-in holder. An answer overtaken by a connect or disconnect is dropped.
    void checkWebIntegrationStatus(std::function<void()> done = {});
    /// Runs the one sync function over the range on a worker.
    void startSync(const DateTimeRange &range, std::function<void(SyncOutcome)> done = {});
    /// DELETE "/api/<name>/connection-status"; 200 or 204 clears connected and reads the record
    /// again at once. done gets whether it was cleared.
    void disconnectOauth(std::function<void(bool)> done = {});
    /// A native flow ended well: connected, and the record read again at once.
    void connectSucceeded();

Q_SIGNALS:
    void changed();

private:
    void readRecord(bool force, std::function<void()> done);

    IntegrationPtr m_integration;
    IntegrationInfoServices m_services;
    const Clock &m_clock;
    Logger &m_log;
    bool m_isLoading = false;
    bool m_isConnected = false;
    DateTimeRange m_syncRange;
    // Raised by every change of connected made here; a check begun before it is stale.
    uint64_t m_connectionGeneration = 0;
    QObject *m_disconnects;
    QObject *m_syncs;
};

class OuraIntegrationInfoController final : public IntegrationInfoController
{
    Q_OBJECT
public:
    explicit OuraIntegrationInfoController(
        IntegrationInfoServices services, QObject *parent = nullptr);
};

class PolarIntegrationPageController final : public IntegrationInfoController
{
    Q_OBJECT
public:
    explicit PolarIntegrationPageController(
        IntegrationInfoServices services, QObject *parent = nullptr);
};

} // namespace velmora
