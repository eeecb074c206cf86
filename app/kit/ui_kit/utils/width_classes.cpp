/*
 * Measures the top-level window a widget sits in, never the widget's own width, for both
 * narrow-window tests. A null widget gives NaN, which the 600-pixel test answers with false, so it
 * counts as wide.
 */
#include "kit/ui_kit/utils/width_classes.h"

#include "core/foundation/utils/window_size.h"

#include <QWidget>

#include <cmath>

namespace velmora {

namespace {

double windowWidthOf(const QWidget *widget)
{
    if (!widget)
        return std::nan("");
    return double(widget->window()->width());
}

} // namespace

bool isMobileSize(double windowWidthPx)
{
    return !std::isnan(windowWidthPx) && windowWidthPx < kKitMobileWidthLimitPx;
}

bool isMobileSize(const QWidget *widget)
{
    return isMobileSize(windowWidthOf(widget));
}

bool isShellMobileSize(const QWidget *widget)
{
    return isShellMobileSize(windowWidthOf(widget));
}

} // namespace velmora
