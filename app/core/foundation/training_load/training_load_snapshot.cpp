/*
 * Writes one day's load figures as a value map or as a short line of text.
 */
#include "core/foundation/training_load/training_load_snapshot.h"

namespace velmora {

ValueMap TrainingLoadSnapshot::toJson() const
{
    return ValueMap {{"date", Value(date.toIso8601String())}, {"dailyEffort", Value(dailyEffort)},
        {"atl", Value(atl)}, {"ctl", Value(ctl)}, {"tsb", Value(tsb)}, {"acwr", Value(acwr)}};
}

QString TrainingLoadSnapshot::toString() const
{
    // Daily effort and ratio are left out; figures are rounded to one decimal.
    return QStringLiteral("TrainingLoadSnapshot(date: %1, ATL: %2, CTL: %3, TSB: %4)")
        .arg(date.toString(), QString::number(atl, 'f', 1), QString::number(ctl, 'f', 1),
            QString::number(tsb, 'f', 1));
}

} // namespace velmora
