#pragma once

#include <condition_variable>
#include <mutex>

namespace velmora::test {

/// A gate threads wait at while it is shut, until the test opens it.
class Gate
{
public:
    explicit Gate(bool open = false) : m_open(open) { }

    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void shut()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.wait(lock, [this] { return m_open; });
        --m_waiting;
    }
    /// The threads waiting at it now.
    int waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open;
    int m_waiting = 0;
};

} // namespace velmora::test
