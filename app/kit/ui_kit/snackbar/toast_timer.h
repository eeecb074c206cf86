#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace velmora {

/// The one-shot time-out of the toaster; tests hand in a manual one and advance it.
class ToastTimer
{
public:
    virtual ~ToastTimer() = default;
    /// Starts (or restarts) the time-out; `onTimeout` runs once when it ends.
    virtual void start(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
};

/// The interface thread's timer.
class QtToastTimer final : public ToastTimer
{
public:
    QtToastTimer();
    ~QtToastTimer() override;
    void start(int milliseconds, std::function<void()> onTimeout) override;
    void stop() override;

private:
    QTimer *m_timer;
    std::function<void()> m_onTimeout;
};

/// A timer that moves only when told to.
class ManualToastTimer final : public ToastTimer
{
public:
    void start(int milliseconds, std::function<void()> onTimeout) override;
    void stop() override;
    /// Moves time on; a running time-out that ends within it fires.
    void advance(int milliseconds);
    bool isRunning() const { return m_running; }
    int remaining() const { return m_remaining; }

private:
    bool m_running = false;
    int m_remaining = 0;
    std::function<void()> m_onTimeout;
};

} // namespace velmora
