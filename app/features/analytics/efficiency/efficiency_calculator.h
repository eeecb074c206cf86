#pragma once

#include "features/analytics/util/sample_series.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

struct TrainingSession;

/// One output sample paired with the nearest heart-rate sample.
struct EfficiencyRatioSample
{
    DateTime time;
    double hr = 0;
    double output = 0;
};

/// Mean efficiency of each half and the cardiac drift between them.
struct EfficiencyDecouplingResult
{
    double firstHalfRatio = 0;
    double secondHalfRatio = 0;
    /// (first - second) / first * 100: positive when the second half buys less output per beat.
    double driftPercent = 0;
};

struct RelativeDecouplingPoint
{
    DateTime time;
    double elapsedSeconds = 0;
    double outputPercent = 0;
    double hrPercent = 0;
};

struct RelativeDecouplingResult
{
    std::vector<RelativeDecouplingPoint> points;
    double finalOutputPercent = 0;
    double finalHrPercent = 0;
    double gap = 0; // hr - output
};

/// Output per heartbeat: each output sample (speed or power; higher is faster) is paired with
/// the heart-rate sample nearest in time, within 10 s.
class EfficiencyCalculator
{
public:
    static constexpr int64_t kPairingWindowSec = 10;

    static std::vector<EfficiencyRatioSample> buildRatioSamples(
        const SampleSeries &hr, const SampleSeries &output);
    /// Mean of output / hr over the paired samples; the same for speed and for power.
    static std::optional<double> calculateHrPaceFactor(
        const SampleSeries &hr, const SampleSeries &output);
    static std::optional<EfficiencyDecouplingResult> calculateDecoupling(
        const SampleSeries &hr, const SampleSeries &output);
    /// Speed in metres per minute from pace in min/km; paces of 0 or less are dropped.
    static SampleSeries speedFromPace(const SampleSeries &paceMinPerKm);
    /// Speed in metres per minute from speed in km/h; speeds of 0 or less are dropped.
    static SampleSeries speedFromKmh(const SampleSeries &speedKmh);
    /// Pace in min/km (60 / v) from speed in km/h; speeds of 0 or less are dropped.
    static SampleSeries buildPaceSamplesFromSpeed(const SampleSeries &speedKmh);
    /// The nearest of the sorted heart-rate times within 10 whole seconds; a tie goes to the later
    /// one.
    static std::optional<DateTime> findNearestTime(
        const std::vector<DateTime> &hrTimes, const DateTime &time);

    static bool isRunningType(const QString &type);
    static bool isCyclingType(const QString &type);

    static std::optional<RelativeDecouplingResult> calculateRelativeDecoupling(
        const SampleSeries &hr, int64_t maxHeartRate, const SampleSeries &output, double threshold);
    /// Trailing mean over [t - window, t], in one pass (sliding window).
    static std::vector<RelativeDecouplingPoint> applyMovingAverage(
        const std::vector<RelativeDecouplingPoint> &points, int64_t windowMs);
};

/// The per-session figures the save stores.
struct EfficiencyMetrics
{
    std::optional<double> hrPaceFactor; // metres per minute per beat
    std::optional<double> hrPowerFactor; // W per beat
    std::optional<double> decoupling; // percent, positive = drift
    std::optional<double> runningEconomy;
};

/// What the efficiency figures read of a session, merged over its laps.
struct EfficiencySessionInput
{
    QString type;
    SampleSeries hr; // bpm
    SampleSeries pace; // min/km
    SampleSeries speed; // km/h
    SampleSeries power; // W
};

/// Efficiency of a session: output is speed (metres per minute) for running and power for
/// cycling, so a higher factor always means more output per beat; drift is positive when the
/// second half buys less. None when nothing can be computed.
std::optional<EfficiencyMetrics> computeEfficiencyMetricsForSession(
    const EfficiencySessionInput &session);
std::optional<EfficiencyMetrics> computeEfficiencyMetricsForSession(const TrainingSession &session);

} // namespace velmora
