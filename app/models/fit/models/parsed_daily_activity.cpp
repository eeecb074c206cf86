/*
 * Turns one day's record into a map ready for JSON and into a short text. Plain figures go in
 * under their field names, while the two sample series pass through timeKeyedJson and become
 * nested maps.
 */
#include "models/fit/models/parsed_daily_activity.h"
#include "models/fit/models/time_keyed_json.h"

namespace velmora {

// A figure that was not found is written as 0, not left out: a day without heart rate gives 0 for
// its minimum, maximum and average, beside an empty hrSamples map.
ValueMap ParsedDailyActivity::toJson() const
{
    return {
        {QStringLiteral("summaryId"), summaryId},
        {QStringLiteral("date"), date.toIso8601String()},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("distanceInMeters"), distanceInMeters},
        {QStringLiteral("activeTimeInSeconds"), activeTimeInSeconds},
        {QStringLiteral("activeKilocalories"), activeKilocalories},
        {QStringLiteral("bmrKilocalories"), bmrKilocalories},
        {QStringLiteral("minHeartRateInBeatsPerMinute"), minHeartRateInBeatsPerMinute},
        {QStringLiteral("maxHeartRateInBeatsPerMinute"), maxHeartRateInBeatsPerMinute},
        {QStringLiteral("averageHeartRateInBeatsPerMinute"), averageHeartRateInBeatsPerMinute},
        {QStringLiteral("moderateIntensityDurationInSeconds"), moderateIntensityDurationInSeconds},
        {QStringLiteral("vigorousIntensityDurationInSeconds"), vigorousIntensityDurationInSeconds},
        {QStringLiteral("floorsClimbed"), floorsClimbed},
        {QStringLiteral("hrSamples"), timeKeyedJson(hrSamples)},
        {QStringLiteral("activityClassSamples"), timeKeyedJson(activityClassSamples)},
        {QStringLiteral("averageStressLevel"), averageStressLevel},
        {QStringLiteral("maxStressLevel"), maxStressLevel},
        {QStringLiteral("restStressDurationInSeconds"), restStressDurationInSeconds},
        {QStringLiteral("activityStressDurationInSeconds"), activityStressDurationInSeconds},
    };
}

QString ParsedDailyActivity::toString() const
{
    // Passing both texts in one call fills the places in a single pass, so a "%2" inside summaryId
    // stays as it is.
    return QStringLiteral("ParsedDailyActivity(%1, %2)").arg(summaryId, date.toString());
}

} // namespace velmora
