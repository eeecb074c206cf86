// What a session's laps carry, for the views that decide which graphs and maps to offer.
#include "stores/training/model/training_session.h"

namespace velmora {

namespace {

// One loop serves every series, because the pointer to member picks which of the maps a Lap
// inherits is tested. The search stops at the first non-empty map. An entry counts even when its
// value is unset, since only the map's size matters.
template<typename V>
bool anyLapHas(const TrainingSession &session, SampleMap<V> LapSampleMaps::*series)
{
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            if (!(lap.*series).empty())
                return true;
    return false;
}

} // namespace

bool TrainingSession::hasHrSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::hrSamples);
}
bool TrainingSession::hasSpeedSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::speedSamples);
}
bool TrainingSession::hasPowerSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::powerSamples);
}
bool TrainingSession::hasCadenceSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::cadenceSamples);
}
bool TrainingSession::hasAltitudeSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::altitudeSamples);
}
bool TrainingSession::hasDistanceSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::distanceSamples);
}
bool TrainingSession::hasTimeSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::timeSamples);
}
bool TrainingSession::hasPaceSamples() const
{
    return anyLapHas(*this, &LapSampleMaps::paceSamples);
}

// Each test walks the laps again until it finds its kind, so a session without samples costs eight
// full passes.
bool TrainingSession::hasAnySamples() const
{
    return hasHrSamples() || hasSpeedSamples() || hasPowerSamples() || hasCadenceSamples()
        || hasAltitudeSamples() || hasPositionSamples() || hasDistanceSamples() || hasTimeSamples();
}

// The pointers lead into this object's own segments: changing `sessions` or its lap lists can
// leave them dangling, and a copy of the session has laps of its own.
std::vector<const Lap *> TrainingSession::getLaps() const
{
    std::vector<const Lap *> laps;
    for (const auto &segment : sessions)
        for (const Lap &lap : segment.laps)
            laps.push_back(&lap);
    return laps;
}

QString TrainingSession::sessionType() const
{
    return sessions.size() == 1 ? sessions.front().type : type;
}

} // namespace velmora
