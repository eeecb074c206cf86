/*
 * Keeps the connected flag and the sync range behind one integration's page and carries out its
 * connection checks, disconnects and syncs. Setters announce a change through the one changed()
 * signal, and slow work answers later through callbacks. The backend record decides whether the
 * service is connected, but a connect or disconnect made here takes effect at once and is then
 * confirmed by a forced read. A generation counter keeps answers from older reads from undoing it.
 */
#include "views/integrations/integration_info_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "features/integrations/integration_services.h"
#include "views/authentication/auth_notifier.h"

#include <QPointer>

namespace velmora {

// Each hook searches the registry when it is called, so services registered later are still found.
// The hooks hold a plain pointer, so the registry has to outlive them. The clock stays null, which
// selects the system clock.
IntegrationInfoServices IntegrationInfoServices::fromRegistry(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    IntegrationInfoServices s;
    s.backend = [r] { return r->tryFind<HttpClient>(); };
    s.syncFunction = [r] { return r->tryFind<SyncFunction>(kSyncFunctionTag); };
    s.readConnected = [r](bool force, std::function<void(QStringList)> done) {
        auto auth = r->tryFind<AuthNotifier>();
        if (!auth)
            return false;
        QPointer<AuthNotifier> holder(auth.get());
        // Runs after the reload, so the list comes from the record just read. If the notifier has
        // been destroyed by then, the read ends without calling done.
        auto then = [holder, done] {
            if (!holder)
                return;
            holder->getActiveIntegrations([done](std::vector<IntegrationWithMethod> list) {
                QStringList names;
                for (const IntegrationWithMethod &entry : list)
                    names << entry.name;
                done(names);
            });
        };
        if (force)
            auth->forceReload(then);
        else
            auth->reload(true, then);
        return true;
    };
    return s;
}

// The services parameter has been moved from by the time the clock is chosen, so the choice reads
// m_services; this works because m_services is declared before m_clock. A clock passed in is kept
// by reference and has to outlive the controller.
IntegrationInfoController::IntegrationInfoController(
    IntegrationPtr integration, IntegrationInfoServices services, QObject *parent)
    : QObject(parent), m_integration(std::move(integration)), m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : Clock::system()),
      m_log(getLogger("integrations")), m_disconnects(new QObject(this)), m_syncs(new QObject(this))
{
    const DateTime now = m_clock.now();
    m_syncRange = {now.subtract(Duration::days(365)), now};
}

IntegrationInfoController::~IntegrationInfoController() = default;

// Emits only on a real change, as the other setters do, so listeners are not woken by repeated
// values.
void IntegrationInfoController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT changed();
}

// Leaves the generation alone. A caller whose value must win over a running check raises it first,
// as connectSucceeded() does.
void IntegrationInfoController::setConnected(bool connected)
{
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    Q_EMIT changed();
}

void IntegrationInfoController::setSyncRange(const DateTimeRange &range)
{
    if (m_syncRange == range)
        return;
    m_syncRange = range;
    Q_EMIT changed();
}

void IntegrationInfoController::setSyncRange(
    std::optional<DateTime> start, std::optional<DateTime> end)
{
    // One clock reading serves both ends, so with both missing the range is exactly 28 days long.
    const DateTime now = m_clock.now();
    setSyncRange({start.value_or(now.subtract(Duration::days(28))), end.value_or(now)});
}

// Remembers the generation at the start and applies the answer only if it still matches. Say a
// check starts at generation 4 and a connect raises it to 5: the older answer is dropped, yet done
// still runs. So done means the read has ended, not that its result was used. Without a sign-in
// holder done is not called.
void IntegrationInfoController::readRecord(bool force, std::function<void()> done)
{
    if (!m_services.readConnected)
        return;
    const uint64_t generation = m_connectionGeneration;
    QPointer<IntegrationInfoController> self(this);
    const QString name = m_integration->name();
    (void)m_services.readConnected(force, [self, generation, name, done](QStringList names) {
        if (!self)
            return;
        if (generation == self->m_connectionGeneration)
            self->setConnected(names.contains(name));
        if (done)
            done();
    });
}

void IntegrationInfoController::checkWebIntegrationStatus(std::function<void()> done)
{
    readRecord(false, std::move(done));
}

void IntegrationInfoController::connectSucceeded()
{
    // Raised before the forced read, which has to carry the new number; otherwise its own answer
    // would be dropped as stale.
    ++m_connectionGeneration;
    setConnected(true);
    readRecord(true, {});
}

void IntegrationInfoController::startSync(
    const DateTimeRange &range, std::function<void(SyncOutcome)> done)
{
    std::shared_ptr<SyncFunction> sync
        = m_services.syncFunction ? m_services.syncFunction() : nullptr;
    if (!sync) {
        m_log.warning(QStringLiteral("No sync function: ") + m_integration->name()
            + QStringLiteral(" is not synced"));
        // Here done runs before startSync() returns, unlike on the normal path, so callers must be
        // ready for an immediate answer.
        if (done)
            done(SyncError {QStringLiteral("The sync function is not registered"), std::nullopt});
        return;
    }
    // The worker gets its own shared reference and a copy of the range, and does not touch the
    // controller's members.
    IntegrationPtr integration = m_integration;
    runInBackground(
        m_syncs, [sync, integration, range] { return (*sync)(*integration, range); },
        [done](SyncOutcome outcome) {
            if (done)
                done(std::move(outcome));
        });
}

// Passes false to done for a missing client, a failed request or an unaccepted status, and leaves
// the connected flag as it was in each case.
void IntegrationInfoController::disconnectOauth(std::function<void(bool)> done)
{
    std::shared_ptr<HttpClient> client = m_services.backend ? m_services.backend() : nullptr;
    const QString path = QStringLiteral("/api/%1/connection-status").arg(m_integration->name());
    if (!client) {
        m_log.error(QStringLiteral("Error disconnecting from ") + path
            + QStringLiteral(": no backend client"));
        if (done)
            done(false);
        return;
    }
    runInBackground(
        m_disconnects, [client, path] { return client->deleteRequest(path); },
        [this, path, done](HttpResult result) {
            if (result.isFailure()) {
                m_log.error(QStringLiteral("Error disconnecting from ") + path
                    + QStringLiteral(": ") + result.error().toString());
                if (done)
                    done(false);
                return;
            }
            const int status = result.response().statusCode;
            // A status such as 202 does not count as cleared: the flag stays and done gets false.
            const bool cleared = status == 200 || status == 204;
            if (cleared) {
                // A check begun before the deletion may still report the service as connected; the
                // new generation makes that answer stale.
                ++m_connectionGeneration;
                setConnected(false);
                // Read again now: a throttled check would read the old record and flip back.
                readRecord(true, {});
            }
            if (done)
                done(cleared);
        });
}

// The integration is created here, so the caller supplies only the services; the Polar controller
// below does the same.
OuraIntegrationInfoController::OuraIntegrationInfoController(
    IntegrationInfoServices services, QObject *parent)
    : IntegrationInfoController(std::make_shared<OuraIntegration>(), std::move(services), parent)
{
}

PolarIntegrationPageController::PolarIntegrationPageController(
    IntegrationInfoServices services, QObject *parent)
    : IntegrationInfoController(std::make_shared<PolarIntegration>(), std::move(services), parent)
{
}

} // namespace velmora

#include "moc_integration_info_controller.cpp"
