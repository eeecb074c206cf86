#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

#include <cstdint>
#include <map>

namespace velmora {

/// The intraday samples of one day read back, keyed by the time they were written for
/// (local time).
struct ActivitySamplesData
{
    std::map<DateTime, double> metSamples;
    std::map<DateTime, int64_t> activityClassSamples; // ActivityClass codes (sample_codes.h)
    std::map<DateTime, int64_t> stepSamples;
    std::map<DateTime, int64_t> hrSamples;

    bool isEmpty() const
    {
        return metSamples.empty() && activityClassSamples.empty() && stepSamples.empty()
            && hrSamples.empty();
    }
    bool isNotEmpty() const { return !isEmpty(); }
};

/// The value columns of `activity_samples` a reader can select.
enum class ActivitySampleColumn { hr, met, activityClass, steps, zoneIndex, zoneDuration };

/// "ActivitySampleColumn." followed by the value name.
QString activitySampleColumnText(ActivitySampleColumn column);

} // namespace velmora
