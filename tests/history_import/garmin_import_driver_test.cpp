// The Garmin export driver over real stores in a temporary folder: its progress reports,
// the per-date merge and what it does with files and records it cannot use.
#include "features/integrations/garmin/history_file_parsing/garmin_history_data_parse_and_save.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "history_import/export_builder.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/settings/data/use_cases/update_athlete_settings_use_case.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/data/training_session_save_hooks.h"
#include "support/garmin_activity_file.h"
#include "support/recording_logger.h"
#include "support/session_stores_test.h"

#include <cmath>
#include <functional>
#include <mutex>

namespace velmora {
namespace {

// One call of the progress callback. The reports are kept in call order, so tests can check single
// steps as well as how the fraction moves.
struct Report
{
    double fraction;
    QString text;
};

// Runs the driver against the stores the base class opens. A test writes an export folder, sets
// the replaceable services it needs and calls run(); the services are gathered at that moment, so
// a change between two runs takes effect in the second.
class GarminImportDriverTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        // m_db stays the owner. The deleter does nothing, because the driver's services take a
        // shared_ptr and a normal one would delete the database a second time. The pointer is
        // valid only as long as m_db is.
        m_database = std::shared_ptr<VelmoraDatabase>(m_db.get(), [](VelmoraDatabase *) {});
    }

    GarminHistoryImportServices services()
    {
        GarminHistoryImportServices s;
        s.database = m_database;
        // Without a sink from the test, nights go to the real sample store; the other replaceable
        // services are handed on as they are, also when null.
        s.sleepSamples = sleepSamples
            ? sleepSamples
            : makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(m_registry));
        s.sessions = std::make_shared<TrainingSessionRepository>(*m_db, m_samples, hooks);
        s.athleteSettings = athleteSettings;
        s.extractionRoot = path(QStringLiteral("extract"));
        s.stopRequested = stopRequested;
        return s;
    }

    Result<GarminImportCounts> run(const QString &exportPath,
        std::vector<GarminHistoryFileType> kinds, std::optional<GarminImportDates> dates = {},
        bool overrideExisting = false)
    {
        // Each run starts with no reports and a new driver, so only the stores and the log carry
        // over. A log line found after a second run may therefore stem from the first.
        reports.clear();
        GarminHistoryDataParseAndSave driver(services(), log);
        return driver.parseAndSaveHistoryData(
            kinds,
            [&](double f, const QString &t) {
                reports.push_back({f, t});
            },
            overrideExisting, exportPath, dates);
    }

    int64_t rows(const char *table)
    {
        // The table name is joined into the text because SQL cannot bind a name as a parameter;
        // callers pass fixed names. A failed query gives -1, which no real count equals, so
        // comparisons with an expected count fail too.
        auto r = m_db->select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        EXPECT_TRUE(r.isSuccess()) << table;
        return r.isSuccess() ? r.value().at(0).value(u"n").toInt() : -1;
    }

    // Set these before run(). Left alone, sleepSamples means the real store's sink, and the other
    // three reach the driver null or empty.
    std::shared_ptr<SleepSampleSink> sleepSamples;
    std::shared_ptr<UpdateAthleteSettingsUseCase> athleteSettings;
    std::shared_ptr<TrainingSessionSaveHooks> hooks;
    std::function<bool()> stopRequested;

    // Picks one step's reports in their order. A prefix must tell the steps apart: "Merging
    // data..." does not match "Merging sleep data... 71%", so the groups do not mix.
    std::vector<Report> reportsStartingWith(const QString &prefix) const
    {
        std::vector<Report> out;
        for (const Report &r : reports)
            if (r.text.startsWith(prefix))
                out.push_back(r);
        return out;
    }

    std::shared_ptr<VelmoraDatabase> m_database;
    std::vector<Report> reports;
    test::RecordingLogger log;
};

// A daily file with one day of May 2024, padded to two digits: day 7 gives 2024-05-07 with 1007
// steps. The steps differ by day, so no two files hold the same record.
QByteArray udsDay(int day)
{
    return QStringLiteral(R"([{"calendarDate": "2024-05-%1", "totalSteps": %2}])")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(1000 + day)
        .toUtf8();
}

// Nights of 1 to 7 May, each from 21:00 on its own date to 05:00 on the next, so the last ends on
// 8 May. Each night is keyed by the date it starts on, which the date range and the summary ids in
// the tests rely on.
QByteArray sevenNights()
{
    QStringList nights;
    for (int d = 1; d <= 7; ++d)
        nights << QStringLiteral(R"({"calendarDate": "2024-05-%1",
            "sleepStartTimestampGMT": "2024-05-%1T21:00:00.0",
            "sleepEndTimestampGMT": "2024-05-%2T05:00:00.0"})")
                      .arg(d, 2, 10, QLatin1Char('0'))
                      .arg(d + 1, 2, 10, QLatin1Char('0'));
    return ("[" + nights.join(",") + "]").toUtf8();
}

TEST_F(GarminImportDriverTest, ReportsProgressInItsSteps)
{
    // 24 daily files and one sleep file: 25 files, seven nights, 24 days.
    const QString folder = path(QStringLiteral("export"));
    for (int d = 1; d <= 24; ++d)
        test::writeFile(folder + QStringLiteral("/UDSFile_%1.json").arg(d), udsDay(d));
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());
    const auto counts = run(folder,
        {GarminHistoryFileType::dailyWellness, GarminHistoryFileType::dailyActivity,
            GarminHistoryFileType::sleepData});
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    // No file of the dailyActivity kind exists here, yet its count is 24: it counts the merged
    // days that were saved, while dailyWellness counts what the daily files gave.
    EXPECT_EQ(counts.value().value("dailyWellness"), 24);
    EXPECT_EQ(counts.value().value("sleepData"), 7);
    EXPECT_EQ(counts.value().value("dailyActivity"), 24);

    // A folder export has no extraction step.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, QStringLiteral("Discovering files..."));
    EXPECT_EQ(reports[0].fraction, 0.0);
    EXPECT_EQ(reports[1].text, QStringLiteral("Merging data..."));
    EXPECT_EQ(reports[1].fraction, 0.7);
    // File reports come after files 10, 20 and 25 and spread over 0.3 to 0.7: 0.3 + 0.4 * 10 / 25
    // = 0.46. Merge reports come after every fifth record and the last one, sleep over 0.7 to 0.85
    // and activity over 0.85 to 1.0. The percentage in a file report is the overall fraction, but
    // in a merge report it is the share of that merge: 5 of 7 nights reads 71%. It is rounded,
    // with 15 of 24, or 62.5%, going up to 63%.
    struct Expected
    {
        const char *prefix;
        std::vector<std::pair<double, const char *>> steps;
    } table[] = {
        {"Processing files...",
            {{0.46, "Processing files... 46%"}, {0.62, "Processing files... 62%"},
                {0.7, "Processing files... 70%"}}},
        {"Merging sleep data...",
            {{0.7 + 0.15 * 5 / 7, "Merging sleep data... 71%"},
                {0.85, "Merging sleep data... 100%"}}},
        {"Merging activity data...",
            {{0.85 + 0.15 * 5 / 24, "Merging activity data... 21%"},
                {0.85 + 0.15 * 10 / 24, "Merging activity data... 42%"},
                {0.85 + 0.15 * 15 / 24, "Merging activity data... 63%"},
                {0.85 + 0.15 * 20 / 24, "Merging activity data... 83%"},
                {1.0, "Merging activity data... 100%"}}},
    };
    for (const Expected &e : table) {
        const auto got = reportsStartingWith(QString::fromLatin1(e.prefix));
        // A missing or extra report ends the test here, before the loop below would index past the
        // shorter list.
        ASSERT_EQ(got.size(), e.steps.size()) << e.prefix;
        for (size_t i = 0; i < got.size(); ++i) {
            // The driver may sum the fractions in another order than the table does, so a tiny
            // rounding difference is allowed.
            EXPECT_NEAR(got[i].fraction, e.steps[i].first, 1e-9) << e.steps[i].second;
            EXPECT_EQ(got[i].text, QString::fromLatin1(e.steps[i].second));
        }
    }
    EXPECT_EQ(reports.back().fraction, 1.0);
}

TEST_F(GarminImportDriverTest, KeepsTheChosenDatesAndSkipsBadFiles)
{
    const QString folder = path(QStringLiteral("export"));
    for (int d = 1; d <= 6; ++d)
        test::writeFile(folder + QStringLiteral("/UDSFile_%1.json").arg(d), udsDay(d));
    // A day whose date is not a text and a file that is not JSON give nothing.
    test::writeFile(folder + "/UDSFile_bad.json", R"([{"calendarDate": 20240507}])");
    test::writeFile(folder + "/UDSFile_broken.json", "{ not json");
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());
    // Both ends of the range count: from 2 to 4 May leaves three of the seven nights and three of
    // the six days.
    const auto counts = run(folder,
        {GarminHistoryFileType::dailyWellness, GarminHistoryFileType::dailyActivity,
            GarminHistoryFileType::sleepData},
        GarminImportDates {QDate(2024, 5, 2), QDate(2024, 5, 4)});
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    EXPECT_EQ(counts.value().value("sleepData"), 3);
    EXPECT_EQ(counts.value().value("dailyActivity"), 3);
    // The table is counted as well, because the reported count alone would not show whether days
    // outside the range had been stored.
    auto rows
        = m_db->select(QStringLiteral("SELECT COUNT(*) AS n FROM garmin_daily_activity_entities"));
    ASSERT_TRUE(rows.isSuccess()) << rows.error().message.toStdString();
    EXPECT_EQ(rows.value().at(0).value(u"n").toInt(), 3);
}

// The two halves differ in what the folder holds. With only notes.txt there is no export file to
// find and the run fails. With a sleep file present the search succeeds, and asking for another
// kind is then a success with nothing to do.
TEST_F(GarminImportDriverTest, FailsWithTheDiscoveryMessageAndSelectsOnlyTheKinds)
{
    const QString folder = path(QStringLiteral("export"));
    test::writeFile(folder + "/notes.txt", "x");
    const auto failed = run(folder, {GarminHistoryFileType::sleepData});
    ASSERT_TRUE(failed.isFailure());
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to parse and save Garmin history data")));

    // Kinds that select nothing present give no counts at all.
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());
    const auto none = run(folder, {GarminHistoryFileType::powerZones});
    ASSERT_TRUE(none.isSuccess());
    // The counts are empty, which is more than a zero for powerZones: no kind was entered at all.
    EXPECT_TRUE(none.value().isEmpty());
}

/// The sample store's sink, failing the nights it is told to.
class FailingNightSink final : public SleepSampleSink
{
public:
    // The failing night is named by its full summary id, such as garmin_sleep_2024-05-03, and not
    // by its date alone.
    FailingNightSink(std::shared_ptr<SleepSampleSink> inner, QString failing)
        : m_inner(std::move(inner)), m_failing(std::move(failing))
    {
    }
    VoidResult saveGarmin(const QString &summaryId, const std::optional<QString> &hrv,
        const std::optional<QString> &stress, const std::optional<QString> &heartRate,
        const std::optional<QString> &levels) override
    {
        // The failure comes before the inner sink is called, so no samples of that night are
        // written.
        if (summaryId == m_failing)
            return VoidResult::failure(QStringLiteral("sample store full"), FailureKind::io);
        return m_inner->saveGarmin(summaryId, hrv, stress, heartRate, levels);
    }
    // The tests here import Garmin nights, so the sinks of the other sources drop what they get
    // and report success.
    VoidResult savePolar(const QString &, const std::optional<QString> &,
        const std::optional<QString> &, const std::optional<QString> &,
        const std::optional<QString> &) override
    {
        return {};
    }
    VoidResult saveOura(const QString &, const std::optional<QString> &,
        const std::optional<QString> &, const std::optional<QString> &,
        const std::optional<DateTime> &, const std::optional<DateTime> &,
        const std::optional<double> &, const std::optional<double> &) override
    {
        return {};
    }
    VoidResult saveAppleHealth(const QString &, const std::vector<TimedValue<int64_t>> &) override
    {
        return {};
    }

private:
    std::shared_ptr<SleepSampleSink> m_inner;
    QString m_failing;
};

TEST_F(GarminImportDriverTest, ANightWhoseSaveFailsIsLoggedAndLeftOut)
{
    // The id has to match exactly what the driver builds for the night. If it did not, all seven
    // nights would be saved and the expected count of 6 would not hold.
    sleepSamples = std::make_shared<FailingNightSink>(
        makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(m_registry)),
        QStringLiteral("garmin_sleep_2024-05-03"));
    const QString folder = path(QStringLiteral("export"));
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());
    const auto counts = run(folder, {GarminHistoryFileType::sleepData});
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    EXPECT_EQ(counts.value().value("sleepData"), 6);
    // The failed night's row is rolled back: the count is the rows kept.
    EXPECT_EQ(rows("garmin_sleeps"), 6);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to save merged sleep record for 2024-05-03")));
    EXPECT_FALSE(log.contains(QStringLiteral("Saved sleep record for 2024-05-03")));
    // The night after the failed one is still saved, so a failure ends only its own night and not
    // the merge.
    EXPECT_TRUE(log.contains(QStringLiteral("Saved sleep record for 2024-05-04 (sources: json)")));
}

/// A profile store that keeps power zones and refuses heart rate zones.
class RefusingHeartRateProfile final : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override { return settings; }
    VoidResult saveAthleteSettings(const AthleteSettings &s) override
    {
        settings = s;
        return {};
    }
    VoidResult updatePowerZonesFromGarmin(
        const ZoneSets<PowerZone> &zonesBySport, int64_t ftp) override
    {
        // The new settings are worked out in full before they replace the old ones, so zones that
        // cannot be applied leave the profile unchanged.
        auto updated = withGarminPowerZones(settings, zonesBySport, ftp);
        if (updated.isFailure())
            return updated.error();
        settings = updated.value();
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        // The test looks for this message in the log, so the two texts must stay the same.
        return VoidResult::failure(QStringLiteral("profile is read-only"), FailureKind::io);
    }
    AthleteSettings settings = AthleteSettings::defaultSettings();
};

TEST_F(GarminImportDriverTest, AZoneFileTheProfileRefusesIsLoggedAndNotCounted)
{
    auto profile = std::make_shared<RefusingHeartRateProfile>();
    // The same profile is passed for both parameters, so whatever the use case reads or writes is
    // in the object the test inspects afterwards.
    athleteSettings = std::make_shared<UpdateAthleteSettingsUseCase>(profile, profile, log);
    const QString folder = path(QStringLiteral("export"));
    test::writeFile(folder + "/user_heartRateZones.json",
        R"([{"zone1Floor": 100, "zone2Floor": 120, "zone3Floor": 140, "zone4Floor": 160,
            "zone5Floor": 175, "maxHeartRateUsed": 191}])");
    test::writeFile(folder + "/user_powerZones.json",
        R"([{"sport": "CYCLING", "functionalThresholdPower": 280, "zone1Floor": 0,
            "zone2Floor": 150, "zone3Floor": 200, "zone4Floor": 240, "zone5Floor": 280,
            "zone6Floor": 320, "zone7Floor": 400}])");
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());
    const auto counts = run(folder,
        {GarminHistoryFileType::heartRateZones, GarminHistoryFileType::powerZones,
            GarminHistoryFileType::sleepData});
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    // Only the refused file is lost: the power zones and all seven nights of the same run are
    // still stored and counted.
    EXPECT_EQ(counts.value().value("heartRateZones"), 0);
    EXPECT_EQ(counts.value().value("powerZones"), 1);
    EXPECT_EQ(counts.value().value("sleepData"), 7);
    // 280 is the functionalThresholdPower of the file above, which shows that the power zones
    // reached the profile.
    EXPECT_EQ(profile->settings.ftp, 280);
    EXPECT_TRUE(log.contains(QStringLiteral("profile is read-only")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to process file: ") + folder
        + QStringLiteral("/user_heartRateZones.json")));
}

// A profile the training saves read while the zone files may write it, from other threads.
class SharedProfile final : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy made under the lock, so a caller can go on reading it while another
        // thread changes the profile.
        return m_settings;
    }
    VoidResult saveAthleteSettings(const AthleteSettings &s) override
    {
        std::lock_guard lock(m_mutex);
        m_settings = s;
        return {};
    }
    VoidResult updatePowerZonesFromGarmin(
        const ZoneSets<PowerZone> &zonesBySport, int64_t ftp) override
    {
        // The lock is held from reading the old settings to storing the new ones. If it were
        // released in between, a save by another thread could be overwritten with zones computed
        // from older settings.
        std::lock_guard lock(m_mutex);
        auto updated = withGarminPowerZones(m_settings, zonesBySport, ftp);
        if (updated.isFailure())
            return updated.error();
        m_settings = updated.value();
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        // Accepts the zones and drops them. It touches no member, so it needs no lock.
        return {};
    }

private:
    std::mutex m_mutex;
    AthleteSettings m_settings = AthleteSettings::defaultSettings();
};

// Notes the profile's FTP as each session's load is computed.
class ProfileAtEachSave final : public TrainingSessionSaveHooks
{
public:
    explicit ProfileAtEachSave(std::shared_ptr<SharedProfile> profile)
        : m_profile(std::move(profile))
    {
    }
    void applyLoad(TrainingSession &) override
    {
        // The profile is read before this object's own mutex is taken. The two locks are never
        // held together here, so they cannot block each other in a deadlock.
        const int64_t ftp = m_profile->loadAthleteSettings().value().ftp;
        std::lock_guard lock(m_mutex);
        m_seen.push_back(ftp);
    }
    std::vector<int64_t> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    std::shared_ptr<SharedProfile> m_profile;
    // Mutable, because seen() is const but has to lock while it copies the list that saving
    // threads may be extending.
    mutable std::mutex m_mutex;
    std::vector<int64_t> m_seen;
};

TEST_F(GarminImportDriverTest, EverySessionIsAnalysedWithTheProfileTheImportFound)
{
    // The zone file is read while the training files save; its zones reach the profile only
    // after the last session, so no session of the import is analysed with another profile.
    auto profile = std::make_shared<SharedProfile>();
    const int64_t ftpBefore = profile->loadAthleteSettings().value().ftp;
    // If the default FTP were already 280, old and new profile would look alike and the checks
    // below would prove nothing.
    ASSERT_NE(ftpBefore, 280);
    athleteSettings = std::make_shared<UpdateAthleteSettingsUseCase>(profile, profile, log);
    // Kept under its own type, since the hooks member knows only the base class and has no seen().
    auto seen = std::make_shared<ProfileAtEachSave>(profile);
    hooks = seen;
    const QString folder = path(QStringLiteral("export"));
    // Six activities, user_301.fit to user_306.fit, on six different days at 08:00 UTC, so each is
    // a session of its own.
    for (int d = 1; d <= 6; ++d)
        test::writeFile(folder + QStringLiteral("/user_%1.fit").arg(300 + d),
            test::garminActivityFile(DateTime::utc(2024, 5, d, 8)));
    test::writeFile(folder + "/user_powerZones.json",
        R"([{"sport": "CYCLING", "functionalThresholdPower": 280, "zone1Floor": 0,
            "zone2Floor": 150, "zone3Floor": 200, "zone4Floor": 240, "zone5Floor": 280,
            "zone6Floor": 320, "zone7Floor": 400}])");
    const auto counts
        = run(folder, {GarminHistoryFileType::trainingSession, GarminHistoryFileType::powerZones},
            std::nullopt, true);
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    EXPECT_EQ(counts.value().value("trainingSession"), 6);
    EXPECT_EQ(counts.value().value("powerZones"), 1);
    // Six entries, one for each session, all with the old FTP. As the values are equal, the order
    // in which the threads saved does not matter.
    EXPECT_EQ(seen->seen(), std::vector<int64_t>(6, ftpBefore));
    // Read again after the run: the zones were held back during the saves, not lost.
    EXPECT_EQ(profile->loadAthleteSettings().value().ftp, 280);
}

TEST_F(GarminImportDriverTest, TheOverrideFlagDecidesWhetherKnownSessionsAreImportedAgain)
{
    // A corrupt file among good ones is logged and skipped; "X.FIT" counts as ".fit".
    const QString folder = path(QStringLiteral("export"));
    test::writeFile(
        folder + "/user_101.fit", test::garminActivityFile(DateTime::utc(2024, 3, 1, 8)));
    test::writeFile(
        folder + "/user_102.FIT", test::garminActivityFile(DateTime::utc(2024, 3, 2, 8)));
    test::writeFile(folder + "/user_103.fit", "not a FIT file");
    const auto first = run(folder, {GarminHistoryFileType::trainingSession});
    ASSERT_TRUE(first.isSuccess()) << first.error().message.toStdString();
    EXPECT_EQ(first.value().value("trainingSession"), 2);
    EXPECT_EQ(rows("training_sessions"), 2);
    EXPECT_TRUE(log.contains(
        QStringLiteral("Failed to process file: ") + folder + QStringLiteral("/user_103.fit")));

    // Without the flag, known sessions are skipped and count as 0. With it both are imported again
    // and counted, but the table keeps 2 rows, so they replace the stored ones. The last case
    // shows that sessions written by an override are known to the next run.
    struct Case
    {
        bool overrideExisting;
        int64_t counted;
    } cases[] = {{false, 0}, {true, 2}, {false, 0}};
    for (const Case &c : cases) {
        const auto again = run(
            folder, {GarminHistoryFileType::trainingSession}, std::nullopt, c.overrideExisting);
        ASSERT_TRUE(again.isSuccess()) << again.error().message.toStdString();
        EXPECT_EQ(again.value().value("trainingSession"), c.counted) << c.overrideExisting;
        EXPECT_EQ(rows("training_sessions"), 2) << c.overrideExisting;
    }
}

TEST_F(GarminImportDriverTest, TheOtherFilesAreTakenAfterTheTrainingFilesAndAStopEndsThem)
{
    // The other files' records come after the training files, with the progress rising, and a
    // stop once the sessions are stored leaves them unsaved.
    const QString folder = path(QStringLiteral("export"));
    for (int d = 1; d <= 3; ++d)
        test::writeFile(folder + QStringLiteral("/user_%1.fit").arg(200 + d),
            test::garminActivityFile(DateTime::utc(2024, 5, d, 8)));
    for (int d = 1; d <= 6; ++d)
        test::writeFile(folder + QStringLiteral("/UDSFile_%1.json").arg(d), udsDay(d));
    test::writeFile(folder + "/2024_sleepData.json", sevenNights());

    enum class Stop { never, onceTheSessionsAreStored, fromTheStart };
    // The numbers are the records expected both in the counts and in the tables. The middle case
    // keeps all 3 sessions but no night or day, so the stop takes effect between the training
    // files and the rest.
    struct Case
    {
        Stop stop;
        int64_t sessions, nights, days;
    } cases[] = {
        {Stop::never, 3, 7, 6},
        {Stop::onceTheSessionsAreStored, 3, 0, 0},
        {Stop::fromTheStart, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.stop));
        // The cases share one database. Rows left by the case before would spoil the counts, and
        // three leftover sessions would make the second case stop at once.
        for (const char *table :
            {"training_sessions", "garmin_sleeps", "garmin_daily_activity_entities"})
            ASSERT_TRUE(m_db->execute(QStringLiteral("DELETE FROM ") + table).isSuccess());
        // The function refers to the current case, so it is valid only within this turn of the
        // loop; run() passes it to the driver through the services.
        stopRequested = [&] {
            switch (c.stop) {
            case Stop::never:
                return false;
            case Stop::onceTheSessionsAreStored:
                // Asks the database itself, so the answer turns true only when the third session
                // is really stored.
                return rows("training_sessions") == 3;
            case Stop::fromTheStart:
                return true;
            }
            return false;
        };
        const auto counts = run(folder,
            {GarminHistoryFileType::trainingSession, GarminHistoryFileType::dailyWellness,
                GarminHistoryFileType::dailyActivity, GarminHistoryFileType::sleepData},
            std::nullopt, true);
        // A stopped import is a success with the counts reached so far, not a failure.
        ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
        EXPECT_EQ(counts.value().value("trainingSession"), c.sessions);
        EXPECT_EQ(counts.value().value("sleepData"), c.nights);
        EXPECT_EQ(counts.value().value("dailyActivity"), c.days);
        EXPECT_EQ(rows("training_sessions"), c.sessions);
        EXPECT_EQ(rows("garmin_sleeps"), c.nights);
        EXPECT_EQ(rows("garmin_daily_activity_entities"), c.days);
        // Starts at the second report, so a run with one report or none compares nothing. Equal
        // neighbours are allowed; only a step back fails.
        for (size_t i = 1; i < reports.size(); ++i)
            EXPECT_GE(reports[i].fraction, reports[i - 1].fraction)
                << reports[i].text.toStdString();
    }
}

// The id is what follows the last underscore, without the ending in either case: a_b_777.FIT gives
// 777. A name with no underscore gives its whole base name.
TEST(GarminSessionId, IsTheLastPartOfTheName)
{
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("word_12345.fit")), "12345");
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("a_b_777.FIT")), "777");
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("plain.fit")), "plain");
}

} // namespace
} // namespace velmora
