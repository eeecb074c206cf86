#pragma once

#include "core/foundation/types/result.h"
#include "kit/ui_kit/context_menu/velmora_menu_item.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// How a menu is shown: the desktop menu at the pointer, or one of the three narrow forms.
enum class MenuPresentation { desktop, bottomSheet, actionSheet, anchored };

/// The presentation for a width class, or the caller's error when a needed position is missing.
Result<MenuPresentation> chooseMenuPresentation(
    bool mobile, std::optional<VelmoraMobileMenuPresentation> mobilePresentation, bool hasPosition);

inline constexpr int kSubmenuScrollHeightPx = 300;
inline constexpr int kMenuMinWidthPx = 128;
inline constexpr int kMenuEntranceMs = 400;
inline constexpr int kSheetEntranceMs = 300;
inline constexpr int kSectionToggleMs = 250;
inline constexpr int kMenuIndentPx = 16;

/// Overshoots a little before settling at 1.
double easeOutBack(double t);
double easeInOut(double t);
/// The stretch of the 400 ms entrance during which row i animates: [0.05·i, 0.05·i + 0.3], both
/// ends clamped to [0, 1].
std::pair<double, double> menuItemInterval(int index);
/// Row i's animation value at entrance progress t (0..1).
double menuItemValue(int index, double t);

/// What a row draws at animation value v.
struct MenuRowFrame
{
    double opacity; // v, clamped to [0, 1]
    double offsetYPx; // 20·(1 − v)
    double scale; // 0.8 + 0.2·v
};
MenuRowFrame menuRowFrame(double v);

/// An expandable sheet section at expansion value v (0 closed, 1 open).
struct SectionFrame
{
    double visibleHeightPx; // v · the children's full height
    double childOpacity; // v
    double childOffsetYPx; // 10·(1 − v)
    double chevronRadians; // 0.5·v turns of π: a quarter turn when open
};
SectionFrame sectionFrame(double v, double childrenHeightPx);

/// The action sheet's entries: enabled items without sub-items, and for an enabled parent its
/// enabled sub-items (one level) in its place.
std::vector<const VelmoraMenuItem *> actionSheetEntries(const std::vector<VelmoraMenuItem> &items);

/// The anchored narrow menu: 6 below the position, 220 to 260 wide, kept inside the window.
QRect anchoredMenuRect(QSize window, QPoint position, int wantedWidth, int wantedHeight);
/// A cascade beside its row: to the right when it fits, else to the left; kept inside.
QRect cascadeRect(QSize window, QRect row, QSize wanted);

} // namespace velmora
