/*
 * Gives each time-stamped sample to the laps that own it and copies a lap's share into its own
 * maps. shareSamplesAmongLaps sorts the spans once in a LapSampleOwners, then runs each series
 * through share, which asks locate for the owners of every time. The search works on spans sorted
 * by start, but the indexes it returns follow the caller's order, so they address the result
 * directly. Spans and sample times must both be in microseconds.
 */
#include "stores/training/model/lap_sample_owners.h"

#include <algorithm>
#include <limits>

namespace velmora {

LapSpan storedLapSpan(int64_t startSeconds, int64_t endSeconds)
{
    // Samples are compared in microseconds, so second 10 becomes 10,000,000 here.
    return {DateTime::fromSecondsSinceEpoch(startSeconds, true).microsecondsSinceEpoch(),
        DateTime::fromSecondsSinceEpoch(endSeconds, true).microsecondsSinceEpoch()};
}

LapSpan storedLapSpan(const Lap &lap)
{
    // Going through whole seconds gives a lap still in memory the same span as one rebuilt from
    // its stored columns.
    return storedLapSpan(lap.startTime.secondsSinceEpoch(), lap.endTime.secondsSinceEpoch());
}

LapSampleOwners::LapSampleOwners(const std::vector<LapSpan> &laps) : m_byIndex(laps)
{
    m_spans.reserve(laps.size());
    for (size_t i = 0; i < laps.size(); ++i)
        m_spans.push_back({laps[i], i});
    // Both binary searches in locate need this order. Each entry keeps its original index, since
    // sorting moves it away from its place in m_byIndex.
    std::stable_sort(m_spans.begin(), m_spans.end(),
        [](const Sorted &a, const Sorted &b) { return a.span.startUs < b.span.startUs; });
    // Entry i is the latest end among spans 0 to i, so it never decreases: ends 20, 15, 40 give
    // 20, 20, 40. locate relies on that to stop its backward walks early.
    m_prefixMaxEnd.resize(m_spans.size());
    int64_t maxEnd = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < m_spans.size(); ++i) {
        maxEnd = std::max(maxEnd, m_spans[i].span.endUs);
        m_prefixMaxEnd[i] = maxEnd;
        // A later lap starting before an earlier one ends may share its times.
        if (i + 1 < m_spans.size() && maxEnd > m_spans[i + 1].span.startUs)
            m_disjoint = false;
    }
}

void LapSampleOwners::locate(int64_t t, std::vector<size_t> &out) const
{
    out.clear();
    if (m_spans.empty())
        return;
    // Spans [0, upper) start at or before t; [0, lower) start strictly before t.
    const size_t lower = size_t(std::lower_bound(m_spans.begin(), m_spans.end(), t,
                                    [](const Sorted &s, int64_t v) { return s.span.startUs < v; })
        - m_spans.begin());
    // The gap between the two bounds is the laps starting exactly at t: with starts 0, 10, 10, 20
    // and t = 10, lower is 1 and upper is 3.
    const size_t upper = size_t(std::upper_bound(m_spans.begin(), m_spans.end(), t,
                                    [](int64_t v, const Sorted &s) { return v < s.span.startUs; })
        - m_spans.begin());
    // (start, end] holds t.
    for (size_t j = lower; j-- > 0;) {
        // No span from j down to 0 reaches t, so the walk can end.
        if (m_prefixMaxEnd[j] < t)
            break;
        // Spans below lower already start before t, so only the end is tested. Where laps 0-10 and
        // 10-20 meet, t = 10 goes to the first alone.
        if (m_spans[j].span.endUs >= t)
            out.push_back(m_spans[j].index);
    }
    if (!out.empty())
        return;
    // t at the start of laps that no lap holds it in: those laps (several starting together
    // all take it, so that no sample is left without a lap).
    if (upper > lower) {
        for (size_t j = lower; j < upper; ++j)
            out.push_back(m_spans[j].index);
        return;
    }
    // Outside every lap: the nearest one(s), ties to all.
    int64_t best = std::numeric_limits<int64_t>::max();
    // Nothing holds t here, so the earlier spans all end before it. For laps 0-10 and 20-30, t =
    // 13 is 3 past one and 7 short of the other, so the first wins; t = 15 goes to both.
    if (lower > 0)
        best = t - m_prefixMaxEnd[lower - 1];
    if (lower < m_spans.size())
        best = std::min(best, m_spans[lower].span.startUs - t);
    if (lower > 0 && t - m_prefixMaxEnd[lower - 1] == best) {
        // Ends 20, 15, 20 with t = 22 pick the third and first spans and pass over the second,
        // whose own end is not the latest.
        for (size_t j = lower; j-- > 0;) {
            if (m_prefixMaxEnd[j] < m_prefixMaxEnd[lower - 1])
                break;
            if (m_spans[j].span.endUs == m_prefixMaxEnd[lower - 1])
                out.push_back(m_spans[j].index);
        }
    }
    for (size_t j = lower; j < m_spans.size() && m_spans[j].span.startUs - t == best; ++j)
        out.push_back(m_spans[j].index);
}

namespace {

template<typename V>
void share(const LapSamplesData::Series<V> &series, const LapSampleOwners &owners,
    std::vector<LapSamplesData> &out, LapSamplesData::Series<V> LapSamplesData::*member)
{
    std::vector<size_t> laps;
    // Both in time order: each lap's part is appended in order.
    for (const auto &[t, value] : series) {
        owners.locate(t.microsecondsSinceEpoch(), laps);
        for (size_t i : laps)
            (out[i].*member).emplace_hint((out[i].*member).end(), t, value);
    }
}

template<typename V> void copyInto(const LapSamplesData::Series<V> &from, SampleMap<V> &to)
{
    to.clear();
    to.reserve(from.size());
    for (const auto &[t, value] : from)
        to.emplace_hint(to.end(), t, value);
}

} // namespace

void takeLapSamples(const LapSamplesData &share, LapSampleMaps &lap)
{
    copyInto(share.hrSamples, lap.hrSamples);
    copyInto(share.altitudeSamples, lap.altitudeSamples);
    copyInto(share.positionSamples, lap.positionSamples);
    copyInto(share.distanceSamples, lap.distanceSamples);
    copyInto(share.speedSamples, lap.speedSamples);
    copyInto(share.stepSamples, lap.stepSamples);
    copyInto(share.activeEnergySamples, lap.activeEnergySamples);
    copyInto(share.cadenceSamples, lap.cadenceSamples);
    copyInto(share.powerSamples, lap.powerSamples);
}

std::vector<LapSamplesData> shareSamplesAmongLaps(
    const LapSamplesData &samples, const std::vector<LapSpan> &laps)
{
    // One entry per span, even for a lap that receives no samples, because share indexes it
    // without a check.
    std::vector<LapSamplesData> out(laps.size());
    const LapSampleOwners owners(laps);
    share(samples.hrSamples, owners, out, &LapSamplesData::hrSamples);
    share(samples.altitudeSamples, owners, out, &LapSamplesData::altitudeSamples);
    share(samples.positionSamples, owners, out, &LapSamplesData::positionSamples);
    share(samples.distanceSamples, owners, out, &LapSamplesData::distanceSamples);
    share(samples.speedSamples, owners, out, &LapSamplesData::speedSamples);
    share(samples.stepSamples, owners, out, &LapSamplesData::stepSamples);
    share(samples.activeEnergySamples, owners, out, &LapSamplesData::activeEnergySamples);
    share(samples.cadenceSamples, owners, out, &LapSamplesData::cadenceSamples);
    share(samples.powerSamples, owners, out, &LapSamplesData::powerSamples);
    return out;
}

} // namespace velmora
