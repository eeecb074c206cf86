#pragma once

#include "core/foundation/types/date_time.h"

#include <QDate>
#include <QStringView>

#include <optional>

namespace velmora {

/// The largest instant, in milliseconds from the epoch, that a stored date may name.
inline constexpr int64_t kMaxEpochMs = 8640000000000000LL;

/// Reads ISO-8601 date or date-time text as stored documents hold it ("2024-03-05",
/// "20240305T1030", "2024-03-05 10:30:00.5+02:00"). Text with a zone names that instant; text
/// without one is local time. Components out of range roll over (2024-02-30 is 1 March), as the
/// documents' writers did; nothing otherwise malformed is accepted.
std::optional<DateTime> parseIsoDateTimeRollingOver(QStringView text);

/// The calendar date year-month-day with out-of-range months and days rolled over
/// (month 13 is January of the next year; 31 February 2024 is 2 March 2024).
QDate rolledOverDate(int year, int month, int day);

/// Both unset, or both set to the same moment whatever their zones.
inline bool sameMoment(const std::optional<DateTime> &a, const std::optional<DateTime> &b)
{
    return a.has_value() == b.has_value() && (!a || a->isAtSameMomentAs(*b));
}

} // namespace velmora
