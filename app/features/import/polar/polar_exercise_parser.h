#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/training/model/training_session.h"

namespace velmora {

/// What one exercise held that could not be read and was left out; the rest was imported.
struct PolarExerciseSkips
{
    int sampleValues = 0; // non-empty parts of a sample's "data" that are not finite numbers
    int samples = 0; // sample objects of a read type without usable "data" or rate
    int zones = 0; // heart-rate zones whose time in zone is not a duration
    int routePoints = 0; // route points without a usable time or position

    bool any() const { return sampleValues + samples + zones + routePoints > 0; }
};

/// One exercise object of the Polar exercise list as one session with one sport segment and one
/// lap holding the samples, zones and route. Numbers are taken as delivered (speeds are km/h).
/// Fails, with the offending key named, when a required value is missing or of the wrong kind;
/// values inside samples, zones and the route that cannot be read are left out and counted.
Result<TrainingSession> parsePolarJsonSession(
    const Value &exercise, PolarExerciseSkips *skips = nullptr);

/// The values of one sample object laid out from start, one every "recording_rate" seconds
/// (1 when absent). An empty part of "data", or one that is not a number, leaves a gap at its
/// time: a gap is never read as 0. Unreadable non-empty parts are counted in skippedValues. Fails
/// when "data" is not text or the rate is not 1 to 86400 seconds.
Result<SampleMap<double>> parseSampleSimple(
    const ValueMap &sample, const DateTime &start, int *skippedValues = nullptr);

/// "zone_<index>" -> time in zone, in the order given; a zone without "in_zone" is left out, and
/// so is one whose "in_zone" is not a duration (counted in skippedZones).
ZoneMap<Duration> parseHeartRateZones(const ValueList &zones, int *skippedZones = nullptr);

} // namespace velmora
