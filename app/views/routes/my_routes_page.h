#pragma once

#include "core/foundation/types/value.h"
#include "features/routes/data/route_store.h"
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velmora {

class RouteMapWidget;
class WatchedSelect;
struct RouteViewServices;

/// The saved routes newest first with their match counts, following the route tables, and the
/// previewed route's points (cached per route).
class MyRoutesController : public QObject
{
    Q_OBJECT
public:
    explicit MyRoutesController(
        std::shared_ptr<const RouteViewServices> services, QObject *parent = nullptr);

    const std::vector<SavedRoute> &routes() const { return m_routes; }
    const std::map<QString, int> &matchCounts() const { return m_matchCounts; }
    bool isLoading() const { return m_loading; }
    QString error() const { return m_error; }
    std::optional<QString> selectedRouteId() const { return m_selected; }
    const std::vector<LatLng> &selectedRoutePoints() const { return m_selectedPoints; }
    bool isLoadingPoints() const { return m_loadingPoints; }
    /// Point reads so far (a cached route reads nothing).
    int pointReads() const { return m_pointReads; }

    /// Reads the list again (the "Retry" of a failed load).
    void loadRoutes();
    void selectRoute(QString routeId);

Q_SIGNALS:
    void changed();

private:
    void applyRows(const QList<ValueMap> &rows);

    std::shared_ptr<const RouteViewServices> m_services;
    WatchedSelect *m_watch = nullptr;
    std::vector<SavedRoute> m_routes;
    std::map<QString, int> m_matchCounts;
    bool m_loading = true;
    QString m_error;
    std::optional<QString> m_selected;
    std::vector<LatLng> m_selectedPoints;
    bool m_loadingPoints = false;
    std::map<QString, std::vector<LatLng>> m_cache;
    int m_pointReads = 0;
};

/// "My Routes": the preview map of the selected route over the list of saved routes; each row
/// previews on a click and opens the route page with its chevron.
class MyRoutesListPage : public QWidget
{
    Q_OBJECT
public:
    MyRoutesListPage(std::shared_ptr<const RouteViewServices> services,
        std::function<void()> onGoToSessions = {}, QWidget *parent = nullptr);

    MyRoutesController *controller() const { return m_controller; }

private:
    void rebuild();

    std::shared_ptr<const RouteViewServices> m_services;
    std::function<void()> m_onGoToSessions;
    MyRoutesController *m_controller;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    RouteMapWidget *m_preview = nullptr;
    QString m_previewed;
};

/// One row of the list: sport icon, name, "Running · 12.3 km · ↑45 m", the number of runs.
QString routeDetailLine(const SavedRoute &route);

} // namespace velmora
