#pragma once

#include "kit/ui_kit/context_menu/velmora_menu_item.h"

#include <vector>

namespace velmora {

class TrainingMultiSessionGraphProvider;

/// The toolbar's menubar, "X-Axis", "Variables", "Layout" and "Options", from the provider's
/// state of now. The Variables menu lists the chip variables and then the session scripts not
/// yet among them, so a script can be chosen the first time.
std::vector<VelmoraMenuItem> buildMultiSessionGraphMenus(TrainingMultiSessionGraphProvider &p);

/// The "More" popup: "X-Axis", "Variables", "Layout" and, with two sessions or more, "Show
/// Averages" directly.
std::vector<VelmoraMenuItem> buildMultiSessionOverflowMenu(TrainingMultiSessionGraphProvider &p);

} // namespace velmora
