#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

namespace velmora {

/// The key of a polar_sensing_entities row: the record's date as local ISO-8601 text with
/// milliseconds, "_", the source device id. One key per date and device, whichever record
/// type the source happens to list first, so a re-fetch updates the row instead of adding one.
QString polarSensingEntityKey(const DateTime &date, const QString &sourceDeviceId);

} // namespace velmora
