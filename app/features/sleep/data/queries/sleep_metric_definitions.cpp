/*
 * Ties the app's sleep field names to the database columns of Apple Health, Polar and Oura, and
 * works out from that what a query has to read. The per-source lists are the base data; the
 * lookups, column maps and query selections are all derived from them. buildSleepQuerySelection
 * joins a source's list with the computed fields, resolves the requested names through the lookup
 * and adds the columns they need to the caller's base columns. The lists and column maps are built
 * on first use and shared from then on.
 */
#include "features/sleep/data/queries/sleep_metric_definitions.h"

namespace velmora {
namespace {

using T = SleepMetricValueType;

// Builds a definition backed by a column. Computed fields are assembled separately, because they
// have no column to pass.
SleepMetricDefinition def(const char *field, const char *column, T type, QStringList aliases = {})
{
    return {
        QString::fromLatin1(field), QString::fromLatin1(column), type, std::move(aliases), false};
}

} // namespace

// The aliases let a caller ask by the column's own name or another spelling: time_in_bed finds
// total_time_in_bed, and hr_avg finds hr_average. Whichever spelling is used, the request is
// recorded under the field name in first position.
const std::vector<SleepMetricDefinition> &appleHealthSleepMetricDefinitions()
{
    // Initialised on the first call and alive until the program ends, so the returned reference
    // stays valid and the static column maps can build on it without depending on initialisation
    // order.
    static const std::vector<SleepMetricDefinition> list {
        def("start_time", "bedtime_start", T::dateTimeType),
        def("end_time", "bedtime_end", T::dateTimeType),
        def("duration", "total_sleep_duration", T::intType,
            {QStringLiteral("total_sleep_duration")}),
        def("date", "day", T::stringType),
        def("light_sleep_duration", "light_sleep_duration", T::intType),
        def("deep_sleep_duration", "deep_sleep_duration", T::intType),
        def("rem_sleep_duration", "rem_sleep_duration", T::intType),
        def("awake_duration", "awake_duration", T::intType),
        def("unrecognized_sleep_duration", "unrecognized_sleep_duration", T::intType),
        def("total_time_in_bed", "time_in_bed", T::intType, {QStringLiteral("time_in_bed")}),
        def("efficiency", "sleep_efficiency", T::doubleType, {QStringLiteral("sleep_efficiency")}),
        def("latency", "latency", T::intType),
        def("rem_sleep_percentage", "rem_sleep_percentage", T::doubleType),
        def("deep_sleep_percentage", "deep_sleep_percentage", T::doubleType),
        def("light_sleep_percentage", "light_sleep_percentage", T::doubleType),
        def("awake_percentage", "awake_percentage", T::doubleType),
        def("hr_average", "heart_rate_avg", T::intType, {QStringLiteral("hr_avg")}),
        def("hr_min", "heart_rate_min", T::intType),
        def("hr_max", "heart_rate_max", T::intType),
        def("hrv_average", "hrv_avg", T::intType, {QStringLiteral("hrv_avg")}),
        def("hrv_min", "hrv_min", T::intType),
        def("hrv_max", "hrv_max", T::intType),
        def("breathing_average", "breathing_rate_avg", T::doubleType,
            {QStringLiteral("breathing_rate_avg")}),
        def("breathing_min", "breathing_rate_min", T::doubleType,
            {QStringLiteral("breathing_rate_min")}),
        def("breathing_max", "breathing_rate_max", T::doubleType,
            {QStringLiteral("breathing_rate_max")}),
    };
    return list;
}

// Two fields read total_interruption_duration: awake_duration and the field of the same name.
// There is no duration entry, so that name resolves to the computed field once the lists are
// joined.
const std::vector<SleepMetricDefinition> &polarSleepMetricDefinitions()
{
    static const std::vector<SleepMetricDefinition> list {
        def("start_time", "start_time", T::dateTimeType),
        def("end_time", "end_time", T::dateTimeType),
        def("date", "date", T::stringType),
        def("light_sleep_duration", "light_sleep", T::intType),
        def("deep_sleep_duration", "deep_sleep", T::intType),
        def("rem_sleep_duration", "rem_sleep", T::intType),
        def("awake_duration", "total_interruption_duration", T::intType),
        def("unrecognized_sleep_duration", "unrecognized_sleep", T::intType),
        def("sleep_phase", "hypnogram", T::stringType),
        def("sleep_score", "sleep_score", T::intType),
        def("hr_average", "heart_rate_avg", T::intType),
        def("hr_min", "heart_rate_min", T::intType),
        def("hr_max", "heart_rate_max", T::intType),
        def("hrv_average", "hrv_avg", T::intType),
        def("hrv_min", "hrv_min", T::intType),
        def("hrv_max", "hrv_max", T::intType),
        def("breathing_average", "breathing_rate_avg", T::doubleType),
        def("breathing_min", "breathing_rate_min", T::doubleType),
        def("breathing_max", "breathing_rate_max", T::doubleType),
        def("total_interruption_duration", "total_interruption_duration", T::intType),
        def("short_interruption_duration", "short_interruption_duration", T::intType),
        def("long_interruption_duration", "long_interruption_duration", T::intType),
        def("sleep_charge", "sleep_charde", T::intType),
        def("sleep_goal", "sleep_goal", T::intType),
        def("sleep_rating", "sleep_rating", T::intType),
        def("ans_charge", "ans_charge", T::doubleType),
        def("ans_charge_status", "ans_charge_status", T::intType),
        def("nightly_recharge_status", "nightly_recharge_status", T::intType),
    };
    return list;
}

// The value type belongs to the source and not to the field: efficiency is an int here and a
// double for Apple Health, while hr_average is the other way round. Don't carry a type over from
// another source's list.
const std::vector<SleepMetricDefinition> &ouraSleepMetricDefinitions()
{
    static const std::vector<SleepMetricDefinition> list {
        def("start_time", "bedtime_start", T::dateTimeType),
        def("end_time", "bedtime_end", T::dateTimeType),
        def("duration", "total_sleep_duration", T::intType),
        def("deep_sleep_duration", "deep_sleep_duration", T::intType),
        def("light_sleep_duration", "light_sleep_duration", T::intType),
        def("rem_sleep_duration", "rem_sleep_duration", T::intType),
        def("awake_duration", "awake_time", T::intType),
        def("efficiency", "efficiency", T::intType),
        def("latency", "latency", T::intType),
        def("hr_average", "average_heart_rate", T::doubleType),
        def("hr_min", "min_heart_rate", T::doubleType),
        def("hr_max", "max_heart_rate", T::doubleType),
        def("hrv_average", "average_hrv", T::intType),
        def("hrv_min", "min_hrv", T::intType),
        def("hrv_max", "max_hrv", T::intType),
        def("breathing_average", "average_breath", T::doubleType),
        def("sleep_score", "sleep_score", T::intType),
        def("readiness_score", "readiness_score", T::intType),
        def("sleep_phase", "sleep_phase5_min", T::stringType),
        def("total_time_in_bed", "time_in_bed", T::intType),
        def("type", "type", T::stringType),
    };
    return list;
}

// The name duration also occurs in the Apple Health and Oura lists, which makes the order in which
// the lists are joined matter.
const std::vector<SleepMetricDefinition> &computedSleepMetricDefinitions()
{
    static const std::vector<SleepMetricDefinition> list = [] {
        std::vector<SleepMetricDefinition> out;
        for (auto [name, type] : std::initializer_list<std::pair<const char *, T>> {
                 {"duration", T::intType}, {"start_time_from_midnight_minutes", T::intType},
                 {"start_time_from_midnight_seconds", T::intType},
                 {"start_time_from_midnight_hours", T::intType},
                 {"end_time_from_midnight_minutes", T::intType},
                 {"end_time_from_midnight_seconds", T::intType},
                 {"end_time_from_midnight_hours", T::intType}, {"weekday", T::stringType},
                 {"weekday_number", T::intType}})
            out.push_back({QString::fromLatin1(name), std::nullopt, type, {}, true});
        return out;
    }();
    return list;
}

QHash<QString, SleepMetricDefinition> buildSleepMetricDefinitionLookup(
    const std::vector<SleepMetricDefinition> &definitions)
{
    QHash<QString, SleepMetricDefinition> out;
    for (const SleepMetricDefinition &d : definitions) {
        out.insert(d.fieldName, d);
        // Aliases share the hash with field names, so an alias equal to an earlier field name
        // would take that field's place. Check a new alias against the whole list.
        for (const QString &alias : d.aliases)
            out.insert(alias, d);
    }
    return out;
}

QHash<QString, QStringList> buildSleepColumnToCanonicalFieldMap(
    const std::vector<SleepMetricDefinition> &definitions)
{
    QHash<QString, QStringList> out;
    // The first sight of a column creates its empty list, and fields sharing the column then
    // collect there: Polar's total_interruption_duration yields awake_duration, then
    // total_interruption_duration. Definitions without a column are passed over.
    for (const SleepMetricDefinition &d : definitions)
        if (d.columnName)
            out[*d.columnName] << d.fieldName;
    return out;
}

// Aliases do not show up in the result: heart_rate_avg leads to hr_average alone, not to hr_avg as
// well.
const QHash<QString, QStringList> &appleHealthSleepColumnToVariableMap()
{
    static const auto map
        = buildSleepColumnToCanonicalFieldMap(appleHealthSleepMetricDefinitions());
    return map;
}

const QHash<QString, QStringList> &polarSleepColumnToVariableMap()
{
    static const auto map = buildSleepColumnToCanonicalFieldMap(polarSleepMetricDefinitions());
    return map;
}

const QHash<QString, QStringList> &ouraSleepColumnToVariableMap()
{
    static const auto map = buildSleepColumnToCanonicalFieldMap(ouraSleepMetricDefinitions());
    return map;
}

// Widens the base columns and types by what the requested fields need; a base column is never
// dropped.
SleepQuerySelection buildSleepQuerySelection(
    const QHash<QString, SleepMetricValueType> &baseColumnTypes, const QStringList &baseColumns,
    const std::vector<SleepMetricDefinition> &definitions,
    const std::optional<QStringList> &requestedFields)
{
    std::vector<SleepMetricDefinition> working = definitions;
    // The computed fields go last so that they win in the lookup. For Apple Health, duration thus
    // resolves to the computed field and adds no column, while total_sleep_duration still finds
    // the Apple Health entry and adds that column. Both are recorded as duration.
    working.insert(working.end(), computedSleepMetricDefinitions().begin(),
        computedSleepMetricDefinitions().end());
    const auto lookup = buildSleepMetricDefinitionLookup(working);
    SleepQuerySelection out {baseColumns, baseColumnTypes, {}};
    // No request leaves the base selection as it is, with requestedFields empty.
    if (!requestedFields)
        return out;
    for (const QString &field : *requestedFields) {
        auto it = lookup.find(field);
        // A name the source doesn't know is skipped without an error, so sleep_score simply drops
        // out for Apple Health.
        if (it == lookup.end())
            continue;
        // Recording the field name instead of the spelling used merges duplicates: hr_avg and
        // hr_average together give one hr_average.
        if (!out.requestedFields.contains(it->fieldName))
            out.requestedFields << it->fieldName;
        // A computed field brings no column along. The start and end it is derived from must be
        // among the base columns or be requested too.
        if (it->isComputed || !it->columnName)
            continue;
        if (!out.selectedColumns.contains(*it->columnName))
            out.selectedColumns << *it->columnName;
        // This replaces a type the base gave for the same column, so the source's definition
        // decides how the column is read.
        out.columnTypes.insert(*it->columnName, it->valueType);
    }
    return out;
}

} // namespace velmora
