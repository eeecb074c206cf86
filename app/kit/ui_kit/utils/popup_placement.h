#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;
class QWidget;

namespace velmora {

/// Where a popup of `size` opens for a control at `anchor` (global coordinates) so that it stays
/// inside `area`: under the control when there is room below, above it when there is room
/// there, else on the side with more room, pressed inside the area; sideways it starts at the
/// control's left edge and is moved in to fit. `gap` is kept between the control and the popup.
QPoint popupPositionWithin(const QRect &anchor, const QSize &size, const QRect &area, int gap = 0);

/// Opens the menu beside the control inside the control's window (and its screen, when the
/// control is on it): a dropdown near the bottom edge opens upwards instead of off the window.
void popupMenuBeside(QMenu *menu, QWidget *anchor, int gap = 0);

} // namespace velmora
