#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"

#include <QString>

#include <cstdint>

namespace velmora {

/// The summary figures that a session, each of its segments and each lap carry alike. The
/// records inherit them, so `record.hrMax` reads the same everywhere; metric_fields.h holds the
/// one table (keys, columns) that writes, reads, compares and hashes them.
struct SummaryMetrics
{
    DateTime startTime;
    DateTime endTime;
    double cadenceAverage = 0;
    double totalDistance = 0;
    QString distanceUnits;
    Duration duration;
    QString durationUnits;
    int64_t caloriesTotal = 0;
    double paceAverage = 0;
    double altitudeAverage = 0;
    double altitudeMax = 0;
    double altitudeMin = 0;
    double ascentTotal = 0;
    double descentTotal = 0;
    double cadenceMax = 0;
    double paceMax = 0;
    double speedMax = 0;
    double speedAvg = 0;
    QString notes;
    double powerAverage = 0;
    QString triggerMethod;
    double powerMax = 0;
    int64_t stepsTotal = 0;
    int64_t stridesTotal = 0;
    double strideLengthAverage = 0;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
};

} // namespace velmora
