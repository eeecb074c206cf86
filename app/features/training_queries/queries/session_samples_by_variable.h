#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

#include <QString>
#include <QStringList>

#include <map>
#include <variant>

namespace velmora {

class DuckDBService;

/// The samples of one variable as stored: UTC times, stored units.
using VariableSamples = std::variant<TimeSeriesMap<DateTime, int64_t>,
    TimeSeriesMap<DateTime, double>, TimeSeriesMap<DateTime, GeoPosition>>;
/// Variable name -> its samples.
using SessionVariableSamples = std::map<QString, VariableSamples>;

/// Raw series of a few named variables for several sessions, read in one batch without building
/// the sessions. Known names: "hr", "speed", "pace" (the speed samples themselves), "power",
/// "cadence", "altitude", "distance", "latitude", "longitude", "position"; others are ignored.
/// Every given id gets an entry, empty when it has no samples or the store is unavailable;
/// without ids or known names the store is not read.
std::map<QString, SessionVariableSamples> getMultipleSessionsSamplesByVariable(
    DuckDBService *samples, const QStringList &sessionIds, const QStringList &variables);

/// The same for one session.
SessionVariableSamples getSessionSamplesByVariable(
    DuckDBService *samples, const QString &sessionId, const QStringList &variables);

} // namespace velmora
