#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "views/planning/planning_calendar_rules.h"

#include <QDate>
#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractPlannedTrainingSessionRepository;
class ServiceRegistry;
class SessionLinkingService;

/// What the calendar reads, each called on a worker.
struct CalendarStateServices
{
    std::shared_ptr<AbstractPlannedTrainingSessionRepository> plannedSessions;
    std::shared_ptr<SessionLinkingService> linking;
    /// The training range query with the calendar's variables, start through end plus a day.
    std::function<Result<std::vector<ValueMap>>(const DateTime &start, const DateTime &end)>
        trainings;

    static CalendarStateServices fromRegistry(ServiceRegistry &registry);
};

/// The planning calendar's model: mode, current date and, per mode, the planned and completed
/// sessions of the last loaded range by day. Loads run on workers; the newest load of a mode
/// wins. Lives on the interface thread.
class CalendarState : public QObject
{
    Q_OBJECT
public:
    using PlannedByDay = std::map<QDate, std::vector<CalendarPlannedSessionItem>>;
    using CompletedByDay = std::map<QDate, std::vector<CalendarTrainingSessionItem>>;
    struct Cache
    {
        PlannedByDay planned;
        CompletedByDay completed;
        std::optional<CalendarDayRange> loadedRange;
        bool isLoading = false;
    };

    /// Loads the month of now after the current turn.
    explicit CalendarState(CalendarStateServices services, QObject *parent = nullptr,
        Logger &logger = getLogger("planning"));

    CalendarViewMode viewMode() const { return m_mode; }
    const DateTime &currentDate() const { return m_current; }
    QDate currentMonth() const;
    QDate currentWeek() const;
    CalendarDayRange visibleDateRange() const;
    QString displayTitle() const;
    const Cache &cache(CalendarViewMode mode) const { return m_caches[size_t(mode)]; }
    bool needsDataLoad() const;

    void setCurrentDate(const DateTime &date);
    void setViewMode(CalendarViewMode mode);
    void navigateNext();
    void navigatePrevious();
    void goToToday();
    std::vector<CalendarPlannedSessionItem> plannedSessionsForDate(QDate day) const;
    std::vector<CalendarTrainingSessionItem> trainingSessionsForDate(QDate day) const;
    /// Loads the current mode's range again; done (optional) when that load has ended.
    void reloadCurrentView(std::function<void()> done = {});
    /// Drops a deleted planned session from every mode's cache, then notifies.
    void removePlannedSession(const QString &id);
    /// Loads of this state so far (started).
    int loadsStarted() const { return m_loadsStarted; }

Q_SIGNALS:
    void changed();

private:
    void load(std::function<void()> done);
    void navigate(int direction);

    CalendarStateServices m_services;
    Logger &m_log;
    CalendarViewMode m_mode = CalendarViewMode::month;
    DateTime m_current;
    std::array<Cache, 2> m_caches;
    // One request stream per mode: the newest load of a mode wins.
    std::array<QObject *, 2> m_loadContexts {};
    std::array<std::vector<std::function<void()>>, 2> m_waiters;
    int m_loadsStarted = 0;
};

} // namespace velmora
