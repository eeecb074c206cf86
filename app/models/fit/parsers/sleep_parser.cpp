/*
 * Turns the bytes of a FIT sleep file into one ParsedSleep, in two passes over the decoded
 * records. The first pass notes file_id, the device, the assessment and the sleep levels; once
 * sorted, the earliest and latest levels fix the night. The second pass feeds heart rate, HRV,
 * SpO2 and stress into Statistics collectors bounded by that night, so it has to follow the sort.
 * parseSleep is the outer layer, which turns an exception into an empty result.
 */
#include "models/fit/parsers/sleep_parser.h"

#include "models/fit/fit_file.h"
#include "models/fit/parsers/parser_arithmetic.h"
#include "models/fit/profile/messages/device_info_message.h"
#include "models/fit/profile/messages/file_id_message.h"
#include "models/fit/profile/messages/hrv_value_message.h"
#include "models/fit/profile/messages/hsa_spo2_data_message.h"
#include "models/fit/profile/messages/monitoring_message.h"
#include "models/fit/profile/messages/record_message.h"
#include "models/fit/profile/messages/sleep_assessment_message.h"
#include "models/fit/profile/messages/sleep_level_message.h"
#include "models/fit/profile/messages/spo2_data_message.h"
#include "models/fit/profile/messages/stress_level_message.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora {

namespace {

// Map keys and the night's start and end are all built here, so they stay comparable with each
// other.
DateTime localTime(int64_t ms)
{
    return DateTime::fromMillisecondsSinceEpoch(ms, false);
}

using namespace fit_parsers;

/// Samples of one kind inside the night: min, max and a truncated mean over every accepted
/// sample, the map keeping the last value at each time.
struct Statistics
{
    Statistics(int64_t start, int64_t end) : startMs(start), endMs(end) { }

    int64_t startMs = 0;
    int64_t endMs = 0;
    std::map<DateTime, int64_t> samples;
    std::optional<int64_t> min;
    std::optional<int64_t> max;
    int64_t sum = 0;
    int64_t count = 0;
    bool ended = false; // a failure ends the extraction with what it has gathered

    // Takes a sample whose time lies in the night, both ends included, and ignores the rest.
    void accept(int64_t timeMs, int64_t value)
    {
        if (ended || timeMs < startMs || timeMs > endMs)
            return;
        int64_t newSum;
        // The sum is tested before anything is stored, so a sample that would overflow leaves map,
        // extremes and count in agreement with each other.
        if (__builtin_add_overflow(sum, value, &newSum)) {
            ended = true;
            return;
        }
        // A second sample at the same time replaces the map entry but still counts below: 60 then
        // 80 leave 80 in the map and an average of 70.
        samples.insert_or_assign(localTime(timeMs), value);
        min = min ? std::min(*min, value) : value;
        max = max ? std::max(*max, value) : value;
        sum = newSum;
        ++count;
    }
    std::optional<int64_t> average() const
    {
        // Integer division drops the fraction: 60, 61 and 61 give 182 / 3 = 60. The count test
        // keeps an empty collector from dividing by zero.
        return count > 0 ? std::optional<int64_t>(sum / count) : std::nullopt;
    }
};

// The position in the table is the type number, so the order of the names matters: 0 gives
// "watch", 7 "power_meter", and 8 or a negative number "unknown".
QString deviceTypeName(int64_t type)
{
    static const char *const kNames[]
        = {"watch", "bike_computer", "cycling_speed_sensor", "cycling_cadence_sensor",
            "cycling_power_sensor", "speed_sensor", "cadence_sensor", "power_meter"};
    if (type >= 0 && type < int64_t(std::size(kNames)))
        return QString::fromLatin1(kNames[type]);
    return QStringLiteral("unknown");
}

ParsedDevice deviceOf(const DataMessage &info)
{
    // Numbers become text here; a field without an integer value reads "Unknown".
    const auto text = [&](int fieldId) {
        const auto v = info.integerValue(fieldId);
        return v ? QString::number(*v) : QStringLiteral("Unknown");
    };
    ParsedDevice device;
    device.manufacturer = text(2);
    device.product = text(4);
    device.serialNumber = text(3);
    // A missing type counts as 0 and so takes the first name in the table.
    device.deviceType = deviceTypeName(info.integerValue(1).value_or(0));
    return device;
}

// Levels other than 1, 2 and 3 count as awake, numbers outside the profile included.
ParsedSleepPhase phaseOf(int64_t level)
{
    switch (level) {
    case 1:
        return ParsedSleepPhase::light;
    case 2:
        return ParsedSleepPhase::deep;
    case 3:
        return ParsedSleepPhase::rem;
    default:
        return ParsedSleepPhase::awake;
    }
}

// An entry without a level still has a time: it can bound the night and ends the phase before it,
// but starts no phase of its own.
struct Level
{
    int64_t timeMs;
    std::optional<int64_t> level;
};

std::optional<ParsedSleep> parseSleepFile(const QByteArray &bytes)
{
    auto decoded = FitFile::recordsFromBytesLenient(bytes);
    if (!decoded)
        return std::nullopt;
    // deviceInfo and assessment below point into these records, so the decoded result has to live
    // until the function returns.
    const std::vector<FitRecord> &records = decoded.value();

    bool hasFileId = false;
    const DataMessage *deviceInfo = nullptr;
    const DataMessage *assessment = nullptr;
    std::vector<Level> levels;
    for (const auto &record : records) {
        if (record.isDefinition())
            continue;
        const DataMessage &m = record.message();
        if (m.isGeneric())
            continue;
        switch (m.globalId()) {
        case FileIdMessage::kGlobalId:
            hasFileId = true;
            break;
        case DeviceInfoMessage::kGlobalId:
            // The first device_info is kept, whereas a later sleep assessment replaces an earlier
            // one.
            if (!deviceInfo)
                deviceInfo = &m;
            break;
        case SleepAssessmentMessage::kGlobalId:
            assessment = &m;
            break;
        case SleepLevelMessage::kGlobalId:
            // A level without a plausible time cannot be placed in the night and is dropped; the
            // limit also keeps the later time differences from overflowing.
            if (const auto t = plausibleTimeMs(m.integerValue(253)))
                levels.push_back({*t, m.integerValue(0)});
            break;
        default:
            break;
        }
    }
    // front() and back() below rely on at least one level being present.
    if (!hasFileId || levels.empty())
        return std::nullopt;
    // Stable, so levels with equal times keep their file order and the later one wins in the
    // hypnogram.
    std::stable_sort(levels.begin(), levels.end(),
        [](const Level &a, const Level &b) { return a.timeMs < b.timeMs; });

    ParsedSleep sleep;
    if (deviceInfo)
        sleep.device = deviceOf(*deviceInfo);
    const int64_t startMs = levels.front().timeMs;
    const int64_t endMs = levels.back().timeMs;
    sleep.startTime = localTime(startMs);
    sleep.endTime = localTime(endMs);
    // The night belongs to the day it starts on: sleep from 23:10 to 06:50 is dated to the
    // evening.
    sleep.date = sleep.startTime.startOfDay();
    sleep.duration = Duration::milliseconds(endMs - startMs);

    // Indexed by the phase's enum value, so the values of ParsedSleepPhase have to stay within 0
    // to 3.
    int64_t phaseSeconds[4] = {};
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].level)
            continue;
        const ParsedSleepPhase phase = phaseOf(*levels[i].level);
        sleep.hypnogram.insert_or_assign(localTime(levels[i].timeMs), phase);
        // A phase lasts until the next entry, so the last level adds no time. Light at 0 s, deep
        // at 600 s and awake at 1500 s give 600 s light, 900 s deep and nothing awake. Each step
        // is cut to whole seconds.
        if (i + 1 < levels.size())
            phaseSeconds[int(phase)] += (levels[i + 1].timeMs - levels[i].timeMs) / 1000;
    }
    // A phase that adds up to less than one second is reported as none, not as 0.
    const auto atLeastOne
        = [](int64_t s) { return s >= 1 ? std::optional<int64_t>(s) : std::nullopt; };
    sleep.remSleepDuration = atLeastOne(phaseSeconds[int(ParsedSleepPhase::rem)]);
    sleep.deepSleepDuration = atLeastOne(phaseSeconds[int(ParsedSleepPhase::deep)]);
    sleep.lightSleepDuration = atLeastOne(phaseSeconds[int(ParsedSleepPhase::light)]);
    sleep.awakeDuration = atLeastOne(phaseSeconds[int(ParsedSleepPhase::awake)]);

    // Heart rate gets two collectors because the choice between them can be made only after the
    // last record has been seen.
    Statistics hr(startMs, endMs);
    Statistics recordHr(startMs, endMs);
    Statistics hrv(startMs, endMs);
    Statistics spo2(startMs, endMs);
    Statistics stress(startMs, endMs);
    for (const auto &record : records) {
        if (record.isDefinition())
            continue;
        const DataMessage &m = record.message();
        if (m.isGeneric())
            continue;
        switch (m.globalId()) {
        case MonitoringMessage::kGlobalId:
        case RecordMessage::kGlobalId: {
            const auto t = plausibleTimeMs(m.integerValue(253));
            // The heart rate sits in field 27 of a monitoring message and in field 3 of a record
            // message.
            const auto bpm = m.integerValue(m.globalId() == MonitoringMessage::kGlobalId ? 27 : 3);
            if (t && bpm)
                (m.globalId() == MonitoringMessage::kGlobalId ? hr : recordHr).accept(*t, *bpm);
            break;
        }
        case HrvValueMessage::kGlobalId: {
            const auto t = plausibleTimeMs(m.integerValue(253));
            const auto ms = m.realValue(0);
            // HRV comes as a real and loses its fraction, 42.9 becoming 42; a value that no
            // integer holds is skipped.
            const auto whole = ms ? truncated(*ms) : std::nullopt;
            if (t && whole)
                hrv.accept(*t, *whole);
            break;
        }
        case Spo2DataMessage::kGlobalId: {
            const auto t = plausibleTimeMs(m.integerValue(253));
            const auto percent = m.integerValue(0);
            if (t && percent)
                spo2.accept(*t, *percent);
            break;
        }
        case HsaSpo2DataMessage::kGlobalId: {
            const auto t = plausibleTimeMs(m.integerValue(253));
            const auto readings = m.getField(1);
            if (!t || !readings || readings->size() == 0)
                break;
            const auto interval = m.integerValue(0);
            // A missing interval, or one below 1, is taken as one second, so slots always move
            // forward in time.
            const int64_t stepSeconds = interval && *interval >= 1 ? *interval : 1;
            const auto values = readings->getValues();
            // Slot j is placed j intervals after the message's time: with an interval of 60, slot
            // 2 lies 120 s later. Skipped slots keep their place, since the offset comes from j.
            for (size_t j = 0; j < values.size(); ++j) {
                // 255 marks a slot without a reading; counting it would give a 255 % maximum.
                if (!values[j] || isText(*values[j])
                    || isInvalidRawValue(readings->baseType(), *values[j]))
                    continue;
                int64_t offsetMs = 0;
                int64_t timeMs = 0;
                if (__builtin_mul_overflow(stepSeconds, int64_t(j) * 1000, &offsetMs)
                    || __builtin_add_overflow(*t, offsetMs, &timeMs))
                    break; // the later slots lie past any night
                if (const auto percent = truncated(toReal(*values[j])))
                    spo2.accept(timeMs, *percent);
            }
            break;
        }
        case StressLevelMessage::kGlobalId: {
            // This message carries its time in field 1, unlike the others in this switch, which
            // use field 253.
            const auto t = plausibleTimeMs(m.integerValue(1));
            const auto value = m.integerValue(0);
            if (t && value)
                stress.accept(*t, *value);
            break;
        }
        default:
            break;
        }
    }
    // Record heart rates stand in only when the monitoring messages gave none in the night.
    const Statistics &heart = hr.count > 0 ? hr : recordHr;
    // Copied, since heart is a const reference to whichever collector was chosen.
    sleep.hrSamples = heart.samples;
    // Without heart rates the average and maximum are 0 while the minimum stays empty; HRV below
    // follows the same pattern, but SpO2 and stress leave all three empty.
    sleep.hrAverage = heart.average().value_or(0);
    sleep.hrMax = heart.max.value_or(0);
    sleep.hrMin = heart.min;
    // Only hrv_value messages give HRV: the hrv message's beat-to-beat intervals are not HRV.
    sleep.hrvSamples = std::move(hrv.samples);
    sleep.hrvAverage = hrv.average().value_or(0);
    sleep.hrvMax = hrv.max.value_or(0);
    sleep.hrvMin = hrv.min;
    sleep.spo2Samples = std::move(spo2.samples);
    sleep.spo2Average = spo2.average();
    sleep.spo2Max = spo2.max;
    sleep.spo2Min = spo2.min;
    sleep.stressSamples = std::move(stress.samples);
    sleep.stressAverage = stress.average();
    sleep.stressMax = stress.max;
    sleep.stressMin = stress.min;

    // Built from the night's start alone, so the same first level gives the same id whatever else
    // the file holds.
    sleep.id = QStringLiteral("garmin_sleep_%1_%2%3")
                   .arg(sleep.date.date().toString(QStringLiteral("yyyy-MM-dd")))
                   .arg(sleep.startTime.hour())
                   .arg(sleep.startTime.minute());

    // Without an assessment the score fields keep the values ParsedSleep starts with.
    if (assessment) {
        const SleepAssessmentMessage a(SleepAssessmentMessage::FromMessage {}, *assessment);
        sleep.overallSleepScore = a.overallSleepScore();
        sleep.sleepQualityScore = a.sleepQualityScore();
        sleep.sleepRecoveryScore = a.sleepRecoveryScore();
        sleep.sleepDurationScore = a.sleepDurationScore();
        sleep.deepSleepScore = a.deepSleepScore();
        sleep.lightSleepScore = a.lightSleepScore();
        sleep.remSleepScore = a.remSleepScore();
        sleep.combinedAwakeScore = a.combinedAwakeScore();
        sleep.awakeTimeScore = a.awakeTimeScore();
        sleep.awakeningsCountScore = a.awakeningsCountScore();
        sleep.sleepRestlessnessScore = a.sleepRestlessnessScore();
        sleep.interruptionsScore = a.interruptionsScore();
        sleep.awakeningsCount = a.awakeningsCount();
        sleep.averageStressDuringSleep = a.averageStressDuringSleep();
    }
    return sleep;
}

} // namespace

std::optional<ParsedSleep> parseSleep(const QByteArray &bytes)
{
    try {
        return parseSleepFile(bytes);
    } catch (...) {
        // Out of memory on a hostile file, say: the file gives no night.
        return std::nullopt;
    }
}

} // namespace velmora
