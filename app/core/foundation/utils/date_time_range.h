#pragma once

#include "core/foundation/types/date_time.h"

namespace velmora {

/// A span between two date-times; callers keep end not before start.
struct DateTimeRange
{
    DateTime start;
    DateTime end;

    Duration duration() const { return end.difference(start); }
    bool operator==(const DateTimeRange &) const = default;
};

} // namespace velmora
