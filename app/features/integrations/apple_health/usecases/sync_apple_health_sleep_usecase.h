#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/import/apple_health/health_store_types.h"
#include "stores/database/table_row.h"
#include "stores/samples/duckdb/sleep/sleep_samples_data.h"

#include <QList>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

class DeviceService;
class SleepSamplesRepository;
class VelmoraDatabase;

struct SyncAppleHealthSleepParams
{
    std::vector<HealthDataPoint> dataPoints; // the sleep family
    DeviceService &deviceService;
};

/// The vital series of one night, as the sample store takes them.
struct AppleHealthNightVitals
{
    std::vector<TimedValue<double>> breathingRate;
    std::vector<TimedValue<int64_t>> heartRate;
    std::vector<TimedValue<int64_t>> hrv;
};

/// Saves a window's sleep points as nights of apple_health_sleeps, with the heart-rate, HRV and
/// breathing aggregates of the vitals stored for each night, in slices of 20 with a row-by-row
/// retry; then each saved night's stages and vitals go to the sample store. A stored night of
/// the same source whose span a new night overlaps is replaced by it, row and samples.
class SyncAppleHealthSleepUseCase
{
public:
    SyncAppleHealthSleepUseCase(VelmoraDatabase &database, SleepSamplesRepository &samples,
        Logger &log = getLogger("integrations"))
        : m_database(database), m_samples(samples), m_log(log)
    {
    }
    /// The number of nights saved, or a DatabaseSaveFailure.
    Result<int> call(const SyncAppleHealthSleepParams &params);

    /// "hrAvg", "hrMin", "hrMax", "hrvAvg", "hrvMin", "hrvMax", "breathingAvg",
    /// "breathingMin", "breathingMax" of the vitals inside the night's window (the night
    /// widened by 300 s each side, bounds excluded); empty when none lies there.
    static std::map<QString, std::optional<double>> calculateAggregatesForSleep(
        const DateTime &bedtimeStart, const DateTime &bedtimeEnd, const QList<TableRow> &vitals);
    /// (phase, time) pairs, the phase as its position in SleepPhase; entries whose time does not
    /// parse or whose stage is none of "rem", "deep", "light", "awake" are left out.
    static std::vector<TimedValue<int64_t>> parseAppleHealthHypnogram(
        const std::optional<QString> &json);
    static AppleHealthNightVitals extractVitalsSamples(
        const DateTime &bedtimeStart, const DateTime &bedtimeEnd, const QList<TableRow> &vitals);

private:
    VelmoraDatabase &m_database;
    SleepSamplesRepository &m_samples;
    Logger &m_log;
};

} // namespace velmora
