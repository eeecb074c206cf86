#pragma once

#include "core/types/result.h"

#include <array>

namespace velmora {

class SchemaEditor;
class SchemaSnapshot;

constexpr int kOldestUpgradableVersion = 4;

/// One upgrade from version v to v + 1; the snapshot is that of v + 1.
using UpgradeStep = VoidResult (*)(SchemaEditor &editor, const SchemaSnapshot &snapshot);

/// The 32 steps, 4->5 first and 35->36 last.
const std::array<UpgradeStep, 32> &upgradeSteps();

} // namespace velmora
