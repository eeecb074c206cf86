#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace velmora {

class DuckDBService;

/// The time-keyed samples of one training session as the sample store returns them (UTC keys).
using TrainingSamplesData = LapSamplesData;

/// The entries of every series whose time t satisfies start <= t <= end.
TrainingSamplesData filterByTimeRange(
    const TrainingSamplesData &samples, const DateTime &start, const DateTime &end);

/// The twenty-one sample columns training sessions use.
const std::set<SampleColumn> &allTrainingSampleColumns();

/// The samples of several sessions from one batch read of the sample store: session id ->
/// samples. Never fails: without a store (null), with a store that is not open, or on a read
/// error, the result is empty (a warning or error is logged). Ids without samples may be
/// absent or map to empty data. withRowTimes fills each session's rowTimes too.
std::map<QString, TrainingSamplesData> getTrainingSamples(DuckDBService *samples,
    const QStringList &sessionIds,
    const std::set<SampleColumn> &columns = allTrainingSampleColumns(), bool withRowTimes = false);

} // namespace velmora
