// The Polar export's daily activity files: a day's totals, level times and samples, and the
// days and samples that cannot be read.
#include "features/integrations/polar/history_file_parsing/polar_activity_parser.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using PolarHistoryActivityParser::parseActivityFromJsonString;

// The body is pasted into an object that already has its date, so it must be one or more members
// without the outer braces.
std::optional<DailyActivity> parseDay(const QString &body, test::RecordingLogger &log)
{
    return parseActivityFromJsonString(
        QStringLiteral(R"({"date": "2024-05-01", %1})").arg(body), log);
}

// The samples give a localTime, so the expected keys are built in local time on the same day as in
// parseDay.
DateTime activityAt(int h, int m, int s)
{
    return DateTime::local(2024, 5, 1, h, m, s);
}

TEST(PolarActivityParser, ReadsTheDayAsItsFieldsSay)
{
    struct Case
    {
        const char *name;
        const char *body;
        // Each case checks only the fields it is about.
        std::function<void(const DailyActivity &)> check;
    } cases[] = {
        {"one step makes a day", R"("summary": {"stepCount": 1})",
            [](const DailyActivity &a) {
                EXPECT_EQ(a.steps, 1);
                EXPECT_EQ(a.integration, QStringLiteral("polar"));
                EXPECT_EQ(a.date, DateTime::local(2024, 5, 1));
                EXPECT_TRUE(a.stepSamples.empty());
                EXPECT_TRUE(a.metSamples.empty());
            }},
        {"moderate levels add up",
            R"("summary": {"activityLevels": [{"level": "CONTINUOS_MODERATE", "duration": "PT10M"},
                {"level": "INTERMITTENT_MODERATE", "duration": "PT5M"}]})",
            [](const DailyActivity &a) {
                // The two moderate kinds share one total in seconds: PT10M is 600 and PT5M is 300,
                // together 900.
                EXPECT_EQ(a.mediumActivityTime, 900);
                // Holds seconds despite its name, as the 900 from fifteen minutes shows.
                EXPECT_EQ(a.activeTimeMinutes, 900);
            }},
        {"a later light level replaces",
            R"("summary": {"activityLevels": [{"level": "LIGHT", "duration": "PT1H"},
                {"level": "LIGHT", "duration": "PT2H"}, {"level": "SLEEP", "duration": "PT7H"},
                {"level": "CONTINUOS_VIGOROUS", "duration": "PT20.9S"}, {"level": "LIGHT"}]})",
            [](const DailyActivity &a) {
                // Light levels are not added up: PT1H gives 3600, then PT2H replaces it with 7200.
                // The last light level has no duration and leaves that figure alone.
                EXPECT_EQ(a.lowActivityTime, 7200);
                EXPECT_EQ(a.restingTime, 25200);
                // The duration is PT20.9S; its fraction is dropped, not rounded up to 21.
                EXPECT_EQ(a.highActivityTime, 20);
                // Light and vigorous time together, 7200 + 20. The seven hours of sleep count as
                // resting time only.
                EXPECT_EQ(a.activeTimeMinutes, 7220);
            }},
        {"walking distance in metres", R"("summary": {"stepCount": 5, "stepsDistance": "2.5"})",
            [](const DailyActivity &a) { EXPECT_EQ(a.equivalentWalkingDistanceMeters, 2500); }},
        {"MET average from the samples",
            R"("summary": {"dailyMetMinutes": 0}, "samples": {"mets": [
                {"localTime": "00:00:00", "value": 1.0}, {"localTime": "00:01:00", "value": "2.0"},
                {"localTime": "00:02:00", "value": 0.875}]})",
            [](const DailyActivity &a) {
                // A daily figure of 0 counts as not given, so the average is taken from the
                // samples: (1.0 + 2.0) / 2 = 1.5. The text "2.0" is read as a number, and 0.875 is
                // left out of both the average and the samples; with it the average would be about
                // 1.29.
                EXPECT_DOUBLE_EQ(a.averageMetMinutes, 1.5);
                ASSERT_EQ(a.metSamples.size(), 1u);
                EXPECT_EQ(a.metSamples[0].size(), 2u);
            }},
        {"the day's MET figure stays",
            R"("summary": {"dailyMetMinutes": 3}, "samples": {"mets": [
                {"localTime": "00:00:00", "value": 0.9}]})",
            [](const DailyActivity &a) {
                // A daily figure above zero wins over the samples, whose average would be 0.9. The
                // sample itself is still kept, so 0.9 is high enough where 0.875 above was not.
                EXPECT_DOUBLE_EQ(a.averageMetMinutes, 3.0);
                ASSERT_EQ(a.metSamples.size(), 1u);
                EXPECT_DOUBLE_EQ(a.metSamples[0].at(activityAt(0, 0, 0)), 0.9);
            }},
        {"step samples: zero and two-part times left out, fractions dropped",
            R"("samples": {"steps": [{"localTime": "07:30:15.500", "value": 12},
                {"localTime": "07:31:00", "value": 0}, {"localTime": "07:30", "value": 9}]})",
            [](const DailyActivity &a) {
                ASSERT_EQ(a.stepSamples.size(), 1u);
                // Only the first sample is left. Its time 07:30:15.500 becomes 07:30:15, the
                // second has the value 0, and the third has no seconds in its time.
                EXPECT_EQ(
                    a.stepSamples[0], (std::map<DateTime, int64_t> {{activityAt(7, 30, 15), 12}}));
            }},
    };
    for (const Case &c : cases) {
        test::RecordingLogger log;
        const auto a = parseDay(QString::fromLatin1(c.body), log);
        ASSERT_TRUE(a.has_value()) << c.name;
        c.check(*a);
        // What these cases leave out, such as a zero sample or a level without a duration, is
        // ordinary in an export and must not raise a warning.
        EXPECT_EQ(log.count(Logger::Level::Warning), 0) << c.name;
    }
}

TEST(PolarActivityParser, GivesNoDayWithoutActivityOrWhenTheDayCannotBeRead)
{
    struct Case
    {
        const char *text;
        // False where the text is readable but gives no day, through lack of activity or of a
        // date. True where something cannot be read: one bad duration such as "soon" then costs
        // the whole day, although its step count is valid, and 1234.0 is not accepted as a step
        // count.
        bool logged;
    } cases[] = {
        // Sedentary and non-wear time alone is no activity.
        {R"({"date": "2024-05-01", "summary": {"activityLevels": [
            {"level": "SEDENTARY", "duration": "PT10H"}, {"level": "NON_WEAR", "duration": "PT1H"}]}})",
            false},
        {R"({"summary": {"stepCount": 100}})", false},
        {R"({"date": "2024-05-01", "summary": {"stepCount": 1234.0}})", true},
        {R"({"date": "2024-13-01", "summary": {"stepCount": 1}})", true},
        {R"({"date": 20240501, "summary": {"stepCount": 1}})", true},
        {R"({"date": "2024-05-01", "summary": []})", true},
        {R"({"date": "2024-05-01", "summary": {"stepCount": 1, "activityLevels": {}}})", true},
        {R"({"date": "2024-05-01", "summary": {"stepCount": 1, "activityLevels": [
            {"level": "LIGHT", "duration": "soon"}]}})",
            true},
        {R"([{"date": "2024-05-01"}])", true},
        {R"({ not json)", true},
    };
    for (const Case &c : cases) {
        test::RecordingLogger log;
        EXPECT_FALSE(parseActivityFromJsonString(QString::fromLatin1(c.text), log).has_value())
            << c.text;
        // Checks only whether anything was logged, not at which level or with which words.
        EXPECT_EQ(log.lines().size() > 0, c.logged) << c.text;
    }
}

TEST(PolarActivityParser, ABadSampleIsLoggedAndLeftOutAndTheDayStays)
{
    test::RecordingLogger log;
    // Three step samples are bad: a value that is no number, a time that cannot be read, and an
    // entry that is no object. One MET sample is bad, as its time is a number instead of text.
    const auto a = parseDay(QStringLiteral(R"("summary": {"stepCount": 300}, "samples": {"steps": [
        {"localTime": "08:00:00", "value": 100}, {"localTime": "08:01:00", "value": "many"},
        {"localTime": "08:xx:00", "value": 5}, 7, {"localTime": "08:03:00", "value": 200}],
        "mets": [{"localTime": 800, "value": 1.2}, {"localTime": "08:00:00", "value": 1.4}]})"),
        log);
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(a->stepSamples.size(), 1u);
    // The samples on both sides of the bad ones stay together in one map; the gap does not start a
    // second one.
    EXPECT_EQ(a->stepSamples[0],
        (std::map<DateTime, int64_t> {{activityAt(8, 0, 0), 100}, {activityAt(8, 3, 0), 200}}));
    ASSERT_EQ(a->metSamples.size(), 1u);
    EXPECT_EQ(a->metSamples[0], (std::map<DateTime, double> {{activityAt(8, 0, 0), 1.4}}));
    // One warning for each bad sample: three for steps and one for METs.
    EXPECT_EQ(log.count(Logger::Level::Warning), 4);
    EXPECT_TRUE(
        log.contains(QStringLiteral("Skipped a step sample of the activity of 2024-05-01")));
}

} // namespace
} // namespace velmora
