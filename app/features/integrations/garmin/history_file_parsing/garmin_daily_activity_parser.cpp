/*
 * Turns one FIT monitoring file into a daily map with the key names that the daily merge reads.
 * The bytes come through GarminFile, parseDailyActivity decodes them, and
 * convertParsedDailyActivityToMap lays the decoded day out as a map. The history import then files
 * the map under its calendarDate and merges it, as the secondary side, with the wellness day of
 * that date.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_daily_activity_parser.h"

#include "core/foundation/types/json.h"
#include "features/integrations/garmin/history_file_parsing/garmin_sleep_parser.h"
#include "models/fit/parsers/daily_activity_parser.h"

#include <cmath>
#include <map>

namespace velmora {

// The import calls this only after the sleep parser found no night in the same file. A failed read
// and an exception from the parser are logged, while a file without a day gives nothing silently.
std::optional<ValueMap> parseDailyActivityFromFit(const GarminFile &file, Logger &logger)
{
    const auto bytes = file.readAsBytes();
    if (bytes.isFailure()) {
        logger.error(QStringLiteral("Failed to parse daily activity FIT file: %1").arg(file.path()),
            bytes.error().message);
        return std::nullopt;
    }
    try {
        const auto day = parseDailyActivity(bytes.value());
        if (!day)
            return std::nullopt;
        return convertParsedDailyActivityToMap(*day);
    } catch (const std::exception &e) {
        logger.error(QStringLiteral("Failed to parse daily activity FIT file: %1").arg(file.path()),
            QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

ValueMap convertParsedDailyActivityToMap(const ParsedDailyActivity &activity)
{
    // The local calendar day decides both the date text and the zero point of the offsets. At
    // UTC+2, 23:30 UTC on 5 March is 01:30 on 6 March, so the date is the 6th and offsets count
    // from 22:00 UTC on the 5th.
    const DateTime day = activity.date.toLocal();
    const QString calendarDate = day.date().toString(QStringLiteral("yyyy-MM-dd"));
    const DateTime midnight = DateTime::local(day.year(), day.month(), day.day());
    const int64_t midnightMs = midnight.millisecondsSinceEpoch();

    Value heartRate;
    if (!activity.hrSamples.empty()) {
        // Keying by rounded second sorts the samples and keeps one for each second, the last in
        // the list winning: 9.6 s and 10.4 s both land on 10. A sample before midnight gets a
        // negative offset.
        std::map<int64_t, int64_t> byOffset;
        for (const auto &[time, bpm] : activity.hrSamples)
            byOffset[std::llround(double(time.millisecondsSinceEpoch() - midnightMs) / 1000.0)]
                = bpm;
        // The series is a list of pairs, so its text reads like [[60,72],[120,75]]; a day without
        // samples gets "{}" below, which the merge also counts as empty.
        ValueList pairs;
        pairs.reserve(byOffset.size());
        for (const auto &[offset, bpm] : byOffset)
            pairs.push_back(ValueList {offset, bpm});
        heartRate = std::move(pairs);
    }
    Value activityClass;
    if (!activity.activityClassSamples.empty())
        activityClass = offsetSampleMap(activity.activityClassSamples, midnightMs);
    // A negative heart rate becomes 0, so -1 cannot pass for a reading when the merge has no other
    // value to take.
    const auto notNegative = [](int64_t v) { return v < 0 ? int64_t(0) : v; };

    // The goals and other fields fixed at 0 do not displace a wellness value in the merge, because
    // a counter gives way only to a positive number; they just fill a missing one.
    return ValueMap {
        {QStringLiteral("summaryId"),
            activity.summaryId.isEmpty() ? QStringLiteral("garmin_activity_") + calendarDate
                                         : activity.summaryId},
        {QStringLiteral("calendarDate"), calendarDate},
        {QStringLiteral("activityType"), QStringLiteral("DAILY_FIT")},
        {QStringLiteral("activeKilocalories"), activity.activeKilocalories},
        {QStringLiteral("bmrKilocalories"), activity.bmrKilocalories},
        {QStringLiteral("steps"), activity.steps},
        {QStringLiteral("stepsGoal"), 0},
        {QStringLiteral("distanceInMeters"), activity.distanceInMeters},
        {QStringLiteral("durationInSeconds"), 86400},
        {QStringLiteral("activeTimeInSeconds"), activity.activeTimeInSeconds},
        {QStringLiteral("startTimeInSeconds"), midnight.secondsSinceEpoch()},
        {QStringLiteral("startTimeOffsetInSeconds"), midnight.offsetFromUtcSec()},
        {QStringLiteral("moderateIntensityDurationInSeconds"),
            activity.moderateIntensityDurationInSeconds},
        {QStringLiteral("vigorousIntensityDurationInSeconds"),
            activity.vigorousIntensityDurationInSeconds},
        {QStringLiteral("floorsClimbed"), activity.floorsClimbed},
        {QStringLiteral("floorsClimbedGoal"), 0},
        {QStringLiteral("minHeartRateInBeatsPerMinute"),
            notNegative(activity.minHeartRateInBeatsPerMinute)},
        {QStringLiteral("maxHeartRateInBeatsPerMinute"),
            notNegative(activity.maxHeartRateInBeatsPerMinute)},
        {QStringLiteral("averageHeartRateInBeatsPerMinute"),
            notNegative(activity.averageHeartRateInBeatsPerMinute)},
        {QStringLiteral("restingHeartRateInBeatsPerMinute"), 0},
        {QStringLiteral("timeOffsetHeartRateSamples"),
            heartRate.isNull() ? QStringLiteral("{}") : toJsonText(heartRate)},
        {QStringLiteral("intensityDurationGoalInSeconds"), 0},
        {QStringLiteral("averageStressLevel"), activity.averageStressLevel},
        {QStringLiteral("maxStressLevel"), activity.maxStressLevel},
        {QStringLiteral("stressDurationInSeconds"), 0},
        {QStringLiteral("restStressDurationInSeconds"), activity.restStressDurationInSeconds},
        {QStringLiteral("activityStressDurationInSeconds"),
            activity.activityStressDurationInSeconds},
        {QStringLiteral("lowStressDurationInSeconds"), 0},
        {QStringLiteral("mediumStressDurationInSeconds"), 0},
        {QStringLiteral("stressQualifier"), QStringLiteral("fit_parsed")},
        {QStringLiteral("fitMetadata"),
            ValueMap {{QStringLiteral("activityClassSamples"), activityClass}}},
    };
}

} // namespace velmora
