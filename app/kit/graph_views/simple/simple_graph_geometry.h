#pragma once

#include <QRectF>

#include <vector>

namespace velmora {

/// Every how many categories an x label is shown so that rotated labels do not collide: 1 when
/// every label is asked for, else the smallest step whose spacing holds one label.
int simpleGraphLabelStep(int categories, double plotWidthPx, double labelExtentPx, bool everyLabel);

/// Round value ticks covering [min, max] in about `intervals` steps; 0..1 for an empty or flat
/// range.
std::vector<double> simpleGraphValueTicks(double min, double max, int intervals = 4);
/// The value intervals a chart of the height has room for: one below 160 px (rounding gives it
/// two or three ticks), two below 200 px, else four, so a low chart's labels are not squeezed
/// into dots.
int simpleGraphValueIntervals(int heightPx);

/// Which value labels show, given their centres (scene y, the lowest value first) and their
/// height: from the bottom up, each that keeps clear of the last one shown.
std::vector<size_t> simpleGraphShownValueLabels(const std::vector<double> &centres, double height);

/// A column 70 % of its category's width, centred on the category, from the base to the value
/// (both given as scene y).
QRectF simpleGraphColumnRect(
    double categoryCentreX, double categoryWidthPx, double baseY, double valueY);

} // namespace velmora
