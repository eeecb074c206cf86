#pragma once

#include "core/types/result.h"
#include "data/duckdb/training/lap_samples.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <vector>

namespace velmora {

class DuckDBService;

/// Replaces every stored sample of the session with those of its laps, in one transaction: a
/// failure leaves the samples it had. A value outside its column's range (a heart rate over
/// 255, a negative power) or not finite is stored as NULL. Fails with "DuckDB is not
/// initialized" when the store is not open.
VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service,
                                              const TrainingSessionSamples &session);
/// The same for laps given in visiting order (the first lap holding a value at a time wins).
VoidResult saveTrainingSessionSamplesToDuckDB(DuckDBService &service, const QString &sessionId,
                                              const std::vector<const LapSampleMaps *> &laps);

/// The stored samples of several sessions, one entry per distinct id (empty maps for an id
/// without samples). Re-initialises a store that is not open.
Result<std::map<QString, LapSamplesData>> getSessionSamplesFromDuckDB(
    DuckDBService &service, const QStringList &sessionIds, const std::set<SampleColumn> &columns);

} // namespace velmora
