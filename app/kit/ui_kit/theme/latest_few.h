#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmora {

/// The latest few values kept under their keys, for images drawn once and put down at every
/// repaint: finding one moves it to the newest end, and keeping one more lets the oldest go.
template<typename Key, typename Value, std::size_t N = 8> class LatestFew
{
public:
    /// The value kept under key; null when none is.
    const Value *find(const Key &key)
    {
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->first == key) {
                std::rotate(it, it + 1, m_kept.end());
                return &m_kept.back().second;
            }
        return nullptr;
    }

    const Value &keep(Key key, Value value)
    {
        if (m_kept.size() >= N)
            m_kept.erase(m_kept.begin());
        m_kept.emplace_back(std::move(key), std::move(value));
        return m_kept.back().second;
    }

private:
    std::vector<std::pair<Key, Value>> m_kept;
};

} // namespace velmora
