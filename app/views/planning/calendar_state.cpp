/*
 * Holds the planning calendar's current mode and date and fills one cache per mode with planned
 * and completed sessions grouped by local day. Changes of mode or date go through load, which
 * queries the services in the background for the visible range and then, in its callback, replaces
 * that mode's cache, emits changed and answers the waiting callers. Lookups by day read only the
 * current mode's cache and start no load.
 */
#include "views/planning/calendar_state.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/planning/planned_training_session.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/session_links.h"
#include "features/training_queries/queries/get_training_sessions_for_range_map.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

#include <QMetaObject>

namespace velmora {

namespace {

// Result of one background load, assembled completely before it reaches the caches, so the worker
// never touches CalendarState. Warnings travel with it and are logged in the callback.
struct CalendarLoad
{
    CalendarState::PlannedByDay planned;
    CalendarState::CompletedByDay completed;
    QStringList warnings;
};

} // namespace

// A service that is not registered leaves its member empty, and load then skips that part: without
// a database, for example, the calendar shows planned sessions but no completed ones.
CalendarStateServices CalendarStateServices::fromRegistry(ServiceRegistry &registry)
{
    CalendarStateServices s;
    s.plannedSessions = registry.tryFind<AbstractPlannedTrainingSessionRepository>();
    s.linking = registry.tryFind<SessionLinkingService>();
    if (auto db = registry.tryFind<VelmoraDatabase>()) {
        TrainingRangeServices services {registry.tryFind<DuckDBService>(),
            registry.tryFind<AbstractAthleteSettingsRepository>()};
        TrainingRangeOperation op = getTrainingSessionsForRangeMap(*db, services);
        // The operation holds the database by reference: keep it alive with it.
        s.trainings = [db, op](const DateTime &start, const DateTime &end) {
            TrainingRangeQueryOptions options;
            options.variables = QStringList {QStringLiteral("id"), QStringLiteral("start_time"),
                QStringLiteral("end_time"), QStringLiteral("type"), QStringLiteral("duration"),
                QStringLiteral("hr_average"), QStringLiteral("distance")};
            return op(start, end, options);
        };
    }
    return s;
}

CalendarState::CalendarState(CalendarStateServices services, QObject *parent, Logger &logger)
    : QObject(parent), m_services(std::move(services)), m_log(logger),
      m_current(DateTime::nowLocal())
{
    for (auto &context : m_loadContexts)
        context = new QObject(this);
    // Queued so that the creator can connect to changed before the first load begins.
    QMetaObject::invokeMethod(
        this, [this] { load({}); }, Qt::QueuedConnection);
}

QDate CalendarState::currentMonth() const
{
    const QDate d = m_current.toLocal().date();
    return QDate(d.year(), d.month(), 1);
}

QDate CalendarState::currentWeek() const
{
    return calendarMondayOnOrBefore(m_current.toLocal().date());
}

CalendarDayRange CalendarState::visibleDateRange() const
{
    return calendarVisibleRange(m_mode, m_current.toLocal().date());
}

QString CalendarState::displayTitle() const
{
    return calendarDisplayTitle(m_mode, m_current.toLocal().date());
}

bool CalendarState::needsDataLoad() const
{
    // The cache of a mode holds the range it was last loaded for; a date set while another
    // mode was shown ("Go to Week View" from the month) needs the range of that date.
    const Cache &c = m_caches[size_t(m_mode)];
    return !c.isLoading && (!c.loadedRange || *c.loadedRange != visibleDateRange());
}

// Moves the date and notifies, but starts no load itself. needsDataLoad then compares the range of
// the new date with the loaded one, and setViewMode acts on that.
void CalendarState::setCurrentDate(const DateTime &date)
{
    if (date.isAtSameMomentAs(m_current))
        return;
    m_current = date;
    Q_EMIT changed();
}

void CalendarState::setViewMode(CalendarViewMode mode)
{
    if (mode == m_mode)
        return;
    // The mode changes first because needsDataLoad looks at the cache and range of the current
    // mode. When a load starts, changed is left to its callback, which emits it once the new data
    // is stored.
    m_mode = mode;
    if (needsDataLoad())
        load({});
    else
        Q_EMIT changed();
}

// Direction 0 jumps to now, 1 and -1 step by the unit of the mode. If the visible range stays the
// same, as when going to today within the week already shown, the cache still fits and a
// notification is enough.
void CalendarState::navigate(int direction)
{
    const CalendarDayRange before = visibleDateRange();
    m_current = direction == 0 ? DateTime::nowLocal()
                               : calendarNavigatedDate(m_mode, m_current, direction);
    if (visibleDateRange() == before)
        Q_EMIT changed();
    else
        load({});
}

void CalendarState::navigateNext()
{
    navigate(1);
}

void CalendarState::navigatePrevious()
{
    navigate(-1);
}

void CalendarState::goToToday()
{
    navigate(0);
}

// Returns a copy, and an empty list for a day without an entry; the lookup does not add the day to
// the map.
std::vector<CalendarPlannedSessionItem> CalendarState::plannedSessionsForDate(QDate day) const
{
    const auto &map = m_caches[size_t(m_mode)].planned;
    auto it = map.find(day);
    return it == map.end() ? std::vector<CalendarPlannedSessionItem> {} : it->second;
}

std::vector<CalendarTrainingSessionItem> CalendarState::trainingSessionsForDate(QDate day) const
{
    const auto &map = m_caches[size_t(m_mode)].completed;
    auto it = map.find(day);
    return it == map.end() ? std::vector<CalendarTrainingSessionItem> {} : it->second;
}

void CalendarState::reloadCurrentView(std::function<void()> done)
{
    load(std::move(done));
}

// The session may be cached under both modes, so both are searched. A day whose list becomes empty
// is removed from the map, and erase supplies the next iterator because the old one is no longer
// valid.
void CalendarState::removePlannedSession(const QString &id)
{
    for (Cache &cache : m_caches) {
        for (auto it = cache.planned.begin(); it != cache.planned.end();) {
            std::erase_if(it->second, [&id](const auto &item) { return item.id == id; });
            it = it->second.empty() ? cache.planned.erase(it) : std::next(it);
        }
    }
    Q_EMIT changed();
}

void CalendarState::load(std::function<void()> done)
{
    // Mode and range are fixed here, since the user may switch or navigate before the result
    // arrives; it must be stored under the mode it was loaded for.
    const CalendarViewMode mode = m_mode;
    const CalendarDayRange range = visibleDateRange();
    m_caches[size_t(mode)].isLoading = true;
    ++m_loadsStarted;
    // Copies for the worker, which thereby keeps the services in existence and needs no access to
    // this.
    auto plans = m_services.plannedSessions;
    auto linking = m_services.linking;
    auto trainings = m_services.trainings;
    // A superseded load's result is dropped; its waiter is answered by the load that wins.
    if (done)
        m_waiters[size_t(mode)].push_back(std::move(done));
    QObject *context = m_loadContexts[size_t(mode)];
    runInBackground(
        context,
        [plans, linking, trainings, range]() -> Result<CalendarLoad> {
            try {
                CalendarLoad out;
                const DateTime start = DateTime::fromLocalDate(range.start);
                const DateTime end = DateTime::fromLocalDate(range.end);
                std::vector<PlannedTrainingSession> list;
                if (plans)
                    list = plans->getPlannedSessionsForDateRange(start, end);
                std::map<QString, SessionLinkStatus> status;
                if (linking)
                    status = linking->getSessionLinkingStatus(list);
                for (const PlannedTrainingSession &p : list) {
                    auto it = status.find(p.id);
                    // Grouped by local day: a session at 23:30 UTC on 4 May belongs to 5 May in a
                    // UTC+2 zone. A plan without a link status counts as not linked.
                    out.planned[p.scheduledDate.toLocal().date()].push_back({p.id, p.templateId,
                        p.scheduledDate.toLocal(), it != status.end() && it->second.isLinked});
                }
                if (trainings) {
                    auto rows = trainings(start, end);
                    // A failed query fails the whole load, including the plans already read, while
                    // a single row that cannot be parsed is skipped with a warning.
                    if (!rows)
                        return rows.error();
                    for (const ValueMap &row : rows.value()) {
                        auto item = CalendarTrainingSessionItem::fromMap(row);
                        if (!item) {
                            out.warnings.push_back(item.error().message);
                            continue;
                        }
                        out.completed[item.value().startTime.toLocal().date()].push_back(
                            item.value());
                    }
                }
                return out;
            } catch (const std::exception &e) {
                // Turning an exception into a failure lets the callback still run, clear isLoading
                // and answer the waiters.
                return Failure(QString::fromUtf8(e.what()));
            }
        },
        [this, mode, range](Result<CalendarLoad> result) {
            Cache &cache = m_caches[size_t(mode)];
            cache.isLoading = false;
            if (result) {
                for (const QString &w : result.value().warnings)
                    m_log.warning(QStringLiteral("Failed to parse training session: %1").arg(w));
                cache.planned = std::move(result.value().planned);
                cache.completed = std::move(result.value().completed);
                cache.loadedRange = range;
                Q_EMIT changed();
            } else {
                // The earlier data and loadedRange stay in place after a failure, so needsDataLoad
                // keeps comparing against what is really cached.
                m_log.error(QStringLiteral("Error loading calendar sessions: %1")
                                .arg(result.error().message));
            }
            // The list is emptied before the calls, so a waiter that asks for another reload joins
            // a fresh list and does not alter the one being iterated. Waiters are answered after a
            // failure too.
            for (const auto &w : std::exchange(m_waiters[size_t(mode)], {}))
                w();
        });
}

} // namespace velmora

#include "moc_calendar_state.cpp"
