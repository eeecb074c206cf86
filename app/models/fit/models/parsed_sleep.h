#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "models/fit/models/parsed_device.h"
#include "models/fit/models/parsed_sleep_phase.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace velmora {

/// One night read from a FIT sleep file. Times are local; the field names are the JSON keys.
struct ParsedSleep
{
    QString id;
    DateTime date;
    QString integration = QStringLiteral("garmin");
    ParsedDevice device = ParsedDevice::garminWatch();
    DateTime startTime;
    DateTime endTime;
    Duration duration;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
    std::optional<int64_t> hrMin;
    int64_t hrvAverage = 0; // milliseconds
    int64_t hrvMax = 0;
    std::optional<int64_t> hrvMin;
    // Seconds in each phase; none below 1.
    std::optional<int64_t> remSleepDuration;
    std::optional<int64_t> deepSleepDuration;
    std::optional<int64_t> lightSleepDuration;
    std::optional<int64_t> awakeDuration;
    // Sleep files carry no breathing values; kept for the record's shape.
    std::optional<double> breathingMax;
    std::optional<double> breathingMin;
    double breathingAverage = 0.0;
    std::optional<int64_t> spo2Max;
    std::optional<int64_t> spo2Min;
    std::optional<int64_t> spo2Average;
    std::optional<int64_t> stressMax;
    std::optional<int64_t> stressMin;
    std::optional<int64_t> stressAverage;
    std::optional<double> sleepScore;
    std::optional<double> readinessScore;
    std::optional<double> latency;
    std::map<DateTime, int64_t> hrSamples;
    std::map<DateTime, int64_t> hrvSamples;
    std::map<DateTime, int64_t> spo2Samples;
    std::map<DateTime, int64_t> stressSamples;
    std::map<DateTime, double> breathingSamples;
    std::map<DateTime, ParsedSleepPhase> hypnogram;
    // The sleep assessment's scores, none without an assessment.
    std::optional<int64_t> overallSleepScore;
    std::optional<int64_t> sleepQualityScore;
    std::optional<int64_t> sleepRecoveryScore;
    std::optional<int64_t> sleepDurationScore;
    std::optional<int64_t> deepSleepScore;
    std::optional<int64_t> lightSleepScore;
    std::optional<int64_t> remSleepScore;
    std::optional<int64_t> combinedAwakeScore;
    std::optional<int64_t> awakeTimeScore;
    std::optional<int64_t> awakeningsCountScore;
    std::optional<int64_t> sleepRestlessnessScore;
    std::optional<int64_t> interruptionsScore;
    std::optional<int64_t> awakeningsCount;
    std::optional<double> averageStressDuringSleep;

    /// Every field under its own name, in declaration order; times as local ISO-8601 texts,
    /// the duration in whole seconds.
    ValueMap toJson() const;
    /// "ParsedSleep(<id>, <startTime> - <endTime>)".
    QString toString() const;
};

} // namespace velmora
