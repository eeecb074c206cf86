/*
 * Computes how much output a session yields for its heart rate and how that ratio drifts as the
 * session goes on. Positive output samples, power or speed, are paired with the nearest heart rate
 * within a time window; the mean ratio of the pairs is the factor, and its fall from the first
 * half to the second is the drift. computeEfficiencyMetricsForSession chooses the output by the
 * sport's type and the series at hand. Pace is turned into speed first, because the ratios need a
 * value that grows with effort. No state is kept between calls.
 */
#include "features/analytics/efficiency/efficiency_calculator.h"

#include "features/analytics/load/session_analytics_inputs.h"

#include <algorithm>
#include <initializer_list>

namespace velmora {

namespace {

bool containsAny(const QString &type, std::initializer_list<const char *> words)
{
    const QString lower = type.toLower();
    return std::any_of(words.begin(), words.end(),
        [&](const char *w) { return lower.contains(QLatin1String(w)); });
}

// The mean of the single ratios, not the ratio of the means, so each pair weighs the same: 200/100
// and 450/150 give (2 + 3) / 2 = 2.5.
std::optional<double> averageRatio(std::vector<EfficiencyRatioSample>::const_iterator begin,
    std::vector<EfficiencyRatioSample>::const_iterator end)
{
    double sum = 0;
    size_t count = 0;
    for (auto it = begin; it != end; ++it) {
        if (it->hr > 0 && it->output > 0) {
            sum += it->output / it->hr;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / double(count);
}

// The index of the entry nearest to t in a list sorted by time, given the first entry not
// before t: an equal time, else the nearer neighbour (the later one on a tie), within the
// pairing window.
template<typename T, typename TimeOf>
std::optional<size_t> nearestIndexAt(const std::vector<T> &sorted,
    typename std::vector<T>::const_iterator after, const DateTime &t, TimeOf timeOf)
{
    if (after != sorted.end() && timeOf(*after) == t)
        return size_t(after - sorted.begin());
    std::optional<size_t> chosen;
    int64_t chosenDist = 0;
    if (after != sorted.end()) {
        chosen = size_t(after - sorted.begin());
        chosenDist = std::abs(wholeSecondsBetween(t, timeOf(*after)));
    }
    if (after != sorted.begin()) {
        const int64_t dist = std::abs(wholeSecondsBetween(timeOf(*std::prev(after)), t));
        if (!chosen || dist < chosenDist) {
            chosen = size_t(std::prev(after) - sorted.begin());
            chosenDist = dist;
        }
    }
    if (!chosen || chosenDist > EfficiencyCalculator::kPairingWindowSec)
        return std::nullopt;
    return chosen;
}

// For single lookups: the place of t is found by binary search, so the list must be sorted by
// timeOf.
template<typename T, typename TimeOf>
std::optional<size_t> nearestIndex(const std::vector<T> &sorted, const DateTime &t, TimeOf timeOf)
{
    return nearestIndexAt(sorted,
        std::lower_bound(sorted.begin(), sorted.end(), t,
            [&](const T &e, const DateTime &v) { return timeOf(e) < v; }),
        t, timeOf);
}

} // namespace

std::vector<EfficiencyRatioSample> EfficiencyCalculator::buildRatioSamples(
    const SampleSeries &hr, const SampleSeries &output)
{
    std::vector<EfficiencyRatioSample> out;
    if (hr.empty() || output.empty())
        return out;
    // The heart rate as a sorted vector, so the nearest time and its value are one search.
    const std::vector<std::pair<DateTime, double>> beatsAt(hr.begin(), hr.end());
    const auto timeOf
        = [](const std::pair<DateTime, double> &e) -> const DateTime & { return e.first; };
    out.reserve(output.size());
    // The output's times only grow, so the place of each among the heart rates is found by
    // walking on from the last one rather than by a search from scratch.
    auto after = beatsAt.cbegin();
    for (const auto &[t, v] : output) {
        while (after != beatsAt.cend() && after->first < t)
            ++after;
        // Zero output is left out, so coasting or standing still does not lower the mean ratio.
        if (v <= 0)
            continue;
        const auto nearest = nearestIndexAt(beatsAt, after, t, timeOf);
        if (!nearest)
            continue;
        const double beats = beatsAt[*nearest].second;
        // A zero heart rate at the nearest time drops the sample; no other time is tried.
        if (beats <= 0)
            continue;
        // The pair carries the output's time, and one heart rate may serve several outputs.
        out.push_back({t, beats, v});
    }
    return out;
}

std::optional<double> EfficiencyCalculator::calculateHrPaceFactor(
    const SampleSeries &hr, const SampleSeries &output)
{
    const auto samples = buildRatioSamples(hr, output);
    return averageRatio(samples.begin(), samples.end());
}

namespace {

std::optional<EfficiencyDecouplingResult> decouplingOf(
    const std::vector<EfficiencyRatioSample> &samples)
{
    if (samples.size() < 4)
        return std::nullopt;
    // Splits by the number of pairs, not by time; of five pairs, two go to the first half.
    const auto mid = samples.begin() + long(samples.size() / 2);
    const auto first = averageRatio(samples.begin(), mid);
    const auto second = averageRatio(mid, samples.end());
    if (!first || !second || *first == 0)
        return std::nullopt;
    // A ratio falling from 2.0 to 1.8 gives +10 %: a positive drift means less output for the same
    // heart rate later on.
    return EfficiencyDecouplingResult {*first, *second, (*first - *second) / *first * 100.0};
}

// The factor and the drift of one output, from one pairing with the heart rate.
struct FactorAndDrift
{
    std::optional<double> factor;
    std::optional<double> drift;
};

// Pairs the series once and uses the samples for both figures. The factor can exist without the
// drift, which needs at least four pairs.
FactorAndDrift factorAndDrift(const SampleSeries &hr, const SampleSeries &output)
{
    const auto samples = EfficiencyCalculator::buildRatioSamples(hr, output);
    FactorAndDrift out {averageRatio(samples.begin(), samples.end()), std::nullopt};
    if (auto d = decouplingOf(samples))
        out.drift = d->driftPercent;
    return out;
}

} // namespace

std::optional<EfficiencyDecouplingResult> EfficiencyCalculator::calculateDecoupling(
    const SampleSeries &hr, const SampleSeries &output)
{
    return decouplingOf(buildRatioSamples(hr, output));
}

SampleSeries EfficiencyCalculator::speedFromPace(const SampleSeries &paceMinPerKm)
{
    SampleSeries out;
    out.reserve(paceMinPerKm.size());
    for (const auto &[t, pace] : paceMinPerKm) {
        // A pace of 5 min/km gives 200 m/min. The input is already in time order, so the end is
        // the right place to insert.
        if (pace > 0)
            out.emplace_hint(out.end(), t, 1000.0 / pace);
    }
    return out;
}

SampleSeries EfficiencyCalculator::speedFromKmh(const SampleSeries &speedKmh)
{
    SampleSeries out;
    out.reserve(speedKmh.size());
    for (const auto &[t, kmh] : speedKmh) {
        // A speed of 12 km/h gives 200 m/min, the same unit as speedFromPace, so factors from
        // either source can be compared.
        if (kmh > 0)
            out.emplace_hint(out.end(), t, kmh * 1000.0 / 60.0);
    }
    return out;
}

SampleSeries EfficiencyCalculator::buildPaceSamplesFromSpeed(const SampleSeries &speedKmh)
{
    SampleSeries out;
    out.reserve(speedKmh.size());
    for (const auto &[t, kmh] : speedKmh) {
        if (kmh > 0)
            out.emplace_hint(out.end(), t, 60.0 / kmh);
    }
    return out;
}

std::optional<DateTime> EfficiencyCalculator::findNearestTime(
    const std::vector<DateTime> &hrTimes, const DateTime &time)
{
    const auto nearest
        = nearestIndex(hrTimes, time, [](const DateTime &t) -> const DateTime & { return t; });
    if (!nearest)
        return std::nullopt;
    return hrTimes[*nearest];
}

// A type can match both this list and the cycling one, as "Trail Ride" does;
// computeEfficiencyMetricsForSession allows for that.
bool EfficiencyCalculator::isRunningType(const QString &type)
{
    return containsAny(type, {"run", "jog", "trail", "treadmill"});
}

bool EfficiencyCalculator::isCyclingType(const QString &type)
{
    return containsAny(type, {"bike", "cycling", "ride", "bicycle", "mtb", "spin"});
}

std::optional<RelativeDecouplingResult> EfficiencyCalculator::calculateRelativeDecoupling(
    const SampleSeries &hr, int64_t maxHeartRate, const SampleSeries &output, double threshold)
{
    if (hr.empty() || output.empty() || threshold <= 0 || maxHeartRate <= 0)
        return std::nullopt;
    const auto pairs = buildRatioSamples(hr, output);
    if (pairs.size() < 10)
        return std::nullopt;
    // Elapsed time counts from the first pair even if the filter below drops it, so the first kept
    // point may start above zero.
    const DateTime t0 = pairs.front().time;
    std::vector<RelativeDecouplingPoint> points;
    for (const auto &p : pairs) {
        const double outputPercent = p.output / threshold * 100.0;
        const double hrPercent = p.hr / double(maxHeartRate) * 100.0;
        // The ranges are negated so that a NaN is dropped as well. An output of 200 against a
        // threshold of 250 is 80 %, and a heart rate of 152 against a maximum of 190 is 80 % too.
        if (!(outputPercent > 0 && outputPercent < 300) || !(hrPercent > 30 && hrPercent < 100))
            continue;
        points.push_back(
            {p.time, double(wholeSecondsBetween(t0, p.time)), outputPercent, hrPercent});
    }
    if (points.size() < 10)
        return std::nullopt;
    auto smoothed = applyMovingAverage(points, 60'000);
    if (smoothed.empty())
        return std::nullopt;
    RelativeDecouplingResult result;
    // The closing figures are means over the last minute, so a single stray sample does not decide
    // them.
    result.finalOutputPercent = smoothed.back().outputPercent;
    result.finalHrPercent = smoothed.back().hrPercent;
    // Positive when the heart rate ends at a higher share of its maximum than the output does of
    // its threshold: 85 - 80 = 5.
    result.gap = result.finalHrPercent - result.finalOutputPercent;
    result.points = std::move(smoothed);
    return result;
}

std::vector<RelativeDecouplingPoint> EfficiencyCalculator::applyMovingAverage(
    const std::vector<RelativeDecouplingPoint> &points, int64_t windowMs)
{
    // Points arrive in time order, so the window's start only moves forward.
    std::vector<RelativeDecouplingPoint> out;
    out.reserve(points.size());
    size_t start = 0;
    double outputSum = 0;
    double hrSum = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        outputSum += points[k].outputPercent;
        hrSum += points[k].hrPercent;
        const int64_t fromMs = points[k].time.millisecondsSinceEpoch() - windowMs;
        // A point exactly windowMs old stays in. With windowMs of zero or more the loop stops at k
        // at the latest, so start does not pass k and count is at least 1. With points every 30 s
        // and a 60 s window, the one at 90 s averages those at 30, 60 and 90.
        while (points[start].time.millisecondsSinceEpoch() < fromMs) {
            outputSum -= points[start].outputPercent;
            hrSum -= points[start].hrPercent;
            ++start;
        }
        const double count = double(k - start + 1);
        out.push_back({points[k].time, points[k].elapsedSeconds, outputSum / count, hrSum / count});
    }
    return out;
}

std::optional<EfficiencyMetrics> computeEfficiencyMetricsForSession(
    const EfficiencySessionInput &session)
{
    if (session.hr.empty())
        return std::nullopt;
    const bool running = EfficiencyCalculator::isRunningType(session.type);
    const bool cycling = EfficiencyCalculator::isCyclingType(session.type);
    // Speed counts for a run, and for another sport without power; a ride never reads it.
    const bool needsSpeed = running || (!cycling && session.power.empty());
    // A pace series is taken before a speed series; once it has entries, speed is not tried, even
    // if no pace is above zero.
    const SampleSeries speed = !needsSpeed ? SampleSeries()
        : !session.pace.empty()            ? EfficiencyCalculator::speedFromPace(session.pace)
                                           : EfficiencyCalculator::speedFromKmh(session.speed);
    EfficiencyMetrics metrics;
    // A run is rated by speed and a ride by power; a type that matches both can get both factors.
    if (running || cycling) {
        if (running && !speed.empty()) {
            const auto pace = factorAndDrift(session.hr, speed);
            metrics.hrPaceFactor = pace.factor;
            metrics.decoupling = pace.drift;
        }
        if (cycling && !session.power.empty()) {
            const auto power = factorAndDrift(session.hr, session.power);
            metrics.hrPowerFactor = power.factor;
            // For a type that matches both, the power drift replaces the pace drift, but only if
            // there is one.
            if (power.drift)
                metrics.decoupling = power.drift;
        }
    } else if (!session.power.empty()) {
        // For other sports power comes first, and speed is used only when there is none.
        const auto power = factorAndDrift(session.hr, session.power);
        metrics.hrPowerFactor = power.factor;
        metrics.decoupling = power.drift;
    } else if (!speed.empty()) {
        const auto pace = factorAndDrift(session.hr, speed);
        metrics.hrPaceFactor = pace.factor;
        metrics.decoupling = pace.drift;
    }
    if (!metrics.hrPaceFactor && !metrics.hrPowerFactor && !metrics.decoupling)
        return std::nullopt;
    // The same number under a second name, empty whenever no pace factor was found.
    metrics.runningEconomy = metrics.hrPaceFactor;
    return metrics;
}

} // namespace velmora

namespace velmora {

std::optional<EfficiencyMetrics> computeEfficiencyMetricsForSession(const TrainingSession &session)
{
    return computeEfficiencyMetricsForSession(session_analytics::efficiencyInput(session));
}

} // namespace velmora
