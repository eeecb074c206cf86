#pragma once

#include "core/types/date_time.h"
#include "core/types/value.h"

#include <QString>

#include <map>

namespace velmora {

/// The training load of one day.
struct TrainingLoadSnapshot
{
    DateTime date;
    double dailyEffort = 0;
    double atl = 0;
    double ctl = 0;
    double tsb = 0;
    double acwr = 0;

    /// {"date": ISO-8601 text, "dailyEffort", "atl", "ctl", "tsb", "acwr"} in this order.
    ValueMap toJson() const;
    /// "TrainingLoadSnapshot(date: 2024-05-01 00:00:00.000, ATL: 12.3, CTL: 40.0, TSB: -27.7)".
    QString toString() const;
};

/// Day-by-day load series: the efforts and the acute and chronic averages derived from them.
struct TrainingLoadData
{
    std::map<DateTime, double> dailyEfforts;
    std::map<DateTime, double> atl;
    std::map<DateTime, double> ctl;
    std::map<DateTime, double> tsb;
    std::map<DateTime, double> acwr;

    /// The last date of ctl with its five figures; today with zeros when there is none.
    TrainingLoadSnapshot getLatest() const;
};

/// Exponential averages of daily efforts: atl with factor 2/(7+1), ctl with 2/(42+1),
/// tsb = ctl - atl, acwr = atl / ctl (0 while ctl is 0). The first date takes its own effort.
/// The averages run over the given dates in order; a caller that wants days without efforts
/// counted as zero fills them in first (see TrainingLoadRepository).
class DailyEffortAggregator
{
public:
    static TrainingLoadData calculateTrainingLoad(const std::map<DateTime, double> &dailyEfforts);
};

} // namespace velmora
