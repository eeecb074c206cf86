/*
 * Builds training sessions as JSON text, hands them to the parser with a file path and a range,
 * and compares the model that comes back. The parser's answer has three forms: a failure for a
 * malformed file, a success without a value for a session outside the range, and a success with
 * the session. The parse helper turns the first two into an empty session, so the tests about
 * those outcomes call the parser directly. The fixtures nest: an exercise goes into a session, and
 * laps, samples or routes go into the exercise as extra text.
 */
#include "features/integrations/polar/history_file_parsing/polar_training_parser.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using PolarHistoryTrainingDataParser::parseSessionFromJsonFileString;

// The path matters although no file is opened: the session's id is the part of the name behind the
// date.
const QString kPath = QStringLiteral(
    "/export/training-session-2024-05-01-abcdef01-2345-4678-9abc-def012345678.json");

DateTime at(int day, int h, int mi = 0, int s = 0)
{
    return DateTime::local(2024, 5, day, h, mi, s);
}

/// A session of 1 May 10:00 to 11:00 with the given top-level extras and exercises.
QString session(const QString &exercises, const QString &extra = {},
    const QString &stop = QStringLiteral("2024-05-01T11:00:00"))
{
    // The extra fields stand before the exercises, so the comma goes behind them; without extras
    // nothing but white space is left and the JSON stays valid.
    return QStringLiteral(R"({"startTime": "2024-05-01T10:00:00", "stopTime": "%1", %2
        "exercises": [%3]})")
        .arg(stop, extra.isEmpty() ? QString() : extra + QLatin1Char(','), exercises);
}

// Here the extras come last, so the comma goes in front of them. The distance of 1,000 m is the
// same for all exercises made here, and the closing lap's distance further down depends on it.
QString exercise(
    const QString &extra = {}, const QString &stop = QStringLiteral("2024-05-01T11:00:00"))
{
    return QStringLiteral(R"({"startTime": "2024-05-01T10:00:00", "stopTime": "%1",
        "distanceMeters": 1000, "sport": "RUNNING" %2})")
        .arg(stop, extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
}

// For sessions that are expected to be read and kept. A failure is recorded as a test failure, but
// an empty optional silently becomes a default session, which then fails the caller's own checks.
TrainingSession parse(const QString &text, const PolarImportRange &range = {})
{
    auto r = parseSessionFromJsonFileString(text, kPath, range);
    EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    if (r.isFailure() || !r.value())
        return {};
    return *r.value();
}

TEST(PolarTrainingSession, SessionFieldsFromTheFile)
{
    const TrainingSession s = parse(session(exercise(),
        R"("durationMillis": 3600000, "distance": "5000", "kiloCalories": 400.7, "hrAvg": 141.9,
           "timezoneOffsetMinutes": 120, "deviceId": "DEV1")"));
    EXPECT_EQ(s.id, QStringLiteral("abcdef01-2345-4678-9abc-def012345678"));
    EXPECT_EQ(s.integration, QStringLiteral("polar"));
    EXPECT_EQ(s.date, DateTime::local(2024, 5, 1));
    EXPECT_EQ(s.duration, Duration::hours(1));
    // The distance arrives as a text and is read as a number. It is the session's own 5,000, not
    // the 1,000 of its exercise.
    EXPECT_EQ(s.totalDistance, 5000);
    // Fractions are cut, not rounded: 400.7 gives 400 and, for the heart rate, 141.9 gives 141.
    EXPECT_EQ(s.caloriesTotal, 400);
    EXPECT_EQ(s.hrAverage, 141);
    // Seconds, as the model keeps them.
    EXPECT_EQ(s.startTimeUtcOffset, 7200);
    ASSERT_TRUE(s.device);
    EXPECT_EQ(s.device->serialNumber(), QStringLiteral("DEV1"));
    EXPECT_EQ(s.device->manufacturer(), QStringLiteral("polar"));
    // Without a load object in the file the loads stay empty, which is not the same as a load of
    // 0.
    EXPECT_FALSE(s.polarCardioLoad);
    EXPECT_FALSE(s.userRpe);
    ASSERT_EQ(s.sessions.size(), 1u);
    // A sub-session's id is the session's id with its index from 0; a lap adds its own index to
    // that in the same way.
    EXPECT_EQ(s.sessions[0].id, s.id + QStringLiteral("_0"));
}

TEST(PolarTrainingSession, TheRangeKeepsWholeCalendarDays)
{
    // The range goes by days at both ends. With start and end both at 00:00 on 1 May, the session
    // until 11:00 is kept. A stop one second into 2 May is beyond an end day of 1 May, although
    // the session began on that day.
    struct Case
    {
        const char *name;
        PolarImportRange range;
        QString stop;
        bool kept;
    };
    const Case cases[] = {
        {"no range", {}, QStringLiteral("2024-05-01T11:00:00"), true},
        {"the end day is kept", {at(1, 0), at(1, 0)}, QStringLiteral("2024-05-01T11:00:00"), true},
        {"the first day is kept", {at(1, 12), std::nullopt}, QStringLiteral("2024-05-01T11:00:00"),
            true},
        {"a stop on the day after is not", {std::nullopt, at(1, 23)},
            QStringLiteral("2024-05-02T00:00:01"), false},
        {"a start before the first day is not", {at(2, 0), std::nullopt},
            QStringLiteral("2024-05-02T01:00:00"), false},
    };
    for (const Case &c : cases) {
        // The stop goes into the exercise and the session alike, so the two do not disagree about
        // the end.
        auto r = parseSessionFromJsonFileString(
            session(exercise({}, c.stop), {}, c.stop), kPath, c.range);
        // Being outside the range is no error: the result is a success that holds no session, and
        // a failure here would mean that the file could not be read.
        ASSERT_TRUE(r.isSuccess()) << c.name;
        EXPECT_EQ(r.value().has_value(), c.kept) << c.name;
    }
}

TEST(PolarTrainingSession, MalformedRequiredValuesFailTheFile)
{
    // Unlike a bad night in the sleep files, one wrong value costs the whole file here. That
    // covers optional fields too when they are present with the wrong type, such as a fractional
    // offset, a number as device id or an object in place of the lap list. A session needs at
    // least one exercise: an empty list fails just as a missing one does.
    const QString cases[] = {
        QStringLiteral(
            R"({"startTime": "not a time", "stopTime": "2024-05-01T11:00:00", "exercises": [{}]})"),
        QStringLiteral(R"({"stopTime": "2024-05-01T11:00:00", "exercises": []})"),
        session({}),
        QStringLiteral(
            R"({"startTime": "2024-05-01T10:00:00", "stopTime": "2024-05-01T11:00:00"})"),
        session(exercise(), R"("timezoneOffsetMinutes": 1.5)"),
        session(exercise(), R"("deviceId": 12)"),
        session(QStringLiteral("3")),
        session(exercise(R"("autoLaps": {})")),
        session(exercise(
            R"("samples": {"samples": [{"type": 1, "intervalMillis": 1000, "values": []}]})")),
        session(exercise(R"("routes": {"route": {"wayPoints": [{"elapsedMillis": 1.5}]}})")),
        QStringLiteral("[]"),
        QStringLiteral("{ not json"),
    };
    for (const QString &text : cases)
        EXPECT_TRUE(parseSessionFromJsonFileString(text, kPath, {}).isFailure())
            << text.toStdString();
}

TEST(PolarTrainingSession, SportAndTypeOfTheSubSessions)
{
    // One exercise passes its sport on as the session's type, and an unknown sport becomes
    // "generic". Two exercises of different sports give "multisport"; the second writes its sport
    // as an object with an id, the other form the parser reads.
    struct Case
    {
        QString exercises;
        QString type;
    };
    const Case cases[] = {
        {exercise(), QStringLiteral("running")},
        {QStringLiteral(R"({"startTime": "2024-05-01T10:00:00", "stopTime": "2024-05-01T11:00:00",
            "sport": "NO_SUCH_SPORT"})"),
            QStringLiteral("generic")},
        {exercise({}, QStringLiteral("2024-05-01T10:30:00")) + QLatin1Char(',')
                + QStringLiteral(
                    R"({"startTime": "2024-05-01T10:30:00", "stopTime": "2024-05-01T11:00:00",
                    "sport": {"id": 2}})"),
            QStringLiteral("multisport")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse(session(c.exercises)).type, c.type) << c.exercises.toStdString();
}

TEST(PolarTrainingSession, LastExerciseEndAndClosingLap)
{
    // Two limits are tested from both sides. An exercise that stops more than 60 s before the
    // session takes the session's stop. Laps that end 2 s before the exercise get a closing lap, 1
    // s does not. Without laps in the file there is one lap up to the exercise's end.
    struct Case
    {
        const char *name;
        QString exerciseStop;
        QString laps;
        DateTime end;
        size_t lapCount;
        DateTime lastLapEnd;
    };
    const Case cases[] = {
        {"61 s short takes the session stop", QStringLiteral("2024-05-01T10:58:59"), {}, at(1, 11),
            1, at(1, 11)},
        {"60 s short keeps its own stop", QStringLiteral("2024-05-01T10:59:00"), {}, at(1, 10, 59),
            1, at(1, 10, 59)},
        {"laps ending 1 s early give no closing lap", QStringLiteral("2024-05-01T11:00:00"),
            QStringLiteral(R"("autoLaps": [{"durationMillis": 3599000}])"), at(1, 11), 1,
            at(1, 10, 59, 59)},
        {"2 s early give a closing lap", QStringLiteral("2024-05-01T11:00:00"),
            QStringLiteral(R"("autoLaps": [{"duration": "PT59M58S", "distanceMeters": 1500}])"),
            at(1, 11), 2, at(1, 11)},
    };
    for (const Case &c : cases) {
        const TrainingSession s = parse(session(exercise(c.laps, c.exerciseStop)));
        ASSERT_EQ(s.sessions.size(), 1u) << c.name;
        const TrainingSubSession &sub = s.sessions[0];
        EXPECT_EQ(sub.endTime, c.end) << c.name;
        // Stops the test before back() is called, which an empty list of laps would not allow.
        ASSERT_EQ(sub.laps.size(), c.lapCount) << c.name;
        EXPECT_EQ(sub.laps.back().endTime, c.lastLapEnd) << c.name;
    }
    // The closing lap's distance is what the automatic laps leave, never below 0.
    const TrainingSession s = parse(session(exercise(
        R"("autoLaps": [{"duration": "PT59M58S", "distanceMeters": 1500, "speed": {"avg": 0}}])")));
    ASSERT_EQ(s.sessions[0].laps.size(), 2u);
    // The exercise has 1,000 m and its automatic lap claims 1,500 m, which would leave -500 m.
    EXPECT_EQ(s.sessions[0].laps[1].totalDistance, 0);
    EXPECT_EQ(s.sessions[0].laps[1].id, s.id + QStringLiteral("_0_1"));
    // An average speed of 0 gives a pace of 0, so the pace must not be worked out by dividing by
    // it.
    EXPECT_EQ(s.sessions[0].laps[0].paceAverage, 0);
    // The automatic lap ends at 10:59:58 and the exercise at 11:00:00; the closing lap fills these
    // 2 s.
    EXPECT_EQ(s.sessions[0].laps[1].duration, Duration::seconds(2));
}

TEST(PolarTrainingSession, SamplesOfBothFormatsGoToTheirLaps)
{
    // Two laps of 30 min fill the hour exactly, so no closing lap is added and the border between
    // them lies at 10:30:00.
    const QString laps
        = QStringLiteral(R"("autoLaps": [{"duration": "PT30M"}, {"duration": "PT30M"}])");
    // In this format each sample carries its own time. One with an unreadable time is dropped
    // without failing the file, in contrast to the wrong types in the malformed cases.
    const TrainingSession old = parse(session(exercise(laps + QStringLiteral(R"(, "samples": {
        "heartRate": [{"dateTime": "2024-05-01T10:00:00", "value": 0},
                      {"dateTime": "2024-05-01T10:29:59", "value": 150},
                      {"dateTime": "2024-05-01T10:30:00", "value": 160},
                      {"dateTime": "2024-05-01T11:00:00", "value": 170},
                      {"dateTime": "bad", "value": 1}],
        "speed": [{"dateTime": "2024-05-01T10:40:00", "value": 12}],
        "recordedRoute": [{"dateTime": "2024-05-01T10:45:00", "latitude": 60, "longitude": 25}]})"))));
    ASSERT_EQ(old.sessions[0].laps.size(), 2u);
    const Lap &first = old.sessions[0].laps[0];
    const Lap &second = old.sessions[0].laps[1];
    // The samples at 10:00:00 and 10:29:59. The first has the value 0 and is kept all the same.
    EXPECT_EQ(first.hrSamples.size(), 2u);
    // A sample at a lap's end belongs to the next lap; after the last lap it is dropped.
    EXPECT_EQ(second.hrSamples.size(), 1u);
    EXPECT_EQ(second.hrAverage, 160);
    EXPECT_DOUBLE_EQ(second.speedAvg, 12);
    // The pace is 60 divided by the speed, here 60 / 12 = 5.
    EXPECT_DOUBLE_EQ(second.paceAverage, 5);
    EXPECT_EQ(second.positionSamples.size(), 1u);

    // In this format the samples are bare values with a common interval, and their times follow
    // from the position in the list. The routes are a list here, while the malformed case above
    // has them as an object; the heart rates include a 0 and a null.
    const TrainingSession fresh = parse(session(exercise(QStringLiteral(R"("samples": {"samples": [
        {"type": "HEART_RATE", "intervalMillis": 1000, "values": [0, 140, null, 144]},
        {"type": "LOCATION", "intervalMillis": 1000, "values": [60.1, 24.9, 60.2, 25.0]},
        {"type": "POWER", "intervalMillis": 0, "values": [100]}]},
        "routes": [{"route": {"wayPoints": [{"elapsedMillis": 2000, "latitude": 61, "longitude": 26},
            {"elapsedMillis": 3000, "latitude": 0, "longitude": 0}]}}])"))));
    const Lap &lap = fresh.sessions[0].laps.at(0);
    // The null leaves no entry, so 0, 140 and 144 remain. The average below is (140 + 144) / 2 =
    // 142.
    EXPECT_EQ(lap.hrSamples.size(), 3u);
    // A 0 stays in the map and leaves the average alone.
    EXPECT_EQ(lap.hrAverage, 142);
    // An interval of 0 ms gives the values no times of their own. The series is left out and the
    // rest of the file is still read.
    EXPECT_TRUE(lap.powerSamples.empty());
    // A flat route series is pairs, pair i at start + 2i intervals; a way point replaces a
    // sample position at its time and one at 0, 0 is dropped.
    ASSERT_EQ(lap.positionSamples.size(), 2u);
    // Pair 0 is at the start and pair 1 at 2 × 1,000 ms, 10:00:02. The way point at 2,000 ms has
    // the same time and replaces latitude 60.2 by 61.
    EXPECT_EQ(lap.positionSamples.find(at(1, 10))->second->latitude, 60.1);
    EXPECT_EQ(lap.positionSamples.find(at(1, 10, 0, 2))->second->latitude, 61);
    // No speed samples: the last lap's pace is 0.
    EXPECT_EQ(lap.paceAverage, 0);
}

TEST(PolarTrainingSession, LoadsWhenTheLoadObjectIsThere)
{
    // The load object has no cardio load, a negative muscle load and a rating given as a number.
    const TrainingSession s = parse(session(exercise(),
        R"("loadInformation": {"muscleLoad": -1, "perceivedLoad": 12, "sessionRpe": 7,
           "cardioLoadInterpretation": "HIGH"})"));
    // Inside an existing load object a missing cardio load is 0, while the test of the session
    // fields expects it empty when the whole object is missing.
    EXPECT_EQ(s.polarCardioLoad, 0.0);
    // A load of -1 counts as no value and is not stored as a number.
    EXPECT_FALSE(s.polarMuscleLoad);
    EXPECT_EQ(s.polarPerceivedLoad, 12.0);
    EXPECT_EQ(s.polarCardioLoadInterpretation, QStringLiteral("HIGH"));
    // The number 7 from the file is kept as text.
    EXPECT_EQ(s.userRpe, QStringLiteral("7"));
}

} // namespace
} // namespace velmora
