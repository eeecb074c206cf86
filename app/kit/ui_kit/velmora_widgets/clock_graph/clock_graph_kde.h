#pragma once

#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_data.h"

#include <vector>

namespace velmora {

class Clock;

/// Density curves and typical times of the clock graph's series. Times of day are circular
/// (23:50 and 00:10 are 20 minutes apart) and read to the minute; seconds are ignored.
class ClockGraphKDE
{
public:
    static constexpr int kSamples = 96; // every 15 minutes
    static constexpr double kBandwidthMinutes = 30;

    /// One curve per label, in the order the labels first occur.
    static std::vector<ClockGraphKDECurve> calculateFromPoints(
        const std::vector<ClockGraphPoint> &points, ClockFormat clockFormat);
    /// As calculateFromPoints; each range counts its start, midpoint and end.
    static std::vector<ClockGraphKDECurve> calculateFromRanges(
        const std::vector<ClockGraphRange> &ranges, ClockFormat clockFormat);
    /// At most one marker per label: the peak of its curves, else the circular mean of its
    /// ranges' midpoints or of its points (on today's date).
    static std::vector<ClockGraphAverageIndicator> calculateAverages(
        const ClockGraphDataList &items, const DateTime &now = DateTime::nowLocal());

    /// Minute-of-day circular mean, 0..1439; 0 for none.
    static int circularMeanMinute(const std::vector<int> &minutes);
    /// The reference day's time of sample k (1 January 2024 plus k × 15 minutes).
    static DateTime sampleTime(int k);
    /// The midpoint of a range: the start plus half its duration, truncated to microseconds.
    static DateTime rangeMidpoint(const ClockGraphRange &range);
};

/// Items counted per half hour of the day, whatever their series.
class ClockGraphClustering
{
public:
    static std::vector<ClockGraphCluster> clusterTimePoints(
        const std::vector<ClockGraphPoint> &points);
    /// Ranges are placed by their start time.
    static std::vector<ClockGraphCluster> clusterTimeRanges(
        const std::vector<ClockGraphRange> &ranges);
};

/// Hour of the day in local time times 60 plus its minute.
int minuteOfDay(const DateTime &time);
/// "HH:mm" of a time.
QString clockGraphHourMinuteText(const DateTime &time);

} // namespace velmora
