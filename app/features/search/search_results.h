#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
// The generic search lists nights as the sleep lookups give them.
#include "features/sleep/data/queries/sleep_lookups.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace velmora {

/// One training session found by the generic search.
struct TrainingSessionSearchResult
{
    QString id;
    QString type;
    double distance = 0.0;
    int64_t duration = 0;
    std::optional<int64_t> avgHeartRate;
    QString integration;
    std::optional<DateTime> startTime;
    ValueList tags;
    std::map<DateTime, std::pair<double, double>> positionSamples;

    ValueMap toMap() const;
    QString toJson() const;
    static TrainingSessionSearchResult fromMap(const ValueMap &map);
};

/// One day of activity found by the generic search.
struct ActivitySearchResult
{
    QString id;
    DateTime date;
    int64_t calories = 0;
    int64_t steps = 0;
    QString integration;

    ValueMap toMap() const;
    QString toJson() const;
};

} // namespace velmora
