// A Polar account export through the program's own start-up: built here (training sessions in
// both sample formats, an activity day, a sleep result, sleep scores, 24/7 heart rate and nightly
// recovery), picked as a zip file and then as a folder, and imported by the Polar export driver
// on a worker over the stores that start-up registered.
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "features/integrations/polar/history_file_parsing/polar_history_data_parse_and_save.h"
#include "features/integrations/polar/polar_integration_info_controller.h"
#include "features/integrations/sync_loading_controller.h"
#include "history_import/export_builder.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/providers/locale_provider.h"
#include "support/app_composition_fixture.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/integrations/integration_pages.h"
#include "views/integrations/integrations_page.h"
#include "views/polar/polar_history_import_dialog.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>

namespace velmora::test::polar_export {
namespace {

// Builds a small Polar export in memory, writes it as a zip or a folder, and checks what an import
// leaves in the database, the sample store, the log and the dialog. Some tests call the driver
// directly through the fixture's import(), others click through the integrations page and listen
// to its controller. The JSON builders, ExportContent and the expected summaries describe the same
// data, so a change to one has to be carried to the others. Within a test, runs share the stores,
// which is why a later run finds sessions and nights already known.
const char *const kSessionA = "11111111-1111-4111-8111-111111111111";
// The session bodies carry no id of their own. The ids stand only in the file names, and the first
// test finds its row by kSessionA, so the stored id has to come from the name.
const char *const kSessionB = "22222222-2222-4222-8222-222222222222";

// The older layout: a duration in milliseconds, and samples that each bring their own dateTime.
// This is the session with a timezone offset, 180 minutes, which the first test expects back as
// 180 * 60 = 10800 seconds.
QByteArray oldFormatSession()
{
    return R"({"startTime": "2024-05-01T07:00:00.000", "stopTime": "2024-05-01T07:30:00.000",
        "durationMillis": 1800000, "distanceMeters": 5000, "calories": 320, "hrAvg": 140,
        "hrMax": 170, "timezoneOffsetMinutes": 180, "deviceId": "A1B2C3D4",
        "exercises": [{"startTime": "2024-05-01T07:00:00.000", "stopTime": "2024-05-01T07:30:00.000",
            "distanceMeters": 5000, "sport": "RUNNING",
            "samples": {"heartRate": [{"dateTime": "2024-05-01T07:00:00.000", "value": 120},
                {"dateTime": "2024-05-01T07:00:01.000", "value": 121}],
                "speed": [{"dateTime": "2024-05-01T07:00:00.000", "value": 10.0}]}}]})";
}

// The newer layout: ISO 8601 durations, and samples as bare values at a fixed interval, with a
// null among the heart rates. It has neither a timezone offset nor a device id, so the import must
// cope without them.
QByteArray newFormatSession()
{
    return R"({"startTime": "2024-05-02T18:00:00", "stopTime": "2024-05-02T19:00:00",
        "duration": "PT1H", "distance": 30000, "kiloCalories": 700,
        "trainingLoadReport": {"cardioLoad": 80, "muscleLoad": -1},
        "exercises": [{"startTime": "2024-05-02T18:00:00", "stopTime": "2024-05-02T19:00:00",
            "distance": 30000, "sport": {"id": 2},
            "samples": {"samples": [{"type": "HEART_RATE", "intervalMillis": 1000,
                "values": [130, 131, null, 133]},
                {"type": "LOCATION", "intervalMillis": 1000, "values": [60.1, 24.9, 60.2, 25.0]}]}}]})";
}

// Only the start time is unreadable; the rest is well formed. The file must cost the run no more
// than itself: two sessions are still counted and one failure is logged.
QByteArray badSession()
{
    return R"({"startTime": "yesterday", "stopTime": "2024-05-03T08:00:00", "exercises": []})";
}

// The only activity day is 1 May, so the run limited to 2 May expects no activity entry at all.
QByteArray activityDay()
{
    return R"({"date": "2024-05-01", "summary": {"stepCount": 8000}})";
}

// The first night runs from 23:00 to 07:00, which agrees with its PT8H span, and names the same
// device as the older session. The second has a start but no sleepEnd, so it is skipped with a log
// line and not counted.
QByteArray sleepResult()
{
    return R"([{"night": "2024-05-01", "evaluation": {"sleepType": "SLEEP", "sleepSpan": "PT8H"},
        "sleepResult": {"hypnogram": {"sleepStart": "2024-05-01T23:00:00",
            "sleepEnd": "2024-05-02T07:00:00", "deviceId": "A1B2C3D4",
            "sleepStateChanges": [{"offsetFromStart": "PT0S", "state": "NONREM2"},
                {"offsetFromStart": "PT95S", "state": "REM"}]}}},
        {"night": "2024-05-02", "evaluation": {"sleepType": "SLEEP"},
        "sleepResult": {"hypnogram": {"sleepStart": "2024-05-02T23:00:00"}}}])";
}

// The score belongs to the first night by its date. It adds no count of its own: no expected
// result has an entry for scores, even where that kind is asked for.
QByteArray sleepScores()
{
    return R"([{"night": "2024-05-01", "sleepScoreResult": {"sleepScore": 81}}])";
}

// Seconds from the start of the day: 82800 is 23:00 and 82860 is 23:01 on 1 May, 3600 is 01:00 on
// 2 May. All three readings fall inside the night of sleepResult().
QByteArray heartRate()
{
    return R"({"deviceDays": [{"date": "2024-05-01", "samples": [
        {"heartRate": 60, "secondsFromDayStart": 82800}, {"heartRate": 62, "secondsFromDayStart": 82860}]},
        {"date": "2024-05-02", "samples": [{"heartRate": 55, "secondsFromDayStart": 3600}]}]})";
}

// The record is dated 2 May although its first samples are from 23:40 on 1 May. The run limited to
// 2 May still expects it, so the range has to go by the night field and not by the sample times.
QByteArray recovery()
{
    return R"([{"night": "2024-05-02", "ansStatus": 3, "ansRate": 4, "meanNightlyRecoveryRmssd": 41,
        "hrvData": [{"startTime": "2024-05-01T23:40:00", "samples": [40, 41.5, 42]}]}])";
}

/// What the export holds and the driver must save of it.
struct ExportContent
{
    static constexpr int kSessions = 2; // the third file has a bad start time
    static constexpr int kNights = 1; // the second night has no end
    static constexpr int kDays = 1;
    // Heart rate is counted by day and not by reading: three readings on two dates make 2.
    static constexpr int kHrDays = 2;
};

// Both the zip and the folder are made from this list, so the two forms cannot drift apart. The
// files sit one level below the export's root, and their kind shows only in the start of the name.
// The account profile is of no imported kind and must be passed over.
std::vector<ZipEntry> exportEntries()
{
    return {
        {QStringLiteral("polar-user-data-export/training-session-2024-05-01-%1.json")
                .arg(kSessionA),
            oldFormatSession()},
        {QStringLiteral("polar-user-data-export/training-session-2024-05-02-%1.json")
                .arg(kSessionB),
            newFormatSession()},
        {QStringLiteral(
             "polar-user-data-export/training-session-2024-05-03-33333333-3333-4333-8333-"
             "333333333333.json"),
            badSession()},
        {QStringLiteral("polar-user-data-export/activity-2024-05-01-aaaa.json"), activityDay()},
        {QStringLiteral("polar-user-data-export/sleep_result_2024.json"), sleepResult()},
        {QStringLiteral("polar-user-data-export/sleep_score_2024.json"), sleepScores()},
        {QStringLiteral("polar-user-data-export/247ohr_2024_05.json"), heartRate()},
        {QStringLiteral("polar-user-data-export/nightly_recovery_2024.json"), recovery()},
        {QStringLiteral("polar-user-data-export/account-profile.json"), QByteArray("{}")},
    };
}

// Drives the import in two ways: import() runs the driver without any page, while
// openFromThePage() and dismissDialog() take the user's route. The recorded log and fractions are
// not cleared between runs, so within one test they hold the output of every import() so far.
class PolarExportImportComposition : public AppCompositionTest
{
protected:
    // Runs also when an assertion has ended a test early. The pickers may hold lambdas that refer
    // to the test's locals, and the current language outlives the fixture, so both are reset here
    // to keep them from reaching the next test.
    void TearDown() override
    {
        setPolarExportPickers({}, {});
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    // Null while no such dialog is visible. Opening waits for this to become non-null, dismissing
    // for it to become null again.
    PolarHistoryImportDialogContent *dialog() const
    {
        return qobject_cast<PolarHistoryImportDialogContent *>(
            visibleWidget(QStringLiteral("polar_history_import_dialog")));
    }

    /// Integrations, then the Polar tile, then its "Import History" button.
    PolarHistoryImportDialogContent *openFromThePage()
    {
        auto *page = qobject_cast<IntegrationsPage *>(showPage(page::integrations));
        EXPECT_NE(page, nullptr);
        // The ASSERT macros of GoogleTest cannot be used in a function that returns a value. Each
        // check here is therefore an EXPECT followed by a plain return of null, and the callers
        // assert on the result.
        if (!page)
            return nullptr;
        settle();
        // The tile is taken by position, the second on the page, so a change in the order of the
        // tiles breaks this step.
        click(page->tiles().at(1));
        PolarIntegrationInfo *polar = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            // The window may hold hidden instances as well, so only a visible one counts. The
            // search is repeated until the page has been shown.
            for (auto *p : window()->findChildren<PolarIntegrationInfo *>())
                if (p->isVisible())
                    polar = p;
            return polar != nullptr;
        }));
        if (!polar)
            return nullptr;
        settle();
        QWidget *button = nullptr;
        // The object name need not be unique below the page, so the visible button is picked. A
        // hidden one would not react as it does for a user.
        for (auto *w : polar->findChildren<QWidget *>(QStringLiteral("integration_import_history")))
            if (w->isVisible())
                button = w;
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        click(button);
        PolarHistoryImportDialogContent *content = nullptr;
        // The assignment inside the condition keeps the dialog that ended the wait, so it need not
        // be looked up again.
        EXPECT_TRUE(waitUntil([&] { return (content = dialog()) != nullptr; }, 10000));
        settle();
        return content;
    }

    void dismissDialog(PolarHistoryImportDialogContent *content)
    {
        // Relies on the dialog's nesting: the overlay is two parents above the content. The press
        // at (2, 2) lands in the overlay's corner, outside the dialog, and so closes it. The
        // content pointer must not be used after this call.
        QWidget *overlay = content->parentWidget()->parentWidget();
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));
        settle();
    }

    // The image name is put together from the state, the width and the theme: "ready_800" in light
    // becomes polar_import_ready_800_light. An empty result from saveGrab counts as a failure.
    void grab(const QString &name, bool dark)
    {
        settle();
        EXPECT_FALSE(saveGrab(window(),
            QStringLiteral("polar_import_") + name
                + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")))
                         .isEmpty());
    }

    // Writes the archive anew at the same path on every call, inside the test's home folder.
    QString exportZip()
    {
        const QString path = homePath(QStringLiteral("polar-export.zip"));
        writeZip(path, exportEntries());
        return path;
    }
    // The entry names contain a subfolder, so the returned root holds the export folder and not
    // the files themselves. Calling it again writes the same files to the same paths.
    QString exportFolder()
    {
        const QString root = homePath(QStringLiteral("polar-export"));
        for (const ZipEntry &e : exportEntries())
            writeFile(root + QLatin1Char('/') + e.name, e.bytes);
        return root;
    }

    /// Runs the driver on a worker thread, as the page does, while this thread keeps turning.
    Result<PolarImportCounts> import(const QString &path, bool overrideExisting = false,
        std::vector<PolarHistoryFileType> kinds = {PolarHistoryFileType::activity,
            PolarHistoryFileType::trainingSession, PolarHistoryFileType::hr247,
            PolarHistoryFileType::sleepResult, PolarHistoryFileType::sleepScore},
        PolarImportRange range = {})
    {
        PolarHistoryImportServices services = PolarHistoryImportServices::fromRegistry(registry());
        // Extraction is moved into the test's home, where the tests can look for leftover folders
        // and plant one of their own.
        services.extractionRoot = homePath(QStringLiteral("extract"));
        // Starts empty and is written by the worker only. It is read after join(), which orders
        // the two threads; the same holds for fractions, which the progress callback fills on the
        // worker without a lock.
        std::optional<Result<PolarImportCounts>> result;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            PolarHistoryDataParseAndSave driver(services, log);
            result = driver.parseAndSaveHistoryData(
                kinds, [this](double f, const QString &) { fractions.push_back(f); },
                overrideExisting, path, range);
            done = true;
        });
        // Waiting this way keeps the event loop running, so calls the driver posts to this thread
        // can be delivered. A bare join() would hold them back. If the wait times out, the check
        // fails but join() still waits for the driver, so the result is filled before it is
        // dereferenced.
        EXPECT_TRUE(waitUntil([&] { return done.load(); }, 180000));
        worker.join();
        return *result;
    }

    // The table name is pasted into the SQL, so pass only fixed names. A failed query gives -1,
    // which no real count can equal, so the caller's comparison fails too.
    int64_t rows(const QString &table) const
    {
        auto r = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        EXPECT_TRUE(r.isSuccess()) << table.toStdString();
        return r.isSuccess() ? r.value().at(0).value(u"n").toInt() : -1;
    }

    // Expects a query that yields at least one row with the number in its first column, as SELECT
    // COUNT(*) does even on an empty table. A missing service gives -1 without a failure of its
    // own; the callers' comparisons then catch it.
    int64_t sampleRows(const QString &sql) const
    {
        auto samples = service<DuckDBService>();
        if (!samples)
            return -1;
        auto n = samples->executeWithConnection([&sql](DuckDBConnection &c) -> Result<int64_t> {
            auto r = c.query(sql);
            if (r.isFailure())
                return r.error();
            return r.value().rows.front()[0].toInt();
        });
        EXPECT_TRUE(n.isSuccess()) << sql.toStdString();
        return n.isSuccess() ? n.value() : -1;
    }

    // Progress values in the order they were reported, across all runs of the test.
    std::vector<double> fractions;
    RecordingLogger log;
};

} // namespace

// Three runs over the same stores, and their order matters: the zip fills them, the folder must
// find everything known, and the override must save the sessions again. The row counts are checked
// after each run to show that nothing is doubled.
TEST_F(PolarExportImportComposition, an_export_as_zip_then_as_folder_is_imported_once)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    auto sync = service<SyncLoadingController>();
    ASSERT_NE(sync, nullptr);

    auto first = import(exportZip());
    ASSERT_TRUE(first.isSuccess()) << first.error().message.toStdString();
    const PolarImportCounts &counts = first.value();
    EXPECT_EQ(counts.value(QStringLiteral("trainingSession")), ExportContent::kSessions);
    EXPECT_EQ(counts.value(QStringLiteral("sleepResult")), ExportContent::kNights);
    EXPECT_EQ(counts.value(QStringLiteral("activity")), ExportContent::kDays);
    EXPECT_EQ(counts.value(QStringLiteral("hr247")), ExportContent::kHrDays);
    // Recovery was added for the nights, and is no part of what the caller asked.
    EXPECT_FALSE(counts.contains(QStringLiteral("nightlyRecovery")));
    // The counts are the rows saved, in both stores.
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    EXPECT_EQ(rows(QStringLiteral("polar_sleeps")), ExportContent::kNights);
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")),
        ExportContent::kSessions);
    EXPECT_GT(sampleRows(QStringLiteral("SELECT COUNT(*) FROM training_samples")), 0);
    // The session's offset is kept in seconds; the night's device is a device row.
    auto offset = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT * FROM training_sessions WHERE id = ?"),
        {QString::fromLatin1(kSessionA)});
    ASSERT_TRUE(offset.isSuccess());
    ASSERT_EQ(offset.value().size(), 1u);
    // 180 minutes in the export become 10800 seconds in the row.
    EXPECT_EQ(offset.value().at(0).value(u"start_time_utc_offset").toInt(), 180 * 60);
    auto night
        = service<VelmoraDatabase>()->select(QStringLiteral("SELECT device_id FROM polar_sleeps"));
    ASSERT_TRUE(night.isSuccess());
    ASSERT_EQ(night.value().size(), 1u);
    // Follows the reference stored with the night: its device_id is read back as a number and must
    // match exactly one row in devices. A raw device name left in that column would not.
    auto device
        = service<VelmoraDatabase>()->select(QStringLiteral("SELECT id FROM devices WHERE id = ?"),
            {night.value().at(0).value(u"device_id").toDisplayString().toLongLong()});
    ASSERT_TRUE(device.isSuccess());
    EXPECT_EQ(device.value().size(), 1u);
    // The bad session and the night without an end are logged, nothing else is lost.
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to process file")));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped the Polar night of 2024-05-02")));
    ASSERT_FALSE(fractions.empty());
    // The first value of the first run: progress has to be reported from zero.
    EXPECT_EQ(fractions.front(), 0.0);
    // The driver's finish reaches the sync state through the interface thread's queue.
    EXPECT_TRUE(
        waitUntil([&] { return !sync->syncingIntegrations().contains(QStringLiteral("polar")); }));
    // The zip's extraction folders are gone once the run has ended.
    EXPECT_TRUE(QDir(homePath(QStringLiteral("extract")))
                    .entryList({QStringLiteral("polar_extract_*")}, QDir::Dirs)
                    .isEmpty());

    // The same export as a folder: known sessions are neither parsed nor counted, nights are
    // kept, no row is added.
    auto second = import(exportFolder());
    ASSERT_TRUE(second.isSuccess()) << second.error().message.toStdString();
    // New items and items already stored are kept under different keys. When nothing is new the
    // plain key is absent rather than zero, so contains() is the right test here and below.
    EXPECT_FALSE(second.value().contains(QStringLiteral("trainingSession")));
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    EXPECT_EQ(rows(QStringLiteral("polar_sleeps")), ExportContent::kNights);
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")),
        ExportContent::kSessions);
    // The summary says what was there already: the heart rate days hold every reading of the
    // files already, so nothing is new.
    EXPECT_FALSE(second.value().contains(QStringLiteral("hr247")));
    EXPECT_FALSE(PolarIntegrationInfoController::foundNewData(second.value()));
    // The number decides the wording piece by piece: 2 gives "training sessions", 1 gives "sleep
    // record". No piece mentions nightly recovery, which the caller did not ask for.
    EXPECT_EQ(PolarIntegrationInfoController::summaryOf(second.value()),
        QStringLiteral("Import completed with no new data found: 2 training sessions already "
                       "stored, 1 sleep record already stored, 1 activity record already "
                       "stored, 2 heart rate records already stored"));
    // The same run without the heart rate kind. Its piece must vanish from the summary while the
    // others stay, so the text covers only what was asked for.
    auto withoutHeartRate = import(exportFolder(), false,
        {PolarHistoryFileType::activity, PolarHistoryFileType::trainingSession,
            PolarHistoryFileType::sleepResult, PolarHistoryFileType::sleepScore});
    ASSERT_TRUE(withoutHeartRate.isSuccess());
    EXPECT_FALSE(PolarIntegrationInfoController::foundNewData(withoutHeartRate.value()));
    EXPECT_EQ(PolarIntegrationInfoController::summaryOf(withoutHeartRate.value()),
        QStringLiteral("Import completed with no new data found: 2 training sessions already "
                       "stored, 1 sleep record already stored, 1 activity record already "
                       "stored"));

    // With the override on, the known sessions are parsed, saved again and counted.
    auto third = import(exportFolder(), true);
    ASSERT_TRUE(third.isSuccess());
    EXPECT_EQ(third.value().value(QStringLiteral("trainingSession")), ExportContent::kSessions);
    // Still two rows: saving a known session again replaces it and does not add a second one.
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
}

// Each case is one run over the same folder with the override on, and its result is compared as a
// whole. An entry too many therefore fails as surely as a missing one.
TEST_F(PolarExportImportComposition, the_kinds_and_the_range_decide_what_is_imported)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    const QString folder = exportFolder();
    using K = PolarHistoryFileType;
    using Counts = std::vector<std::pair<QString, int64_t>>;
    // The runs go over the same folder: a day or night an earlier case stored counts as found
    // already ("Known"); what each kind and range reaches is the same either way.
    const auto sorted = [](Counts c) {
        // Takes the last five characters, the length of "Known", off the key: "hr247Known" becomes
        // "hr247". The list was passed by value, so the result being compared is not changed. A
        // run that reported both keys for one kind would keep two entries and fail.
        for (auto &[key, n] : c)
            if (key.endsWith(QLatin1String("Known")))
                key.chop(5);
        // Pairs sort by key and then by count, so neither the driver's order nor the order in the
        // table matters.
        std::sort(c.begin(), c.end());
        return c;
    };
    // The name is there for the failure message. An empty range sets no limit: those cases expect
    // the items of both days.
    struct Case
    {
        const char *name;
        std::vector<K> kinds;
        PolarImportRange range;
        Counts expected;
    };
    // Noon is chosen so that the clock time would show if it counted. The range from may1 to may1
    // is a single instant, yet the 07:00 session on 1 May must be taken; likewise the 18:00
    // session for may2. Whole calendar days decide.
    const DateTime may1 = DateTime::local(2024, 5, 1, 12);
    const DateTime may2 = DateTime::local(2024, 5, 2, 12);
    // The range for 2 May has no sleep entry because the complete night is dated 1 May and the one
    // of 2 May has no end. Recovery goes the other way, as its record is dated 2 May.
    const Case cases[] = {
        // Sleep adds nightly recovery for the nights, and drops it from the result.
        {"sleep alone", {K::sleepResult, K::sleepScore, K::hr247}, {},
            {{"hr247", 2}, {"sleepResult", 1}}},
        {"activity alone", {K::activity}, {}, {{"activity", 1}}},
        {"training alone", {K::trainingSession}, {}, {{"trainingSession", 2}}},
        {"recovery asked for", {K::nightlyRecovery, K::hr247}, {},
            {{"hr247", 2}, {"nightlyRecovery", 1}}},
        // Every kind keeps its first and last day, not the day after.
        {"1 May only", {K::activity, K::trainingSession, K::hr247, K::sleepResult, K::sleepScore},
            {may1, may1},
            {{"activity", 1}, {"hr247", 1}, {"sleepResult", 1}, {"trainingSession", 1}}},
        {"2 May only", {K::activity, K::trainingSession, K::hr247, K::sleepResult, K::sleepScore},
            {may2, may2}, {{"hr247", 1}, {"trainingSession", 1}}},
        {"recovery of 2 May", {K::nightlyRecovery}, {may2, may2}, {{"nightlyRecovery", 1}}},
    };
    for (const Case &c : cases) {
        // An import that fails stops the test, since there is no result to compare. A wrong count
        // only marks its case, and the remaining ones still run.
        auto r = import(folder, true, c.kinds, c.range);
        ASSERT_TRUE(r.isSuccess()) << c.name;
        EXPECT_EQ(sorted(r.value().entries), sorted(c.expected)) << c.name;
    }
}

// The archive does not exist, so the run fails before it can save anything. Even so the failure
// must be logged, Polar must leave the syncing set and the old extraction folder must go, or the
// app would show a sync that has no end.
TEST_F(PolarExportImportComposition, a_failed_discovery_fails_the_run_and_ends_its_sync)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    auto sync = service<SyncLoadingController>();
    ASSERT_NE(sync, nullptr);
    // A killed run's extraction folder goes at the next run's start.
    const QString leftover = homePath(QStringLiteral("extract/polar_extract_killed"));
    // The folder has to exist before the run, and its name has the polar_extract_ prefix that the
    // first test also looks for.
    writeFile(leftover + QStringLiteral("/x.json"), QByteArray("{}"));

    auto r = import(homePath(QStringLiteral("no-such-export.zip")));
    EXPECT_TRUE(r.isFailure());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse and save Polar history data")));
    // The sync's end reaches the interface thread as a posted call.
    EXPECT_TRUE(
        waitUntil([&] { return !sync->syncingIntegrations().contains(QStringLiteral("polar")); }));
    EXPECT_FALSE(QDir(leftover).exists());
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), 0);
}

// The user's path: integrations page, Polar, "Import History", the export zip picked, every date
// taken, the import run with its progress; the dialog's ready, validation and finished states
// are grabbed light and dark at 560 and 800 px.
TEST_F(PolarExportImportComposition, the_page_opens_the_dialog_which_imports_the_export)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    auto c = service<PolarIntegrationInfoController>();
    ASSERT_NE(c, nullptr);
    const QString zip = exportZip();
    int folderAsked = 0;
    std::optional<QString> zipAnswer;
    // Both lambdas capture by reference, so the test can change the zip answer later without
    // installing the pickers again. The folder picker counts its calls and always cancels.
    setPolarExportPickers([&zipAnswer] { return zipAnswer; },
        [&folderAsked]() -> std::optional<QString> {
            ++folderAsked;
            return std::nullopt;
        });

    // Four rounds, two themes by two widths. None starts an import, so the dialog must come up in
    // its ready state in each.
    for (const bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        for (const int width : {800, 560}) {
            window()->resize(width, 900);
            settle();
            const QString w = QString::number(width);
            PolarHistoryImportDialogContent *content = openFromThePage();
            ASSERT_NE(content, nullptr);
            // Fresh: the four kinds on, no source, "Start Import" disabled and no message yet.
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(content->checkbox(i)->isChecked()) << i;
            EXPECT_FALSE(content->overrideCheckbox()->isChecked());
            EXPECT_FALSE(content->allDatesCheckbox()->isChecked());
            EXPECT_EQ(
                content->sourceLabel()->text(), QStringLiteral("No file or directory selected"));
            EXPECT_FALSE(content->sourceError()->isVisible());
            EXPECT_FALSE(content->startButton()->isEnabled());
            EXPECT_FALSE(content->progress()->isVisible());
            grab(QStringLiteral("ready_") + w, dark);
            // Both pickers cancelled, every kind off: both messages.
            const int asked = folderAsked;
            // With no zip chosen the dialog goes on to ask for a folder, hence one more call. The
            // counter runs on through the rounds, so it is compared with its value just before the
            // click.
            click(content->selectButton());
            EXPECT_EQ(folderAsked, asked + 1);
            for (int i = 0; i < 4; ++i)
                content->checkbox(i)->click();
            settle();
            EXPECT_TRUE(content->sourceError()->isVisible());
            EXPECT_EQ(content->sourceError()->text(),
                QStringLiteral("Please select a ZIP file or directory with Polar export data"));
            EXPECT_TRUE(content->kindsError()->isVisible());
            grab(QStringLiteral("validation_") + w, dark);
            // Switches the four kinds on again. The choices outlive the dialog, so without this
            // the next round would open with every kind off and fail its first checks.
            for (int i = 0; i < 4; ++i)
                content->checkbox(i)->click();
            dismissDialog(content);
        }
    }
    service<ThemeController>()->setDarkMode(false);

    window()->resize(800, 900);
    settle();
    PolarHistoryImportDialogContent *content = openFromThePage();
    ASSERT_NE(content, nullptr);
    // From here on the zip picker has an answer, so the folder picker must not be asked: its count
    // stays the same after the click.
    zipAnswer = zip;
    const int asked = folderAsked;
    click(content->selectButton());
    EXPECT_EQ(folderAsked, asked);
    EXPECT_EQ(c->selectedPath, zip);
    // The export is of 2024: the default year back from now would take none of it.
    content->allDatesCheckbox()->click();
    settle();
    EXPECT_FALSE(content->rangePicker()->isVisible());
    ASSERT_TRUE(content->startButton()->isEnabled());

    bool finished = false;
    std::vector<double> seen;
    // The context object for both connections. It is declared after finished and seen and so
    // destroyed before them, which cuts the connections before the lambdas' references go stale,
    // also when an assertion leaves early.
    QObject guard;
    QObject::connect(c.get(), &PolarIntegrationInfoController::importFinished, &guard,
        [&finished] { finished = true; });
    QObject::connect(c.get(), &PolarIntegrationInfoController::changed, &guard,
        [&seen, c] { seen.push_back(c->importProgress()); });
    // No settling after the click: a small export may be over by the next turns.
    QTest::mouseClick(
        content->startButton(), Qt::LeftButton, {}, content->startButton()->rect().center());
    // Read straight after the click, so the click handler itself has to enter the importing state.
    // Otherwise a second click could start another run.
    EXPECT_TRUE(c->isImporting());
    EXPECT_FALSE(content->startButton()->isVisible());
    EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Importing..."));
    ASSERT_TRUE(waitUntil([&] { return finished; }, 180000));
    settle();
    EXPECT_FALSE(c->isImporting());
    // At least three change signals must have arrived, so progress was reported along the way and
    // not just at the start and the end.
    EXPECT_GT(seen.size(), 2u);
    // One night and one day: each in the singular.
    static_assert(ExportContent::kNights == 1 && ExportContent::kDays == 1);
    const QString summary = QStringLiteral(
        "Imported %1 training sessions, %2 sleep record, %3 activity record, %4 heart rate "
        "records")
                                .arg(ExportContent::kSessions)
                                .arg(ExportContent::kNights)
                                .arg(ExportContent::kDays)
                                .arg(ExportContent::kHrDays);
    // The same sentence must appear in three places: the controller's status, the dialog's label
    // and the toast.
    EXPECT_EQ(c->importStatusText(), summary);
    EXPECT_EQ(content->progress()->label()->text(), summary);
    EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(content->startButton()->isVisible());
    EXPECT_TRUE(waitForToast(QStringLiteral("Import Complete"), summary));
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    EXPECT_EQ(rows(QStringLiteral("polar_sleeps")), ExportContent::kNights);
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")),
        ExportContent::kSessions);
    // Checked without waiting, unlike after a bare driver run: once the controller has announced
    // the finish, the sync must be over too.
    EXPECT_FALSE(
        service<SyncLoadingController>()->syncingIntegrations().contains(QStringLiteral("polar")));
    // The open dialog is resized and not opened again, since a new one would show the ready state.
    for (const int width : {800, 560}) {
        window()->resize(width, 900);
        grab(QStringLiteral("finished_") + QString::number(width), false);
    }
    dismissDialog(content);

    // Opened again, in dark, with no import running: ready, the selections kept. A second run
    // finds the sessions known, so its summary starts with the sleep piece.
    service<ThemeController>()->setDarkMode(true);
    window()->resize(800, 900);
    content = openFromThePage();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->startButton()->isVisible());
    EXPECT_FALSE(content->progress()->isVisible());
    EXPECT_EQ(c->selectedPath, zip);
    EXPECT_TRUE(content->allDatesCheckbox()->isChecked());
    // The connection from the first run is still in place and sets this flag again. Left at true,
    // it would end the wait below at once.
    finished = false;
    click(content->startButton());
    ASSERT_TRUE(waitUntil([&] { return finished; }, 180000));
    settle();
    // "Imported" opens the summary only when something new was saved. The text for a run without
    // news begins "Import completed", which does not contain that word.
    EXPECT_FALSE(c->importStatusText().contains(QStringLiteral("Imported")));
    EXPECT_TRUE(
        c->importStatusText().contains(QStringLiteral("2 training sessions already stored")))
        << c->importStatusText().toStdString();
    EXPECT_TRUE(c->importStatusText().contains(QStringLiteral("heart rate records")));
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    for (const int width : {800, 560}) {
        window()->resize(width, 900);
        grab(QStringLiteral("finished_") + QString::number(width), true);
    }
    dismissDialog(content);
    service<ThemeController>()->setDarkMode(false);
}

// An export folder whose files are of no kind the import reads: the run ends with "no new data"
// and the dialog says so in its finished state, not its last progress line.
TEST_F(PolarExportImportComposition, a_run_that_finds_no_new_data_ends_the_dialog)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    auto c = service<PolarIntegrationInfoController>();
    ASSERT_NE(c, nullptr);
    const QString folder = homePath(QStringLiteral("polar-nothing"));
    writeFile(folder + QStringLiteral("/account-profile.json"), QByteArray(R"({"a": 1})"));
    // Cancelling the zip picker leads on to the folder picker, which supplies the folder. The path
    // is captured by value.
    setPolarExportPickers([]() -> std::optional<QString> { return std::nullopt; },
        [folder] { return std::optional(folder); });
    for (const bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        window()->resize(800, 900);
        settle();
        PolarHistoryImportDialogContent *content = openFromThePage();
        ASSERT_NE(content, nullptr);
        click(content->selectButton());
        EXPECT_EQ(c->selectedPath, folder);
        // The choice is kept from the first round to the second, so an unconditional click would
        // turn it off again in the dark round.
        if (!content->allDatesCheckbox()->isChecked())
            content->allDatesCheckbox()->click();
        settle();
        // The flag and its guard belong to one round, so each round waits for its own finish and
        // the old connection ends with the guard.
        bool finished = false;
        QObject guard;
        QObject::connect(c.get(), &PolarIntegrationInfoController::importFinished, &guard,
            [&finished] { finished = true; });
        click(content->startButton());
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
        settle();
        // The bare sentence, without the colon and the list of stored items that a repeated import
        // gets, because nothing in this folder was recognised.
        const QString none = QStringLiteral("Import completed with no new data found");
        EXPECT_FALSE(c->isImporting());
        EXPECT_EQ(c->importStatusText(), none);
        EXPECT_TRUE(content->progress()->isVisible());
        EXPECT_EQ(content->progress()->label()->text(), none);
        EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Close"));
        EXPECT_TRUE(content->closeButton()->isEnabled());
        EXPECT_FALSE(content->startButton()->isVisible());
        EXPECT_TRUE(waitForToast(QStringLiteral("Import Complete"), none));
        EXPECT_FALSE(service<SyncLoadingController>()->syncingIntegrations().contains(
            QStringLiteral("polar")));
        grab(QStringLiteral("no_new_data_800"), dark);
        dismissDialog(content);
    }
    service<ThemeController>()->setDarkMode(false);
}

// Under the Finnish choice the run's progress lines and its toasts are the catalogue's Finnish.
TEST_F(PolarExportImportComposition, the_import_reports_its_progress_in_finnish)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    chooseLanguage("fi");
    // Fetched after the language choice, so it is the Finnish catalogue. It is last used before
    // English is chosen again at the end.
    const AppLocalizations &fi = AppLocalizations::current();
    auto c = service<PolarIntegrationInfoController>();
    ASSERT_NE(c, nullptr);
    const QString zip = exportZip();
    setPolarExportPickers([zip] { return std::optional(zip); }, [] { return std::nullopt; });
    PolarHistoryImportDialogContent *content = openFromThePage();
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    content->allDatesCheckbox()->click();
    settle();
    ASSERT_TRUE(content->startButton()->isEnabled());
    bool finished = false;
    QStringList statuses;
    QObject guard;
    QObject::connect(c.get(), &PolarIntegrationInfoController::importFinished, &guard,
        [&finished] { finished = true; });
    QObject::connect(c.get(), &PolarIntegrationInfoController::changed, &guard, [&] {
        // Lines are taken only while the import runs, which keeps the final summary out. Several
        // signals may carry the same text, so each line is kept once.
        if (c->isImporting() && !statuses.contains(c->importStatusText()))
            statuses << c->importStatusText();
    });
    // Cleared before the start, so the toast checks below cannot be met by an earlier message.
    clearShownToasts();
    QTest::mouseClick(
        content->startButton(), Qt::LeftButton, {}, content->startButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return finished; }, 180000));
    settle();
    const QString all = statuses.join(u"\n");
    EXPECT_TRUE(statuses.contains(fi(l10n::importDiscovering))) << all.toStdString();
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const QString &line) {
        // Drops the last three characters of the catalogue text and asks only that a status line
        // starts with the rest, so its ending may vary from step to step.
        return line.startsWith(fi(l10n::importProcessing).chopped(3));
    })) << all.toStdString();
    // The Finnish lines alone would not show that none was left untranslated, so each recorded
    // line is also searched for the English words.
    for (const QString &line : statuses)
        for (const char *english : {"Discovering", "Processing", "Preparing"})
            EXPECT_FALSE(line.contains(QLatin1String(english))) << line.toStdString();
    EXPECT_TRUE(waitForToast(fi(l10n::hiStartedTitle), fi(l10n::hiPolarStarted)))
        << shownToasts().join(u"\n").toStdString();
    EXPECT_TRUE(waitForToastContaining(fi(l10n::hiCompleteTitle)))
        << shownToasts().join(u"\n").toStdString();
    dismissDialog(content);
    // Reached only if no assertion ended the test; TearDown sets English in either case.
    chooseLanguage("en");
}

} // namespace velmora::test::polar_export
