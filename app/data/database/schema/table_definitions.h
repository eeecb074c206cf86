#pragma once

#include "data/database/table_descriptor.h"

#include <vector>

namespace velmora {

// The tables of each group in creation order; the catalogue interleaves them.
std::vector<TableDefinition> coreTableDefinitions();
std::vector<TableDefinition> sleepTableDefinitions();
std::vector<TableDefinition> dailyTableDefinitions();

} // namespace velmora
