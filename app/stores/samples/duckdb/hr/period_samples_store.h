#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace velmora {

class DuckDBService;
struct ContinuousHrData;

/// One reading of a per-source series (heart rate, MET or steps).
struct PeriodReading
{
    int source; // source code
    int64_t timeUs; // instant, microseconds since the epoch
    double value;
};

/// The three per-source series tables, keyed by (source, timestamp).
enum class PeriodSeries { hr, met, steps };

/// The registered, initialised sample store, or null. Looked up on every call because a
/// restore replaces the service.
std::shared_ptr<DuckDBService> registeredSampleStore(ServiceRegistry &registry);

/// Upserts the readings in one transaction: a reading whose time and source repeat keeps the
/// last value; a reading outside the column's range (heart rate 0-255, steps 0-65535, a MET
/// that is not finite) is left out instead of failing the call. Returns the number written.
Result<size_t> upsertPeriodReadings(
    DuckDBService &service, PeriodSeries series, const std::vector<PeriodReading> &readings);

/// Readings of one source in [from, to), in time order, as maps with the keys
/// sourceKeyName ("source" or "integration"), "timestamp" (UTC) and valueKey.
Result<std::vector<ValueMap>> readPeriodReadings(DuckDBService &service, PeriodSeries series,
    int source, const DateTime &from, const DateTime &to);

/// One reading per entry of every record, with the record's source code.
std::vector<PeriodReading> hrReadingsOf(const std::vector<ContinuousHrData> &records);

/// Saves {"integration", "timestamp", valueKey} items of one series through the registered store
/// (nothing when it is missing); items without a time or value are left out. `label` names the
/// series in log lines ("MET", "step").
VoidResult savePeriodItems(ServiceRegistry &registry, PeriodSeries series, QStringView valueKey,
    const QString &label, const std::vector<ValueMap> &items);

/// The "polar" readings of one series in [from, to) through the registered store; empty when it
/// is missing or the query fails. `timingLabel` names the series in the timing line.
std::vector<ValueMap> readPolarPeriodItems(ServiceRegistry &registry, PeriodSeries series,
    const QString &label, const QString &timingLabel, const DateTime &from, const DateTime &to);

/// Prints "⏱️  [label] DuckDB: <ms>ms (<n> samples)" to standard output.
void printPeriodTiming(const QString &label, int64_t ms, size_t rows);

} // namespace velmora
