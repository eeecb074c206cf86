#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/devices/device.h"
#include "stores/settings/models/athlete_settings.h"
#include "stores/training/model/training_session.h"

#include <QList>
#include <map>
#include <optional>

namespace velmora {

// Stored rows back to the session model for the views, enriched from the session's samples:
// lap sample maps cut from the session's series, pace samples, zone durations and the
// aggregates a row lacks (absent or 0).
//
// Two choices keep a mapped session safe to save again (the trim and edit dialogs do): the
// figures stay in stored units (metres, the importer's speed unit, minutes per kilometre) and
// times stay the stored instants. `distanceUnits` names the unit the athlete reads ("mi" or
// "km"); views convert once when they show a figure, and shift times with
// toLocalSessionTime and the session's startTimeUtcOffset.

/// The session's samples keyed by session id, as the batch sample reader returns them.
using SessionSamplesMap = std::map<QString, LapSamplesData>;

/// Zones and unit of the athlete the rows are mapped for.
struct SessionMappingContext
{
    ZoneList<HeartRateZone> heartRateZones;
    ZoneList<PaceZone> paceZones;
    bool miles = false;
};

/// 60 / speed for a speed above 0, else 0; NaN stays NaN.
double speedToPace(double speed);
/// Minutes per kilometre over the time in motion: the distance (metres) over the gaps between
/// speed samples (km/h) whose earlier speed is above 0, a gap counting up to 10 s (a longer one
/// is a pause); over `span` when there are no speed samples. 0 without distance.
double movingTimePace(const SampleMap<double> &speedKmh, double distanceMetres, Duration span);
/// The instant plus the offset (seconds): the wall-clock time where the session was recorded.
DateTime toLocalSessionTime(const DateTime &instant, int64_t offsetSec);

/// Fills, at save, the figures a file left at 0 (average and highest heart rate, speed, pace,
/// cadence and power of the session, its segments and laps) from the laps' samples, as the
/// mapping back from rows does: the stored figures then agree with what the views show.
void fillMissingFiguresFromSamples(TrainingSession &session);
/// The pace samples of every lap that has speeds but no paces (a TCX file), as the read derives
/// them: a save scores the load on the pace the details show.
void derivePacesFromSpeeds(TrainingSession &session);

/// One lap row with its share of the session's samples (shareSamplesAmongLaps), taken whole;
/// lapSamples may be null.
Lap fromEntityLap(
    const ValueMap &lapRow, const SessionMappingContext &context, const LapSamplesData *lapSamples);

/// A lap row and its share of the session's samples (null without samples).
struct LapRowWithSamples
{
    ValueMap row;
    const LapSamplesData *samples = nullptr;
};

/// One sub-session row with the lap rows assigned to it (see mapTrainingSessionFromEntities):
/// they become its laps, in start order.
TrainingSubSession mapSubSessionFromEntity(const ValueMap &subSessionRow,
    std::vector<LapRowWithSamples> lapRows, const SessionMappingContext &context);

/// A whole session from its rows. Laps with an empty sub_session_id are kept: with one segment
/// they belong to it, with several to the segment whose time span holds their start (else the
/// first), so no stored lap is lost. Fails when the row lacks start_time, end_time or
/// duration_seconds.
Result<TrainingSession> mapTrainingSessionFromEntities(const ValueMap &sessionRow,
    QList<ValueMap> subSessionRows, QList<ValueMap> lapRows, const std::optional<Device> &device,
    const SessionMappingContext &context, const SessionSamplesMap *samples);

/// The summary of a bare session row: no segments, laps or samples; stored figures.
Result<TrainingSession> fromEntitySession(const ValueMap &sessionRow);

/// A devices row as a Device.
Device deviceFromRow(const ValueMap &row);

} // namespace velmora
