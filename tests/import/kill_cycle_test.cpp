// The import, the import again, the backup and the restore, round after round in a child
// process that is killed at random moments: after every kill the stores open as the
// application opens them, agree session by session, and hold every sample once. The same for
// rides imported one per opening of the stores with the sample store merged between them.

#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/restore_swap_journal.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fault_point_child.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <map>

namespace velmora {
namespace {

constexpr int kRides = 60;
constexpr int64_t kFirstRideMs = 1420099200000;

// Ride i of the child's "rides" mode: its session id and its number of one-second records.
std::map<QString, int64_t> expectedRides()
{
    std::map<QString, int64_t> out;
    for (int i = 0; i < kRides; ++i)
        out[QString::number(kFirstRideMs + int64_t(i) * 86'400'000)] = 1800 + (i % 5) * 600;
    return out;
}

class KillCycleTest : public test::TempDirTest
{
protected:
    struct Stored
    {
        std::map<QString, int64_t> samplesBySession; // relational sessions and their samples
        QStringList samplesWithoutSession; // sample-store sessions with no relational row
        int64_t storedTwice = 0; // samples beyond one per (session, time)
    };

    // Opens the stores as start-up does, with its checks, and reads what both hold.
    Stored reopen(const QString &dir)
    {
        Stored out;
        RestoreSwapJournal::putBackInterrupted(dir);
        VelmoraDatabase db(dir);
        auto samples = openSampleStore(dir);
        EXPECT_TRUE(samples.isSuccess())
            << (samples.isFailure() ? samples.error().message.toStdString() : "");
        if (samples.isFailure())
            return out;
        EXPECT_TRUE(removeSessionsWithoutTheirSamples(db, *samples.value()).isSuccess());
        auto counts = samples.value()->executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral(
                "SELECT m.sqlite_session_id, count(t.timestamp), count(DISTINCT t.timestamp) "
                "FROM session_mapping m LEFT JOIN training_samples t "
                "ON t.duckdb_session_id = m.duckdb_session_id GROUP BY 1"));
        });
        EXPECT_TRUE(counts.isSuccess());
        std::map<QString, int64_t> inSampleStore;
        if (counts.isSuccess())
            for (const ValueList &row : counts.value().rows) {
                inSampleStore[row[0].toString()] = row[2].toInt();
                out.storedTwice += row[1].toInt() - row[2].toInt();
            }
        auto sessions = db.select(QStringLiteral("SELECT id FROM training_sessions"));
        EXPECT_TRUE(sessions.isSuccess());
        if (sessions.isSuccess())
            for (const ValueMap &row : sessions.value()) {
                const QString id = row.value(QStringLiteral("id")).toString();
                auto it = inSampleStore.find(id);
                out.samplesBySession[id] = it == inSampleStore.end() ? 0 : it->second;
            }
        for (const auto &[id, n] : inSampleStore)
            if (n > 0 && !out.samplesBySession.count(id))
                out.samplesWithoutSession << id;
        return out;
    }

    // The child's rides, written once into the test's folder.
    QStringList writeRides(int count)
    {
        const QString rides = path(QStringLiteral("rides"));
        QDir().mkpath(rides);
        EXPECT_EQ(QProcess::execute(QStringLiteral(VELMORA_IMPORT_CHILD),
                      {QStringLiteral("rides"), rides, QString::number(count)}),
            0);
        QStringList files;
        for (const QString &name :
            QDir(rides).entryList({QStringLiteral("*.fit")}, QDir::Files, QDir::Name))
            files << QDir(rides).filePath(name);
        return files;
    }

    // Kills the child once it has printed `lines` lines and `ms` more have passed: the moment
    // follows the child's progress, not the clock, so a slow machine still kills inside merges.
    // Returns every line the child printed.
    static QByteArray killAfter(QProcess &child, int lines, int ms)
    {
        QByteArray out;
        while (out.count('\n') < lines && child.state() == QProcess::Running) {
            child.waitForReadyRead(50);
            out += child.readAllStandardOutput();
        }
        QThread::msleep(ms);
        test::killChild(child);
        return out + child.readAllStandardOutput();
    }

    void expectOneSet(const Stored &stored, const std::map<QString, int64_t> &expected)
    {
        EXPECT_EQ(stored.storedTwice, 0);
        EXPECT_TRUE(stored.samplesWithoutSession.isEmpty())
            << stored.samplesWithoutSession.join(' ').toStdString();
        for (const auto &[id, samples] : stored.samplesBySession) {
            auto ride = expected.find(id);
            ASSERT_NE(ride, expected.end()) << id.toStdString();
            EXPECT_EQ(samples, ride->second) << id.toStdString();
        }
    }
};

// A restore dying at each of its steps after the live files were closed: before the first file
// is replaced, between the two, and after both. The stores the next start opens are one set:
// the previous one until both files are in place, the restored one after.
TEST_F(KillCycleTest, a_restore_killed_while_it_swaps_the_stores_leaves_one_set)
{
    const QStringList files = writeRides(12);
    ASSERT_EQ(files.size(), 12);
    struct Case
    {
        const char *step;
        size_t sessions;
    };
    for (const Case &c : {Case {"swap-sqlite", 12}, Case {"swap-duckdb", 12}, Case {"verify", 4}}) {
        SCOPED_TRACE(c.step);
        const QString root = path(QString::fromLatin1(c.step));
        const QString dir = root + QStringLiteral("/data");
        const QString cloud = root + QStringLiteral("/cloud");
        const QString temp = root + QStringLiteral("/tmp");
        for (const QString &d : {dir, cloud, temp})
            QDir().mkpath(d);
        QProcess child;
        child.start(QStringLiteral(VELMORA_IMPORT_CHILD),
            QStringList {QStringLiteral("restore-killed"), dir, cloud, temp,
                QString::fromLatin1(c.step), QStringLiteral("4")}
                + files);
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120'000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the restore never reached its step";

        const Stored stored = reopen(dir);
        EXPECT_FALSE(QFile::exists(QDir(dir).filePath(RestoreSwapJournal::fileName())));
        EXPECT_EQ(stored.samplesBySession.size(), c.sessions);
        expectOneSet(stored, expectedRides());
    }
}

TEST_F(KillCycleTest, after_a_kill_at_any_moment_both_stores_agree_and_hold_each_sample_once)
{
    const QStringList files = writeRides(kRides);
    const QString dir = path(QStringLiteral("data"));
    const QString cloud = path(QStringLiteral("cloud"));
    const QString temp = path(QStringLiteral("tmp"));
    for (const QString &d : {dir, cloud, temp})
        QDir().mkpath(d);
    const auto expected = expectedRides();

    QRandomGenerator random(58);
    int rounds = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_CYCLE_FIRST_ROUND"), QString::number(kill % 4));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(VELMORA_IMPORT_CHILD),
            QStringList {QStringLiteral("cycle"), dir, cloud, temp} + files);
        ASSERT_TRUE(child.waitForStarted());
        // Anywhere in the cycle of four steps, which takes a few seconds; every third kill
        // comes after a step ended.
        rounds
            += int(killAfter(child, kill % 3 == 2 ? 1 : 0, 100 + random.bounded(2500)).count('\n'));

        expectOneSet(reopen(dir), expected);
    }
    // Some steps ran to their end before a kill, so the later kills met stored sessions.
    EXPECT_GE(rounds, 1);
}

// Rides imported one per opening of the stores, as a sync or an import of one file saves them,
// with the sample store merged between them, killed at random moments: every session keeps its
// samples once (the old file or the merged one, never a torn one), and a run to the end leaves
// every ride there.
TEST_F(KillCycleTest, a_kill_at_any_moment_of_a_merge_leaves_every_session_with_its_samples)
{
    const QStringList files = writeRides(kRides);
    const QString dir = path(QStringLiteral("merged"));
    QDir().mkpath(dir);
    const QStringList args = QStringList {QStringLiteral("merges"), dir} + files;

    QRandomGenerator random(61);
    int merged = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.start(QStringLiteral(VELMORA_IMPORT_CHILD), args);
        ASSERT_TRUE(child.waitForStarted());
        // Among the first imports and merges: after up to three rounds of four imports and
        // their merge, anywhere in the next one.
        merged += int(killAfter(child, random.bounded(16), random.bounded(1500)).count("merged 1"));
        expectOneSet(reopen(dir), expectedRides());
    }
    // Some merges put their copy in place before a kill.
    EXPECT_GE(merged, 1);

    QProcess last;
    last.start(QStringLiteral(VELMORA_IMPORT_CHILD), args);
    ASSERT_TRUE(last.waitForFinished(600'000));
    EXPECT_TRUE(last.readAllStandardOutput().contains("done"));
    const Stored stored = reopen(dir);
    expectOneSet(stored, expectedRides());
    EXPECT_EQ(stored.samplesBySession.size(), size_t(kRides));
}

} // namespace
} // namespace velmora
