/*
 * Turns session totals into one effort per local day and derives the load series from them.
 * dailyEffortsFromSessionTotals() fills the gaps with zeros, calculateTrainingLoad() runs the
 * averages and then the two series built on them, and getLatest() reads off the last day. The
 * functions keep no state between calls.
 */
#include "core/foundation/training_load/daily_effort_aggregator.h"

#include "core/foundation/types/clock.h"

#include <cmath>

namespace velmora {

TrainingLoadSnapshot TrainingLoadData::getLatest() const
{
    if (ctl.empty())
        return TrainingLoadSnapshot {Clock::system().now(), 0, 0, 0, 0, 0};
    // The map is ordered by day, so its last key is the latest one.
    const DateTime t = ctl.rbegin()->first;
    auto at = [&t](const DailyEfforts &m) {
        auto it = m.find(t);
        return it == m.end() ? 0.0 : it->second;
    };
    return TrainingLoadSnapshot {t, at(daily), at(atl), at(ctl), at(tsb), at(acwr)};
}

DailyEfforts DailyEffortAggregator::calculateEMA(const DailyEfforts &daily, int spanDays)
{
    DailyEfforts out;
    if (daily.empty())
        return out;
    // Span 7 gives alpha 0.25: efforts of 100 and then 0 average 100 and then 75.
    const double alpha = 2.0 / (spanDays + 1.0);
    double average = daily.begin()->second;
    for (auto it = daily.begin(); it != daily.end(); ++it) {
        if (it != daily.begin())
            average = it->second * alpha + average * (1 - alpha);
        out.emplace_hint(out.end(), it->first, average);
    }
    return out;
}

DailyEfforts DailyEffortAggregator::calculateATL(const DailyEfforts &daily)
{
    return calculateEMA(daily, 7);
}
DailyEfforts DailyEffortAggregator::calculateCTL(const DailyEfforts &daily)
{
    return calculateEMA(daily, 42);
}

DailyEfforts DailyEffortAggregator::calculateTSB(const DailyEfforts &atl, const DailyEfforts &ctl)
{
    DailyEfforts out;
    for (const auto &[day, c] : ctl) {
        const auto a = atl.find(day);
        // An acute load of 50 against a chronic load of 40 gives a balance of -10.
        out.emplace_hint(out.end(), day, c - (a == atl.end() ? 0.0 : a->second));
    }
    return out;
}

DailyEfforts DailyEffortAggregator::calculateACWR(const DailyEfforts &atl, const DailyEfforts &ctl)
{
    DailyEfforts out;
    for (const auto &[day, a] : atl) {
        const auto c = ctl.find(day);
        const double chronic = c == ctl.end() ? 0.0 : c->second;
        // 50 over 40 gives 1.25; the test keeps a chronic load of zero from being a divisor.
        out.emplace_hint(out.end(), day, chronic > 0 ? a / chronic : 0.0);
    }
    return out;
}

TrainingLoadData DailyEffortAggregator::calculateTrainingLoad(const DailyEfforts &daily)
{
    TrainingLoadData data;
    data.daily = daily;
    data.atl = calculateATL(daily);
    data.ctl = calculateCTL(daily);
    // Both averages must be ready before this point, as the balance and the ratio read them.
    data.tsb = calculateTSB(data.atl, data.ctl);
    data.acwr = calculateACWR(data.atl, data.ctl);
    return data;
}

std::vector<double> DailyEffortAggregator::predictTSB(
    const std::vector<double> &plannedLoads, double atl, double ctl)
{
    std::vector<double> out;
    out.reserve(plannedLoads.size());
    for (double load : plannedLoads) {
        // The same steps as calculateEMA(): 2/43 is alpha for span 42, and 0.25 below is alpha for
        // span 7. From 40 and 40, a rest day gives about 38.1 - 30 = 8.1.
        ctl = load * 2.0 / 43.0 + ctl * 41.0 / 43.0;
        atl = load * 0.25 + atl * 0.75;
        out.push_back(ctl - atl);
    }
    return out;
}

DailyEfforts DailyEffortAggregator::dailyEffortsFromSessionTotals(
    const std::vector<std::pair<DateTime, double>> &sessionStartsAndTotals,
    const DateTime &firstDay, const DateTime &lastDay)
{
    DailyEfforts out;
    const DateTime first = firstDay.toLocal().startOfDay();
    const DateTime last = lastDay.toLocal().startOfDay();
    // Steps by calendar day, so keys stay at local midnight when a day has 23 or 25 hours. A last
    // day before the first gives an empty map.
    for (DateTime day = first; !day.isAfter(last); day = day.addDays(1))
        out.emplace_hint(out.end(), day, 0.0);
    for (const auto &[start, total] : sessionStartsAndTotals) {
        // One NaN or infinity would carry on into every later average.
        if (!std::isfinite(total))
            continue;
        const auto day = out.find(start.toLocal().startOfDay());
        if (day != out.end())
            day->second += total;
    }
    return out;
}

} // namespace velmora
