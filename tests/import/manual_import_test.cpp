// Manual import of picked files: many at a time with progress, bad files reported and skipped,
// extensions in any case, the same file twice, TCX beside FIT, and the interface-thread signals.

#include "core/foundation/registry/service_registry.h"
#include "features/import/usecases/manual_import_controller.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fit_activity_fixtures.h"
#include "support/session_stores_test.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace velmora {
namespace {

using test::fitActivity;

// A session id is its start time in milliseconds written as decimal text, so this start is stored
// as "1714545000000". Files built on the same start meet in one session, and adding 86'400'000 per
// file moves each ride to the next day and gives it an id of its own.
const int64_t kManualStartMs = DateTime::utc(2024, 5, 1, 6, 30).millisecondsSinceEpoch();

// Returns the same bytes on every call, so importing two of them meets one stored session. It
// holds one lap with two trackpoints a second apart, heart rates 110 and 111, hence the two
// samples expected later. The start on 2 June lies past the days the FIT rides here use, so the
// two kinds never share an id.
QByteArray tcxActivity()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<TrainingCenterDatabase "
        "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">"
        "<Activities><Activity Sport=\"Biking\"><Id>x</Id>"
        "<Lap StartTime=\"2024-06-02T07:00:00Z\"><TotalTimeSeconds>2</TotalTimeSeconds>"
        "<DistanceMeters>10</DistanceMeters><Track>"
        "<Trackpoint><Time>2024-06-02T07:00:00Z</Time><HeartRateBpm><Value>110</Value></"
        "HeartRateBpm></Trackpoint>"
        "<Trackpoint><Time>2024-06-02T07:00:01Z</Time><HeartRateBpm><Value>111</Value></"
        "HeartRateBpm></Trackpoint>"
        "</Track></Lap>"
        "<Creator><Name>Edge</Name></Creator></Activity></Activities>"
        "<Author><Name>Connect</Name></Author></TrainingCenterDatabase>");
}

// Gives each test its own opened stores, one repository and an importer with four workers on top
// of it. Tests read results back through the same repository the importer saves to, and count rows
// directly in the relational store to catch leftovers the repository would not show.
class ManualImportTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        // A fatal assertion leaves only the function it stands in, so a failure inside
        // openStores() still returns here. Without this check the lines below would use stores
        // that never opened.
        if (HasFatalFailure())
            return;
        m_samples->setCheckpointAfterWrites(false);
        m_repo = std::make_shared<TrainingSessionRepository>(*m_db, m_samples);
        m_importer = std::make_shared<ManualImportTrainingSession>(m_repo, 4);
    }

    // Returns the full path, ready for importFiles(). The file is closed when f goes out of scope,
    // so its bytes are on disk before the caller imports it. A name used twice in one test
    // overwrites the first file, so each file needs its own name.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // The table name is pasted into the SQL text, so pass only literals. COUNT(*) gives one row
    // even for an empty table, which makes first() valid after a successful select. A failed query
    // gives -1, which no test expects, so it cannot pass for an empty table.
    int64_t sessionRows(const QString &table = QStringLiteral("training_sessions"))
    {
        auto rows = m_db->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess() ? rows.value().first().value(QStringLiteral("n")).toInt() : -1;
    }

    // Loads the whole session and adds up the heart rate samples of every lap in every segment, so
    // samples lost or doubled at a lap border change the result. A missing session records a
    // failure and counts as 0, letting the caller's own comparison still run.
    size_t storedHrSamples(const QString &id)
    {
        auto loaded = m_repo->getById(id);
        EXPECT_TRUE(loaded.isSuccess() && loaded.value()) << id.toStdString();
        // A lookup can succeed and still hold no session, so both conditions are checked before
        // the value is used.
        if (!loaded.isSuccess() || !loaded.value())
            return 0;
        size_t n = 0;
        for (const auto &segment : loaded.value()->sessions)
            for (const Lap &lap : segment.laps)
                n += lap.hrSamples.size();
        return n;
    }

    std::shared_ptr<TrainingSessionRepository> m_repo;
    std::shared_ptr<ManualImportTrainingSession> m_importer;
};

// The extension comes back in the file's own spelling, while the kind ignores case: "RUN.FIT"
// gives ".FIT" and still counts as fit.
TEST(SessionFileKind, extension_is_the_last_dot_on_and_matched_in_any_case)
{
    // The edge cases pin where the search for the dot stops. In "/a.fit/run" the dot belongs to
    // the folder, so there is no extension; "run.tcx.gz" yields only ".gz" and is not taken for
    // TCX; "run." yields a lone "." rather than an empty string.
    struct Case
    {
        const char *path;
        const char *extension;
        SessionFileKind kind;
    } cases[] = {
        {"/a/RUN.FIT", ".FIT", SessionFileKind::fit},
        {"/a/ride.fit", ".fit", SessionFileKind::fit},
        {"C:\\Users\\x\\Ride.Fit", ".Fit", SessionFileKind::fit},
        {"/a/b.c/run.TCX", ".TCX", SessionFileKind::tcx},
        {"/a/run.tcx.gz", ".gz", SessionFileKind::other},
        {"/a/.fit", "", SessionFileKind::other}, // a hidden file, not an extension
        {"/a.fit/run", "", SessionFileKind::other},
        {"/a/fit", "", SessionFileKind::other},
        {"/a/run.", ".", SessionFileKind::other},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sessionFileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.extension))
            << c.path;
        EXPECT_EQ(sessionFileKind(QString::fromUtf8(c.path)), c.kind) << c.path;
    }
}

TEST_F(ManualImportTest, many_files_report_progress_in_order_up_to_the_total_and_all_are_stored)
{
    // Twelve files a day apart make twelve separate sessions, so no file replaces another and the
    // row count must equal the file count.
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << write(
            QStringLiteral("ride%1.fit").arg(i), fitActivity(kManualStartMs + i * 86'400'000LL));

    // The callback fills these containers from the importer's threads without a lock. That works
    // only as long as the importer makes its progress calls one at a time and has made the last
    // one before importFiles() returns.
    std::vector<int> done;
    std::vector<int> totals;
    std::set<QString> reported;
    std::set<std::thread::id> threads;
    ManualImportReport report = m_importer->importFiles(paths, [&](const ManualImportProgress &p) {
        done.push_back(p.done);
        totals.push_back(p.total);
        reported.insert(p.file->path);
        threads.insert(std::this_thread::get_id());
    });

    ASSERT_EQ(done.size(), 12u);
    // The count must rise by one per call whichever file finishes first: 1, 2, up to 12, with the
    // total fixed at 12 from the first call on.
    for (size_t i = 0; i < done.size(); ++i) {
        EXPECT_EQ(done[i], int(i) + 1);
        EXPECT_EQ(totals[i], 12);
    }
    EXPECT_EQ(reported.size(), 12u);
    EXPECT_FALSE(threads.count(std::this_thread::get_id())) << "work ran on the calling thread";
    EXPECT_EQ(report.count(ManualImportOutcome::imported), 12);
    ASSERT_EQ(report.files.size(), 12u);
    // Each result sits at the index of its path even though four workers finish in any order. File
    // 5, for example, must carry the id 1714545000000 + 5 * 86'400'000 = "1714977000000".
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(
            report.files[size_t(i)].path, paths[i]); // the given order, not the finishing order
        EXPECT_EQ(
            report.files[size_t(i)].sessionId, QString::number(kManualStartMs + i * 86'400'000LL));
    }
    EXPECT_EQ(sessionRows(), 12);
    EXPECT_EQ(storedHrSamples(report.files[5].sessionId), 120u);
}

TEST_F(ManualImportTest, bad_files_are_reported_by_name_and_skipped_while_the_others_are_imported)
{
    // Starts one second after good1.fit and so has an id of its own. Were the half file stored
    // after all, it would show as a third session instead of vanishing into the first one.
    QByteArray truncated = fitActivity(kManualStartMs + 1000);
    truncated.chop(truncated.size() / 2);
    const QStringList paths {
        write(QStringLiteral("good1.fit"), fitActivity(kManualStartMs)),
        write(QStringLiteral("garbage.fit"), QByteArrayLiteral("not a fit file at all")),
        write(QStringLiteral("truncated.fit"), truncated),
        path(QStringLiteral("missing.fit")),
        write(QStringLiteral("broken.tcx"),
            QByteArrayLiteral("<TrainingCenterDatabase><Activities>")),
        write(QStringLiteral("good2.FIT"), fitActivity(kManualStartMs + 86'400'000LL)),
    };
    // Failed files count as progress too: six paths give six calls, although only two are
    // imported.
    int progressCalls = 0;
    ManualImportReport report
        = m_importer->importFiles(paths, [&](const ManualImportProgress &) { ++progressCalls; });

    EXPECT_EQ(progressCalls, 6);
    EXPECT_EQ(report.count(ManualImportOutcome::imported), 2);
    const auto failures = report.failures();
    ASSERT_EQ(failures.size(), 4u);
    // The user sees only the message, so it has to contain the file's name, cut here after the
    // last slash. A failed file carries no session id, since there is nothing stored to point to.
    for (const auto &f : failures) {
        const QString name = f.path.mid(f.path.lastIndexOf(QLatin1Char('/')) + 1);
        EXPECT_TRUE(f.message.contains(name)) << f.message.toStdString();
        EXPECT_TRUE(f.sessionId.isEmpty());
    }
    // Index 3 is missing.fit, a path that was never written. Its failure has to read as a file
    // that could not be read, unlike garbage.fit at index 1, whose message speaks of the FIT
    // format.
    EXPECT_TRUE(report.files[3].message.contains(QStringLiteral("cannot be read")))
        << report.files[3].message.toStdString();
    EXPECT_TRUE(report.files[1].message.contains(QStringLiteral("FIT")))
        << report.files[1].message.toStdString();
    EXPECT_EQ(sessionRows(), 2);
}

TEST_F(ManualImportTest, other_files_and_files_of_another_kind_are_skipped_not_failed)
{
    // Two ways to be skipped: notes.txt by its extension, course.fit by what it holds, since its
    // name is that of any workout file. The three FIT files have different starts, so a course
    // stored by mistake would raise the row count to 3.
    const QStringList paths {
        write(QStringLiteral("notes.txt"), QByteArrayLiteral("hello")),
        write(QStringLiteral("course.fit"), fitActivity(kManualStartMs, 10, /*course*/ 6)),
        write(QStringLiteral("RUN.FIT"), fitActivity(kManualStartMs + 5000)),
        write(QStringLiteral("Ride.Fit"), fitActivity(kManualStartMs + 9000)),
    };
    ManualImportReport report = m_importer->importFiles(paths);
    EXPECT_EQ(report.files[0].outcome, ManualImportOutcome::skipped);
    EXPECT_EQ(report.files[1].outcome, ManualImportOutcome::skipped);
    EXPECT_EQ(report.files[2].outcome, ManualImportOutcome::imported);
    EXPECT_EQ(report.files[3].outcome, ManualImportOutcome::imported);
    EXPECT_TRUE(report.failures().empty());
    EXPECT_EQ(sessionRows(), 2);
}

// What the reader met reaches the report file by file: a plan or an empty file is refused as
// such, a file whose laps and sessions disagree or that chains more activities is imported
// whole with the note, and the stored session holds every record the file gave.
TEST_F(ManualImportTest, a_file_without_an_activity_is_refused_as_such_and_notes_reach_the_report)
{
    // Holds a file id message and nothing else: a readable FIT file with no activity in it, which
    // must fail with a different message from the workout plan.
    test::FitActivityWriter empty;
    empty.fileId();
    const QStringList paths {
        write(QStringLiteral("plan.fit"), test::fitWorkoutFile()),
        write(QStringLiteral("empty.fit"), empty.bytes()),
        write(QStringLiteral("multisport.fit"), test::fitLapBeforeItsSession()),
        write(QStringLiteral("chained.fit"), test::fitChainedActivities()),
    };
    const ManualImportReport report = m_importer->importFiles(paths);
    ASSERT_EQ(report.files.size(), 4u);
    EXPECT_EQ(report.files[0].outcome, ManualImportOutcome::failed);
    EXPECT_TRUE(
        report.files[0].message.endsWith(QStringLiteral("holds a workout, not an activity")))
        << report.files[0].message.toStdString();
    // The notes are filled in for a refused file as well, so a caller can tell what it held
    // without parsing the message.
    EXPECT_EQ(report.files[0].notes.holds, FitReadNotes::Holds::workout);
    EXPECT_EQ(report.files[1].outcome, ManualImportOutcome::failed);
    EXPECT_TRUE(report.files[1].message.endsWith(QStringLiteral("holds no activity")));
    EXPECT_EQ(report.files[2].outcome, ManualImportOutcome::imported);
    // The lap that lies outside its session is noted, not dropped: all 121 heart rate samples must
    // still be found in the stored laps.
    EXPECT_EQ(report.files[2].notes.lapsOutsideTheirSessions, 1);
    EXPECT_EQ(storedHrSamples(report.files[2].sessionId), 121u);
    EXPECT_EQ(report.files[3].outcome, ManualImportOutcome::imported);
    EXPECT_EQ(report.files[3].notes.chainedFiles, 1);
    EXPECT_TRUE(hasNotice(report.files[3].notes));
}

TEST_F(ManualImportTest, the_same_file_twice_gives_one_session)
{
    // The copy has the same content under another name and in another case, so what makes the two
    // one session is their start time and not their path.
    const QString fit = write(QStringLiteral("ride.fit"), fitActivity(kManualStartMs, 60));
    const QString copy = write(QStringLiteral("ride-copy.FIT"), fitActivity(kManualStartMs, 60));
    const QString tcx = write(QStringLiteral("ride.tcx"), tcxActivity());
    // Twice in one batch (saved side by side on the pool) and again in a later batch.
    ManualImportReport first = m_importer->importFiles({fit, copy, fit, tcx, tcx});
    ManualImportReport second = m_importer->importFiles({fit, tcx});

    // A FIT file replaces what is stored; a TCX file whose session is stored whole writes
    // nothing and says so.
    EXPECT_EQ(first.count(ManualImportOutcome::imported), 4);
    EXPECT_EQ(first.count(ManualImportOutcome::skipped), 1);
    EXPECT_EQ(second.count(ManualImportOutcome::imported), 1);
    EXPECT_EQ(second.files[1].outcome, ManualImportOutcome::skipped);
    EXPECT_TRUE(second.files[1].message.contains(QStringLiteral("already stored")))
        << second.files[1].message.toStdString();
    EXPECT_EQ(first.files[0].sessionId, second.files[0].sessionId);
    // A skipped TCX file still reports the id of the session it matched, so this holds whichever
    // of the two TCX entries was saved.
    EXPECT_EQ(first.files[3].sessionId, second.files[1].sessionId);
    EXPECT_EQ(sessionRows(), 2);
    // Each session has one lap and one segment. Four FIT saves and one TCX save must leave two lap
    // rows; if a replacement kept the old child rows there would be five.
    EXPECT_EQ(sessionRows(QStringLiteral("training_session_laps")), 2);
    EXPECT_EQ(sessionRows(QStringLiteral("training_session_sessions")), 2);
    // 60 and not a multiple of it: the samples of a replaced session go away together with its
    // rows.
    EXPECT_EQ(storedHrSamples(first.files[0].sessionId), 60u);
    EXPECT_EQ(storedHrSamples(first.files[3].sessionId), 2u);
    // Whichever way, the second import of a stored session knows it was stored before.
    EXPECT_FALSE(first.files[0].alreadyStored);
    EXPECT_TRUE(second.files[0].alreadyStored);
    EXPECT_EQ(second.files[0].outcome, ManualImportOutcome::imported);
    EXPECT_TRUE(second.files[1].alreadyStored);
}

// On one worker a file that must wait for its batch's commit (its session is held there
// already, or its samples would take the batch past a row group) sends the batch on to commit
// and goes into the next one: every session ends as its last file left it, samples and all.
TEST_F(ManualImportTest, a_file_that_sends_its_batch_to_commit_goes_into_the_next_one)
{
    // Files are imported in the order of rides, and stored gives what must remain. In the first
    // case the 90-second file replaces the 60-second one. In the second, three rides make 99,000
    // samples, which fit in a DuckDB row group of 122,880 rows; the fourth would make 132,000.
    struct Case
    {
        const char *what;
        std::vector<std::pair<int, int>> rides; // day after kManualStartMs, seconds
        std::map<int, size_t> stored; // day, heart rate samples
    } cases[] = {
        {"the same session again", {{0, 60}, {0, 90}}, {{0, 90}}},
        {"past a row group", {{10, 33'000}, {11, 33'000}, {12, 33'000}, {13, 33'000}},
            {{10, 33'000}, {11, 33'000}, {12, 33'000}, {13, 33'000}}},
    };
    // With a single worker the files reach one batch in the given order. Several workers could
    // spread them over different batches, and neither reason to wait for a commit would be sure to
    // arise.
    ManualImportTrainingSession one(m_repo, 1);
    // Runs on across the cases because they share the stores: 1 session after the first, 1 + 4 = 5
    // after the second. This is why the second case uses days 10 to 13 and not day 0.
    int64_t sessions = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the list is part of the file name, giving ride0-0.fit and ride0-1.fit.
        // With the day alone the second file would overwrite the first before the import ran.
        QStringList paths;
        for (const auto &[day, seconds] : c.rides)
            paths << write(QStringLiteral("ride%1-%2.fit").arg(day).arg(paths.size()),
                fitActivity(kManualStartMs + day * 86'400'000LL, seconds));
        ManualImportReport report = one.importFiles(paths);
        // Counts files, not sessions: the first case reports two imported files although one
        // session remains.
        EXPECT_EQ(report.count(ManualImportOutcome::imported), int(c.rides.size()));
        sessions += int64_t(c.stored.size());
        EXPECT_EQ(sessionRows(), sessions);
        for (const auto &[day, samples] : c.stored)
            EXPECT_EQ(
                storedHrSamples(QString::number(kManualStartMs + day * 86'400'000LL)), samples)
                << "day " << day;
    }
}

TEST_F(
    ManualImportTest, files_whose_samples_cannot_be_stored_fail_one_by_one_and_leave_nothing_behind)
{
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << write(
            QStringLiteral("ride%1.fit").arg(i), fitActivity(kManualStartMs + i * 86'400'000LL));
    // Moves the sample table out of the way, so writing samples fails while the relational store
    // goes on working. That is the situation in which a session could be left behind without its
    // samples.
    auto rename = [this](const char *from, const char *to) {
        return m_samples->executeWithConnection([&](DuckDBConnection &c) {
            return c.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                 .arg(QLatin1String(from), QLatin1String(to)));
        });
    };
    ASSERT_TRUE(rename("training_sample_rows", "samples_aside").isSuccess());
    ManualImportReport failed = m_importer->importFiles(paths);
    // The table must have its name back before anything below runs, since the second import and
    // the sample count need it.
    ASSERT_TRUE(rename("samples_aside", "training_sample_rows").isSuccess());

    // Each worker's batch fails as a whole; its files then go again alone and fail for themselves.
    ASSERT_EQ(failed.failures().size(), 8u);
    for (const auto &f : failed.failures())
        EXPECT_TRUE(f.message.contains(QStringLiteral("the session could not be stored")))
            << f.message.toStdString();
    // Session and lap rows must both be gone: a session whose samples failed may not stay in the
    // relational store.
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_EQ(sessionRows(QStringLiteral("training_session_laps")), 0);

    // The same paths succeed once the table is back, which shows that the failed run left nothing
    // that blocks or duplicates a later one.
    ManualImportReport again = m_importer->importFiles(paths);
    EXPECT_EQ(again.count(ManualImportOutcome::imported), 8);
    EXPECT_EQ(sessionRows(), 8);
    EXPECT_EQ(storedHrSamples(again.files[7].sessionId), 120u);
}

TEST_F(ManualImportTest, the_store_is_set_for_bulk_writes_only_while_an_import_runs)
{
    // Reads both settings through the same sample store the importer uses. A failed query gives an
    // empty list, which the size checks catch before any element is read.
    auto settings = [this] {
        auto rows = m_samples->executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral(
                "SELECT current_setting('threads'), current_setting('memory_limit')"));
        });
        EXPECT_TRUE(rows.isSuccess());
        return rows.isSuccess()
            ? QStringList {QString::number(rows.value().rows.front()[0].toInt()),
                rows.value().rows.front()[1].toString()}
            : QStringList();
    };
    // Remembered rather than written as constants, because DuckDB derives its default thread count
    // and memory limit from the machine.
    const QStringList before = settings();
    ASSERT_EQ(before.size(), 2);
    QStringList during;
    // The callback runs while the import is still going, which makes it the place to see the bulk
    // settings. It queries the sample store from there, so the importer must not block that store
    // during a progress call.
    ManualImportReport report
        = m_importer->importFiles({write(QStringLiteral("ride.fit"), fitActivity(kManualStartMs))},
            [&](const ManualImportProgress &) { during = settings(); });
    EXPECT_EQ(report.count(ManualImportOutcome::imported), 1);
    ASSERT_EQ(during.size(), 2);
    EXPECT_EQ(during[0], QStringLiteral("1"));
    EXPECT_EQ(during[1], QStringLiteral("256.0 MiB"));
    // Both settings must be back by the time importFiles() returns, not at some later point.
    EXPECT_EQ(settings(), before);
}

TEST_F(ManualImportTest, tcx_and_fit_files_import_side_by_side)
{
    const QStringList paths {
        write(QStringLiteral("morning.tcx"), tcxActivity()),
        write(QStringLiteral("evening.fit"), fitActivity(kManualStartMs)),
    };
    ManualImportReport report = m_importer->importFiles(paths);
    ASSERT_EQ(report.count(ManualImportOutcome::imported), 2)
        << report.files[0].message.toStdString();
    EXPECT_NE(report.files[0].sessionId, report.files[1].sessionId);
    auto tcx = m_repo->getById(report.files[0].sessionId, false);
    ASSERT_TRUE(tcx.isSuccess() && tcx.value());
    // The Id element in the TCX text is just "x", so this start can come only from the times in
    // the lap and its trackpoints.
    EXPECT_EQ(tcx.value()->startTime, DateTime::utc(2024, 6, 2, 7, 0));
    EXPECT_EQ(storedHrSamples(report.files[1].sessionId), 120u);
}

TEST_F(ManualImportTest, only_regular_files_are_read_and_never_more_than_the_cap)
{
    // A device, a pipe and a link to a device, all named like workout files; none has a size
    // to check and /dev/zero never ends.
    const QString fifo = path(QStringLiteral("pipe.fit"));
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // An importer that opened it that way before checking its type would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = path(QStringLiteral("x.fit"));
    // The link itself looks harmless by name, so the check has to look at what it points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString dir = path(QStringLiteral("folder.tcx"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // A sparse file one byte past the cap costs no disk.
    const QString huge = path(QStringLiteral("huge.fit"));
    {
        // The inner scope closes the file before the import. Its size is 128 * 1024 * 1024 + 1 =
        // 134,217,729 bytes, so a cap that lets through even one byte too many is noticed.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(128LL * 1024 * 1024 + 1));
    }
    const QString good = write(QStringLiteral("good.fit"), fitActivity(kManualStartMs));

    const struct
    {
        QString path;
        const char *why;
    } cases[] = {
        {fifo, "not a regular file"},
        {zeroLink, "not a regular file"},
        {dir, "not a regular file"},
        {huge, "larger than 128 MB"},
    };
    QStringList paths;
    for (const auto &c : cases)
        paths << c.path;
    // The good file goes last so that cases[i] and report.files[i] keep the same index, and so
    // that it shows the import carrying on after four refusals.
    paths << good;
    const ManualImportReport report = m_importer->importFiles(paths);
    ASSERT_EQ(report.files.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(report.files[i].outcome, ManualImportOutcome::failed)
            << cases[i].path.toStdString();
        EXPECT_TRUE(report.files[i].message.contains(QString::fromLatin1(cases[i].why)))
            << report.files[i].message.toStdString();
    }
    EXPECT_EQ(report.files.back().outcome, ManualImportOutcome::imported);
    EXPECT_EQ(sessionRows(), 1);
}

TEST_F(
    ManualImportTest, a_file_whose_records_give_no_samples_is_reported_as_imported_without_samples)
{
    const QByteArray timesOnly = QByteArrayLiteral(
        "<TrainingCenterDatabase><Activities><Activity Sport=\"Running\">"
        "<Lap StartTime=\"2024-06-03T07:00:00Z\"><TotalTimeSeconds>0</TotalTimeSeconds><Track>"
        "<Trackpoint><Time>2024-06-03T07:00:00Z</Time></Trackpoint>"
        "</Track></Lap></Activity></Activities></TrainingCenterDatabase>");
    // The first file has no records, the second a trackpoint with a time and no measured value;
    // both end without samples. The third starts a minute later than the first to get its own
    // session and serves as the contrast.
    const QStringList paths {
        write(QStringLiteral("no-records.fit"), fitActivity(kManualStartMs, 0)),
        write(QStringLiteral("times-only.tcx"), timesOnly),
        write(QStringLiteral("full.fit"), fitActivity(kManualStartMs + 60'000, 30)),
    };
    const ManualImportReport report = m_importer->importFiles(paths);
    for (size_t i = 0; i < 2; ++i) {
        const ManualImportFileResult &f = report.files[i];
        // Still imported and not failed: the session is kept, and the message names the file so
        // that the user learns which one lacks samples.
        EXPECT_EQ(f.outcome, ManualImportOutcome::imported) << f.message.toStdString();
        EXPECT_TRUE(f.withoutSamples) << f.path.toStdString();
        EXPECT_TRUE(f.message.contains(QStringLiteral("without samples")))
            << f.message.toStdString();
        EXPECT_TRUE(
            f.message.contains(paths[int(i)].mid(paths[int(i)].lastIndexOf(QLatin1Char('/')) + 1)))
            << f.message.toStdString();
    }
    EXPECT_FALSE(report.files[2].withoutSamples);
    EXPECT_TRUE(report.files[2].message.isEmpty());
    // All three sessions have rows, including the two without samples.
    EXPECT_EQ(sessionRows(), 3);
}

TEST_F(ManualImportTest, controller_reports_progress_failures_and_outcome_on_the_interface_thread)
{
    const QStringList paths {
        write(QStringLiteral("a.fit"), fitActivity(kManualStartMs)),
        write(QStringLiteral("bad.fit"), QByteArrayLiteral("junk")),
        write(QStringLiteral("c.tcx"), tcxActivity()),
    };
    ManualImportController controller(m_importer);
    std::vector<int> done;
    bool offThread = false;
    QObject::connect(&controller, &ManualImportController::progressChanged, &controller,
        [&](int d, int total, const QString &) {
            done.push_back(d);
            EXPECT_EQ(total, 3);
            offThread = offThread || QThread::currentThread() != controller.thread();
        });
    // Both spies must exist before start(), or signals sent early in the import would go
    // unrecorded.
    QSignalSpy failed(&controller, &ManualImportController::fileFailed);
    QSignalSpy finished(&controller, &ManualImportController::finished);

    ASSERT_TRUE(controller.start(paths));
    EXPECT_TRUE(controller.isRunning());
    // The refused call must leave the running import alone: the totals checked below are still
    // those of three files, each reported once.
    EXPECT_FALSE(controller.start(paths)) << "a second import started while one runs";
    // wait() runs the event loop, which the controller's signals need to reach this thread, and
    // returns as soon as finished arrives. The 20 seconds are only an upper limit.
    ASSERT_TRUE(finished.wait(20000));

    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(offThread);
    EXPECT_EQ(done, (std::vector<int> {1, 2, 3}));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.at(0).at(1).toString().contains(QStringLiteral("bad.fit")));
    // The first three values add up to the three paths: 2 + 0 + 1. The list at position 5 names
    // sessions that were stored before this import, so it is empty on the first run.
    const QList<QVariant> outcome = finished.at(0);
    EXPECT_EQ(outcome.at(0).toInt(), 2);
    EXPECT_EQ(outcome.at(1).toInt(), 0);
    EXPECT_EQ(outcome.at(2).toInt(), 1);
    EXPECT_EQ(outcome.at(3).toStringList().size(), 2);
    EXPECT_TRUE(outcome.at(5).toStringList().isEmpty());
    EXPECT_EQ(sessionRows(), 2);

    // The same files again: both sessions are named as stored before.
    QSignalSpy again(&controller, &ManualImportController::finished);
    ASSERT_TRUE(controller.start(paths));
    ASSERT_TRUE(again.wait(20000));
    // Two of the three files are named: bad.fit never had a session, while c.tcx counts as stored
    // before just as a.fit does.
    EXPECT_EQ(again.at(0).at(5).toStringList().size(), 2);
}

} // namespace
} // namespace velmora
