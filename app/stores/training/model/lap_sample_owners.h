#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"
#include "stores/training/model/lap.h"

#include <cstdint>
#include <vector>

namespace velmora {

/// The start and end of one lap, in microseconds since the epoch.
struct LapSpan
{
    int64_t startUs = 0;
    int64_t endUs = 0;
};

/// A lap's span as the relational store keeps it, in whole seconds: the import places records by
/// it too, so that a read of the stored laps gives each stored sample where the import put it.
LapSpan storedLapSpan(int64_t startSeconds, int64_t endSeconds);
LapSpan storedLapSpan(const Lap &lap);

/// Which laps a sample stamped at t belongs to, by the one rule the import places records with
/// and a stored session is read back with: the laps whose (start, end] holds t; else the laps
/// starting at t; else, outside every lap, the nearest lap(s), ties to all. Every t has a lap
/// when there is one. Laps are sorted once and each time is placed by binary search.
class LapSampleOwners
{
public:
    explicit LapSampleOwners(const std::vector<LapSpan> &laps);

    /// Replaces `out` with the indexes (into the spans given) of the laps t belongs to.
    void locate(int64_t t, std::vector<size_t> &out) const;
    /// Whether t belongs to lap `index` and no other, told without a search: only where no two
    /// laps overlap and that lap's (start, end] holds t. Times placed in order mostly fall in the
    /// lap the time before fell in, so a caller keeps that lap and locates only when this fails.
    bool holdsAlone(size_t index, int64_t t) const
    {
        const LapSpan &span = m_byIndex[index];
        return m_disjoint && span.startUs < t && t <= span.endUs;
    }

private:
    struct Sorted
    {
        LapSpan span;
        size_t index = 0;
    };
    std::vector<Sorted> m_spans;
    std::vector<int64_t> m_prefixMaxEnd;
    std::vector<LapSpan> m_byIndex;
    bool m_disjoint = true;
};

/// Every lap's share of a session's stored samples by LapSampleOwners, in the order of the
/// spans given: what the import gave each lap, since the store keeps one value per time.
std::vector<LapSamplesData> shareSamplesAmongLaps(
    const LapSamplesData &samples, const std::vector<LapSpan> &laps);

/// Replaces the lap's stored series (the nine a session is read with) by its share.
void takeLapSamples(const LapSamplesData &share, LapSampleMaps &lap);

} // namespace velmora
