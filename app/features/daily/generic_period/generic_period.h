#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"

#include <vector>

namespace velmora {

enum class GenericPeriodType { heartRate = 0, met = 1, steps = 2 };

/// One intraday sample of one kind on its way to the sample store.
struct GenericPeriodEntity
{
    DateTime timestamp;
    double value = 0;
    GenericPeriodType type = GenericPeriodType::heartRate;
    int integration = 6; // the sample store's source code

    bool operator==(const GenericPeriodEntity &) const = default;
};

std::vector<GenericPeriodEntity> continuousHrToGenericPeriodEntities(const ContinuousHrData &day);
/// Heart rate, MET and steps each in one write; a later sample of the same source and instant wins.
VoidResult saveGenericPeriod(
    ServiceRegistry &registry, const std::vector<GenericPeriodEntity> &samples);
/// True when `samples` hold heart-rate readings and the sample store already holds each of them
/// (same source, instant and beats): storing them again would add nothing. Readings the store
/// never keeps (outside 0-255) and other kinds are not looked at.
bool storesHeartRateReadings(
    ServiceRegistry &registry, const std::vector<GenericPeriodEntity> &samples);
/// Every day is tried; a failing day is logged and the call fails after the rest are stored.
VoidResult saveContinuousHrData(
    ServiceRegistry &registry, const std::vector<ContinuousHrData> &days);
/// Oura heart-rate items ("timestamp", "bpm") per local calendar day, days in order of first
/// appearance. A malformed item fails the call.
Result<std::vector<ContinuousHrData>> convertOuraHrDataToContinuousHrData(const ValueList &items);

} // namespace velmora
