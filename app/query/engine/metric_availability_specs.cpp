/*
 * Describes which tables and columns show that a metric domain has data, and turns each such check
 * into an SQL probe. buildSpecs assembles the descriptions once; callers find a domain's spec by
 * name, then look for a check that applies to a particular field. A TableCheck gives both the
 * statement to run and the key to cache its result under. It also names its database, since
 * summaries are in SQLite and samples in DuckDB, and the statement text does not show which one it
 * is for.
 */
#include "query/engine/metric_availability_specs.h"

namespace velmora {

namespace {

// With neither condition nor required columns, any row at all in the table counts as data.
TableCheck table(const char *name)
{
    return TableCheck {QString::fromLatin1(name), std::nullopt, {}, {}, DatabaseType::sqlite};
}

// All the listed columns must be filled in the same row: the position check needs latitude and
// longitude together.
TableCheck samples(QStringList columns)
{
    return TableCheck {QStringLiteral("training_samples"), std::nullopt, {}, std::move(columns),
        DatabaseType::duckdb};
}

// The series a ride from a bike computer leaves empty live in a side table of their own.
TableCheck sampleExtras(QStringList columns)
{
    return TableCheck {QStringLiteral("training_sample_extras"), std::nullopt, {},
        std::move(columns), DatabaseType::duckdb};
}

// Matches on the end of the field name. The alternatives are further checks, any of which can also
// show that data exists.
ConditionalTableCheck suffix(
    const char *s, TableCheck check, std::vector<TableCheck> alternatives = {})
{
    return ConditionalTableCheck {
        QString::fromLatin1(s), std::nullopt, std::move(check), std::move(alternatives)};
}

// Matches anywhere in the name, for fields whose ending varies, such as a zone number after
// "hr_zone_".
ConditionalTableCheck contains(const char *s, TableCheck check)
{
    return ConditionalTableCheck {std::nullopt, QString::fromLatin1(s), std::move(check), {}};
}

std::pair<QString, std::vector<TableCheck>> source(const char *integration, const char *tableName)
{
    return {QString::fromLatin1(integration), {table(tableName)}};
}

// All sources share the session table, so the integration column tells them apart. The name is
// passed as an argument for the placeholder; clause and arguments must stay in step.
std::pair<QString, std::vector<TableCheck>> trainingOf(const char *integration)
{
    return {QString::fromLatin1(integration),
        {TableCheck {QStringLiteral("training_sessions"), QStringLiteral("integration = ?"),
            {QString::fromLatin1(integration)}, {}, DatabaseType::sqlite}}};
}

// Power is recorded on the session, on its laps, or both, by every source that measures it,
// so either table having a value makes the power variables available.
ConditionalTableCheck powerCheck(const char *field, const char *column)
{
    TableCheck sessions = table("training_sessions");
    sessions.requiredColumns = {QString::fromLatin1(column)};
    TableCheck laps = table("training_session_laps");
    laps.requiredColumns = {QString::fromLatin1(column)};
    return suffix(field, sessions, {laps});
}

std::vector<std::pair<QString, DomainMetricAvailabilitySpec>> buildSpecs()
{
    std::vector<std::pair<QString, DomainMetricAvailabilitySpec>> specs;
    // The empty second part means that no field of this domain has a check of its own; the source
    // tables alone decide.
    specs.push_back({QStringLiteral("sleep"),
        {{source("oura", "oura_sleeps"), source("polar", "polar_sleeps"),
             source("garmin", "garmin_sleeps"), source("intervals", "intervals_sleeps"),
             source("apple_health", "apple_health_sleeps")},
            {}}});
    specs.push_back({QStringLiteral("activity"),
        {{source("oura", "oura_activity_summary"), source("polar", "polar_activity_summary"),
             source("garmin", "garmin_daily_activity_entities"),
             source("intervals", "intervals_activity_metrics"),
             source("apple_health", "apple_health_activities")},
            {}}});
    specs.push_back({QStringLiteral("training"),
        // A file of any other maker (a TCX from a third-party watch) is stored as "unknown":
        // its sessions are queryable as well.
        {{trainingOf("polar"), trainingOf("garmin"), trainingOf("oura"), trainingOf("intervals"),
             trainingOf("apple_health"), trainingOf("unknown")},
            {suffix("hr_samples", samples({QStringLiteral("hr")})),
                suffix("speed_samples", samples({QStringLiteral("speed")})),
                suffix("cadence_samples", samples({QStringLiteral("cadence")})),
                suffix("power_samples", samples({QStringLiteral("power")})),
                suffix("distance_samples", samples({QStringLiteral("distance")})),
                suffix("altitude_samples", samples({QStringLiteral("altitude")})),
                suffix("rr_samples", sampleExtras({QStringLiteral("rr_interval")})),
                suffix("position_samples",
                    samples({QStringLiteral("latitude"), QStringLiteral("longitude")})),
                contains("hr_zone_", samples({QStringLiteral("hr")})),
                contains("pace_zone_", samples({QStringLiteral("speed")})),
                suffix("power_zones", samples({QStringLiteral("power")})),
                powerCheck("power_average", "power_average"),
                powerCheck("power_max", "power_max")}}});
    specs.push_back({QStringLiteral("stress"),
        {{source("polar", "polar_cardio_load_entities"), source("oura", "oura_stress_entities"),
             source("garmin", "garmin_stress_entities"), source("intervals", "intervals_stresses")},
            {}}});
    specs.push_back({QStringLiteral("sensing"),
        {{source("polar", "polar_sensing_entities"), source("oura", "oura_sensing_entities"),
             source("intervals", "intervals_sensing_entities"),
             source("apple_health", "apple_health_vitals")},
            {}}});
    return specs;
}

} // namespace

const std::vector<std::pair<QString, DomainMetricAvailabilitySpec>> &metricAvailabilitySpecs()
{
    // Built on the first call and kept until the program ends, so the pointers handed out by the
    // lookup below stay valid.
    static const auto specs = buildSpecs();
    return specs;
}

// The name must match exactly, including case. An unknown domain gives nullptr.
const DomainMetricAvailabilitySpec *findMetricAvailabilitySpec(const QString &domain)
{
    for (const auto &[name, spec] : metricAvailabilitySpecs())
        if (name == domain)
            return &spec;
    return nullptr;
}

// The first match in list order wins, so a narrower pattern has to stand before a wider one that
// also fits. "hr_zone_2" has none of the suffixes and is found by its "hr_zone_" part. The result
// points into spec and lives only as long as it does; nullptr means the field has no check of its
// own.
const ConditionalTableCheck *findConditionalCheck(
    const DomainMetricAvailabilitySpec &spec, const QString &field)
{
    for (const ConditionalTableCheck &c : spec.conditionalChecks) {
        if (c.fieldSuffix && field.endsWith(*c.fieldSuffix))
            return &c;
        if (c.fieldContains && field.contains(*c.fieldContains))
            return &c;
    }
    return nullptr;
}

// Asks only whether a row exists, hence the constant and LIMIT 1. Conditions are joined with AND,
// and values stay as placeholders to be bound from whereArgs. The check for "polar" sessions
// becomes SELECT 1 FROM training_sessions WHERE integration = ? LIMIT 1.
QString availabilityStatement(const TableCheck &check)
{
    QStringList conditions;
    if (check.whereClause && !check.whereClause->trimmed().isEmpty())
        conditions << *check.whereClause;
    for (const QString &column : check.requiredColumns)
        conditions << column + QStringLiteral(" IS NOT NULL");
    const QString where = conditions.isEmpty()
        ? QString()
        : QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND "));
    return QStringLiteral("SELECT 1 FROM ") + check.table + QLatin1Char(' ') + where
        + QStringLiteral(" LIMIT 1");
}

// Checks that ask the same question share a key: "hr_samples" and "hr_zone_" both give
// "training|training_samples|hr", so one result serves both.
QString conditionalCacheKey(const QString &domain, const TableCheck &check)
{
    QString key = domain + QLatin1Char('|') + check.table;
    if (check.whereClause)
        key += QLatin1Char('|') + *check.whereClause;
    // The arguments belong in the key because the clause text "integration = ?" is the same for
    // every source.
    if (!check.whereArgs.empty()) {
        QStringList args;
        for (const Value &v : check.whereArgs)
            args << v.toDisplayString();
        key += QLatin1Char('|') + args.join(QLatin1Char(','));
    }
    if (!check.requiredColumns.isEmpty())
        key += QLatin1Char('|') + check.requiredColumns.join(QLatin1Char(','));
    return key;
}

} // namespace velmora
