#include "features/import/fit/fit_lap_samples.h"

#include "core/foundation/utils/number_stats.h"
#include "models/fit/profile/messages/record_message.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velmora {
namespace {

constexpr double kMpsToKmh = 3.6;

struct LapSpan
{
    int64_t startUs = 0;
    int64_t endUs = 0;
    size_t index = 0;
};

// Lap indexes that a record stamped at t belongs to.
class LapLocator
{
public:
    explicit LapLocator(const std::vector<Lap> &laps)
    {
        m_spans.reserve(laps.size());
        for (size_t i = 0; i < laps.size(); ++i)
            m_spans.push_back({laps[i].startTime.microsecondsSinceEpoch(),
                laps[i].endTime.microsecondsSinceEpoch(), i});
        std::sort(m_spans.begin(), m_spans.end(),
            [](const LapSpan &a, const LapSpan &b) { return a.startUs < b.startUs; });
        m_prefixMaxEnd.resize(m_spans.size());
        int64_t maxEnd = std::numeric_limits<int64_t>::min();
        for (size_t i = 0; i < m_spans.size(); ++i) {
            maxEnd = std::max(maxEnd, m_spans[i].endUs);
            m_prefixMaxEnd[i] = maxEnd;
        }
    }

    void locate(int64_t t, std::vector<size_t> &out) const
    {
        out.clear();
        if (m_spans.empty())
            return;
        // Spans [0, upper) start at or before t; [0, lower) start strictly before t.
        const auto byStart = [](const LapSpan &s, int64_t v) { return s.startUs < v; };
        const size_t lower
            = std::lower_bound(m_spans.begin(), m_spans.end(), t, byStart) - m_spans.begin();
        const size_t upper = std::upper_bound(m_spans.begin(), m_spans.end(), t,
                                 [](int64_t v, const LapSpan &s) { return v < s.startUs; })
            - m_spans.begin();
        // (start, end] holds t.
        for (size_t j = lower; j-- > 0;) {
            if (m_prefixMaxEnd[j] < t)
                break;
            if (m_spans[j].endUs >= t)
                out.push_back(m_spans[j].index);
        }
        if (!out.empty())
            return;
        // t at a lap's start: that lap, unless another lap also starts there.
        if (upper > lower) {
            if (upper - lower == 1)
                out.push_back(m_spans[lower].index);
            return;
        }
        // Outside every lap: the nearest one(s), ties to all.
        int64_t best = std::numeric_limits<int64_t>::max();
        if (lower > 0)
            best = t - m_prefixMaxEnd[lower - 1];
        if (lower < m_spans.size())
            best = std::min(best, m_spans[lower].startUs - t);
        if (lower > 0 && t - m_prefixMaxEnd[lower - 1] == best) {
            for (size_t j = lower; j-- > 0;) {
                if (m_prefixMaxEnd[j] < m_prefixMaxEnd[lower - 1])
                    break;
                if (m_spans[j].endUs == m_prefixMaxEnd[lower - 1])
                    out.push_back(m_spans[j].index);
            }
        }
        for (size_t j = lower; j < m_spans.size() && m_spans[j].startUs - t == best; ++j)
            out.push_back(m_spans[j].index);
    }

private:
    std::vector<LapSpan> m_spans;
    std::vector<int64_t> m_prefixMaxEnd;
};

// A series is sized for all of its lap's records at its first value; one the records do not
// carry takes no room.
template<typename V> void put(SampleMap<V> &map, const DateTime &key, V value, size_t lapRecords)
{
    if (map.empty())
        map.reserve(lapRecords);
    // Records come in time order, so a new entry nearly always goes last. Its optional is made
    // in place: one built apart is copied whole from a store that cannot be forwarded.
    if (map.empty() || map.rbegin()->first < key)
        map.emplace_hint(map.end(), key, value);
    else
        map.insert_or_assign(key, std::optional<V>(value));
}

void addRecord(Lap &lap, const RecordMessage &r, const DateTime &key, size_t lapRecords)
{
    if (auto v = r.heartRate())
        put<int64_t>(lap.hrSamples, key, *v, lapRecords);
    if (auto v = r.power())
        put(lap.powerSamples, key, static_cast<double>(*v), lapRecords);
    if (auto v = r.enhancedAltitude() ? r.enhancedAltitude() : r.altitude())
        put(lap.altitudeSamples, key, *v, lapRecords);
    if (auto lat = r.positionLat(), lon = r.positionLong(); lat && lon)
        put(lap.positionSamples, key, GeoPosition {*lat, *lon}, lapRecords);
    if (auto v = r.distance())
        put(lap.distanceSamples, key, *v, lapRecords);
    if (auto v = r.enhancedSpeed() ? r.enhancedSpeed() : r.speed())
        put(lap.speedSamples, key, *v * kMpsToKmh, lapRecords);
    if (auto v = r.cadence())
        put(lap.cadenceSamples, key, static_cast<double>(*v), lapRecords);
    if (auto v = r.verticalOscillation())
        put(lap.runningVerticalOscillationSamples, key, *v, lapRecords);
    if (auto v = r.stanceTime())
        put(lap.runningGroundContactTimeSamples, key, *v, lapRecords);
    if (auto v = r.stepLength())
        put(lap.runningStrideLengthSamples, key, *v / 1000.0, lapRecords);
    if (auto v = r.stanceTimeBalance())
        put(lap.stanceTimeBalanceSamples, key, *v, lapRecords);
    if (auto v = r.leftRightBalance())
        put(lap.leftRightBalanceSamples, key, static_cast<double>(*v), lapRecords);
    if (auto v = r.leftTorqueEffectiveness())
        put(lap.leftTorqueEffectivenessSamples, key, *v / 100.0, lapRecords);
    if (auto v = r.rightTorqueEffectiveness())
        put(lap.rightTorqueEffectivenessSamples, key, *v / 100.0, lapRecords);
    if (auto v = r.leftPedalSmoothness())
        put(lap.leftPedalSmoothnessSamples, key, *v / 100.0, lapRecords);
    if (auto v = r.rightPedalSmoothness())
        put(lap.rightPedalSmoothnessSamples, key, *v / 100.0, lapRecords);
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
RecordMessage recordAt(const DataMessage *message)
{
    return RecordMessage(RecordMessage::BorrowMessage {}, *message);
}

} // namespace

std::vector<Lap> fillLapsWithRecords(
    const std::vector<Lap> &laps, const std::vector<const DataMessage *> &records)
{
    std::vector<Lap> out = laps;
    for (auto &lap : out)
        static_cast<LapSampleMaps &>(lap) = LapSampleMaps {};
    const LapLocator locator(laps);
    // A record without a timestamp counts as the Unix epoch.
    std::vector<DateTime> keys;
    keys.reserve(records.size());
    for (const DataMessage *record : records)
        keys.push_back(recordAt(record)
                           .timestamp()
                           .value_or(DateTime::fromMicrosecondsSinceEpoch(0, true))
                           .toUtc());
    // The series append cheaply only in time order; a file with records out of order is visited
    // in a stable time order instead, so a later record at the same time still wins.
    std::vector<size_t> order;
    if (!std::is_sorted(keys.begin(), keys.end())) {
        order.resize(records.size());
        std::iota(order.begin(), order.end(), size_t {0});
        std::stable_sort(
            order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    }
    // Each record's laps first, to know how many records every lap takes.
    std::vector<size_t> owners;
    std::vector<size_t> ownerList;
    std::vector<size_t> ownerEnd(records.size());
    std::vector<size_t> lapRecords(out.size(), 0);
    ownerList.reserve(records.size());
    for (size_t n = 0; n < records.size(); ++n) {
        const size_t at = order.empty() ? n : order[n];
        locator.locate(keys[at].microsecondsSinceEpoch(), owners);
        for (size_t index : owners) {
            ownerList.push_back(index);
            ++lapRecords[index];
        }
        ownerEnd[n] = ownerList.size();
    }
    for (size_t n = 0, from = 0; n < records.size(); from = ownerEnd[n++]) {
        const size_t at = order.empty() ? n : order[n];
        for (size_t k = from; k < ownerEnd[n]; ++k) {
            const size_t index = ownerList[k];
            addRecord(out[index], recordAt(records[at]), keys[at], lapRecords[index]);
        }
    }
    for (auto &lap : out)
        deriveFigures(lap);
    return out;
}

} // namespace velmora
