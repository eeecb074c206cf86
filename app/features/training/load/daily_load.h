#pragma once

#include "core/types/date_time.h"

#include <QString>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace velmora {

/// Day (local midnight) -> load of that day.
using DailyLoads = std::map<DateTime, double>;

/// Acute (7-day) and chronic (42-day) exponential loads with balance and ratio per day.
struct DailyLoadSeries
{
    DailyLoads daily;
    DailyLoads atl;
    DailyLoads ctl;
    DailyLoads tsb;
    DailyLoads acwr;
};

/// Six bands of training balance, from worn out to rested.
enum class FormCategory { overreached, veryFatigued, fatigued, neutral, fresh, veryFresh };

FormCategory formCategoryForTsb(double tsb);
uint32_t formCategoryColor(FormCategory category); // ARGB
QString formCategoryLabel(FormCategory category);  // "Very Fresh"
QString toText(FormCategory category);             // "FormCategory.veryFresh"

/// Exponential average over the days present, seeded with the first day's load;
/// alpha = 2 / (span + 1). Days missing from the input neither decay nor appear.
DailyLoads calculateEMA(const DailyLoads &daily, int spanDays);
DailyLoads calculateATL(const DailyLoads &daily);
DailyLoads calculateCTL(const DailyLoads &daily);
DailyLoads calculateTSB(const DailyLoads &atl, const DailyLoads &ctl);
DailyLoads calculateACWR(const DailyLoads &atl, const DailyLoads &ctl);
DailyLoadSeries calculateDailyLoadSeries(const DailyLoads &daily);

/// Balance after each planned day, starting from the current acute and chronic loads.
std::vector<double> predictTSB(const std::vector<double> &plannedLoads, double atl, double ctl);

/// A day's load is the sum of its sessions' totals, on the session start's local day; every
/// day of [firstDay, lastDay] is present, days without sessions at 0, so the averages decay.
DailyLoads dailyLoadsFromSessionTotals(
    const std::vector<std::pair<DateTime, double>> &sessionStartsAndTotals,
    const DateTime &firstDay, const DateTime &lastDay);

} // namespace velmora
