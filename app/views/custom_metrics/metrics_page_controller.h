#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/result.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/metric_statistics.h"
#include "models/widget_models/velmora_variable.h"
#include "query/engine/metric_query.h"
#include "views/custom_metrics/saved_views.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractDashboardRepository;
class BackgroundWork;
class Clock;
class PreferencesStore;
class VelmoraWidgetSpecV2;

enum class GraphLayoutMode { list, grid };

/// The whole state of the metrics page: its graphs and their series, the page-wide range and
/// filters, the layout and the saved views. Queries, the views' file and the preferences are
/// read on workers; every result lands on the interface thread.
class MetricsPageController : public QObject, public LifecycleService
{
    Q_OBJECT
public:
    using Query = std::function<Result<QueryRows>(
        const QStringList &, const DateTime &, const DateTime &, const MetricQueryOptions &)>;
    using AddWidget = std::function<void(
        const Value &document, const QString &dashboard, std::function<void(VoidResult)> done)>;
    using Done = std::function<void(const VoidResult &)>;

    struct Services
    {
        Query query; // runs on a worker
        std::shared_ptr<AbstractSavedViewsRepository> savedViews;
        std::shared_ptr<AbstractDashboardRepository> dashboards;
        std::shared_ptr<PreferencesStore> preferences;
        AddWidget addWidget;
        ServiceRegistry *registry = nullptr; // where the page registers the frames' state
        BackgroundWork *work = nullptr; // null: the shared pool
        const Clock *clock = nullptr;
        std::function<QString()> newId; // empty: UUIDs

        static Services fromRegistry(ServiceRegistry &registry);
    };

    explicit MetricsPageController(Services services, QObject *parent = nullptr);
    ~MetricsPageController() override;

    void onStart() override; // loads the layout, the saved views and every graph
    void onClose() override;

    const std::map<QString, std::vector<VelmoraVariableWithData>> &graphData() const
    {
        return m_graphData;
    }
    const std::vector<GraphConfiguration> &graphConfigurations() const { return m_graphs; }
    bool isChatVisible() const { return m_chatVisible; }
    void setChatVisible(bool visible);
    const std::vector<VelmoraFilter> &pageFilters() const { return m_pageFilters; }
    const std::optional<VelmoraTimeRange> &pageTimeRange() const { return m_pageTimeRange; }
    GraphLayoutMode layoutMode() const { return m_layoutMode; }
    const std::vector<SavedView> &savedViews() const { return m_savedViews; }
    const std::optional<SavedView> &selectedSavedView() const { return m_selected; }
    /// Number of fetches still running; tests and the page's progress read it.
    int pendingFetches() const { return m_pending; }

    // Effective settings; an unknown graph or variable fails.
    Result<VelmoraTimeRange> getEffectiveTimeRange(const QString &graphId) const;
    Result<std::vector<VelmoraFilter>> getEffectiveFilters(const QString &graphId) const;
    Result<VelmoraTimeRange> getEffectiveTimeRangeForVariable(
        const QString &graphId, const QString &key) const;
    Result<std::vector<VelmoraFilter>> getEffectiveFiltersForVariable(
        const QString &graphId, const QString &key) const;

    // The graph operations take the id by value: a frame's callback passes one it holds, and
    // the page rebuilds that frame (freeing the callback) while the operation still runs.
    void fetchDataForGraph(QString graphId, std::function<void()> done = {});
    void updateData(std::function<void()> done = {});
    void setDashboardWidgetTimeRange(const VelmoraTimeRange &range);

    void addGraph();
    void removeGraph(QString graphId);
    void onChangeGraphChanged(const GraphConfiguration &configuration);
    /// Adds the chart a widget document describes as a new graph after the others (the
    /// document's filters and range stand in for the query's missing ones) and fetches it. Fails
    /// for a document that is not a chart over an analytics query; else gives the new graph's id.
    Result<QString> addGraphFromWidget(const VelmoraWidgetSpecV2 &widget);
    VoidResult saveVariables(
        QString graphId, std::vector<VelmoraVariable> variables, std::function<void()> done = {});
    VoidResult setGraphSpecificTimeRange(const QString &graphId, const VelmoraTimeRange &range);
    VoidResult clearGraphSpecificTimeRange(const QString &graphId);
    VoidResult setGraphSpecificFilters(
        const QString &graphId, const std::vector<VelmoraFilter> &filters);
    VoidResult clearGraphSpecificFilters(const QString &graphId);
    VoidResult onClearVariableTimeRange(const QString &graphId, const QString &key);

    void toggleLayoutMode();
    static QString layoutModeText(GraphLayoutMode mode);
    static QString layoutModeKey();

    /// done gets the store's failure; an empty name is refused.
    void saveCurrentView(const QString &name, Done done = {});
    void updateSavedView(const SavedView &view, Done done = {});
    void deleteSavedView(const SavedView &view, Done done = {});
    void loadSavedView(const SavedView &view, std::function<void()> done = {});
    void clearSelectedSavedView();

    void getAvailableDashboards(std::function<void(Result<QStringList>)> done);
    /// Fails "Graph not found" for a graph no longer on the page.
    void addToDashboard(
        const QString &dashboardName, const QString &graphId, const QString &title, Done done);
    /// The widget document addToDashboard sends; pure.
    Result<ValueMap> widgetDocumentFor(const QString &graphId, const QString &title) const;

    GraphConfiguration newGraph(int64_t position, std::vector<VelmoraVariable> metrics) const;

Q_SIGNALS:
    void graphsChanged();
    void graphDataChanged(const QString &graphId);
    void pageSettingsChanged(); // page filters or time range
    void layoutModeChanged();
    void savedViewsChanged();
    void selectedSavedViewChanged();
    void chatVisibleChanged();
    /// A failure the page shows as an error snackbar.
    void errorRaised(const QString &title, const QString &message);

private:
    const GraphConfiguration *findGraph(const QString &id) const;
    void sortGraphs();
    void reloadSavedViews(std::function<void()> done = {});
    // A write names its lane (write_lanes): it lands in order and before the program ends.
    template<typename Work, typename OnDone>
    void runOnce(Work work, OnDone onDone, const QString &writeLane = {});
    void finishFetch(const QString &graphId);
    void syncToolbarFilters();
    QString freshId() const;

    Services m_s;
    std::map<QString, std::vector<VelmoraVariableWithData>> m_graphData;
    std::vector<GraphConfiguration> m_graphs;
    bool m_chatVisible = false;
    std::vector<VelmoraFilter> m_pageFilters;
    std::optional<VelmoraTimeRange> m_pageTimeRange;
    GraphLayoutMode m_layoutMode = GraphLayoutMode::list;
    std::vector<SavedView> m_savedViews;
    std::optional<SavedView> m_selected;
    // One request stream per graph: a newer fetch supersedes an older one, and a removed
    // graph's context goes with it so its late result is dropped.
    std::map<QString, QObject *> m_fetchContexts;
    std::map<QString, std::vector<std::function<void()>>> m_fetchWaiters;
    int m_pending = 0;
};

} // namespace velmora
