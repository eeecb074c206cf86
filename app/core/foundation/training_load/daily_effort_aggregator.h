#pragma once

#include "core/foundation/training_load/training_load_snapshot.h"

#include <map>
#include <utility>
#include <vector>

namespace velmora {

/// Day (local midnight) -> load of that day.
using DailyEfforts = std::map<DateTime, double>;

/// Day-by-day load: the daily efforts with the acute and chronic averages, the balance and the
/// ratio derived from them. All five maps have the same days.
struct TrainingLoadData
{
    DailyEfforts daily;
    DailyEfforts atl;
    DailyEfforts ctl;
    DailyEfforts tsb;
    DailyEfforts acwr;

    /// The last day of ctl with its five figures; now (local) with zeros when there is none.
    TrainingLoadSnapshot getLatest() const;
};

/// Exponential load averages over daily efforts: acute (span 7) and chronic (span 42).
class DailyEffortAggregator
{
public:
    static TrainingLoadData calculateTrainingLoad(const DailyEfforts &daily);
    static DailyEfforts calculateATL(const DailyEfforts &daily);
    static DailyEfforts calculateCTL(const DailyEfforts &daily);
    /// Seeded with the first day's effort; alpha = 2 / (span + 1). The average steps once per
    /// day present: days missing from the input neither decay it nor appear.
    static DailyEfforts calculateEMA(const DailyEfforts &daily, int spanDays);
    /// CTL - ATL for every day of ctl (a missing ATL counts 0).
    static DailyEfforts calculateTSB(const DailyEfforts &atl, const DailyEfforts &ctl);
    /// ATL / CTL for every day of atl; 0 where CTL is not above 0.
    static DailyEfforts calculateACWR(const DailyEfforts &atl, const DailyEfforts &ctl);
    /// Balance after each planned day, starting from the current acute and chronic loads.
    static std::vector<double> predictTSB(
        const std::vector<double> &plannedLoads, double atl, double ctl);

    /// A day's effort is the sum of its sessions' totals, on the session start's local day;
    /// every day of [firstDay, lastDay] is present, days without sessions at 0, so that the
    /// averages decay over rest days. Sessions outside the range and non-finite totals are left
    /// out.
    static DailyEfforts dailyEffortsFromSessionTotals(
        const std::vector<std::pair<DateTime, double>> &sessionStartsAndTotals,
        const DateTime &firstDay, const DateTime &lastDay);
};

} // namespace velmora
