#pragma once

#include <optional>
#include <type_traits>
#include <vector>

namespace velmora {

// Roll-ups of lap figures into sub-sessions and of sub-session figures into sessions. An empty
// list has no sum, highest or mean: the result is none.

/// Left fold of the picked numbers, in the picked type.
template<typename Item, typename Pick>
auto sumOf(const std::vector<Item> &items, Pick pick) -> std::optional<std::invoke_result_t<Pick, const Item &>>
{
    if (items.empty())
        return std::nullopt;
    std::invoke_result_t<Pick, const Item &> total = pick(items.front());
    for (size_t k = 1; k < items.size(); ++k)
        total = total + pick(items[k]);
    return total;
}

/// The largest picked number; on equal numbers the later one.
template<typename Item, typename Pick>
auto findHighest(const std::vector<Item> &items, Pick pick) -> std::optional<std::invoke_result_t<Pick, const Item &>>
{
    if (items.empty())
        return std::nullopt;
    auto highest = pick(items.front());
    for (size_t k = 1; k < items.size(); ++k) {
        const auto next = pick(items[k]);
        if (!(highest > next))
            highest = next;
    }
    return highest;
}

/// The largest picked number as a real.
template<typename Item, typename Pick>
std::optional<double> findHighestFromLaps(const std::vector<Item> &items, Pick pick)
{
    auto highest = findHighest(items, pick);
    if (!highest)
        return std::nullopt;
    return double(*highest);
}

/// Unweighted mean of the picked numbers.
template<typename Item, typename Pick>
std::optional<double> calcAverage(const std::vector<Item> &items, Pick pick)
{
    auto total = sumOf(items, pick);
    if (!total)
        return std::nullopt;
    return double(*total) / double(items.size());
}

} // namespace velmora
