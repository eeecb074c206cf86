/*
 * Runs tables of file names and values through the functions that sort Garmin and Polar export
 * files into kinds and that read Polar ids and numbers. Each row pairs an input with its expected
 * result and is checked by itself, so rows share no state. A name no rule fits gives the unknown
 * kind, and a value that is no number gives 0.0, so neither counts as an error.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_history_file_type.h"
#include "features/integrations/polar/history_file_parsing/polar_history_file_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(ExportFileTypes, GarminNamesByTheFirstRuleThatHolds)
{
    using T = GarminHistoryFileType;
    // The ending takes part in the choice: UDSFile_2020-01-01.json is dailyWellness, but with .fit
    // the date in the name makes it dailyActivity. The date needs two-digit parts, so 2024-3-8.fit
    // is just another .fit file, a trainingSession.
    const std::pair<const char *, T> cases[] = {
        {"HeartRateZones.json", T::heartRateZones},
        {"user_heartRateZones.json.bak", T::heartRateZones}, // containment only
        {"user_powerZones.json", T::powerZones},
        {"2024_sleepData.json", T::sleepData},
        {"UDSFile_2020-01-01.json", T::dailyWellness},
        {"UDSFile_2020-01-01.fit", T::dailyActivity}, // the date pattern
        {"udsfile_notes.txt", T::unknown},
        {"1234567890.fit", T::trainingSession},
        {"ride.FIT", T::trainingSession},
        {"x_MONITORING_1.fit", T::dailyActivity},
        {"12345_ACTIVITY.fit", T::dailyActivity},
        {"2024-03-08-wellness.fit", T::dailyActivity},
        {"2024-3-8.fit", T::trainingSession},
        {"notes.txt", T::unknown},
        {"monitoring.json", T::unknown},
        {"", T::unknown},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(GarminHistoryFiles::getFileType(QString::fromLatin1(name)), kind) << name;
}

TEST(ExportFileTypes, PolarNamesCaseSensitively)
{
    using T = PolarHistoryFileType;
    // One name can hold the words of two kinds, so the order of the rules matters as much as the
    // rules.
    const std::pair<const char *, T> cases[] = {
        {"activity-2020-01-01.json", T::activity},
        {"Activity-2020-01-01.json", T::unknown},
        {"training-session-2020-01-01-0b9d1e0a-8f7e-4c1c-9a2b-3c4d5e6f7a8b.json",
            T::trainingSession},
        {"training-session-activity-1.json", T::activity}, // rule 1 first
        {"247ohr_2020.json", T::hr247},
        {"sleep_result_1.json", T::sleepResult},
        {"sleep_score_1.json", T::sleepScore},
        {"ppi_samples_1.json", T::ppiSamples},
        {"ppi-samples-1.json", T::ppiSamples},
        {"nightly_recovery_1.json", T::nightlyRecovery},
        {"nightly-recovery-1.json", T::nightlyRecovery},
        {"account-data.json", T::unknown},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(PolarHistoryFiles::getFileType(QString::fromLatin1(name)), kind) << name;
}

TEST(ExportFileTypes, PolarIdsAndLenientNumbers)
{
    // A lowercase UUID at the end of the name is the id. An uppercase one is not recognised and
    // the whole base name stays. The base name ends at its first dot, so a.b.c gives a, while the
    // dot in the folder dir.d does not count.
    const std::pair<const char *, const char *> ids[] = {
        {"/x/training-session-2020-0b9d1e0a-8f7e-4c1c-9a2b-3c4d5e6f7a8b.json",
            "0b9d1e0a-8f7e-4c1c-9a2b-3c4d5e6f7a8b"},
        {"/x/training-session-2020-0B9D1E0A-8F7E-4C1C-9A2B-3C4D5E6F7A8B.json",
            "training-session-2020-0B9D1E0A-8F7E-4C1C-9A2B-3C4D5E6F7A8B"},
        {"sleep_result_1.json", "sleep_result_1"},
        {"a.b.c", "a"},
        {"dir.d/noext", "noext"},
        {"plain", "plain"},
    };
    for (const auto &[path, id] : ids)
        EXPECT_EQ(PolarHistoryDataParser::extractIdFromFilePath(QString::fromLatin1(path)),
            QString::fromLatin1(id))
            << path;

    // 1e999 is too large for a double and infinity is not finite, so both become 0.0, as do a
    // list, a bool and an empty value.
    const std::pair<Value, double> numbers[] = {
        {Value(QStringLiteral("12.5")), 12.5},
        {Value(QStringLiteral("abc")), 0.0},
        {Value(QStringLiteral("nan")), 0.0},
        {Value(QStringLiteral("1e999")), 0.0},
        {Value(ValueList {1, 2}), 0.0},
        {Value(3), 3.0},
        {Value(2.25), 2.25},
        {Value(std::numeric_limits<double>::infinity()), 0.0},
        {Value(), 0.0},
        {Value(true), 0.0},
    };
    for (const auto &[value, expected] : numbers)
        EXPECT_EQ(PolarHistoryDataParser::parseNumeric(value), expected)
            << value.toDisplayString().toStdString();
}

} // namespace
} // namespace velmora
