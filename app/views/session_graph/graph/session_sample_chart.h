#pragma once

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "kit/ui_kit/chart_painter/chart_picture.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "views/session_graph/graph/session_graph_rules.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class ToastTimer;

namespace chart {
class ChartPictureView;
}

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

/// A value axis as drawn: its title, range, ticks and their labels.
struct SampleAxis
{
    QString title;
    chart::AxisScale scale;
    QStringList labels;
    bool inverted = false;
};

/// Something the chart drew, in the chart view's coordinates, for tests: "time_band",
/// "value_band", "value_band_label", "lap_label", "trim_line", "time_label", "legend",
/// "selection_band".
struct ChartMark
{
    QString kind;
    QRectF rect;
    QString text;
};

/// One chart of the session sample graphs, drawn by our own painter: the series are thinned to
/// the plot's pixel columns and painted with the axes, bands and labels into images on a
/// worker; the selection, the trackball and its tooltip are painted over them at each paint.
/// Pointer positions become times through the plot's own mapping, so zoom, pan and a right axis
/// never move a selection off the place the user pointed at.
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
    /// The painted view that takes the pointer.
    chart::ChartPictureView *chartView() const { return m_view; }
    /// The plot rectangle in the view's coordinates.
    QRectF plotArea() const
    {
        ensureBuilt();
        return m_plot;
    }
    /// The images shown are those of the chart as it is now.
    bool isPictureCurrent() const;

    bool hasSeries(const QString &key) const;
    /// The axis side of a variable's line: none without the line.
    std::optional<bool> seriesOnRightAxis(const QString &key) const;
    /// The points of a variable's line the plot draws now (thinned to its pixel columns).
    std::vector<chart::Polyline> drawnPoints(const QString &key) const;
    const SampleAxis &primaryAxis() const { return m_primary; }
    const SampleAxis *secondaryAxis() const { return m_secondary ? &*m_secondary : nullptr; }
    /// The legend's entries as shown.
    QStringList legendNames() const;

    void setTimeBands(std::vector<TimeBand> bands);
    /// Only the selection band: a drag repaints the view and rebuilds nothing else.
    void setSelectionBand(std::optional<TimeBand> band);
    void setValueBands(std::vector<ValueBand> primary, std::vector<ValueBand> secondary = {});
    void setLapLabels(std::vector<LapLabel> labels);
    void setTrimLines(std::vector<DateTime> lines, QColor color);
    /// The drag flag of the host: moves and the release are reported only while it is set.
    void setSelecting(bool selecting) { m_selecting = selecting; }
    bool isSelecting() const { return m_selecting; }

    /// The time under a position of the chart view, through the plot's value mapping; the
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
    std::pair<double, double> visibleTimeRange() const { return {m_xMin, m_xMax}; }

    /// What the chart drew of a kind (see ChartMark).
    std::vector<ChartMark> overlayItems(const QString &kind) const;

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
    struct Line
    {
        QString key;
        QString name;
        QColor color;
        bool rightAxis = false;
        bool markers = false;
        std::shared_ptr<const chart::SeriesData> data;
    };

    void buildAxesAndSeries();
    /// Lays out again at the next turn (or at the next question that needs the layout).
    void invalidate();
    void ensureBuilt() const;
    /// Lays the chart out for the view's size and the visible range and hands the view a new
    /// picture.
    void rebuildPicture();
    void layOut();
    void addTimeLabels(chart::ChartPicture &picture);
    void placeTrackball();
    void setRange(double lo, double hi);
    void paintBetween(QPainter &painter) const;
    void paintOver(QPainter &painter) const;
    double rowValueForAxis(const ChartRow &row) const;
    const chart::ChartMapping &mappingFor(bool rightAxis) const;
    double xOf(const DateTime &t) const;

    SampleChartSetup m_setup;
    AppTheme m_theme;
    TimerFactory m_timers;
    std::unique_ptr<ToastTimer> m_exitTimer;
    chart::ChartPictureView *m_view = nullptr;
    std::vector<Line> m_lines;
    SampleAxis m_primary;
    std::optional<SampleAxis> m_secondary;
    double m_fullMin = 0;
    double m_fullMax = 1;
    double m_xMin = 0;
    double m_xMax = 1;
    double m_tickInterval = 60000;
    double m_tickAnchor = 0;
    QRectF m_plot;
    chart::ChartMapping m_left;
    chart::ChartMapping m_right;
    int m_extraLeft = 0;
    bool m_dirty = false;

    std::vector<TimeBand> m_timeBands;
    std::optional<TimeBand> m_selectionBand;
    std::vector<ValueBand> m_valueBands;
    std::vector<ValueBand> m_valueBandsRight;
    std::vector<LapLabel> m_lapLabels;
    std::vector<DateTime> m_trimLines;
    QColor m_trimColor;

    std::vector<ChartMark> m_marks;
    std::vector<chart::ChartItem> m_trackballItems;
    std::optional<size_t> m_trackballRow;
    Tooltip m_tooltip;

    bool m_selecting = false;
    bool m_rubberBand = false;
    bool m_panning = false;
    QPointF m_dragOrigin;
    std::optional<QRectF> m_rubber;

    std::shared_ptr<ChartTrackball> m_trackball;
    std::shared_ptr<ChartSeriesController> m_controller;
};

} // namespace session_graph
} // namespace velmora
