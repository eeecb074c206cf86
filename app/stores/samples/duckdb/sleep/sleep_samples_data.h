#pragma once

#include "core/foundation/types/date_time.h"
#include "stores/samples/duckdb/sample_codes.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace velmora {

/// The samples of one night read back, keyed by local time.
struct SleepSamplesData
{
    std::map<DateTime, int64_t> hrSamples; // beats per minute
    std::map<DateTime, int64_t> hrvSamples; // milliseconds
    std::map<DateTime, double> breathingSamples; // breaths per minute
    std::map<DateTime, SleepPhase> sleepPhaseSamples;
    std::map<DateTime, int64_t> spo2Samples; // percent
    std::map<DateTime, int64_t> stressSamples;
    std::map<DateTime, double> movementSamples;

    bool isEmpty() const
    {
        return hrSamples.empty() && hrvSamples.empty() && breathingSamples.empty()
            && sleepPhaseSamples.empty() && spo2Samples.empty() && stressSamples.empty()
            && movementSamples.empty();
    }
};

/// A Garmin night's sample texts as the savers hand them on: JSON objects keyed by epoch
/// milliseconds.
struct GarminNightSampleTexts
{
    QString summaryId;
    std::optional<QString> hrv, stress, heartRate, sleepLevels;
};

/// A group of Garmin nights' samples read from their texts, ready for the batch write
/// (SleepSamplesRepository::readGarminSleepSamples).
struct GarminNightRows;

/// The value columns a sleep-sample reader can ask for.
enum class SleepSampleColumn { hr, hrv, breathingRate, sleepPhase, spo2, stress, movement };

/// A night is identified by its source and its relational id: two sources may use the same id.
struct SleepKey
{
    QString source; // source key ("garmin", "oura", ...)
    QString id;
    bool operator==(const SleepKey &) const = default;
    bool operator<(const SleepKey &o) const
    {
        return source != o.source ? source < o.source : id < o.id;
    }
};

/// A value with its time, as the sleep syncs hand samples over.
template<typename V> using TimedValue = std::pair<V, DateTime>;

} // namespace velmora
