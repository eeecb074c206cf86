#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velmora {

/// One named value of a profile type (manufacturer, product, file type).
struct ProfileTypeRow
{
    int32_t number;
    const char *name;
};

/// The row of `number` in a table sorted by number, or null.
template<size_t N>
const ProfileTypeRow *findProfileTypeRow(const ProfileTypeRow (&rows)[N], int64_t number)
{
    const auto it = std::lower_bound(std::begin(rows), std::end(rows), number,
        [](const ProfileTypeRow &r, int64_t n) { return r.number < n; });
    return it != std::end(rows) && it->number == number ? it : nullptr;
}

} // namespace velmora
