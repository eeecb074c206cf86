#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/daily_activity.h"

#include <QString>

#include <optional>

namespace velmora {

/// One day of a Polar export's daily activity files as a `DailyActivity`: totals, time per
/// activity level and the day's step and MET samples. Pure; the import runs it on a worker.
namespace PolarHistoryActivityParser {

/// The file's text decoded as one JSON object; none for text that is not one (logged).
std::optional<DailyActivity> parseActivityFromJsonString(
    const QString &text, Logger &logger = getLogger("integrations"));

/// None without a date, for a day without any activity, and for a day whose date, totals or
/// levels cannot be read (logged). A sample that cannot be read is logged and left out; the
/// rest of the day stays.
std::optional<DailyActivity> parseActivity(
    const ValueMap &day, Logger &logger = getLogger("integrations"));

} // namespace PolarHistoryActivityParser

} // namespace velmora
