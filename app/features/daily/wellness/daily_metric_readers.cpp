/*
 * Connects the daily data sources to the metric query engine by installing one reader function per
 * domain. A reader looks up what it needs in the registry when it is called, fetches its range and
 * returns rows whose keys carry the domain as prefix. The activity, stress and sensing readers
 * append the intervals.icu days, which live in tables of their own, through intervalsWellnessRows
 * and appendRows. The readiness readers pass the work to ReadinessService and convert its scores
 * with toResult.
 */
#include "features/daily/wellness/daily_metric_readers.h"

#include "features/daily/activity/activity_range_map.h"
#include "features/daily/generic_period/daily_rows.h"
#include "features/daily/sensing/sensing_model.h"
#include "features/daily/stress/stress_model.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

// Flattens the nested factors into the result type of the query engine; a factor added to the
// score reaches queries only if it is copied here.
ReadinessResult toResult(const ReadinessScore &s)
{
    ReadinessResult r;
    r.score = s.score;
    r.confidence = s.confidence;
    r.sleep = s.factors.sleep;
    r.hrv = s.factors.hrv;
    r.rhr = s.factors.rhr;
    r.tsb = s.factors.tsb;
    return r;
}

// An empty source list means that no source was singled out, so it counts as asking for each one.
bool asksFor(const MetricReadRequest &request, const char *source)
{
    return request.integrations.isEmpty() || request.integrations.contains(QLatin1String(source));
}

/// The intervals.icu wellness days of one table as query rows of the domain: "domainType", the
/// day and source under the domain's keys, and each column that holds a value under its
/// catalogue name. The catalogue offers these metrics once such a day is stored.
Result<QueryRows> intervalsWellnessRows(DatabaseExecutor &database, const TableDescriptor &table,
    const QString &domain, const std::vector<std::pair<const char *, const char *>> &columns,
    const MetricReadRequest &request)
{
    auto rows = dailyRowsNewestFirst(database, table, request.start, request.end);
    if (rows.isFailure())
        return rows.error();
    // For the domain "stress" the prefix is "stress.", giving keys such as "stress.id" and
    // "stress.fatigue".
    const QString p = domain + QLatin1Char('.');
    QueryRows out;
    out.reserve(size_t(rows.value().size()));
    for (const TableRow &r : rows.value()) {
        ValueMap m;
        m.insert(QStringLiteral("domainType"), domain);
        m.insert(p + QStringLiteral("id"), r.value(u"id"));
        m.insert(
            p + QStringLiteral("date"), r.value(u"date").toDateTime().millisecondsSinceEpoch());
        // The source is written twice, under the domain's key and under the bare key, so it can be
        // found with or without knowing the domain.
        m.insert(p + QStringLiteral("integration"), QStringLiteral("intervals"));
        m.insert(QStringLiteral("integration"), QStringLiteral("intervals"));
        // Each pair holds the SQL column first and the catalogue name second; they may differ, as
        // "sp_o2" and "spo2_percentage" do.
        for (const auto &[column, name] : columns) {
            // By SQL name: the fields of these columns are spelled otherwise ("sp_o2").
            const int at = table.indexOfColumn(QString::fromLatin1(column));
            // A column the table does not have gives a negative index and is skipped. A null
            // leaves its key out altogether, so a day without a fatigue value has no
            // "stress.fatigue" entry; the day's row itself is still returned.
            if (at >= 0 && !r.values()[size_t(at)].isNull())
                m.insert(p + QLatin1String(name), r.values()[size_t(at)]);
        }
        out.push_back(std::move(m));
    }
    return out;
}

// Keeps the order, rows before more, without sorting by date across the two. If either side
// failed, its error is the result and the other side's rows are dropped; when both failed, the
// error of rows wins.
Result<QueryRows> appendRows(Result<QueryRows> rows, Result<QueryRows> more)
{
    if (rows.isFailure())
        return rows;
    if (more.isFailure())
        return more.error();
    for (ValueMap &m : more.value())
        rows.value().push_back(std::move(m));
    return rows;
}

} // namespace

void registerDailyMetricReaders(ServiceRegistry &registry)
{
    // Starting from the set already registered keeps the readers of other domains; an empty set
    // here would wipe them out.
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    // The readers capture the registry by reference, so it has to outlive them. The database is
    // looked up on each call, so it need not be registered yet when the readers are installed.
    readers.activity = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        // A query that names no source reads every day source: Garmin days are offered by the
        // catalogue as soon as they are stored, so leaving them out would show none of them.
        std::optional<QStringList> integrations = request.integrations.isEmpty()
            ? QStringList {QStringLiteral("oura"), QStringLiteral("polar"),
                QStringLiteral("garmin")}
            : request.integrations;
        // An empty variable list is passed on as "not given" rather than as a list that selects
        // nothing.
        std::optional<QStringList> variables;
        if (!request.variables.isEmpty())
            variables = request.variables;
        Result<QueryRows> rows = ActivityRangeMap(*database, registry)(
            request.start, request.end, request.getSamples, integrations, variables);
        // The default list above leaves out intervals.icu because its steps are added below; a
        // request that names no source therefore still gets them.
        if (!asksFor(request, "intervals"))
            return rows;
        // The range map reads the makers' day tables; intervals.icu's steps are a table of
        // their own.
        auto steps = intervalsWellnessRows(*database, VelmoraDatabase::intervalsActivityMetrics(),
            QStringLiteral("activity"), {{"steps", "steps"}}, request);
        if (steps.isSuccess())
            for (ValueMap &m : steps.value()) {
                // intervalsWellnessRows writes the day as epoch milliseconds. For activity it is
                // replaced by a local DateTime, whereas the stress and sensing rows from that
                // helper keep the number.
                const Value day = m.value(u"activity.date");
                m.insert(QStringLiteral("activity.date"),
                    DateTime::fromMillisecondsSinceEpoch(day.toInt()).toLocal());
            }
        // A failed steps read skips the loop above and reaches the caller from here as the error
        // of the whole query, even if the range map succeeded.
        return appendRows(std::move(rows), std::move(steps));
    };
    readers.stress = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        auto models = getStressForRange(*database, request.start, request.end);
        if (models.isFailure())
            return models.error();
        QueryRows rows;
        rows.reserve(models.value().size());
        // The model's own map already carries "domainType" and the "stress." prefix, so these rows
        // line up with the intervals.icu rows appended below.
        for (const StressModel &m : models.value())
            rows.push_back(m.toMapDomainPrefixed());
        if (!asksFor(request, "intervals"))
            return rows;
        return appendRows(std::move(rows),
            intervalsWellnessRows(*database, VelmoraDatabase::intervalsStresses(),
                QStringLiteral("stress"),
                {{"stress", "stress"}, {"fatigue", "fatigue"}, {"soreness", "soreness"},
                    {"mood", "mood"}},
                request));
    };
    readers.sensing = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        auto models = getSensingForRange(*database, request.start, request.end);
        if (models.isFailure())
            return models.error();
        QueryRows rows;
        rows.reserve(models.value().size());
        for (const SensingModel &m : models.value())
            rows.push_back(m.toMapDomainPrefixed());
        if (!asksFor(request, "intervals"))
            return rows;
        return appendRows(std::move(rows),
            intervalsWellnessRows(*database, VelmoraDatabase::intervalsSensingEntities(),
                QStringLiteral("sensing"),
                {{"hrv", "hrv"}, {"rhr", "rhr"}, {"vo2max", "vo2_max"}, {"hrv_sdnn", "hrv_sdnn"},
                    {"sp_o2", "spo2_percentage"}},
                request));
    };
    // The service takes a DateTime, so the calendar day is handed over as the start of that local
    // day.
    readers.readiness = [&registry](QDate day) -> Result<ReadinessResult> {
        auto r = ReadinessService::fromRegistry(registry).calculateReadiness(
            DateTime::fromLocalDate(day));
        if (r.isFailure())
            return r.error();
        return toResult(r.value());
    };
    readers.readinessRange
        = [&registry](
              QDate first, QDate last) -> Result<std::vector<std::pair<QDate, ReadinessResult>>> {
        // The whole span goes to the service in one call instead of one per day, and a failure
        // there fails the span as a whole.
        auto r = ReadinessService::fromRegistry(registry).calculateReadinessForRange(first, last);
        if (r.isFailure())
            return r.error();
        std::vector<std::pair<QDate, ReadinessResult>> out;
        out.reserve(r.value().size());
        for (const auto &[d, s] : r.value())
            out.emplace_back(d, toResult(s));
        return out;
    };
    // The assignments above change a local set; it is handed to the registry here, so a reader
    // assigned after this line would not be installed.
    registerMetricQueryReaders(registry, std::move(readers));
}

} // namespace velmora
