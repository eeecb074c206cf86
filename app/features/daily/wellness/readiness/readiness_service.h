#pragma once

#include "core/foundation/registry/service_registry.h"
#include "features/daily/wellness/readiness/readiness_data_source.h"

namespace velmora {

/// Where the score reads the nights; the sleep subsystem registers one.
struct ReadinessNightsSource
{
    ReadinessNightsReader read;
};

/// The readiness entry points: one date, or every day of a range with shared reads.
class ReadinessService
{
public:
    explicit ReadinessService(ReadinessDataSource source);
    /// Nights from the registered ReadinessNightsSource (a failure when none is registered),
    /// training load from the sample store when it is registered and open.
    static ReadinessService fromRegistry(ServiceRegistry &registry);
    /// The same over the stores registered now, copied: for a view's worker, which must not
    /// reach the registry.
    static ReadinessService fromRegisteredStores(ServiceRegistry &registry);

    Result<ReadinessScore> calculateReadiness(const DateTime &date) const;
    /// One score per day of [first, last]; a failing night read fails every day.
    Result<std::vector<std::pair<QDate, ReadinessScore>>> calculateReadinessForRange(
        QDate first, QDate last) const;

private:
    ReadinessDataSource m_source;
};

/// The training-load series of the registered sample store; nothing when it is missing or not open.
ReadinessLoadReader readinessLoadReaderFromRegistry(ServiceRegistry &registry);

} // namespace velmora
