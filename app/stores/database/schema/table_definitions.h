#pragma once

#include "stores/database/table_descriptor.h"

#include <vector>

namespace velmora {

// The tables of each group in creation order; the catalogue interleaves them.
/// A session's segments and laps by session: every save and load of a session looks its
/// children up by it. Files made before they were declared get them when opened.
extern const char *const kSessionSegmentsIndex;
/// Sessions by start: each save looks for the same activity stored under another id.
extern const char *const kSessionsStartIndex;
extern const char *const kSessionLapsIndex;
extern const char *const kSectionEffortsSectionIndex;
extern const char *const kSectionEffortsSessionIndex;
extern const char *const kRouteMatchesSessionIndex;
/// The best efforts of a sport by duration and power, with the session's start: the comparison
/// curves read a sport's bests from it alone, never the table's rows.
extern const char *const kPowerBestEffortsBestIndex;
std::vector<TableDefinition> coreTableDefinitions();
std::vector<TableDefinition> sleepTableDefinitions();
std::vector<TableDefinition> dailyTableDefinitions();

} // namespace velmora
