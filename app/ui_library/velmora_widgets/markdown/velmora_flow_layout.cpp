/*
 * Arranges layout items in wrapping lines. Measuring and placing share one routine, place, which
 * either only returns the height or also sets the geometries, so the height promised for a width
 * matches the lines later drawn at it.
 */
#include "ui_library/velmora_widgets/markdown/velmora_flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace velmora {

VelmoraFlowLayout::VelmoraFlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, so each is taken out and deleted.
VelmoraFlowLayout::~VelmoraFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void VelmoraFlowLayout::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

QLayoutItem *VelmoraFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr;
}

QLayoutItem *VelmoraFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

QSize VelmoraFlowLayout::sizeHint() const
{
    return minimumSize();
}

// An item asks for at most 400 px here, and the height is measured at 200 px or more, so narrow
// items do not produce a very tall minimum.
QSize VelmoraFlowLayout::minimumSize() const
{
    int width = 0;
    for (QLayoutItem *item : m_items)
        width = std::max(width, std::min(item->minimumSize().width(), 400));
    return QSize(width, heightForWidth(std::max(width, 200)));
}

int VelmoraFlowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

void VelmoraFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Gathers items into a line and flushes it when the next one no longer fits. At width 100 and gap
// 4, widths 40, 40 and 30 give 84 after two items; the third would need 118, so it starts a new
// line.
int VelmoraFlowLayout::place(const QRect &rect, bool apply) const
{
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
    };
    const int gap = spacing();
    const int available = std::max(1, rect.width());
    std::vector<Placed> line;
    int y = rect.top();
    int lineWidth = 0;
    auto flush = [&] {
        if (line.empty())
            return;
        int height = 0;
        for (const Placed &p : line)
            height = std::max(height, p.size.height());
        if (apply) {
            int x = rect.left();
            for (const Placed &p : line) {
                p.item->setGeometry(QRect(QPoint(x, y + (height - p.size.height()) / 2), p.size));
                x += p.size.width() + gap;
            }
        }
        y += height + gap;
        line.clear();
        lineWidth = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        size.setWidth(std::min(size.width(), available));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // The test for an empty line lets an item as wide as the whole line stand alone.
        if (!line.empty() && lineWidth + gap + size.width() > available)
            flush();
        lineWidth += (line.empty() ? 0 : gap) + size.width();
        line.push_back({item, size});
    }
    flush();
    // Each flush adds a gap below its line, so the last one is taken off; without items the result
    // is 0.
    return std::max(0, y - rect.top() - gap);
}

} // namespace velmora
