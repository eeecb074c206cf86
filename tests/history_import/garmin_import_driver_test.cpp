// The Garmin export driver over real stores in a temporary folder: its progress reports,
// the per-date merge and what it does with files and records it cannot use.
#include "features/integrations/garmin/history_file_parsing/garmin_history_data_parse_and_save.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "history_import/export_builder.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "support/recording_logger.h"
#include "support/session_stores_test.h"

#include <cmath>

namespace velmora {
namespace {

struct Report
{
    double fraction;
    QString text;
};

class GarminImportDriverTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        m_database = std::shared_ptr<VelmoraDatabase>(m_db.get(), [](VelmoraDatabase *) {});
    }

    GarminHistoryImportServices services()
    {
        GarminHistoryImportServices s;
        s.database = m_database;
        s.sleepSamples = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(m_registry));
        s.extractionRoot = path(QStringLiteral("extract"));
        return s;
    }

    Result<GarminImportCounts> run(const QString &exportPath,
        std::vector<GarminHistoryFileType> kinds, std::optional<GarminImportDates> dates = {})
    {
        reports.clear();
        GarminHistoryDataParseAndSave driver(services(), log);
        return driver.parseAndSaveHistoryData(
            kinds,
            [&](double f, const QString &t) {
                reports.push_back({f, t});
            },
            false, exportPath, dates);
    }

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

QByteArray udsDay(int day)
{
    return QStringLiteral(R"([{"calendarDate": "2024-05-%1", "totalSteps": %2}])")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(1000 + day)
        .toUtf8();
}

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
    EXPECT_EQ(counts.value().value("dailyWellness"), 24);
    EXPECT_EQ(counts.value().value("sleepData"), 7);
    EXPECT_EQ(counts.value().value("dailyActivity"), 24);

    // A folder export has no extraction step.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, QStringLiteral("Discovering files..."));
    EXPECT_EQ(reports[0].fraction, 0.0);
    EXPECT_EQ(reports[1].text, QStringLiteral("Merging data..."));
    EXPECT_EQ(reports[1].fraction, 0.7);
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
        ASSERT_EQ(got.size(), e.steps.size()) << e.prefix;
        for (size_t i = 0; i < got.size(); ++i) {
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
    const auto counts = run(folder,
        {GarminHistoryFileType::dailyWellness, GarminHistoryFileType::dailyActivity,
            GarminHistoryFileType::sleepData},
        GarminImportDates {QDate(2024, 5, 2), QDate(2024, 5, 4)});
    ASSERT_TRUE(counts.isSuccess()) << counts.error().message.toStdString();
    EXPECT_EQ(counts.value().value("sleepData"), 3);
    EXPECT_EQ(counts.value().value("dailyActivity"), 3);
    auto rows
        = m_db->select(QStringLiteral("SELECT COUNT(*) AS n FROM garmin_daily_activity_entities"));
    ASSERT_TRUE(rows.isSuccess()) << rows.error().message.toStdString();
    EXPECT_EQ(rows.value().at(0).value(u"n").toInt(), 3);
}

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
    EXPECT_TRUE(none.value().isEmpty());
}

TEST(GarminSessionId, IsTheLastPartOfTheName)
{
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("word_12345.fit")), "12345");
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("a_b_777.FIT")), "777");
    EXPECT_EQ(garminSessionIdFromFileName(QStringLiteral("plain.fit")), "plain");
}

} // namespace
} // namespace velmora
