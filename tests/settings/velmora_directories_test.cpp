/*
 * Checks which folders hold the databases and the configuration for each storage location, and
 * what the lookups do when a folder or the stored record cannot be used. Most tests write a
 * settings record straight into the in-memory preferences, build a new directory object and
 * compare its answers with paths under a temporary folder. The last tests go through the settings
 * holder and the service registry, which use the same lookups or rules of their own. An empty path
 * means that no folder could be given.
 */
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_channel_handler.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/registry/service_registry.h"
#include "settings_test_support.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/velmora_directories.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace velmora {
namespace {

class DirectoriesTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        documents = path(QStringLiteral("home/Documents"));
        QDir().mkpath(documents);
        // Reads container at each call, so a test signs in to iCloud simply by assigning a path
        // before the lookup.
        registerICloudChannelHandler(channels, [this] { return container; });
    }
    // Writes the record directly, without the repository, under the key that the lookups read.
    void storeSettings(const SettingsModel &s)
    {
        (void)prefs->setString(QStringLiteral("beta-app_settings"), s.toJson());
    }
    // Each call builds a new object, so a lookup depends on the shared preferences and the current
    // fields, not on what an earlier object may have kept.
    VelmoraDirectories directories()
    {
        return VelmoraDirectories(
            prefs, iCloud, [this] { return documents; }, logger);
    }
    QString iCloudDocuments() const
    {
        return QDir(container).filePath(QStringLiteral("Documents"));
    }

    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    MethodChannelRegistry channels;
    test::RecordingLogger logger;
    ICloudService iCloud {channels, logger};
    QString documents;
    QString container; // empty: iCloud signed out
};

TEST_F(DirectoriesTest, each_storage_location_gives_its_data_and_configuration_folders)
{
    container = path(QStringLiteral("icloud"));
    QDir().mkpath(container);
    const QString custom = path(QStringLiteral("custom"));
    struct Case
    {
        const char *name;
        StorageLocation location;
        std::optional<QString> customPath;
        QString data;
        QString config;
    };
    // Only iCloud Drive gives two different folders: the configuration moves to iCloud while the
    // databases stay under Documents. The row without a path holds an empty text instead of no
    // value, and it too falls back to Documents.
    const Case cases[] = {
        {"default", StorageLocation::defaultLocation, std::nullopt, documents + "/beta-velmora",
            documents + "/beta-velmora"},
        {"custom with path", StorageLocation::custom, custom, custom + "/beta-velmora",
            custom + "/beta-velmora"},
        {"custom without path", StorageLocation::custom, QString(), documents + "/beta-velmora",
            documents + "/beta-velmora"},
        {"iCloud Drive", StorageLocation::iCloudDrive, std::nullopt, documents + "/beta-velmora",
            iCloudDocuments() + "/beta-velmora"},
    };
    for (const Case &c : cases) {
        SettingsModel s;
        s.storageLocation = c.location;
        s.customDirectoryPath = c.customPath;
        storeSettings(s);
        EXPECT_EQ(directories().appDirectory(), c.data) << c.name;
        EXPECT_EQ(directories().settingsDirectory(), c.config) << c.name;
    }
}

TEST_F(DirectoriesTest, no_stored_record_gives_the_documents_folder_for_both)
{
    EXPECT_EQ(directories().appDirectory(), documents + "/beta-velmora");
    EXPECT_EQ(directories().settingsDirectory(), documents + "/beta-velmora");
    EXPECT_FALSE(QFileInfo::exists(documents + "/beta-velmora")); // not created by the lookup
}

// The container stays empty here, which means signed out.
TEST_F(DirectoriesTest, icloud_signed_out_falls_back_to_the_local_configuration_folder)
{
    SettingsModel s;
    s.storageLocation = StorageLocation::iCloudDrive;
    storeSettings(s);
    EXPECT_EQ(directories().settingsDirectory(), documents + "/beta-velmora");
    // The strict lookup that the move into iCloud uses has no fallback.
    EXPECT_TRUE(directories().resolveICloudSettingsDirectory().isFailure());
}

TEST_F(DirectoriesTest, icloud_available_creates_the_configuration_folder)
{
    container = path(QStringLiteral("icloud"));
    QDir().mkpath(container);
    SettingsModel s;
    s.storageLocation = StorageLocation::iCloudDrive;
    // The settings are passed in and never stored. The lookup must work from the argument, and the
    // last check shows that it writes no record of its own.
    EXPECT_EQ(directories().settingsDirectory(s), iCloudDocuments() + "/beta-velmora");
    EXPECT_TRUE(QFileInfo(iCloudDocuments() + "/beta-velmora").isDir());
    EXPECT_TRUE(prefs->getString(QStringLiteral("beta-app_settings")).value() == std::nullopt);
}

TEST_F(DirectoriesTest, a_missing_custom_folder_is_created_but_not_the_data_folder)
{
    SettingsModel s;
    s.storageLocation = StorageLocation::custom;
    s.customDirectoryPath = path(QStringLiteral("new/custom"));
    storeSettings(s);
    // This lookup is what creates the custom folder, so it has to run before the two checks below.
    // The beta-velmora folder inside it is only named, not made.
    EXPECT_EQ(directories().appDirectory(), *s.customDirectoryPath + "/beta-velmora");
    EXPECT_TRUE(QFileInfo(*s.customDirectoryPath).isDir());
    EXPECT_FALSE(QFileInfo::exists(*s.customDirectoryPath + "/beta-velmora"));
}

TEST_F(DirectoriesTest, an_unreachable_custom_folder_is_reported_not_swapped_for_documents)
{
    // No folder can be made below a regular file, so the custom path fails on any account, even
    // one that ignores file permissions.
    test::writeText(path(QStringLiteral("blocker")), "a file, not a folder");
    SettingsModel s;
    s.storageLocation = StorageLocation::custom;
    s.customDirectoryPath = path(QStringLiteral("blocker/custom"));
    storeSettings(s);
    // The resolve call keeps the reason for the failure, while appDirectory() reduces it to an
    // empty path. Documents must not be used instead, or the program would open a different
    // database without saying so.
    const auto app = directories().resolveAppDirectory();
    ASSERT_TRUE(app.isFailure());
    EXPECT_EQ(app.error().kind, FailureKind::customDirectoryUnreachable);
    EXPECT_TRUE(app.error().message.startsWith("Failed to access custom directory"));
    EXPECT_TRUE(logger.contains("Failed to access custom directory"));
    EXPECT_EQ(directories().appDirectory(), QString()); // no folder: the database opener says so
    EXPECT_EQ(directories().settingsDirectory(), QString());
}

TEST_F(DirectoriesTest, an_unreadable_record_or_no_documents_folder_gives_no_folder)
{
    (void)prefs->setString(QStringLiteral("beta-app_settings"), QStringLiteral("{broken"));
    EXPECT_EQ(directories().appDirectory(), QString());
    EXPECT_TRUE(logger.contains("Error in getVelmoraAppDirectory"));
    (void)prefs->remove(QStringLiteral("beta-app_settings"));
    // The broken record is gone by now, so the default location applies and the lookup can fail
    // only for want of a Documents folder.
    documents.clear();
    EXPECT_EQ(directories().appDirectory(), QString());
    EXPECT_TRUE(logger.contains("Failed to get application documents directory"));
}

TEST_F(DirectoriesTest, the_holder_keeps_its_own_unprefixed_app_directory)
{
    auto dirs = std::make_shared<VelmoraDirectories>(
        prefs, iCloud, [this] { return documents; }, logger);
    // The holder has no repository here, and updateSettings() below works without one because it
    // changes the settings in memory only.
    SettingsNotifier holder(SettingsModel(), nullptr, dirs, {}, Clock::system(), logger);
    // The folder is velmora, not the beta-velmora that VelmoraDirectories gives.
    EXPECT_EQ(holder.appDirectory(), documents + "/velmora");
    SettingsModel custom;
    custom.storageLocation = StorageLocation::custom;
    custom.customDirectoryPath = path(QStringLiteral("mine"));
    holder.updateSettings(custom);
    // A custom path is returned as it stands, with no folder added below it, again unlike
    // VelmoraDirectories.
    EXPECT_EQ(holder.appDirectory(), path(QStringLiteral("mine")));
}

TEST_F(DirectoriesTest, registry_lookups_use_the_registered_directories)
{
    ServiceRegistry registry;
    // A registry without the service gives an empty path instead of failing.
    EXPECT_EQ(getVelmoraAppDirectory(registry), QString());
    registry.put(std::make_shared<VelmoraDirectories>(
        prefs, iCloud, [this] { return documents; }, logger));
    EXPECT_EQ(getVelmoraAppDirectory(registry), documents + "/beta-velmora");
    SettingsModel s;
    s.storageLocation = StorageLocation::iCloudDrive;
    // iCloud is signed out in this test, so the iCloud location falls back to the local folder
    // here too.
    EXPECT_EQ(getVelmoraSettingsDirectory(registry, s), documents + "/beta-velmora");
}

TEST_F(DirectoriesTest, a_refused_password_leaves_the_holder_on_what_was_stored)
{
    auto dirs = std::make_shared<VelmoraDirectories>(
        prefs, iCloud, [this] { return documents; }, logger);
    // No keychain service: secure storage takes nothing.
    auto secrets = std::make_shared<InMemorySecureStorage>();
    // Reads fail as well as writes, so after the refused write nobody can tell whether a password
    // is stored. That is why passwordUnreadable is expected below.
    secrets->setFailReads(true);
    secrets->setFailWrites(true);
    auto repository = std::make_shared<FileSettingsRepository>(prefs, secrets, logger);
    SettingsNotifier holder(
        repository->loadSettings(), repository, dirs, {}, Clock::system(), logger);
    SettingsModel changed = holder.settings();
    changed.httpServer.port = 19007;
    changed.httpServer.username = QStringLiteral("athlete");
    changed.httpServer.password = QStringLiteral("pw");
    test::FakeSettingsContext view;
    // The save is only partly done: the preferences take the port, secure storage refuses the
    // password, and the whole call counts as a failure.
    EXPECT_TRUE(holder.saveSettings(changed, &view).isFailure());
    // The holder follows what was really stored. It shows the new port 19007 but not the password
    // "pw", which would otherwise look saved until the next start.
    EXPECT_EQ(holder.settings().httpServer.port, 19007);
    EXPECT_FALSE(holder.settings().httpServer.password.has_value());
    EXPECT_TRUE(holder.settings().httpServer.passwordUnreadable);
    ASSERT_EQ(view.snackbars.size(), size_t(1));
    EXPECT_EQ(view.snackbars[0].type, SnackbarType::error);
    EXPECT_TRUE(view.snackbars[0].message.contains("keychain"));
}

} // namespace
} // namespace velmora
