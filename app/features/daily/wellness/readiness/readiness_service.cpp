/*
 * Connects the readiness score to the registered stores. The two factories wrap the stores in
 * reader functions and hand them to a ReadinessDataSource; the calculate methods fetch input
 * bundles from it and score them with readinessFromBundle. The factories differ in when the stores
 * are looked up: at each read, or once when the service is made.
 */
#include "features/daily/wellness/readiness/readiness_service.h"

#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_load_repository.h"

namespace velmora {

ReadinessService::ReadinessService(ReadinessDataSource source) : m_source(std::move(source))
{
}

namespace {

Result<std::optional<TrainingLoadData>> readTrainingLoad(
    DuckDBService *service, const DateTime &windowStart, const DateTime &windowEnd)
{
    // A missing or closed store is a success without data, so the score can go on without a
    // training balance; only a failed query is an error.
    if (!service || !service->isInitialized())
        return std::optional<TrainingLoadData>();
    TrainingLoadRepository repository(*service);
    auto data = repository.getTrainingLoadData(windowStart, windowEnd);
    if (data.isFailure())
        return data.error();
    return std::optional<TrainingLoadData>(std::move(data.value()));
}

Result<std::vector<ValueMap>> readNights(
    const ReadinessNightsSource *source, const DateTime &start, const DateTime &end)
{
    // Nights are required, unlike the training load, so a missing source is a failure and not an
    // empty list.
    if (!source || !source->read)
        return Failure(QStringLiteral("The sleep store is not registered"), FailureKind::state);
    return source->read(start, end);
}

} // namespace

ReadinessLoadReader readinessLoadReaderFromRegistry(ServiceRegistry &registry)
{
    // The registry is captured by reference and must outlive the reader. Looking the store up on
    // each call picks up one registered later.
    return [&registry](const DateTime &windowStart, const DateTime &windowEnd) {
        return readTrainingLoad(registry.tryFind<DuckDBService>().get(), windowStart, windowEnd);
    };
}

ReadinessService ReadinessService::fromRegistry(ServiceRegistry &registry)
{
    ReadinessNightsReader nights = [&registry](const DateTime &start, const DateTime &end) {
        // The handle from tryFind lives until the return statement ends, so the raw pointer is
        // used only while its holder exists.
        return readNights(registry.tryFind<ReadinessNightsSource>().get(), start, end);
    };
    return ReadinessService(
        ReadinessDataSource(std::move(nights), readinessLoadReaderFromRegistry(registry)));
}

ReadinessService ReadinessService::fromRegisteredStores(ServiceRegistry &registry)
{
    // The lambda keeps the handle found now; a source registered afterwards is not seen, and a
    // lookup that found none fails at each read.
    ReadinessNightsReader nights
        = [source = registry.tryFind<ReadinessNightsSource>()](const DateTime &start,
              const DateTime &end) { return readNights(source.get(), start, end); };
    ReadinessLoadReader load = [service = registry.tryFind<DuckDBService>()](
                                   const DateTime &windowStart, const DateTime &windowEnd) {
        return readTrainingLoad(service.get(), windowStart, windowEnd);
    };
    return ReadinessService(ReadinessDataSource(std::move(nights), std::move(load)));
}

Result<ReadinessScore> ReadinessService::calculateReadiness(const DateTime &date) const
{
    auto bundle = m_source.fetch(date);
    if (bundle.isFailure())
        return bundle.error();
    return readinessFromBundle(bundle.value());
}

Result<std::vector<std::pair<QDate, ReadinessScore>>> ReadinessService::calculateReadinessForRange(
    QDate first, QDate last) const
{
    auto bundles = m_source.fetchRange(first, last);
    if (bundles.isFailure())
        return bundles.error();
    std::vector<std::pair<QDate, ReadinessScore>> out;
    out.reserve(bundles.value().size());
    // Scoring cannot fail, so the result has one entry per fetched bundle, in the same order.
    for (const auto &[day, bundle] : bundles.value())
        out.emplace_back(day, readinessFromBundle(bundle));
    return out;
}

} // namespace velmora
