#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace velmora {

/// The device record a night refers to; the sleep model reads only its id.
struct SleepDevice
{
    std::optional<int64_t> id;
    std::optional<QString> serialNumber;
    int64_t manufacturerId = 0;
    QString manufacturer;
    QString product;
    QString deviceType;
    bool operator==(const SleepDevice &) const = default;
};

using IntSamples = std::map<DateTime, int64_t>;
using RealSamples = std::map<DateTime, double>;
using PhaseSamples = std::map<DateTime, SleepPhase>;

/// One night of one source. Durations, latency and time in bed are whole seconds for every
/// source (Apple Health minutes are turned into seconds when its row is read).
struct Sleep
{
    Value data; // the source's own record: its row's columns, or Apple Health's health data
    std::optional<ValueMap> integrationData;
    QString integration;
    QString id;
    QString type;
    DateTime date;
    DateTime startTime;
    DateTime endTime;
    int64_t startTimeFromMidnightMinutes = 0;
    int64_t startTimeFromMidnightSeconds = 0;
    int64_t endTimeFromMidnightMinutes = 0;
    int64_t endTimeFromMidnightSeconds = 0;
    int64_t startTimeFromMidnightHours = 0;
    int64_t endTimeFromMidnightHours = 0;
    int64_t duration = 0;
    int64_t hrAvg = 0;
    int64_t hrMax = 0;
    std::optional<int64_t> hrMin;
    int64_t hrvAvg = 0;
    int64_t hrvMax = 0;
    std::optional<int64_t> hrvMin;
    std::optional<int64_t> remDuration;
    std::optional<int64_t> deepSleepDuration;
    std::optional<int64_t> lightSleepDuration;
    std::optional<int64_t> awakeDuration;
    std::optional<int64_t> unrecognizedSleepDuration = 0;
    std::optional<double> breathingMax;
    std::optional<double> breathingMin;
    std::optional<double> breathingAvg;
    std::optional<int64_t> sleepScore;
    std::optional<int64_t> readinessScore;
    std::optional<int64_t> latency;
    QString weekday;
    int64_t weekdayNumber = 0;
    std::optional<QString> deviceId;
    std::optional<SleepDevice> device;
    IntSamples hrSamples;
    IntSamples hrvSamples;
    RealSamples breathingSamples;
    PhaseSamples hypnogram;
    IntSamples spo2Samples;
    IntSamples stressSamples;
    std::optional<int64_t> stressAvg;
    std::optional<int64_t> stressMin;
    std::optional<int64_t> stressMax;
    std::optional<int64_t> unmeasurableSleepDuration;
    std::optional<int64_t> totalNapDuration;
    std::optional<int64_t> startTimeOffsetInSeconds;
    std::optional<int64_t> totalTimeInBed;
    std::optional<QString> sleepScoreDuration;
    std::optional<QString> sleepScoreStress;
    std::optional<QString> sleepScoreAwakeCount;
    std::optional<QString> sleepScoreRemPercentage;
    std::optional<QString> sleepScoreRestlessness;
    std::optional<QString> sleepScoreLightPercentage;
    std::optional<QString> sleepScoreDeepPercentage;
    std::optional<QString> providerKeyOverride;
    std::optional<QString> providerLabelOverride;

    QString providerKey() const;
    QString providerLabel() const;

    /// The flat map: 57 keys, times as epoch milliseconds, sample keys as ISO-8601 texts and
    /// phases as their positions.
    ValueMap toMap() const;
    QString toJson() const;
    /// "sleep.<field>" keys; sample maps keep date-time keys and phase values (as positions).
    ValueMap toMapDomainPrefixed() const;
    /// The reverse of toMapDomainPrefixed (integration data excepted). A value of the wrong kind
    /// fails with kind "type".
    static Result<Sleep> fromDomainPrefixedMap(const ValueMap &map);

    QString toString() const;
    size_t hash() const;
    /// Compares the 38 identifying fields; the provider overrides, the device record, the
    /// stress and SpO2 series and the Garmin qualifiers take no part.
    bool operator==(const Sleep &other) const;
    bool operator!=(const Sleep &other) const { return !(*this == other); }
};

/// "integration:<key>", or for Apple Health "apple_health:<source id or name>".
QString buildSleepProviderKey(const QString &integration,
    const std::optional<QString> &sourceId = {}, const std::optional<QString> &sourceName = {});
QString buildSleepProviderLabel(const QString &integration,
    const std::optional<QString> &sourceId = {}, const std::optional<QString> &sourceName = {});
QString defaultSleepProviderLabel(const QString &key);
QString normalizeProviderKeySegment(const QString &text);

/// "yyyy-MM-dd" of the value's calendar day, the year padded to four digits.
QString sleepCalendarDateString(const DateTime &dateTime);
/// "h:mm:ss" padded to eight characters; "0" for NaN.
QString sleepDurationInReadableFormat(double seconds);

/// A sample key as the flat map writes it.
QString sleepSampleKeyText(const DateTime &time);

} // namespace velmora
