/*
 * Sets up a complete sign-in environment for tests: two loopback servers, with the real client,
 * repository and HTTP client wired to them, and sync functions that note their calls instead of
 * contacting a provider. A test usually prepares storage or server replies, makes a notifier,
 * initializes it, and then reads back the recorded syncs. The free functions build the JSON bodies
 * for those replies. Time is fixed, so expiry can be worked out exactly.
 */
#pragma once

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/http/velmora_http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/json.h"
#include "features/integrations/base_sync.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/hosted_auth_client.h"
#include "views/authentication/supabase_auth_repository.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>

namespace velmora::test {

// Builds the sign-in service's session reply. expiresAt is in seconds since the epoch, not
// milliseconds. The user id here, u-1, differs from the b-1 in userBody, so a test can tell which
// of the two services an id came from.
inline QByteArray sessionBody(const QString &access, const QString &refresh, int64_t expiresAt,
    const QString &email = QStringLiteral("runner@example.com"))
{
    return toJsonBytes(Value(ValueMap {{QStringLiteral("access_token"), access},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
        {QStringLiteral("expires_at"), expiresAt}, {QStringLiteral("refresh_token"), refresh},
        {QStringLiteral("user"),
            Value(ValueMap {{QStringLiteral("id"), QStringLiteral("u-1")},
                {QStringLiteral("email"), email}})}}));
}

// Builds the backend's user reply. The integrations list sits beside the user object, not inside
// it.
inline QByteArray userBody(
    const QStringList &integrations, const QString &email = QStringLiteral("runner@example.com"))
{
    return toJsonBytes(Value(ValueMap {
        {QStringLiteral("user"),
            Value(ValueMap {{QStringLiteral("id"), QStringLiteral("b-1")},
                {QStringLiteral("email"), email},
                {QStringLiteral("displayName"), QStringLiteral("Runner")},
                {QStringLiteral("createdAt"), QStringLiteral("2026-01-02T03:04:05.000Z")},
                {QStringLiteral("updatedAt"), QStringLiteral("2026-02-02T03:04:05.000Z")}})},
        {QStringLiteral("integrations"), Value(integrations)}}));
}

/// What the recording sync function saw.
struct SyncCall
{
    QString integration;
    DateTimeRange range;
};

/// The sign-in service and the backend on loopback, the client, repository, backend client and
/// holder over them, a fixed clock and a sync function that records its calls.
struct AuthFixture
{
    // Members are destroyed in reverse order, so the servers, storage, clock and log declared up
    // here outlive the client, repository and HTTP client that are built on them.
    FakeBackend authService;
    FakeBackend backend;
    std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
    FixedClock clock {DateTime::local(2026, 12, 16, 9, 0)};
    RecordingLogger log;
    std::shared_ptr<HostedAuthClient> client;
    std::shared_ptr<SupabaseAuthRepository> repository;
    std::shared_ptr<RequestLogProvider> requestLog = std::make_shared<RequestLogProvider>();
    std::shared_ptr<HttpClient> http;
    // Guards syncCalls, since a sync may run on a background thread. It is mutable so that the
    // const syncs() can lock it.
    mutable std::mutex syncMutex;
    std::vector<SyncCall> syncCalls;
    // Names listed here, such as "oura", make that provider's sync report an error. Fill it before
    // a sync starts.
    QStringList failingSyncs;
    std::shared_ptr<SyncFunction> sync;

    AuthFixture()
    {
        // Built from the bottom up: the repository needs the client, and the HTTP client needs the
        // repository.
        client = std::make_shared<HostedAuthClient>(
            QUrl(authService.baseUrl()), QStringLiteral("anon-key"), storage, clock);
        repository = std::make_shared<SupabaseAuthRepository>(client, clock, log);
        http = createVelmoraHttpClient(requestLog, repository, QUrl(backend.baseUrl()));
        // Makes one sync function per provider name. Each captures this, so the fixture must stay
        // alive and in place while a sync can run.
        const auto recorder = [this](const QString &name) -> ProviderSync {
            return [this, name](const DateTimeRange &range) -> SyncOutcome {
                std::lock_guard lock(syncMutex);
                // Recorded before the outcome is chosen, so a failing sync shows up in syncs()
                // too. An empty result means success.
                syncCalls.push_back({name, range});
                if (failingSyncs.contains(name))
                    return SyncError {QStringLiteral("provider down"), std::nullopt};
                return std::nullopt;
            };
        };
        SyncProviders providers;
        providers.oura = recorder(QStringLiteral("oura"));
        providers.polar = recorder(QStringLiteral("polar"));
        providers.garmin = recorder(QStringLiteral("garmin"));
        providers.intervals = recorder(QStringLiteral("intervals"));
        sync = statefulBaseSync(providers, nullptr, clock, log);
    }

    // A holder's request still running must end while both servers still answer: a request
    // that outlives its server can wait on a port another test has taken since.
    ~AuthFixture() { BackgroundWork::instance().drain(); }

    // The notifier receives plain pointers to the fixture's clock and log, so it must be destroyed
    // before the fixture. Repeated calls give separate notifiers over the same repository and
    // storage.
    std::unique_ptr<AuthNotifier> makeNotifier()
    {
        AuthNotifierServices services;
        services.backend = http;
        services.syncFunction = sync;
        services.clock = &clock;
        services.logger = &log;
        return std::make_unique<AuthNotifier>(repository, services);
    }

    /// A stored session that expires an hour after the fixed now (or at expiresAt).
    void storeSession(std::optional<int64_t> expiresAt = {})
    {
        const int64_t at = expiresAt.value_or(clock.now().secondsSinceEpoch() + 3600);
        const auto session = sessionFromStorageText(
            QString::fromUtf8(sessionBody("stored-access", "stored-refresh", at)));
        (void)storage->write(QString::fromLatin1(HostedAuthClient::kSessionStorageKey),
            sessionToStorageText(*session));
    }

    // Returns a copy taken under the lock, so the caller can inspect it while syncs go on
    // recording.
    std::vector<SyncCall> syncs() const
    {
        std::lock_guard lock(syncMutex);
        return syncCalls;
    }

    // Waits until the notifier reports that it is done. A timeout fails the test but returns just
    // from this helper.
    void initialize(AuthNotifier &notifier)
    {
        bool done = false;
        notifier.initialize([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

} // namespace velmora::test
