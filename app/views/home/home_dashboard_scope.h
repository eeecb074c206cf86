#pragma once

#include "core/foundation/types/value.h"
#include "features/dashboards/dashboard/data/models/dashboard_model.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <optional>
#include <set>

class QWidget;

namespace velmora {

class HomePageController;

/// What the home page hands every layout.
struct HomePageCallbacks
{
    std::function<void(const VelmoraWidgetSpecV2 &, const QString &dashboardName)> onEditWidget;
    std::function<void(const VelmoraWidgetSpecV2 &, QWidget *context)> onFullScreen;
    std::function<void(const VelmoraWidgetSpecV2 &, const ValueMap &row)> onOpenDataPoint;
    std::function<void(std::optional<int64_t> lane, std::optional<int64_t> section, bool addAtTop)>
        onAddWidget;
    std::function<void(const VelmoraWidgetSpecV2 &)> onAttachToChat;
};

/// The widget and lane operations every tile of a layout uses.
struct HomeDashboardActions
{
    std::function<void(const VelmoraWidgetSpecV2 &)> onEditWidget;
    std::function<void(const VelmoraWidgetSpecV2 &, QWidget *context)> onFullScreen;
    std::function<void(const VelmoraWidgetSpecV2 &, const ValueMap &)> onOpenDataPoint;
    std::function<void(const VelmoraWidgetSpecV2 &)> onAttachToChat;
    std::function<void(const VelmoraWidgetSpecV2 &)> onModifyWidget;
    std::function<void(const VelmoraWidgetSpecV2 &)> onCopyWidget;
    /// Empty until the assistant provides the copy with changes.
    std::function<void(const VelmoraWidgetSpecV2 &)> onCopyWithAdditions;
    std::function<void(const VelmoraWidgetSpecV2 &, QRect)> onCopyWithAdditionsAt;
    std::function<void(const QString &id)> onRemoveWidget;
    std::function<void(std::optional<int64_t> lane, std::optional<int64_t> section, bool addAtTop)>
        onAddWidget;
    std::function<void(std::optional<int64_t> atIndex)> onAddEmptyLane;
    std::function<void(int64_t lane)> onRemoveEmptyLane;
    std::function<void(int64_t lane)> onAddEmptySection;
    std::function<void(int64_t lane, int64_t section)> onRemoveEmptySection;
};

/// The record for a controller and the page's callbacks. The controller must outlive it.
HomeDashboardActions makeHomeDashboardActions(
    HomePageController &controller, HomePageCallbacks page);

/// The controller's edit flag, loading flag, dashboard and empty lanes and sections, copied, as
/// one change notice for the layouts. Equal flags notify nobody.
class HomeDashboardLayoutNotifier : public QObject
{
    Q_OBJECT
public:
    explicit HomeDashboardLayoutNotifier(HomePageController &controller, QObject *parent = nullptr);

    bool isEditMode() const { return m_isEditMode; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<Dashboard> &dashboard() const { return m_dashboard; }
    const std::set<int64_t> &emptyLaneIndices() const { return m_emptyLanes; }
    const std::map<int64_t, std::set<int64_t>> &emptySectionIndices() const
    {
        return m_emptySections;
    }
    /// Tests change the copy to show the controller's stays as it was.
    std::set<int64_t> &mutableEmptyLaneIndices() { return m_emptyLanes; }

Q_SIGNALS:
    void changed();

private:
    QPointer<HomePageController> m_controller;
    bool m_isEditMode;
    bool m_isLoading;
    std::optional<Dashboard> m_dashboard;
    std::set<int64_t> m_emptyLanes;
    std::map<int64_t, std::set<int64_t>> m_emptySections;
};

} // namespace velmora
