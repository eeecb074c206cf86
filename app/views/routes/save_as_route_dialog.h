#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace velmora {

struct RouteViewServices;
struct SavedRoute;
struct TrainingSession;

/// The modal "Save as My Route" dialog over the context: a name (the sport and the start date
/// to begin with), "Cancel" and "Save Route"; Enter saves too. The save runs on a worker; a
/// success closes the dialog, says "Route saved" and calls onSaved, a failure says why and
/// keeps the dialog open.
void showSaveAsRouteDialog(QWidget *context, std::shared_ptr<const RouteViewServices> services,
    std::shared_ptr<const TrainingSession> session,
    std::function<void(const SavedRoute &)> onSaved = {});

} // namespace velmora
