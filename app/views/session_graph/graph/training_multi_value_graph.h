#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "models/widget_models/shared_enumerations.h"
#include "views/session_graph/graph/session_graph_rules.h"
#include "views/session_graph/graph/session_sample_chart.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class GraphSettingsNotifier;
class ServiceRegistry;
class SessionSelectionNotifier;
class ToastTimer;
class TrainingSessionDetailsController;
class VelmoraIconButton;

/// What the host hands the multi-value graph.
struct TrainingMultiValueGraphConfig
{
    std::shared_ptr<const TrainingSession> session;
    std::vector<QColor> lapColors;
    std::function<void(const DateTime &)> onTimeHovered;
    std::function<void(const TrainingSession &, const DateTime &, const DateTime &)> onTrim;
    std::optional<DateTime> trimStart;
    std::optional<DateTime> trimEnd;
    bool showFullScreenOption = false;
    std::function<void()> onFullScreen;
    TrainingSessionDetailsController *detailsController = nullptr;
    QString graphId;
    /// The host gives the graph a bounded height (it fills it) instead of taking its own.
    bool fillHeight = false;
};

/// The samples of one session against time: one chart of every selected variable (single mode)
/// or one chart per variable (multiple mode), with lap, trim, selection, zone and threshold
/// bands, synchronised trackballs, a drag selection with its statistics card and mini chart,
/// the toolbar menus (on mobile sizes the variable sheet) and zoom. The chart rows are built
/// once per session value (on a worker for long sessions) and kept; a pointer move or a drag
/// moves overlay items and never rebuilds rows or series.
class TrainingMultiValueGraph : public QWidget
{
    Q_OBJECT
public:
    using TimerFactory = std::function<std::unique_ptr<ToastTimer>()>;
    /// Sessions with more samples than this get their rows on a worker.
    static constexpr size_t kBackgroundRowsThreshold = 20000;
    static constexpr int kMobileWidthPx = 850;
    static constexpr int kCrossFadeMs = 300;
    static constexpr int kHideTrackballsMs = 100;
    static constexpr int kExitDelayMs = 50;

    TrainingMultiValueGraph(TrainingMultiValueGraphConfig config, GraphSettingsNotifier *settings,
        SessionSelectionNotifier *selection, ServiceRegistry *registry, TimerFactory timers = {},
        QWidget *parent = nullptr);
    ~TrainingMultiValueGraph() override;

    const TrainingMultiValueGraphConfig &config() const { return m_config; }
    /// Empty until the rows are ready.
    std::shared_ptr<const session_graph::ChartRows> rows() const { return m_rows; }
    bool rowsReady() const { return bool(m_rows); }
    /// The first-frame set-up (available variables, default selection) has run.
    bool isSetUp() const { return m_setUpDone; }
    bool isMobile() const;
    bool isSelectingFlag() const { return m_isSelecting; }
    std::map<QString, YAxisSide> &axisSides() { return m_axisSides; }
    void setAxisSide(const QString &key, YAxisSide side);
    double zoomLevel() const { return m_zoomLevel; }
    /// Zoomed by the View menu or by a gesture on any chart.
    bool isZoomed() const;
    /// Moves the trim bands and lines (the trim view's slider does) without rebuilding charts.
    void setTrimRange(std::optional<DateTime> start, std::optional<DateTime> end);
    void zoomIn();
    void zoomOut();
    void resetZoom();

    /// The charts now shown, in layout order (one in single mode).
    std::vector<session_graph::SessionSampleChart *> charts() const;
    session_graph::SessionSampleChart *miniChart() const;
    /// "single", "multiple", "single_compact", "multiple_compact", "empty" or "loading".
    QString modeName() const { return m_modeName; }
    /// Runs while single and multiple cross-fade.
    bool isCrossFading() const;
    QWidget *actionBar() const;
    QWidget *statsCard() const;
    QWidget *toolbar() const { return m_toolbarHost; }
    /// The statistics the card shows now.
    session_graph::Statistics currentStatistics() const;
    /// Titles of the card and the detail window of the current selection.
    QString selectionTitle() const;

    // Registration and trackball synchronisation.
    void addTrackball(const QString &chartId, std::shared_ptr<ChartTrackball> trackball);
    void addChartController(
        const QString &chartId, std::shared_ptr<ChartSeriesController> controller);
    void addZoomPanBehavior(const QString &chartId, session_graph::SessionSampleChart *chart);
    void clearControllers();
    void handleChartTouchDown(const QString &chartId);
    void handleChartTouchUp(const QString &chartId);
    void handleTrackballPositionChanging(
        const QString &chartId, const DateTime &time, double value);
    const std::vector<std::pair<QString, bool>> &touchedCharts() const { return m_touched; }
    std::vector<QString> trackballIds() const;

    // Selection callbacks of the charts and the actions.
    void onSelectionStart(const std::optional<DateTime> &time);
    void onSelectionUpdate(const std::optional<DateTime> &time);
    void onSelectionEnd();
    void trimSelection();
    void viewSelectionInDetail();
    void clearSelection();
    /// Opens the selected rows in a floating detail window; nothing without rows.
    void openSelectedAreaInDetailView(const DateTime &start, const DateTime &end);

    // Menus (desktop) and sheet (mobile).
    void showAddThresholdDialog();
    void showThresholdsPanel();
    void confirmClearAllThresholds();
    void openVariableSheet();

Q_SIGNALS:
    /// The chart area was rebuilt (new charts).
    void chartsRebuilt();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onRowsReady(std::shared_ptr<const session_graph::ChartRows> rows);
    void setUp();
    void onSettingsChanged();
    void onSelectionChanged();
    QString chartIdentity() const;
    void rebuildChartArea(bool crossFade);
    session_graph::SessionSampleChart *makeChart(session_graph::SampleChartSetup setup);
    void wireChart(session_graph::SessionSampleChart *chart, bool withSelection);
    void applyBands();
    std::vector<session_graph::TimeBand> timeBands() const;
    void rebuildToolbar();
    void rebuildStatsCard();
    void updateActionBar();
    void placeActionBar();
    QStringList selectedVariables() const;
    session_graph::ZoneInputs zoneInputs() const;
    std::unique_ptr<ToastTimer> makeTimer() const;

    TrainingMultiValueGraphConfig m_config;
    AppTheme m_theme;
    QPointer<GraphSettingsNotifier> m_settings;
    QPointer<SessionSelectionNotifier> m_selection;
    ServiceRegistry *m_registry;
    TimerFactory m_timers;
    std::shared_ptr<const session_graph::ChartRows> m_rows;
    bool m_setUpDone = false;

    std::vector<std::pair<QString, std::shared_ptr<ChartTrackball>>> m_trackballs;
    std::vector<std::pair<QString, std::shared_ptr<ChartSeriesController>>> m_controllers;
    std::vector<std::pair<QString, bool>> m_touched;
    std::map<QString, QPointer<session_graph::SessionSampleChart>> m_zoomPans;
    double m_zoomLevel = 1.0;
    bool m_isSelecting = false;
    std::map<QString, YAxisSide> m_axisSides;
    std::unique_ptr<ToastTimer> m_hideTimer;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_toolbarHost = nullptr;
    QWidget *m_cardHost = nullptr;
    QWidget *m_chartArea = nullptr;
    QWidget *m_charts = nullptr;
    QFrame *m_actionBar = nullptr;
    QLabel *m_message = nullptr;
    QPointer<QWidget> m_card;
    QPointer<session_graph::SessionSampleChart> m_mini;
    std::vector<QPointer<session_graph::SessionSampleChart>> m_chartList;
    QString m_identity;
    QString m_modeName = QStringLiteral("loading");
    bool m_lastMulti = false;
    bool m_lastMobile = false;
    int m_toolbarForm = -1; // 0 overflow button, 1 menubar, 2 mobile
    QObject *m_rowsContext = nullptr;
    QString m_miniKey;
};

} // namespace velmora
