/*
 * Saves and reads heart-rate samples as the hr series of the period readings. A save flattens its
 * records into one list and upserts that in a single call. Both directions look up the registered
 * store on every call.
 */
#include "stores/samples/duckdb/hr/hr_samples_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"

namespace velmora {

std::vector<PeriodReading> hrReadingsOf(const std::vector<ContinuousHrData> &records)
{
    std::vector<PeriodReading> readings;
    for (const ContinuousHrData &record : records) {
        // One code serves the whole record; a record without data adds no readings.
        const int code = sourceToInt(record.integration);
        for (const auto &[t, hr] : record.data)
            readings.push_back({code, t.microsecondsSinceEpoch(), double(hr)});
    }
    return readings;
}

HrSamplesRepository::HrSamplesRepository(ServiceRegistry &registry) : m_registry(registry)
{
}

VoidResult HrSamplesRepository::saveHrSamples(const std::vector<ContinuousHrData> &records)
{
    auto service = registeredSampleStore(m_registry);
    // Without a store the save still reports success, so the caller cannot tell that nothing was
    // written.
    if (!service)
        return {};
    auto written = upsertPeriodReadings(*service, PeriodSeries::hr, hrReadingsOf(records));
    if (written.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to save HR samples to DuckDB"), written.error().message);
        return written.error();
    }
    return {};
}

// An empty list can mean no store, a failed query or no rows; only the failure logs a warning.
std::vector<ValueMap> HrSamplesRepository::getHrSamplesForRange(
    const DateTime &from, const DateTime &to, const QString &sourceKey)
{
    auto service = registeredSampleStore(m_registry);
    if (!service)
        return {};
    const int64_t t0 = DuckDBProfiler::nowMs();
    auto rows = readPeriodReadings(*service, PeriodSeries::hr, sourceToInt(sourceKey), from, to);
    if (rows.isFailure()) {
        getLogger("samples").warning(
            QStringLiteral("DuckDB HR query failed: ") + rows.error().message);
        return {};
    }
    // Takes the row count before the return below moves the rows out.
    printPeriodTiming(
        QStringLiteral("HR Samples"), DuckDBProfiler::nowMs() - t0, rows.value().size());
    return std::move(rows.value());
}

} // namespace velmora
