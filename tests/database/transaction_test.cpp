/*
 * Pins down how VelmoraDatabase writes behave: whole or not at all in a transaction, undone alone
 * in a nested one, one after another across threads, and invisible to concurrent readers until the
 * commit. Many tests write abstract_tags rows built by tagType and judge the outcome by reading
 * the table back. Others cover how absent and null columns differ on upsert, replace and update,
 * how SQLite hands out integer keys, and how QuickCommits changes the synchronous setting while it
 * lives. A transaction body reports failure by returning an error or by throwing, and both paths
 * are exercised.
 */
#include "database_fixture.h"
#include "stores/database/quick_commits.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace velmora::test {
namespace {

using DB = VelmoraDatabase;

// Builds an insert for one abstract_tags row that differs from its siblings by id alone unless a
// color is given, so two calls with the same id make a key conflict on purpose.
Companion tagType(const QString &id, const QString &color = QStringLiteral("#808080"))
{
    return Companion::insert(DB::abstractTags(),
        {{"id", id}, {"tagTypeCode", "x"}, {"integration", "velmora"}, {"color", color}});
}

TEST_F(DatabaseTest, a_transaction_commits_or_rolls_back_as_a_whole)
{
    struct Case
    {
        const char *name;
        bool fail;
        bool throws;
        int64_t rowsAfter;
    };
    const Case cases[] = {{"success commits", false, false, 2},
        {"failure rolls back", true, false, 0}, {"exception rolls back", false, true, 0}};
    // The cases share one database, so each starts by emptying the table; without that, the two
    // rows committed by the first case would still be counted in the second.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->execute("DELETE FROM abstract_tags"));
        // Wrapped in a lambda so that the same transaction can run either inside EXPECT_THROW or
        // as a plain call whose result is checked.
        auto run = [&] {
            return db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
                if (auto ok = tx.insert(tagType("a")); !ok)
                    return ok.error();
                if (auto ok = tx.insert(tagType("b")); !ok)
                    return ok.error();
                // Reads inside the transaction see its own writes.
                auto inside = db->select("SELECT COUNT(*) AS n FROM abstract_tags");
                // The read goes through db, not tx, and is still expected to find both uncommitted
                // rows when it comes from the thread that runs the transaction.
                EXPECT_EQ(inside.value().front().value(u"n").toInt(), 2);
                // Both ways out come after the two inserts, so there are real writes to undo: a
                // rollback that did nothing would leave 2 rows instead of 0.
                if (c.throws)
                    throw std::runtime_error("boom");
                if (c.fail)
                    return Failure("stop");
                return {};
            });
        };
        // An exception has to reach the caller as itself, after the rollback, and not be turned
        // into a failed result.
        if (c.throws) {
            EXPECT_THROW((void)run(), std::runtime_error);
        } else {
            EXPECT_EQ(run().isSuccess(), !c.fail);
        }
        EXPECT_EQ(count("abstract_tags"), c.rowsAfter);
    }
}

TEST_F(DatabaseTest, a_nested_transaction_rolls_back_alone)
{
    auto outer = db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
        EXPECT_TRUE(tx.insert(tagType("outer")));
        // Started through db while the outer transaction is still open on this thread. Its failure
        // comes back as an ordinary result, and since the outer body ignores it and returns
        // success, only the row "inner" is undone.
        auto inner = db->transaction([&](DatabaseExecutor &innerTx) -> VoidResult {
            EXPECT_TRUE(innerTx.insert(tagType("inner")));
            return Failure("inner fails");
        });
        EXPECT_FALSE(inner);
        return {};
    });
    ASSERT_TRUE(outer);
    auto rows = db->select("SELECT id FROM abstract_tags");
    ASSERT_EQ(rows.value().size(), 1);
    EXPECT_EQ(rows.value().front().value(u"id"), Value("outer"));
}

TEST_F(DatabaseTest, readers_see_a_consistent_snapshot_while_a_write_transaction_runs)
{
    constexpr int kRows = 500;
    ASSERT_TRUE(db->select("SELECT 1")); // open before the threads start
    // Two flags force the overlap: writerInside holds the readers back until the transaction is
    // half written, and readersDone holds the writer there until their reads are finished.
    std::atomic<bool> writerInside {false};
    std::atomic<bool> readersDone {false};
    std::atomic<int> readsDuringWrite {0};
    std::atomic<int> inconsistent {0};

    std::thread writer([&] {
        auto done = db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
            for (int i = 0; i < kRows; ++i) {
                if (auto ok = tx.insert(tagType(QString::number(i))); !ok)
                    return ok.error();
                // With 500 rows this is i == 250, when rows 0 to 250 are inserted: 251 uncommitted
                // rows that a reader must not see.
                if (i == kRows / 2) {
                    writerInside = true;
                    // Half written: the readers must not wait for us, nor see this half.
                    while (!readersDone)
                        std::this_thread::yield();
                }
            }
            return {};
        });
        EXPECT_TRUE(done);
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < VelmoraDatabase::kReaderCount; ++r) {
        readers.emplace_back([&] {
            while (!writerInside)
                std::this_thread::yield();
            for (int i = 0; i < 25; ++i) {
                auto rows = db->select("SELECT (SELECT COUNT(*) FROM abstract_tags) AS a, "
                                       "(SELECT COUNT(DISTINCT id) FROM abstract_tags) AS b");
                // A failed read counts as inconsistent and is left out of readsDuringWrite, so it
                // shows up in both final checks.
                if (!rows) {
                    ++inconsistent;
                    continue;
                }
                const ValueMap &row = rows.value().front();
                // The writer cannot commit while these reads run, so the only right answer is 0
                // for both counts; 251 would mean that uncommitted rows leaked out.
                if (row.value(u"a").toInt() != 0 || row.value(u"b").toInt() != 0)
                    ++inconsistent;
                ++readsDuringWrite;
            }
        });
    }
    // The order matters: the writer spins until readersDone is set, so joining it before the
    // readers are joined and the flag is raised would never return.
    for (auto &t : readers)
        t.join();
    readersDone = true;
    writer.join();
    // Reaching the full number shows that every read finished while the transaction was still
    // open, without waiting for it.
    EXPECT_EQ(readsDuringWrite, 25 * VelmoraDatabase::kReaderCount);
    EXPECT_EQ(inconsistent, 0);
    EXPECT_EQ(count("abstract_tags"), kRows);
}

TEST_F(DatabaseTest, writes_from_many_threads_are_serialised_on_the_writer)
{
    std::vector<std::thread> threads;
    // Eight threads write 50 rows each. The ids, such as 3-7 for thread 3 and row 7, are all
    // distinct, so no key conflict can hide a lost write and the total must be 8 * 50 = 400. t is
    // captured by value because the loop goes on changing it while the threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                EXPECT_TRUE(db->insert(tagType(QStringLiteral("%1-%2").arg(t).arg(i))));
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(count("abstract_tags"), 400);
}

TEST_F(DatabaseTest, a_batch_with_one_refused_or_failing_row_writes_none)
{
    // The second row has only an id and is refused as invalid row data. The first row is complete,
    // yet it must not be written either.
    const std::vector<Companion> refused
        = {tagType("a"), Companion(DB::abstractTags(), {{"id", "b"}})};
    auto first = db->insertBatch(refused);
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().kind, FailureKind::invalidRowData);
    // Each of these rows is valid by itself; the batch fails because the third repeats the key of
    // the first. With OrReplace the third takes the place of the first, which leaves a and b, so 2
    // rows.
    const std::vector<Companion> duplicate = {tagType("a"), tagType("b"), tagType("a")};
    EXPECT_FALSE(db->insertBatch(duplicate));
    EXPECT_EQ(count("abstract_tags"), 0);
    EXPECT_TRUE(db->insertBatch(duplicate, InsertMode::OrReplace));
    EXPECT_EQ(count("abstract_tags"), 2);
    // Inside a transaction the batch is a savepoint of it.
    auto outer = db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
        // The failed batch undoes only itself and leaves the outer transaction usable, so c is
        // still added: 2 + 1 = 3 rows.
        EXPECT_FALSE(tx.insertBatch(duplicate));
        return tx.insertBatch(std::vector<Companion> {tagType("c")});
    });
    EXPECT_TRUE(outer);
    EXPECT_EQ(count("abstract_tags"), 3);
}

TEST_F(DatabaseTest, upsert_sets_present_columns_and_keeps_absent_ones)
{
    const DateTime day = DateTime::local(2024, 5, 1);
    ASSERT_TRUE(db->upsert(Companion::insert(DB::intervalsSensingEntities(),
        {{"id", "2024-05-01"}, {"date", day}, {"hrv", 50.0}, {"rhr", 48.0}})));
    auto first = db->selectFirst(DB::intervalsSensingEntities());
    ASSERT_TRUE(first && first.value());
    // Nothing above supplies syncedAt, so a date-time here shows that the insert filled it in. It
    // is kept to compare with the value after the second upsert.
    const Value syncedAt = first.value()->value(u"syncedAt");
    EXPECT_TRUE(syncedAt.isDateTime());

    // hrv present and null clears; rhr absent keeps; synced_at never written keeps.
    ASSERT_TRUE(db->upsert(Companion::insert(
        DB::intervalsSensingEntities(), {{"id", "2024-05-01"}, {"date", day}, {"hrv", Value()}})));
    auto second = db->selectFirst(DB::intervalsSensingEntities());
    // The same id was written twice, so the row must have been updated in place rather than added.
    EXPECT_EQ(count("intervals_sensing_entities"), 1);
    EXPECT_TRUE(second.value()->value(u"hrv").isNull());
    EXPECT_EQ(second.value()->value(u"rhr"), Value(48.0));
    EXPECT_EQ(second.value()->value(u"syncedAt"), syncedAt);

    // insert-or-replace drops what the new row lacks.
    ASSERT_TRUE(db->insert(
        Companion::insert(DB::intervalsSensingEntities(), {{"id", "2024-05-01"}, {"date", day}}),
        InsertMode::OrReplace));
    // The same absent rhr that survived the upsert as 48.0 is null after a replace, because the
    // old row is discarded whole.
    EXPECT_TRUE(db->selectFirst(DB::intervalsSensingEntities()).value()->value(u"rhr").isNull());
}

TEST_F(DatabaseTest, sqlite_assigns_integer_keys_and_never_reuses_autoincrement_ids)
{
    const int64_t a = insertDevice("a");
    const int64_t b = insertDevice("b");
    // The row with the largest id is deleted before the next insert. A plain SQLite rowid would
    // give that number out again, whereas AUTOINCREMENT remembers it, hence c > b.
    ASSERT_TRUE(db->deleteWhere(DB::devices(), Where::equals({{"id", b}})));
    const int64_t c = insertDevice("c");
    EXPECT_GT(c, b);
    EXPECT_GT(b, a);

    // The sensing timestamp is the row id: left out, it is one past the largest.
    const DateTime day = DateTime::local(2024, 5, 1);
    ASSERT_TRUE(db->insert(Companion::insert(DB::ouraSensingEntities(), {{"date", day}})));
    ASSERT_TRUE(db->insert(Companion::insert(DB::ouraSensingEntities(),
        {{"date", day}, {"timestamp", DateTime::fromSecondsSinceEpoch(100)}})));
    ASSERT_TRUE(db->insert(Companion::insert(DB::ouraSensingEntities(), {{"date", day}})));
    auto rows = db->selectRows(DB::ouraSensingEntities(), {}, "\"timestamp\"");
    ASSERT_TRUE(rows);
    QList<int64_t> seconds;
    for (const TableRow &r : rows.value())
        seconds << r.value(u"timestamp").toDateTime().secondsSinceEpoch();
    // Traced: the empty table gives 1, the second row names 100 itself, and the third gets 100 + 1
    // = 101.
    EXPECT_EQ(seconds, QList<int64_t>({1, 100, 101}));
}

TEST_F(DatabaseTest, updates_and_replaces_touch_only_what_they_name)
{
    ASSERT_TRUE(db->insert(tagType("a", "#000000")));
    ASSERT_TRUE(db->insert(tagType("b", "#000000")));
    auto changed = db->update(
        Companion(DB::abstractTags(), {{"color", "#ffffff"}}), Where::equals({{"id", "a"}}));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed.value(), 1);
    // A companion without columns has nothing to set: it succeeds and reports 0 changed rows, even
    // though the empty condition names no row to limit it to.
    auto none = db->update(Companion(DB::abstractTags()), {});
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value(), 0);
    // Absent and null are different: a null given explicitly for color is an attempt to write it,
    // and it is refused.
    EXPECT_FALSE(db->update(Companion(DB::abstractTags(), {{"color", Value()}}), {}));

    // A replaced effort loses its rank when the new row has none.
    const DateTime t = DateTime::local(2024, 5, 1);
    ASSERT_TRUE(db->execute("INSERT INTO saved_routes (id, name, sport_type, route_hash, "
                            "created_at, updated_at) VALUES ('r', 'n', 'c', 'h', 0, 0)"));
    ASSERT_TRUE(db->execute("INSERT INTO route_sections (id, route_id, name, start_index, "
                            "end_index, start_lat, start_lon, end_lat, end_lon, created_at) "
                            "VALUES ('s', 'r', 'n', 0, 1, 0, 0, 0, 0, 0)"));
    // No session "x" exists in this database, and the insert is still expected to succeed.
    const TableRow effort = TableRow::fromFields(DB::sectionEfforts(),
        {{"id", "e"}, {"sectionId", "s"}, {"sessionId", "x"}, {"isPersonalBest", true},
            {"prRank", 1}, {"createdAt", t}});
    ASSERT_TRUE(db->insert(effort));
    // copyWith changes two fields and keeps the others, id included, so replace finds the same
    // row. The null prRank must be written as null and not skipped like an absent column.
    ASSERT_TRUE(db->replace(effort.copyWith({{"isPersonalBest", false}, {"prRank", Value()}})));
    auto back = db->selectFirst(DB::sectionEfforts());
    EXPECT_TRUE(back.value()->value(u"prRank").isNull());
    EXPECT_EQ(back.value()->value(u"isPersonalBest"), Value(false));
    // The INSERT above leaves sort_order out, so the 0 comes from the column's default.
    auto sortOrder = db->select("SELECT sort_order FROM route_sections");
    EXPECT_EQ(sortOrder.value().front().value(u"sort_order"), Value(int64_t(0)));
}

// The writer's commits wait for the disk (2, full) unless quick commits are on (1, normal); a
// nested set ends only with the outermost, and what was committed meanwhile stays once the
// database is opened again.
TEST_F(DatabaseTest, quick_commits_last_while_one_is_alive_and_keep_every_commit)
{
    const auto synchronous = [&] {
        auto rows = db->select("PRAGMA synchronous");
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows && !rows.value().isEmpty() ? rows.value().front().value(u"synchronous").toInt()
                                               : -1;
    };
    ASSERT_TRUE(db->insert(tagType("before")));
    EXPECT_EQ(synchronous(), 2);
    EXPECT_TRUE(syncCommits(*db));
    {
        QuickCommits outer(*db);
        EXPECT_EQ(synchronous(), 1);
        ASSERT_TRUE(db->insert(tagType("outer")));
        {
            QuickCommits inner(*db);
            ASSERT_TRUE(db->insert(tagType("inner")));
            // syncCommits is called with quick commits off and, here, with two sets alive; it has
            // to succeed either way.
            EXPECT_TRUE(syncCommits(*db));
        }
        EXPECT_EQ(synchronous(), 1) << "the inner set ended the outer one's";
        ASSERT_TRUE(db->insert(tagType("after inner")));
    }
    EXPECT_EQ(synchronous(), 2);
    EXPECT_TRUE(syncCommits(*db));
    // The old database object is destroyed before the same path is opened again, so the rows
    // counted next come from the files and not from a connection that was still open. There are
    // four: before, outer, inner and after inner.
    db.reset();
    db = std::make_unique<VelmoraDatabase>(path(QStringLiteral("data")));
    EXPECT_EQ(count("abstract_tags"), 4);
    EXPECT_EQ(synchronous(), 2) << "a new opening waits for the disk";
}

} // namespace
} // namespace velmora::test
