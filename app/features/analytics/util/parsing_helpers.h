#pragma once

#include <optional>
#include <type_traits>
#include <vector>

namespace velmora {

struct Lap;
struct TrainingSubSession;

// Roll-ups of lap figures into sub-sessions and of sub-session figures into sessions. An empty
// list has no sum, highest or mean: the result is none.

namespace parsing_helpers_detail {

template<typename Item, typename Pick> using Picked = std::invoke_result_t<Pick, const Item &>;

template<typename Item, typename Pick>
std::optional<Picked<Item, Pick>> sum(const std::vector<Item> &items, Pick pick)
{
    if (items.empty())
        return std::nullopt;
    Picked<Item, Pick> total = pick(items.front());
    for (size_t k = 1; k < items.size(); ++k)
        total = total + pick(items[k]);
    return total;
}

template<typename Item, typename Pick>
std::optional<Picked<Item, Pick>> highest(const std::vector<Item> &items, Pick pick)
{
    if (items.empty())
        return std::nullopt;
    auto best = pick(items.front());
    for (size_t k = 1; k < items.size(); ++k) {
        const auto next = pick(items[k]);
        if (!(best > next))
            best = next;
    }
    return best;
}

template<typename Item, typename Pick>
std::optional<double> average(const std::vector<Item> &items, Pick pick)
{
    auto total = sum(items, pick);
    if (!total)
        return std::nullopt;
    return double(*total) / double(items.size());
}

} // namespace parsing_helpers_detail

/// Left fold of the picked numbers in list order, in the picked type.
template<typename Pick> auto sum(const std::vector<TrainingSubSession> &items, Pick pick)
{
    return parsing_helpers_detail::sum(items, pick);
}

/// The largest picked number, in the picked type; on equal numbers the later one.
template<typename Pick> auto findHighest(const std::vector<TrainingSubSession> &items, Pick pick)
{
    return parsing_helpers_detail::highest(items, pick);
}

/// Unweighted mean of the picked numbers, as a real.
template<typename Pick>
std::optional<double> calcAverage(const std::vector<TrainingSubSession> &items, Pick pick)
{
    return parsing_helpers_detail::average(items, pick);
}

template<typename Pick> auto sumFromLaps(const std::vector<Lap> &items, Pick pick)
{
    return parsing_helpers_detail::sum(items, pick);
}

/// The largest picked number, always as a real.
template<typename Pick>
std::optional<double> findHighestFromLaps(const std::vector<Lap> &items, Pick pick)
{
    auto best = parsing_helpers_detail::highest(items, pick);
    if (!best)
        return std::nullopt;
    return double(*best);
}

template<typename Pick>
std::optional<double> calcAverageFromLaps(const std::vector<Lap> &items, Pick pick)
{
    return parsing_helpers_detail::average(items, pick);
}

} // namespace velmora
