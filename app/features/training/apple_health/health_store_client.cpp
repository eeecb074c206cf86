/*
 * Answers each read with a failure marked kHealthStoreNotAvailable, whatever the types or range,
 * so callers can tell it from an empty result.
 */
#include "features/training/apple_health/health_store_client.h"

namespace velmora {

Result<std::vector<HealthDataPoint>> UnavailableHealthDataReader::getHealthDataFromTypes(
    const std::vector<HealthDataType> &, const DateTime &, const DateTime &)
{
    return Failure(QStringLiteral("The health store is not available on this platform"),
        QString::fromLatin1(kHealthStoreNotAvailable));
}

} // namespace velmora
