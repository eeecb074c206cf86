/*
 * Turns the points and ranges of a clock graph into smoothed density curves, average markers and
 * half-hour clusters, working on local minutes of the day. For curves, items are grouped by label,
 * reduced to minutes 0..1439, counted per minute, smoothed around the 24-hour circle and scaled so
 * that the peak is 1. Averages group mixed data by label and use the best kind of data present.
 * Clustering ignores labels and bins items by start time. The functions keep no state between
 * calls apart from a kernel table built on first use.
 */
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"

#include <array>
#include <cmath>
#include <map>

namespace velmora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kInvSqrtTwoPi = 0.3989422804014327;

// For minutes 0..1439 the result is 0..720, which is what bounds the kernel table at 721 entries.
// 1430 (23:50) and 10 (00:10) differ by 1420, more than half a day, so the result is 1440 - 1420 =
// 20.
int circularDistance(int a, int b)
{
    const int d = std::abs(a - b);
    return d > 720 ? 1440 - d : d;
}

/// The kernel by circular distance in minutes, computed once: a curve then costs a table
/// look-up per sample and distinct minute instead of an exponential per event.
const std::array<double, 721> &kernelByDistance()
{
    static const std::array<double, 721> table = [] {
        std::array<double, 721> t {};
        for (int d = 0; d <= 720; ++d) {
            const double u = double(d) / ClockGraphKDE::kBandwidthMinutes;
            // The constant factor cancels out when curveFromMinutes divides by the peak; only the
            // ratio between entries shapes a finished curve.
            t[size_t(d)] = kInvSqrtTwoPi * std::exp(-0.5 * u * u);
        }
        return t;
    }();
    return table;
}

/// Items grouped by label, labels in the order of first occurrence.
template<typename T>
std::vector<std::pair<QString, std::vector<const T *>>> groupByLabel(const std::vector<T> &items)
{
    // The groups point into items, so the vector passed in must outlive the result and must not be
    // resized meanwhile.
    std::vector<std::pair<QString, std::vector<const T *>>> groups;
    std::map<QString, size_t> index;
    for (const T &item : items) {
        // groups.size() is the position a new group is about to take. For a label seen before,
        // try_emplace leaves the stored position alone, so the map finds the group while the
        // vector keeps the order.
        auto [it, added] = index.try_emplace(item.label, groups.size());
        if (added)
            groups.push_back({item.label, {}});
        groups[it->second].second.push_back(&item);
    }
    return groups;
}

/// The curve of one series from the minutes of its event times.
std::optional<ClockGraphKDECurve> curveFromMinutes(
    const std::vector<int> &minutes, ClockFormat clockFormat, QRgb color, const QString &label)
{
    if (minutes.empty())
        return std::nullopt;
    // Each value indexes this array directly, so minutes must lie in 0..1439, as minuteOfDay
    // delivers. Repeated minutes add weight rather than work in the loop below.
    std::array<int, 1440> counts {};
    for (int m : minutes)
        ++counts[size_t(m)];
    const auto &kernel = kernelByDistance();
    std::vector<KDESample> samples;
    samples.reserve(ClockGraphKDE::kSamples);
    for (int k = 0; k < ClockGraphKDE::kSamples; ++k) {
        const int at = k * 15;
        double density = 0;
        for (int m = 0; m < 1440; ++m)
            if (counts[size_t(m)])
                density += counts[size_t(m)] * kernel[size_t(circularDistance(at, m))];
        samples.push_back({ClockGraphKDE::sampleTime(k), density});
    }
    // A 12-hour dial shows morning and evening at the same place, so each sample takes on the one
    // 12 hours later: sample 12 (03:00) gains the density of sample 60 (15:00). 48 samples from
    // 00:00 to 11:45 remain. This has to precede the peak search, since the sums can exceed either
    // half's peak.
    if (clockFormat == ClockFormat::hour12) {
        const size_t n = samples.size() / 2;
        std::vector<KDESample> folded;
        folded.reserve(n);
        for (size_t i = 0; i < n; ++i)
            folded.push_back({samples[i].time, samples[i].density + samples[i + n].density});
        samples = std::move(folded);
    }
    double peak = 0;
    for (const KDESample &s : samples)
        if (s.density > peak)
            peak = s.density;
    // Guards the division below; written as a negation, it also turns away a NaN.
    if (!(peak > 0))
        return std::nullopt;
    for (KDESample &s : samples)
        s.density /= peak;
    return ClockGraphKDECurve {label, std::move(samples), 1.0, color, label};
}

// The minute must be 0..1439, because QTime has no hour 24.
DateTime todayAtMinute(const DateTime &now, int minute)
{
    return DateTime::fromLocalDate(now.toLocal().date(), QTime(minute / 60, minute % 60));
}

} // namespace

int minuteOfDay(const DateTime &time)
{
    const DateTime local = time.toLocal();
    return local.hour() * 60 + local.minute();
}

QString clockGraphHourMinuteText(const DateTime &time)
{
    const DateTime local = time.toLocal();
    return QStringLiteral("%1:%2")
        .arg(local.hour(), 2, 10, QLatin1Char('0'))
        .arg(local.minute(), 2, 10, QLatin1Char('0'));
}

// k runs from 0 to 95, so the last sample is 23:45 and the date never changes.
DateTime ClockGraphKDE::sampleTime(int k)
{
    return DateTime::local(2024, 1, 1, (k * 15) / 60, (k * 15) % 60);
}

// Working on absolute times keeps overnight ranges right: 23:00 to 07:00 the next day lasts 8
// hours and gives 03:00.
DateTime ClockGraphKDE::rangeMidpoint(const ClockGraphRange &range)
{
    const int64_t durationUs
        = range.endTime.microsecondsSinceEpoch() - range.time.microsecondsSinceEpoch();
    return range.time.add(Duration::microseconds(durationUs / 2));
}

std::vector<ClockGraphKDECurve> ClockGraphKDE::calculateFromPoints(
    const std::vector<ClockGraphPoint> &points, ClockFormat clockFormat)
{
    std::vector<ClockGraphKDECurve> curves;
    for (const auto &[label, group] : groupByLabel(points)) {
        std::vector<int> minutes;
        minutes.reserve(group.size());
        for (const ClockGraphPoint *p : group)
            minutes.push_back(minuteOfDay(p->time));
        if (auto curve = curveFromMinutes(minutes, clockFormat, group.front()->color, label))
            curves.push_back(std::move(*curve));
    }
    return curves;
}

// A range from 22:00 to 06:00 the next day contributes the minutes 1320, 120 and 360 with equal
// weight, so its length does not add weight. The curve takes the colour of the label's first
// range.
std::vector<ClockGraphKDECurve> ClockGraphKDE::calculateFromRanges(
    const std::vector<ClockGraphRange> &ranges, ClockFormat clockFormat)
{
    std::vector<ClockGraphKDECurve> curves;
    for (const auto &[label, group] : groupByLabel(ranges)) {
        std::vector<int> minutes;
        minutes.reserve(group.size() * 3);
        for (const ClockGraphRange *r : group) {
            minutes.push_back(minuteOfDay(r->time));
            minutes.push_back(minuteOfDay(rangeMidpoint(*r)));
            minutes.push_back(minuteOfDay(r->endTime));
        }
        if (auto curve = curveFromMinutes(minutes, clockFormat, group.front()->color, label))
            curves.push_back(std::move(*curve));
    }
    return curves;
}

// Averages the minutes as directions on a circle. For 1430 and 10 the sines cancel and the cosines
// add up, giving 0 (midnight), where a plain mean would give 720 (noon).
int ClockGraphKDE::circularMeanMinute(const std::vector<int> &minutes)
{
    if (minutes.empty())
        return 0;
    double sinSum = 0;
    double cosSum = 0;
    for (int m : minutes) {
        const double theta = double(m) / 1440.0 * 2.0 * kPi;
        sinSum += std::sin(theta);
        cosSum += std::cos(theta);
    }
    const double n = double(minutes.size());
    double a = std::atan2(sinSum / n, cosSum / n);
    // atan2 answers in -π..π; the times after noon come out negative and are moved up by a full
    // turn.
    if (a < 0)
        a += kTwoPi;
    const long long r = std::llround(a / kTwoPi * 1440.0);
    // Rounding just before midnight can yield 1440, which must become 0 for QTime in
    // todayAtMinute.
    return int(((r % 1440) + 1440) % 1440);
}

std::vector<ClockGraphAverageIndicator> ClockGraphKDE::calculateAverages(
    const ClockGraphDataList &items, const DateTime &now)
{
    struct Group
    {
        QString label;
        std::vector<const ClockGraphKDECurve *> curves;
        std::vector<const ClockGraphRange *> ranges;
        std::vector<const ClockGraphPoint *> points;
    };
    std::vector<Group> groups;
    std::map<QString, size_t> index;
    // Clusters and existing average markers match none of the branches below. Their label still
    // opens a group, but one without data, which yields no marker.
    for (const ClockGraphData &item : items) {
        const QString &label = clockGraphDataLabel(item);
        auto [it, added] = index.try_emplace(label, groups.size());
        if (added)
            groups.push_back({label, {}, {}, {}});
        Group &g = groups[it->second];
        if (const auto *c = std::get_if<ClockGraphKDECurve>(&item))
            g.curves.push_back(c);
        else if (const auto *r = std::get_if<ClockGraphRange>(&item))
            g.ranges.push_back(r);
        else if (const auto *p = std::get_if<ClockGraphPoint>(&item))
            g.points.push_back(p);
    }
    std::vector<ClockGraphAverageIndicator> markers;
    for (const Group &g : groups) {
        std::optional<DateTime> time;
        QRgb color = 0;
        if (!g.curves.empty()) {
            double best = 0;
            for (const ClockGraphKDECurve *c : g.curves)
                for (const KDESample &s : c->samples)
                    if (s.density > best) {
                        best = s.density;
                        time = s.time;
                    }
            color = g.curves.front()->color;
        } else if (!g.ranges.empty()) {
            std::vector<int> minutes;
            for (const ClockGraphRange *r : g.ranges)
                minutes.push_back(minuteOfDay(rangeMidpoint(*r)));
            time = todayAtMinute(now, circularMeanMinute(minutes));
            color = g.ranges.front()->color;
        } else if (!g.points.empty()) {
            std::vector<int> minutes;
            for (const ClockGraphPoint *p : g.points)
                minutes.push_back(minuteOfDay(p->time));
            time = todayAtMinute(now, circularMeanMinute(minutes));
            color = g.points.front()->color;
        }
        if (time)
            markers.push_back({*time, g.label, color, g.label});
    }
    return markers;
}

namespace {

template<typename T>
std::vector<ClockGraphCluster> clusterByStart(const std::vector<T> &items, const QString &variable)
{
    std::vector<ClockGraphCluster> clusters;
    if (items.empty())
        return clusters;
    std::vector<std::vector<const T *>> slots;
    // Maps a half hour of the day (0..47) to its position in slots, with -1 for none yet. Slots
    // are created on first use, so clusters come out in the order of first occurrence, not by time
    // of day.
    std::array<int, 48> slotIndex;
    slotIndex.fill(-1);
    for (const T &item : items) {
        const int slot = minuteOfDay(item.time) / 30;
        if (slotIndex[size_t(slot)] < 0) {
            slotIndex[size_t(slot)] = int(slots.size());
            slots.emplace_back();
        }
        slots[size_t(slotIndex[size_t(slot)])].push_back(&item);
    }
    const double total = double(items.size());
    for (const auto &members : slots) {
        DateTime minTime = members.front()->time;
        DateTime maxTime = members.front()->time;
        double minuteSum = 0;
        for (const T *m : members) {
            if (m->time < minTime)
                minTime = m->time;
            if (m->time > maxTime)
                maxTime = m->time;
            minuteSum += minuteOfDay(m->time);
        }
        // A plain mean is enough here: the members share one half hour, so they cannot straddle
        // midnight. 14:40 and 14:45 give q = 882.5, hour 14 and a remainder of 42.5, rounded to
        // 14:43.
        const double q = minuteSum / double(members.size());
        const int hour = int(std::floor(q / 60.0));
        const long long minute = std::llround(std::fmod(q, 60.0));
        const DateTime day = DateTime::fromLocalDate(members.front()->time.toLocal().date());
        const DateTime mean = DateTime::fromLocalDate(day.date(), QTime(hour, 0))
                                  .add(Duration::minutes(minute)); // 60 rolls into the next hour
        // The intensity is the cluster's share of the items: 4 of 10 give 0.4. Colour and label
        // come from the first member, even when the members belong to different series.
        clusters.push_back({mean, minTime, maxTime, double(members.size()) / total,
            int(members.size()), variable, members.front()->color, members.front()->label});
    }
    return clusters;
}

} // namespace

std::vector<ClockGraphCluster> ClockGraphClustering::clusterTimePoints(
    const std::vector<ClockGraphPoint> &points)
{
    return clusterByStart(points, QStringLiteral("time_points"));
}

std::vector<ClockGraphCluster> ClockGraphClustering::clusterTimeRanges(
    const std::vector<ClockGraphRange> &ranges)
{
    return clusterByStart(ranges, QStringLiteral("time_ranges"));
}

} // namespace velmora
