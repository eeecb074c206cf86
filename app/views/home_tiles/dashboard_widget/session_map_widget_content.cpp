/*
 * Loads sessions with routes on a worker, turns them into sessions with laps and then into
 * drawable routes, and shows the result on a map inside a home tile. The controller owns the query
 * settings and the last result, and its changed signal is what makes the tile render again. The
 * tile picks a page from the controller's state; for a map it runs makeMap, setMapRoutes and
 * showMap in that order, each posting the next. A generation counter ends a chain that a newer
 * render has overtaken.
 */
#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/paced_turns.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/get_sessions_with_routes_for_map.h"
#include "features/training_queries/queries/session_route_cache.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/slippy_map/map_tile_setting.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QStackedLayout>

#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace velmora {

SessionMapRoutesLoader sessionMapRoutesLoaderFromRegistry(ServiceRegistry &registry)
{
    // The loader runs on a worker: it gets the stores, not the registry.
    // The lines of each session are kept between readings (a switch back to the dashboard
    // reads none again) until the stores change.
    return [database = registry.tryFind<VelmoraDatabase>(),
               samples = registry.tryFind<DuckDBService>(),
               cache = registry.tryFind<SessionRouteCache>()](const DateTimeRange &range,
               const std::vector<VelmoraFilter> &filters,
               std::optional<int> limit) -> std::vector<TrainingSessionWithRoute> {
        if (!database)
            return {};
        // The cache is pointed at the current stores before it is read, so that lines kept from
        // other stores are not served.
        if (cache)
            cache->follow(database, samples);
        return getSessionsWithRoutesForMap(
            *database, samples.get(), range.start, range.end, filters, limit, cache.get());
    };
}

SessionMapPresentation sessionMapConfigFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    if (const auto *p = dynamic_cast<const SessionMapPresentation *>(widget.presentation().get()))
        return *p;
    return SessionMapPresentation {};
}

std::vector<Lap> createLapsFromRoutePoints(const TrainingSessionWithRoute &route)
{
    std::vector<Lap> laps;
    const int64_t startMs = route.startTime.millisecondsSinceEpoch();
    const int64_t spanMs = route.endTime.millisecondsSinceEpoch() - startMs;
    const Duration duration = Duration::seconds(route.durationSeconds.value_or(0));
    for (const auto &[key, points] : route.routePoints) {
        Lap lap(key, route.startTime, route.endTime, duration);
        lap.subSessionId = QStringLiteral("sub_") + route.id;
        lap.sessionId = route.id;
        lap.type = route.type;
        // The session's span is divided by the number of points, not by the gaps between them, so
        // the last point falls one step before the end. Four points over an hour give a step of
        // 900000 ms and land at 0, 15, 30 and 45 minutes. An empty list takes 0 and avoids a
        // division by zero, and its lap is still added without positions.
        const double step = points.empty() ? 0 : double(spanMs) / double(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // Each offset is computed from the index and then rounded, so rounding errors do not
            // add up along a long route.
            const DateTime at = DateTime::fromMillisecondsSinceEpoch(
                startMs + std::llround(double(i) * step), route.startTime.isUtc());
            // A later point at the same time replaces the earlier one.
            lap.positionSamples[at] = points[i];
        }
        laps.push_back(std::move(lap));
    }
    return laps;
}

std::vector<TrainingSubSession> createMinimalSubSessions(const TrainingSessionWithRoute &route)
{
    // The same "sub_" id is built in createLapsFromRoutePoints; the two must stay equal for the
    // laps to refer to this sub-session.
    TrainingSubSession sub(QStringLiteral("sub_") + route.id, route.startTime, route.endTime,
        Duration::seconds(route.durationSeconds.value_or(0)));
    sub.sessionId = route.id;
    sub.type = route.type;
    sub.primaryBenefit.clear();
    sub.laps = createLapsFromRoutePoints(route);
    return {std::move(sub)};
}

TrainingSessionWithTags minimalSessionWithTags(const TrainingSessionWithRoute &route)
{
    // An equal start and end passes: the step is then 0 and the points of a list share one time,
    // leaving only the last of them in its lap. fetchData catches the exception per session.
    if (route.endTime < route.startTime)
        throw std::invalid_argument(
            "the route of session " + route.id.toStdString() + " ends before it starts");
    TrainingSession session(route.id, route.type, route.integration, route.startTime,
        route.startTime, route.endTime, Duration::seconds(route.durationSeconds.value_or(0)));
    session.totalDistance = route.totalDistance.value_or(0);
    session.distanceUnits = QStringLiteral("m");
    session.durationUnits = QStringLiteral("s");
    session.sessions = createMinimalSubSessions(route);
    return TrainingSessionWithTags {std::move(session), route.tags};
}

std::vector<SessionRoute> sessionRoutesOf(const std::vector<TrainingSessionWithTags> &sessions)
{
    std::vector<SessionRoute> routes;
    routes.reserve(sessions.size());
    for (const TrainingSessionWithTags &withTags : sessions) {
        const TrainingSession &session = withTags.trainingSession;
        SessionRoute route;
        route.sessionId = session.id;
        route.sportType = session.type;
        route.date = session.date;
        for (const Lap *lap : session.getLaps()) {
            SessionLap mapLap;
            mapLap.startTime = lap->startTime;
            mapLap.endTime = lap->endTime;
            for (const auto &[time, position] : lap->positionSamples) {
                // A sample may carry no position; it adds no point, while its lap is kept even if
                // it ends up empty.
                if (!position)
                    continue;
                const LatLng p {position->latitude, position->longitude};
                mapLap.points.push_back(p);
                // Every point is stored twice, once in its lap and once in the flat list that
                // joins all laps of the session.
                route.points.push_back(p);
            }
            route.laps.push_back(std::move(mapLap));
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

// A null work falls back to the shared instance. The clock is held by reference and must outlive
// the controller.
MultiSessionMapWithQueryController::MultiSessionMapWithQueryController(VelmoraWidgetSpecV2 widget,
    SessionMapRoutesLoader load, BackgroundWork *work, const Clock &clock, QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_load(std::move(load)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock)
{
    const DateTime now = clock.now();
    // A starting range of the last seven days (604800 s), which applyDocument replaces at once if
    // the document resolves to another one.
    m_dateRange = DateTimeRange {now.subtract(Duration::seconds(604800)), now};
    // Read back from the base class because the parameter of the same name has already been moved
    // from.
    applyDocument(AbstractVelmoraWidgetController::widget());
}

void MultiSessionMapWithQueryController::applyDocument(const VelmoraWidgetSpecV2 &widget)
{
    const WidgetQueryScope scope = resolveWidgetQueryScope(widget);
    bool changedAny = assignIfChanged(m_filters, scope.filters);
    // The assignment stands left of the || so that it runs even when an earlier setting has
    // changed; the other way round, short-circuiting would skip it. However many settings differ,
    // changed is emitted once.
    changedAny = assignIfChanged(m_dateRange, scope.toDateTimeRange(m_clock)) || changedAny;
    changedAny = assignIfChanged(m_configuration, sessionMapConfigFromSpec(widget)) || changedAny;
    if (changedAny)
        Q_EMIT changed();
}

void MultiSessionMapWithQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    applyDocument(widget);
    AbstractVelmoraWidgetController::updateWidget(widget);
}

void MultiSessionMapWithQueryController::fetchData()
{
    // A refresh the next day must include today's sessions: the range is resolved again.
    assignIfChanged(m_dateRange, resolveWidgetQueryScope(widget()).toDateTimeRange(m_clock));
    m_isLoading = true;
    m_hasError = false;
    m_errorMessage.clear();
    Q_EMIT changed();
    // The worker gets copies of the loader and the query, so it does not read the controller's
    // fields while the interface thread may be changing them.
    const SessionMapRoutesLoader load = m_load;
    const DateTimeRange range = m_dateRange;
    const std::vector<VelmoraFilter> filters = m_filters;
    const std::optional<int> limit = m_configuration.maxItems
        ? std::optional<int>(int(*m_configuration.maxItems))
        : std::nullopt;
    struct Loaded
    {
        std::vector<TrainingSessionWithTags> sessions;
        std::vector<SessionRoute> routes;
    };
    runInBackground(
        *m_work, this,
        [load, range, filters, limit]() -> Result<Loaded> {
            std::vector<TrainingSessionWithRoute> routes;
            try {
                // Without a loader the list stays empty, and the load counts as a success with no
                // routes rather than as an error.
                if (load)
                    routes = load(range, filters, limit);
            } catch (const std::exception &e) {
                // An exception from the load itself fails the whole request, unlike one from
                // converting a single session below. Its text goes to the log, while the tile
                // shows the fixed message.
                return Failure(QString::fromUtf8(e.what()));
            }
            std::vector<TrainingSessionWithTags> sessions;
            sessions.reserve(routes.size());
            for (const TrainingSessionWithRoute &route : routes) {
                try {
                    sessions.push_back(minimalSessionWithTags(route));
                } catch (const std::exception &e) {
                    // One session that cannot be converted leaves the others on the map.
                    getLogger("dashboards")
                        .error(QStringLiteral("Error converting TrainingSessionWithRoute to "
                                              "TrainingSessionWithTags: ")
                            + QString::fromUtf8(e.what()));
                }
            }
            // The map's routes too, so the interface thread only hands them over.
            std::vector<SessionRoute> drawn = sessionRoutesOf(sessions);
            return Loaded {std::move(sessions), std::move(drawn)};
        },
        [this](Result<Loaded> loaded) {
            m_isLoading = false;
            // The last load's sessions, with a lap per line and its positions, take
            // milliseconds to free: a worker lets go of them.
            auto last = std::make_shared<Loaded>(
                Loaded {std::exchange(m_sessions, {}), std::exchange(m_routes, {})});
            // The old lists have already been taken out above, so after a failure sessions() and
            // routes() are empty and no stale map data stands beside the error.
            if (loaded.isFailure()) {
                getLogger("dashboards")
                    .error(QStringLiteral("Error fetching data: ") + loaded.error().message);
                m_hasError = true;
                m_errorMessage = kFailedMessage;
            } else {
                m_sessions = std::move(loaded.value().sessions);
                m_routes = std::move(loaded.value().routes);
            }
            // Clearing through the shared pointer frees the contents on the worker, whichever
            // thread drops the last reference to the emptied holder. With nothing to free, as
            // after the first load, no job is started.
            if (!last->sessions.empty() || !last->routes.empty())
                m_work->start([last] { *last = {}; });
            // Emitted last, since the tile reads the loading flag, the error and the routes as
            // soon as it hears the signal.
            Q_EMIT changed();
        });
}

std::shared_ptr<MultiSessionMapWithQueryController> createMultiSessionMapController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return std::make_shared<MultiSessionMapWithQueryController>(
        widget, sessionMapRoutesLoaderFromRegistry(registry));
}

MultiSessionMapWithQuery::MultiSessionMapWithQuery(
    std::shared_ptr<MultiSessionMapWithQueryController> controller,
    std::function<void(const ValueMap &)> onOpenSession, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)),
      m_onOpenSession(std::move(onOpenSession))
{
    setObjectName(QStringLiteral("multiSessionMapWithQuery"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_blank = new QWidget(this);
    m_stack->addWidget(m_blank);
    m_loading = makeCentredBusyPage(QStringLiteral("sessionMapProgress"), this);
    m_stack->addWidget(m_loading);
    m_errorHolder = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(m_errorHolder);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_errorHolder);
    if (m_controller)
        connect(m_controller.get(), &MultiSessionMapWithQueryController::changed, this,
            &MultiSessionMapWithQuery::render);
    // The controller may have loaded before the tile was made, so its present state is shown
    // without waiting for a signal.
    render();
}

void MultiSessionMapWithQuery::render()
{
    // Parts of a map made before this render belong to the data it replaces.
    ++m_mapGeneration;
    const MultiSessionMapWithQueryController *c = m_controller.get();
    if (!c) {
        m_state = QStringLiteral("empty");
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    if (c->isLoading()) {
        m_state = QStringLiteral("loading");
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (c->hasError()) {
        m_state = QStringLiteral("error");
        // A fresh text is made for each error; deleting the old one also takes it out of the
        // layout, and on the first error the pointer is null.
        delete m_error;
        m_error = new VelmoraErrorText(c->errorMessage(), m_errorHolder);
        m_errorHolder->layout()->addWidget(m_error);
        m_stack->setCurrentWidget(m_errorHolder);
        return;
    }
    // Making the map takes more than a frame: its routes and widgets, their lines and its show
    // are paced turns of their own, beside the other tiles' results landing.
    postMapPart(&MultiSessionMapWithQuery::makeMap);
}

void MultiSessionMapWithQuery::postMapPart(void (MultiSessionMapWithQuery::*part)())
{
    // The number is captured when the part is posted and compared when it runs. If a part is
    // posted at generation 5 and another render raises it to 6, the part does nothing and, since
    // each part posts the next, the rest of its chain never starts.
    const uint64_t generation = m_mapGeneration;
    pacedTurns::post(this, [this, part, generation] {
        if (generation == m_mapGeneration)
            (this->*part)();
    });
}

void MultiSessionMapWithQuery::makeMap()
{
    // A copy, because setMapRoutes moves these routes into the map while the controller keeps its
    // own for later renders.
    m_routes = m_controller->routes();
    // The map is made once and kept; later renders only give it new parameters.
    if (!m_map) {
        // Made without routes (hidden, as the stack shows another page): the lines come next.
        m_map = new SessionMapWidget(SessionMapParameters {},
            registeredTileSource(ServiceRegistry::instance()), nullptr, nullptr, this);
        // Long routes take tens of milliseconds to stroke.
        m_map->map()->setLineLayerWork(&m_controller->work());
        m_stack->addWidget(m_map);
    }
    postMapPart(&MultiSessionMapWithQuery::setMapRoutes);
}

void MultiSessionMapWithQuery::setMapRoutes()
{
    SessionMapParameters parameters;
    parameters.routes = std::move(m_routes);
    m_routes.clear();
    const auto open = m_onOpenSession;
    // The handler holds its own copy of the callback and so does not depend on this tile. Without
    // a callback no tap handler is set.
    if (open)
        parameters.onRouteTap = [open](const SessionRoute &route) {
            open(ValueMap {{QStringLiteral("id"), route.sessionId}});
        };
    m_map->setParameters(std::move(parameters));
    postMapPart(&MultiSessionMapWithQuery::showMap);
}

void MultiSessionMapWithQuery::showMap()
{
    // Until this turn the state still names the page shown before, such as "loading", so "map" is
    // reported only when the routes have been handed over.
    m_state = QStringLiteral("map");
    m_stack->setCurrentWidget(m_map);
}

} // namespace velmora

#include "moc_session_map_widget_content.cpp"
