#pragma once

#include "models/widget_models/shared_enumerations.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace velmora {

/// The graph's own legend: one item per series in the chosen style, wrapped to the width.
class CorrelationDisplayWidget;

class RichLegendWidget : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QString name;
        QColor color;
        QString value; // average text; cards add min and max
        QString detail;
    };

    RichLegendWidget(
        GraphLegendStyle style, std::vector<Item> items, bool dark, QWidget *parent = nullptr);

    const std::vector<Item> &items() const { return m_items; }
    /// The items again (their names read in another language), laid out and drawn anew.
    void setItems(std::vector<Item> items);
    GraphLegendStyle style() const { return m_style; }
    /// Item rectangles at the current width, in order.
    std::vector<QRectF> itemRects() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    /// Places the correlation display 12 px below the items; the legend owns it from then on.
    void setCorrelationDisplay(CorrelationDisplayWidget *display);
    CorrelationDisplayWidget *correlationDisplay() const { return m_correlation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<QRectF> layoutAt(double width) const;
    int itemsHeight(int width) const;

    GraphLegendStyle m_style;
    std::vector<Item> m_items;
    bool m_dark;
    CorrelationDisplayWidget *m_correlation = nullptr;
};

} // namespace velmora
