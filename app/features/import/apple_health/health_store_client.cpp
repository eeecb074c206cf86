/*
 * Translates health data types to and from their text names through one table, and provides the
 * reader for platforms without a health store, whose queries all fail.
 */
#include "features/import/apple_health/health_store_client.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

using T = HealthDataType;
// The size must match the rows: a surplus row does not compile, while a missing one leaves a null
// name that both lookups would read.
constexpr std::array<std::pair<T, const char *>, 23> kTypeNames {{
    {T::heartRate, "HEART_RATE"},
    {T::distanceWalkingRunning, "DISTANCE_WALKING_RUNNING"},
    {T::steps, "STEPS"},
    {T::activeEnergyBurned, "ACTIVE_ENERGY_BURNED"},
    {T::workout, "WORKOUT"},
    {T::sleepAsleep, "SLEEP_ASLEEP"},
    {T::sleepAwake, "SLEEP_AWAKE"},
    {T::sleepDeep, "SLEEP_DEEP"},
    {T::sleepLight, "SLEEP_LIGHT"},
    {T::sleepRem, "SLEEP_REM"},
    {T::sleepInBed, "SLEEP_IN_BED"},
    {T::sleepUnknown, "SLEEP_UNKNOWN"},
    {T::sleepSession, "SLEEP_SESSION"},
    {T::sleepAwakeInBed, "SLEEP_AWAKE_IN_BED"},
    {T::sleepOutOfBed, "SLEEP_OUT_OF_BED"},
    {T::restingHeartRate, "RESTING_HEART_RATE"},
    {T::heartRateVariabilitySdnn, "HEART_RATE_VARIABILITY_SDNN"},
    {T::respiratoryRate, "RESPIRATORY_RATE"},
    {T::bloodOxygen, "BLOOD_OXYGEN"},
    {T::basalEnergyBurned, "BASAL_ENERGY_BURNED"},
    {T::flightsClimbed, "FLIGHTS_CLIMBED"},
    {T::exerciseTime, "EXERCISE_TIME"},
    {T::bodyTemperature, "BODY_TEMPERATURE"},
}};

} // namespace

// Types without a row all become "OTHER", so that name can't be turned back into a type.
QString healthDataTypeName(HealthDataType type)
{
    for (const auto &[t, name] : kTypeNames)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("OTHER");
}

// The match is exact and case-sensitive: "STEPS" is found, "steps" gives none.
std::optional<HealthDataType> healthDataTypeFromName(const QString &name)
{
    for (const auto &[t, n] : kTypeNames)
        if (name == QLatin1String(n))
            return t;
    return std::nullopt;
}

// Ignores its arguments and fails instead of returning an empty list, so callers can tell a
// missing store from a period without data.
Result<std::vector<HealthDataPoint>> UnavailableHealthDataReader::getHealthDataFromTypes(
    const std::vector<HealthDataType> &, const DateTime &, const DateTime &)
{
    return Failure(QStringLiteral("The health store is not available on this platform"),
        FailureKind::unavailable);
}

} // namespace velmora
