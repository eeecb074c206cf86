#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class BackgroundWork;

/// The payload of an add-to-dashboard request: the value of "answer" when present and not null,
/// else the value itself; an object of "version" 2 read as a widget document.
Result<VelmoraWidgetSpecV2> readAddWidgetPayload(const Value &json);

/// Puts a widget document onto a dashboard: the one on screen through the home page's own
/// addWidget and saveDashboard, any other straight into its file. Interface thread; the store
/// work runs on a worker.
class AddWidgetToDashboardUseCase
{
public:
    struct Collaborators
    {
        std::shared_ptr<AbstractDashboardRepository> repository;
        std::function<std::optional<Dashboard>()> currentDashboard;
        std::function<VelmoraWidgetSpecV2(const VelmoraWidgetSpecV2 &)> addWidget;
        std::function<void(std::function<void()>)> saveDashboard;
    };

    AddWidgetToDashboardUseCase(Collaborators collaborators, QObject *owner, BackgroundWork &work);

    /// done runs once on the interface thread; a validation failure changes nothing.
    void call(
        const Value &json, const QString &dashboardName, std::function<void(VoidResult)> done);

private:
    Collaborators m_c;
    QObject *m_owner;
    BackgroundWork &m_work;
};

/// The widget at column 0 under every given widget; its other layout values kept.
VelmoraWidgetSpecV2 withAutoPosition(
    const VelmoraWidgetSpecV2 &widget, const std::vector<VelmoraWidgetSpecV2> &widgets);

} // namespace velmora
