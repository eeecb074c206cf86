// A Garmin Connect account export through the program's own start-up: built here in the export's
// DI_CONNECT layout (activity, sleep and monitoring FIT files in the uploaded-file archives,
// sleep, daily summary and zone JSON), picked in the import dialog first as a zip file and then
// as a folder, and imported into both stores. The dialog's states are grabbed light and dark on
// both sides of the kit's 600 px width class.
#include "core/foundation/l10n/texts/import_texts.h"
#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "features/import/usecases/manual_import_controller.h"
#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "features/integrations/sync_loading_controller.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "fit/wellness_files.h"
#include "history_import/export_builder.h"
#include "http_api_query.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dialog/velmora_file_chooser.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/settings/providers/locale_provider.h"
#include "support/app_composition_fixture.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"
#include "views/athlete_settings/athlete/athlete_settings_view.h"
#include "views/garmin/garmin_history_import_dialog.h"
#include "views/session_details/manual_import/manual_import_window.h"
#include "views/sleep/widgets/graph/sleep_multi_session_graph.h"
#include "views/sleep_explorer/sleep_explorer_page.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"
#include "views/sleep_explorer/sleep_explorer_state.h"
#include "views/sleep_explorer/sleep_explorer_workbench.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <condition_variable>
#include <mutex>

namespace velmora::test {
namespace {

const char *const kGrabPrefix = "garmin_import_";

/// A 20-minute run at 1 Hz, as a watch records it.
QByteArray activityFit(int64_t startMs)
{
    FitFileBuilder builder;
    FileIdMessage id;
    must(id.setValue(0, int64_t(4)));
    must(id.setValue(1, int64_t(1)));
    must(id.setValue(2, int64_t(3113)));
    must(id.setValue(3, int64_t(3000001234LL)));
    must(id.setValue(4, startMs));
    EXPECT_TRUE(builder.add(id));
    double metres = 0;
    for (int i = 0; i <= 1200; ++i) {
        RecordMessage r;
        must(r.setValue(253, startMs + int64_t(i) * 1000));
        must(r.setValue(3, int64_t(140 + i % 20)));
        must(r.setValue(5, metres));
        must(r.setValue(6, 3.0));
        EXPECT_TRUE(builder.add(r));
        metres += 3.0;
    }
    LapMessage lap;
    must(lap.setValue(2, startMs));
    must(lap.setValue(7, 1200.0));
    must(lap.setValue(9, metres));
    EXPECT_TRUE(builder.add(lap));
    SessionMessage session;
    must(session.setValue(2, startMs));
    must(session.setValue(7, 1200.0));
    must(session.setValue(9, metres));
    must(session.setValue(5, int64_t(1)));
    EXPECT_TRUE(builder.add(session));
    auto file = builder.build();
    EXPECT_TRUE(file.isSuccess());
    if (file.isFailure())
        return {};
    auto bytes = file.value().toBytes();
    return bytes.isSuccess() ? bytes.value() : QByteArray();
}

/// A night from 23:00 to 06:00 local time, light then deep then awake.
QByteArray sleepFit(const char *evening, const char *night, const char *morning)
{
    WellnessFile file;
    file.level(localMs(evening), 1).level(localMs(night), 2).level(localMs(morning), 0);
    return file.bytes();
}

/// A day of monitoring: a step count and heart rates.
QByteArray monitoringFit(const char *morning, const char *minuteLater)
{
    WellnessFile file;
    file.add(monitoringInterval(localMs(morning), {{3, FitValue(int64_t(1200))}}))
        .monitoring(localMs(minuteLater), 72);
    return file.bytes();
}

/// What the export holds: three good activities and a broken one, nights of 1 and 2 May in the
/// sleep JSON and the night of 1 May also as a FIT file, daily summaries of 1 to 3 May and
/// monitoring files of 3 and 4 May, and both zone files.
struct ExportContent
{
    static constexpr int kSessions = 3;
    static constexpr int kNights = 2;
    static constexpr int kDays = 4;
};

std::vector<ZipEntry> uploadedFiles()
{
    const int64_t firstMs = localMs("2024-05-01T07:00:00");
    return {
        {QStringLiteral("user_1001.fit"), activityFit(firstMs)},
        {QStringLiteral("user_1002.fit"), activityFit(firstMs + 86'400'000)},
        {QStringLiteral("user_1003.FIT"), activityFit(firstMs + 2 * 86'400'000)},
        {QStringLiteral("user_1004.fit"), QByteArray("not a FIT file at all")},
        {QStringLiteral("user_sleep_2024-05-01.fit"),
            sleepFit("2024-05-01T23:00:00", "2024-05-02T01:00:00", "2024-05-02T06:00:00")},
        {QStringLiteral("user_2024-05-03_monitoring.fit"),
            monitoringFit("2024-05-03T09:00:00", "2024-05-03T09:01:00")},
        {QStringLiteral("user_2024-05-04_monitoring.fit"),
            monitoringFit("2024-05-04T09:00:00", "2024-05-04T09:01:00")},
    };
}

QByteArray sleepJson()
{
    return R"([{"calendarDate": "2024-05-01",
        "sleepStartTimestampGMT": "2024-05-01T20:00:00.0",
        "sleepEndTimestampGMT": "2024-05-02T03:00:00.0", "deepSleepSeconds": 7200},
        {"calendarDate": "2024-05-02",
        "sleepStartTimestampGMT": "2024-05-02T20:30:00.0",
        "sleepEndTimestampGMT": "2024-05-03T04:00:00.0"}])";
}

QByteArray udsJson()
{
    return R"([{"calendarDate": "2024-05-01", "totalSteps": 8000},
        {"calendarDate": "2024-05-02", "totalSteps": 9000},
        {"calendarDate": "2024-05-03", "totalSteps": 10000}])";
}

QByteArray heartRateZonesJson()
{
    return R"([{"zone1Floor": 100, "zone2Floor": 120, "zone3Floor": 140, "zone4Floor": 160,
        "zone5Floor": 175, "maxHeartRateUsed": 191}])";
}

QByteArray powerZonesJson()
{
    return R"([{"sport": "CYCLING", "functionalThresholdPower": 265, "zone1Floor": 0,
        "zone2Floor": 138, "zone3Floor": 188, "zone4Floor": 225, "zone5Floor": 263,
        "zone6Floor": 300, "zone7Floor": 375}])";
}

/// The export's files relative to its top, the uploaded archive already packed.
std::vector<ZipEntry> exportEntries(const QString &scratch)
{
    const QString upload = scratch + QStringLiteral("/UploadedFiles_0-_Part1.zip");
    writeZip(upload, uploadedFiles());
    return {
        {QStringLiteral("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip"),
            readFile(upload)},
        {QStringLiteral("DI_CONNECT/DI-Connect-Wellness/2024_sleepData.json"), sleepJson()},
        {QStringLiteral("DI_CONNECT/DI-Connect-Wellness/user_heartRateZones.json"),
            heartRateZonesJson()},
        {QStringLiteral("DI_CONNECT/DI-Connect-Wellness/user_powerZones.json"), powerZonesJson()},
        {QStringLiteral("DI_CONNECT/DI-Connect-Aggregator/UDSFile_2024-05-01_2024-08-01.json"),
            udsJson()},
        {QStringLiteral("DI_CONNECT/DI-Connect-Fitness/notes.txt"), QByteArray("x")},
    };
}

/// Holds the import's worker in its first night's sample write until opened.
class GatedSleepSink final : public SleepSampleSink
{
public:
    explicit GatedSleepSink(std::shared_ptr<SleepSampleSink> inner) : m_inner(std::move(inner)) { }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool reached() const
    {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }

    VoidResult saveGarmin(const QString &summaryId, const std::optional<QString> &hrv,
        const std::optional<QString> &stress, const std::optional<QString> &heartRate,
        const std::optional<QString> &levels) override
    {
        {
            std::unique_lock lock(m_mutex);
            m_reached = true;
            m_changed.wait(lock, [this] { return m_open; });
        }
        return m_inner->saveGarmin(summaryId, hrv, stress, heartRate, levels);
    }
    VoidResult savePolar(const QString &date, const std::optional<QString> &a,
        const std::optional<QString> &b, const std::optional<QString> &c,
        const std::optional<QString> &d) override
    {
        return m_inner->savePolar(date, a, b, c, d);
    }
    VoidResult saveOura(const QString &id, const std::optional<QString> &a,
        const std::optional<QString> &b, const std::optional<QString> &c,
        const std::optional<DateTime> &d, const std::optional<DateTime> &e,
        const std::optional<double> &f, const std::optional<double> &g) override
    {
        return m_inner->saveOura(id, a, b, c, d, e, f, g);
    }
    VoidResult saveAppleHealth(
        const QString &id, const std::vector<TimedValue<int64_t>> &phases) override
    {
        return m_inner->saveAppleHealth(id, phases);
    }

private:
    std::shared_ptr<SleepSampleSink> m_inner;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_reached = false;
};

class GarminExportImportComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        setGarminExportPickers({}, {});
        setFileChooser({});
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    GarminIntegrationInfoController *controller() const
    {
        return service<GarminIntegrationInfoController>().get();
    }

    /// The export as the maker's zip file under HOME.
    QString exportZip()
    {
        const QString zip = homePath(QStringLiteral("Downloads/garmin-export.zip"));
        writeZip(zip, exportEntries(homePath(QStringLiteral("scratch"))));
        return zip;
    }

    /// The export unpacked into a folder under HOME.
    QString exportFolder()
    {
        const QString folder = homePath(QStringLiteral("Downloads/garmin-export"));
        for (const ZipEntry &e : exportEntries(homePath(QStringLiteral("scratch"))))
            writeFile(folder + QLatin1Char('/') + e.name, e.bytes);
        return folder;
    }

    GarminHistoryImportDialogContent *dialog() const
    {
        return qobject_cast<GarminHistoryImportDialogContent *>(
            visibleWidget(QStringLiteral("garmin_history_import_dialog")));
    }

    GarminHistoryImportDialogContent *openDialog(GarminIntegrationInfoController &c)
    {
        showGarminHistoryImportDialog(window(), c);
        GarminHistoryImportDialogContent *content = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (content = dialog()) != nullptr; }, 10000));
        settle();
        return content;
    }

    /// Clicks outside the dialog's card, which closes it at any time.
    void dismissDialog(GarminHistoryImportDialogContent *content)
    {
        QWidget *overlay = content->parentWidget()->parentWidget();
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));
        settle();
    }

    /// Ticks every data type and "Import all available dates" in the dialog.
    void chooseEverything(GarminHistoryImportDialogContent *content)
    {
        for (int i = 0; i < 5; ++i)
            if (!content->checkbox(i)->isChecked())
                content->checkbox(i)->click();
        if (!content->allDatesCheckbox()->isChecked())
            content->allDatesCheckbox()->click();
        settle();
    }

    /// "Start Import" and the wait for its end; false when it did not end.
    bool startAndWait(GarminHistoryImportDialogContent *content, GarminIntegrationInfoController &c)
    {
        bool finished = false;
        QObject guard;
        QObject::connect(&c, &GarminIntegrationInfoController::importFinished, &guard,
            [&finished] { finished = true; });
        click(content->startButton());
        const bool ended = waitUntil([&] { return finished; }, 180000);
        settle();
        return ended;
    }

    int64_t rows(const QString &table) const
    {
        auto db = service<VelmoraDatabase>();
        auto r = db->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        EXPECT_TRUE(r.isSuccess()) << table.toStdString();
        return r.isSuccess() ? r.value().at(0).value(u"n").toInt() : -1;
    }

    int64_t sampleRows(const QString &sql) const
    {
        auto samples = service<DuckDBService>();
        EXPECT_NE(samples, nullptr);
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

    QString toastTitle() const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->hasToast() ? toaster->title() : QString();
    }
    QString toastMessage() const
    {
        auto toaster = service<VelmoraToaster>();
        return toaster && toaster->hasToast() ? toaster->message() : QString();
    }

    /// Grabs the window with the dialog in the theme it was opened in (the dialog is opened
    /// after the theme is chosen, as a user meets it).
    void grab(const QString &name)
    {
        settle();
        EXPECT_FALSE(saveGrab(window(),
            QString::fromLatin1(kGrabPrefix) + name
                + (m_dark ? QStringLiteral("_dark") : QStringLiteral("_light")))
                         .isEmpty());
    }

    void dialogStates(bool dark);

    bool m_dark = false;
    RecordingLogger log;
};

} // namespace

TEST_F(GarminExportImportComposition, an_export_picked_as_zip_then_as_folder_is_imported_once)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    c->setLogger(log);
    auto sync = service<SyncLoadingController>();
    ASSERT_NE(sync, nullptr);
    const QString zip = exportZip();
    const QString folder = exportFolder();

    // The zip picker gives the zip file; the folder picker is not asked.
    int folderAsked = 0;
    setGarminExportPickers([zip] { return std::optional(zip); },
        [&folderAsked]() -> std::optional<QString> {
            ++folderAsked;
            return std::nullopt;
        });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->startButton()->isEnabled());
    click(content->selectButton());
    EXPECT_EQ(c->selectedPath, zip);
    EXPECT_EQ(folderAsked, 0);
    chooseEverything(content);
    EXPECT_TRUE(content->startButton()->isEnabled());

    // The sync state shows "garmin" from the start to the end of the run.
    QStringList statuses;
    bool syncedWhileImporting = false;
    QObject guard;
    QObject::connect(c, &GarminIntegrationInfoController::changed, &guard, [&] {
        if (c->isImporting()) {
            statuses << c->importStatusText();
            syncedWhileImporting = syncedWhileImporting
                || sync->syncingIntegrations().contains(QStringLiteral("garmin"));
        }
    });
    ASSERT_TRUE(startAndWait(content, *c));
    EXPECT_FALSE(c->isImporting());
    EXPECT_TRUE(waitUntil([&] { return !sync->isSyncing(); }, 10000));
    EXPECT_FALSE(sync->syncingIntegrations().contains(QStringLiteral("garmin")));
    EXPECT_TRUE(syncedWhileImporting);
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.front(), QStringLiteral("Preparing import..."));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Merging data...")));

    const QString summary = QStringLiteral(
        "Imported 3 training sessions, Imported 4 daily activity records, Imported 2 sleep "
        "records, Updated heart rate zones, Updated power zones");
    EXPECT_EQ(c->importStatusText(), summary);
    EXPECT_EQ(toastTitle(), QStringLiteral("Import Complete"));
    EXPECT_EQ(toastMessage(), summary);
    // The summary's counts are the rows saved, in both stores.
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    EXPECT_EQ(rows(QStringLiteral("garmin_sleeps")), ExportContent::kNights);
    EXPECT_EQ(rows(QStringLiteral("garmin_daily_activity_entities")), ExportContent::kDays);
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")),
        ExportContent::kSessions);
    EXPECT_GT(sampleRows(QStringLiteral("SELECT COUNT(*) FROM training_samples")), 0);
    EXPECT_GT(sampleRows(QStringLiteral("SELECT COUNT(*) FROM sleep_samples")), 0);
    // The nights' samples are written together, each night under a sample-store id of its own.
    EXPECT_EQ(
        sampleRows(QStringLiteral("SELECT COUNT(*) FROM sleep_mapping")), ExportContent::kNights);
    // The night in both roads is saved once, from both.
    EXPECT_TRUE(
        log.contains(QStringLiteral("Saved sleep record for 2024-05-01 (sources: json+fit)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Saved sleep record for 2024-05-02 (sources: json)")));
    // The broken activity is logged and skipped; the ".FIT" one is imported.
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to process file: ")));
    auto ids = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
    ASSERT_TRUE(ids.isSuccess());
    ASSERT_EQ(ids.value().size(), 3u);
    EXPECT_TRUE(ids.value().at(2).value(u"id").toString().contains(QStringLiteral("1003")));
    // The stored days are answered by the query that graphs, tiles and the HTTP API read, with
    // no source named.
    const ValueList days = queryThroughHttpApi(
        registry(), {QStringLiteral("activity.steps")}, QDate(2024, 5, 1), QDate(2024, 5, 4));
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-05-01"), QStringLiteral("activity.steps")).toDouble(),
        8000.0)
        << toJsonText(Value(days)).toStdString();
    EXPECT_EQ(
        valueOnDay(days, QStringLiteral("2024-05-03"), QStringLiteral("activity.steps")).toDouble(),
        10000.0);
    // The zones went into the athlete profile.
    auto profile = service<AbstractAthleteSettingsRepository>();
    if (profile) {
        auto settings = profile->loadAthleteSettings();
        ASSERT_TRUE(settings.isSuccess());
        EXPECT_EQ(settings.value().maxHeartRate, 191);
        EXPECT_EQ(settings.value().ftp, 265);
    }
    // Finished: only "Close", the summary above the full bar.
    EXPECT_FALSE(content->startButton()->isVisible());
    EXPECT_TRUE(content->progress()->isVisible());
    EXPECT_EQ(content->progress()->label()->text(), summary);
    EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Close"));
    click(content->closeButton());
    EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));

    // The same export again, as a folder: the zip picker is cancelled, the folder one answers.
    // Known sessions are kept and nights and days are written over: no row is added.
    setGarminExportPickers([]() -> std::optional<QString> { return std::nullopt; },
        [folder, &folderAsked] {
            ++folderAsked;
            return std::optional(folder);
        });
    content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    // Reopened after a finished run: ready again, the selections kept.
    EXPECT_TRUE(content->startButton()->isVisible());
    EXPECT_FALSE(content->progress()->isVisible());
    click(content->selectButton());
    EXPECT_EQ(folderAsked, 1);
    EXPECT_EQ(c->selectedPath, folder);
    log.clear();
    ASSERT_TRUE(startAndWait(content, *c));
    // The summary says what was there already, the profile's zones among it.
    EXPECT_EQ(c->importStatusText(),
        QStringLiteral("Import completed with no new data found: 3 training sessions already "
                       "stored, 4 daily activity records already stored, 2 sleep records already "
                       "stored, Heart rate zones already stored, Power zones already stored"));
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), ExportContent::kSessions);
    EXPECT_EQ(rows(QStringLiteral("garmin_sleeps")), ExportContent::kNights);
    EXPECT_EQ(rows(QStringLiteral("garmin_daily_activity_entities")), ExportContent::kDays);
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")),
        ExportContent::kSessions);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Saved sleep record for 2024-05-01 (sources: json+fit)")));
    // A zip's extraction folders are gone once the run has ended.
    EXPECT_TRUE(QDir(homePath()).entryList({QStringLiteral("garmin_extract_*")}).isEmpty());
}

// The export's power zones are watts, stored as percent of FTP: the athlete page shows each
// bound as a typed one, to one decimal with the language's mark, in English and after a
// restart in Finnish.
TEST_F(GarminExportImportComposition, imported_power_zones_show_as_typed_bounds_on_the_athlete_page)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const QString folder = exportFolder();
    setGarminExportPickers(
        [folder] { return std::optional(folder); }, []() -> std::optional<QString> { return {}; });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    for (int i = 0; i < 5; ++i)
        if (content->checkbox(i)->isChecked() != (i == 3))
            content->checkbox(i)->click();
    if (!content->allDatesCheckbox()->isChecked())
        content->allDatesCheckbox()->click();
    settle();
    ASSERT_TRUE(startAndWait(content, *c));
    ASSERT_EQ(c->importStatusText(), QStringLiteral("Updated power zones"));
    dismissDialog(content);

    // Zone 1 ends at 137 W and zone 7 starts at 375 W of an FTP of 265 W.
    const auto boundsShown = [this](const QString &row) {
        QWidget *shown = showPage(page::settings);
        QStringList texts;
        waitUntil([&] {
            auto *view = shown ? shown->findChild<AthleteSettingsView *>() : nullptr;
            auto *line = view ? view->findChild<QWidget *>(row) : nullptr;
            auto *lower
                = line ? line->findChild<KitTextInput *>(QStringLiteral("zone_lower")) : nullptr;
            auto *upper
                = line ? line->findChild<KitTextInput *>(QStringLiteral("zone_upper")) : nullptr;
            if (!lower || !upper)
                return false;
            texts = {lower->text(), upper->text()};
            return true;
        });
        return texts;
    };
    const auto expectRows = [&](const QString &first, const QString &seventh) {
        ASSERT_TRUE(waitUntil([&] {
            return boundsShown(QStringLiteral("athlete_power_row_0")).join(u' ') == first
                && boundsShown(QStringLiteral("athlete_power_row_6")).join(u' ') == seventh;
        })) << boundsShown(QStringLiteral("athlete_power_row_0")).join(u' ').toStdString()
            << " / " << boundsShown(QStringLiteral("athlete_power_row_6")).join(u' ').toStdString();
    };
    expectRows(QStringLiteral("0.0 51.7"), QStringLiteral("141.5 150.0"));
    // What the file keeps is the computed share, unrounded.
    auto profile = service<AbstractAthleteSettingsRepository>();
    ASSERT_NE(profile, nullptr);
    auto settings = profile->loadAthleteSettings();
    ASSERT_TRUE(settings.isSuccess());
    ASSERT_EQ(settings.value().powerZones.size(), 7u);
    EXPECT_DOUBLE_EQ(settings.value().powerZones[0]->upperBound, 137 * 100.0 / 265);
    // The whole card, the power zones below the fold of the window among it.
    const auto grabPage = [this](const QString &name) {
        auto *view = window()->findChild<AthleteSettingsView *>();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(saveGrab(view, name).isEmpty());
    };
    grabPage(QStringLiteral("garmin_power_zones_en_light"));
    if (auto theme = service<ThemeController>()) {
        theme->setDarkMode(true);
        settle();
        grabPage(QStringLiteral("garmin_power_zones_en_dark"));
    }

    chooseLanguage("fi");
    ASSERT_NE(restartApp({.size = QSize(1280, 900)}), nullptr);
    expectRows(QStringLiteral("0,0 51,7"), QStringLiteral("141,5 150,0"));
    if (auto theme = service<ThemeController>()) {
        for (const bool dark : {true, false}) {
            theme->setDarkMode(dark);
            settle();
            grabPage(dark ? QStringLiteral("garmin_power_zones_fi_dark")
                          : QStringLiteral("garmin_power_zones_fi_light"));
        }
    }
    // The language is the process's: the next test starts in English.
    chooseLanguage("en");
}

// A run after the first that finds nothing new ends before its last progress step: the dialog
// still shows the end, the bar full under what the run found, as the first run does.
TEST_F(GarminExportImportComposition, a_second_run_with_no_new_data_ends_with_a_full_bar)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const QString folder = exportFolder();
    setGarminExportPickers(
        [folder] { return std::optional(folder); }, []() -> std::optional<QString> { return {}; });
    const auto barIsFull = [](GarminHistoryImportDialogContent *content) {
        const QProgressBar *bar = content->progress()->bar();
        return content->progress()->isVisible() && bar->maximum() > 0
            && bar->value() == bar->maximum();
    };
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    chooseEverything(content);
    ASSERT_TRUE(startAndWait(content, *c));
    EXPECT_TRUE(barIsFull(content));
    dismissDialog(content);

    struct Case
    {
        const char *name;
        std::vector<int> kinds; // the dialog's data types ticked
        bool allDates;
        QString status;
    };
    const std::vector<Case> cases {
        {"the zones again", {2, 3}, true,
            QStringLiteral("Import completed with no new data found: Heart rate zones already "
                           "stored, Power zones already stored")},
        {"days and nights of a range the export does not hold", {1, 4}, false,
            QStringLiteral("Import completed with no new data found")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        content = openDialog(*c);
        ASSERT_NE(content, nullptr);
        for (int i = 0; i < 5; ++i) {
            const bool on = std::find(k.kinds.begin(), k.kinds.end(), i) != k.kinds.end();
            if (content->checkbox(i)->isChecked() != on)
                content->checkbox(i)->click();
        }
        if (content->allDatesCheckbox()->isChecked() != k.allDates)
            content->allDatesCheckbox()->click();
        if (!k.allDates)
            c->setDateRange(DateTime::local(2020, 1, 1), DateTime::local(2020, 1, 31));
        settle();
        ASSERT_TRUE(content->startButton()->isEnabled());
        ASSERT_TRUE(startAndWait(content, *c));
        EXPECT_EQ(c->importStatusText(), k.status);
        EXPECT_EQ(content->progress()->label()->text(), k.status);
        EXPECT_TRUE(barIsFull(content)) << content->progress()->bar()->value() << " of "
                                        << content->progress()->bar()->maximum();
        EXPECT_FALSE(content->startButton()->isVisible());
        EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Close"));
        grab(QStringLiteral("no_new_data_") + QString::number(&k - cases.data()));
        dismissDialog(content);
    }
}

// The same activities by two roads: two files imported first, then an export that holds them
// under the service's ids, one run under three ids, and a run that starts with the first but
// lasts longer. Each activity is stored once; a file brought again is reported as already there
// and named by the session stored.
TEST_F(GarminExportImportComposition, an_activity_already_stored_by_another_road_is_stored_once)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const int64_t firstMs = localMs("2024-05-01T07:00:00");
    const QByteArray first = activityFit(firstMs);
    const QByteArray second = activityFit(firstMs + 86'400'000);
    const QByteArray third = activityFit(firstMs + 2 * 86'400'000);
    ASSERT_EQ(importFiles({writeReferenceFile(QStringLiteral("first.fit"), first),
                  writeReferenceFile(QStringLiteral("second.fit"), second)}),
        2);
    ASSERT_EQ(rows(QStringLiteral("training_sessions")), 2);

    // A longer run from the same start (its records and lap run on) is another session.
    QByteArray longer;
    {
        FitFileBuilder builder;
        FileIdMessage id;
        must(id.setValue(0, int64_t(4)));
        must(id.setValue(1, int64_t(1)));
        must(id.setValue(2, int64_t(3113)));
        must(id.setValue(3, int64_t(3000001234LL)));
        must(id.setValue(4, firstMs + 1000));
        EXPECT_TRUE(builder.add(id));
        for (int i = 0; i <= 1800; ++i) {
            RecordMessage r;
            must(r.setValue(253, firstMs + int64_t(i) * 1000));
            must(r.setValue(3, int64_t(140 + i % 20)));
            must(r.setValue(5, 3.0 * i));
            must(r.setValue(6, 3.0));
            EXPECT_TRUE(builder.add(r));
        }
        LapMessage lap;
        must(lap.setValue(2, firstMs));
        must(lap.setValue(7, 1800.0));
        must(lap.setValue(9, 5400.0));
        EXPECT_TRUE(builder.add(lap));
        SessionMessage session;
        must(session.setValue(2, firstMs));
        must(session.setValue(7, 1800.0));
        must(session.setValue(9, 5400.0));
        must(session.setValue(5, int64_t(1)));
        EXPECT_TRUE(builder.add(session));
        auto file = builder.build();
        ASSERT_TRUE(file.isSuccess());
        auto bytes = file.value().toBytes();
        ASSERT_TRUE(bytes.isSuccess());
        longer = bytes.value();
    }
    const QString upload = homePath(QStringLiteral("scratch/UploadedFiles_0-_Part1.zip"));
    writeZip(upload,
        {{QStringLiteral("user_22222.fit"), first}, {QStringLiteral("user_11111.fit"), second},
            {QStringLiteral("user_3001.fit"), third}, {QStringLiteral("user_3002.fit"), third},
            {QStringLiteral("user_3003.fit"), third}, {QStringLiteral("user_4001.fit"), longer}});
    const QString zip = homePath(QStringLiteral("Downloads/garmin-export.zip"));
    writeZip(zip,
        {{QStringLiteral("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip"),
            readFile(upload)}});
    setGarminExportPickers([zip] { return std::optional(zip); }, [] { return std::nullopt; });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    chooseEverything(content);
    ASSERT_TRUE(startAndWait(content, *c));
    // The third run once, and the longer one beside the first.
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), 4);

    EXPECT_TRUE(c->importStatusText().startsWith(QStringLiteral("Imported 2 training sessions")))
        << c->importStatusText().toStdString();
    EXPECT_EQ(sampleRows(QStringLiteral("SELECT COUNT(*) FROM session_mapping")), 4);
    click(content->closeButton());
    EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));

    // The third run's file by the import: already there, under the id the export gave it.
    ManualImportController *importer = manualImportController(registry());
    ASSERT_NE(importer, nullptr);
    QStringList alreadyStored;
    QObject guard;
    QObject::connect(importer, &ManualImportController::finished, &guard,
        [&](int, int, int, const QStringList &, const QStringList &, const QStringList &kept) {
            alreadyStored = kept;
        });
    EXPECT_EQ(importFiles({writeReferenceFile(QStringLiteral("third.fit"), third)}), 0);
    EXPECT_EQ(rows(QStringLiteral("training_sessions")), 4);
    ASSERT_EQ(alreadyStored.size(), 1);
    EXPECT_TRUE(alreadyStored.front().contains(QStringLiteral("300")))
        << alreadyStored.front().toStdString();
    EXPECT_TRUE(waitForToast(AppLocalizations::current()(l10n::importAlreadyImportedTitle)))
        << shownToasts().join(u'|').toStdString();
}

// The sleep explorer open before an export's nights were stored lists them once the import is
// over, with no refresh by hand.
TEST_F(GarminExportImportComposition, the_sleep_explorer_lists_the_nights_an_import_stored)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    QWidget *shown = showPage(page::sleepExplorer);
    ASSERT_NE(shown, nullptr);
    auto *explorer = qobject_cast<SleepExplorerPageWithDrawer *>(shown);
    if (!explorer)
        explorer = shown->findChild<SleepExplorerPageWithDrawer *>();
    ASSERT_NE(explorer, nullptr);
    SleepExplorerState *state = explorer->state();
    ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }, 10000));
    EXPECT_TRUE(state->sleeps().empty());

    const QString zip = exportZip();
    setGarminExportPickers([zip] { return std::optional(zip); }, [] { return std::nullopt; });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    chooseEverything(content);
    ASSERT_TRUE(startAndWait(content, *c));
    click(content->closeButton());
    EXPECT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));
    EXPECT_TRUE(waitUntil([&] {
        return !state->isLoading() && int(state->sleeps().size()) == ExportContent::kNights;
    })) << state->sleeps().size();
}

// The export's second night comes from its sleep JSON alone: tapped in the explorer, its graph
// says it has no samples instead of drawing an empty chart; the first night, also in a sleep FIT
// file, is drawn.
TEST_F(GarminExportImportComposition, a_night_from_the_sleep_json_alone_says_it_has_no_samples)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const QString zip = exportZip();
    setGarminExportPickers([zip] { return std::optional(zip); }, [] { return std::nullopt; });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    chooseEverything(content);
    ASSERT_TRUE(startAndWait(content, *c));
    click(content->closeButton());
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }, 10000));

    QWidget *shown = showPage(page::sleepExplorer);
    ASSERT_NE(shown, nullptr);
    auto *explorer = qobject_cast<SleepExplorerPageWithDrawer *>(shown);
    if (!explorer)
        explorer = shown->findChild<SleepExplorerPageWithDrawer *>();
    ASSERT_NE(explorer, nullptr);
    SleepExplorerState *state = explorer->state();
    ASSERT_TRUE(waitUntil([&] {
        return !state->isLoading() && int(state->sleeps().size()) == ExportContent::kNights;
    }));
    SleepMonthItem *may = explorer->sideList()->monthItem(QStringLiteral("2024-05"));
    ASSERT_NE(may, nullptr);
    click(may->header());
    ASSERT_TRUE(waitUntil([&] { return int(may->nightItems().size()) == ExportContent::kNights; }));
    // Newest first: the JSON's second night, then the night the FIT file also holds.
    const struct
    {
        int item;
        SleepMultiSessionGraph::Body body;
    } nights[] = {{0, SleepMultiSessionGraph::Body::noSamples},
        {1, SleepMultiSessionGraph::Body::selectVariables}};
    auto theme = service<ThemeController>();
    for (const auto &n : nights) {
        SCOPED_TRACE(n.item);
        SleepNightItem *night = may->nightItems()[size_t(n.item)];
        ASSERT_TRUE(waitUntil([&] { return night->isVisible() && night->height() > 40; }));
        click(night);
        ASSERT_TRUE(waitUntil([&] {
            return state->workbenchSleeps().size() == 1
                && state->workbenchSleeps().front().id == night->night().id;
        })) << state->workbenchSleeps().size();
        ASSERT_TRUE(waitUntil([&] { return explorer->workbench()->graph() != nullptr; }));
        SleepMultiSessionGraph *graph = explorer->workbench()->graph();
        if (n.body == SleepMultiSessionGraph::Body::noSamples) {
            ASSERT_TRUE(waitUntil([&] { return graph->body() == n.body; }))
                << "body " << int(graph->body());
            for (const char *language : {"en", "fi"}) {
                chooseLanguage(language);
                EXPECT_TRUE(waitUntil([&] {
                    return graph->bodyText()
                        == (QLatin1String(language) == QLatin1String("en")
                                ? QStringLiteral("This night has no samples.")
                                : QStringLiteral("Tällä yöllä ei ole näytteitä."));
                })) << graph->bodyText().toStdString();
                for (bool dark : {false, true}) {
                    theme->setDarkMode(dark);
                    settle();
                    saveGrab(window(),
                        QStringLiteral("garmin_json_night_%1_%2")
                            .arg(QLatin1String(language), dark ? "dark" : "light"));
                }
            }
            chooseLanguage("en");
            theme->setDarkMode(false);
        } else {
            EXPECT_TRUE(waitUntil([&] {
                return graph->body() != SleepMultiSessionGraph::Body::noSamples
                    && graph->body() != SleepMultiSessionGraph::Body::loading;
            })) << "body "
                << int(graph->body());
        }
        // The night leaves the workbench for the next.
        state->removeFromWorkbench(night->night().id);
        ASSERT_TRUE(waitUntil([&] { return state->workbenchSleeps().empty(); }));
    }
}

// Without pickers of its own the select button asks the program's chooser, without holding up
// the window: a zip first, a folder once the zip is cancelled, and a double cancel keeps the
// path chosen before.
TEST_F(GarminExportImportComposition,
    the_select_button_asks_the_programs_chooser_for_a_zip_then_a_folder)
{
    ASSERT_NE(startApp(), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const QString zip = exportZip();
    const QString folder = exportFolder();
    std::vector<FileChoice> asked;
    std::vector<FileChoiceDone> pending;
    setFileChooser([&](QWidget *, const FileChoice &choice, FileChoiceDone done) {
        asked.push_back(choice);
        pending.push_back(std::move(done));
    });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    const auto answer = [&](QStringList paths) {
        ASSERT_FALSE(pending.empty());
        FileChoiceDone done = std::move(pending.back());
        pending.clear();
        done(std::move(paths));
        settle();
    };

    click(content->selectButton());
    ASSERT_EQ(asked.size(), 1u) << "the press returns with the chooser open";
    EXPECT_EQ(asked[0].kind, FileChoice::Kind::openFile);
    EXPECT_EQ(asked[0].title, tx(l10n::hiGarminZipPicker));
    EXPECT_EQ(asked[0].nameFilter, tx(l10n::hiZipFiles));
    EXPECT_FALSE(c->selectedPath.has_value());
    answer({zip});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(c->selectedPath, zip);

    click(content->selectButton());
    answer({});
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].kind, FileChoice::Kind::folder);
    EXPECT_EQ(asked[2].title, tx(l10n::hiGarminFolderPicker));
    answer({folder});
    EXPECT_EQ(c->selectedPath, folder);

    click(content->selectButton());
    answer({});
    answer({});
    EXPECT_EQ(asked.size(), 5u);
    EXPECT_EQ(c->selectedPath, folder);
    // A chooser still open when the dialog goes answers nobody.
    click(content->selectButton());
    dismissDialog(content);
    answer({zip});
    EXPECT_EQ(c->selectedPath, folder);
    setFileChooser({});
}

TEST_F(GarminExportImportComposition, a_failed_discovery_ends_in_the_dialog_and_the_toast)
{
    ASSERT_NE(startApp(), nullptr);
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    auto sync = service<SyncLoadingController>();
    const QString empty = homePath(QStringLiteral("Downloads/not-an-export"));
    writeFile(empty + QStringLiteral("/readme.txt"), "nothing to import");
    setGarminExportPickers([]() -> std::optional<QString> { return std::nullopt; },
        [empty] { return std::optional(empty); });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    ASSERT_TRUE(startAndWait(content, *c));
    EXPECT_TRUE(c->importStatusText().startsWith(QStringLiteral("Import failed: ")))
        << c->importStatusText().toStdString();
    EXPECT_EQ(toastTitle(), QStringLiteral("Import Failed"));
    const QString why = c->importStatusText().mid(QStringLiteral("Import failed: ").size());
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(toastMessage(), QStringLiteral("Error importing data: ") + why);
    EXPECT_TRUE(waitUntil([&] { return !sync->isSyncing(); }, 10000));
    EXPECT_FALSE(c->isImporting());
}

// The dialog's states, grabbed at 560 px (the kit's narrow form) and 800 px. The run is held in
// its first night's save by a controller of its own over the program's stores, so the running
// state stays while it is grabbed, closed and reopened.
void GarminExportImportComposition::dialogStates(bool dark)
{
    m_dark = dark;
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    theme->setDarkMode(dark);
    window()->resize(800, 900);
    settle();
    auto gate = std::make_shared<GatedSleepSink>(
        makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry())));
    GarminIntegrationInfoController held(
        [gate] {
            GarminHistoryImportServices s = GarminHistoryImportServices::fromRegistry(registry());
            s.sleepSamples = gate;
            return s;
        },
        {});
    struct Opener
    {
        std::shared_ptr<GatedSleepSink> gate;
        ~Opener() { gate->open(); }
    } opener {gate};

    const QString folder = exportFolder();
    int zipAsked = 0;
    std::optional<QString> folderAnswer;
    setGarminExportPickers(
        [&zipAsked]() -> std::optional<QString> {
            ++zipAsked;
            return std::nullopt;
        },
        [&folderAnswer] { return folderAnswer; });

    for (const int width : {800, 560}) {
        window()->resize(width, 900);
        settle();
        const QString w = QString::number(width);
        GarminHistoryImportDialogContent *content = openDialog(held);
        ASSERT_NE(content, nullptr);
        // Ready, nothing chosen: no message yet, "Start Import" disabled.
        EXPECT_FALSE(content->sourceError()->isVisible());
        EXPECT_FALSE(content->startButton()->isEnabled());
        grab(QStringLiteral("ready_") + w);

        // Both pickers cancelled: the source's message shows.
        folderAnswer.reset();
        click(content->selectButton());
        EXPECT_EQ(zipAsked, width == 800 ? 1 : 2);
        EXPECT_TRUE(content->sourceError()->isVisible());
        // Every type off: the types' message shows.
        for (int i = 0; i < 5; ++i)
            if (content->checkbox(i)->isChecked())
                content->checkbox(i)->click();
        settle();
        EXPECT_TRUE(content->kindsError()->isVisible());
        grab(QStringLiteral("validation_") + w);
        dismissDialog(content);
    }

    // Checkboxes to kinds: "Daily Activity Data" alone asks for the two daily kinds in order.
    GarminHistoryImportDialogContent *content = openDialog(held);
    ASSERT_NE(content, nullptr);
    content->checkbox(1)->click();
    EXPECT_EQ(held.selectedKinds(),
        (std::vector {GarminHistoryFileType::dailyWellness, GarminHistoryFileType::dailyActivity}));
    EXPECT_FALSE(content->kindsError()->isVisible());
    content->checkbox(4)->click();
    folderAnswer = folder;
    click(content->selectButton());
    EXPECT_EQ(held.selectedPath, folder);
    EXPECT_FALSE(content->sourceError()->isVisible());
    if (!content->allDatesCheckbox()->isChecked())
        content->allDatesCheckbox()->click();
    EXPECT_FALSE(content->rangePicker()->isVisible());
    EXPECT_TRUE(content->startButton()->isEnabled());

    bool finished = false;
    QObject guard;
    QObject::connect(&held, &GarminIntegrationInfoController::importFinished, &guard,
        [&finished] { finished = true; });
    click(content->startButton());
    ASSERT_TRUE(waitUntil([&] { return gate->reached() && held.importProgress() >= 0.7; }, 60000));
    settle();
    EXPECT_TRUE(held.isImporting());
    EXPECT_FALSE(content->startButton()->isVisible());
    EXPECT_FALSE(content->closeButton()->isEnabled());
    EXPECT_EQ(content->closeButton()->text(), QStringLiteral("Importing..."));
    const QString running = held.importStatusText();
    EXPECT_EQ(content->progress()->label()->text(), running);
    grab(QStringLiteral("running_560"));

    // Closed and reopened while it runs: the running import, nothing reset.
    dismissDialog(content);
    EXPECT_TRUE(held.isImporting());
    window()->resize(800, 900);
    settle();
    content = openDialog(held);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->progress()->label()->text(), running);
    EXPECT_TRUE(content->progress()->isVisible());
    EXPECT_FALSE(content->startButton()->isVisible());
    EXPECT_EQ(held.selectedPath, folder);
    grab(QStringLiteral("running_800"));

    gate->open();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 180000));
    settle();
    // The second theme's run finds what the first one stored.
    EXPECT_EQ(held.importStatusText(),
        dark ? QStringLiteral("Import completed with no new data found: 4 daily activity records "
                              "already stored, 2 sleep records already stored")
             : QStringLiteral("Imported 4 daily activity records, Imported 2 sleep records"));
    EXPECT_EQ(content->progress()->label()->text(), held.importStatusText());
    EXPECT_FALSE(content->startButton()->isVisible());
    grab(QStringLiteral("finished_800"));
    window()->resize(560, 900);
    settle();
    grab(QStringLiteral("finished_560"));
    dismissDialog(content);
}

TEST_F(GarminExportImportComposition, the_dialog_in_its_states_at_both_widths_and_themes)
{
    ASSERT_NE(startApp({.size = QSize(800, 900)}), nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        dialogStates(dark);
        if (HasFatalFailure())
            break;
    }
    service<ThemeController>()->setDarkMode(false);
}

// Under the Finnish choice the run's progress lines and its toasts are the catalogue's Finnish.
TEST_F(GarminExportImportComposition, the_import_reports_its_progress_in_finnish)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    chooseLanguage("fi");
    const AppLocalizations &fi = AppLocalizations::current();
    GarminIntegrationInfoController *c = controller();
    ASSERT_NE(c, nullptr);
    const QString zip = exportZip();
    setGarminExportPickers([zip] { return std::optional(zip); }, [] { return std::nullopt; });
    GarminHistoryImportDialogContent *content = openDialog(*c);
    ASSERT_NE(content, nullptr);
    click(content->selectButton());
    chooseEverything(content);
    QStringList statuses;
    QObject guard;
    QObject::connect(c, &GarminIntegrationInfoController::changed, &guard, [&] {
        if (c->isImporting() && !statuses.contains(c->importStatusText()))
            statuses << c->importStatusText();
    });
    clearShownToasts();
    ASSERT_TRUE(startAndWait(content, *c));
    const QString all = statuses.join(u"\n");
    EXPECT_TRUE(statuses.contains(fi(l10n::importDiscovering))) << all.toStdString();
    EXPECT_TRUE(statuses.contains(fi(l10n::importMerging))) << all.toStdString();
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const QString &line) {
        return line.startsWith(fi(l10n::importExtracting).section(u'%', 0, 0));
    })) << all.toStdString();
    for (const QString &line : statuses)
        for (const char *english : {"Discovering", "Extracting", "Merging", "Processing"})
            EXPECT_FALSE(line.contains(QLatin1String(english))) << line.toStdString();
    EXPECT_TRUE(waitForToast(fi(l10n::hiStartedTitle), fi(l10n::hiGarminStarted)))
        << shownToasts().join(u"\n").toStdString();
    EXPECT_TRUE(waitForToastContaining(fi(l10n::hiCompleteTitle)))
        << shownToasts().join(u"\n").toStdString();
    dismissDialog(content);
    chooseLanguage("en");
}

} // namespace velmora::test
