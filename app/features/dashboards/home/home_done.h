#pragma once

#include <functional>

namespace velmora {

/// The home page's completions: called once on the interface thread, when given.
using HomeDone = std::function<void()>;

inline void callHomeDone(const HomeDone &done)
{
    if (done)
        done();
}

} // namespace velmora
