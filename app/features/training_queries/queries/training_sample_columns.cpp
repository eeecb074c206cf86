/*
 * Picks the stored sample series a query needs: each variable name adds at most one column, and
 * three flags can add more.
 */
#include "features/training_queries/queries/training_sample_columns.h"

namespace velmora {

std::optional<std::set<SampleColumn>> trainingSampleColumnsForRangeQuery(
    const std::optional<QStringList> &variables, bool heartRate, bool position, bool speed)
{
    // No result differs from an empty set: names that match no branch are skipped, so a non-empty
    // list can still give an empty set.
    if (!variables || variables->isEmpty())
        return std::nullopt;
    std::set<SampleColumn> columns;
    for (const QString &variable : *variables) {
        // Only the part after the last dot counts: "a.b.hr_samples" gives "hr_samples". Without a
        // dot lastIndexOf is -1, so mid(0) keeps the whole name.
        const QString last = variable.mid(variable.lastIndexOf(QLatin1Char('.')) + 1);
        if (last == QLatin1String("hr_samples") || last.startsWith(QLatin1String("hr_zone")))
            columns.insert(SampleColumn::hr);
        else if (last == QLatin1String("speed_samples")
            || last.startsWith(QLatin1String("pace_zone")) || last == QLatin1String("pace_max"))
            columns.insert(SampleColumn::speed);
        else if (last == QLatin1String("position_samples"))
            columns.insert(SampleColumn::position);
        else if (last == QLatin1String("altitude_samples"))
            columns.insert(SampleColumn::altitude);
        else if (last == QLatin1String("distance_samples")
            || last == QLatin1String("total_distance"))
            columns.insert(SampleColumn::distance);
        else if (last == QLatin1String("cadence_samples"))
            columns.insert(SampleColumn::cadence);
        else if (last == QLatin1String("power_samples")
            || last.startsWith(QLatin1String("power_zone")))
            columns.insert(SampleColumn::power);
    }
    // A flag can repeat a column already chosen by name; the set keeps it once.
    if (heartRate)
        columns.insert(SampleColumn::hr);
    if (speed)
        columns.insert(SampleColumn::speed);
    if (position)
        columns.insert(SampleColumn::position);
    return columns;
}

} // namespace velmora
