#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

namespace velmora::graph_dates {

/// ISO 8601 week number (1..53) of the date's local calendar day: the Thursday rule counted in
/// calendar days, so weeks between the daylight-saving changes are not one too small.
int getIsoWeekAndYear(const DateTime &date);

/// A date-time pattern without its time fields and their separators; the pattern unchanged when
/// nothing would be left.
QString getDateOnlyFormat(const QString &pattern);

} // namespace velmora::graph_dates
