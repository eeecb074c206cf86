#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velmora {

/// The years a date may have: those the store's day texts, the written forms and the instant's
/// arithmetic all hold. DateTime::tryParse gives none for a date outside them, and every reader
/// refuses such a date.
inline constexpr int kFirstHeldYear = 1;
inline constexpr int kLastHeldYear = 9999;

constexpr bool holdsYear(int64_t year)
{
    return year >= kFirstHeldYear && year <= kLastHeldYear;
}

/// The first and last instants of the held years (UTC), and whether an instant lies between.
DateTime firstHeldInstant();
DateTime lastHeldInstant();
bool isHeld(const DateTime &t);

/// DateTime::tryParse that says, through `*outsideHeldYears`, when it gave none because the
/// text is a date of a year outside the held ones, so that a reader can say why.
std::optional<DateTime> parseHeldDate(QStringView text, bool *outsideHeldYears);

/// A reader's refusal of such a date: "<what> is outside the years 1 to 9999: <text>".
QString outsideHeldYears(QStringView what, QStringView text);

} // namespace velmora
