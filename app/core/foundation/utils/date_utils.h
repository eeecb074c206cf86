#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/date_time_range.h"

#include <QString>

#include <vector>

namespace velmora {

/// Reads an ISO-8601 duration such as "PT1H30M5.5S", "PT1.5H" or "-PT5M" with the one strict
/// reader the imports share (parseIso8601Duration): empty text and text that is no duration
/// fail with kind "format" instead of being read as zero or as some other length.
Result<Duration> parseDuration(const QString &text);

/// Whole days from start to end, plus 1. Days are calendar days of the wall clock, so a range
/// over a daylight-saving change counts the same as any other: 10:00 to 09:00 three days later
/// is 3, midnight to midnight four days later is 5.
int countOfDaysInRange(const DateTimeRange &range);

/// countOfDaysInRange date-times: the start, then the same wall-clock time one calendar day
/// later, and so on; the time of day stays put across daylight-saving changes.
std::vector<DateTime> daysInRange(const DateTimeRange &range);

/// The full weekday name in the default locale ("Monday").
QString getWeekDayString(const DateTime &date);

/// Year, month and day equal, each read in its own zone.
bool isSameDate(const DateTime &a, const DateTime &b);

/// Local midnight of the date's year, month and day.
DateTime dateOnly(const DateTime &date);

/// The date part of a date-time pattern: the hour, minute, second and am/pm fields taken out
/// ("dd.MM.yyyy HH:mm" gives "dd.MM.yyyy"); "yyyy-MM-dd" when no date field is left.
QString getDateOnlyFormat(const QString &pattern);

/// A tolerant date read: a text of digits or an integer is milliseconds since the epoch (local
/// time), other text must be ISO-8601 (a failure otherwise), a date-time stays as it is, and
/// anything else (null, reals) gives the current local time.
Result<DateTime> attemptToParseDateValue(const Value &value, const Clock &clock = Clock::system());

} // namespace velmora
