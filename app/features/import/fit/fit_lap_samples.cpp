#include "features/import/fit/fit_lap_samples.h"

#include "core/foundation/utils/number_stats.h"
#include "models/fit/definition_message.h"
#include "models/fit/profile/messages/record_message.h"
#include "stores/training/model/lap_sample_owners.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

constexpr double kMpsToKmh = 3.6;

// Where each record goes: the rule a stored session is read back with, over the laps' spans as
// the store keeps them, so that what is saved is what is read.
LapSampleOwners ownersOf(const std::vector<Lap> &laps)
{
    std::vector<LapSpan> spans;
    spans.reserve(laps.size());
    for (const Lap &lap : laps)
        spans.push_back(storedLapSpan(lap));
    return LapSampleOwners(spans);
}

// The record series, each with its place in a lap's counts.
enum Series : size_t {
    hr,
    power,
    altitude,
    position,
    distance,
    speed,
    cadence,
    verticalOscillation,
    groundContactTime,
    strideLength,
    stanceTimeBalance,
    leftRightBalance,
    leftTorque,
    rightTorque,
    leftSmoothness,
    rightSmoothness,
    seriesCount
};

// Gives `put` each value of the record: its series, the lap's map and the value. Only the
// series its definition carries (`carried`) are read: a field the definition lacks has no value.
template<typename Put> void readRecord(const RecordMessage &r, uint32_t carried, Put &&put)
{
    const auto has = [carried](Series s) { return (carried & (1u << s)) != 0; };
    if (has(hr))
        if (auto v = r.heartRate())
            put(hr, &LapSampleMaps::hrSamples, int64_t(*v));
    if (has(power))
        if (auto v = r.power())
            put(power, &LapSampleMaps::powerSamples, static_cast<double>(*v));
    if (has(altitude))
        if (auto v = r.enhancedAltitude() ? r.enhancedAltitude() : r.altitude())
            put(altitude, &LapSampleMaps::altitudeSamples, *v);
    if (has(position))
        if (auto lat = r.positionLat(), lon = r.positionLong(); lat && lon)
            put(position, &LapSampleMaps::positionSamples, GeoPosition {*lat, *lon});
    if (has(distance))
        if (auto v = r.distance())
            put(distance, &LapSampleMaps::distanceSamples, *v);
    if (has(speed))
        if (auto v = r.enhancedSpeed() ? r.enhancedSpeed() : r.speed())
            put(speed, &LapSampleMaps::speedSamples, *v * kMpsToKmh);
    if (has(cadence))
        if (auto v = r.cadence())
            put(cadence, &LapSampleMaps::cadenceSamples, static_cast<double>(*v));
    if (has(verticalOscillation))
        if (auto v = r.verticalOscillation())
            put(verticalOscillation, &LapSampleMaps::runningVerticalOscillationSamples, *v);
    if (has(groundContactTime))
        if (auto v = r.stanceTime())
            put(groundContactTime, &LapSampleMaps::runningGroundContactTimeSamples, *v);
    if (has(strideLength))
        if (auto v = r.stepLength())
            put(strideLength, &LapSampleMaps::runningStrideLengthSamples, *v / 1000.0);
    if (has(stanceTimeBalance))
        if (auto v = r.stanceTimeBalance())
            put(stanceTimeBalance, &LapSampleMaps::stanceTimeBalanceSamples, *v);
    if (has(leftRightBalance))
        if (auto v = r.leftRightBalance())
            put(leftRightBalance, &LapSampleMaps::leftRightBalanceSamples, static_cast<double>(*v));
    if (has(leftTorque))
        if (auto v = r.leftTorqueEffectiveness())
            put(leftTorque, &LapSampleMaps::leftTorqueEffectivenessSamples, *v / 100.0);
    if (has(rightTorque))
        if (auto v = r.rightTorqueEffectiveness())
            put(rightTorque, &LapSampleMaps::rightTorqueEffectivenessSamples, *v / 100.0);
    if (has(leftSmoothness))
        if (auto v = r.leftPedalSmoothness())
            put(leftSmoothness, &LapSampleMaps::leftPedalSmoothnessSamples, *v / 100.0);
    if (has(rightSmoothness))
        if (auto v = r.rightPedalSmoothness())
            put(rightSmoothness, &LapSampleMaps::rightPedalSmoothnessSamples, *v / 100.0);
}

// The laps t belongs to, in `owners`: those of the time before where it alone holds t.
void placeTime(const LapSampleOwners &locator, int64_t t, std::vector<size_t> &owners)
{
    if (owners.size() != 1 || !locator.holdsAlone(owners.front(), t))
        locator.locate(t, owners);
}

template<typename V> std::vector<double> valuesOf(const SampleMap<V> &map)
{
    std::vector<double> out;
    out.reserve(map.size());
    for (const auto &[key, value] : map)
        if (value)
            out.push_back(static_cast<double>(*value));
    return out;
}

void deriveFigures(Lap &lap)
{
    const auto altitudes = valuesOf(lap.altitudeSamples);
    lap.altitudeAverage = getAverageForNumberList(altitudes);
    lap.altitudeMax = getMaxForNumberList(altitudes);
    lap.altitudeMin = getMinForNumberList(altitudes);
    lap.paceAverage = lap.speedAvg > 0 ? 60.0 / lap.speedAvg : 0.0;
    lap.paceMax = lap.speedMax > 0 ? 60.0 / lap.speedMax : 0.0;
    lap.paceSamples.reserve(lap.paceSamples.size() + lap.speedSamples.size());
    for (const auto &[key, speed] : lap.speedSamples)
        if (speed)
            lap.paceSamples.insert_or_assign(lap.paceSamples.end(), key,
                *speed == 0 ? std::numeric_limits<double>::infinity() : 60.0 / *speed);
    lap.paceMin = getMinForNumberList(valuesOf(lap.paceSamples));
}

// The typed view of one of the file's record messages, without a share of its layouts.
RecordMessage recordAt(const DataMessage &message)
{
    return RecordMessage(RecordMessage::BorrowMessage {}, message);
}

// A record without a timestamp counts as the Unix epoch.
DateTime keyOf(const RecordMessage &r)
{
    return r.timestamp().value_or(DateTime::fromMicrosecondsSinceEpoch(0, true)).toUtc();
}

} // namespace

uint32_t fitRecordSeries(const DefinitionMessage &definition)
{
    // The record fields each series reads (readRecord); a position needs both of its fields.
    struct Source
    {
        int field;
        Series series;
    };
    static constexpr Source kSources[] = {{2, altitude}, {78, altitude}, {3, hr}, {4, cadence},
        {5, distance}, {6, speed}, {73, speed}, {7, power}, {30, leftRightBalance},
        {39, verticalOscillation}, {41, groundContactTime}, {43, leftTorque}, {44, rightTorque},
        {45, leftSmoothness}, {46, rightSmoothness}, {84, stanceTimeBalance}, {85, strideLength}};
    uint32_t bits = 0;
    bool lat = false, lon = false;
    for (const FieldDefinition &f : definition.fieldDefinitions()) {
        lat = lat || f.id == 0;
        lon = lon || f.id == 1;
        for (const Source &source : kSources)
            if (source.field == f.id)
                bits |= 1u << source.series;
    }
    if (lat && lon)
        bits |= 1u << position;
    return bits;
}

FitLapSizes sizeLapsFromHints(const std::vector<Lap> &laps, const std::vector<FitRecordHint> &hints)
{
    FitLapSizes sizes;
    sizes.perLap.assign(laps.size(), std::vector<uint32_t>(seriesCount, 0));
    const LapSampleOwners locator = ownersOf(laps);
    std::vector<size_t> owners;
    for (const FitRecordHint &hint : hints) {
        if (hint.series == 0)
            continue;
        placeTime(locator, hint.timeUs, owners);
        for (uint32_t bits = hint.series; bits != 0; bits &= bits - 1) {
            const auto series = size_t(std::countr_zero(bits));
            // A speed gives a pace too.
            sizes.samples += int64_t(owners.size()) * (series == speed ? 2 : 1);
            for (size_t index : owners)
                ++sizes.perLap[index][series];
        }
    }
    return sizes;
}

Result<std::vector<Lap>> fillLapsWithRecords(
    std::vector<Lap> laps, const FitLapSizes &sizes, const FitRecordWalk &walk)
{
    std::vector<Lap> out = std::move(laps);
    for (auto &lap : out)
        static_cast<LapSampleMaps &>(lap) = LapSampleMaps {};
    const LapSampleOwners locator = ownersOf(out);
    std::vector<size_t> owners;
    // Sized where the sizes hold no more than the bound allows, so that what is kept in advance
    // stays within it; a series that one record carries takes no room for the records that do not.
    const bool sized = sizes.samples <= kMaxFitSamples && sizes.perLap.size() == out.size();
    int64_t values = 0;
    const auto tooMany = [] {
        return Failure(QStringLiteral("FIT file has more than %1 samples").arg(kMaxFitSamples),
            FailureKind::fitTooLarge);
    };
    // Appended in file order and sorted once per series where the file was not in time order;
    // of two records at one time the later one's value wins.
    auto filled = walk([&](const DataMessage &message, uint32_t carried) -> VoidResult {
        const RecordMessage r = recordAt(message);
        const DateTime key = keyOf(r);
        placeTime(locator, key.microsecondsSinceEpoch(), owners);
        readRecord(r, carried, [&](Series series, auto member, auto value) {
            values += int64_t(owners.size()) * (series == speed ? 2 : 1);
            for (size_t index : owners) {
                auto &map = out[index].*member;
                if (sized && map.capacity() == 0)
                    map.reserve(sizes.perLap[index][series]);
                map.appendUnordered(key, value);
            }
        });
        if (values > kMaxFitSamples)
            return tooMany();
        return {};
    });
    if (!filled)
        return filled.error();
    for (auto &lap : out) {
        lap.hrSamples.restoreOrderKeepingLast();
        lap.positionSamples.restoreOrderKeepingLast();
        for (auto *map : {&lap.powerSamples, &lap.altitudeSamples, &lap.distanceSamples,
                 &lap.speedSamples, &lap.cadenceSamples, &lap.runningVerticalOscillationSamples,
                 &lap.runningGroundContactTimeSamples, &lap.runningStrideLengthSamples,
                 &lap.stanceTimeBalanceSamples, &lap.leftRightBalanceSamples,
                 &lap.leftTorqueEffectivenessSamples, &lap.rightTorqueEffectivenessSamples,
                 &lap.leftPedalSmoothnessSamples, &lap.rightPedalSmoothnessSamples})
            map->restoreOrderKeepingLast();
        deriveFigures(lap);
    }
    return out;
}

} // namespace velmora
