// The integrations as start-up registers them: the one sync function under its tag over the
// registry's stores, the progress holder it reports to, the window side of a sync, and the
// path of a deep link from the link channel through the handler to a waiting OAuth flow.
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/start_arguments.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_service.h"
#include "features/integrations/apple_workout_kit/apple_workout_kit.h"
#include "features/integrations/integration_services.h"
#include "features/integrations/oauth/deep_link_handler.h"
#include "features/integrations/oauth/local_link_channel.h"
#include "features/integrations/oauth/oauth_coordinator.h"
#include "features/integrations/sync_loading_controller.h"
#include "oura_fake_service.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "support/wait_until.h"
#include "sync_stores_fixture.h"

#include <QSignalSpy>
#include <QThread>

#include <future>

namespace velmora {
namespace {

using test::FakeResponse;
using test::waitUntil;

/// Runs f on a thread of its own, as the callers of a sync do, while the event loop turns.
template<typename F> auto onWorker(F f) -> decltype(f())
{
    // Polls the future instead of blocking on it, because a sync posts work to this thread and
    // that work runs only while the event loop turns.
    auto done = std::async(std::launch::async, std::move(f));
    EXPECT_TRUE(waitUntil(
        [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        30000));
    // Hands over the result of f or rethrows its exception. If the wait above ran out, this blocks
    // until f has ended.
    return done.get();
}

class IntegrationServicesTest : public test::SyncStoresTest
{
protected:
    void SetUp() override
    {
        SyncStoresTest::SetUp();
        // Both entries have to be in place before wire(), since the registration looks at the
        // registry: without an HttpClient, for example, it leaves out the OAuth coordinator. A
        // test that wants one missing removes it before it calls wire().
        registry.put<PreferencesStore>(preferences);
        registry.put<HttpClient>(
            std::make_shared<HttpClient>(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}}));
    }
    void TearDown() override
    {
        // Background jobs may still look up services, so they are drained before the registry is
        // emptied.
        BackgroundWork::instance().drain();
        registry.clear();
    }
    // Separate from SetUp so that a test can change the registry first. The hooks capture the
    // fixture and write into its lists.
    void wire()
    {
        IntegrationWindowHooks hooks;
        hooks.showError = [this](const QString &title, const QString &message) {
            // A sync runs on a worker, yet the error hook must be called on the interface thread.
            // That also lets toasts be a plain list without a lock.
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            toasts << title + ": " + message;
        };
        hooks.openUrl = [this](const QUrl &address) {
            // Records the address instead of starting a browser; true tells the caller that it was
            // opened.
            opened << address;
            return true;
        };
        registerIntegrationServices(registry, hooks);
    }
    SyncOutcome sync(const AvailableIntegration &integration, const DateTimeRange &range)
    {
        // The lambda below copies the shared pointer and the range but refers to the integration.
        // That holds because onWorker does not return before the call has ended, so a temporary
        // passed by the test is still alive.
        auto function = registry.find<SyncFunction>(QStringLiteral("syncFunction"));
        return onWorker(
            [function, &integration, range] { return (*function)(integration, range); });
    }

    // Keeps the last sync times. It is a member so that a test can read the raw entries or hand
    // the same store to a second controller.
    std::shared_ptr<InMemoryPreferencesStore> preferences
        = std::make_shared<InMemoryPreferencesStore>();
    test::OuraFakeService oura {backend, 24};
    QStringList toasts;
    QList<QUrl> opened;
};

TEST_F(IntegrationServicesTest,
    the_registered_sync_function_fills_both_stores_and_the_progress_holder_follows_it)
{
    wire();
    auto progress = registry.find<SyncLoadingController>();
    // Nothing stored yet: every connectable kind reads back as never synced.
    EXPECT_FALSE(progress->getLastSyncTimestamp(OuraIntegration()));

    // The days count inclusively: 10 to 24 February makes 15, hence the 15 rows expected in each
    // table. The requested range reaches beyond them on both sides.
    oura.firstDay = QDate(2025, 2, 10);
    oura.lastDay = QDate(2025, 2, 24);
    const DateTimeRange range {DateTime::local(2025, 2, 1), DateTime::local(2025, 3, 1)};
    EXPECT_FALSE(sync(OuraIntegration(), range));
    EXPECT_EQ(count("oura_sleeps"), 15);
    EXPECT_EQ(count("oura_activity_summary"), 15);
    EXPECT_GT(sampleCount("hr_samples"), 0);

    // The holder was told on its own thread, is idle again and keeps the time in the store.
    ASSERT_TRUE(waitUntil([&] {
        // The controller is updated through its own thread's event loop, so the sync may return
        // before the time is there. Both conditions are awaited together, because a stored time
        // alone does not show that the run is no longer listed.
        return progress->getLastSyncTimestamp(OuraIntegration()).has_value()
            && !progress->isSyncing();
    }));
    EXPECT_FALSE(progress->isSyncing());
    EXPECT_TRUE(progress->syncingIntegrations().isEmpty());
    EXPECT_TRUE(progress->getAllSyncProgress().empty());
    // Reads the entry behind the controller's back: it must exist under the key of the kind and
    // parse as a date.
    const auto stored = preferences->getString(LastSyncTimes::key(OuraIntegration()));
    ASSERT_TRUE(stored.isSuccess() && stored.value());
    EXPECT_TRUE(DateTime::tryParse(*stored.value()));

    // A holder made later (the next start) reads the time back.
    registry.remove<SyncLoadingController>();
    // This controller shares nothing with the first but the preferences, so a time it knows can
    // only have come from there.
    SyncLoadingController next(preferences);
    EXPECT_TRUE(next.getLastSyncTimestamp(OuraIntegration()).has_value());
}

TEST_F(IntegrationServicesTest,
    a_failed_sleep_fetch_toasts_on_the_interface_thread_and_a_missing_store_fails_the_run_only)
{
    wire();
    // Makes the fake service refuse the sleep request. The run itself still ends without an error;
    // the failure is shown to the user as a toast.
    oura.failing << "sleep";
    EXPECT_FALSE(
        sync(OuraIntegration(), {DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 20)}));
    // An assertion, since front() on an empty list is undefined.
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_TRUE(toasts.front().startsWith("Error: ")) << toasts.front().toStdString();

    // Without the database the run fails with the lookup's error, and the kind is free again.
    registry.remove<VelmoraDatabase>();
    const SyncOutcome missing
        = sync(PolarIntegration(), {DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 20)});
    // A missing store, unlike a failed fetch, does reach the outcome. The message names the type
    // that was not found.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->message.contains("VelmoraDatabase")) << missing->message.toStdString();
    // A kind still marked as running after a failure would look busy to later callers, so the mark
    // has to go on the error path too.
    EXPECT_FALSE(
        registry.find<SyncFunction>(QStringLiteral("syncFunction"))->isSyncing(PolarIntegration()));
    // The own kind runs no provider and so needs no store.
    EXPECT_FALSE(
        sync(VelmoraIntegration(), {DateTime::local(2025, 2, 1), DateTime::local(2025, 2, 20)}));
}

TEST_F(IntegrationServicesTest,
    apple_health_is_wired_and_a_sync_without_a_health_store_saves_nothing_and_shows_no_error)
{
    auto progressHolder = std::make_shared<SyncLoadingController>(preferences);
    // Checks that the provider is set at all, so that the empty tables further down come from a
    // run that found no data and not from a kind without a provider.
    EXPECT_TRUE(makeSyncProviders(registry, progressHolder, nullptr).appleHealth);

    wire();
    auto progress = registry.find<SyncLoadingController>();
    const DateTimeRange range {DateTime::local(2025, 1, 1), DateTime::local(2025, 3, 1)};
    EXPECT_FALSE(sync(AppleHealthIntegration(), range));
    for (const char *table : {"apple_health_sleeps", "apple_health_vitals",
             "apple_health_activities", "training_sessions"})
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;

    // The run ended as a completed one: idle again, its time kept, and no toast.
    ASSERT_TRUE(waitUntil([&] {
        // No data still counts as a completed run, so a time is kept although nothing was saved.
        return progress->getLastSyncTimestamp(AppleHealthIntegration()).has_value()
            && !progress->isSyncing();
    }));
    EXPECT_TRUE(progress->syncingIntegrations().isEmpty());
    // To show that no toast comes, the background work has to end first, and then the events it
    // queued for this thread have to run. The other order could miss a late one.
    BackgroundWork::instance().drain();
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'\n').toStdString();

    // A second run finds the kind free and ends the same way.
    EXPECT_FALSE(sync(AppleHealthIntegration(), range));
}

// Compares pointers, not contents: after the second wire() the registry must hold the same
// objects. Replacing them would split the state between callers that already hold the old ones and
// later lookups.
TEST_F(IntegrationServicesTest, registering_twice_keeps_the_first_rows)
{
    wire();
    auto function = registry.find<SyncFunction>(QStringLiteral("syncFunction"));
    auto handler = registry.find<DeepLinkHandler>();
    auto coordinator = registry.find<OAuthCoordinator>();
    wire();
    EXPECT_EQ(registry.find<SyncFunction>(QStringLiteral("syncFunction")), function);
    EXPECT_EQ(registry.find<DeepLinkHandler>(), handler);
    EXPECT_EQ(registry.find<OAuthCoordinator>(), coordinator);
    EXPECT_TRUE(handler->isInitialized());
}

TEST_F(IntegrationServicesTest, without_a_backend_client_there_is_no_coordinator)
{
    // The order matters, since wire() looks for the client while it registers. Links and syncs are
    // still registered without it.
    registry.remove<HttpClient>();
    wire();
    EXPECT_TRUE(registry.isRegistered<DeepLinkHandler>());
    EXPECT_FALSE(registry.isRegistered<OAuthCoordinator>());
    EXPECT_TRUE(registry.isRegistered<SyncFunction>(QStringLiteral("syncFunction")));
}

TEST_F(IntegrationServicesTest,
    a_link_from_the_channel_completes_the_waiting_flow_and_the_browser_got_the_provider_address)
{
    // The channel is registered before wire(), so that the registration finds it and can connect
    // the link handler to it.
    auto channel = registry.put(std::make_shared<LocalLinkChannel>());
    wire();
    // The flow makes two calls to the backend: connect returns the address for the browser, and
    // callback takes the code that the link brings back.
    backend.on("POST", "/api/oura/oauth2/connect",
        FakeResponse::json(200, R"({"url":"https://provider.example/authorize?state=S1"})"));
    backend.on("POST", "/api/oura/oauth2/callback", FakeResponse::json(200, "{}"));
    auto coordinator = registry.find<OAuthCoordinator>();
    std::optional<OAuthOutcome> outcome;
    // The callback writes into a local, so the test must stay in this scope until it was called.
    // The second argument, false here, selects the web fallback.
    coordinator->startOAuthFlow("oura", false, [&](OAuthOutcome o) { outcome = std::move(o); });
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.front(), QUrl("https://provider.example/authorize?state=S1"));

    // The link carries the state S1 from the provider's address, which ties it to the waiting
    // flow, and the code C1, which has to appear in the exchange request.
    channel->deliver("velmora://oauth/callback/oura?code=C1&state=S1");
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // The outcome is a variant. get_if returns null for its other alternatives, so the next check
    // also tells a result from an error.
    const auto *result = std::get_if<OAuthResult>(&*outcome);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->success);
    const auto exchange = backend.requestsTo("/api/oura/oauth2/callback");
    // Exactly one exchange: a link handled twice would send the code twice.
    ASSERT_EQ(exchange.size(), 1);
    EXPECT_TRUE(exchange.front().body.contains("C1"));
}

TEST_F(
    IntegrationServicesTest, the_web_fallback_opens_the_web_application_from_the_interface_thread)
{
    wire();
    auto coordinator = registry.find<OAuthCoordinator>();
    std::optional<OAuthOutcome> outcome;
    coordinator->startOAuthFlow("polar", true, [&](OAuthOutcome o) { outcome = std::move(o); });
    // No connect answer is registered and no link is delivered here: the fallback opens its page
    // and calls back without waiting for one.
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value() && !opened.isEmpty(); }));
    EXPECT_TRUE(opened.front().path().endsWith("/oauth-start/polar"))
        << opened.front().toString().toStdString();
    const auto *result = std::get_if<OAuthResult>(&*outcome);
    ASSERT_NE(result, nullptr);
    // The flow ends with a result, but no connection was confirmed, so success stays false.
    EXPECT_FALSE(result->success);
}

TEST_F(IntegrationServicesTest,
    the_window_side_reads_the_settings_holder_from_a_worker_and_stores_the_backup_time)
{
    int shown = 0;
    // The shell is made before the settings holder is registered and still finds it later, so it
    // has to look in the registry at each call and not keep what it found when it was made.
    RegistrySyncShell shell(registry, [&](const QString &, const QString &) { ++shown; });
    // No holder yet: nothing to read, so no backup would be made.
    EXPECT_FALSE(onWorker([&] { return shell.currentSettings(); }));
    EXPECT_FALSE(onWorker([&] { return shell.backupDatabases(); }))
        << "no backup service is registered";

    auto directories = std::make_shared<VelmoraDirectories>(
        preferences, ICloudService::instance(), [this] { return path("Documents"); });
    SettingsModel settings;
    settings.backupFrequency = ICloudBackupFrequency::daily;
    auto holder = registry.put(std::make_shared<SettingsNotifier>(settings, nullptr, directories));
    const auto read = onWorker([&] { return shell.currentSettings(); });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->backupFrequency, ICloudBackupFrequency::daily);

    const DateTime at = DateTime::local(2025, 5, 1, 12, 30);
    onWorker([&] { shell.recordICloudBackup(at); });
    // The worker's call may return before the holder has changed on its own thread, so the new
    // time is awaited instead of read at once. The same goes for the snackbar below.
    EXPECT_TRUE(waitUntil([&] { return holder->settings().lastICloudBackup == at; }));
    onWorker([&] { shell.showErrorSnackbar("T", "M"); });
    EXPECT_TRUE(waitUntil([&] { return shown == 1; }));
}

TEST(LocalLinkChannelTest, a_second_listener_leaves_the_running_one_its_name)
{
    // The process id keeps test runs at the same time from competing for one name.
    const QString name
        = QStringLiteral("velmora-links-test-%1").arg(QCoreApplication::applicationPid());
    LocalLinkChannel first;
    ASSERT_TRUE(first.listen(name));
    LocalLinkChannel second;
    // The second listener must fail rather than take the name over. The link sent below then has
    // to arrive at the first one.
    EXPECT_FALSE(second.listen(name));
    // Set up before the link is sent, so that the signal cannot be missed.
    QSignalSpy received(&first, &LocalLinkChannel::linkReceived);
    // Sent from another thread, because the first listener needs this thread's event loop to
    // accept the link.
    std::future<bool> sent = std::async(std::launch::async, [&] {
        return LocalLinkChannel::forwardToRunningInstance(
            name, "velmora://oauth/callback/oura?code=c&state=s");
    });
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    EXPECT_TRUE(sent.get());
}

// Watch scheduling has no platform here: its services are registered and do nothing.
TEST_F(IntegrationServicesTest, apple_watch_services_are_registered_placeholders)
{
    wire();
    EXPECT_TRUE(registry.isRegistered<AppleWorkoutSchedulerClient>());
    auto notifier = registry.find<AppleWorkoutKitNotifier>();
    ASSERT_NE(notifier, nullptr);
    EXPECT_NE(registry.find<SyncWorkoutToAppleWatchUseCase>(), nullptr);
    EXPECT_NE(registry.find<ScheduleWorkoutForAppleWatchUseCase>(), nullptr);
    // Nothing was ever scheduled under this id, so there is nothing to remove and the answer is
    // false.
    EXPECT_FALSE(registry.find<AppleWorkoutSchedulerClient>()->remove(QStringLiteral("w1")));
    EXPECT_TRUE(notifier->syncStatuses().isEmpty());
    // The state must still be readable after dispose(), and empty.
    notifier->dispose();
    EXPECT_TRUE(notifier->uiStates().isEmpty());
}

} // namespace
} // namespace velmora
