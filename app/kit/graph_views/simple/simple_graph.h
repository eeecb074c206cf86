#pragma once

#include "kit/graph_views/simple/simple_graph_data.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QChart;
class QChartView;
class QGraphicsItem;
class QLabel;
class QStackedLayout;
class QValueAxis;

namespace velmora {

struct SimpleGraphSettings
{
    SimpleGraphData data;
    int heightPx = 300;
    QString title;
    SimpleGraphXLabelFormatter xLabelFormatter;
    bool showAllXLabels = false;
    SimpleGraphType type = SimpleGraphType::line;
    bool showValuesTitle = false;
};

/// One series of ready-made points on a category axis, as a line or as columns, with a
/// trackball that a click moves. No legend, zoom or menu.
class SimpleGraph : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNoData = QStringLiteral("No data to display");
    static inline const QString kNoField = QStringLiteral("No field to display");

    explicit SimpleGraph(SimpleGraphSettings settings, QWidget *parent = nullptr);

    /// New series only for other data (a new point list) or another type.
    void update(SimpleGraphSettings settings);

    /// "chart" or "message", and the message shown.
    QString shownState() const { return m_state; }
    QString shownMessage() const;
    const std::vector<SimpleGraphSeries> &series() const { return m_series; }
    /// Counts series builds, so a caller can tell a rebuild from a reuse.
    int seriesBuilds() const { return m_seriesBuilds; }
    QChart *chart() const { return m_chart; }
    /// The category under a plot x, or -1; then the trackball shows it.
    int categoryAt(const QPointF &scenePos) const;
    void showTrackball(int category);
    /// "<x>: <y>" of the trackball's point; empty when it shows none.
    QString trackballText() const { return m_trackballText; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildSeries();
    void render();
    void assembleChart();
    void placeItems();
    void clearPlacedItems();
    bool isDark() const;

    SimpleGraphSettings m_settings;
    std::vector<SimpleGraphSeries> m_series;
    int m_seriesBuilds = 0;
    QString m_state;
    QStackedLayout *m_stack;
    QLabel *m_message;
    QChartView *m_view;
    QChart *m_chart;
    QValueAxis *m_xAxis = nullptr;
    /// The value ticks and their labels, placed beside the plot at each layout.
    std::vector<double> m_yTicks;
    QStringList m_yLabels;
    std::vector<QGraphicsItem *> m_placed;
    std::vector<QGraphicsItem *> m_trackball;
    int m_trackballCategory = -1;
    /// The look the chart was last rendered in.
    std::optional<bool> m_renderedDark;
    QString m_trackballText;
};

} // namespace velmora
