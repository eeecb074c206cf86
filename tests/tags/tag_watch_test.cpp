/*
 * Checks when the store's watches report: the current rows after start(), then one emission per
 * commit that touches a table they read. Results arrive through the event loop, so the tests
 * record rowsChanged with a QSignalSpy and let settle() run the loop before counting. The
 * parameterised suite puts each watch through the same sequence of commits, rollbacks and a
 * cancel; the later tests look at the rows carried and at destroying a watch early.
 */
#include "stores/database/watched_select.h"
#include "tags/tag_store_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace velmora::test {
namespace {

const QDate kWatchDay(2024, 3, 15);

// Runs the event loop until the spy holds count emissions, and a little longer so that an
// extra emission would show.
void settle(QSignalSpy &spy, int count)
{
    QElapsedTimer timer;
    timer.start();
    // The 20 second limit turns a missing emission into a failed count in the caller instead of a
    // test that hangs. With a count of 0 the loop is skipped and only the last wait runs.
    while (spy.count() < count && timer.elapsed() < 20000)
        spy.wait(50);
    spy.wait(150);
}

class TagWatchTest : public TagStoreTest
{
protected:
    void SetUp() override
    {
        TagStoreTest::SetUp();
        // One type and one tag of session "s1" mean that both watches start with exactly one row.
        addType(tagType("t", "race"));
        addTag(dayTag("first", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
    }
};

// Each watch, made by the store's own function, and whether it reads the tags table.
struct WatchCase
{
    const char *name;
    std::function<std::unique_ptr<WatchedSelect>(std::shared_ptr<VelmoraDatabase>)> make;
    // Emissions expected when a commit changes the tags table alone: 1 for a watch that joins it,
    // 0 for one that reads only the types.
    int emissionsPerTagWrite;
};

class EveryWatch : public TagWatchTest, public ::testing::WithParamInterface<WatchCase>
{
};

TEST_P(EveryWatch, EmitsTheCurrentRowsThenOncePerCommitAndNothingAfterARollback)
{
    auto watch = GetParam().make(db);
    // The spy is connected before start(), so the first emission cannot be missed.
    QSignalSpy spy(watch.get(), &WatchedSelect::rowsChanged);
    watch->start();
    settle(spy, 1);
    ASSERT_EQ(spy.count(), 1);
    // takeFirst() also removes the emission, so the next count starts from zero.
    EXPECT_EQ(spy.takeFirst().at(0).value<QList<ValueMap>>().size(), 1);

    // A change to either table of the join, each committed once.
    const int perTagWrite = GetParam().emissionsPerTagWrite;
    addTag(dayTag("second", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
    settle(spy, perTagWrite);
    EXPECT_EQ(spy.count(), perTagWrite);
    spy.clear();
    // Both watches read the type table, so this write gives one emission whichever watch is under
    // test.
    ASSERT_TRUE(updateAbstractTag(*db, "t", tagType("t", "race", QStringLiteral("Race"))));
    settle(spy, 1);
    EXPECT_EQ(spy.count(), 1);
    spy.clear();

    // A transaction of several statements is one change.
    ASSERT_TRUE(db->transaction([](DatabaseExecutor &tx) -> VoidResult {
        if (auto a
            = insertTag(tx, dayTag("third", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
            !a)
            return a;
        // The added type makes this commit visible to the types watch as well; the tag insert
        // alone would leave it silent.
        return insertAbstractTag(tx, tagType("u", "other"));
    }));
    settle(spy, 1);
    EXPECT_EQ(spy.count(), 1);
    spy.clear();

    // Rolled back, and a change to another table: nothing.
    EXPECT_FALSE(db->transaction([](DatabaseExecutor &tx) -> VoidResult {
        if (auto a = insertTag(tx, dayTag("lost", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
            !a)
            return a;
        // Returning a Failure is what rolls the transaction back, although the insert before it
        // succeeded.
        return Failure(QStringLiteral("undo"));
    }));
    addSession(QStringLiteral("s9"), DateTime::local(2024, 3, 15, 8));
    settle(spy, 0);
    EXPECT_EQ(spy.count(), 0);

    // A savepoint rolled back inside a committed transaction that changed another table.
    ASSERT_TRUE(db->transaction([this](DatabaseExecutor &tx) -> VoidResult {
        (void)tx.transaction([](DatabaseExecutor &inner) -> VoidResult {
            if (auto a = insertTag(inner, dayTag("inner", "t", kWatchDay, kWatchDay)); !a)
                return a;
            // The outer lambda ignores this result and goes on to commit, so the tag insert is
            // undone while the session row stays.
            return Failure(QStringLiteral("undo the savepoint"));
        });
        return insertFilled(tx, VelmoraDatabase::trainingSessions(),
            {{"id", Value("s10")}, {"type", Value("run")}, {"integration", Value("garmin")}});
    }));
    settle(spy, 0);
    EXPECT_EQ(spy.count(), 0);

    // Cancelled: silent from then on.
    watch->cancel();
    addTag(dayTag("after-cancel", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
    settle(spy, 0);
    EXPECT_EQ(spy.count(), 0);
}

// The last argument turns each case's name into part of the test name, which GoogleTest requires
// to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(TagStreams, EveryWatch,
    ::testing::Values(
        WatchCase {"session",
            [](std::shared_ptr<VelmoraDatabase> db) { return getTagsForSessionStream(db, "s1"); },
            1},
        WatchCase {
            "types", [](std::shared_ptr<VelmoraDatabase> db) { return watchAbstractTags(db); }, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TagWatchTest, TheSessionStreamCarriesTheSessionsTagsWithTheirTypes)
{
    auto watch = getTagsForSessionStream(db, "s1");
    QSignalSpy spy(watch.get(), &WatchedSelect::rowsChanged);
    watch->start();
    // Waits for the first emission, because spy.last() below needs at least one entry.
    settle(spy, 1);
    addTag(dayTag("elsewhere", "t", kWatchDay, kWatchDay, QStringLiteral("s2")));
    addTag(dayTag("mine", "t", kWatchDay, kWatchDay, QStringLiteral("s1")));
    QElapsedTimer timer;
    timer.start();
    // The two commits may be seen in one emission or in two, so the loop looks at the newest rows
    // instead of counting emissions.
    while (timer.elapsed() < 20000 && spy.last().at(0).value<QList<ValueMap>>().size() < 2)
        spy.wait(20);
    const auto tags = tagModelsFromRows(spy.last().at(0).value<QList<ValueMap>>());
    QStringList found;
    for (const TagModel &t : tags)
        found << t.id;
    EXPECT_EQ(found, (QStringList {"first", "mine"}));
    EXPECT_EQ(tags.front().tagTypeCode, "race");
}

TEST_F(TagWatchTest, DestroyingAWatchWhileItReadsIsSafe)
{
    for (int i = 0; i < 20; ++i) {
        // Each watch is destroyed at the end of its pass, without cancel() and right after a write
        // to the table it reads.
        auto watch = watchAbstractTags(db);
        watch->start();
        addType(tagType(QStringLiteral("x%1").arg(i), "x"));
    }
    // Delivers events still queued after the watches are gone; the test passes by getting through
    // this without a crash.
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
} // namespace velmora::test
