#pragma once

#include <QString>

namespace velmora {

/// The data domain of a metric key: the first part of a key of up to two parts, the second of a
/// longer one ("garmin.training.distance" gives "training"); possibly empty (".x").
QString getDomainTypeStringFromMetric(const QString &metric);

} // namespace velmora
