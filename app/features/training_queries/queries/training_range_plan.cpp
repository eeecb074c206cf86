/*
 * Turns the asked variables into a plan, then the plan into a SELECT on training_sessions. Names
 * from other domains are dropped first; each remaining one may add a column, raise a flag for
 * something derived from samples, or do neither. The flags do not reach the statement, which takes
 * only the columns from the plan. Dates, integrations and types are bound, not written into the
 * text.
 */
#include "features/training_queries/queries/training_range_plan.h"

#include "stores/database/sql_value.h"
#include "stores/database/table_descriptor.h"

#include <algorithm>

namespace velmora {

namespace {

// A column is kept once, at its first place, since two variables may map to the same one. The
// range query's own type wins over the general one.
void addColumn(TrainingRangePlan &plan, const QString &column)
{
    if (std::any_of(plan.columns.begin(), plan.columns.end(),
            [&](const auto &c) { return c.column == column; }))
        return;
    const SessionColumnType *known = rangeQueryColumnType(column);
    plan.columns.push_back({column, known ? *known : getColumnType(column)});
}

} // namespace

std::optional<QStringList> trainingDomainVariables(const std::optional<QStringList> &variables)
{
    if (!variables)
        return std::nullopt;
    QStringList out;
    for (const QString &v : *variables) {
        const QStringList parts = v.split(QLatin1Char('.'));
        // Keeps "duration", "training.duration" and "x.training.duration"; drops "sleep.duration",
        // and also "sleep.training", where the word is the field and not the domain.
        if (parts.size() == 1 || parts[0] == QLatin1String("training")
            || (parts.size() > 2 && parts[1] == QLatin1String("training")))
            out << v;
    }
    return out;
}

TrainingRangePlan planTrainingRangeQuery(const std::optional<QStringList> &requested)
{
    const std::optional<QStringList> variables = trainingDomainVariables(requested);
    TrainingRangePlan plan;
    for (const char *base : {"id", "start_time", "end_time", "integration", "device_id", "type"})
        addColumn(plan, QString::fromLatin1(base));
    // No list and an empty list give the same plan: the base columns alone.
    if (!variables)
        return plan;
    for (const QString &variable : *variables) {
        const qsizetype dot = variable.indexOf(QLatin1Char('.'));
        const QString field = dot < 0 ? variable : variable.mid(dot + 1);
        const QString last = variable.mid(variable.lastIndexOf(QLatin1Char('.')) + 1);
        if (const SessionVariableColumn *entry = findVariableColumn(field)) {
            if (entry->calculated) {
                // Maximum pace needs the speed series as well, so both flags go up together.
                if (entry->field == QLatin1String("pace_max"))
                    plan.maxPace = plan.speed = true;
                else if (entry->field == QLatin1String("effort_score"))
                    plan.effort = true;
            } else if (isTrainingSessionColumn(entry->column)) {
                // Column names cannot be bound as parameters, so the check above decides what may
                // reach the SQL text.
                addColumn(plan, entry->column);
            } else if (entry->field.endsWith(QLatin1String("_samples"))
                && !plan.sampleLists.contains(entry->field)) {
                plan.sampleLists << entry->field;
            }
        }
        if (field == QLatin1String("hr_samples"))
            plan.heartRate = true;
        else if (field == QLatin1String("speed_samples"))
            plan.speed = true;
        else if (field == QLatin1String("position_samples"))
            plan.position = true;
        // Zones are matched on the last part, so "training.hr_zone_1" and "x.training.hr_zone_1"
        // both count.
        if (last.startsWith(QLatin1String("pace_zone")))
            plan.speed = true;
        else if (last.startsWith(QLatin1String("hr_zone")))
            plan.heartRate = true;
        else if (last.startsWith(QLatin1String("power_zone_")))
            plan.power = true;
        if (variable.contains(QLatin1String("split_type"))
            || variable.contains(QLatin1String("split_difference")))
            plan.splits = true;
    }
    return plan;
}

TrainingRangeStatement trainingRangeStatement(const TrainingRangePlan &plan, const DateTime &start,
    const DateTime &end, const QStringList &integrations, const QStringList &types)
{
    QStringList select;
    for (const auto &c : plan.columns)
        select << quoteIdentifier(c.column);
    TrainingRangeStatement s;
    // Half-open, so a session that starts exactly at midnight belongs to one range only; the
    // end's whole day is included (a calendar day, so a daylight-saving day is not cut short).
    s.sql = QStringLiteral("      SELECT ") + select.join(QStringLiteral(", "))
        + QStringLiteral("\n      FROM training_sessions\n      WHERE start_time >= ? AND "
                         "start_time < ?\n      ");
    // With an end of 7 March 00:00 the bound is 8 March 00:00. The result cache works out the same
    // two bounds for its own lookup, so both have to change together.
    s.params = {Value(storedSeconds(start)), Value(storedSeconds(end.addDays(1)))};
    // Each value is pushed along with its mark, as marks are filled by position: start, end,
    // integrations, types. Two integrations give IN (?,?) and four values so far.
    if (!integrations.isEmpty()) {
        QStringList marks;
        for (const QString &integration : integrations) {
            marks << QStringLiteral("?");
            s.params.push_back(Value(integration));
        }
        s.sql += QStringLiteral("AND integration IN (") + marks.join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    if (!types.isEmpty()) {
        // The type filter after the read compares lower-cased: read what it could keep, and
        // only those sessions' samples.
        QStringList marks;
        for (const QString &type : types) {
            marks << QStringLiteral("?");
            // Only the column is lower-cased here: a type passed as "Run" would match nothing.
            s.params.push_back(Value(type));
        }
        s.sql += QStringLiteral(" AND lower(type) IN (") + marks.join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    s.sql += QStringLiteral("\n      ORDER BY start_time DESC\n      ");
    return s;
}

} // namespace velmora
