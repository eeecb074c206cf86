#pragma once

#include <QRectF>

#include <vector>

namespace velmora {

/// Every how many categories an x label is shown so that rotated labels do not collide: 1 when
/// every label is asked for, else the smallest step whose spacing holds one label.
int simpleGraphLabelStep(int categories, double plotWidthPx, double labelExtentPx, bool everyLabel);

/// About five round value ticks covering [min, max]; 0..1 for an empty or flat range.
std::vector<double> simpleGraphValueTicks(double min, double max);

/// A column 70 % of its category's width, centred on the category, from the base to the value
/// (both given as scene y).
QRectF simpleGraphColumnRect(double categoryCentreX, double categoryWidthPx, double baseY, double valueY);

} // namespace velmora
