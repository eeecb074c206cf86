/*
 * Declares the stateless conversion from a night to clock graph items, with one public entry that
 * picks points or phase ranges by view mode.
 */
#pragma once

#include "features/sleep/domain/models/sleep.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_items.h"

#include <optional>
#include <vector>

namespace velmora {

/// A night as the clock graph's points and ranges.
class ClockGraphSleepAdapter
{
public:
    static std::vector<ClockGraphItem> fromSleep(const Sleep &sleep, ClockGraphViewMode viewMode);

private:
    // An empty `keep` takes every phase; otherwise samples of other phases leave gaps.
    static std::vector<ClockGraphItem> convertHypnogramToRanges(
        const PhaseSamples &hypnogram, std::optional<SleepPhase> keep);
    static ClockGraphRange createRange(
        const DateTime &start, const DateTime &end, SleepPhase phase);
};

} // namespace velmora
