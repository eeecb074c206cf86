/*
 * Prepares what a readiness score needs for each day: that day's sleep values, baselines from the
 * surrounding nights and the training balance. fetchRange reads the nights and the load series
 * once for the whole span, sorts the nights, then cuts a window out of them for each date; fetch
 * is the same for a single day. In each window the nights of the date go to extractTodayInputs and
 * the others to computeBaselines. Failing nights fail the call, but a failing load only leaves the
 * balance unset.
 */
#include "features/daily/wellness/readiness/readiness_data_source.h"

#include "core/foundation/logger.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// The baseline window: 30 days of 86400 s before the date and the day after it.
const Duration kBaselineBefore = Duration::seconds(2592000);
const Duration kBaselineAfter = Duration::seconds(86400);

// A stored 0 stands for "no measurement" and becomes an absent value, so it is not scored as a
// real reading.
std::optional<int> presentIfNonZero(int64_t v)
{
    return v == 0 ? std::nullopt : std::optional<int>(int(v));
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

// Divides by the number of values, not by one less: 40 and 60 around a mean of 50 give 10. Like
// mean, it needs at least one value.
double populationStdDev(const std::vector<double> &values, double m)
{
    double sq = 0;
    for (double v : values)
        sq += (v - m) * (v - m);
    return std::sqrt(sq / double(values.size()));
}

// The balance of the day itself; a day past the series' end keeps its last value.
std::optional<double> tsbOfDay(const TrainingLoadData &load, const DateTime &day)
{
    if (load.tsb.empty())
        return 0.0;
    // upper_bound finds the first entry after the day, so the one before it is the latest at or
    // before the day. With entries for the 1st and 3rd, the 2nd reads the 1st and the 9th reads
    // the 3rd; a day before the 1st gets 0.0.
    auto it = load.tsb.upper_bound(day);
    if (it == load.tsb.begin())
        return 0.0;
    return std::prev(it)->second;
}

} // namespace

ReadinessNight ReadinessNight::fromMap(const ValueMap &night)
{
    ReadinessNight n;
    const Value &date = night.value(QStringLiteral("date"));
    // The date may come as epoch milliseconds or as a date-time value; both are accepted.
    n.date = date.isInt() ? DateTime::fromMillisecondsSinceEpoch(date.toInt()) : date.toDateTime();
    n.localDay = n.date.toLocal().date();
    n.durationSec = night.value(QStringLiteral("duration")).toInt();
    n.hrAverage = night.value(QStringLiteral("hr_average")).toInt();
    n.hrvAverage = night.value(QStringLiteral("hrv_average")).toInt();
    const Value &score = night.value(QStringLiteral("sleep_score"));
    if (!score.isNull())
        n.sleepScore = score.toInt();
    return n;
}

ReadinessDataSource::ReadinessDataSource(ReadinessNightsReader nights, ReadinessLoadReader load)
    : m_nights(std::move(nights)), m_load(std::move(load))
{
}

ReadinessDayInputs ReadinessDataSource::extractTodayInputs(
    const std::vector<ReadinessNight> &nights, const DateTime &date)
{
    const ReadinessNight *main = nullptr;
    const QDate day = date.toLocal().date();
    for (const ReadinessNight &n : nights) {
        // Falls back to working out the local day for nights that were not built by fromMap and
        // have no localDay.
        if ((n.localDay.isValid() ? n.localDay : n.date.toLocal().date()) != day)
            continue;
        // The longest sleep of the day counts, so a 3600 s nap loses to a 25200 s night. On equal
        // length the earlier one in the list stays.
        if (!main || n.durationSec > main->durationSec)
            main = &n;
    }
    ReadinessDayInputs in;
    if (!main)
        return in;
    if (main->sleepScore)
        in.sleepScore = int(*main->sleepScore);
    in.hrv = presentIfNonZero(main->hrvAverage);
    in.rhr = presentIfNonZero(main->hrAverage);
    in.sleepSeconds = presentIfNonZero(main->durationSec);
    return in;
}

ReadinessBaselines ReadinessDataSource::computeBaselines(const std::vector<ReadinessNight> &nights)
{
    // The seven nights are counted before zero readings are dropped, so the means may rest on
    // fewer values.
    if (nights.size() < 7)
        return ReadinessBaselines::defaults();
    std::vector<double> hrv;
    std::vector<double> hr;
    for (const ReadinessNight &n : nights) {
        if (n.hrvAverage > 0)
            hrv.push_back(double(n.hrvAverage));
        if (n.hrAverage > 0)
            hr.push_back(double(n.hrAverage));
    }
    if (hrv.empty() || hr.empty())
        return ReadinessBaselines::defaults();
    ReadinessBaselines b;
    b.hrvMean = mean(hrv);
    // The floor of 1.0 keeps nearly identical nights from giving a spread close to zero.
    b.hrvStdDev = std::max(1.0, populationStdDev(hrv, b.hrvMean));
    b.rhrMean = mean(hr);
    b.sampleCount = int(std::max(hrv.size(), hr.size()));
    return b;
}

Result<ReadinessInputBundle> ReadinessDataSource::fetch(const DateTime &date) const
{
    auto days = fetchRange(date.toLocal().date(), date.toLocal().date());
    if (days.isFailure())
        return days.error();
    // The range has the same first and last day, so its one entry is the answer.
    return days.value().front().second;
}

Result<std::vector<std::pair<QDate, ReadinessInputBundle>>> ReadinessDataSource::fetchRange(
    QDate first, QDate last) const
{
    const DateTime firstDay = DateTime::fromLocalDate(first);
    const DateTime lastDay = DateTime::fromLocalDate(last);
    auto maps = m_nights(firstDay.subtract(kBaselineBefore), lastDay.add(kBaselineAfter));
    if (maps.isFailure())
        return maps.error();
    std::vector<ReadinessNight> nights;
    nights.reserve(maps.value().size());
    for (const ValueMap &m : maps.value())
        nights.push_back(ReadinessNight::fromMap(m));
    // The binary search and the early stop in the loop below both rely on this order.
    std::sort(nights.begin(), nights.end(),
        [](const ReadinessNight &a, const ReadinessNight &b) { return a.date < b.date; });

    // One series for the whole range: each date reads its own day of it.
    std::optional<TrainingLoadData> load;
    bool loadFailed = false;
    if (m_load) {
        // The series ends one millisecond before the day after last begins, so it covers the last
        // day in full.
        auto r = m_load(
            firstDay, DateTime::fromLocalDate(last.addDays(1)).subtract(Duration::milliseconds(1)));
        if (r.isFailure()) {
            getLogger("readiness")
                .warning(
                    QStringLiteral("ReadinessDataSource: could not fetch TSB"), r.error().message);
            loadFailed = true;
        } else {
            load = std::move(r.value());
        }
    }

    std::vector<std::pair<QDate, ReadinessInputBundle>> out;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const DateTime day = DateTime::fromLocalDate(d);
        const DateTime from = day.subtract(kBaselineBefore);
        const DateTime to = day.add(kBaselineAfter);
        auto lo = std::lower_bound(nights.begin(), nights.end(), from,
            [](const ReadinessNight &n, const DateTime &t) { return n.date < t; });
        std::vector<ReadinessNight> today;
        std::vector<ReadinessNight> baseline;
        // Nights of the date itself stay out of the baseline, so a day is not measured against
        // itself.
        for (auto it = lo; it != nights.end() && !it->date.isAfter(to); ++it)
            (it->localDay == d ? today : baseline).push_back(*it);
        ReadinessInputBundle bundle;
        bundle.today = extractTodayInputs(today, day);
        bundle.baselines = computeBaselines(baseline);
        // Without a load series tsb stays unset, which differs from the 0.0 that tsbOfDay returns
        // for an empty one.
        if (load && !loadFailed)
            bundle.today.tsb = tsbOfDay(*load, day);
        out.emplace_back(d, std::move(bundle));
    }
    return out;
}

} // namespace velmora
