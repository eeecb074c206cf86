/*
 * Turns one night into items for the clock graph: single points for its start and end, or coloured
 * ranges for its phases. The view mode picks the path; the phase modes share one pass over the
 * hypnogram, which can keep a single phase, and createRange then gives a range its colour, label
 * and wrap flag.
 */
#include "views/sleep/widgets/clock_graph_sleep_adapter.h"

#include "core/foundation/l10n/texts/sleep_details_texts.h"

namespace velmora {

namespace {

ClockGraphPoint startPoint(const Sleep &s)
{
    return {s.startTime, 0xFF2196F3, tx(l10n::sdBedtimeStart)};
}

ClockGraphPoint endPoint(const Sleep &s)
{
    return {s.endTime, 0xFFFF9800, tx(l10n::sdBedtimeEnd)};
}

} // namespace

std::vector<ClockGraphItem> ClockGraphSleepAdapter::fromSleep(
    const Sleep &sleep, ClockGraphViewMode viewMode)
{
    switch (viewMode) {
    case ClockGraphViewMode::sleepStartTime:
        return {startPoint(sleep)};
    case ClockGraphViewMode::sleepEndTime:
        return {endPoint(sleep)};
    case ClockGraphViewMode::sleepStartAndEnd:
        return {startPoint(sleep), endPoint(sleep)};
    case ClockGraphViewMode::sleepPhases:
        return convertHypnogramToRanges(sleep.hypnogram, std::nullopt);
    case ClockGraphViewMode::deepSleep:
        return convertHypnogramToRanges(sleep.hypnogram, SleepPhase::deep);
    case ClockGraphViewMode::remSleep:
        return convertHypnogramToRanges(sleep.hypnogram, SleepPhase::rem);
    case ClockGraphViewMode::lightSleep:
        return convertHypnogramToRanges(sleep.hypnogram, SleepPhase::light);
    case ClockGraphViewMode::sleepDisruptions:
        return convertHypnogramToRanges(sleep.hypnogram, SleepPhase::awake);
    }
    return {};
}

// Joins neighbouring samples of one phase into a range that ends where the next phase begins.
// Light at 23:00 and 23:05, deep at 23:10 and light at 23:15 give light 23:00–23:10, deep
// 23:10–23:15 and light 23:15–23:20; keeping only deep gives the middle one.
std::vector<ClockGraphItem> ClockGraphSleepAdapter::convertHypnogramToRanges(
    const PhaseSamples &hypnogram, std::optional<SleepPhase> keep)
{
    std::vector<ClockGraphItem> ranges;
    std::optional<std::pair<DateTime, SleepPhase>> open;
    for (const auto &[time, phase] : hypnogram) { // ordered by time
        if (keep && phase != *keep) {
            if (open)
                ranges.push_back(createRange(open->first, time, open->second));
            // Without the reset, two kept runs with another phase between them would merge.
            open.reset();
        } else if (!open || phase != open->second) {
            if (open)
                ranges.push_back(createRange(open->first, time, open->second));
            open = std::make_pair(time, phase);
        }
    }
    // No later sample ends the last run, so it is given 300 seconds after the final one.
    if (open && !hypnogram.empty())
        ranges.push_back(createRange(
            open->first, hypnogram.rbegin()->first.add(Duration::seconds(300)), open->second));
    return ranges;
}

ClockGraphRange ClockGraphSleepAdapter::createRange(
    const DateTime &start, const DateTime &end, SleepPhase phase)
{
    QRgb color = 0xFFEF4444;
    QString label = tx(l10n::sdAwake);
    switch (phase) {
    case SleepPhase::deep:
        color = 0xFF1E40AF;
        label = tx(l10n::sdDeepSleep);
        break;
    case SleepPhase::rem:
        color = 0xFF7C3AED;
        label = tx(l10n::sdRemSleep);
        break;
    case SleepPhase::light:
        color = 0xFF10B981;
        label = tx(l10n::sdLightSleep);
        break;
    case SleepPhase::awake:
        break;
    }
    const int64_t wholeHours = end.difference(start).inSeconds() / 3600;
    // 23:30 to 00:15 wraps: the day changes and 0 whole hours pass. 22:00 to 11:00 does not, at 13
    // hours.
    const bool wraps = end.day() != start.day() && wholeHours < 12;
    return {start, end, wraps, std::nullopt, color, label};
}

} // namespace velmora
