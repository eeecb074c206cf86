#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/date_time_range.h"
#include "models/widget_models/shared_enumerations.h"

#include <optional>

namespace velmora {

/// The time range of widgets, queries and variables: custom dates and/or a quick selection
/// that is resolved against today every time the range is used.
class VelmoraTimeRange
{
public:
    using QuickSelection = VelmoraTimeRangeQuickSelection;

    /// The empty range: no start, no end, no quick selection.
    VelmoraTimeRange() = default;
    VelmoraTimeRange(std::optional<DateTime> start, std::optional<DateTime> end,
        std::optional<QuickSelection> type)
        : m_start(start), m_end(end), m_type(type)
    {
    }

    /// Reads the stored form; unreadable dates fall back to their defaults, but an integer
    /// instant outside the representable span fails with a "range" error.
    static Result<VelmoraTimeRange> fromMap(
        const ValueMap &map, const Clock &clock = Clock::system());
    /// As fromMap, throwing ModelError; for readers of containing documents.
    static VelmoraTimeRange read(const ValueMap &map, const Clock &clock = Clock::system());
    /// Always the three keys "start", "end" (epoch milliseconds or null) and "type" (or null).
    ValueMap toMap() const;
    QString toJson() const;

    /// The concrete range. Calendar bounds are whole days: weeks start Monday 00:00 and an end
    /// that closes a week, month or year is the last millisecond of its last day.
    DateTimeRange toDateTimeRange(
        bool isDynamic = false, const Clock &clock = Clock::system()) const;

    /// The last 30 days up to now, following the current date.
    static VelmoraTimeRange defaultTimeRange(const Clock &clock = Clock::system());
    static VelmoraTimeRange fromDateTimeRange(const DateTimeRange &range);

    const std::optional<DateTime> &start() const { return m_start; }
    const std::optional<DateTime> &end() const { return m_end; }
    const std::optional<QuickSelection> &type() const { return m_type; }
    bool isEmpty() const { return !m_start && !m_end && !m_type; }

    bool operator==(const VelmoraTimeRange &other) const;
    size_t hash() const;
    QString toString() const;

private:
    std::optional<DateTime> m_start;
    std::optional<DateTime> m_end;
    std::optional<QuickSelection> m_type;
};

/// A range that only names a quick selection.
VelmoraTimeRange velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection selection);

/// "2024-03-01 00:00:00.000", with "Z" after a UTC value; the log text of instants.
QString dateTimeLogText(const DateTime &value);

} // namespace velmora
