// The screens of saved routes: the save dialog, My Routes, the route and section pages, the
// route map and elevation graph, and the matched sessions table.
#pragma once

#include "views/session_map/training_session_map_services.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

class DuckDBService;
class HttpClient;
class ServiceRegistry;
class TrainingSessionRepository;
class VelmoraDatabase;
struct SavedRoute;

/// What the route screens work with; built once at the edge (fromRegistry).
struct RouteViewServices
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    /// The stored sessions a new route or section looks through.
    std::shared_ptr<TrainingSessionRepository> sessions;
    /// The backend client the course export goes through.
    std::shared_ptr<HttpClient> backend;
    /// Whether Garmin Connect is linked; false when it cannot be told.
    std::function<bool()> isGarminConnected;
    TrainingSessionMapServices map;
    /// Opens a page as a detail view (a floating window, or a pushed page when narrow).
    std::function<void(QWidget *page, const QString &title)> open;
    /// The date pattern of the default route name.
    QString datePattern = QStringLiteral("yyyy-MM-dd");

    static RouteViewServices fromRegistry(ServiceRegistry &registry);
};

/// The route detail page of the route, opened through the services' opener with its name.
void openRouteDetailPage(
    const std::shared_ptr<const RouteViewServices> &services, const SavedRoute &route);

} // namespace velmora
