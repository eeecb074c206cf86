#pragma once

#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_painters.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace velmora {

class ClockGraphChart;
class ClockGraphLegend;

/// The clock graph: the dial (or the time axis across midnight) beside or above a legend of the
/// series and their typical times. The average markers are added once per data change; the
/// entry animation fades the chart in once.
class ClockGraphWidget : public QWidget
{
    Q_OBJECT
public:
    ClockGraphWidget(ClockGraphConfiguration configuration, std::optional<ClockGraphDataList> data,
        std::vector<ClockGraphLegendItem> legendItems, QWidget *parent = nullptr);
    ~ClockGraphWidget() override;

    /// New settings, data and legend; the animation is not restarted.
    void setState(ClockGraphConfiguration configuration, std::optional<ClockGraphDataList> data,
        std::vector<ClockGraphLegendItem> legendItems);

    const ClockGraphConfiguration &configuration() const { return m_configuration; }
    const ClockGraphDataList &effectiveData() const { return *m_effectiveData; }
    const ClockGraphDataList &effectiveDataWithAverages() const { return *m_withAverages; }
    /// Whether the time axis draws (linear mode with at least one density curve).
    bool isLinear() const { return m_linear != nullptr; }
    bool isSideBySide() const { return m_layout.sideBySide; }
    /// The legend's texts as shown in full ("Start (23:30 avg)").
    QStringList legendTexts() const;
    ClockGraphChart *chart() const { return m_chart; }
    ClockGraphLegend *legend() const { return m_legend; }
    const ClockGraphPainter *radialPainter() const { return m_radial.get(); }
    const LinearClockGraphPainter *linearPainter() const { return m_linear.get(); }
    double animationValue() const { return m_animationValue; }
    /// Jumps the entry animation to its end (pictures and benchmarks).
    void finishEntryAnimation();

    std::optional<QPointF> hoverPosition() const { return m_hoverPosition; }
    std::optional<DateTime> hoverTime() const { return m_hoverTime; }
    /// The hover tooltip while it shows, else null.
    QLabel *hoverTooltip() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ClockGraphChart;
    void relayout();
    void hoverAt(QPointF chartPosition);
    void hoverEnded();
    QColor textColor() const;

    ClockGraphConfiguration m_configuration;
    std::shared_ptr<const ClockGraphDataList> m_effectiveData;
    std::shared_ptr<const ClockGraphDataList> m_withAverages;
    std::unique_ptr<ClockGraphPainter> m_radial;
    std::unique_ptr<LinearClockGraphPainter> m_linear;
    ClockGraphDisplayRange m_range;
    ClockGraphLayout m_layout;
    ClockGraphChart *m_chart;
    ClockGraphLegend *m_legend;
    QVariantAnimation *m_animation;
    double m_animationValue = 0;
    std::optional<QPointF> m_hoverPosition;
    std::optional<DateTime> m_hoverTime;
};

/// The square the painters draw in, 8 inside its box; in linear mode it follows the pointer.
class ClockGraphChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kInsetPx = 8;
    explicit ClockGraphChart(ClockGraphWidget *owner);
    /// The painted square's side.
    double plotSide() const;
    QLabel *tooltip() const { return m_tooltip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class ClockGraphWidget;
    ClockGraphWidget *m_owner;
    QLabel *m_tooltip;
};

/// The legend box: round swatches and "<series> (<time> avg)" texts in wrapping rows.
class ClockGraphLegend : public QWidget
{
    Q_OBJECT
public:
    explicit ClockGraphLegend(QWidget *parent = nullptr);
    void setItems(const std::vector<ClockGraphLegendItem> &items);
    const std::vector<ClockGraphLegendItem> &items() const { return m_items; }
    /// The box's height at a width: its wrapped rows, inset and border.
    double heightForWidthPx(double width) const;
    /// The entry widgets, in order.
    QList<QWidget *> entries() const { return m_entries; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void placeEntries();
    std::vector<double> entryWidths() const;

    std::vector<ClockGraphLegendItem> m_items;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QList<QWidget *> m_entries;
};

} // namespace velmora
