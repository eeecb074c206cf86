/*
 * Derives the acute and chronic load series from daily efforts in one pass, and picks out the
 * newest day as a snapshot. The calculation writes its four series under the same dates, so the
 * snapshot can take one date from ctl and look it up in the others.
 */
#include "data/duckdb/training/training_load_data.h"

#include "core/types/clock.h"

namespace velmora {

ValueMap TrainingLoadSnapshot::toJson() const
{
    return ValueMap{{"date", Value(date.toIso8601String())}, {"dailyEffort", Value(dailyEffort)},
                    {"atl", Value(atl)},   {"ctl", Value(ctl)},
                    {"tsb", Value(tsb)},   {"acwr", Value(acwr)}};
}

QString TrainingLoadSnapshot::toString() const
{
    return QStringLiteral("TrainingLoadSnapshot(date: %1, ATL: %2, CTL: %3, TSB: %4)")
        .arg(date.toString(), QString::number(atl, 'f', 1), QString::number(ctl, 'f', 1),
             QString::number(tsb, 'f', 1));
}

TrainingLoadSnapshot TrainingLoadData::getLatest() const
{
    if (ctl.empty())
        return TrainingLoadSnapshot{Clock::system().now(), 0, 0, 0, 0, 0};
    // The map is sorted by date, so its last entry is the newest. A series without that date
    // counts as 0.
    const DateTime t = ctl.rbegin()->first;
    auto at = [&t](const std::map<DateTime, double> &m) {
        auto it = m.find(t);
        return it == m.end() ? 0.0 : it->second;
    };
    return TrainingLoadSnapshot{t, at(dailyEfforts), at(atl), at(ctl), at(tsb), at(acwr)};
}

TrainingLoadData DailyEffortAggregator::calculateTrainingLoad(const std::map<DateTime, double> &efforts)
{
    TrainingLoadData out;
    out.dailyEfforts = efforts;
    const double kAtl = 2.0 / (7 + 1);
    const double kCtl = 2.0 / (42 + 1);
    bool first = true;
    double atl = 0, ctl = 0;
    for (const auto &[day, effort] : efforts) {
        // Starting both averages at the first effort avoids a slow climb from zero.
        if (first) {
            atl = ctl = effort;
            first = false;
        } else {
            // The weights are 0.25 and about 0.047. Efforts of 100 and then 0 give atl 75 and ctl
            // about 95.3, so tsb is about 20.3 and acwr about 0.79.
            atl = effort * kAtl + atl * (1 - kAtl);
            ctl = effort * kCtl + ctl * (1 - kCtl);
        }
        // Dates arrive in ascending order, so the end is the right hint for each insert.
        out.atl.emplace_hint(out.atl.end(), day, atl);
        out.ctl.emplace_hint(out.ctl.end(), day, ctl);
        out.tsb.emplace_hint(out.tsb.end(), day, ctl - atl);
        out.acwr.emplace_hint(out.acwr.end(), day, ctl > 0 ? atl / ctl : 0.0);
    }
    return out;
}

} // namespace velmora
