#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <optional>

namespace velmora {

/// The size presets of a tile in the one-column list and the small-screen height each stores.
enum class MobileResizePreset { compact, normal, tall };

/// 2, 4, 6.
int64_t mobilePresetHeight(MobileResizePreset preset);
/// "Compact", "Normal", "Tall".
QString mobilePresetLabel(MobileResizePreset preset);
/// "_MobileResizePreset.<name>".
QString mobilePresetText(MobileResizePreset preset);
/// None: normal; ≤ 2 compact; 3–4 normal; ≥ 5 tall.
MobileResizePreset mobilePresetFor(std::optional<int64_t> smallScreenHeight);
/// compact → normal → tall → compact.
MobileResizePreset nextMobilePreset(MobileResizePreset preset);

/// The views whose tile the list can resize.
bool mobileListSupportsResize(WidgetView view);

/// A tile's height in the list: a fixed height, or a ratio of the width, or a range the
/// content's own height is clamped to.
struct MobileTileHeight
{
    std::optional<double> fixed;
    std::optional<double> widthToHeight; // width / height
    double minimum = 0;
    double maximum = 0;

    /// The height at a width for a content that wants contentHeight.
    double at(double width, double contentHeight) const;
};
MobileTileHeight mobileTileHeight(WidgetView view, MobileResizePreset preset);

} // namespace velmora
