/*
 * Tests how application settings are read, repaired and saved, with the record kept in a
 * preferences store and the HTTP password in secure storage. The model tests cover parsing,
 * normalising, copying and log text on their own. The repository tests plant raw text or failures
 * in the stores, load or save through a repository, then look at the stores directly. The
 * repository caches what it has loaded, so a second repository over the same stores plays the next
 * program start. A recurring rule is that a failing store must not cost the user a record or a
 * password.
 */
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/common/storage/keychain_secure_storage.h"
#include "core/foundation/types/json.h"
#include "settings_test_support.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/settings_model.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Compared as whole text, so the order of the keys and the full enum names count as well as the
// values. A new model field or a changed default has to be entered here. The httpServer part has
// no password key, because the password is never written to this record.
const char kFirstStartRecord[]
    = R"({"storageLocation":"StorageLocation.defaultLocation","customDirectoryPath":null,)"
      R"("customDirectoryBookmark":null,"customLLMUrl":null,)"
      R"("httpServer":{"enabled":false,"port":19001,"username":null},"iCloudBackupEnabled":false,)"
      R"("backupFrequency":"ICloudBackupFrequency.afterSync","lastICloudBackup":null,)"
      R"("lastICloudRestore":null,"backupLocation":"BackupLocation.none",)"
      R"("hasSeenWelcomeDialog":false,"allowAiToolCallsByDefault":false,"aiFeaturesEnabled":true})";

// The stores and the logger outlive the repositories made from them, so what one repository writes
// is there for the next.
class SettingsRepositoryTest : public ::testing::Test
{
protected:
    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<InMemorySecureStorage> secrets = std::make_shared<InMemorySecureStorage>();
    test::RecordingLogger logger;

    // Each call gives a repository with an empty cache over the same two stores.
    FileSettingsRepository repository() { return FileSettingsRepository(prefs, secrets, logger); }
    // Reads the raw text past the repository and its cache; a missing key gives an empty string.
    // Preference reads must be working when this is called, because the result is opened without a
    // check.
    QString stored() const
    {
        return prefs->getString(QStringLiteral("beta-app_settings")).value().value_or(QString());
    }
    // Plants a raw record, bypassing the checks of a save. It has to run before the first load,
    // since a loaded repository answers from its cache.
    void store(const QString &json)
    {
        (void)prefs->setString(QStringLiteral("beta-app_settings"), json);
    }
    // An empty optional means that no password is stored. As with stored(), reads must not be set
    // to fail at this point.
    std::optional<QString> storedPassword() const
    {
        return secrets->read(QStringLiteral("beta-http_api_password")).value();
    }
};

TEST_F(SettingsRepositoryTest, first_start_stores_the_default_record_under_the_namespaced_key)
{
    auto repo = repository();
    // The load alone writes the record: no save is called before the stored text is compared.
    EXPECT_EQ(repo.loadSettings(), SettingsModel());
    EXPECT_EQ(stored(), QString::fromLatin1(kFirstStartRecord));
}

TEST(SettingsModelTest, bare_enum_names_load_and_backup_location_follows_storage)
{
    // Only the part after the last dot names the enum value, so iCloudDrive needs no prefix and
    // x.y.daily reads as daily.
    auto parsed = SettingsModel::fromJson(QStringLiteral(
        R"({"storageLocation":"iCloudDrive","backupLocation":"BackupLocation.none","backupFrequency":"x.y.daily"})"));
    ASSERT_TRUE(parsed.isSuccess());
    EXPECT_EQ(parsed.value().storageLocation, StorageLocation::iCloudDrive);
    EXPECT_EQ(parsed.value().backupFrequency, ICloudBackupFrequency::daily);
    // With iCloud Drive as the storage location, the backup location becomes iCloud even though
    // the record says none.
    EXPECT_EQ(
        parsed.value().normalizedCloudLocationSettings().backupLocation, BackupLocation::iCloud);
}

TEST(SettingsModelTest, values_of_the_wrong_kind_make_the_record_unreadable)
{
    // One bad field makes the whole record fail; it is not replaced by a default. Numbers are
    // strict too: a port of 19001.0 is refused although its value is whole, and so is "19001" in
    // quotes.
    const char *unreadable[] = {
        R"({"storageLocation":"StorageLocation.nowhere"})",
        R"({"httpServer":{"port":"19001"}})",
        R"({"httpServer":{"port":19001.0}})",
        R"({"httpServer":[]})",
        R"({"lastICloudBackup":12345})",
        R"({"aiFeaturesEnabled":"yes"})",
        R"({"customLLMUrl":5})",
        R"([1,2])",
        R"({not json)",
    };
    for (const char *text : unreadable)
        EXPECT_TRUE(SettingsModel::fromJson(QString::fromUtf8(text)).isFailure()) << text;
}

TEST(SettingsModelTest, a_date_text_that_is_no_date_reads_as_absent_and_unknown_keys_are_ignored)
{
    // Dates are milder than other fields: a text that is no date gives no value and the record
    // still loads, while a number in its place, as in the test above, makes the record unreadable.
    // The valid date keeps its milliseconds and gains no zone when it is written again.
    auto parsed = SettingsModel::fromJson(QStringLiteral(
        R"({"lastICloudBackup":"yesterday","lastICloudRestore":"2025-03-01T14:30:05.123","extra":1})"));
    ASSERT_TRUE(parsed.isSuccess());
    EXPECT_FALSE(parsed.value().lastICloudBackup.has_value());
    ASSERT_TRUE(parsed.value().lastICloudRestore.has_value());
    EXPECT_EQ(parsed.value().toMap().value(QStringLiteral("lastICloudRestore")).toString(),
        QStringLiteral("2025-03-01T14:30:05.123"));
}

TEST(SettingsModelTest, log_text_hides_the_password_and_the_bookmark)
{
    SettingsModel s;
    s.httpServer.password = QStringLiteral("s3cret-pass");
    s.customDirectoryBookmark = QStringLiteral("bookmark-bytes");
    const QString text = s.toString();
    EXPECT_TRUE(
        text.startsWith("SettingsModel(storageLocation: StorageLocation.defaultLocation, "));
    EXPECT_TRUE(text.contains("password: [HIDDEN]"));
    EXPECT_TRUE(text.contains("customDirectoryBookmark: [BOOKMARK_DATA]"));
    EXPECT_FALSE(text.contains("s3cret-pass"));
    EXPECT_FALSE(text.contains("bookmark-bytes"));
    // An unset password is shown as null, so the log still tells whether one is set without giving
    // its value.
    EXPECT_TRUE(SettingsModel().toString().contains("password: null"));
}

TEST(SettingsModelTest, copy_with_keeps_what_is_not_given_and_carries_the_rest)
{
    SettingsModel s;
    s.customDirectoryPath = QStringLiteral("/data");
    s.customLLMUrl = QStringLiteral("http://127.0.0.1:9");
    // A field left unset in the changes means "keep". The default for aiFeaturesEnabled is true,
    // so false in the copy can only come from the change.
    SettingsModelChanges changes;
    changes.aiFeaturesEnabled = false;
    const SettingsModel copy = s.copyWith(changes);
    EXPECT_EQ(copy.customDirectoryPath, s.customDirectoryPath);
    EXPECT_EQ(copy.customLLMUrl, s.customLLMUrl);
    EXPECT_FALSE(copy.aiFeaturesEnabled);
}

TEST_F(SettingsRepositoryTest, bare_icloud_location_is_normalised_and_written_back_at_once)
{
    // No save is called in this test. The load itself corrects the backup location and writes the
    // record back, now with the full enum names.
    store(QStringLiteral(
        R"({"storageLocation":"iCloudDrive","backupLocation":"BackupLocation.none"})"));
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings().backupLocation, BackupLocation::iCloud);
    EXPECT_TRUE(stored().contains(R"("storageLocation":"StorageLocation.iCloudDrive")"));
    EXPECT_TRUE(stored().contains(R"("backupLocation":"BackupLocation.iCloud")"));
}

TEST_F(SettingsRepositoryTest, a_clear_password_in_an_old_record_moves_to_secure_storage)
{
    // In this record the password is plain text. Loading it has to give the password to the
    // caller, put it into secure storage, and rewrite the record without the password key while
    // the other fields, such as port 19002, are kept.
    store(QStringLiteral(
        R"({"httpServer":{"enabled":true,"port":19002,"username":"me","password":"pw-123"}})"));
    auto repo = repository();
    const SettingsModel loaded = repo.loadSettings();
    EXPECT_EQ(loaded.httpServer.password, QStringLiteral("pw-123"));
    EXPECT_EQ(storedPassword(), QStringLiteral("pw-123"));
    EXPECT_FALSE(stored().contains("password"));
    EXPECT_FALSE(stored().contains("pw-123"));
    EXPECT_TRUE(stored().contains(R"("port":19002)"));
    EXPECT_FALSE(logger.contains("pw-123"));
}

TEST_F(SettingsRepositoryTest, the_password_is_read_back_from_secure_storage)
{
    (void)secrets->write(QStringLiteral("beta-http_api_password"), QStringLiteral("kept"));
    // This record has no password field, so "kept" can only come from secure storage.
    store(QString::fromLatin1(kFirstStartRecord));
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings().httpServer.password, QStringLiteral("kept"));
}

TEST_F(SettingsRepositoryTest, an_old_password_stays_in_place_while_secure_storage_rejects_it)
{
    const QString old = QStringLiteral(R"({"httpServer":{"password":"pw-123"}})");
    store(old);
    // Rejected writes stop the move of the password halfway. Clearing the old record now would
    // destroy the only stored copy.
    secrets->setFailWrites(true);
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings().httpServer.password, QStringLiteral("pw-123"));
    // Not lost: the old text stays until secure storage takes the password.
    EXPECT_EQ(stored(), old);
    secrets->setFailWrites(false);
    // With secure storage working again, an ordinary save completes the move. The load inside it
    // returns the cached settings, which still carry the password.
    EXPECT_TRUE(repo.saveSettings(repo.loadSettings()).isSuccess());
    EXPECT_EQ(storedPassword(), QStringLiteral("pw-123"));
    EXPECT_FALSE(stored().contains("pw-123"));
}

TEST_F(SettingsRepositoryTest, a_secure_storage_read_failure_never_deletes_the_stored_password)
{
    (void)secrets->write(QStringLiteral("beta-http_api_password"), QStringLiteral("kept"));
    store(QString::fromLatin1(kFirstStartRecord));
    secrets->setFailReads(true);
    auto repo = repository();
    SettingsModel loaded = repo.loadSettings();
    // No password here means "could not be read", not "removed". The save below must tell the two
    // apart, or it would delete a password that the user never cleared.
    EXPECT_FALSE(loaded.httpServer.password.has_value());
    loaded.aiFeaturesEnabled = false;
    EXPECT_TRUE(repo.saveSettings(loaded).isSuccess());
    secrets->setFailReads(false);
    EXPECT_EQ(storedPassword(), QStringLiteral("kept"));
    // A password given explicitly replaces it.
    loaded.httpServer.password = QStringLiteral("new");
    EXPECT_TRUE(repo.saveSettings(loaded).isSuccess());
    EXPECT_EQ(storedPassword(), QStringLiteral("new"));
    // By now the repository has saved a password that it knows, so an empty one is a real removal
    // and secure storage has to be cleared.
    loaded.httpServer.password.reset();
    EXPECT_TRUE(repo.saveSettings(loaded).isSuccess());
    EXPECT_FALSE(storedPassword().has_value());
}

TEST_F(SettingsRepositoryTest,
    a_failed_preferences_write_is_reported_and_the_cache_keeps_the_old_record)
{
    auto repo = repository();
    (void)repo.loadSettings();
    // The load above has filled the cache. From here the record can no longer be written, so the
    // cache has to stay with what is stored.
    prefs->setFailWrites(true);
    SettingsModel changed;
    changed.hasSeenWelcomeDialog = true;
    auto saved = repo.saveSettings(changed);
    EXPECT_TRUE(saved.isFailure());
    EXPECT_TRUE(logger.contains("Error saving settings: "));
    // The flag is false by default and true in the rejected save, so false shows that the failed
    // change did not reach the cache.
    EXPECT_FALSE(repo.loadSettings().hasSeenWelcomeDialog);
}

TEST_F(SettingsRepositoryTest, an_unreadable_record_is_kept_aside_and_survives_the_next_save)
{
    // One unknown enum value spoils the record, although the directory path in it is still of use
    // to its owner.
    const QString broken = QStringLiteral(
        R"({"storageLocation":"StorageLocation.nowhere","customDirectoryPath":"/mine"})");
    store(broken);
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings(), SettingsModel());
    EXPECT_TRUE(logger.contains("Error loading settings: "));
    EXPECT_EQ(stored(), broken); // not overwritten by the load

    // This save puts the defaults under the usual key, so the unreadable text has to be copied
    // elsewhere first.
    EXPECT_TRUE(repo.saveSettings(SettingsModel()).isSuccess());
    EXPECT_EQ(stored(), QString::fromLatin1(kFirstStartRecord));
    // The user's record is still there, under a key of its own.
    const QString prefix = QStringLiteral("Unreadable settings kept aside under ");
    // The test learns the key of the copy from the log: what follows the prefix in the message is
    // the key itself. Rewording that message breaks this search.
    bool found = false;
    for (const auto &line : logger.lines()) {
        if (line.message.startsWith(prefix))
            found = prefs->getString(line.message.mid(prefix.size())).value() == broken;
    }
    EXPECT_TRUE(found);
}

TEST_F(SettingsRepositoryTest, an_unreadable_store_blocks_saves_until_the_old_record_can_be_kept)
{
    store(QStringLiteral(R"({"customDirectoryPath":"/mine"})"));
    // The record itself is sound, but it cannot be read. The load falls back to defaults without
    // knowing what is stored, so a save now would overwrite a record nobody has seen and has to
    // fail.
    prefs->setFailReads(true);
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings(), SettingsModel());
    EXPECT_TRUE(repo.saveSettings(SettingsModel()).isFailure());
    // Reads have to work again before stored() is called, and they also let the next save fetch
    // the old record and set it aside.
    prefs->setFailReads(false);
    EXPECT_TRUE(stored().contains("/mine"));
    EXPECT_TRUE(repo.saveSettings(SettingsModel()).isSuccess());
    EXPECT_TRUE(logger.contains("Unreadable settings kept aside under "));
}

// No Secret Service and no KWallet: every secure-storage call fails.
class NoKeychainTest : public SettingsRepositoryTest
{
protected:
    // Runs before the test body, so even the first load meets a secure storage that fails.
    void SetUp() override
    {
        secrets->setFailReads(true);
        secrets->setFailWrites(true);
    }
};

TEST_F(NoKeychainTest, settings_without_a_password_are_saved_and_the_start_logs_no_error)
{
    auto repo = repository();
    EXPECT_EQ(repo.loadSettings().aiFeaturesEnabled, true);
    EXPECT_EQ(stored(), QString::fromLatin1(kFirstStartRecord));
    SettingsModel changed = repo.loadSettings();
    changed.hasSeenWelcomeDialog = true;
    changed.httpServer.enabled = true;
    // The server is switched on but has no user name or password, so there is nothing for secure
    // storage to keep and its failure must not fail the save.
    EXPECT_TRUE(repo.saveSettings(changed).isSuccess());
    EXPECT_TRUE(stored().contains(R"("hasSeenWelcomeDialog":true)"));
    EXPECT_EQ(logger.count(Logger::Level::Error), 0);

    // The next start cannot read a password, but none is used without a user name.
    auto next = repository();
    EXPECT_TRUE(next.loadSettings().hasSeenWelcomeDialog);
    EXPECT_EQ(logger.count(Logger::Level::Error), 0);
}

TEST_F(NoKeychainTest, a_password_is_refused_by_name_and_the_other_settings_are_still_saved)
{
    auto repo = repository();
    SettingsModel changed = repo.loadSettings();
    changed.httpServer.enabled = true;
    changed.httpServer.port = 19005;
    changed.httpServer.username = QStringLiteral("athlete");
    changed.httpServer.password = QStringLiteral("pw-123");
    // The save succeeds in part: port and user name are written, the password is not, and the
    // result is still a failure. The failure kind lets a caller tell this from a save that stored
    // nothing.
    const auto saved = repo.saveSettings(changed);
    ASSERT_TRUE(saved.isFailure());
    EXPECT_TRUE(saved.error().is(FailureKind::passwordNotSaved));
    EXPECT_TRUE(saved.error().message.contains("keychain")) << saved.error().message.toStdString();
    EXPECT_TRUE(stored().contains(R"("port":19005)"));
    EXPECT_TRUE(stored().contains(R"("username":"athlete")"));
    EXPECT_FALSE(stored().contains("pw-123"));
    EXPECT_FALSE(logger.contains("pw-123"));
    // What was stored: the user without a password that could be read back.
    const SettingsModel cached = repo.loadSettings();
    // The cache follows what was stored, not what was asked for: the new port is there, the
    // password is gone, and the flag says that a user exists whose password could not be read.
    EXPECT_EQ(cached.httpServer.port, 19005);
    EXPECT_FALSE(cached.httpServer.password.has_value());
    EXPECT_TRUE(cached.httpServer.passwordUnreadable);

    // The next start cannot read the password of a configured user: that is an error.
    auto next = repository();
    const SettingsModel loaded = next.loadSettings();
    EXPECT_EQ(loaded.httpServer.username, QStringLiteral("athlete"));
    EXPECT_TRUE(loaded.httpServer.passwordUnreadable);
    EXPECT_TRUE(logger.contains("Could not read the HTTP API password from secure storage"));
}

TEST_F(SettingsRepositoryTest, a_readable_keychain_never_marks_the_password_unreadable)
{
    auto repo = repository();
    SettingsModel changed = repo.loadSettings();
    // A user name with no password is the case that could be mistaken for an unreadable one. Here
    // secure storage answers that it holds nothing, so the flag has to stay off.
    changed.httpServer.username = QStringLiteral("athlete");
    EXPECT_TRUE(repo.saveSettings(changed).isSuccess());
    EXPECT_FALSE(repo.loadSettings().httpServer.passwordUnreadable);
    auto next = repository();
    EXPECT_FALSE(next.loadSettings().httpServer.passwordUnreadable);
    // A keychain that holds a password and cannot remove it fails the save: the password
    // would come back at the next start.
    changed.httpServer.password = QStringLiteral("pw");
    EXPECT_TRUE(next.saveSettings(changed).isSuccess());
    // Removing a password counts as a write here, so it fails too. After the failed save the cache
    // still gives the old password, which matches what secure storage holds.
    secrets->setFailWrites(true);
    changed.httpServer.password.reset();
    EXPECT_TRUE(next.saveSettings(changed).isFailure());
    EXPECT_EQ(next.loadSettings().httpServer.password, QStringLiteral("pw"));
}

// The platform keychain of this machine: on a desktop without Secret Service or KWallet (as on
// the test machines) the first start saves its record and logs no error.
TEST(KeychainSettingsTest, a_desktop_without_a_keychain_starts_without_errors)
{
    auto secrets = std::make_shared<KeychainSecureStorage>(
        QStringLiteral("velmora-settings-test"), std::chrono::seconds(5));
    // This key is not written by the test. A success therefore means only that a keychain service
    // answered, not that it had a value.
    const auto probe = secrets->read(QStringLiteral("velmora-settings-test-probe"));
    // With a working keychain the failing start cannot be shown on this machine, so the test is
    // skipped rather than failed.
    if (probe.isSuccess())
        GTEST_SKIP() << "a keychain service answers on this machine";
    EXPECT_TRUE(probe.error().message.contains("Secret Service"))
        << probe.error().message.toStdString();
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    test::RecordingLogger logger;
    FileSettingsRepository repository(prefs, secrets, logger);
    (void)repository.loadSettings();
    EXPECT_EQ(prefs->getString(FileSettingsRepository::settingsKey()).value(),
        QString::fromLatin1(kFirstStartRecord));
    EXPECT_EQ(logger.count(Logger::Level::Error), 0);
    SettingsModel changed = repository.loadSettings();
    changed.hasSeenWelcomeDialog = true;
    // Works without a keychain because no password is set in these settings.
    EXPECT_TRUE(repository.saveSettings(changed).isSuccess());
}

} // namespace
} // namespace velmora
