/*
 * Draws one entry per series, wrapped into rows, with an optional correlation display underneath.
 * layoutAt is the single source of positions: height queries, painting and the placing of the
 * display all go through it, so they wrap at the same points. Item sizes come from legendItemSize,
 * and the offsets used in paintEvent have to match the parts it adds up. Changes to the items or
 * the display announce a new size and then reposition the display at once.
 */
#include "kit/graphs/rich_legend_widget.h"

#include "kit/graphs/correlation_display_widget.h"
#include "kit/graphs/graph_legend_geometry.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace velmora {

RichLegendWidget::RichLegendWidget(
    GraphLegendStyle style, std::vector<Item> items, bool dark, QWidget *parent)
    : QWidget(parent), m_style(style), m_items(std::move(items)), m_dark(dark)
{
    setObjectName(QStringLiteral("graphLegend"));
    QFont f = font();
    // layoutAt measures names and values with this font, so it affects wrapping as well as
    // drawing.
    f.setPixelSize(11);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

std::vector<QRectF> RichLegendWidget::layoutAt(double width) const
{
    const QFontMetricsF fm(font());
    std::vector<QRectF> rects;
    const double left = contentsMargins().left();
    width -= left + contentsMargins().right();
    double x = 0, y = 1, rowHeight = 0;
    for (const Item &item : m_items) {
        // The compact styles draw no value, so its width must not widen their items.
        const QString value
            = m_style == GraphLegendStyle::classic || m_style == GraphLegendStyle::cards
            ? item.value
            : QString();
        const QSizeF size = legendItemSize(m_style, fm.horizontalAdvance(item.name),
            value.isEmpty() ? 0 : fm.horizontalAdvance(value));
        // The x > 0 test lets an item wider than the row stand alone without an empty row before
        // it. For compact items 90 wide in 200 without margins, the second ends at 98 + 90 = 188
        // and fits, while the third would end at 286 and moves to y = 1 + 16 + 8 = 25.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        rects.emplace_back(left + x, y, size.width(), size.height());
        x += size.width() + 8;
        rowHeight = std::max(rowHeight, size.height());
    }
    return rects;
}

std::vector<QRectF> RichLegendWidget::itemRects() const
{
    return layoutAt(width());
}

int RichLegendWidget::itemsHeight(int w) const
{
    double bottom = 0;
    for (const QRectF &r : layoutAt(w))
        bottom = std::max(bottom, r.bottom());
    // No items give height 0. A single compact row ends at 1 + 16 = 17 and gives 19.
    return bottom > 0 ? int(std::ceil(bottom)) + 2 : 0;
}

int RichLegendWidget::heightForWidth(int w) const
{
    const int items = itemsHeight(w);
    if (!m_correlation)
        return items;
    // The 12 is the gap that resizeEvent puts above the display; both places must use the same
    // value. It is added even when the display itself reports height 0.
    return items + 12
        + m_correlation->heightForWidth(w - contentsMargins().left() - contentsMargins().right());
}

void RichLegendWidget::setCorrelationDisplay(CorrelationDisplayWidget *display)
{
    m_correlation = display;
    if (display) {
        display->setParent(this);
        // setParent hides a widget, so it has to be shown again.
        display->show();
    }
    updateGeometry();
    // The legend's own size may not change, in which case Qt would send no resize event. The
    // handler does not read its argument, so null is fine.
    resizeEvent(nullptr);
}

void RichLegendWidget::setItems(std::vector<Item> items)
{
    m_items = std::move(items);
    updateGeometry();
    // New names can wrap into a different number of rows, which moves the display even at an
    // unchanged width.
    resizeEvent(nullptr);
    update();
}

void RichLegendWidget::resizeEvent(QResizeEvent *)
{
    if (!m_correlation)
        return;
    const int inner = width() - contentsMargins().left() - contentsMargins().right();
    // itemsHeight takes the full width because layoutAt subtracts the margins itself, whereas the
    // display is given the width already reduced.
    m_correlation->setGeometry(contentsMargins().left(), itemsHeight(width()) + 12, inner,
        m_correlation->heightForWidth(inner));
}

QSize RichLegendWidget::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void RichLegendWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = m_dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor border = m_dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30);
    const std::vector<QRectF> rects = itemRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        // layoutAt returns one rectangle per item in the same order, so a single index serves
        // both.
        const Item &item = m_items[i];
        const QRectF r = rects[i];
        // A series colour close to the ground (a near-white zone on a light card) gets an edge
        // from the palette, so its swatch and pill still show.
        const QColor edge = edgeAgainstGround(item.color, palette());
        // A fully transparent edge means the colour stands out well enough, and the swatch is
        // drawn without an outline.
        const QPen swatchPen = edge.alpha() ? QPen(edge, 1) : QPen(Qt::NoPen);
        p.setPen(swatchPen);
        switch (m_style) {
        case GraphLegendStyle::classic:
            p.setBrush(item.color);
            p.drawRoundedRect(QRectF(r.left(), r.center().y() - 6, 12, 12), 2, 2);
            // Text is drawn with the pen, which until here holds the swatch's outline or none at
            // all.
            p.setPen(text);
            // 18 is the 12 px swatch plus the 6 px gap counted by legendItemSize.
            p.drawText(QRectF(r.left() + 18, r.top(), r.width() - 18, r.height()),
                Qt::AlignVCenter | Qt::AlignLeft, item.name + QStringLiteral("  ") + item.value);
            break;
        case GraphLegendStyle::compact:
            p.setBrush(item.color);
            p.drawEllipse(QRectF(r.left(), r.center().y() - 4, 8, 8));
            p.setPen(text);
            p.drawText(QRectF(r.left() + 12, r.top(), r.width() - 12, r.height()),
                Qt::AlignVCenter | Qt::AlignLeft, item.name);
            break;
        case GraphLegendStyle::compactPills: {
            QColor fill = item.color;
            fill.setAlphaF(0.15);
            p.setBrush(fill);
            // Unlike the dot, the pill is outlined in either case, in the series colour when no
            // contrasting edge is needed, since its fill is only 15 % opaque.
            p.setPen(QPen(edge.alpha() ? edge : item.color, 1));
            // A radius of half the height makes the ends round.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
            p.setPen(swatchPen);
            p.setBrush(item.color);
            p.drawEllipse(QRectF(r.left() + 10, r.center().y() - 4, 8, 8));
            p.setPen(text);
            // 24 is the padding 10, the dot 8 and the gap 6.
            p.drawText(QRectF(r.left() + 24, r.top(), r.width() - 24, r.height()),
                Qt::AlignVCenter | Qt::AlignLeft, item.name);
            break;
        }
        case GraphLegendStyle::cards: {
            p.setBrush(m_dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 8));
            p.setPen(QPen(border, 1));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.setPen(swatchPen);
            p.setBrush(item.color);
            p.drawEllipse(QRectF(r.left() + 12, r.top() + 11, 8, 8));
            p.setPen(text);
            // The name starts at 12 + 8 + 6 = 26, past the dot. It fills 6..24 of the card's
            // height of 52 and the value fills 26..46, so the two do not overlap.
            p.drawText(QRectF(r.left() + 26, r.top() + 6, r.width() - 30, 18),
                Qt::AlignVCenter | Qt::AlignLeft, item.name);
            QFont bold = font();
            bold.setWeight(QFont::DemiBold);
            bold.setPixelSize(13);
            p.setFont(bold);
            p.drawText(QRectF(r.left() + 12, r.top() + 26, r.width() - 16, 20),
                Qt::AlignVCenter | Qt::AlignLeft, item.value);
            // The next card draws its name with whatever font the painter holds, so the bold one
            // must not carry over.
            p.setFont(font());
            break;
        }
        }
    }
}

} // namespace velmora

#include "moc_rich_legend_widget.cpp"
