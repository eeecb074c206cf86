#pragma once

class QWidget;

namespace velmora {

/// A page of the kit's controls in rows: buttons, inputs, dropdowns, cards, chips, pictures.
/// `groups` repeats the set of controls (each group holds 26).
QWidget *buildKitPage(int groups, QWidget *parent = nullptr);
inline constexpr int kKitControlsPerGroup = 26;
/// The page inside a scroll area, so a window narrower than a row keeps its width.
QWidget *buildKitScrollPage(int groups, QWidget *parent = nullptr);

} // namespace velmora
