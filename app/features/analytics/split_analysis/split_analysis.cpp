/*
 * Finds the moment a session passed half its distance and compares the time spent before and after
 * it. analyzeSplitOfRows lines up separate distance and speed series into samples, analyzeSplit
 * locates the split moment and averages the speeds on each side, and splitFromHalfDurations
 * classifies the two durations. The remaining functions turn a result into text or a hash.
 */
#include "features/analytics/split_analysis/split_analysis.h"

#include "features/analytics/util/sample_series.h"

#include <QHash>

#include <cmath>

namespace velmora {

QString toText(SplitType type)
{
    // Indexed by the enum's value, so the order must follow SplitType.
    static const char *names[] = {"negative", "positive", "even"};
    return QStringLiteral("SplitType.") + QLatin1String(names[int(type)]);
}

QString SplitAnalysis::formattedDifference() const
{
    // The sign is written apart from the absolute value, and zero counts as positive: an exactly
    // even split reads "+0.0%".
    return (differencePercent >= 0 ? QStringLiteral("+") : QStringLiteral("-"))
        + QString::number(std::abs(differencePercent), 'f', 1) + QLatin1Char('%');
}

QString SplitAnalysis::toString() const
{
    return QStringLiteral("SplitAnalysis(sessionId: %1, splitType: %2, differencePercent: %3, "
                          "firstHalfDuration: %4, secondHalfDuration: %5)")
        .arg(sessionId, toText(splitType), QString::number(differencePercent),
            QString::number(firstHalfDuration.inMilliseconds()) + QStringLiteral(" ms"),
            QString::number(secondHalfDuration.inMilliseconds()) + QStringLiteral(" ms"));
}

// Covers the same fields that operator== compares, so equal results hash alike. A missing speed
// adds 0.
size_t SplitAnalysis::hash() const
{
    auto optHash = [](const std::optional<double> &v) { return v ? std::hash<double> {}(*v) : 0; };
    return qHash(sessionId) ^ std::hash<int64_t> {}(firstHalfDuration.inMicroseconds())
        ^ std::hash<int64_t> {}(secondHalfDuration.inMicroseconds()) ^ optHash(firstHalfAvgSpeed)
        ^ optHash(secondHalfAvgSpeed) ^ std::hash<int> {}(int(splitType))
        ^ std::hash<double> {}(differencePercent);
}

std::optional<SplitAnalysis> splitFromHalfDurations(const QString &sessionId, double firstSec,
    double secondSec, std::optional<double> firstSpeed, std::optional<double> secondSpeed)
{
    // Written as a negated comparison so that NaN is turned away too, and the division by firstSec
    // below is never by zero.
    if (!(firstSec > 0) || !(secondSec > 0))
        return std::nullopt;
    SplitAnalysis split;
    split.sessionId = sessionId;
    split.firstHalfDuration = Duration::milliseconds(std::llround(firstSec * 1000.0));
    split.secondHalfDuration = Duration::milliseconds(std::llround(secondSec * 1000.0));
    split.firstHalfAvgSpeed = firstSpeed;
    split.secondHalfAvgSpeed = secondSpeed;
    // Within one percent either way counts as even. With a first half of 1000 s, a second under
    // 990 s is negative and one over 1010 s positive; 1005 s is even, with a difference of 0.5
    // percent.
    if (secondSec < 0.99 * firstSec)
        split.splitType = SplitType::negative;
    else if (secondSec > 1.01 * firstSec)
        split.splitType = SplitType::positive;
    else
        split.splitType = SplitType::even;
    split.differencePercent = (secondSec - firstSec) / firstSec * 100.0;
    return split;
}

std::optional<SplitAnalysis> analyzeSplit(const QString &sessionId,
    const std::vector<SplitSample> &samples, double speedToMetresPerSecond)
{
    if (samples.size() < 2)
        return std::nullopt;
    const DateTime t0 = samples.front().time;
    auto secondsAt = [&](size_t k) { return millisecondSecondsBetween(t0, samples[k].time); };

    // Cumulative distance at each sample: the readings when there are any, else speed x time.
    std::vector<double> covered(samples.size(), 0.0);
    bool haveDistance = false;
    for (const auto &s : samples)
        haveDistance = haveDistance || s.distanceM.has_value();
    bool haveSpeed = false;
    double last = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        // One distance reading anywhere rules out speed for the whole session, so the two sources
        // are not mixed. A sample without a reading repeats the last one.
        if (haveDistance) {
            if (samples[k].distanceM)
                last = *samples[k].distanceM;
        } else if (k > 0 && samples[k - 1].speed) {
            // The previous sample's speed is held over the interval up to this one, and a negative
            // speed counts as 0. With a factor of 1, speeds of 3 at 0 s and 4 at 10 s and a last
            // sample at 20 s give distances of 0, 30 and 70.
            haveSpeed = true;
            last += std::max(0.0, *samples[k - 1].speed) * speedToMetresPerSecond
                * (secondsAt(k) - secondsAt(k - 1));
        }
        covered[k] = last;
    }
    const double total = covered.back() - covered.front();
    const double endSec = secondsAt(samples.size() - 1);
    double splitSec = endSec / 2.0;
    if ((haveDistance || haveSpeed) && total > 0) {
        // Measured from the first sample's distance, so a counter that starts at 500 and ends at
        // 1500 is split at 1000.
        const double half = covered.front() + total / 2.0;
        // Starts at 1 so that k - 1 is valid. As total is positive, the last sample lies beyond
        // half and the loop stops inside the vector.
        size_t k = 1;
        while (k < samples.size() && covered[k] < half)
            ++k;
        // Interpolate the moment the halfway distance was passed.
        const double d0 = covered[k - 1], d1 = covered[k];
        const double s0 = secondsAt(k - 1), s1 = secondsAt(k);
        // For distances 0, 30 and 70 at 0, 10 and 20 s, half is 35 and the split falls at 10 + 5 /
        // 40 x 10 = 11.25 s. That leaves 8.75 s for the second half, a negative split of about
        // -22.2 percent.
        splitSec = d1 > d0 ? s0 + (half - d0) / (d1 - d0) * (s1 - s0) : s1;
    }
    double firstSum = 0, secondSum = 0;
    int firstCount = 0, secondCount = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        if (!samples[k].speed)
            continue;
        // A sample exactly at the split moment belongs to the first half. The means are per
        // sample, not weighted by time, and stay in the incoming speed unit.
        if (secondsAt(k) <= splitSec) {
            firstSum += *samples[k].speed;
            ++firstCount;
        } else {
            secondSum += *samples[k].speed;
            ++secondCount;
        }
    }
    return splitFromHalfDurations(sessionId, splitSec, endSec - splitSec,
        firstCount ? std::optional<double>(firstSum / firstCount) : std::nullopt,
        secondCount ? std::optional<double>(secondSum / secondCount) : std::nullopt);
}

std::optional<SplitAnalysis> analyzeSplitOfRows(const QString &sessionId,
    const std::vector<DateTime> &rowTimes, const TimeSeriesMap<DateTime, double> &distanceM,
    const TimeSeriesMap<DateTime, double> &speed, double speedToMetresPerSecond)
{
    std::vector<SplitSample> rows;
    rows.reserve(rowTimes.size());
    // Both series are in time order with one entry a time: walked beside the rows.
    auto d = distanceM.begin();
    auto v = speed.begin();
    // The two iterators only move forward, so the row times must ascend. A reading whose time
    // matches no row is skipped, and a row without a matching reading keeps an empty value.
    for (const DateTime &t : rowTimes) {
        while (d != distanceM.end() && d->first < t)
            ++d;
        while (v != speed.end() && v->first < t)
            ++v;
        SplitSample row {t, std::nullopt, std::nullopt};
        if (d != distanceM.end() && d->first == t)
            row.distanceM = d->second;
        if (v != speed.end() && v->first == t)
            row.speed = v->second;
        rows.push_back(row);
    }
    return analyzeSplit(sessionId, rows, speedToMetresPerSecond);
}

} // namespace velmora
