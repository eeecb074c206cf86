#pragma once

class QWidget;

namespace velmora {

/// A page of the kit's controls in rows: buttons, inputs, dropdowns, cards, chips, pictures.
/// `groups` repeats the set of controls (each group holds 20).
QWidget *buildKitPage(int groups, QWidget *parent = nullptr);
inline constexpr int kKitControlsPerGroup = 20;

} // namespace velmora
