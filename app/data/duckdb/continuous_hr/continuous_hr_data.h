#pragma once

#include "core/types/date_time.h"

#include <QString>

#include <cstdint>
#include <map>

namespace velmora {

/// Continuous heart rate of one day and source, as the daily-activity model hands it over.
struct ContinuousHrData
{
    std::map<DateTime, int64_t> data; // time -> beats per minute
    DateTime date;                    // the day
    QString integration;              // source key ("polar", "garmin", ...)
};

} // namespace velmora
