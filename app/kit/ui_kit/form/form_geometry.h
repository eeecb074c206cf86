#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>

namespace velmora {

/// The colours of the grouped, iOS-style settings by brightness.
struct IosGroupColors
{
    QColor groupBackground;
    QColor pageBackground;
    QColor secondaryText;
    QColor separator;
    QColor title;
};

IosGroupColors iosGroupColors(Brightness brightness);

/// Separators go between consecutive rows only: one fewer than the rows, none for 0 or 1.
int separatorCount(int rowCount);

} // namespace velmora
