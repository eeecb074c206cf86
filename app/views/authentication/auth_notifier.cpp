/*
 * Keeps the signed-in user and the backend record in memory and moves them through sign-in,
 * refresh, reload, sign-out and account deletion. The asynchronous operations copy the shared
 * pointers they need, make the slow calls in a worker through inBackground, and store the result
 * in a callback on the holder's thread. Auth-state events are queued onto that thread and drive
 * the refresh timer and the integration sync. clearState() raises m_signOutGeneration, and
 * event-driven loads and reloads compare it to discard what they read for an ended session. Until
 * initialize() has finished, the active user and the integration list are reported as empty.
 */
#include "views/authentication/auth_notifier.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/integrations.h"
#include "features/integrations/base_sync.h"
#include "views/authentication/owned_task.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace velmora {

AuthNotifier::AuthNotifier(
    std::shared_ptr<AuthRepository> repository, AuthNotifierServices services, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_services(std::move(services)),
      m_clock(m_services.clock ? *m_services.clock : Clock::system()),
      m_log(m_services.logger ? *m_services.logger : getLogger("auth")),
      m_refreshTimer(new QTimer(this))
{
    if (!m_repository)
        throw std::invalid_argument("AuthNotifier needs a repository");
    if (!m_services.syncFunction)
        throw std::invalid_argument("AuthNotifier needs the sync function");
    // Each run of the timer is armed by scheduleRefresh() from the expiry of the session at hand,
    // so it must not repeat by itself.
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        // The worker gets its own reference to the repository, so the call does not depend on the
        // holder's member. A success needs no handling here: the tokenRefreshed event brings the
        // new session and arms the timer again.
        auto repository = m_repository;
        inBackground([repository] { return repository->refreshSession(); },
            [this](const VoidResult &refreshed) {
                if (refreshed.isFailure())
                    m_log.warning(QStringLiteral("Scheduled session refresh failed"),
                        refreshed.error().message);
            });
    });
}

AuthNotifier::~AuthNotifier()
{
    // Ends the event subscription before the members that its handler uses are torn down.
    m_authSubscription.reset();
}

std::shared_ptr<AuthNotifier> AuthNotifier::create(ServiceRegistry &registry)
{
    AuthNotifierServices services;
    services.backend = registry.tryFind<HttpClient>();
    // Throws when nothing is registered under the tag, which fails the construction.
    services.syncFunction = registry.find<SyncFunction>(QStringLiteral("syncFunction"));
    return std::make_shared<AuthNotifier>(registry.find<AuthRepository>(), std::move(services));
}

// Runs work away from the holder's thread and hands its result to done. Work must therefore
// capture copies or shared pointers and leave m_user and m_userInfo alone; those are changed in
// done.
template<typename Work, typename Done> void AuthNotifier::inBackground(Work work, Done done)
{
    // The holder's operations overlap and none may drop another's result.
    runOwnedTask(this, std::move(work), std::move(done));
}

namespace {

// What a worker read, carried back to the holder's thread in one piece. An empty session means
// signed out; an empty userInfo can also mean that the record could not be loaded.
struct RestoredState
{
    std::optional<AuthSession> session;
    std::optional<VelmoraUserInfo> userInfo;
};

} // namespace

// The worker settles which session is valid and loads the record; the callback then stores both,
// arms the timer, subscribes to events and marks the holder initialised, in that order.
void AuthNotifier::initialize(std::function<void()> done)
{
    auto repository = m_repository;
    auto backend = m_services.backend;
    // The logger is held by reference for the holder's whole life, so the worker takes its address
    // and not the holder's.
    Logger *log = &m_log;
    inBackground(
        [repository, backend, log]() -> RestoredState {
            RestoredState state;
            state.session = repository->getCurrentSession();
            if (!state.session)
                return state;
            const auto load = [&] { return backend ? getMe(*backend) : std::nullopt; };
            // A session that is still valid needs no refresh, so the record is loaded at once.
            if (!repository->isSessionExpired()) {
                state.userInfo = load();
                return state;
            }
            if (const VoidResult refreshed = repository->refreshSession(); refreshed.isFailure()) {
                log->warning(QStringLiteral("Failed to refresh session, clearing auth state"),
                    refreshed.error().message);
                // The session is dropped from the result before the sign-out is tried, so the
                // callback clears the user even when the sign-out fails too.
                state.session.reset();
                if (const VoidResult out = repository->signOut(); out.isFailure())
                    log->error(QStringLiteral("Failed to sign out after refresh error"),
                        out.error().message);
                return state;
            }
            // The refresh replaced the tokens, so the session read earlier is out of date, and its
            // old expiry would make the timer fire at once.
            state.session = repository->getCurrentSession();
            if (state.session)
                state.userInfo = load();
            return state;
        },
        [this, done = std::move(done)](RestoredState state) {
            if (state.session)
                m_user = state.session->user;
            else
                m_user.reset();
            m_userInfo = std::move(state.userInfo);
            scheduleRefresh(state.session);
            // The listener can be called after the holder is gone, so it keeps a guarded pointer,
            // checked once when the event is raised and again when the queued call runs.
            QPointer<AuthNotifier> self(this);
            // Subscribing comes after the restored state is stored. A source that replays its
            // latest event to a new listener, as AuthStateBroadcast does, calls back during this
            // statement; the queued call puts the handling off until this callback has returned.
            m_authSubscription
                = m_repository->authStateChanges([self](const AuthStateChange &change) {
                      // Events come from the thread that raised them; the holder handles them on
                      // its own.
                      if (AuthNotifier *target = self.data())
                          QMetaObject::invokeMethod(
                              target,
                              [self, change] {
                                  if (self)
                                      self->handleAuthStateChange(change);
                              },
                              Qt::QueuedConnection);
                  });
            // Set before done runs, so that a caller may ask for the active user or the
            // integrations from inside done.
            markInitialized();
            if (done)
                done();
        });
}

void AuthNotifier::markInitialized()
{
    // Only the change from uninitialised to initialised is announced; a repeated initialize()
    // emits nothing here.
    if (m_isInitialized)
        return;
    m_isInitialized = true;
    Q_EMIT changed();
}

void AuthNotifier::clearState()
{
    // A backend record still on its way for the ended session must not sign it in again.
    ++m_signOutGeneration;
    m_user.reset();
    m_userInfo.reset();
}

// Applies one event on the holder's thread. A sign-in or a restored session loads the record and
// then syncs, a refreshed token reloads the record without a sync, and a sign-out clears the
// state. A sign-in kind without a session changes nothing.
void AuthNotifier::handleAuthStateChange(const AuthStateChange &change)
{
    m_log.debug(QStringLiteral("Auth state changed: %1, session: %2")
                    .arg(authChangeEventName(change.event),
                        change.session ? QStringLiteral("true") : QStringLiteral("false")));
    const bool signInKind = change.event == AuthChangeEvent::initialSession
        || change.event == AuthChangeEvent::signedIn;
    if (signInKind && change.session) {
        // The timer follows the new session at once and does not wait for the record, which may be
        // slow or fail to load.
        scheduleRefresh(change.session);
        const AuthUser user = change.session->user;
        auto backend = m_services.backend;
        // Remembers the sign-out count at the start of the load. If it is 4 here and a sign-out
        // makes it 5 before the record arrives, the callback sees 4 against 5 and drops the
        // result.
        const uint64_t generation = m_signOutGeneration;
        inBackground([backend] { return backend ? getMe(*backend) : std::nullopt; },
            [this, user, generation](std::optional<VelmoraUserInfo> info) {
                if (generation != m_signOutGeneration)
                    return;
                // User and record are both set before the signal, so a listener does not see the
                // new user beside the previous user's record.
                m_user = user;
                m_userInfo = std::move(info);
                Q_EMIT changed();
                // Takes the list of integrations through reload(false), so it uses the record just
                // stored when the last reload is under 30 seconds old and reads it again
                // otherwise.
                syncAllIntegrations();
            });
        return;
    }
    if (change.event == AuthChangeEvent::signedOut) {
        // An empty session only stops the timer; otherwise a refresh planned for the ended session
        // would still run.
        scheduleRefresh(std::nullopt);
        clearState();
        Q_EMIT changed();
        return;
    }
    if (change.event == AuthChangeEvent::tokenRefreshed && change.session) {
        scheduleRefresh(change.session);
        const AuthUser user = change.session->user;
        auto backend = m_services.backend;
        const uint64_t generation = m_signOutGeneration;
        inBackground([backend] { return backend ? getMe(*backend) : std::nullopt; },
            [this, user, generation](std::optional<VelmoraUserInfo> info) {
                if (generation != m_signOutGeneration)
                    return;
                // The record is replaced even when the load returned none, so after a failed load
                // userInfo() is empty while the user stays signed in.
                m_userInfo = std::move(info);
                m_user = user;
                Q_EMIT changed();
            });
    }
}

std::optional<DateTime> AuthNotifier::refreshDueAt(const std::optional<AuthSession> &session)
{
    if (!session)
        return std::nullopt;
    // The result may lie in the past for a session that is close to its expiry or beyond it;
    // scheduleRefresh() turns that into a wait of zero.
    return session->expiresAt.subtract(Duration::seconds(AuthSession::kExpiryMarginSeconds));
}

void AuthNotifier::scheduleRefresh(const std::optional<AuthSession> &session)
{
    // Stopping first makes each call replace the earlier plan, including the calls that return
    // below without a new one.
    m_refreshTimer->stop();
    const auto due = refreshDueAt(session);
    // due is empty exactly when session is, so session is dereferenced here only when it holds a
    // value. Without a refresh token there is nothing to refresh with.
    if (!due || session->refreshToken.isEmpty())
        return;
    // A due time 5 seconds ago gives -5000, which is raised to 0 so that the timer fires on the
    // next pass of the event loop.
    const int64_t waitMs = std::max<int64_t>(0, due->difference(m_clock.now()).inMilliseconds());
    // QTimer takes an int; a far expiry is checked again at the day's end.
    m_refreshTimer->start(int(std::min<int64_t>(waitMs, 24LL * 3600 * 1000)));
}

// Signs in and loads the record in one worker run, so listeners get a single change with both. A
// failure leaves the current user and record as they were.
void AuthNotifier::signInWithEmailAndPassword(
    const QString &email, const QString &password, std::function<void(Result<AuthResponse>)> done)
{
    // The sign-in answer and the record that was read with it; the record stays empty when the
    // sign-in gave no session.
    struct Outcome
    {
        Result<AuthResponse> response;
        std::optional<VelmoraUserInfo> userInfo;
    };
    auto repository = m_repository;
    auto backend = m_services.backend;
    inBackground(
        [repository, backend, email, password]() -> Outcome {
            Outcome outcome {repository->signInWithEmailAndPassword(email, password), std::nullopt};
            if (outcome.response.isSuccess() && outcome.response.value().session && backend)
                outcome.userInfo = getMe(*backend);
            return outcome;
        },
        [this, done = std::move(done)](Outcome outcome) {
            const auto finish = [&](Result<AuthResponse> result) {
                if (done)
                    done(std::move(result));
            };
            if (outcome.response.isFailure())
                return finish(outcome.response.error());
            const AuthResponse &response = outcome.response.value();
            // A service can accept a request without opening a session, so a successful answer
            // alone does not count as signed in.
            if (!response.session || response.session->accessToken.isEmpty())
                return finish(Failure(QStringLiteral("No session created after sign in")));
            // The user named by the answer comes first; the session's own user fills in when the
            // answer names none.
            m_user = response.user ? *response.user : response.session->user;
            m_userInfo = std::move(outcome.userInfo);
            // Listeners are told before the caller, so done runs when the views have already taken
            // in the new user.
            Q_EMIT changed();
            finish(outcome.response);
        });
}

void AuthNotifier::signOut(std::function<void()> done)
{
    auto repository = m_repository;
    Logger *log = &m_log;
    inBackground(
        [repository, log] {
            if (const VoidResult out = repository->signOut(); out.isFailure())
                log->error(QStringLiteral("Sign out failed: ") + out.error().message);
            // The value carries no meaning; it only gives inBackground a result to pass on.
            return true;
        },
        [this, done = std::move(done)](bool) {
            // Also raises the generation, so records still being loaded are dropped. A signedOut
            // event for the same sign-out clears the state once more, which does no harm beyond a
            // second signal.
            clearState();
            Q_EMIT changed();
            if (done)
                done();
        });
}

void AuthNotifier::reload(bool notify, std::function<void()> done)
{
    const DateTime now = m_clock.now();
    // With a last reload at 12:00:00, a call at 12:00:20 compares it with 11:59:50 and is skipped.
    // At 12:00:30 the two times are equal, which is not after, so the reload runs.
    if (m_lastReloadAt
        && m_lastReloadAt->isAfter(now.subtract(Duration::seconds(kReloadIntervalSeconds)))) {
        // A skipped reload still completes for its caller: done runs right here, before reload()
        // returns, and changed() is not emitted.
        if (done)
            done();
        return;
    }
    runReload(notify, std::move(done));
}

void AuthNotifier::forceReload(std::function<void()> done)
{
    runReload(true, std::move(done));
}

void AuthNotifier::runReload(bool notify, std::function<void()> done)
{
    // Stamped at the start and for forced reloads too, so a plain reload() that follows shortly,
    // even while this one is running, is skipped.
    m_lastReloadAt = m_clock.now();
    auto repository = m_repository;
    auto backend = m_services.backend;
    const uint64_t generation = m_signOutGeneration;
    inBackground(
        [repository, backend]() -> RestoredState {
            RestoredState state;
            state.session = repository->getCurrentSession();
            if (state.session && backend)
                state.userInfo = getMe(*backend);
            return state;
        },
        [this, notify, generation, done = std::move(done)](RestoredState state) {
            // Compares with the count taken before the worker started, as the event handler does.
            if (generation != m_signOutGeneration) {
                // Signed out meanwhile: what this reload read is stale.
            } else if (state.session) {
                m_user = state.session->user;
                m_userInfo = std::move(state.userInfo);
            } else {
                // The repository holds no session any more, so this counts as a sign-out and also
                // invalidates the other loads under way.
                clearState();
            }
            // Sent for stale results too; listeners then simply read the cleared state again.
            if (notify)
                Q_EMIT changed();
            if (done)
                done();
        });
}

// Passes on the integrations of the current record, reloaded first when it is older than the
// reload interval. done must be callable, as it is invoked without a check.
void AuthNotifier::getActiveIntegrations(
    std::function<void(std::vector<IntegrationWithMethod>)> done)
{
    if (!m_isInitialized) {
        m_log.warning(QStringLiteral("getActiveIntegrations() called before initialization"));
        done({});
        return;
    }
    reload(false, [this, done = std::move(done)] {
        // No record gives an empty list, so a caller cannot tell a signed-out user from one
        // without integrations.
        done(m_userInfo ? m_userInfo->integrations : std::vector<IntegrationWithMethod> {});
    });
}

std::optional<VelmoraUserInfo> AuthNotifier::getActiveUser() const
{
    if (m_isInitialized)
        return m_userInfo;
    m_log.warning(QStringLiteral("getActiveUser() called before initialization complete"));
    return std::nullopt;
}

// Gives a token only while a user is held, so none is handed out after clearState(). The
// repository is asked directly on the calling thread.
std::optional<QString> AuthNotifier::idToken() const
{
    if (!m_user)
        return std::nullopt;
    const auto token = m_repository->getCurrentToken();
    if (token.isFailure()) {
        m_log.error(QStringLiteral("Failed to get access token"), token.error().message);
        return std::nullopt;
    }
    return token.value();
}

// Fetches the list first and then syncs it in a single worker run. Before initialisation the list
// is empty, so done still runs but nothing is synced.
void AuthNotifier::syncAllIntegrations(std::function<void()> done)
{
    getActiveIntegrations(
        [this, done = std::move(done)](std::vector<IntegrationWithMethod> active) mutable {
            auto sync = m_services.syncFunction;
            const Clock *clock = &m_clock;
            Logger *log = &m_log;
            inBackground(
                [active = std::move(active), sync, clock, log] {
                    const auto catalogue = getAvailableIntegrationsMap();
                    for (const IntegrationWithMethod &entry : active) {
                        // Stays null when no catalogue entry has the record's name; such an
                        // integration is skipped without a log line.
                        IntegrationPtr descriptor;
                        for (const auto &[key, integration] : catalogue)
                            if (key == entry.name)
                                descriptor = integration;
                        if (!descriptor)
                            continue;
                        // Taken anew for each entry, so a slow sync does not shorten the range of
                        // the next one. At noon on 29 March the range starts at noon on 1 March.
                        const DateTime now = clock->now();
                        const DateTimeRange range {now.subtract(Duration::days(kSyncDays)), now};
                        // One failing integration must not keep the others from syncing.
                        try {
                            // The outcome converts to true when it holds a failure; an empty one
                            // means the sync succeeded.
                            if (const SyncOutcome outcome = (*sync)(*descriptor, range))
                                log->error(QStringLiteral("Sync of %1 failed").arg(entry.name),
                                    outcome->message);
                        } catch (const std::exception &e) {
                            log->error(QStringLiteral("Sync of %1 failed").arg(entry.name),
                                QString::fromUtf8(e.what()));
                        }
                    }
                    return true;
                },
                [done = std::move(done)](bool) {
                    if (done)
                        done();
                });
        });
}

namespace {

// Shared by the blocking and the asynchronous deletion. It signs out only after the backend has
// answered 200 or 204, so a refused deletion keeps the session.
VoidResult deleteAccount(HttpClient *backend, AuthRepository &repository, Logger &log)
{
    if (!backend)
        return Failure(QStringLiteral("No backend client"));
    const HttpResult result = backend->deleteRequest(QStringLiteral("/api/users/me"));
    if (result.isFailure())
        return result.toFailure();
    const int status = result.response().statusCode;
    if (status != 200 && status != 204)
        return Failure(QStringLiteral("Failed to delete account, %1").arg(status));
    // The account is already gone at this point, so a failed sign-out is logged and the deletion
    // still counts as a success.
    if (const VoidResult out = repository.signOut(); out.isFailure())
        log.error(QStringLiteral("Sign out failed: ") + out.error().message);
    return {};
}

} // namespace

VoidResult AuthNotifier::deleteSelfBlocking()
{
    if (!m_userInfo)
        return Failure(QStringLiteral("No user logged in"));
    if (const VoidResult deleted = deleteAccount(m_services.backend.get(), *m_repository, m_log);
        deleted.isFailure())
        return deleted;
    // The caller may be on a worker, so the clearing is posted to the holder's thread. When this
    // method returns, the user may still be set for a moment.
    QPointer<AuthNotifier> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            self->clearState();
            Q_EMIT self->changed();
        },
        Qt::QueuedConnection);
    return {};
}

// done must be callable. Without a loaded record it gets its failure at once, on the calling
// thread and before this method returns.
void AuthNotifier::deleteSelf(std::function<void(VoidResult)> done)
{
    if (!m_userInfo) {
        done(Failure(QStringLiteral("No user logged in")));
        return;
    }
    auto backend = m_services.backend;
    auto repository = m_repository;
    Logger *log = &m_log;
    inBackground(
        [backend, repository, log] { return deleteAccount(backend.get(), *repository, *log); },
        [this, done = std::move(done)](VoidResult result) {
            // On failure the user and the record stay, so the caller can show the error and try
            // again.
            if (result.isSuccess()) {
                clearState();
                Q_EMIT changed();
            }
            done(std::move(result));
        });
}

} // namespace velmora

#include "moc_auth_notifier.cpp"
