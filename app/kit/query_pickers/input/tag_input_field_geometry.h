#pragma once

#include <optional>

namespace velmora {

/// The tag input's buttons: 38 on narrow windows (the kit's width class), else 26.
double tagInputButtonSize(bool narrowWindow);
/// What the open row needs beside the text field: 4 + button + 2 + button.
double tagInputReservedWidth(double buttonSize);
/// The text field's width: the animated width when the space is unbounded (none), else while
/// open the smaller of it and the space left beside the buttons, never below 0.
double tagInputFieldWidth(
    double animatedWidth, std::optional<double> availableWidth, bool expanded, double buttonSize);
/// The animation's ease-in-out curve at t in [0, 1].
double tagInputEase(double t);

} // namespace velmora
