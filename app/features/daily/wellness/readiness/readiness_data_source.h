#pragma once

#include "core/foundation/training_load/daily_effort_aggregator.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/wellness/readiness/readiness_score.h"

#include <QDate>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// The fields of one night the score reads; 0 stands for a missing value, as the sleep store
/// keeps it.
struct ReadinessNight
{
    DateTime date;
    QDate localDay; // the local calendar day of date, worked out once
    int64_t durationSec = 0;
    int64_t hrAverage = 0;
    int64_t hrvAverage = 0;
    std::optional<int64_t> sleepScore;

    /// From the sleep store's map form: "date", "duration", "hr_average", "hrv_average",
    /// "sleep_score".
    static ReadinessNight fromMap(const ValueMap &night);
};

/// The nights of [start, end] of every source, Oura long sleeps only, as map forms. Failures,
/// also a missing store, reach the caller.
using ReadinessNightsReader
    = std::function<Result<std::vector<ValueMap>>(const DateTime &start, const DateTime &end)>;
/// The day-by-day training load over [windowStart, windowEnd] (with its lead-in); nothing when
/// the sample store is not open.
using ReadinessLoadReader = std::function<Result<std::optional<TrainingLoadData>>(
    const DateTime &windowStart, const DateTime &windowEnd)>;

/// Gathers the inputs of the score: the date's night, the baselines of the nights around it and
/// that date's training stress balance.
class ReadinessDataSource
{
public:
    ReadinessDataSource(ReadinessNightsReader nights, ReadinessLoadReader load);

    Result<ReadinessInputBundle> fetch(const DateTime &date) const;
    /// Every day of [first, last] with one night query and one training-load series, so a
    /// year costs the same two reads as one day.
    Result<std::vector<std::pair<QDate, ReadinessInputBundle>>> fetchRange(
        QDate first, QDate last) const;

    /// The longest night of the date; everything absent when there is none. No TSB.
    static ReadinessDayInputs extractTodayInputs(
        const std::vector<ReadinessNight> &nights, const DateTime &date);
    /// Defaults with fewer than 7 nights or without HRV or heart-rate values.
    static ReadinessBaselines computeBaselines(const std::vector<ReadinessNight> &nights);

private:
    ReadinessNightsReader m_nights;
    ReadinessLoadReader m_load;
};

} // namespace velmora
