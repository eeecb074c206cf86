/*
 * Pure arithmetic that chooses value ticks, thins out labels and sizes columns for a simple graph,
 * with no drawing and no state.
 */
#include "kit/graph_views/simple/simple_graph_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

int simpleGraphLabelStep(int categories, double plotWidthPx, double labelExtentPx, bool everyLabel)
{
    if (everyLabel || categories <= 1 || labelExtentPx <= 0)
        return 1;
    const double spacing = plotWidthPx / categories;
    if (spacing <= 0)
        return categories;
    // 30 categories on 600 px are 20 px apart, so a 50 px label gives ceil(2.5), a label on every
    // third category.
    return std::clamp(int(std::ceil(labelExtentPx / spacing)), 1, categories);
}

std::vector<size_t> simpleGraphShownValueLabels(const std::vector<double> &centres, double height)
{
    std::vector<size_t> shown;
    // Compares with the last label shown, not the neighbour: at height 12, centres 200, 190 and
    // 180 show the first and third.
    for (size_t i = 0; i < centres.size(); ++i)
        if (shown.empty() || std::abs(centres[shown.back()] - centres[i]) >= height + 1)
            shown.push_back(i);
    return shown;
}

int simpleGraphValueIntervals(int heightPx)
{
    if (heightPx < 160)
        return 1;
    return heightPx < 200 ? 2 : 4;
}

std::vector<double> simpleGraphValueTicks(double min, double max, int intervals)
{
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return {0.0, 1.0};
    // A flat range is widened, 50 to 45..55, because log10 below needs a positive span.
    if (max == min) {
        const double pad = min == 0 ? 1.0 : std::abs(min) * 0.1;
        min -= pad;
        max += pad;
    }
    const double raw = (max - min) / std::max(1, intervals);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // For 3 to 47 in four intervals raw is 11, so the step becomes 20; the ticks are 0, 20, 40 and
    // an appended 60.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw)
            break;
    }
    std::vector<double> ticks;
    for (double t = std::floor(min / step) * step; t <= max + step * 1e-9; t += step)
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    if (ticks.back() < max)
        ticks.push_back(ticks.back() + step);
    return ticks;
}

QRectF simpleGraphColumnRect(
    double categoryCentreX, double categoryWidthPx, double baseY, double valueY)
{
    const double w = categoryWidthPx * 0.7;
    return QRectF(QPointF(categoryCentreX - w / 2, std::min(baseY, valueY)),
        QPointF(categoryCentreX + w / 2, std::max(baseY, valueY)));
}

} // namespace velmora
