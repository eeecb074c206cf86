#pragma once

#include "models/widget_models/velmora_filter.h"

#include <QRect>
#include <QString>

namespace velmora {

/// A chip's text: "metric symbol", then the one value after a blank, or two and more values as
/// " (a OR b)" (whatever the comparison).
QString filterChipLabel(const VelmoraFilter &filter);

/// The filter chip's scale: (0.95 + 0.05 entry) (1 - exit) (1 + 0.05 hover).
double filterChipScale(double entry, double exit, double hover);

/// The text chip's scale: the animation's value (1.0 to 1.1) while selected, 1.0 otherwise.
double textFilterChipScale(bool selected, double animationValue);

/// Where a filter chip draws its parts, for a chip of a given width.
struct FilterChipGeometry
{
    QRect label;
    QRect edit; // empty without an edit action
    QRect remove;
    QSize size;
};

inline constexpr int kFilterChipMinHeightPx = 28;
inline constexpr int kFilterChipPaddingLeftPx = 10;
inline constexpr int kFilterChipPaddingRightPx = 4;
inline constexpr int kFilterChipButtonPx = 20;
inline constexpr int kFilterChipGapPx = 4;
/// Room around the pill for the 5 % it grows under the pointer.
inline constexpr int kFilterChipInsetXPx = 8;
inline constexpr int kFilterChipInsetYPx = 2;

/// The width the chip asks for with its label on one line.
int filterChipNaturalWidth(int labelWidth, bool hasEdit);
/// The parts of a chip of width; labelHeight is the label's height wrapped to the room left.
FilterChipGeometry filterChipGeometry(int width, int labelHeight, bool hasEdit);
/// The label's room in a chip of width.
int filterChipLabelRoom(int width, bool hasEdit);

inline constexpr int kFilterChipEntryMs = 300;
inline constexpr int kFilterChipExitMs = 250;
inline constexpr int kFilterChipHoverMs = 150;
inline constexpr int kTextFilterChipMs = 200;

} // namespace velmora
