#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/activity/polar/daily_sync_report.h"

#include <vector>

namespace velmora {

class HttpClient;
class VelmoraDatabase;

/// Body temperature, skin temperature and SpO2 results merged per day key, in the order their
/// keys were first seen. A failing request is logged and the next one runs.
std::vector<ValueMap> fetchPolarSensingData(HttpClient &client);
/// One record as "<date>_<source device>_<type>", replaced by id.
VoidResult savePolarSensingJson(VelmoraDatabase &database, const ValueMap &record);
/// Fetch and save every record; a bad record is logged, skipped and reported.
DailySyncReport syncPolarSensingForRange(HttpClient &client, VelmoraDatabase &database);

} // namespace velmora
