// The Polar export import's controller without a run: a fresh form, the kinds the checkboxes ask
// for, the range handed to the driver, the summary of a result and the refusals before a run.
#include "features/integrations/polar/polar_integration_info_controller.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// One raise call per entry, in the order listed. The summary rows below list their counts in
// another order than the wording has, so the order of the text has to come from summaryOf and not
// from insertion.
PolarImportCounts polarCounts(std::vector<std::pair<QString, int64_t>> entries)
{
    PolarImportCounts c;
    for (const auto &[k, v] : entries)
        c.raise(k, v);
    return c;
}

TEST(PolarImportController, AFreshFormIsValidOnceASourceIsChosen)
{
    // The clock stands still, which lets the default range be compared exactly: its end is the
    // clock's now and its start 31,536,000 s, or 365 days of 86,400 s, before, at 09:00 on 10
    // January 2025.
    FixedClock clock(DateTime::local(2026, 1, 10, 9));
    PolarIntegrationInfoController c({}, {}, clock);
    EXPECT_TRUE(
        c.importActivity && c.importTrainingSessions && c.importHeartRate247 && c.importSleepData);
    EXPECT_FALSE(c.overrideExistingData);
    EXPECT_FALSE(c.importAllDates);
    EXPECT_EQ(c.dateRange.second, DateTime::local(2026, 1, 10, 9));
    EXPECT_EQ(
        c.dateRange.first, DateTime::local(2026, 1, 10, 9).add(Duration::seconds(-31'536'000)));
    // All four kinds are on and the default range is in place, so the missing source alone makes
    // the form invalid here.
    EXPECT_FALSE(c.isFormValid());
    c.selectHistoryDataSource([] { return std::optional(QStringLiteral("/polar.zip")); }, {});
    EXPECT_TRUE(c.isFormValid());
    // The range counts only while every date is not taken.
    c.setDateRange(DateTime::local(2026, 1, 5), DateTime::local(2026, 1, 5));
    // Start and end are the same moment. Such an empty span is refused although a source is chosen
    // and the kinds are on.
    EXPECT_FALSE(c.isFormValid());
    c.setImportAllDates(true);
    EXPECT_TRUE(c.isFormValid());
    // The source and "all dates" stay as they are, so the last check rests on the kinds alone.
    // Going up to kindCount switches off a kind added later as well.
    for (int i = 0; i < c.kindCount(); ++i)
        c.setKind(i, false);
    EXPECT_FALSE(c.isFormValid());
}

TEST(PolarImportController, TheCheckboxesAskForTheirKindsInOrder)
{
    PolarIntegrationInfoController c({}, {});
    using K = PolarHistoryFileType;
    // One setting of the four checkboxes with the kinds it must give. The vectors are compared
    // whole, so a kind listed twice or in another place fails the row just as a missing one does.
    struct Case
    {
        bool activity, training, heartRate, sleep;
        std::vector<K> kinds;
    } cases[] = {
        // Sleep takes the 24/7 heart rate along, after the two sleep kinds.
        {false, false, false, true, {K::sleepResult, K::sleepScore, K::hr247}},
        // Both on: the heart rate once, before the sleep kinds.
        {false, false, true, true, {K::hr247, K::sleepResult, K::sleepScore}},
        {true, true, true, true,
            {K::activity, K::trainingSession, K::hr247, K::sleepResult, K::sleepScore}},
        {true, false, false, false, {K::activity}},
        {false, true, true, false, {K::trainingSession, K::hr247}},
        {false, false, false, false, {}},
    };
    for (const Case &k : cases) {
        // One controller serves the whole table, so each row writes all four flags. A flag left
        // out would keep the value of the row before.
        c.importActivity = k.activity;
        c.importTrainingSessions = k.training;
        c.importHeartRate247 = k.heartRate;
        c.importSleepData = k.sleep;
        EXPECT_EQ(c.selectedKinds(), k.kinds);
    }
}

TEST(PolarImportController, TheDriverGetsThePickedRangeOrNone)
{
    PolarIntegrationInfoController c({}, {});
    c.setDateRange(DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 31));
    PolarImportRange range = c.importRange();
    EXPECT_EQ(range.start, DateTime::local(2024, 5, 1));
    EXPECT_EQ(range.end, DateTime::local(2024, 5, 31));
    // A range was picked before, and taking all dates must still empty both ends. An end left in
    // the range would go on limiting the import.
    c.importAllDates = true;
    range = c.importRange();
    EXPECT_FALSE(range.start.has_value());
    EXPECT_FALSE(range.end.has_value());
}

TEST(PolarImportController, TheSummaryNamesWhatWasStored)
{
    // The summary has three outcomes: a text, an empty text when a kind was counted with 0, and no
    // value when none of the four kinds was counted. "Imported" leads when two or more kinds have
    // new records; one new kind stands without it, even when stored ones follow. With stored
    // records alone the text opens with the no-new-data phrase. A count of 1 takes the singular.
    struct Case
    {
        std::vector<std::pair<QString, int64_t>> counts;
        std::optional<QString> summary;
    } cases[] = {
        {{{"sleepResult", 2}}, QStringLiteral("2 sleep records")},
        {{{"trainingSession", 4}, {"activity", 10}},
            QStringLiteral("Imported 4 training sessions, 10 activity records")},
        {{{"hr247", 3}, {"sleepResult", 1}, {"trainingSession", 2}, {"activity", 5}},
            QStringLiteral(
                "Imported 2 training sessions, 1 sleep record, 5 activity records, 3 heart rate "
                "records")},
        // Counted but zero: a summary of nothing, which the toast words itself.
        {{{"trainingSession", 0}}, QString()},
        // What a re-import found stored already, after what was new.
        {{{"activity", 1}, {"trainingSessionKnown", 2}, {"sleepResultKnown", 1}},
            QStringLiteral("1 activity record, 2 training sessions already stored, 1 sleep "
                           "record already stored")},
        {{{"activityKnown", 3}, {"sleepResultKnown", 1}},
            QStringLiteral("Import completed with no new data found: 1 sleep record already "
                           "stored, 3 activity records already stored")},
        {{{"hr247Known", 2}, {"trainingSessionKnown", 1}},
            QStringLiteral("Import completed with no new data found: 1 training session already "
                           "stored, 2 heart rate records already stored")},
        {{{"hr247", 1}, {"hr247Known", 2}},
            QStringLiteral("1 heart rate record, 2 heart rate records already stored")},
        {{{"activityKnown", 1}, {"hr247Known", 1}},
            QStringLiteral("Import completed with no new data found: 1 activity record already "
                           "stored, 1 heart rate record already stored")},
        {{{"hr247Known", 2}},
            QStringLiteral("Import completed with no new data found: 2 heart "
                           "rate records already stored")},
        // None of the four kinds: the no-data outcome.
        {{{"nightlyRecovery", 4}}, std::nullopt},
        {{}, std::nullopt},
    };
    // summaryOf is static and works from the counts alone, so no controller or run is needed.
    // QString() also equals an empty string, so the zero row checks that the text is empty, not
    // that it is null.
    for (const Case &c : cases)
        EXPECT_EQ(PolarIntegrationInfoController::summaryOf(polarCounts(c.counts)), c.summary);
}

TEST(PolarImportController, AnImportWithoutSourceOrKindsIsRefused)
{
    // Both callbacks hold references to these two variables, so they are declared before the
    // controller and outlive it.
    std::vector<ImportNotice> notices;
    int servicesBuilt = 0;
    PolarIntegrationInfoController c(
        [&servicesBuilt] {
            ++servicesBuilt;
            return PolarHistoryImportServices {};
        },
        [&notices](const ImportNotice &n) { notices.push_back(n); });
    // The kinds are still at their defaults, all on, so the missing source is what refuses this
    // call.
    c.importHistoricalData();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].type, SnackbarType::error);
    EXPECT_EQ(
        notices[0].message, QStringLiteral("Please select a directory with Polar export data"));
    EXPECT_EQ(c.importError(), PolarHistoryImportError::noFileSelected);
    // Opening the dialog clears it.
    c.dialogOpened();
    EXPECT_FALSE(c.importError().has_value());

    // Writing the path straight into the field gets past the first refusal without a picker.
    // Switching the kinds off then leaves one reason to refuse.
    c.selectedPath = QStringLiteral("/polar");
    for (int i = 0; i < c.kindCount(); ++i)
        c.setKind(i, false);
    c.importHistoricalData();
    // The notices pile up over both calls; a size of 2 shows that the second refusal reported
    // exactly once. The assertion also guards the index below it.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].message, QStringLiteral("Please select at least one data type to import"));
    EXPECT_FALSE(c.isImporting());
    // Neither refusal got as far as the factory: source and kinds are checked before the services
    // are built.
    EXPECT_EQ(servicesBuilt, 0);
}

} // namespace
} // namespace velmora
