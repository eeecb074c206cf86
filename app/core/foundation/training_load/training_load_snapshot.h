#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QString>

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

} // namespace velmora
