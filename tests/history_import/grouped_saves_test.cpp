// The import's grouped saves: a group commits in both stores at once, and a group one record of
// which fails rolls back and saves every other record on its own, each reported once.

#include "features/integrations/history_import/grouped_saves.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

class GroupedSavesTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        ASSERT_TRUE(m_db->execute(QStringLiteral("CREATE TABLE records (k INTEGER PRIMARY KEY)"))
                        .isSuccess());
        ASSERT_TRUE(m_samples
                        ->executeWithConnection([](DuckDBConnection &c) {
                            return c.execute(
                                QStringLiteral("CREATE TABLE record_samples (k INTEGER "
                                               "PRIMARY KEY)"));
                        })
                        .isSuccess());
    }

    // Record k: its row, then its sample. A record whose sample is there already fails in the
    // sample store, as a refused write does, after its row is written.
    // Record k's row (a record set to throw throws before it).
    VoidResult writeRow(int k)
    {
        ++writes[k];
        if (k == throwing)
            throw std::runtime_error("unreadable record");
        if (auto r = m_db->execute(
                QStringLiteral("INSERT OR REPLACE INTO records (k) VALUES (?)"), {Value(k)});
            r.isFailure())
            return r.error();
        return {};
    }

    VoidResult writeRecord(int k)
    {
        if (auto r = writeRow(k); r.isFailure())
            return r;
        return m_samples->executeInTransaction([k](DuckDBConnection &c) -> VoidResult {
            auto r = c.query(QStringLiteral("INSERT INTO record_samples VALUES (?)"), {Value(k)});
            if (r.isFailure())
                return r.error();
            return {};
        });
    }

    GroupedSaves::Save save(int k)
    {
        return {[this, k] { return writeRecord(k); },
            [this, k](const VoidResult &r) { outcomes.emplace_back(k, r.isSuccess()); }};
    }

    void clearRecords()
    {
        ASSERT_TRUE(m_db->execute(QStringLiteral("DELETE FROM records")).isSuccess());
        ASSERT_TRUE(m_samples
                        ->executeInTransaction([](DuckDBConnection &con) {
                            return con.execute(QStringLiteral("DELETE FROM record_samples"));
                        })
                        .isSuccess());
    }

    int64_t count(const char *table, bool samples)
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table);
        if (!samples)
            return m_db->select(sql).value().at(0).value(u"n").toInt();
        auto rows
            = m_samples->executeWithConnection([&](DuckDBConnection &c) { return c.query(sql); });
        return rows.value().rows.at(0).at(0).toInt();
    }

    std::map<int, int> writes;
    std::vector<std::pair<int, bool>> outcomes;
    int throwing = -1;
};

TEST_F(GroupedSavesTest, AGroupCommitsAtItsSizeAndEverySaveIsReportedOnceInOrder)
{
    GroupedSaves group(*m_db, m_samples, 3, 60'000);
    group.add(save(1));
    group.add(save(2));
    // Waiting: nothing is reported, nothing is visible outside the group yet.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(count("records", false), 0);
    group.add(save(3));
    EXPECT_EQ(outcomes, (std::vector<std::pair<int, bool>> {{1, true}, {2, true}, {3, true}}));
    group.add(save(4));
    group.flush();
    EXPECT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(count("records", false), 4);
    EXPECT_EQ(count("record_samples", true), 4);
    EXPECT_EQ(writes, (std::map<int, int> {{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST_F(GroupedSavesTest, OneBadRecordCostsOnlyItselfTheOthersAreSavedOnTheirOwn)
{
    struct Case
    {
        const char *name;
        bool throws; // else its sample is there already and the sample store refuses it
    };
    for (const Case &c : {Case {"refused by the sample store", false}, Case {"throws", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(clearRecords());
        if (c.throws) {
            throwing = 3;
        } else {
            throwing = -1;
            ASSERT_TRUE(m_samples
                            ->executeInTransaction([](DuckDBConnection &con) {
                                return con.execute(
                                    QStringLiteral("INSERT INTO record_samples VALUES (3)"));
                            })
                            .isSuccess());
        }
        writes.clear();
        outcomes.clear();
        {
            GroupedSaves group(*m_db, m_samples, 64, 60'000);
            for (int k = 1; k <= 5; ++k)
                group.add(save(k));
        } // the end of the group commits what waits
        EXPECT_EQ(outcomes,
            (std::vector<std::pair<int, bool>> {
                {1, true}, {2, true}, {3, false}, {4, true}, {5, true}}));
        // The group's writes were rolled back in both stores: each record is there once.
        EXPECT_EQ(count("record_samples", true), c.throws ? 4 : 5);
        auto kept = m_db->select(QStringLiteral("SELECT k FROM records ORDER BY k"));
        ASSERT_TRUE(kept.isSuccess());
        QList<int64_t> keys;
        for (const ValueMap &row : kept.value())
            keys << row.value(u"k").toInt();
        // A record refused alone keeps the row its own save wrote, as a save outside a group.
        EXPECT_EQ(keys, c.throws ? QList<int64_t>({1, 2, 4, 5}) : QList<int64_t>({1, 2, 3, 4, 5}));
        // Every record ran in the group, then once more on its own.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(writes[k], k <= 3 ? 2 : 1) << k;
    }
}

TEST_F(GroupedSavesTest, AGroupsOwnWritesRunOnceAfterItsSavesAndTheirFailureFailsTheGroup)
{
    struct Case
    {
        const char *name;
        bool writeFails;
    };
    for (const Case &c : {Case {"written", false}, Case {"refused", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(clearRecords());
        writes.clear();
        outcomes.clear();
        std::vector<std::string> calls;
        int seenAtWrite = -1;
        {
            GroupedSaves group(*m_db, m_samples, 3, 60'000);
            group.setGroupWrites({[&] { calls.push_back("begin"); },
                [&]() -> VoidResult {
                    calls.push_back("write");
                    seenAtWrite = int(count("records", false));
                    // Inside the group's sample-store transaction: gone with it when it fails.
                    if (auto r = m_samples->executeInTransaction([](DuckDBConnection &con) {
                            return con.execute(
                                QStringLiteral("INSERT INTO record_samples VALUES (100)"));
                        });
                        r.isFailure())
                        return r;
                    if (c.writeFails)
                        return Failure(QStringLiteral("refused"), FailureKind::duckdb);
                    return {};
                },
                [&] { calls.push_back("end"); }});
            for (int k = 1; k <= 3; ++k)
                group.add(save(k));
        }
        EXPECT_EQ(calls, (std::vector<std::string> {"begin", "write", "end"}));
        EXPECT_EQ(seenAtWrite, 3); // after every save of the group, in its transaction
        EXPECT_EQ(outcomes, (std::vector<std::pair<int, bool>> {{1, true}, {2, true}, {3, true}}));
        // Refused: the group rolled back, and each save ran again on its own, outside it.
        EXPECT_EQ(count("record_samples", true), c.writeFails ? 3 : 4);
        EXPECT_EQ(count("records", false), 3);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(writes[k], c.writeFails ? 2 : 1) << k;
    }
}

TEST_F(GroupedSavesTest, WithoutTheSampleStoreOnlyTheRowsAreGrouped)
{
    GroupedSaves group(*m_db, nullptr, 2, 60'000);
    group.add(save(1));
    group.add(save(2));
    EXPECT_EQ(outcomes, (std::vector<std::pair<int, bool>> {{1, true}, {2, true}}));
    EXPECT_EQ(count("records", false), 2);
    EXPECT_EQ(count("record_samples", true), 2);
}

// Saves as the nights' are: each writes its row and hands its sample to the group, which writes
// the group's samples in one go; a save run on its own writes its sample itself.
class GroupedSavesBesideNextRowsTest : public GroupedSavesTest
{
protected:
    VoidResult insertSamples(const std::vector<int> &ks)
    {
        return m_samples->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
            for (int k : ks)
                if (auto r
                    = c.query(QStringLiteral("INSERT INTO record_samples VALUES (?)"), {Value(k)});
                    r.isFailure())
                    return r.error();
            return {};
        });
    }

    VoidResult writeGathering(int k)
    {
        if (auto r = writeRow(k); r.isFailure())
            return r;
        if (gathering) {
            gathered.push_back(k);
            return {};
        }
        return insertSamples({k});
    }

    GroupedSaves::Save gatheringSave(int k)
    {
        return {[this, k] { return writeGathering(k); },
            [this, k](const VoidResult &r) {
                outcomes.emplace_back(k, r.isSuccess());
                // Reported only once its sample is stored (or it failed).
                auto stored = m_samples->executeWithConnection([k](DuckDBConnection &c) {
                    return c.query(
                        QStringLiteral("SELECT COUNT(*) FROM record_samples WHERE k = ?"),
                        {Value(k)});
                });
                ASSERT_TRUE(stored.isSuccess());
                if (r.isSuccess()) {
                    EXPECT_EQ(stored.value().rows.at(0).at(0).toInt(), 1) << k;
                }
            }};
    }

    void useGroupWrites(GroupedSaves &group)
    {
        group.setCommitsBesideNextRows(true);
        group.setGroupWrites({[this] {
                                  gathered.clear();
                                  gathering = true;
                              },
            [this]() -> VoidResult {
                ++groupWrites;
                gathering = false;
                return insertSamples(std::exchange(gathered, {}));
            },
            [this] {
                gathering = false;
                gathered.clear();
            }});
    }

    std::atomic<bool> gathering = false;
    std::vector<int> gathered;
    int groupWrites = 0;
};

TEST_F(GroupedSavesBesideNextRowsTest, EachGroupIsStoredOnceAndABadRecordCostsOnlyItself)
{
    struct Case
    {
        const char *name;
        int throwing; // a save of the second group throws
        bool sampleStoredBefore; // record 5's sample is there already: group 2's write is refused
        std::vector<std::pair<int, bool>> outcomes;
        QList<int64_t> rows;
        int64_t samples;
        std::map<int, int> writes;
    };
    const std::vector<std::pair<int, bool>> allSaved {
        {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}};
    const Case cases[] = {
        {"every group stored", -1, false, allSaved, {1, 2, 3, 4, 5, 6, 7}, 7,
            {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"a save of the second group throws", 5, false,
            {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, true}, {7, true}},
            {1, 2, 3, 4, 6, 7}, 6, {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 1}, {7, 1}}},
        {"the second group's samples are refused", -1, true,
            {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, true}, {7, true}},
            {1, 2, 3, 4, 5, 6, 7}, 7, {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(clearRecords());
        throwing = c.throwing;
        if (c.sampleStoredBefore) {
            ASSERT_TRUE(insertSamples({5}).isSuccess());
        }
        writes.clear();
        outcomes.clear();
        {
            GroupedSaves group(*m_db, m_samples, 3, 60'000);
            useGroupWrites(group);
            for (int k = 1; k <= 7; ++k)
                group.add(gatheringSave(k));
            group.flush();
            // Every record is reported by the flush, each once, in the order given.
            EXPECT_EQ(outcomes, c.outcomes);
        }
        EXPECT_EQ(outcomes, c.outcomes);
        auto kept = m_db->select(QStringLiteral("SELECT k FROM records ORDER BY k"));
        ASSERT_TRUE(kept.isSuccess());
        QList<int64_t> keys;
        for (const ValueMap &row : kept.value())
            keys << row.value(u"k").toInt();
        EXPECT_EQ(keys, c.rows);
        EXPECT_EQ(count("record_samples", true), c.samples);
        EXPECT_EQ(writes, c.writes);
    }
}

} // namespace
} // namespace velmora
