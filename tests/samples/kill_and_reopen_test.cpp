/*
 * Child processes write sample stores and end without a clean close, then this process opens what
 * they left and checks the contents. The first test kills a looping writer and requires one whole
 * round in DuckDB and a recent row in SQLite. The other two start from a store whose rows were
 * doubled by a child and expect the service's open to drop the surplus, once with the write-ahead
 * log present and once with the file alone. Order matters throughout: a child must be gone, and an
 * earlier service or raw handle on the same file closed, before the next open, because DuckDB lets
 * a single process hold a file for writing.
 */
#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "support/fault_point_child.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <duckdb.h>
#include <sqlite3.h>

namespace velmora {
namespace {

using KillAndReopenTest = test::TempDirTest;

// The writer stores round i as `rows(i)` samples of value 1 + i % 250; a reopened store must
// hold exactly one whole round, never a mix or a part.
int rowsOfRound(int i)
{
    // Sizes cycle through 3000, 3500 and so on up to 6000, so neighbouring rounds differ in row
    // count as well as in value. A round cut short, or one laid over a longer one, then fails to
    // match on size.
    return 3000 + (i % 7) * 500;
}

TEST_F(KillAndReopenTest, killed_writer_leaves_both_stores_at_a_whole_write)
{
    // Each attempt uses its own directory and a later kill: after 3, 5 and 7 reported rounds, plus
    // 0, 7 and 14 ms.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString dir = path(QString::number(attempt));
        QDir().mkpath(dir);
        QProcess child;
        child.start(QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), {dir});
        ASSERT_TRUE(child.waitForStarted());
        // Let a few rounds complete, then kill it in the middle of a later one.
        int rounds = 0;
        QElapsedTimer timer;
        timer.start();
        // The 30 second cap keeps a slow or stuck child from hanging the test. Fewer rounds than
        // wanted are accepted as long as one was reported.
        while (rounds < 3 + attempt * 2 && timer.elapsed() < 30000) {
            child.waitForReadyRead(200);
            // One newline counts as one finished round, so a half-written line adds nothing until
            // its end arrives.
            rounds += int(child.readAllStandardOutput().count('\n'));
        }
        ASSERT_GE(rounds, 1) << child.readAllStandardError().toStdString();
        // Moves the kill to a different point within a round. Rounds the child finishes during
        // this wait are not counted, which makes `rounds` a lower bound on what was stored.
        QThread::msleep(7 * attempt);
        test::killChild(child);

        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
        auto read = getSessionSamplesFromDuckDB(service, {"s"}, {SampleColumn::hr});
        ASSERT_TRUE(read.isSuccess());
        const auto &hrs = read.value().at("s").hrSamples;
        // Must come before the first reading is dereferenced; an empty session would also mean
        // that the reported rounds were lost.
        ASSERT_FALSE(hrs.empty());
        const int64_t value = hrs.begin()->second;
        for (const auto &[t, hr] : hrs)
            ASSERT_EQ(hr, value);
        bool matchesARound = false;
        // Value and size have to come from the same round: 4500 rows of value 4 match i = 3 (1 + 3
        // and 3000 + 3 * 500), while 4500 rows of value 5 do not match there. The pair repeats
        // after 7 * 250 = 1750 rounds, so trying i up to 1999 covers every possible pair.
        for (int i = 1; i < 2000 && !matchesARound; ++i)
            matchesARound = 1 + i % 250 == value && int(hrs.size()) == rowsOfRound(i);
        EXPECT_TRUE(matchesARound) << hrs.size() << " rows of " << value;

        sqlite3 *db = nullptr;
        // SQLite creates a missing file here and still returns OK, so a lost store shows up at the
        // prepare below, where table r would not exist.
        ASSERT_EQ(sqlite3_open(QDir(dir).filePath("rows.sqlite").toLocal8Bit().constData(), &db),
            SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db, "SELECT v FROM r WHERE id = 1", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const int stored = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        // The row may lag the reported count by one round but no more; a higher number is fine,
        // since the child kept writing after the last count.
        EXPECT_GE(stored, rounds - 1);
    }
}

TEST_F(KillAndReopenTest, an_open_after_a_kill_keeps_one_copy_of_every_sample_stored_twice)
{
    const QString killed = path(QStringLiteral("killed"));
    QDir().mkpath(killed);
    // The child has to end by itself with exit code 0; a crash or a failed start gives a negative
    // result and stops the test here.
    ASSERT_EQ(QProcess::execute(QStringLiteral(VELMORA_DOUBLED_SAMPLES_CHILD), {killed}), 0);
    // A missing file has size 0 too, so this proves that there is a log to replay. Without one the
    // open below would not be the open after a kill that this test is about.
    ASSERT_GT(
        QFileInfo(QDir(killed).filePath(QStringLiteral("beta-velmora-duckdb.duckdb.wal"))).size(),
        0);
    // A copy of the store taken right after the kill, log and all, opened as start-up opens it.
    const QString copy = path(QStringLiteral("copy"));
    QDir().mkpath(copy);
    for (const QString &name : QDir(killed).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(killed).filePath(name), QDir(copy).filePath(name)));
    // Logging has to be directed to a file before the store is opened, as the repair's messages
    // are read back from that file further down.
    LogManager::initialize(false, path(QStringLiteral("home")));
    {
        DuckDBService service(copy);
        ASSERT_TRUE(service.initialize().isSuccess());
        auto read = getSessionSamplesFromDuckDB(service, {"twice", "once"}, {SampleColumn::hr});
        ASSERT_TRUE(read.isSuccess());
        for (const char *id : {"twice", "once"}) {
            const auto &hrs = read.value().at(id).hrSamples;
            EXPECT_EQ(hrs.size(), 600u) << id;
            // The copy written last is kept.
            for (const auto &[t, hr] : hrs)
                ASSERT_EQ(hr, std::string(id) == "twice" ? 121 : 120) << id;
        }
        // Counted in the table itself, because the read above hands back readings keyed by time
        // and might hide a second row at the same time. Two sessions of 600 rows give 1200.
        auto rows = service.executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT count(*) FROM training_samples"));
        });
        ASSERT_TRUE(rows.isSuccess());
        EXPECT_EQ(rows.value().rows.front().front().toInt(), 1200);
        // The side table likewise: one row per time, the copy written last.
        auto extras = service.executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral(
                "SELECT m.sqlite_session_id, count(*), count(DISTINCT x.timestamp), "
                "min(x.running_stride_length), max(x.running_stride_length) FROM "
                "training_sample_extras x JOIN session_mapping m USING (duckdb_session_id) "
                "GROUP BY 1 ORDER BY 1"));
        });
        ASSERT_TRUE(extras.isSuccess());
        // Without this, a session missing from the result would simply be skipped by the loop.
        ASSERT_EQ(extras.value().rows.size(), 2u);
        for (const ValueList &row : extras.value().rows) {
            const bool twice = row[0].toString() == QLatin1String("twice");
            SCOPED_TRACE(row[0].toString().toStdString());
            EXPECT_EQ(row[1].toInt(), 60);
            EXPECT_EQ(row[2].toInt(), 60);
            // Minimum and maximum both equal to the expected value mean that every one of the 60
            // rows holds it, with no row of the earlier copy left.
            EXPECT_EQ(row[3].toDouble(), twice ? 2.0 : 1.0);
            EXPECT_EQ(row[4].toDouble(), twice ? 2.0 : 1.0);
        }
        auto heartRate = service.executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral(
                "SELECT count(*), count(DISTINCT timestamp), sum(CASE WHEN timestamp < TIMESTAMP "
                "'2024-05-01 06:10:00' THEN hr END) FROM hr_samples"));
        });
        ASSERT_TRUE(heartRate.isSuccess());
        const ValueList &hr = heartRate.value().rows.front();
        // Total and distinct times must agree: 60 and 60 means one reading per time.
        EXPECT_EQ(hr[0].toInt(), 60);
        EXPECT_EQ(hr[1].toInt(), 60);
        // The CASE has no ELSE, so later readings become null and the sum skips them. Had an older
        // copy survived in the first ten minutes, the sum would move away from 610.
        EXPECT_EQ(hr[2].toInt(), 10 * 61) << "the copies written last are kept";
    }
    // Zone seconds as a clean store gives them for the rows kept: the repaired session's summed
    // again from its last copy, the other's doubled sums replaced.
    {
        const QString cleanDir = path(QStringLiteral("clean"));
        QDir().mkpath(cleanDir);
        DuckDBService clean(cleanDir);
        ASSERT_TRUE(clean.initialize().isSuccess());
        for (const char *id : {"twice", "once"}) {
            LapSampleMaps lap;
            // 600 readings one second apart, 06:00:00 to 06:09:59, with the values the repaired
            // store should have kept.
            for (int s = 0; s < 600; ++s)
                lap.hrSamples[DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(s))]
                    = std::string(id) == "twice" ? 121 : 120;
            ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(
                clean, TrainingSessionSamples {id, {TrainingSubSessionSamples {{lap}}}})
                            .isSuccess());
        }
        DuckDBService reopened(copy);
        ASSERT_TRUE(reopened.initialize().isSuccess());
        // The clean store was given heart rate alone, so comparing speed as well catches sums left
        // over for a series that should match a store without it.
        for (const SampleColumn column : {SampleColumn::hr, SampleColumn::speed}) {
            auto expected = getSecondsAtValuesFromDuckDB(clean, {"twice", "once"}, column);
            auto repaired = getSecondsAtValuesFromDuckDB(reopened, {"twice", "once"}, column);
            ASSERT_TRUE(expected.isSuccess() && repaired.isSuccess());
            EXPECT_EQ(repaired.value(), expected.value());
        }
        // A row with a null value marks that a session's sums for one series exist. Two sessions
        // by three series give 6, and the equal distinct count rules out a marker stored twice.
        auto sets = reopened.executeWithConnection([](DuckDBConnection &c) {
            return c.query(
                QStringLiteral("SELECT count(*), count(DISTINCT (duckdb_session_id, "
                               "series)) FROM training_sample_seconds WHERE value IS NULL"));
        });
        ASSERT_TRUE(sets.isSuccess());
        EXPECT_EQ(sets.value().rows.front()[0].toInt(), 6);
        EXPECT_EQ(sets.value().rows.front()[1].toInt(), 6);
        // Each session's effort total once, as its rows give it (no score here).
        auto totals = reopened.executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT count(*), count(DISTINCT duckdb_session_id), "
                                          "count(total) FROM training_sample_effort"));
        });
        ASSERT_TRUE(totals.isSuccess());
        EXPECT_EQ(totals.value().rows.front()[0].toInt(), 2);
        EXPECT_EQ(totals.value().rows.front()[1].toInt(), 2);
        // count(total) skips nulls, so 0 beside two rows means that both sessions have their row
        // with a null total, not that the rows are missing.
        EXPECT_EQ(totals.value().rows.front()[2].toInt(), 0);
    }
    QFile log(LogManager::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    // The logged numbers are the surplus alone: 600 samples removed with 1200 left means 1800
    // before the repair.
    EXPECT_TRUE(logged.contains(
        "Removed 600 training samples stored twice in 1 sessions after an unclean end"));
    EXPECT_TRUE(logged.contains("Removed 60 rows of training sample extras stored twice in 1 "
                                "sessions after an unclean end"));
    EXPECT_TRUE(
        logged.contains("Removed 10 heart rate readings stored twice after an unclean end"));
    LogManager::reset();
    // The repair lasts: the next open finds one copy of each.
    DuckDBService again(copy);
    ASSERT_TRUE(again.initialize().isSuccess());
    auto read = getSessionSamplesFromDuckDB(again, {"twice"}, {SampleColumn::hr});
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(read.value().at("twice").hrSamples.size(), 600u);
}

// The same doubled store after its log was folded into the file somewhere else (a backup's
// copy, another program): the file alone, copied or restored, arrives without a log, and its
// first open here repairs it all the same. A store this program closed itself is not searched.
TEST_F(KillAndReopenTest, a_store_copied_without_its_log_is_repaired_at_its_first_open_here)
{
    const QString killed = path(QStringLiteral("folded"));
    QDir().mkpath(killed);
    ASSERT_EQ(QProcess::execute(QStringLiteral(VELMORA_DOUBLED_SAMPLES_CHILD), {killed}), 0);
    const QString store = QDir(killed).filePath(QStringLiteral("beta-velmora-duckdb.duckdb"));
    {
        // The raw C API is used so that the service does not see this store before its copy is
        // opened; opening it through the service would start the repair here.
        duckdb_database db = nullptr;
        duckdb_connection con = nullptr;
        ASSERT_EQ(duckdb_open(QFile::encodeName(store).constData(), &db), DuckDBSuccess);
        ASSERT_EQ(duckdb_connect(db, &con), DuckDBSuccess);
        duckdb_result res;
        ASSERT_EQ(duckdb_query(con, "CHECKPOINT", &res), DuckDBSuccess);
        duckdb_destroy_result(&res);
        // Connection and database are closed before the file is copied, so the copy is taken from
        // a file nobody holds open.
        duckdb_disconnect(&con);
        duckdb_close(&db);
    }
    const QString copy = path(QStringLiteral("restored"));
    QDir().mkpath(copy);
    // Just the database file is carried over; whatever else lies in the folder stays behind.
    ASSERT_TRUE(
        QFile::copy(store, QDir(copy).filePath(QStringLiteral("beta-velmora-duckdb.duckdb"))));
    ASSERT_FALSE(
        QFileInfo::exists(QDir(copy).filePath(QStringLiteral("beta-velmora-duckdb.duckdb.wal"))));
    // Failure or an empty result gives -1, which no COUNT can return, so a broken query cannot
    // pass as an expected count.
    const auto count = [](DuckDBService &service, const QString &sql) -> int64_t {
        auto r = service.executeWithConnection([&](DuckDBConnection &c) { return c.query(sql); });
        return r.isSuccess() && !r.value().rows.empty() ? r.value().rows.front().front().toInt()
                                                        : -1;
    };
    const QString samples = QStringLiteral("SELECT count(*) FROM training_samples");
    const QString heartRate = QStringLiteral("SELECT count(*) FROM hr_samples");
    // An empty string stands for failure. Two failed reads would compare equal, which is why the
    // limit is also checked for not being empty below.
    const auto memoryLimit = [](DuckDBService &service) {
        auto r = service.executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT current_setting('memory_limit')"));
        });
        return r.isSuccess() && !r.value().rows.empty() ? r.value().rows.front().front().toString()
                                                        : QString();
    };
    QString usualLimit;
    {
        // A new store supplies the limit to compare with, so no fixed figure that depends on the
        // machine's memory is needed.
        DuckDBService fresh(path(QStringLiteral("fresh")));
        ASSERT_TRUE(fresh.initialize().isSuccess());
        usualLimit = memoryLimit(fresh);
    }
    {
        DuckDBService service(copy);
        ASSERT_TRUE(service.initialize().isSuccess());
        EXPECT_EQ(count(service, samples), 1200);
        EXPECT_EQ(count(service, heartRate), 60);
        // The check's own small memory limit ends with it.
        EXPECT_FALSE(usualLimit.isEmpty());
        EXPECT_EQ(memoryLimit(service), usualLimit);
        auto read = getSessionSamplesFromDuckDB(service, {"twice"}, {SampleColumn::hr});
        ASSERT_TRUE(read.isSuccess());
        for (const auto &[t, hr] : read.value().at("twice").hrSamples)
            ASSERT_EQ(hr, 121) << "the copy written last is kept";
        // Rows stored twice again while open are left to the next unknown file or kill.
        ASSERT_TRUE(service
                        .executeInTransaction([](DuckDBConnection &c) {
                            return c.execute(QStringLiteral(
                                "INSERT INTO hr_samples (source, timestamp, hr) SELECT source, "
                                "timestamp, hr FROM hr_samples LIMIT 5"));
                        })
                        .isSuccess());
        // Closing through the service is what sets this open apart from the first one, where the
        // file came from elsewhere.
        service.close();
    }
    DuckDBService again(copy);
    ASSERT_TRUE(again.initialize().isSuccess());
    // A search would have removed the five again and left 60, so 65 shows that none was made.
    EXPECT_EQ(count(again, heartRate), 65) << "a store closed here is opened without a search";
}

} // namespace
} // namespace velmora
