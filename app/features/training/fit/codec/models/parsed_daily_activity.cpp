/*
 * Turns one parsed day of monitoring data into a keyed map for JSON and into a one-line text.
 * Scalar fields go in under their own names, while the date and the sample times become ISO 8601
 * text. Both sample series pass through the same helper and end up as nested maps.
 */
#include "features/training/fit/codec/models/parsed_daily_activity.h"

namespace velmora {

namespace {

Value samplesJson(const std::map<DateTime, int64_t> &samples)
{
    ValueMap out;
    out.reserve(samples.size());
    // The time becomes the key and the reading its value: a sample of 72 is stored as 72 under the
    // ISO text of its time.
    for (const auto &[time, value] : samples)
        out.insert(time.toIso8601String(), value);
    return out;
}

} // namespace

ValueMap ParsedDailyActivity::toJson() const
{
    // The list has no conditions, so a day without samples still carries hrSamples and
    // activityClassSamples, each as an empty map.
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
        {QStringLiteral("hrSamples"), samplesJson(hrSamples)},
        {QStringLiteral("activityClassSamples"), samplesJson(activityClassSamples)},
        {QStringLiteral("averageStressLevel"), averageStressLevel},
        {QStringLiteral("maxStressLevel"), maxStressLevel},
        {QStringLiteral("restStressDurationInSeconds"), restStressDurationInSeconds},
        {QStringLiteral("activityStressDurationInSeconds"), activityStressDurationInSeconds},
    };
}

QString ParsedDailyActivity::toString() const
{
    // Both markers are filled in a single arg call, so a "%2" inside summaryId is not replaced by
    // the date.
    return QStringLiteral("ParsedDailyActivity(%1, %2)").arg(summaryId, date.toString());
}

} // namespace velmora
