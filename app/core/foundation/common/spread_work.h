#pragma once

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <future>
#include <vector>

namespace velmora {

/// Runs work(from, to) over [0, count) in up to `maxThreads` contiguous ranges at once (no more
/// than the machine's cores), the first on the calling thread, and returns once every range is
/// done. For pure work on independent items whose results go into slots of their own; what a
/// range throws is thrown here once all have ended.
template<typename Work> void spreadWork(size_t count, size_t maxThreads, const Work &work)
{
    if (count == 0)
        return;
    const size_t threads = std::clamp<size_t>(size_t(std::max(1, QThread::idealThreadCount())), 1,
        std::clamp<size_t>(maxThreads, 1, count));
    const size_t step = (count + threads - 1) / threads;
    std::vector<std::future<void>> others;
    others.reserve(threads);
    for (size_t from = step; from < count; from += step)
        others.push_back(std::async(std::launch::async,
            [&work, from, to = std::min(count, from + step)] { work(from, to); }));
    std::exception_ptr first;
    try {
        work(0, std::min(count, step));
    } catch (...) {
        first = std::current_exception();
    }
    for (std::future<void> &f : others)
        try {
            f.get();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    if (first)
        std::rethrow_exception(first);
}

} // namespace velmora
