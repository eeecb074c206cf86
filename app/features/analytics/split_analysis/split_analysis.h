#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/time_series_map.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

enum class SplitType { negative, positive, even };
QString toText(SplitType type); // "SplitType.negative"

/// How the two halves of a session compare: negative split when the second was faster.
struct SplitAnalysis
{
    QString sessionId;
    Duration firstHalfDuration;
    Duration secondHalfDuration;
    std::optional<double> firstHalfAvgSpeed;
    std::optional<double> secondHalfAvgSpeed;
    SplitType splitType = SplitType::even;
    double differencePercent = 0; // (second - first) / first * 100

    /// "+3.5%", "-2.0%".
    QString formattedDifference() const;
    QString toString() const;
    size_t hash() const;
    bool operator==(const SplitAnalysis &other) const = default;
};

/// One stored sample of a session.
struct SplitSample
{
    DateTime time;
    std::optional<double> distanceM; // cumulative
    std::optional<double> speed; // the store's speed unit
};

/// Splits the samples (sorted by time) at half the covered distance, from the cumulative
/// distance readings or, without them, from the speeds integrated over time; with neither, at
/// half the elapsed time. None when either half lasts no time.
std::optional<SplitAnalysis> analyzeSplit(const QString &sessionId,
    const std::vector<SplitSample> &samples, double speedToMetresPerSecond);

/// The same split over a session's stored rows given as every row's time (in time order) and
/// the rows' distance and speed readings by time: the rows the store holds, each with what it
/// read, so the result is the one analyzeSplit gives over the store's own rows.
std::optional<SplitAnalysis> analyzeSplitOfRows(const QString &sessionId,
    const std::vector<DateTime> &rowTimes, const TimeSeriesMap<DateTime, double> &distanceM,
    const TimeSeriesMap<DateTime, double> &speed, double speedToMetresPerSecond);

/// The classification of two half durations in seconds; none when either is 0 or less.
std::optional<SplitAnalysis> splitFromHalfDurations(const QString &sessionId, double firstSec,
    double secondSec, std::optional<double> firstSpeed, std::optional<double> secondSpeed);

} // namespace velmora
