/*
 * Tracks which calendar day the pointer is on and signals `changed` when that day changes. Hovers
 * pass a time throttle and a same-day check before they are stored. `create` also publishes the
 * state in a registry, and `dispose` ends hover tracking and withdraws that entry.
 */
#include "views/planning/planning_hover_state.h"

#include "core/foundation/registry/service_registry.h"
#include "views/planning/calendar_state.h"

namespace velmora {

PlanningPageHoverState::PlanningPageHoverState(Ticks ticks, QObject *parent)
    : QObject(parent), m_ticks(ticks ? std::move(ticks) : Ticks(&std::chrono::steady_clock::now))
{
}

PlanningPageHoverState::~PlanningPageHoverState() = default;

std::shared_ptr<PlanningPageHoverState> PlanningPageHoverState::create(
    ServiceRegistry *registry, Ticks ticks)
{
    auto state = std::make_shared<PlanningPageHoverState>(std::move(ticks));
    if (registry) {
        state->m_registry = registry;
        registry->replace(state);
    }
    return state;
}

bool PlanningPageHoverState::attachCalendar(CalendarState *calendar)
{
    if (m_disposed || m_calendar || !calendar)
        return false;
    m_calendar = calendar;
    return true;
}

bool PlanningPageHoverState::shouldProcessHover(std::chrono::steady_clock::time_point now) const
{
    // The comparison is strict: after a hover taken at 100 ms, one at 115 ms is dropped and one at
    // 116 ms is taken. The first hover has no predecessor and passes.
    return !m_lastProcessed || now - *m_lastProcessed > kThrottle;
}

void PlanningPageHoverState::onCalendarDayHover(std::optional<QDate> day)
{
    if (m_disposed)
        return;
    const auto now = m_ticks();
    // Dropped and repeated hovers leave `m_lastProcessed` alone, so they do not prolong the
    // throttle.
    if (!shouldProcessHover(now) || day == m_hoveredDay)
        return;
    m_lastProcessed = now;
    m_hoveredDay = day;
    m_hovering = day.has_value();
    Q_EMIT changed();
}

void PlanningPageHoverState::clearHover()
{
    m_hovering = false;
    m_hoveredDay.reset();
    Q_EMIT changed();
}

void PlanningPageHoverState::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_calendar = nullptr;
    // A second page registered its own state meanwhile: that entry stays.
    if (m_registry && m_registry->tryFind<PlanningPageHoverState>().get() == this)
        m_registry->remove<PlanningPageHoverState>();
    m_registry = nullptr;
}

} // namespace velmora

#include "moc_planning_hover_state.cpp"
