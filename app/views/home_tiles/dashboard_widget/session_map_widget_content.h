#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_route.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/velmora_filter.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "stores/training/model/session_with_route.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace velmora {

class BackgroundWork;
class ServiceRegistry;
class SessionMapWidget;

/// Reads the sessions with a route in a range that pass the filters, newest first, at most
/// limit of them. Runs on a worker.
using SessionMapRoutesLoader
    = std::function<std::vector<TrainingSessionWithRoute>(const DateTimeRange &range,
        const std::vector<VelmoraFilter> &filters, std::optional<int> limit)>;

/// The loader over the stores registered now; an empty list without a database.
SessionMapRoutesLoader sessionMapRoutesLoaderFromRegistry(ServiceRegistry &registry);

/// The map settings of a document: its session map presentation, or the defaults.
SessionMapPresentation sessionMapConfigFromSpec(const VelmoraWidgetSpecV2 &widget);

/// The laps of a route's session: one per point list, each spanning the whole session, its
/// points spread evenly over that time (point i at start + round(i x duration / n)).
std::vector<Lap> createLapsFromRoutePoints(const TrainingSessionWithRoute &route);
/// The one sub-session of a route's session, holding those laps.
std::vector<TrainingSubSession> createMinimalSubSessions(const TrainingSessionWithRoute &route);
/// A session carrying only its route and summary. Throws std::invalid_argument for a route
/// that ends before it starts (its points cannot be placed in time).
TrainingSessionWithTags minimalSessionWithTags(const TrainingSessionWithRoute &route);

/// The tile's routes: one per session, the positions of its laps in lap order and, inside a
/// lap, in time order; one map lap per lap.
std::vector<SessionRoute> sessionRoutesOf(const std::vector<TrainingSessionWithTags> &sessions);

/// The per-widget controller of a session map tile: the document's range, filters, limit and
/// map settings, and the sessions with routes, loaded off the interface thread.
class MultiSessionMapWithQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load map data. Please try again.");

    MultiSessionMapWithQueryController(VelmoraWidgetSpecV2 widget, SessionMapRoutesLoader load,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(),
        QObject *parent = nullptr);

    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    std::optional<int64_t> maxItems() const { return m_configuration.maxItems; }
    const SessionMapPresentation &mapConfiguration() const { return m_configuration; }
    const std::vector<TrainingSessionWithTags> &sessions() const { return m_sessions; }
    /// The sessions' routes as the map draws them, made beside them on the worker.
    const std::vector<SessionRoute> &routes() const { return m_routes; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    /// The workers it loads on, which its tile draws the route layer on too.
    BackgroundWork &work() const { return *m_work; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Resolves the document's range again and loads; the newest request's answer is kept.
    void fetchData() override;

Q_SIGNALS:
    void changed();

private:
    void applyDocument(const VelmoraWidgetSpecV2 &widget);

    SessionMapRoutesLoader m_load;
    BackgroundWork *m_work;
    const Clock &m_clock;
    std::vector<VelmoraFilter> m_filters;
    DateTimeRange m_dateRange;
    SessionMapPresentation m_configuration;
    std::vector<TrainingSessionWithTags> m_sessions;
    std::vector<SessionRoute> m_routes;
    // Loading until the first load lands: a tile made before it shows the progress bar, not an
    // empty map with its "no position data" panel.
    bool m_isLoading = true;
    bool m_hasError = false;
    QString m_errorMessage;
};

std::shared_ptr<MultiSessionMapWithQueryController> createMultiSessionMapController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

/// The session map tile's body: the controller registered under the widget id as a progress
/// bar, an error text, or its sessions' routes on a `SessionMapWidget`; a tap on a route opens
/// its session through onOpenSession. Once the routes are in, the map is made, given its routes
/// and shown in three paced turns (the progress bar shows until then), and its route layer is
/// drawn on a worker. The routes come made from the controller's worker.
class MultiSessionMapWithQuery : public QWidget
{
    Q_OBJECT
public:
    /// The controller is the one registered under the document's id; null shows "empty".
    MultiSessionMapWithQuery(std::shared_ptr<MultiSessionMapWithQueryController> controller,
        std::function<void(const ValueMap &dataPoint)> onOpenSession, QWidget *parent = nullptr);

    /// "empty" (no controller), "loading", "error" or "map".
    QString state() const { return m_state; }
    SessionMapWidget *map() const { return m_map; }

private:
    void render();
    void postMapPart(void (MultiSessionMapWithQuery::*part)());
    void makeMap();
    void setMapRoutes();
    void showMap();

    std::shared_ptr<MultiSessionMapWithQueryController> m_controller;
    std::function<void(const ValueMap &)> m_onOpenSession;
    QStackedLayout *m_stack;
    QWidget *m_blank;
    QWidget *m_loading;
    QWidget *m_errorHolder;
    QWidget *m_error = nullptr;
    SessionMapWidget *m_map = nullptr;
    QString m_state;
    std::vector<SessionRoute> m_routes; // made for the map's next part
    uint64_t m_mapGeneration = 0;
};

} // namespace velmora
