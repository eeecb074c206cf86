#pragma once

#include "models/widget_models/shared_enumerations.h"

#include <QSizeF>

namespace velmora {

/// Size of one legend item for a style, given the width of its name and of its value text.
QSizeF legendItemSize(GraphLegendStyle style, double nameWidth, double valueWidth);
/// Rows of items laid left to right and wrapped at the available width, spacing 8.
int legendRowCount(const std::vector<double> &itemWidths, double availableWidth);

} // namespace velmora
