/*
 * Turns a night of sleep from a JSON export or a FIT file into one map with mostly the same keys,
 * whichever source it came from. The JSON path decodes an array and passes each element through
 * transformSleepRecord; the FIT path hands the bytes to parseSleep and the result to
 * convertParsedSleepToMap. Field readers throw on bad values, and the two parse functions catch: a
 * bad JSON record costs that one night, while a FIT failure costs the whole file. Scores become
 * words through gradeSleepScore on both paths, and no state is kept between calls.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_sleep_parser.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/types/json.h"
#include "models/fit/parsers/sleep_parser.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace velmora {

namespace {

// Derives from std::runtime_error so that the per-record catch in parseGarminSleepData takes it
// and drops one night. The message carries the key, which then shows up in the log.
struct SleepTypeError : std::runtime_error
{
    explicit SleepTypeError(const QString &key)
        : std::runtime_error(QStringLiteral("\"%1\" has the wrong type").arg(key).toStdString())
    {
    }
};

// Null gives nullopt and leaves the default to the caller; any other value that is not text
// throws, so a malformed field is never mistaken for a missing one.
std::optional<QString> sleepText(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw SleepTypeError(QString::fromLatin1(key));
    return v.toString();
}

// Whole numbers are taken whether the file writes 250 or 250.0; the saver reads integers.
int64_t sleepSeconds(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return 0;
    if (v.isInt())
        return *v.asInt();
    // The 1e15 bound keeps the cast to int64_t defined and stays below 2^53, where a double still
    // holds whole numbers exactly. A fraction is cut towards zero, so 250.9 gives 250; NaN,
    // infinity and larger values reach the throw.
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::fabs(v.toDouble()) < 1e15)
        return int64_t(std::trunc(v.toDouble()));
    throw SleepTypeError(QString::fromLatin1(key));
}

// The export's "...GMT" times are UTC even when written without a zone.
DateTime gmtTime(const QString &text, const char *key)
{
    const QString t = text.trimmed();
    // Only a text without a zone designator still reads with "Z" after it.
    bool outsideYears = false;
    // "2024-01-05T22:10:00" is read as "2024-01-05T22:10:00Z". A text that already ends in "Z"
    // gets a second one, fails here and is read unchanged by the next call. The order matters: the
    // bare reading would not mark a zoneless time as UTC.
    auto parsed = parseHeldDate(QString(t + QLatin1Char('Z')), &outsideYears);
    if (!parsed && !outsideYears)
        parsed = parseHeldDate(t, &outsideYears);
    // Tested before the plain failure so that a readable date outside the accepted years gets its
    // own message instead of "is not a date-time".
    if (outsideYears)
        throw std::runtime_error(
            outsideHeldYears(QStringLiteral("\"%1\"").arg(QString::fromLatin1(key)), text)
                .toStdString());
    if (!parsed)
        throw std::runtime_error(QStringLiteral("\"%1\" is not a date-time: %2")
                                     .arg(QString::fromLatin1(key), text)
                                     .toStdString());
    return *parsed;
}

// Unlike sleepSeconds this neither cuts fractions nor throws: 82.0 gives 82, while 82.5, a text or
// null gives nullopt. An odd score thus costs one grade and not the night.
std::optional<int64_t> wholeScore(const Value &v)
{
    if (v.isInt())
        return *v.asInt();
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::trunc(v.toDouble()) == v.toDouble()
        && std::fabs(v.toDouble()) < 1e15)
        return int64_t(v.toDouble());
    return std::nullopt;
}

ValueMap qualifier(const QString &grade)
{
    return ValueMap {{QStringLiteral("qualifierKey"), grade}};
}

// An empty map means that the start time or the calendar date is missing, and the caller skips the
// record. A missing end is accepted and gives a duration of 0. Wrong types and unreadable times
// throw instead.
ValueMap transformSleepRecord(const ValueMap &record)
{
    const auto startText = sleepText(record, "sleepStartTimestampGMT");
    const auto endText = sleepText(record, "sleepEndTimestampGMT");
    const auto calendarDate = sleepText(record, "calendarDate");
    if (!startText || !calendarDate)
        return {};
    const DateTime start = gmtTime(*startText, "sleepStartTimestampGMT");
    const std::optional<DateTime> end
        = endText ? std::optional(gmtTime(*endText, "sleepEndTimestampGMT")) : std::nullopt;
    const int64_t startMs = start.millisecondsSinceEpoch();
    // floor keeps times before 1970 on the earlier second: -1500 ms gives -2, where integer
    // division would give -1.
    const int64_t startSeconds = int64_t(std::floor(double(startMs) / 1000.0));
    const int64_t duration = end ? (end->millisecondsSinceEpoch() - startMs) / 1000 : 0;
    const auto validation = sleepText(record, "sleepWindowConfirmationType");

    // The sleepSeconds calls can throw while the map is being built, so a wrong type never leaves
    // a half-filled night. Levels, SpO2 and respiration are not read from the record: levels stay
    // an empty map and the other two null.
    ValueMap map {
        {QStringLiteral("summaryId"), QStringLiteral("garmin_sleep_") + *calendarDate},
        {QStringLiteral("calendarDate"), *calendarDate},
        {QStringLiteral("startTimeInSeconds"), startSeconds},
        {QStringLiteral("durationInSeconds"), duration},
        {QStringLiteral("totalNapDurationInSeconds"), 0},
        {QStringLiteral("startTimeOffsetInSeconds"), 0},
        {QStringLiteral("unmeasurableSleepInSeconds"), sleepSeconds(record, "unmeasurableSeconds")},
        {QStringLiteral("deepSleepDurationInSeconds"), sleepSeconds(record, "deepSleepSeconds")},
        {QStringLiteral("lightSleepDurationInSeconds"), sleepSeconds(record, "lightSleepSeconds")},
        {QStringLiteral("remSleepInSeconds"), sleepSeconds(record, "remSleepSeconds")},
        {QStringLiteral("awakeDurationInSeconds"), sleepSeconds(record, "awakeSleepSeconds")},
        {QStringLiteral("sleepLevelsMap"), ValueMap {}},
        {QStringLiteral("validation"), validation.value_or(QStringLiteral("AUTO"))},
        {QStringLiteral("timeOffsetSleepSpo2"), Value()},
        {QStringLiteral("timeOffsetSleepRespiration"), Value()},
    };
    // Without an overallScore neither score key is written, while convertParsedSleepToMap writes
    // both with null. Code that reads these maps has to accept both forms.
    const Value &scores = record["sleepScores"];
    if (scores.isMap() && scores.toMap().contains(QStringLiteral("overallScore"))) {
        const ValueMap &s = scores.toMap();
        const Value &feedback = s["feedback"];
        // The overall value is passed on unchecked, and its qualifier is the record's own feedback
        // text, not a grade computed from the number.
        map.insert(QStringLiteral("overallSleepScore"),
            ValueMap {{QStringLiteral("value"), s["overallScore"]},
                {QStringLiteral("qualifierKey"),
                    feedback.isString() ? feedback.toString() : QStringLiteral("UNKNOWN")}});
        const auto grade = [&](const char *key) {
            const auto score = wholeScore(s[key]);
            return qualifier(score ? gradeSleepScore(*score) : QStringLiteral("UNKNOWN"));
        };
        // The entry names differ from the record's keys: recoveryScore feeds "stress" and
        // restfulnessScore feeds "restlessness". All seven entries are written, with "UNKNOWN" for
        // a score that is missing or not whole.
        map.insert(QStringLiteral("sleepScores"),
            ValueMap {{QStringLiteral("totalDuration"), grade("durationScore")},
                {QStringLiteral("stress"), grade("recoveryScore")},
                {QStringLiteral("awakeCount"), grade("awakeningsCountScore")},
                {QStringLiteral("remPercentage"), grade("remScore")},
                {QStringLiteral("restlessness"), grade("restfulnessScore")},
                {QStringLiteral("lightPercentage"), grade("lightScore")},
                {QStringLiteral("deepPercentage"), grade("deepScore")}});
    }
    return map;
}

QString phaseName(ParsedSleepPhase phase)
{
    switch (phase) {
    case ParsedSleepPhase::rem:
        return QStringLiteral("rem");
    case ParsedSleepPhase::deep:
        return QStringLiteral("deep");
    case ParsedSleepPhase::light:
        return QStringLiteral("light");
    // Leaves the switch so that the final return serves this case and also gives a name to a value
    // outside the listed phases.
    case ParsedSleepPhase::awake:
        break;
    }
    return QStringLiteral("awake");
}

// Null tells a reader that there were no samples, which an empty map would leave open.
template<typename T> Value offsetMapOrNull(const std::map<DateTime, T> &samples, int64_t startMs)
{
    if (samples.empty())
        return Value();
    return offsetSampleMap(samples, startMs);
}

} // namespace

// The tests run from the highest limit down and each limit belongs to its own grade: 80 is
// "EXCELLENT", 79 is "GOOD", 39 is "POOR". The range is not checked, so a negative score is "POOR"
// too.
QString gradeSleepScore(int64_t score)
{
    if (score >= 80)
        return QStringLiteral("EXCELLENT");
    if (score >= 60)
        return QStringLiteral("GOOD");
    if (score >= 40)
        return QStringLiteral("FAIR");
    return QStringLiteral("POOR");
}

template<typename T> ValueMap offsetSampleMap(const std::map<DateTime, T> &samples, int64_t startMs)
{
    // Collected under numeric keys first, because as text "10" would sort before "9". Samples at
    // 1500 ms and 1600 ms after the start both round to 2, and the second replaces the first. A
    // sample before the start gets a negative key such as "-60".
    std::map<int64_t, Value> byOffset;
    for (const auto &[time, value] : samples)
        byOffset[std::llround(double(time.millisecondsSinceEpoch() - startMs) / 1000.0)]
            = Value(value);
    ValueMap map;
    map.reserve(byOffset.size());
    for (auto &[offset, value] : byOffset)
        map.insert(QString::number(offset), std::move(value));
    return map;
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here. A new sample type needs its own line.
template ValueMap offsetSampleMap(const std::map<DateTime, int64_t> &, int64_t);
template ValueMap offsetSampleMap(const std::map<DateTime, double> &, int64_t);

std::optional<std::vector<ValueMap>> parseGarminSleepData(const GarminFile &file, Logger &logger)
{
    // Logs the reason and yields std::nullopt, so each early exit below is a single return.
    const auto failed = [&](const QString &why) {
        logger.error(QStringLiteral("Failed to parse sleep data from %1").arg(file.path()), why);
        return std::nullopt;
    };
    const auto text = file.readAsString();
    if (text.isFailure())
        return failed(text.error().message);
    const auto json = parseJson(text.value());
    if (json.isFailure())
        return failed(json.error().message);
    if (!json.value().isList())
        return failed(QStringLiteral("the file is not a JSON array"));
    // An empty array is a warning and not an error, since the file itself was read and decoded
    // correctly.
    if (json.value().toList().empty()) {
        logger.warning(QStringLiteral("Sleep data file is empty"));
        return std::nullopt;
    }
    std::vector<ValueMap> nights;
    for (const Value &element : json.value().toList()) {
        // The try sits inside the loop so that one bad record is logged and the nights after it
        // are still read.
        try {
            if (!element.isMap())
                throw std::runtime_error("a record is not an object");
            ValueMap night = transformSleepRecord(element.toMap());
            // A converted night always holds at least its summaryId, so an empty map can only mean
            // missing required fields.
            if (night.isEmpty()) {
                logger.warning(
                    QStringLiteral("Missing required sleep data fields, skipping record"));
                continue;
            }
            nights.push_back(std::move(night));
        } catch (const std::exception &e) {
            logger.warning(
                QStringLiteral("Failed to transform sleep record"), QString::fromUtf8(e.what()));
        }
    }
    logger.info(QStringLiteral("Successfully parsed %1 sleep records from %2")
                    .arg(nights.size())
                    .arg(file.path()));
    // Callers never receive an empty vector: a file whose records were all skipped gives the same
    // nullopt as an unreadable one.
    if (nights.empty())
        return std::nullopt;
    return nights;
}

std::optional<ValueMap> parseSleepDataFromFit(const GarminFile &file, Logger &logger)
{
    const auto bytes = file.readAsBytes();
    if (bytes.isFailure()) {
        logger.error(QStringLiteral("Failed to parse sleep FIT file: %1").arg(file.path()),
            bytes.error().message);
        return std::nullopt;
    }
    try {
        const auto night = parseSleep(bytes.value());
        // A file without a night is a normal outcome and is not logged here, unlike a read failure
        // or an exception.
        if (!night)
            return std::nullopt;
        return convertParsedSleepToMap(*night);
    } catch (const std::exception &e) {
        logger.error(QStringLiteral("Failed to parse sleep FIT file: %1").arg(file.path()),
            QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

ValueMap convertParsedSleepToMap(const ParsedSleep &sleep)
{
    const int64_t startMs = sleep.startTime.millisecondsSinceEpoch();
    const QString calendarDate = sleep.date.date().toString(QStringLiteral("yyyy-MM-dd"));

    ValueMap levels;
    {
        // Uses the same rounding as offsetSampleMap so that the levels line up with the sample
        // maps by key. That template is not reused because it is instantiated for numbers only and
        // the phases must become names.
        std::map<int64_t, QString> byOffset;
        for (const auto &[time, phase] : sleep.hypnogram)
            byOffset[std::llround(double(time.millisecondsSinceEpoch() - startMs) / 1000.0)]
                = phaseName(phase);
        for (const auto &[offset, name] : byOffset)
            levels.insert(QString::number(offset), name);
    }

    // Stays null when the night has no overall score.
    Value overall;
    if (sleep.overallSleepScore)
        overall = ValueMap {{QStringLiteral("value"), *sleep.overallSleepScore},
            {QStringLiteral("qualifierKey"), gradeSleepScore(*sleep.overallSleepScore)}};
    ValueMap scores;
    // Absent scores are left out instead of graded "UNKNOWN" as on the JSON path. If none is
    // present, the map stays empty and "sleepScores" is written as null.
    const auto addScore = [&](const char *entry, const std::optional<int64_t> &score) {
        if (score)
            scores.insert(QString::fromLatin1(entry), qualifier(gradeSleepScore(*score)));
    };
    addScore("totalDuration", sleep.sleepDurationScore);
    addScore("stress", sleep.sleepRecoveryScore);
    addScore("awakeCount", sleep.awakeningsCountScore);
    addScore("remPercentage", sleep.remSleepScore);
    addScore("restlessness", sleep.sleepRestlessnessScore);
    addScore("lightPercentage", sleep.lightSleepScore);
    addScore("deepPercentage", sleep.deepSleepScore);

    Value stressAverage = sleep.stressAverage;
    // The night's own stress average wins. Otherwise the fractional one is rounded, so 23.5
    // becomes 24; a NaN or infinite value is ignored because llround has no defined result for it.
    if (!sleep.stressAverage && sleep.averageStressDuringSleep
        && std::isfinite(*sleep.averageStressDuringSleep))
        stressAverage = int64_t(std::llround(*sleep.averageStressDuringSleep));

    // Without an id the summaryId follows the JSON path's pattern, so a night of the same date
    // gets the same id from either source. The offset comes from startTime.toLocal(), while the
    // JSON path writes 0. Missing phase durations become 0, and an hrvAverage that is not above 0
    // is written as 0.
    return ValueMap {
        {QStringLiteral("summaryId"),
            sleep.id.isEmpty() ? QStringLiteral("garmin_sleep_") + calendarDate : sleep.id},
        {QStringLiteral("calendarDate"), calendarDate},
        {QStringLiteral("startTimeInSeconds"), int64_t(std::floor(double(startMs) / 1000.0))},
        {QStringLiteral("startTimeOffsetInSeconds"), sleep.startTime.toLocal().offsetFromUtcSec()},
        {QStringLiteral("durationInSeconds"), sleep.duration.inSeconds()},
        {QStringLiteral("totalNapDurationInSeconds"), 0},
        {QStringLiteral("unmeasurableSleepInSeconds"), 0},
        {QStringLiteral("deepSleepDurationInSeconds"), sleep.deepSleepDuration.value_or(0)},
        {QStringLiteral("lightSleepDurationInSeconds"), sleep.lightSleepDuration.value_or(0)},
        {QStringLiteral("remSleepInSeconds"), sleep.remSleepDuration.value_or(0)},
        {QStringLiteral("awakeDurationInSeconds"), sleep.awakeDuration.value_or(0)},
        {QStringLiteral("sleepLevelsMap"), std::move(levels)},
        {QStringLiteral("validation"), QStringLiteral("FIT")},
        {QStringLiteral("timeOffsetSleepSpo2"), offsetMapOrNull(sleep.spo2Samples, startMs)},
        {QStringLiteral("timeOffsetSleepRespiration"),
            offsetMapOrNull(sleep.breathingSamples, startMs)},
        {QStringLiteral("hrvAverage"), sleep.hrvAverage > 0 ? sleep.hrvAverage : 0},
        {QStringLiteral("hrvMin"), sleep.hrvMin},
        {QStringLiteral("hrvMax"), sleep.hrvMax},
        {QStringLiteral("hrvSamples"), offsetMapOrNull(sleep.hrvSamples, startMs)},
        {QStringLiteral("stressAverage"), stressAverage},
        {QStringLiteral("stressMin"), sleep.stressMin},
        {QStringLiteral("stressMax"), sleep.stressMax},
        {QStringLiteral("stressSamples"), offsetMapOrNull(sleep.stressSamples, startMs)},
        {QStringLiteral("heartRateSamples"), offsetMapOrNull(sleep.hrSamples, startMs)},
        {QStringLiteral("overallSleepScore"), overall},
        {QStringLiteral("sleepScores"), scores.isEmpty() ? Value() : Value(scores)},
        {QStringLiteral("deviceManufacturer"), sleep.device.manufacturer},
        {QStringLiteral("deviceProduct"), sleep.device.product},
        {QStringLiteral("deviceSerialNumber"), sleep.device.serialNumber},
        {QStringLiteral("deviceType"), sleep.device.deviceType},
    };
}

} // namespace velmora
