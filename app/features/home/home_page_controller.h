#pragma once

#include "common/charts/chart_hover_bus.h"
#include "core/registry/service_registry.h"
#include "features/dashboard/data/repositories/abstract_dashboard_repository.h"
#include "features/home/dashboard_scroll_controller.h"
#include "features/home/use_cases/dashboard_use_cases.h"
#include "features/home/utils/widget_placement_rules.h"
#include "logger.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;

namespace velmora {

class BackgroundWork;
class SignInState;

/// The sign-in state and the sync function as far as the home page's refresh needs them. Until
/// sign-in and sync register one, the refresh syncs nothing.
struct HomeIntegrationSync
{
    /// The signed-in user's integration names in order; none when signed out. Runs on a worker.
    std::function<std::optional<QStringList>()> signedInIntegrations;
    /// Syncs one integration ("garmin", "polar", "oura") over [start, end]. Runs on a worker;
    /// may throw.
    std::function<void(const QString &, const DateTime &, const DateTime &)> sync;
};

/// The collaborators the controller takes at its start.
struct HomePageServices
{
    std::shared_ptr<AbstractDashboardRepository> repository;
    std::shared_ptr<SyncDashboardsUseCase> syncDashboards;
    std::shared_ptr<SaveDashboardUseCase> saveDashboard;
    std::shared_ptr<UpdateDashboardUseCase> updateDashboard;
    std::shared_ptr<DeleteDashboardUseCase> deleteDashboard;
};

/// The one state holder of the home page: the dashboard names, the dashboard on screen with its
/// unsaved widget edits, edit mode, loading, the empty lanes and sections of a lane dashboard
/// and the chart hover glue. Interface thread only; every store call runs on a worker. The
/// asynchronous operations take an optional completion called once on the interface thread.
class HomePageController : public QObject, public LifecycleService
{
    Q_OBJECT
    Q_PROPERTY(bool isEditMode READ isEditMode WRITE setEditMode NOTIFY isEditModeChanged)
    Q_PROPERTY(QStringList dashboardNames READ dashboardNames NOTIFY dashboardNamesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(
        QString selectedDashboardName READ selectedDashboardName NOTIFY selectedDashboardChanged)
    Q_PROPERTY(
        int widgetRefreshCounter READ widgetRefreshCounter NOTIFY widgetRefreshCounterChanged)
public:
    using Done = std::function<void()>;

    HomePageController(HomePageServices services, ServiceRegistry &registry,
        BackgroundWork *work = nullptr, Logger &logger = getLogger("dashboards"),
        QObject *parent = nullptr);
    ~HomePageController() override;

    /// Start: forgets chart controllers, loads the dashboards, then starts the integration
    /// refresh. Runs once, on the first lookup.
    void onStart() override;
    void initialize(Done done = {});
    void onClose() override;

    /// The main window's logical width; none when there is no window (then nothing scrolls and
    /// grids have 12 columns).
    void setWindowWidthSource(std::function<std::optional<int>()> source);

    bool isEditMode() const { return m_isEditMode; }
    void setEditMode(bool on);
    const QStringList &dashboardNames() const { return m_dashboardNames; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<Dashboard> &selectedDashboard() const { return m_selected; }
    QString selectedDashboardName() const;
    std::vector<VelmoraWidgetSpecV2> currentDashboardWidgets() const;
    int widgetRefreshCounter() const { return m_widgetRefreshCounter; }
    const std::set<int64_t> &emptyLanes() const { return m_emptyLanes; }
    const std::map<int64_t, std::set<int64_t>> &emptySections() const { return m_emptySections; }
    DashboardScrollController *gridScrollController() const { return m_scroll; }
    WidgetPositionCalculator positionCalculator() const { return {}; }
    const std::map<QString, std::shared_ptr<ChartSeriesController>> &pendingChartControllers() const
    {
        return m_pendingChartControllers;
    }

    // Dashboards.
    void loadDashboards(bool preserveEditMode = false, Done done = {});
    /// Reads the stored dashboards again and shows the named one: a dashboard another part of
    /// the program has just stored (the first-run wizard's). A load already running is followed
    /// by one more, so the new file is seen.
    void showStoredDashboard(QString name, Done done = {});
    // Names are taken by value: a caller's reference may point into a list that the
    // notifications sent on the way replace (the selector's items).
    void switchToDashboard(QString name, bool preserveEditMode = false, Done done = {});
    void addDashboard(QString name, std::optional<std::vector<VelmoraWidgetSpecV2>> widgets,
        DashboardLayoutType layoutType = DashboardLayoutType::grid, Done done = {});
    /// The import: each entry in order, each becoming the selected one; blank or taken names
    /// are skipped.
    void addDashboards(std::vector<std::pair<QString, std::vector<VelmoraWidgetSpecV2>>> dashboards,
        Done done = {});
    void renameDashboard(QString oldName, QString newName, Done done = {});
    void removeDashboard(QString name, Done done = {});
    void saveDashboard(Done done = {});
    /// As saveDashboard, with the store's answer, so a failed save can be shown.
    void saveDashboardReporting(std::function<void(VoidResult)> done);

    // Grid and narrow list.
    int getCurrentGridColumnCount() const;
    GridPosition findBestPositionForNewWidget(const VelmoraWidgetSpecV2 &widget, int columns) const;
    std::vector<VelmoraWidgetSpecV2> getMobileListOrderedWidgets() const;

    // Data refresh.
    void reloadWidgetQueries(Done done = {});
    void reloadWidgetData(const VelmoraWidgetSpecV2 &widget, Done done = {});
    void refreshIntegrations(Done done = {});

    // Widgets of the selected dashboard; none of these writes the file. The documents are taken
    // by value: a caller's reference may point into the selection these calls replace.
    VelmoraWidgetSpecV2 addWidget(VelmoraWidgetSpecV2 widget);
    void modifyWidget(VelmoraWidgetSpecV2 widget);
    void removeWidget(VelmoraWidgetSpecV2 widget);
    void copyWidget(VelmoraWidgetSpecV2 widget, Done done = {});
    void addWidgetToLayout(
        VelmoraWidgetSpecV2 widget, int64_t laneIndex, int64_t sectionIndex, Done done = {});
    void addAiGeneratedWidgetToLayout(
        VelmoraWidgetSpecV2 widget, int64_t laneIndex, int64_t sectionIndex, Done done = {});
    void updateWidget(VelmoraWidgetSpecV2 widget, QString columnId);
    void reorderMobileListWidgets(int oldIndex, int newIndex);

    // Lanes.
    void shiftWidgetsInSection(int64_t laneIndex, int64_t sectionIndex);
    int64_t findNextZValueForSection(int64_t laneIndex, int64_t sectionIndex) const;
    int64_t getNextZValueForLane(int64_t laneIndex, int64_t sectionIndex) const;
    void addEmptyLane(std::optional<int64_t> atIndex = {});
    void removeEmptyLane(int64_t laneIndex);
    void addEmptySection(int64_t laneIndex);
    void removeEmptySection(int64_t laneIndex, int64_t sectionIndex);

    // Charts and the hover bus, by widget id.
    void addChartController(
        const QString &widgetId, std::shared_ptr<ChartSeriesController> controller);
    void addTrackball(const QString &widgetId, std::shared_ptr<ChartTrackball> trackball);
    /// Nothing without a chart point (x).
    void handleTrackballPositionChanging(
        const QString &widgetId, const std::optional<DateTime> &x, std::optional<double> y);
    void handleChartTouchDown(const QString &widgetId);
    void handleChartTouchUp(const QString &widgetId);
    void clearControllers();

    /// Puts a widget payload (or {"answer": payload}) on the named dashboard; done gets the
    /// failure ("Invalid widget payload", the version message, "Dashboard <name> not found", a
    /// store error).
    void addWidgetToDashboardFromJson(
        const Value &json, const QString &dashboardName, std::function<void(VoidResult)> done);

    /// Scrolls the dashboard so that the widget is centred; started, never awaited.
    void scrollToWidget(const VelmoraWidgetSpecV2 &widget, bool narrow);

Q_SIGNALS:
    void isEditModeChanged();
    void dashboardNamesChanged();
    void isLoadingChanged();
    void selectedDashboardChanged();
    void widgetRefreshCounterChanged();
    void emptyLanesChanged();
    void emptySectionsChanged();
    /// A tile's refresh failed: the page shows it as an error snackbar.
    void widgetRefreshFailed(const QString &title, const QString &message);

private:
    template<typename Work, typename OnDone> void runTask(Work work, OnDone onDone);
    void setLoading(bool loading);
    void setDashboardNames(QStringList names);
    void setSelected(std::optional<Dashboard> dashboard);
    void updateWidgets(std::vector<VelmoraWidgetSpecV2> widgets);
    void clearEmptyLanesAndSections();
    void createDefaultDashboard();
    void refreshWidgetData(const VelmoraWidgetSpecV2 &widget, Done done);
    bool usesMobileGridListLayout() const;
    std::optional<int> windowWidth() const;
    void placeAndAppend(VelmoraWidgetSpecV2 widget, const QString &what, Done done);
    void scrollAttempt(const VelmoraWidgetSpecV2 &widget, bool narrow, int attempt);
    void performScroll(const VelmoraWidgetSpecV2 &widget, bool narrow);
    std::shared_ptr<ChartHoverBus> hoverBus() const;

    HomePageServices m_services;
    ServiceRegistry &m_registry;
    BackgroundWork &m_work;
    Logger &m_log;
    std::function<std::optional<int>()> m_windowWidth;

    bool m_started = false;
    bool m_isEditMode = false;
    QStringList m_dashboardNames;
    std::optional<Dashboard> m_selected;
    bool m_isLoading = true;
    bool m_isLoadingDashboards = false;
    std::set<int64_t> m_emptyLanes;
    std::map<int64_t, std::set<int64_t>> m_emptySections;
    std::map<QString, std::shared_ptr<ChartSeriesController>> m_pendingChartControllers;
    int m_widgetRefreshCounter = 0;
    uint64_t m_latestSwitch = 0;
    // The dashboard last asked for; a load in flight selects it rather than the one it started on.
    QString m_requestedDashboard;
    std::vector<Done> m_afterLoad; // showStoredDashboard calls waiting for the running load
    DashboardScrollController *m_scroll;
    // A sign-in or sign-out reloads the dashboards a moment later (the new user's files).
    std::shared_ptr<SignInState> m_signIn;
    bool m_hadUserRecord = false;
    QTimer *m_signInReload = nullptr;
    void onSignInChanged();
};

/// Gives widgets whose ids another stored dashboard (any but keepDashboardId) already uses a new
/// UUID: widget controllers are keyed by widget id alone.
std::vector<VelmoraWidgetSpecV2> withFreeWidgetIds(std::vector<VelmoraWidgetSpecV2> widgets,
    const std::vector<Dashboard> &stored, const QString &keepDashboardId = {});

} // namespace velmora
