/*
 * Holds the row's arithmetic apart from the widgets, so the size hint and the placement work from
 * the same numbers.
 */
#include "kit/query_pickers/input/tag_input_field_geometry.h"

#include <QEasingCurve>

#include <algorithm>

namespace velmora {

double tagInputButtonSize(bool narrowWindow)
{
    return narrowWindow ? 38.0 : 26.0;
}

double tagInputReservedWidth(double buttonSize)
{
    return 4.0 + buttonSize + 2.0 + buttonSize;
}

double tagInputFieldWidth(
    double animatedWidth, std::optional<double> availableWidth, bool expanded, double buttonSize)
{
    if (!availableWidth)
        return std::max(0.0, animatedWidth);
    if (!expanded)
        return std::max(0.0, animatedWidth);
    // With 26 px buttons 58 px are reserved: 150 available leaves 92, and anything under 58 leaves
    // 0.
    const double room = std::max(0.0, *availableWidth - tagInputReservedWidth(buttonSize));
    return std::max(0.0, std::min(animatedWidth, room));
}

double tagInputEase(double t)
{
    // Slow at both ends: 0.25 maps to 0.0625, 0.5 to 0.5.
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
}

} // namespace velmora
