#pragma once

#include "core/foundation/types/date_time.h"

namespace velmora {

/// The source of "now". Code that depends on the current time takes a Clock so tests can fix it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0; // local time
    DateTime nowUtc() const { return now().toUtc(); }

    /// The process-wide wall clock.
    static const Clock &system();
};

/// A clock that reads the system time.
class SystemClock final : public Clock
{
public:
    DateTime now() const override { return DateTime::nowLocal(); }
};

/// A clock that stays where it is set; for tests and replays.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(DateTime now) : m_now(now) { }
    DateTime now() const override { return m_now.toLocal(); }
    void set(DateTime now) { m_now = now; }
    void advance(Duration d) { m_now = m_now.add(d); }

private:
    DateTime m_now;
};

} // namespace velmora
