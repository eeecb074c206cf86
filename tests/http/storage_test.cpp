/*
 * Checks two storage back ends: preferences kept in a file, and secrets kept in the system
 * keychain. Both must tell a missing value, which is a success holding nothing, from a read that
 * failed.
 */
#include "core/foundation/common/storage/keychain_secure_storage.h"
#include "core/foundation/common/storage/qsettings_preferences_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <future>

using namespace std::chrono_literals;

namespace velmora {
namespace {

class QSettingsPreferencesStoreTest : public test::TempDirTest
{
};

TEST_F(QSettingsPreferencesStoreTest, values_survive_a_new_store_on_the_same_file)
{
    const QString file = path("prefs.ini");
    {
        // The block destroys this store before the file is opened again, so the values can't come
        // from a store object that is still alive.
        QSettingsPreferencesStore store(file);
        ASSERT_TRUE(store.setString("beta-app_settings", R"({"theme":"dark"})").isSuccess());
        ASSERT_TRUE(store.setBool("flag", true).isSuccess());
        ASSERT_TRUE(store.setInt("count", -42).isSuccess());
        // Written first and then removed, so the reopened store shows whether the removal was
        // persisted as well.
        ASSERT_TRUE(store.setString("gone", "x").isSuccess());
        ASSERT_TRUE(store.remove("gone").isSuccess());
    }
    QSettingsPreferencesStore reopened(file);
    EXPECT_EQ(
        reopened.getString("beta-app_settings").value(), QStringLiteral(R"({"theme":"dark"})"));
    EXPECT_EQ(reopened.getBool("flag"), true);
    EXPECT_EQ(reopened.getInt("count"), -42);
    EXPECT_FALSE(reopened.contains("gone"));
    auto missing = reopened.getString("never-set");
    ASSERT_TRUE(missing.isSuccess());
    EXPECT_FALSE(missing.value());
}

// The machine running the tests may or may not have a keychain service; either way a call ends
// within its time-out, and an unreachable keychain reads as a failure, never as "absent".
TEST(KeychainSecureStorage, answers_within_its_timeout_and_never_mistakes_failure_for_absence)
{
    KeychainSecureStorage storage(QStringLiteral("velmora-tests"), 5s);
    // A fresh key for each run keeps leftovers and parallel runs from affecting the result.
    const QString key
        = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Runs on its own thread so that the test can put a limit on the wait.
    auto outcome = std::async(std::launch::async, [&] {
        VoidResult written = storage.write(key, QStringLiteral("s3cret"));
        auto read = storage.read(key);
        if (written.isSuccess()) {
            EXPECT_TRUE(read.isSuccess());
            EXPECT_EQ(read.value(), QStringLiteral("s3cret"));
            EXPECT_TRUE(storage.remove(key).isSuccess());
            auto after = storage.read(key);
            ASSERT_TRUE(after.isSuccess());
            EXPECT_FALSE(after.value());
        } else {
            EXPECT_TRUE(read.isFailure());
        }
    });
    // At most four keychain calls are made, and at 5 s each they take up to 20 s, which leaves a
    // margin within the 30 s.
    ASSERT_EQ(outcome.wait_for(30s), std::future_status::ready);
    outcome.get();
}

} // namespace
} // namespace velmora
