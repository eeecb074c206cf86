#include "kit/ui_kit/utils/popup_placement.h"

#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace velmora {

QPoint popupPositionWithin(const QRect &anchor, const QSize &size, const QRect &area, int gap)
{
    const int below = area.bottom() + 1 - (anchor.bottom() + 1 + gap);
    const int above = anchor.top() - gap - area.top();
    int y = anchor.bottom() + 1 + gap;
    if (size.height() > below && (size.height() <= above || above > below))
        y = anchor.top() - gap - size.height();
    // Taller than either side: as much of it as fits, from the area's edge.
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    const int x = std::clamp(
        anchor.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {x, y};
}

void popupMenuBeside(QMenu *menu, QWidget *anchor, int gap)
{
    QWidget *window = anchor->window();
    const QRect control(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    // A window partly off its screen: the part on the screen, when the control is in it.
    if (QScreen *screen = window->screen()) {
        const QRect shown = area.intersected(screen->availableGeometry());
        if (shown.contains(control))
            area = shown;
    }
    menu->ensurePolished();
    const QSize size = menu->sizeHint().expandedTo(menu->minimumSize());
    const QPoint at = popupPositionWithin(control, size, area, gap);
    menu->popup(at);
    // The platform keeps a popup on the screen alone; beside its control is where it belongs.
    if (menu->pos() != at)
        menu->move(at);
}

} // namespace velmora
