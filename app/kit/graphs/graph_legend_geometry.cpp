#include "kit/graphs/graph_legend_geometry.h"

#include <vector>

namespace velmora {

QSizeF legendItemSize(GraphLegendStyle style, double nameWidth, double valueWidth)
{
    switch (style) {
    case GraphLegendStyle::classic: // swatch 12, gap 6, name, gap 8, value
        return {12 + 6 + nameWidth + 8 + valueWidth, 20};
    case GraphLegendStyle::compact: // dot 8, gap 4, name
        return {8 + 4 + nameWidth, 16};
    case GraphLegendStyle::compactPills: // padding 10 each side, dot 8, gap 6, name
        return {10 + 8 + 6 + nameWidth + 10, 24};
    case GraphLegendStyle::cards: // padding 12 each side, the wider of name and value
        return {12 + std::max(nameWidth + 14, valueWidth) + 12, 52};
    }
    return {nameWidth, 20};
}

int legendRowCount(const std::vector<double> &widths, double available)
{
    if (widths.empty())
        return 0;
    int rows = 1;
    double x = 0;
    for (double w : widths) {
        if (x > 0 && x + w > available) {
            ++rows;
            x = 0;
        }
        x += w + 8;
    }
    return rows;
}

} // namespace velmora
