#pragma once

#include "core/foundation/http/auth_repository.h"
#include "core/foundation/types/result.h"
#include "views/authentication/velmora_user.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace velmora {

class Clock;
class HttpClient;
class Logger;
class ServiceRegistry;
class SyncFunction;

/// What the holder works with besides its repository.
struct AuthNotifierServices
{
    /// The backend client the user record is read through; none leaves the record unloaded.
    std::shared_ptr<HttpClient> backend;
    /// The one sync function; required.
    std::shared_ptr<SyncFunction> syncFunction;
    const Clock *clock = nullptr; // the system clock when null
    Logger *logger = nullptr; // the "auth" logger when null
};

/// The signed-in user and the backend user record, for every view. Lives on the interface
/// thread; the repository and the backend are reached on workers, and each operation's
/// callback runs on the interface thread once it is done. Listeners are told through changed().
class AuthNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY changed)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)

public:
    /// The days before now that a sign-in syncs.
    static constexpr int kSyncDays = 28;
    /// A reload within this many seconds of the previous one is skipped.
    static constexpr int kReloadIntervalSeconds = 30;

    AuthNotifier(std::shared_ptr<AuthRepository> repository, AuthNotifierServices services,
        QObject *parent = nullptr);
    ~AuthNotifier() override;

    /// Over the registered repository, backend client and the sync function under
    /// "syncFunction"; throws when the sync function is not registered.
    static std::shared_ptr<AuthNotifier> create(ServiceRegistry &registry);

    const std::shared_ptr<AuthRepository> &repository() const { return m_repository; }
    const std::optional<AuthUser> &user() const { return m_user; }
    const std::optional<VelmoraUserInfo> &userInfo() const { return m_userInfo; }
    bool isInitialized() const { return m_isInitialized; }
    bool isSignedIn() const { return m_user.has_value(); }
    std::optional<DateTime> lastReloadAt() const { return m_lastReloadAt; }

    /// Restores the session (refreshing an expired one, signing out when that fails), loads
    /// the backend record and starts following the auth-state events.
    void initialize(std::function<void()> done = {});
    /// Ends any failure as the failure's message (or "No session created after sign in").
    void signInWithEmailAndPassword(const QString &email, const QString &password,
        std::function<void(Result<AuthResponse>)> done = {});
    /// Never fails: a failed sign-out is logged and the state cleared anyway.
    void signOut(std::function<void()> done = {});
    void reload(bool notify = true, std::function<void()> done = {});
    /// Forces a fresh backend record (no 30-second skip) and notifies.
    void forceReload(std::function<void()> done = {});
    void getActiveIntegrations(std::function<void(std::vector<IntegrationWithMethod>)> done);
    /// The record when initialised, else none (with a warning).
    std::optional<VelmoraUserInfo> getActiveUser() const;
    std::optional<QString> idToken() const;
    /// Syncs every connected integration over the last 28 days, one after another; a failing
    /// one is logged and the next still runs.
    void syncAllIntegrations(std::function<void()> done = {});
    /// Deletes the account at the backend and signs out.
    void deleteSelf(std::function<void(VoidResult)> done);
    /// The blocking half of deleteSelf for a caller on a worker: the request and the sign-out at
    /// the repository; the holder's state is cleared on its own thread afterwards.
    VoidResult deleteSelfBlocking();

    /// When the current session should be refreshed: the margin before its expiry (now, when
    /// that has passed).
    static std::optional<DateTime> refreshDueAt(const std::optional<AuthSession> &session);

Q_SIGNALS:
    void changed();

private:
    template<typename Work, typename Done> void inBackground(Work work, Done done);
    void handleAuthStateChange(const AuthStateChange &change);
    void markInitialized();
    void clearState();
    void scheduleRefresh(const std::optional<AuthSession> &session);
    void runReload(bool notify, std::function<void()> done);

    std::shared_ptr<AuthRepository> m_repository;
    AuthNotifierServices m_services;
    const Clock &m_clock;
    Logger &m_log;
    std::optional<AuthUser> m_user;
    std::optional<VelmoraUserInfo> m_userInfo;
    bool m_isInitialized = false;
    std::optional<DateTime> m_lastReloadAt;
    uint64_t m_signOutGeneration = 0;
    AuthSubscription m_authSubscription;
    QTimer *m_refreshTimer;
};

} // namespace velmora
