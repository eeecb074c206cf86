// The session explorer: its state, the workbench of compared sessions, the page and its tabs.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "features/training_queries/queries/session_samples_by_variable.h"
#include "stores/database/devices/device.h"
#include "stores/training/model/training_session.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;

/// One lap of a workbench session with its positions.
struct WorkbenchSessionLap
{
    QString id, sessionId, subSessionId;
    DateTime startTime, endTime;
    QString type;
    TimeSeriesMap<DateTime, GeoPosition> positionSamples;
    double totalDistance = 0;
    Duration duration;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
    int64_t calories = 0;
};

/// A light record of one session for the workbench: rows, laps and positions only; the explorer
/// adds the other samples it draws.
struct TrainingSessionWorkbenchData
{
    QString id, type, integration;
    DateTime startTime, endTime;
    std::optional<Device> device;
    std::vector<WorkbenchSessionLap> laps;
    double totalDistance = 0;
    Duration duration;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
    int64_t calories = 0;
    std::optional<SessionVariableSamples> cachedSamples;

    bool hasPositionSamples() const;
    /// The flat map the graph and user scripts read (a new map on every call).
    ValueMap toMapDomainPrefixed() const;
    /// The record as a session with one sub-session, for drawing its track.
    TrainingSession toTrainingSession() const;
};

/// The variables the workbench reads for each session's graph.
const QStringList &workbenchSampleVariables();

/// The sessions of the ids in request order: one query each over sessions, devices and laps and
/// one position read. A session without start or end time, or a lap without its ids or times,
/// is skipped and logged; the rest load.
std::vector<TrainingSessionWorkbenchData> getTrainingSessionsForWorkbench(
    DatabaseExecutor &database, DuckDBService *samples, const QStringList &ids);

} // namespace velmora
