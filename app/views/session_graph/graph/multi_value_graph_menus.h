#pragma once

#include "kit/ui_kit/context_menu/velmora_menu_item.h"

#include <QString>

#include <vector>

namespace velmora {

class GraphSettingsNotifier;
class TrainingMultiValueGraph;

/// The five menus of the graph's toolbar, "Variables", "Zones", "Thresholds", "Options" and
/// "View", each a top-level entry with its entries as sub-items, from the settings of now.
std::vector<VelmoraMenuItem> buildMultiValueGraphMenus(
    TrainingMultiValueGraph &graph, GraphSettingsNotifier &settings);

/// Labels of a menu tree for tests: one line per entry, "  " per level, "✓ " before a checked
/// entry and " (disabled)" after a disabled one.
QStringList menuOutline(const std::vector<VelmoraMenuItem> &items, int depth = 0);

/// The entry of a menu path ("Zones/HR Zones/Left"), or null.
const VelmoraMenuItem *findMenuEntry(
    const std::vector<VelmoraMenuItem> &items, const QString &path);

} // namespace velmora
