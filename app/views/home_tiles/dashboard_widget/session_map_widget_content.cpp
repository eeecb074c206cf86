#include "views/home_tiles/dashboard_widget/session_map_widget_content.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/get_sessions_with_routes_for_map.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace velmora {

SessionMapRoutesLoader sessionMapRoutesLoaderFromRegistry(ServiceRegistry &registry)
{
    // The loader runs on a worker: it gets the stores, not the registry.
    return [database = registry.tryFind<VelmoraDatabase>(),
               samples = registry.tryFind<DuckDBService>()](const DateTimeRange &range,
               const std::vector<VelmoraFilter> &filters,
               std::optional<int> limit) -> std::vector<TrainingSessionWithRoute> {
        if (!database)
            return {};
        return getSessionsWithRoutesForMap(
            *database, samples.get(), range.start, range.end, filters, limit);
    };
}

SessionMapPresentation sessionMapConfigFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    if (const auto *p = dynamic_cast<const SessionMapPresentation *>(widget.presentation().get()))
        return *p;
    return SessionMapPresentation {};
}

std::vector<SessionRoute> sessionRoutesOf(const std::vector<TrainingSessionWithRoute> &sessions)
{
    std::vector<SessionRoute> routes;
    routes.reserve(sessions.size());
    for (const TrainingSessionWithRoute &session : sessions) {
        SessionRoute route;
        route.sessionId = session.id;
        route.sportType = session.type;
        route.date = session.startTime;
        for (const auto &[key, positions] : session.routePoints) {
            SessionLap lap;
            lap.points.reserve(positions.size());
            for (const GeoPosition &p : positions) {
                lap.points.push_back(LatLng {p.latitude, p.longitude});
                route.points.push_back(LatLng {p.latitude, p.longitude});
            }
            route.laps.push_back(std::move(lap));
        }
        if (!route.points.empty())
            routes.push_back(std::move(route));
    }
    return routes;
}

MultiSessionMapWithQueryController::MultiSessionMapWithQueryController(VelmoraWidgetSpecV2 widget,
    SessionMapRoutesLoader load, BackgroundWork *work, const Clock &clock, QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_load(std::move(load)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock)
{
    const DateTime now = clock.now();
    m_dateRange = DateTimeRange {now.subtract(Duration::seconds(604800)), now};
    applyDocument(AbstractVelmoraWidgetController::widget());
}

void MultiSessionMapWithQueryController::applyDocument(const VelmoraWidgetSpecV2 &widget)
{
    const WidgetQueryScope scope = resolveWidgetQueryScope(widget);
    bool changedAny = assignIfChanged(m_filters, scope.filters);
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
    const SessionMapRoutesLoader load = m_load;
    const DateTimeRange range = m_dateRange;
    const std::vector<VelmoraFilter> filters = m_filters;
    const std::optional<int> limit = m_configuration.maxItems
        ? std::optional<int>(int(*m_configuration.maxItems))
        : std::nullopt;
    runInBackground(
        *m_work, this,
        [load, range, filters, limit]() -> Result<std::vector<TrainingSessionWithRoute>> {
            try {
                return load ? load(range, filters, limit)
                            : std::vector<TrainingSessionWithRoute> {};
            } catch (const std::exception &e) {
                return Failure(QString::fromUtf8(e.what()));
            }
        },
        [this](const Result<std::vector<TrainingSessionWithRoute>> &loaded) {
            m_isLoading = false;
            if (loaded.isFailure()) {
                getLogger("dashboards")
                    .error(QStringLiteral("Error fetching data: ") + loaded.error().message);
                m_hasError = true;
                m_errorMessage = kFailedMessage;
                m_sessions.clear();
            } else {
                m_sessions = loaded.value();
            }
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
    render();
}

void MultiSessionMapWithQuery::render()
{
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
        delete m_error;
        m_error = new VelmoraErrorText(c->errorMessage(), m_errorHolder);
        m_errorHolder->layout()->addWidget(m_error);
        m_stack->setCurrentWidget(m_errorHolder);
        return;
    }
    m_state = QStringLiteral("map");
    SessionMapParameters parameters;
    parameters.routes = sessionRoutesOf(c->sessions());
    auto open = m_onOpenSession;
    if (open)
        parameters.onRouteTap = [open](const SessionRoute &route) {
            open(ValueMap {{QStringLiteral("id"), route.sessionId}});
        };
    if (!m_map) {
        m_map = new SessionMapWidget(
            std::move(parameters), TileSource::fromBuildSettings(), nullptr, nullptr, this);
        m_stack->addWidget(m_map);
    } else {
        m_map->setParameters(std::move(parameters));
    }
    m_stack->setCurrentWidget(m_map);
}

} // namespace velmora
