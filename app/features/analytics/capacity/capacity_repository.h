#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"

#include <QString>

#include <functional>
#include <vector>

namespace velmora {

class DatabaseExecutor;

/// The capacity_estimates rows of sessions and the VO2max values stored with recent sessions.
class CapacityRepository
{
public:
    using UuidGenerator = std::function<QString()>;

    /// Without a generator, ids are random version-4 UUIDs.
    explicit CapacityRepository(DatabaseExecutor &database, UuidGenerator uuid = {});

    /// vo2_max of the ten latest sessions that have one, oldest first.
    Result<std::vector<double>> getRecentSessionVo2MaxValues();
    VoidResult insertEstimate(const QString &metricType, const DateTime &recordedAt,
        const QString &sessionId, const QString &source, double value);
    VoidResult deleteSessionEstimates(const QString &sessionId);

private:
    DatabaseExecutor &m_database;
    UuidGenerator m_uuid;
};

} // namespace velmora
