// The Garmin export import's controller without a run: the range the dialog starts from, the
// form's validity, the pickers, the kinds the checkboxes ask for and the summary of a result.
#include "features/integrations/garmin/garmin_integration_info_controller.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr int64_t kYear = 31'536'000;

GarminImportCounts counts(std::vector<std::pair<QString, int64_t>> entries)
{
    GarminImportCounts c;
    for (const auto &[k, v] : entries)
        c.raise(k, v);
    return c;
}

TEST(GarminImportController, TheDefaultRangeEndsWhenTheDialogOpens)
{
    FixedClock clock(DateTime::local(2026, 1, 10, 9));
    GarminIntegrationInfoController c({}, {}, clock);
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 10, 9));
    EXPECT_EQ(c.dateRange.first, DateTime::local(2026, 1, 10, 9).add(Duration::seconds(-kYear)));
    // Days later the dialog opens again: the range ends then, not at start-up.
    clock.set(DateTime::local(2026, 1, 14, 18));
    const int key = c.formKey();
    c.dialogOpened();
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 14, 18));
    EXPECT_NE(c.formKey(), key);
    // A range the user picked stays; its missing ends are 28 days back and now.
    c.setDateRange(std::nullopt, DateTime::local(2026, 1, 12));
    EXPECT_EQ(
        c.dateRange.first, DateTime::local(2026, 1, 14, 18).add(Duration::seconds(-2'419'200)));
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 12));
    clock.set(DateTime::local(2026, 1, 20));
    c.dialogOpened();
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 12));
    c.setDateRange(DateTime::local(2026, 1, 1), std::nullopt);
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 20));
}

TEST(GarminImportController, PickersKindsAndValidity)
{
    FixedClock clock(DateTime::local(2026, 1, 10, 9));
    GarminIntegrationInfoController c({}, {}, clock);
    EXPECT_FALSE(c.isFormValid());
    int folderAsked = 0;
    const auto none = []() -> std::optional<QString> { return std::nullopt; };
    // The zip picker cancelled opens the folder picker; both cancelled keep the last path.
    c.selectHistoryDataSource(none, [&] {
        ++folderAsked;
        return std::optional(QStringLiteral("/exports/garmin"));
    });
    EXPECT_EQ(folderAsked, 1);
    EXPECT_EQ(c.selectedPath, QStringLiteral("/exports/garmin"));
    c.selectHistoryDataSource(none, none);
    EXPECT_EQ(c.selectedPath, QStringLiteral("/exports/garmin"));
    c.selectHistoryDataSource([] { return std::optional(QStringLiteral("/e.zip")); },
        [&] {
            ++folderAsked;
            return std::optional(QStringLiteral("/other"));
        });
    EXPECT_EQ(c.selectedPath, QStringLiteral("/e.zip"));
    EXPECT_EQ(folderAsked, 1);
    EXPECT_TRUE(c.isFormValid());

    using K = GarminHistoryFileType;
    struct Case
    {
        bool training, daily, heartRate, power, sleep;
        std::vector<K> kinds;
    } cases[] = {
        {true, false, false, false, false, {K::trainingSession}},
        {false, true, false, false, false, {K::dailyWellness, K::dailyActivity}},
        {true, true, true, true, true,
            {K::trainingSession, K::dailyWellness, K::dailyActivity, K::heartRateZones,
                K::powerZones, K::sleepData}},
        {false, false, false, false, false, {}},
    };
    for (const Case &k : cases) {
        c.setSelection([&k](GarminIntegrationInfoController &x) {
            x.importTrainingSessions = k.training;
            x.importDailyActivity = k.daily;
            x.importHeartRateZones = k.heartRate;
            x.importPowerZones = k.power;
            x.importSleepData = k.sleep;
        });
        EXPECT_EQ(c.selectedKinds(), k.kinds);
        EXPECT_EQ(c.isFormValid(), !k.kinds.empty());
    }
    // A range whose start is not before its end is refused unless every date is taken.
    c.importTrainingSessions = true;
    c.setDateRange(DateTime::local(2026, 1, 5), DateTime::local(2026, 1, 5));
    EXPECT_FALSE(c.isFormValid());
    c.importAllDates = true;
    EXPECT_TRUE(c.isFormValid());
}

TEST(GarminImportController, TheSummaryNamesWhatWasStored)
{
    struct Case
    {
        std::vector<std::pair<QString, int64_t>> counts;
        const char *summary;
    } cases[] = {
        // Days read from both files are counted once, as saved days.
        {{{"trainingSession", 3}, {"dailyWellness", 5}, {"dailyActivity", 2},
             {"heartRateZones", 1}},
            "Imported 3 training sessions, Imported 2 daily activity records, Updated heart rate "
            "zones"},
        {{{"sleepData", 7}}, "Imported 7 sleep records"},
        // One of a kind reads in the singular.
        {{{"sleepData", 1}, {"sleepDataKnown", 1}, {"dailyActivityKnown", 1}},
            "Imported 1 sleep record, 1 daily activity record already stored, 1 sleep record "
            "already stored"},
        {{{"dailyActivity", 4}, {"sleepData", 2}, {"powerZones", 1}},
            "Imported 4 daily activity records, Imported 2 sleep records, Updated power zones"},
        // What a re-import found stored already, after what was new.
        {{{"trainingSessionKnown", 2}, {"dailyActivity", 1}, {"dailyActivityKnown", 3}},
            "Imported 1 daily activity record, 2 training sessions already stored, 3 daily "
            "activity records already stored"},
        {{{"trainingSessionKnown", 2}, {"sleepDataKnown", 3}},
            "Import completed with no new data found: 2 training sessions already stored, 3 sleep "
            "records already stored"},
        {{{"heartRateZonesKnown", 1}, {"powerZonesKnown", 1}, {"trainingSessionKnown", 1}},
            "Import completed with no new data found: 1 training session already stored, Heart "
            "rate zones already stored, Power zones already stored"},
        {{{"powerZones", 1}, {"heartRateZonesKnown", 1}},
            "Updated power zones, Heart rate zones already stored"},
        {{{"dailyWellness", 5}}, ""},
        {{{"trainingSession", 0}}, ""},
        {{}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GarminIntegrationInfoController::summaryOf(counts(c.counts)),
            QString::fromLatin1(c.summary));
}

} // namespace
} // namespace velmora
