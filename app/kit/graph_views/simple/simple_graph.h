#pragma once

#include "kit/graph_views/simple/simple_graph_data.h"
#include "kit/ui_kit/chart_painter/chart_picture.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;

namespace velmora {

namespace chart {
class ChartPictureView;
}

/// Something the simple graph drew, in its view's coordinates: "x_label", "y_label",
/// "y_title", "column", "line" (one per unbroken run of the line).
struct SimpleGraphMark
{
    QString kind;
    QRectF rect;
    QString text;
    QColor color;
};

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
/// trackball that a click moves. No legend, zoom or menu. Drawn by our own chart painter: the
/// picture is painted into an image on a worker, the trackball over it.
class SimpleGraph : public QWidget
{
    Q_OBJECT
public:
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
    /// The painted view that takes the clicks.
    chart::ChartPictureView *chartView() const { return m_view; }
    QRectF plotArea() const { return m_plot; }
    /// What is drawn of a kind (see SimpleGraphMark).
    std::vector<SimpleGraphMark> marks(const QString &kind) const;
    /// Counts the chart's builds, so a caller can tell a redraw from a reuse.
    int picturesMade() const { return m_pictures; }
    /// The category under a view position inside the plot, or -1.
    int categoryAt(const QPointF &viewPos) const;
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
    void paintTrackball(QPainter &painter) const;
    bool isDark() const;

    SimpleGraphSettings m_settings;
    std::vector<SimpleGraphSeries> m_series;
    int m_seriesBuilds = 0;
    QString m_state;
    QStackedLayout *m_stack;
    QLabel *m_message;
    chart::ChartPictureView *m_view;
    bool m_assembled = false;
    /// The value ticks and their labels, placed beside the plot at each layout.
    std::vector<double> m_yTicks;
    QStringList m_yLabels;
    int m_widestValue = 0;
    int m_labelBand = 0;
    QRectF m_plot;
    chart::ChartMapping m_mapping;
    std::vector<SimpleGraphMark> m_marks;
    std::vector<chart::ChartItem> m_trackball;
    int m_trackballCategory = -1;
    int m_pictures = 0;
    /// The look the chart was last rendered in.
    std::optional<bool> m_renderedDark;
    QString m_trackballText;
};

} // namespace velmora
