#pragma once

#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"

#include <QStringView>

namespace velmora {

/// Reads an ISO-8601 duration ("PT1H30M15.5S", "P1DT2H", "PT1.5H", "-PT5S") into a time span.
/// Weeks count 7 days and days 24 hours; the last component may carry a fraction ("." or ",").
/// The result is rounded to whole milliseconds, halves away from zero. Empty text is zero.
/// Years and months ("P1Y", "P1M") have no fixed length and are refused, as is any text that is
/// not a duration; the failure kind is "format".
Result<Duration> parseIso8601Duration(QStringView text);

} // namespace velmora
