// The intervals.icu credentials in the keychain: both or neither.
#include "core/foundation/common/storage/in_memory_stores.h"
#include "features/integrations/intervals/intervals_credentials_storage.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

/// A keychain that refuses to write one entry.
class RefusingKeychain final : public SecureStorage
{
public:
    // Names the entry whose writes fail; the rest of the keychain behaves normally through the
    // in-memory store.
    explicit RefusingKeychain(QString refused) : m_refused(std::move(refused)) { }
    Result<std::optional<QString>> read(const QString &key) const override
    {
        return m_inner.read(key);
    }
    VoidResult write(const QString &key, const QString &value) override
    {
        // Only a write under the refused name fails, so the other half of the pair can really
        // reach the inner store. That is what makes a half-written pair visible to the test.
        if (key == m_refused)
            return Failure(QStringLiteral("keychain refused"));
        return m_inner.write(key, value);
    }
    // Removal works for both entries, so a half already written can be taken back.
    VoidResult remove(const QString &key) override { return m_inner.remove(key); }

private:
    QString m_refused;
    InMemorySecureStorage m_inner;
};

TEST(IntervalsCredentialsStorageTest, entries_carry_the_storage_namespace)
{
    EXPECT_EQ(
        IntervalsCredentialsStorage::apiKeyEntry(), QStringLiteral("beta-intervals_icu_api_key"));
    EXPECT_EQ(IntervalsCredentialsStorage::athleteIdEntry(),
        QStringLiteral("beta-intervals_icu_athlete_id"));
}

TEST(IntervalsCredentialsStorageTest, a_pair_is_stored_whole_or_not_at_all)
{
    // Each entry takes its turn as the refused one, so the check does not depend on which of the
    // two is written first.
    for (const QString &refused : {IntervalsCredentialsStorage::apiKeyEntry(),
             IntervalsCredentialsStorage::athleteIdEntry()}) {
        SCOPED_TRACE(refused.toStdString());
        auto keychain = std::make_shared<RefusingKeychain>(refused);
        IntervalsCredentialsStorage storage(keychain);
        EXPECT_TRUE(
            storage.saveCredentials(QStringLiteral("key"), QStringLiteral("i1")).isFailure());
        // Reads bypass the refusal and show what the inner store holds. The refused entry is
        // absent in any case; the accepted one must be absent too.
        EXPECT_FALSE(
            keychain->read(IntervalsCredentialsStorage::apiKeyEntry()).value().has_value());
        EXPECT_FALSE(
            keychain->read(IntervalsCredentialsStorage::athleteIdEntry()).value().has_value());
    }
}

TEST(IntervalsCredentialsStorageTest,
    one_entry_alone_is_not_connected_and_a_failed_read_is_no_answer)
{
    auto keychain = std::make_shared<InMemorySecureStorage>();
    IntervalsCredentialsStorage storage(keychain);
    ASSERT_TRUE(keychain->write(IntervalsCredentialsStorage::athleteIdEntry(), QStringLiteral("i1"))
                    .isSuccess());
    // Half a pair reads as a success holding no value, which callers can tell apart from a failed
    // read.
    ASSERT_TRUE(storage.getCredentials().isSuccess());
    EXPECT_FALSE(storage.getCredentials().value().has_value());

    // Saving over the lone athlete id must replace it, so i2 is expected below and not i1.
    ASSERT_TRUE(storage.saveCredentials(QStringLiteral("key"), QStringLiteral("i2")).isSuccess());
    const auto both = storage.getCredentials();
    ASSERT_TRUE(both.isSuccess() && both.value().has_value());
    EXPECT_EQ(both.value()->apiKey, QStringLiteral("key"));
    EXPECT_EQ(both.value()->athleteId, QStringLiteral("i2"));

    // The pair is still stored at this point. An empty success here would make an unreadable
    // keychain look like an account that was never connected.
    keychain->setFailReads(true);
    EXPECT_TRUE(storage.getCredentials().isFailure());
    keychain->setFailReads(false);
    ASSERT_TRUE(storage.clearCredentials().isSuccess());
    EXPECT_FALSE(storage.getCredentials().value().has_value());
}

} // namespace
} // namespace velmora::test
