#pragma once

#include "data/database/table_descriptor.h"

#include <vector>

namespace velmora {

// The tables of each group in creation order; the catalogue interleaves them.
std::vector<TableSpec> coreTableSpecs();
std::vector<TableSpec> sleepTableSpecs();
std::vector<TableSpec> dailyTableSpecs();

} // namespace velmora
