/*
 * Moves step counts between value maps and the sample store, using the period-readings helpers
 * with the steps series. Both directions look the store up in the registry on each call and treat
 * its absence as a normal state. Saving reports write errors to the caller, while reading logs
 * them and gives an empty list.
 */
#include "data/duckdb/steps/step_samples_repository.h"

#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/duckdb_util.h"
#include "data/duckdb/hr/period_samples_store.h"
#include "logger.h"

namespace velmora {

StepSamplesRepository::StepSamplesRepository(ServiceRegistry &registry) : m_registry(registry) {}

VoidResult StepSamplesRepository::saveStepSamples(const std::vector<ValueMap> &items)
{
    Logger &log = getLogger();
    auto service = registeredSampleStore(m_registry);
    if (service) {
        std::vector<PeriodReading> readings;
        readings.reserve(items.size());
        for (const ValueMap &item : items) {
            // The time may arrive as a DateTime or as text; text that does not parse leaves it
            // unset.
            const Value &t = item.value(u"timestamp");
            std::optional<DateTime> time;
            if (t.isDateTime())
                time = t.toDateTime();
            else if (t.isString())
                time = DateTime::tryParse(t.toString());
            auto value = item.value(u"steps").asNumber();
            // An item without a usable time or number is skipped, so one bad entry does not stop
            // the others from being saved.
            if (!time || !value)
                continue;
            // The store takes the source as an integer code and the time as microseconds since the
            // epoch.
            readings.push_back({sourceToInt(item.value(u"integration").toString()),
                                time->microsecondsSinceEpoch(), *value});
        }
        auto written = upsertPeriodReadings(*service, PeriodSeries::steps, readings);
        if (written.isFailure()) {
            log.warning(QStringLiteral("Failed to write step samples to DuckDB: ") + written.error().message);
            log.error(QStringLiteral("Error saving step samples"), written.error().message);
            return written.error();
        }
        log.debug(QStringLiteral("Saved %1 step samples to DuckDB").arg(written.value()));
    }
    log.debug(QStringLiteral("Saved step samples"));
    return {};
}

// Reads the samples of the polar source only. An empty result can mean no samples, no store or a
// failed query; the log tells them apart.
std::vector<ValueMap> StepSamplesRepository::getStepSamplesForRange(const DateTime &from, const DateTime &to)
{
    auto service = registeredSampleStore(m_registry);
    if (!service) {
        getLogger().debug(QStringLiteral("DuckDB not available, would query SQLite instead"));
        return {};
    }
    const int64_t t0 = DuckDBProfiler::nowMs();
    auto rows = readPeriodReadings(*service, PeriodSeries::steps, sourceToInt(QStringLiteral("polar")), from, to);
    if (rows.isFailure()) {
        getLogger().warning(QStringLiteral("DuckDB step query failed: ") + rows.error().message);
        return {};
    }
    printPeriodTiming(QStringLiteral("Step Samples"), DuckDBProfiler::nowMs() - t0, rows.value().size());
    return std::move(rows.value());
}

} // namespace velmora
