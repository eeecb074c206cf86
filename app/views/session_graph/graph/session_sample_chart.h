#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "views/session_graph/graph/session_graph_rules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QLineSeries;
class QValueAxis;

namespace velmora {

class ToastTimer;

namespace session_graph {

/// One variable's line.
struct SampleSeriesLine
{
    QString key;
    QColor color;
    double opacity = 1.0;
    bool markers = false; // 2 × 2 circles
    bool rightAxis = false;
};

/// How one chart of the session graphs is drawn. The rows are shared, never copied.
struct SampleChartSetup
{
    QString chartId;
    std::shared_ptr<const ChartRows> rows;
    DateTime startTime;
    std::vector<SampleSeriesLine> series;
    bool secondaryAxis = false;
    QString primaryTitle;
    QString secondaryTitle;
    /// A fixed primary range; the pace chart's is inverted and labelled "<n>:00".
    std::optional<std::pair<double, double>> primaryRange;
    bool primaryInverted = false;
    bool paceLabels = false;
    bool timeAxisVisible = true;
    bool gridLines = true;
    bool rotateTimeLabels = true;
    bool mobile = false;
    /// The samples graph always writes the long time label.
    bool longTimeLabels = false;
    bool legend = false;
    int marginPx = 10;
    double plotBorderWidth = 0.7;
    bool zoomPan = false;
    bool selection = false;
    /// Delay of the pointer-exit report (the single and mini charts wait 50 ms).
    int exitDelayMs = 0;
    int trackballMarkerPx = 8;
    /// Few, small value labels (the mini chart's 110 px).
    bool compactValueAxes = false;
    /// Hide the trackball this long after the pointer leaves; 0 at once.
    std::function<Tooltip(const ChartRow &)> tooltip;
};

/// One chart of the session sample graphs on Qt Charts: the line series are built once from the
/// setup; bands, labels, the trackball and its tooltip are the chart's own items, placed through
/// the chart's value mapping and re-placed when the plot area or the visible range changes.
/// Pointer positions become times through the same mapping, so zoom, pan and a right axis never
/// move a selection off the place the user pointed at.
class SessionSampleChart : public QWidget
{
    Q_OBJECT
public:
    using TimerFactory = std::function<std::unique_ptr<ToastTimer>()>;

    explicit SessionSampleChart(
        SampleChartSetup setup, TimerFactory timers = {}, QWidget *parent = nullptr);
    ~SessionSampleChart() override;

    const SampleChartSetup &setup() const { return m_setup; }
    QString chartId() const { return m_setup.chartId; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }
    /// Line pieces per variable key (a missing value breaks the line).
    std::vector<QLineSeries *> seriesFor(const QString &key) const;
    QValueAxis *timeAxis() const { return m_x; }
    QValueAxis *primaryAxis() const { return m_y; }
    QValueAxis *secondaryAxis() const { return m_yRight; }

    void setTimeBands(std::vector<TimeBand> bands);
    /// Only the selection band: a drag moves one item and rebuilds nothing else.
    void setSelectionBand(std::optional<TimeBand> band);
    void setValueBands(std::vector<ValueBand> primary, std::vector<ValueBand> secondary = {});
    void setLapLabels(std::vector<LapLabel> labels);
    void setTrimLines(std::vector<DateTime> lines, QColor color);
    /// The drag flag of the host: moves and the release are reported only while it is set.
    void setSelecting(bool selecting) { m_selecting = selecting; }
    bool isSelecting() const { return m_selecting; }

    /// The time under a position of the chart view, through the chart's own value mapping; the
    /// position is held inside the plot area first. None without rows.
    std::optional<DateTime> timeAtViewPosition(const QPointF &viewPos) const;
    /// The view position of a time and value; none before layout.
    std::optional<QPointF> viewPositionOf(
        const DateTime &t, double value, bool rightAxis = false) const;

    std::shared_ptr<ChartTrackball> trackball() const { return m_trackball; }
    std::shared_ptr<ChartSeriesController> seriesController() const { return m_controller; }
    /// Shows the trackball at the row nearest the time.
    void showTrackballAt(const DateTime &t);
    void showTrackballAtPixel(const QPointF &viewPos);
    void hideTrackball();
    bool trackballVisible() const { return m_trackballRow.has_value(); }
    std::optional<DateTime> trackballTime() const;
    /// The tooltip's lines now shown, "<label> <value>" each.
    QStringList tooltipTexts() const;

    // Zoom and pan of the time axis.
    bool isZoomed() const;
    void resetZoom();
    /// Shows 1 / level of the session centred on the visible range.
    void applyZoomLevel(double level);
    /// Zooms to the time range between two view x positions.
    void zoomToViewRange(double x0, double x1);
    void panBy(double dxPx);
    std::pair<double, double> visibleTimeRange() const;

    /// Scene items drawn for the bands, labels and lines, for tests: "time_band", "value_band",
    /// "lap_label", "trim_line", "selection_band".
    std::vector<QGraphicsItem *> overlayItems(const QString &kind) const;

Q_SIGNALS:
    void trackballMoved(const QString &chartId, const DateTime &time, double value);
    void pointerEntered(const QString &chartId);
    void pointerExited(const QString &chartId);
    void selectionStarted(const DateTime &time);
    void selectionUpdated(const DateTime &time);
    void selectionEnded();
    void zoomChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildChart();
    /// The axes', legend's and plot border's colours in the look of the moment: at the build and
    /// again after a switch of the look.
    void restyleChart();
    void buildSeries();
    void placeOverlays();
    void placeSelection();
    void placeTimeLabels();
    void placeTrackball();
    void clearItems(std::vector<QGraphicsItem *> &items);
    double rowValueForAxis(const ChartRow &row) const;
    QLineSeries *anchor(bool rightAxis) const;

    SampleChartSetup m_setup;
    AppTheme m_theme;
    TimerFactory m_timers;
    std::unique_ptr<ToastTimer> m_exitTimer;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_y = nullptr;
    QValueAxis *m_yRight = nullptr;
    QLineSeries *m_anchor = nullptr;
    QLineSeries *m_anchorRight = nullptr;
    std::vector<std::pair<QString, QLineSeries *>> m_series;
    double m_fullMin = 0;
    double m_fullMax = 1;

    std::vector<TimeBand> m_timeBands;
    std::optional<TimeBand> m_selectionBand;
    std::vector<ValueBand> m_valueBands;
    std::vector<ValueBand> m_valueBandsRight;
    std::vector<LapLabel> m_lapLabels;
    std::vector<DateTime> m_trimLines;
    QColor m_trimColor;

    std::vector<QGraphicsItem *> m_overlay;
    std::vector<QGraphicsItem *> m_selectionItems;
    std::vector<QGraphicsItem *> m_timeLabels;
    std::vector<QGraphicsItem *> m_trackballItems;
    std::optional<size_t> m_trackballRow;
    Tooltip m_tooltip;

    bool m_selecting = false;
    bool m_rubberBand = false;
    bool m_panning = false;
    QPointF m_dragOrigin;
    QGraphicsRectItem *m_rubberItem = nullptr;

    std::shared_ptr<ChartTrackball> m_trackball;
    std::shared_ptr<ChartSeriesController> m_controller;
};

} // namespace session_graph
} // namespace velmora
