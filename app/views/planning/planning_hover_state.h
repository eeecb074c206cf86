// The planning page's hovered calendar day, as the month and week views report it.
#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CalendarState;
class ServiceRegistry;

/// One per shown planning page, and reachable through the registry while that page exists. A
/// hover within 15 ms of the last one taken is dropped, so a pointer crossing many days
/// notifies a few times only. Interface thread.
class PlanningPageHoverState : public QObject
{
    Q_OBJECT
public:
    /// A monotonic time.
    using Ticks = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kThrottle {15};

    explicit PlanningPageHoverState(Ticks ticks = {}, QObject *parent = nullptr);
    ~PlanningPageHoverState() override;

    /// Registers the state under its type in the registry, replacing any registered before.
    static std::shared_ptr<PlanningPageHoverState> create(
        ServiceRegistry *registry, Ticks ticks = {});

    std::optional<QDate> hoveredDay() const { return m_hoveredDay; }
    bool isHovering() const { return m_hovering; }
    bool isDisposed() const { return m_disposed; }
    CalendarState *calendarState() const { return m_calendar; }
    /// The calendar the page shows; kept the first time only. Answers whether it was kept.
    bool attachCalendar(CalendarState *calendar);

    /// The pointer moved onto a day, or off the days (none).
    void onCalendarDayHover(std::optional<QDate> day);
    void clearHover();
    /// Detaches the calendar and removes the registry's entry if it is this state's own.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    bool shouldProcessHover(std::chrono::steady_clock::time_point now) const;

    Ticks m_ticks;
    ServiceRegistry *m_registry = nullptr;
    std::optional<QDate> m_hoveredDay;
    QPointer<CalendarState> m_calendar;
    std::optional<std::chrono::steady_clock::time_point> m_lastProcessed;
    bool m_hovering = false;
    bool m_disposed = false;
};

} // namespace velmora
