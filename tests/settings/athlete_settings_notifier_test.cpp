/*
 * Checks how the athlete profile is held, loaded and saved, how the settings services are wired
 * together, and how the locale choice is kept. A profile travels from a store into the holder
 * through initialize() or a background load, and back through updateSettings() or
 * modifySettings(); the store has to accept it before the holder and its listeners see it. Fake
 * stores count calls, refuse them or hold a save open, while the wiring tests use real files in a
 * temporary folder. Tests that wait for a background load process Qt events until isLoaded() turns
 * true, and drain BackgroundWork before they end.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "settings_test_support.h"
#include "stores/settings/data/repositories/athlete_settings_holder_repository.h"
#include "stores/settings/data/repositories/file_athlete_settings_repository.h"
#include "stores/settings/data/use_cases/update_athlete_settings_use_case.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/settings/settings_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

/// A store that counts its calls and can be told to fail.
class CountingStore final : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        ++loads;
        // Kept so that a test can compare it with its own thread; the pointer is not dereferenced.
        loadThread = QThread::currentThread();
        if (failLoad)
            return Failure(QStringLiteral("corrupt file"), FailureKind::corrupt);
        return stored;
    }
    VoidResult saveAthleteSettings(const AthleteSettings &s) override
    {
        // Counted before failSave is looked at, so a refused save still raises saves but leaves
        // stored as it was.
        ++saves;
        if (failSave)
            return Failure(QStringLiteral("disk full"), FailureKind::io);
        stored = s;
        return {};
    }
    // The zone updates succeed without touching stored or the counters.
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }

    AthleteSettings stored = AthleteSettings::defaultSettings();
    bool failLoad = false;
    bool failSave = false;
    // Atomic because a background load raises it on a worker while the test thread reads it.
    std::atomic<int> loads = 0;
    int saves = 0;
    QThread *loadThread = nullptr;
};

// The holder here is a plain member, not owned by a shared_ptr, so its tests load it themselves
// with initialize(). Store and logger are declared before it because its initializer uses both,
// and they outlive it on destruction.
class AthleteHolderTest : public ::testing::Test
{
protected:
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    test::RecordingLogger logger;
    AthleteSettingsNotifier holder {AthleteSettings::defaultSettings(), store, logger};
    int notified = 0;
    void SetUp() override
    {
        // Counts every announcement, those made by a load included, so tests take a baseline or
        // reset the count after initialize().
        QObject::connect(
            &holder, &AthleteSettingsNotifier::changed, &holder, [this] { ++notified; });
    }
};

TEST_F(AthleteHolderTest, reading_before_the_load_schedules_exactly_one_load)
{
    // Shared, as the registry holds it: the load runs on a worker, never in the reading thread.
    auto shared = std::make_shared<AthleteSettingsNotifier>(
        AthleteSettings::defaultSettings(), store, logger);
    // Atomic because the direct connection below runs the lambda in whichever thread emits the
    // signal.
    std::atomic<int> sharedNotified {0};
    QObject::connect(
        shared.get(), &AthleteSettingsNotifier::changed, shared.get(), [&] { ++sharedNotified; },
        Qt::DirectConnection);
    (void)shared->settings();
    (void)shared->settings();
    (void)shared->settings();
    // No event has been processed yet, so three reads must not have reached the store.
    EXPECT_EQ(store->loads, 0);
    QElapsedTimer waited;
    waited.start();
    // Processing events lets the load proceed. The 20 second limit turns a load that does not
    // finish into a failed check instead of a hang.
    while (!shared->isLoaded() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_TRUE(shared->isLoaded());
    // Drained before the store's fields are read, so that a second load still under way could not
    // slip past the count of 1 and loadThread is settled.
    BackgroundWork::instance().drain();
    EXPECT_EQ(store->loads, 1);
    EXPECT_NE(store->loadThread, QThread::currentThread());
    EXPECT_EQ(sharedNotified, 2); // start and end of the load
    // Once loaded, an explicit initialize() must not go back to the store.
    shared->initialize();
    EXPECT_EQ(store->loads, 1);
    // A holder nobody shares is loaded by its owner.
    (void)holder.settings();
    // Gives a wrongly scheduled load the chance to run; without this the check below would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(holder.isLoaded());
}

// A save the store refuses is returned and changes nothing held: every reader keeps what is
// stored, and no listener is told of a change that did not happen.
TEST_F(AthleteHolderTest, a_refused_save_leaves_the_held_profile_as_stored)
{
    // Loading first makes the holder take over the store's own zone objects. Zones compare by
    // identity, so the equality check with store->stored further down depends on it.
    holder.initialize();
    const int before = notified;
    store->failSave = true;
    AthleteSettingsChanges changes;
    // The default ftp is 250, so 251 makes this a real change; an unchanged profile would not be
    // sent to the store at all.
    changes.ftp = 251;
    const VoidResult saved = holder.updateSettings(holder.settings().copyWith(changes));
    ASSERT_TRUE(saved.isFailure());
    EXPECT_EQ(saved.error().message, QStringLiteral("disk full"));
    EXPECT_EQ(holder.settings(), store->stored);
    EXPECT_NE(holder.settings().ftp, 251);
    EXPECT_EQ(notified, before);
    // Through modifySettings too, and the next save the store takes is held.
    EXPECT_TRUE(holder
                    .modifySettings([&](const AthleteSettings &current) {
                        // The callback receives the held profile and returns the one to store. The
                        // store still refuses here, so the result is dropped in the same way as
                        // with updateSettings().
                        return Result<AthleteSettings>(current.copyWith(changes));
                    })
                    .isFailure());
    EXPECT_NE(holder.settings().ftp, 251);
    store->failSave = false;
    // Had a refused profile been held after all, this one would count as unchanged and be skipped,
    // and stored.ftp would stay at 250.
    EXPECT_TRUE(holder.updateSettings(holder.settings().copyWith(changes)).isSuccess());
    EXPECT_EQ(holder.settings().ftp, 251);
    EXPECT_EQ(store->stored.ftp, 251);
    // Three attempts, one accepted, so one announcement.
    EXPECT_EQ(notified, before + 1);
}

// After a failed load the holder goes on with the profile it was built with, whose maxHeartRate is
// 180. Readers are not left waiting, and the cause stays available through lastLoadFailure().
TEST_F(AthleteHolderTest, a_failed_load_keeps_the_profile_counts_as_loaded_and_is_reported)
{
    store->failLoad = true;
    holder.initialize();
    EXPECT_TRUE(holder.isLoaded());
    EXPECT_FALSE(holder.isLoading());
    EXPECT_EQ(holder.settings().maxHeartRate, 180);
    ASSERT_TRUE(holder.lastLoadFailure().has_value());
    EXPECT_TRUE(logger.contains("Failed to load athlete settings, using defaults"));
}

TEST_F(AthleteHolderTest, the_very_same_profile_is_neither_announced_nor_saved)
{
    holder.initialize();
    // Drops the announcements made by the load itself.
    notified = 0;
    // A copy shares the held zone objects and so equals the held profile. A newly built default
    // would not, even with the same numbers, because zones compare by identity.
    const AthleteSettings current = holder.settings();
    EXPECT_TRUE(holder.updateSettings(current).isSuccess());
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(store->saves, 0);
    AthleteSettings changed = current;
    // One differing number, 300 instead of 250, is enough for one save and one announcement.
    changed.ftp = 300;
    EXPECT_TRUE(holder.updateSettings(changed).isSuccess());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store->saves, 1);
}

/// A store whose save waits until it is released, as a file on a hung drive does.
class HangingSaveStore final : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        return AthleteSettings::defaultSettings();
    }
    VoidResult saveAthleteSettings(const AthleteSettings &) override
    {
        // A unique_lock is needed because the wait gives the mutex up while it blocks; otherwise
        // neither the test thread nor release() could get in.
        std::unique_lock lock(mutex);
        // Tells the test that the save is now inside the store. The one condition variable carries
        // both this signal and the release, hence notify_all and a predicate on each wait.
        saving = true;
        wake.notify_all();
        wake.wait(lock, [this] { return released; });
        return {};
    }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }
    void release()
    {
        std::lock_guard lock(mutex);
        // Set under the mutex and left set: a release that comes before the wait is not lost, and
        // later saves pass straight through.
        released = true;
        wake.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool saving = false;
    bool released = false;
};

// The read answers at once with what the file holds; the new profile is held once it is stored.
TEST(AthleteHolderLocks, a_read_during_a_hung_save_answers_at_once_with_the_stored_profile)
{
    auto store = std::make_shared<HangingSaveStore>();
    AthleteSettingsNotifier holder(AthleteSettings::defaultSettings(), store);
    // Loaded up front, so the read under test does not involve a load.
    holder.initialize();
    AthleteSettings changed = holder.settings();
    const int64_t storedFtp = changed.ftp;
    changed.ftp = 321;
    ASSERT_NE(storedFtp, 321);
    // Runs in its own thread because updateSettings() does not return until the store is released.
    std::thread saver([&] { (void)holder.updateSettings(changed); });
    {
        // Waits until the save has entered the store; a read made earlier would pass without
        // having met a save in progress.
        std::unique_lock lock(store->mutex);
        store->wake.wait(lock, [&] { return store->saving; });
    }
    // The read runs beside the save; waiting for it would mean waiting for the file.
    auto read = std::async(std::launch::async, [&] { return holder.settings().ftp; });
    const bool answered = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Release and join come before the ASSERT, which leaves the test on failure. Destroying a
    // joinable std::thread ends the program, and the future from std::async waits for its task
    // when destroyed.
    store->release();
    saver.join();
    ASSERT_TRUE(answered) << "the read waited for the save";
    // The value read while the save was held open, so still the old ftp; after the join the holder
    // has 321.
    EXPECT_EQ(read.get(), storedFtp);
    EXPECT_EQ(holder.settings().ftp, 321);
}

// Registers the settings services over in-memory preferences and a temporary documents folder, so
// profile files are real but vanish with the test.
class AthleteSettingsWiringTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        deps.preferences = prefs;
        deps.secureStorage = std::make_shared<InMemorySecureStorage>();
        // Resolves below the temporary folder, which is why the tests look for files in
        // Documents/beta-velmora.
        deps.documentsFolder = [this] { return path(QStringLiteral("Documents")); };
        registerSettingsServices(registry, deps);
    }
    ServiceRegistry registry;
    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    SettingsServiceDependencies deps;
};

TEST_F(AthleteSettingsWiringTest, registration_fills_the_registry_and_stores_the_first_record)
{
    EXPECT_TRUE(registry.isRegistered<AbstractSettingsRepository>());
    EXPECT_TRUE(registry.isRegistered<VelmoraDirectories>());
    EXPECT_TRUE(registry.isRegistered<AthleteSettingsNotifier>());
    EXPECT_TRUE(registry.isRegistered<AbstractAthleteSettingsRepository>());
    EXPECT_TRUE(registry.isRegistered<SaveAthleteSettingsUseCase>());
    EXPECT_TRUE(registry.isRegistered<SyncAthleteSettingsUseCase>());
    EXPECT_TRUE(registry.isRegistered<UpdateAthleteSettingsUseCase>());
    // Nothing has been saved by the test, so registration itself must have written this record.
    EXPECT_TRUE(prefs->contains(QStringLiteral("beta-app_settings")));
    // Two lookups must give the same object: separate repositories would not share one holder.
    EXPECT_EQ(registry.find<AbstractAthleteSettingsRepository>(),
        registry.find<AbstractAthleteSettingsRepository>());

    auto holder = loadSettingsNotifier(registry);
    ASSERT_TRUE(holder.isSuccess());
    EXPECT_EQ(registry.find<SettingsNotifier>(), holder.value());
    EXPECT_EQ(holder.value()->databasePath(), path("Documents/beta-velmora/beta-velmora.sqlite"));
}

TEST_F(AthleteSettingsWiringTest, every_writer_goes_through_the_one_holder_so_none_reverts_another)
{
    auto holder = registry.find<AthleteSettingsNotifier>();
    // Loads in this thread, so the edits below build on a loaded profile and do not race a
    // background load.
    holder->initialize();
    // An import replaces the heart-rate zones through the registered use case...
    auto useCase = registry.find<UpdateAthleteSettingsUseCase>();
    const ZoneList<HeartRateZone> zones {makeZone<HeartRateZone>("G1", 0, 120)};
    ASSERT_TRUE(useCase->updateHeartRateZones({zones, 192}).isSuccess());
    EXPECT_EQ(holder->settings().maxHeartRate, 192);

    // ...and a page's later edit is applied to the profile that holds them.
    ASSERT_TRUE(
        holder
            ->modifySettings([&](const AthleteSettings &current) -> Result<AthleteSettings> {
                // Names the weight alone; the rest comes from current. A page that saved a copy
                // taken before the import would put maxHeartRate back from 192 to 180.
                AthleteSettingsChanges c;
                c.weightKg = 64.5;
                return current.copyWith(c);
            })
            .isSuccess());
    // A separate repository reads the file again, so these values come from disk and not from the
    // holder's memory.
    const auto reread
        = FileAthleteSettingsRepository(path("Documents/beta-velmora")).loadAthleteSettings();
    ASSERT_TRUE(reread.isSuccess());
    EXPECT_EQ(reread.value().maxHeartRate, 192);
    EXPECT_EQ(reread.value().weightKg, 64.5);
    EXPECT_EQ(reread.value().heartRateZones[0]->name, "G1");

    // A save through the registered repository reaches the holder too.
    auto repository = registry.find<AbstractAthleteSettingsRepository>();
    AthleteSettings next = holder->settings();
    next.ftp = 333;
    ASSERT_TRUE(repository->saveAthleteSettings(next).isSuccess());
    EXPECT_EQ(holder->settings().ftp, 333);
}

TEST_F(AthleteSettingsWiringTest,
    the_registered_holder_answers_a_first_read_at_once_and_loads_behind_it)
{
    const QString folder = path("Documents/beta-velmora");
    AthleteSettings stored = AthleteSettings::defaultSettings();
    stored.maxHeartRate = 187;
    // Written before the second registry exists, so that its holder has something other than the
    // defaults to find: 187 against 180.
    ASSERT_TRUE(FileAthleteSettingsRepository(folder).saveAthleteSettings(stored).isSuccess());
    ServiceRegistry fresh;
    // Uses the same dependencies, and with them the same documents folder, but gets a holder that
    // has not loaded yet.
    registerSettingsServices(fresh, deps);
    auto holder = fresh.find<AthleteSettingsNotifier>();
    // The onboarding gate's read at the end of start-up: the defaults now, the file on a worker.
    EXPECT_EQ(holder->settings().maxHeartRate, 180);
    EXPECT_FALSE(holder->isLoaded());
    QElapsedTimer waited;
    waited.start();
    while (!holder->isLoaded() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_TRUE(holder->isLoaded());
    EXPECT_EQ(holder->settings().maxHeartRate, 187);
    // Lets background work end before the registry and the temporary folder go away.
    BackgroundWork::instance().drain();
}

TEST_F(AthleteSettingsWiringTest, the_use_case_reports_failures_with_its_message)
{
    auto useCase = registry.find<UpdateAthleteSettingsUseCase>();
    // An empty collection offers no zone set to take, so the update fails. The use case puts its
    // own text in front of the cause, and the check covers that prefix alone.
    auto result = useCase->updatePowerZones({});
    ASSERT_TRUE(result.isFailure());
    EXPECT_TRUE(result.error().message.startsWith("Failed to update power zones: "));
}

TEST(LocaleProviderTest, the_choice_is_stored_cleared_and_announced)
{
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    (void)prefs->setString(QStringLiteral("locale_code"), QString());
    LocaleProvider provider(prefs);
    EXPECT_FALSE(provider.locale().has_value()); // an empty stored text is no choice
    int notified = 0;
    QObject::connect(&provider, &LocaleProvider::changed, &provider, [&] { ++notified; });

    EXPECT_TRUE(provider.setLocaleCode(QStringLiteral("fi")).isSuccess());
    EXPECT_EQ(provider.locale(), QStringLiteral("fi"));
    // A second provider over the same store sees the choice, which shows it was written and not
    // merely held.
    EXPECT_EQ(LocaleProvider(prefs).locale(), QStringLiteral("fi"));
    // An empty code clears the choice by removing the key, not by storing an empty text.
    EXPECT_TRUE(provider.setLocaleCode(QString()).isSuccess());
    EXPECT_FALSE(prefs->contains(QStringLiteral("locale_code")));
    EXPECT_EQ(notified, 2);

    // From here the store refuses writes: setLocaleCode() has to return the failure, and the count
    // stays at 2, one for the choice and one for the clearing.
    prefs->setFailWrites(true);
    EXPECT_TRUE(provider.setLocaleCode(QStringLiteral("en")).isFailure());
    EXPECT_EQ(notified, 2);
    // Not stored, so not held: the choice stays what the store has.
    EXPECT_FALSE(provider.locale().has_value());
}

} // namespace
} // namespace velmora
