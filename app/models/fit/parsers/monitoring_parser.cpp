/*
 * Boils the monitoring messages of a FIT file down to one day's figures and samples. Messages with
 * a usable time are collected, sorted by it and folded into the day, and the derived figures are
 * worked out after the loop. Anything thrown on the way ends in parseMonitoring as an empty
 * result.
 */
#include "models/fit/parsers/monitoring_parser.h"

#include "models/fit/fit_file.h"
#include "models/fit/parsers/parser_arithmetic.h"
#include "models/fit/profile/messages/file_id_message.h"
#include "models/fit/profile/messages/monitoring_message.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

using namespace fit_parsers;

// Borrows its message from the decoded records, so it must not outlive them.
struct Interval
{
    int64_t timeMs;
    const DataMessage *message;
};

std::optional<ParsedDailyActivity> parseMonitoringFile(const QByteArray &bytes)
{
    // Has to stay alive until the return, since the intervals point into its records.
    auto decoded = FitFile::recordsFromBytesLenient(bytes);
    if (!decoded)
        return std::nullopt;
    bool hasFileId = false;
    std::vector<Interval> intervals;
    for (const auto &record : decoded.value()) {
        if (record.isDefinition())
            continue;
        const DataMessage &m = record.message();
        if (m.isGeneric())
            continue;
        // Only the presence of this message counts; its contents are not looked at.
        if (m.globalId() == FileIdMessage::kGlobalId) {
            hasFileId = true;
        } else if (m.globalId() == MonitoringMessage::kGlobalId) {
            // Messages with only timestamp_16 or timestamp_min_8 cannot be placed on their own.
            if (const auto t = plausibleTimeMs(m.integerValue(253)))
                intervals.push_back({*t, &m});
        }
    }
    if (!hasFileId || intervals.empty())
        return std::nullopt;
    // Stable, so messages with equal times keep their file order and the later one wins in the
    // sample maps.
    std::stable_sort(intervals.begin(), intervals.end(),
        [](const Interval &a, const Interval &b) { return a.timeMs < b.timeMs; });

    ParsedDailyActivity day;
    // The earliest message names the day; later ones count towards it even past midnight.
    day.date = DateTime::fromMillisecondsSinceEpoch(intervals.front().timeMs, false).startOfDay();
    int64_t calories = 0;
    int64_t moderateMinutes = 0;
    int64_t vigorousMinutes = 0;
    int64_t heartRateSum = 0;
    int64_t heartRateCount = 0;
    std::optional<int64_t> minHeartRate;
    std::optional<int64_t> maxHeartRate;
    // Starting from 0, readings of 1200, 3400 and 3400 keep 3400, not their sum. Missing and
    // negative values change nothing.
    const auto keepLargest = [](int64_t &kept, std::optional<int64_t> v) {
        if (v && *v > kept)
            kept = *v;
    };
    // The counters run up through the day, so the day's figure is the largest.
    for (const auto &interval : intervals) {
        const MonitoringMessage m(MonitoringMessage::FromMessage {}, *interval.message);
        const DateTime time = DateTime::fromMillisecondsSinceEpoch(interval.timeMs, false);
        keepLargest(day.steps, m.steps());
        keepLargest(calories, m.integerValue(1));
        keepLargest(day.activeKilocalories, m.integerValue(19));
        keepLargest(moderateMinutes, m.integerValue(33));
        keepLargest(vigorousMinutes, m.integerValue(34));
        // Without the finite check an infinite distance would win and stay.
        if (const auto distance = m.realValue(2);
            distance && std::isfinite(*distance) && *distance > day.distanceInMeters)
            day.distanceInMeters = *distance;
        if (const auto active = m.realValue(4);
            active && *active > double(day.activeTimeInSeconds)) {
            if (const auto seconds = truncated(*active))
                day.activeTimeInSeconds = *seconds;
        }
        // A rate of 0 is skipped, or it would become the minimum and pull the average down.
        if (const auto bpm = m.integerValue(27); bpm && *bpm > 0) {
            // Sum and count take in every reading, but the map keeps one per time: 60 then 80 at
            // the same time average 70, with 80 as the sample.
            heartRateSum = checkedAdd(heartRateSum, *bpm);
            ++heartRateCount;
            day.hrSamples.insert_or_assign(time, *bpm);
            minHeartRate = minHeartRate ? std::min(*minHeartRate, *bpm) : *bpm;
            maxHeartRate = maxHeartRate ? std::max(*maxHeartRate, *bpm) : *bpm;
        }
        // Unlike heart rate, a level of 0 is kept.
        if (const auto level = m.integerValue(7))
            day.activityClassSamples.insert_or_assign(time, *level);
    }
    day.summaryId = QStringLiteral("garmin_activity_")
        + day.date.date().toString(QStringLiteral("yyyy-MM-dd"));
    // The total includes the active part: 2100 with 450 active leaves 1650.
    day.bmrKilocalories = checkedSub(calories, day.activeKilocalories);
    day.moderateIntensityDurationInSeconds = checkedMul(moderateMinutes, 60);
    day.vigorousIntensityDurationInSeconds = checkedMul(vigorousMinutes, 60);
    day.minHeartRateInBeatsPerMinute = minHeartRate.value_or(0);
    day.maxHeartRateInBeatsPerMinute = maxHeartRate.value_or(0);
    // Rounds to the nearest whole number, so 60 and 81 give 70.5 and then 71; the count test
    // avoids dividing by zero.
    day.averageHeartRateInBeatsPerMinute
        = heartRateCount > 0 ? std::llround(double(heartRateSum) / double(heartRateCount)) : 0;
    return day;
}

} // namespace

std::optional<ParsedDailyActivity> parseMonitoring(const QByteArray &bytes)
{
    try {
        return parseMonitoringFile(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace velmora
