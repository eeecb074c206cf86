#pragma once

#include "core/foundation/types/result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace velmora {

class SchemaEditor;
class SchemaSnapshot;

constexpr int kOldestUpgradableVersion = 4;

/// One upgrade from version v to v + 1; the snapshot is that of v + 1.
using UpgradeStep = VoidResult (*)(SchemaEditor &editor, const SchemaSnapshot &snapshot);

/// The 32 steps, 4->5 first and 35->36 last.
const std::array<UpgradeStep, 32> &upgradeSteps();

/// A table's columns that one step drops, the table named by its snapshot field.
struct DroppedColumns
{
    QString field;
    QStringList columns;
};

/// The sample-text columns that 22->23 drops.
const std::vector<DroppedColumns> &sampleColumnsDroppedAt23();

} // namespace velmora
