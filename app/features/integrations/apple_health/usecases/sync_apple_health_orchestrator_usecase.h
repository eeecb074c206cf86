#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/utils/date_time_range.h"
#include "features/import/apple_health/health_store_client.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class DeviceService;
class SyncAppleHealthActivityUseCase;
class SyncAppleHealthSleepUseCase;
class SyncAppleHealthVitalsUseCase;
class SyncAppleHealthWorkoutUseCase;

using AppleHealthProgress = std::function<void(
    const QString &key, int step, int totalCount, const QString &statusMessage)>;

struct SyncAppleHealthOrchestratorParams
{
    DateTime startDate;
    DateTime endDate;
    std::vector<HealthDataType> dataTypes;
    AppleHealthProgress onProgress;
    /// When set, every type but the daily-activity ones is read over this window instead:
    /// windows from noon to noon keep each night whole with its vitals, while days (summed
    /// per local day) keep the midnight window.
    std::optional<DateTimeRange> nightWindow = std::nullopt;
};

/// Records saved per key: "SLEEP_ALL", "ACTIVITY_ALL", else the data type's name.
struct SyncAppleHealthOrchestratorResult
{
    QMap<QString, int> recordsByType;
    int getTotalCount() const;
};

bool isAppleHealthSleepType(HealthDataType type);
bool isAppleHealthActivityType(HealthDataType type);
bool isAppleHealthVitalsType(HealthDataType type);

/// One window: reads the chosen types' points, cleans them and saves the families in the order
/// vitals, sleep, daily activity, the rest (workouts). A family that fails counts 0 and the
/// walk goes on; only a failed read fails the window, with a DataFetchFailure.
class SyncAppleHealthOrchestratorUseCase
{
public:
    SyncAppleHealthOrchestratorUseCase(HealthDataReader &reader, HealthKitWorkoutClient &client,
        DeviceService &deviceService, SyncAppleHealthSleepUseCase &sleep,
        SyncAppleHealthActivityUseCase &activity, SyncAppleHealthWorkoutUseCase &workout,
        SyncAppleHealthVitalsUseCase &vitals)
        : m_reader(reader), m_client(client), m_devices(deviceService), m_sleep(sleep),
          m_activity(activity), m_workout(workout), m_vitals(vitals)
    {
    }
    Result<SyncAppleHealthOrchestratorResult> call(const SyncAppleHealthOrchestratorParams &params);

private:
    int processDataType(HealthDataType type, const std::vector<HealthDataPoint> &points);

    HealthDataReader &m_reader;
    HealthKitWorkoutClient &m_client;
    DeviceService &m_devices;
    SyncAppleHealthSleepUseCase &m_sleep;
    SyncAppleHealthActivityUseCase &m_activity;
    SyncAppleHealthWorkoutUseCase &m_workout;
    SyncAppleHealthVitalsUseCase &m_vitals;
};

} // namespace velmora
