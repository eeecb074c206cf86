#include "features/daily/wellness/daily_metric_readers.h"

#include "features/daily/activity/activity_range_map.h"
#include "features/daily/sensing/sensing_model.h"
#include "features/daily/stress/stress_model.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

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

} // namespace

void registerDailyMetricReaders(ServiceRegistry &registry)
{
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    readers.activity = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        std::optional<QStringList> integrations;
        if (!request.integrations.isEmpty())
            integrations = request.integrations;
        std::optional<QStringList> variables;
        if (!request.variables.isEmpty())
            variables = request.variables;
        return ActivityRangeMap(*database, registry)(
            request.start, request.end, request.getSamples, integrations, variables);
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
        for (const StressModel &m : models.value())
            rows.push_back(m.toMapDomainPrefixed());
        return rows;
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
        return rows;
    };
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
        auto r = ReadinessService::fromRegistry(registry).calculateReadinessForRange(first, last);
        if (r.isFailure())
            return r.error();
        std::vector<std::pair<QDate, ReadinessResult>> out;
        out.reserve(r.value().size());
        for (const auto &[d, s] : r.value())
            out.emplace_back(d, toResult(s));
        return out;
    };
    registerMetricQueryReaders(registry, std::move(readers));
}

} // namespace velmora
