#pragma once

#include "views/sleep/widgets/graph/sleep_multi_session_graph_provider.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QChart;
class QChartView;
class QGraphicsItem;
class QValueAxis;
class QVBoxLayout;

namespace velmora {

/// The graph's legend: a swatch and a text per series, wrapping onto further lines; painted,
/// because a year of nights is over a thousand entries.
class SleepGraphLegend : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        QColor color;
        QString text;
    };
    SleepGraphLegend(std::vector<Entry> entries, QColor text, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kSwatch = 14;
    std::vector<QRect> layoutFor(int width) const;
    std::vector<Entry> m_entries;
    std::vector<int> m_widths;
    QColor m_text;
    QFont m_font;
};

/// The nights of a SleepMultiSessionGraphProvider on one chart, with the time-axis mode, a chip
/// per offered variable with its axis side, and the "Visualizations" switches. Rebuilds once per
/// turn of the event loop after the provider changes; the series come from the provider.
class SleepMultiSessionGraph : public QWidget
{
    Q_OBJECT
public:
    enum class Body { noSessions, loading, selectVariables, chart, noData, noSamples };

    explicit SleepMultiSessionGraph(
        SleepMultiSessionGraphProvider *provider, QWidget *parent = nullptr);
    ~SleepMultiSessionGraph() override;

    Body body() const { return m_body; }
    QString bodyText() const { return m_bodyText; }
    QChart *chart() const { return m_chart; }
    QValueAxis *leftAxis() const { return m_left; }
    QValueAxis *rightAxis() const { return m_right; }
    QString timeAxisTitle() const;
    QStringList legendTexts() const { return m_legendTexts; }
    /// The popover while it is open, else null.
    QWidget *visualizationsPopover() const { return m_popover; }
    void toggleVisualizations();
    /// The trackball's lines at a plot x (seconds or epoch ms), as a tap there shows them.
    QStringList showTrackballAt(int64_t x);
    QStringList trackballLines() const { return m_trackballLines; }
    /// Room kept free right of the controls, for a chip the owner places over the graph's corner.
    void setControlsTrailingInset(int px);
    /// Rebuilds now (a change is otherwise built on the next turn of the event loop).
    void rebuildNow();
    int rebuilds() const { return m_rebuilds; }
    /// The series drawn on the plot (all of the provider's, once laid out).
    size_t drawnSeries() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void closeVisualizations();
    void scheduleRebuild();
    void rebuild();
    QWidget *buildControls();
    QWidget *buildChart();
    QWidget *buildLegend();
    void placeTrackball();
    void placeSeries();
    /// The time axis's labels for a plot of this width; nothing when their count holds.
    void applyTimeTicks(double plotWidth);
    int timeLabelWidth() const;

    QPointer<SleepMultiSessionGraphProvider> m_provider;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_popover;
    bool m_popoverOpen = false;
    bool m_pending = false;
    Body m_body = Body::noSessions;
    QString m_bodyText;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QValueAxis *m_x = nullptr;
    QValueAxis *m_left = nullptr;
    QValueAxis *m_right = nullptr;
    QGraphicsItem *m_layer = nullptr; // owned by the chart's scene
    std::optional<int64_t> m_trackballX;
    QStringList m_trackballLines;
    QStringList m_legendTexts;
    std::vector<QGraphicsItem *> m_trackballItems;
    int m_rebuilds = 0;
    int m_controlsInset = 0;
    bool m_timeFromStart = true;
    int m_tickSegments = 0;
    QPointer<QWidget> m_controls;
};

} // namespace velmora
