// The Polar export's sleep result files: a night's own values, its score, the 24/7 heart rate
// during it and its nightly recovery values, and the nights that cannot be read.
#include "features/integrations/polar/history_file_parsing/polar_sleep_parser.h"
#include "support/recording_logger.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace PolarHistorySleepDataParser;

// Local time for the same reason as the night's own times: the fixture writes them without an
// offset.
DateTime sleepAt(int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::local(2024, 5, d, h, mi, s);
}

/// A night of 1 May from 23:00 to 07:00, its evaluation and hypnogram as given.
QString polarNight(const QString &date = QStringLiteral("2024-05-01"),
    const QString &evaluation = QStringLiteral(R"("sleepType": "SLEEP", "sleepSpan": "PT8H")"),
    const QString &changes = QStringLiteral(
        R"([{"offsetFromStart": "PT0S", "state": "NONREM2"}, {"offsetFromStart": "PT95S", "state": "REM"}])"),
    const QString &hypnogramExtra = {})
{
    // A caller who wants to set a later argument passes {} for the earlier ones. That is an empty
    // string and does not bring in the parameter's default, so the defaults for date and
    // evaluation are applied again here.
    const QString day = date.isEmpty() ? QStringLiteral("2024-05-01") : date;
    const QString eval = evaluation.isEmpty()
        ? QStringLiteral(R"("sleepType": "SLEEP", "sleepSpan": "PT8H")")
        : evaluation;
    // %3 is the day after the night's date, so 2024-05-01 ends at 2024-05-02T07:00:00. The extra
    // text (%5) lands directly behind the list of changes inside the hypnogram and therefore has
    // to bring its own leading comma. One arg call with all the texts replaces the markers in a
    // single pass, so inserted text is not searched for markers again.
    return QStringLiteral(R"({"night": "%1", "evaluation": {%2}, "sleepResult": {"hypnogram": {
        "sleepStart": "%1T23:00:00", "sleepEnd": "%3T07:00:00", "sleepStateChanges": %4%5}}})")
        .arg(day, eval, QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate),
            changes, hypnogramExtra);
}

// Wraps the nights in the array the file format has at its root and picks the entry point by the
// pointer: null takes the parser without scores, even an empty map the one with them.
std::vector<Sleep> parseNights(const QString &nights, const PolarSleepContext &context,
    test::RecordingLogger &log, const std::map<QString, ValueMap> *scores = nullptr)
{
    const QString text = QLatin1Char('[') + nights + QLatin1Char(']');
    auto r = scores ? parseSleepEntriesWithScoresMapAndHrFromJsonString(text, context, *scores, log)
                    : parseSleepEntriesWithScoresAndHrFromJsonString(text, context, log);
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // and the empty vector below lets the caller's size check stop the test.
    EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    return r.isSuccess() ? r.value() : std::vector<Sleep>();
}

// Sets just the time and the value; the other fields keep their defaults.
GenericPeriodEntity hr(const DateTime &t, double bpm)
{
    GenericPeriodEntity e;
    e.timestamp = t;
    e.value = bpm;
    return e;
}

TEST(PolarSleepParser, ANightsOwnValues)
{
    test::RecordingLogger log;
    const auto nights = parseNights(
        polarNight({}, {}, QStringLiteral(R"([{"offsetFromStart": "PT0S", "state": "NONREM2"},
            {"offsetFromStart": "PT95S", "state": "REM"}, {"offsetFromStart": "PT125S", "state": "NONREM4"},
            {"offsetFromStart": "PT155S", "state": "DOZING"}])"),
            QStringLiteral(R"(, "deviceId": "A1B2C3D4", "rating": "SLEPT_QUITE_WELL")")),
        {}, log);
    ASSERT_EQ(nights.size(), 1u);
    const Sleep &s = nights[0];
    EXPECT_EQ(s.id, QStringLiteral("polar_2024-05-01"));
    EXPECT_EQ(s.integration, QStringLiteral("polar"));
    EXPECT_EQ(s.type, QStringLiteral("SLEEP"));
    // The date is midnight of the day the night is named after, not the moment of falling asleep
    // or the morning after.
    EXPECT_EQ(s.date, sleepAt(1));
    EXPECT_EQ(s.startTime, sleepAt(1, 23));
    EXPECT_EQ(s.endTime, sleepAt(2, 7));
    // Without "asleepDuration" the span is the duration.
    EXPECT_EQ(s.duration, 8 * 3600);
    // A change is repeated every 30 s until the next one.
    EXPECT_EQ(s.hypnogram,
        (PhaseSamples {{sleepAt(1, 23, 0, 0), SleepPhase::light},
            {sleepAt(1, 23, 0, 30), SleepPhase::light}, {sleepAt(1, 23, 1, 0), SleepPhase::light},
            {sleepAt(1, 23, 1, 30), SleepPhase::light}, {sleepAt(1, 23, 1, 35), SleepPhase::rem},
            {sleepAt(1, 23, 2, 5), SleepPhase::deep}, {sleepAt(1, 23, 2, 35), SleepPhase::awake}}));
    // A phase lasts from its change to the next one: light from 0 to 95 s, REM from 95 to 125 s,
    // deep from 125 to 155 s. The last change has no successor and counts 30 s, the length of one
    // sample; it is not stretched to the end of the night at 07:00.
    EXPECT_EQ(s.lightSleepDuration, 95);
    EXPECT_EQ(s.remDuration, 30);
    EXPECT_EQ(s.deepSleepDuration, 30);
    EXPECT_EQ(s.awakeDuration, 30);
    EXPECT_EQ(s.weekday, QStringLiteral("Wednesday"));
    EXPECT_EQ(s.weekdayNumber, 3);
    // The two fields use different units: the start is 1,380 minutes after midnight, the end
    // 25,200 seconds after it.
    EXPECT_EQ(s.startTimeFromMidnightMinutes, 23 * 60);
    EXPECT_EQ(s.endTimeFromMidnightSeconds, 7 * 3600);
    // The id from the file becomes the serial number of a device object, while the night's own
    // deviceId stays empty. The assertion guards the access through the optional that follows.
    ASSERT_TRUE(s.device.has_value());
    EXPECT_EQ(s.device->serialNumber, QStringLiteral("A1B2C3D4"));
    EXPECT_FALSE(s.deviceId.has_value());
    EXPECT_EQ(s.sleepScore, 0);
    const ValueMap &extras = *s.integrationData;
    EXPECT_EQ(extras.value(u"sleep_goal"), Value(28800));
    EXPECT_EQ(extras.value(u"sleep_rating"), Value(4));
    // Without a score record the single scores are still present as 0.0, so this flag is what
    // tells a missing score from a real 0.
    EXPECT_EQ(extras.value(u"has_score_data"), Value(false));
    EXPECT_EQ(extras.value(u"rem_score"), Value(0.0));
    // The charge is handled differently from the scores: when unknown, its key is left out and no
    // 0 is stored in its place.
    EXPECT_FALSE(extras.contains(u"ans_charge"));
    EXPECT_TRUE(extras.value(u"hrv_samples").isNull());

    // The evaluation's phase durations and asleep time win over the hypnogram.
    const auto given
        = parseNights(polarNight({}, QStringLiteral(R"("sleepType": "SLEEP", "sleepSpan": "PT8H",
        "asleepDuration": "PT7H30M", "phaseDurations": {"rem": "PT1H", "deep": "PT2H",
        "light": "PT4H", "wake": "PT30M"}, "analysis": {"continuityIndex": 3.4, "continuityClass": 3},
        "interruptions": {"totalDuration": "PT20M", "longDuration": "PT5M"})")),
            {}, log);
    ASSERT_EQ(given.size(), 1u);
    // 27,000 s come from the asleep time of 7 h 30 min, although the span still says 8 h.
    EXPECT_EQ(given[0].duration, 7 * 3600 + 1800);
    EXPECT_EQ(given[0].remDuration, 3600);
    EXPECT_EQ(given[0].lightSleepDuration, 4 * 3600);
    EXPECT_EQ(given[0].integrationData->value(u"continuity"), Value(3.4));
    EXPECT_EQ(given[0].integrationData->value(u"continuity_class"), Value(3));
    EXPECT_EQ(given[0].integrationData->value(u"total_interruption_duration"), Value(1200));
    // The evaluation gives a total of 20 min and a long part of 5 min. The short part is not
    // worked out from them as 15 min; a value missing from the file is 0.
    EXPECT_EQ(given[0].integrationData->value(u"short_interruption_duration"), Value(0));
}

TEST(PolarSleepParser, ScoresByNight)
{
    test::RecordingLogger log;
    // The keys are the nights as text. 1 May has a full result, 2 May a record without one, and 3
    // May, which is parsed below, no record at all.
    const std::map<QString, ValueMap> scores {
        {QStringLiteral("2024-05-01"),
            ValueMap {{QStringLiteral("sleepScoreResult"),
                ValueMap {{QStringLiteral("sleepScore"), 78.5}, {QStringLiteral("n3Score"), 60},
                    {QStringLiteral("efficiencyScore"), 90.25}}}}},
        {QStringLiteral("2024-05-02"),
            ValueMap {{QStringLiteral("night"), QStringLiteral("2024-05-02")}}},
    };
    const auto nights
        = parseNights(polarNight() + QLatin1Char(',') + polarNight(QStringLiteral("2024-05-02"))
                + QLatin1Char(',') + polarNight(QStringLiteral("2024-05-03")),
            {}, log, &scores);
    ASSERT_EQ(nights.size(), 3u);
    // 78.5 is rounded up to 79 for the night's own score, whereas the single scores in the extras
    // keep their fractions, such as 90.25.
    EXPECT_EQ(nights[0].sleepScore, 79);
    EXPECT_EQ(nights[0].integrationData->value(u"deep_score"), Value(60.0));
    EXPECT_EQ(nights[0].integrationData->value(u"group_efficiency_score"), Value(90.25));
    EXPECT_EQ(nights[0].integrationData->value(u"has_score_data"), Value(true));
    // A score record without its result: scores 0 but a record was found.
    EXPECT_EQ(nights[1].sleepScore, 0);
    EXPECT_EQ(nights[1].integrationData->value(u"has_score_data"), Value(true));
    EXPECT_EQ(nights[2].integrationData->value(u"has_score_data"), Value(false));
}

TEST(PolarSleepParser, HeartRateAcrossMidnightAndRecoveryValues)
{
    PolarSleepContext context;
    // From a minute before the start until the end, across midnight; 0 and 300 are no minimum.
    context.heartRate = {hr(sleepAt(1, 22, 58, 30), 90), hr(sleepAt(1, 22, 59, 30), 60),
        hr(sleepAt(1, 23, 30), 0), hr(sleepAt(2, 2), 48.9), hr(sleepAt(2, 3), 300),
        hr(sleepAt(2, 7), 70)};
    // The context has samples but at first no summary for the night, so the variability and
    // breathing figures must be worked out from these values.
    PolarNightlyRecoverySampleDataPoint samples;
    // Variability outside the night but on its start day is kept; breathing on the end day too.
    samples.hrvSamples = {{sleepAt(1, 12), 0}, {sleepAt(1, 13), 40.5}};
    samples.breathingSamples = {{sleepAt(2, 12), 14.0}, {sleepAt(2, 13), 16.0}};
    // The key is midnight of the night's date, the same value as the date of the parsed night. A
    // key with the hour of falling asleep would not match it.
    context.recoverySamples[sleepAt(1)] = samples;
    test::RecordingLogger log;
    const auto nights = parseNights(polarNight(), context, log);
    ASSERT_EQ(nights.size(), 1u);
    const Sleep &s = nights[0];
    // The sleep runs from 23:00 to 07:00. The value at 22:58:30 is 90 s early and drops out, the
    // one at 22:59:30 lies within the minute before and stays, and the one at exactly 07:00 is
    // already outside. 48.9 is cut to 48, not rounded.
    EXPECT_EQ(s.hrSamples,
        (IntSamples {{sleepAt(1, 22, 59, 30), 60}, {sleepAt(1, 23, 30), 0}, {sleepAt(2, 2), 48},
            {sleepAt(2, 3), 300}}));
    EXPECT_EQ(s.hrAvg, 136); // (60 + 48 + 300) / 3
    // The maximum does accept the 300 that the minimum ignores. The 0 is kept as a sample but
    // counts neither for the average nor for the minimum.
    EXPECT_EQ(s.hrMax, 300);
    EXPECT_EQ(s.hrMin, 48);
    // No summary: the average comes from the samples; no charge is known.
    EXPECT_EQ(s.hrvAvg, 20);
    // 40.5 is rounded to 41, unlike the heart rate, which is cut. The 0 is passed over for the
    // minimum, yet it does count in the average above: (0 + 40.5) / 2 = 20.25, stored as 20.
    EXPECT_EQ(s.hrvMax, 41);
    EXPECT_EQ(s.hrvMin, 41);
    EXPECT_EQ(s.hrvSamples, (IntSamples {{sleepAt(1, 12), 0}, {sleepAt(1, 13), 41}}));
    EXPECT_EQ(s.breathingAvg, 15.0);
    EXPECT_EQ(s.breathingMin, 14.0);
    EXPECT_FALSE(s.integrationData->contains(u"ans_charge"));

    // The samples stay in the context, so the next parse has both sources at hand. The summary's
    // 55 must win over the 20 that the samples give.
    context.recoveryDataPoints[sleepAt(1)]
        = PolarNightlyRecoveryDataPoint {sleepAt(1), 2.5, int64_t(1), int64_t(55)};
    const auto withSummary = parseNights(polarNight(), context, log);
    ASSERT_EQ(withSummary.size(), 1u);
    EXPECT_EQ(withSummary[0].hrvAvg, 55);
    // The fractional 2.5 of the summary becomes the charge and the integer 1 its status.
    EXPECT_EQ(withSummary[0].integrationData->value(u"ans_charge"), Value(2.5));
    EXPECT_EQ(withSummary[0].integrationData->value(u"ans_charge_status"), Value(1));

    // With zeros alone the minimum has no value left to choose from. It must come out as 0 and not
    // as whatever the search started with.
    PolarNightlyRecoverySampleDataPoint zeros;
    zeros.hrvSamples = {{sleepAt(1), 0.0}, {sleepAt(1, 1), 0.0}};
    EXPECT_EQ(polarHrvMin(zeros), 0);
    EXPECT_EQ(polarHrvMax(zeros), 0);
    EXPECT_EQ(polarHrvAverage(zeros), 0);
}

TEST(PolarSleepParser, TheRangeByCalendarDayAndABadNightOnlyLosesItself)
{
    // The fourth record has neither a date nor a sleep result. It drops out in all rows, including
    // the one without a range, and the parse still succeeds.
    const QString nights = polarNight() + QLatin1Char(',')
        + polarNight(QStringLiteral("2024-05-02")) + QLatin1Char(',')
        + polarNight(QStringLiteral("2024-05-03")) + QLatin1Char(',')
        + QStringLiteral(R"({"evaluation": {}})");
    // A night is judged by the day it is named after. In the first row the night of 2 May starts
    // at 23:00, long after the range's end at 08:00, and is kept because its day is the end day.
    struct Case
    {
        PolarImportRange range;
        std::vector<QString> ids;
    } cases[] = {
        {{sleepAt(1, 12), sleepAt(2, 8)},
            {QStringLiteral("polar_2024-05-01"), QStringLiteral("polar_2024-05-02")}},
        {{sleepAt(3), std::nullopt}, {QStringLiteral("polar_2024-05-03")}},
        {{},
            {QStringLiteral("polar_2024-05-01"), QStringLiteral("polar_2024-05-02"),
                QStringLiteral("polar_2024-05-03")}},
    };
    for (const Case &c : cases) {
        test::RecordingLogger log;
        PolarSleepContext context;
        context.range = c.range;
        std::vector<QString> ids;
        for (const Sleep &s : parseNights(nights, context, log))
            ids.push_back(s.id);
        EXPECT_EQ(ids, c.ids);
    }

    // A night without its end, one whose class is no integer: logged and left out.
    test::RecordingLogger log;
    QString broken = polarNight(QStringLiteral("2024-05-02"));
    // The text must match the helper's output to the letter, with the comma and the blank behind
    // it, so that what remains is valid JSON. If it did not match, the night would stay whole and
    // the count below would be 2.
    broken.replace(QStringLiteral(R"("sleepEnd": "2024-05-03T07:00:00", )"), QString());
    const QString badClass = polarNight(QStringLiteral("2024-05-03"),
        QStringLiteral(
            R"("sleepType": "SLEEP", "sleepSpan": "PT8H", "analysis": {"continuityClass": 2.5})"));
    const auto kept = parseNights(
        polarNight() + QLatin1Char(',') + broken + QLatin1Char(',') + badClass, {}, log);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, QStringLiteral("polar_2024-05-01"));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped the Polar night of 2024-05-02")));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped the Polar night of 2024-05-03")));
    // A bad night costs itself, but a root that is not a list fails the whole file.
    EXPECT_TRUE(
        parseSleepEntriesWithScoresAndHrFromJsonString(QStringLiteral("{}"), {}, log).isFailure());
}

} // namespace
} // namespace velmora
