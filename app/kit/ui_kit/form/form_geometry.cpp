/*
 * Supplies the light and dark colour sets of the grouped settings and the number of separators for
 * a row count.
 */
#include "kit/ui_kit/form/form_geometry.h"

#include <algorithm>

namespace velmora {

IosGroupColors iosGroupColors(Brightness brightness)
{
    if (brightness == Brightness::Dark)
        return {QColor::fromRgba(0xFF1C1C1E), QColor::fromRgba(0xFF000000),
            QColor::fromRgba(0xFF8E8E93), QColor::fromRgba(0xFF3A3A3C), QColor(Qt::white)};
    return {QColor::fromRgba(0xFFF5F5F5), QColor::fromRgba(0xFFF2F2F7),
        QColor::fromRgba(0xFF6D6D70), QColor::fromRgba(0xFFE5E5EA), QColor(Qt::black)};
}

int separatorCount(int rowCount)
{
    // The clamp serves the empty group: 0 rows would otherwise give -1.
    return std::max(0, rowCount - 1);
}

} // namespace velmora
