#pragma once

#include "core/foundation/types/result.h"
#include "stores/training/model/lap.h"

#include <functional>
#include <vector>

namespace velmora {

class DataMessage;
class DefinitionMessage;

/// Record messages one file may hold: two days at one second and some eight hours more, for
/// ultra events and tours; what they keep is bounded by kMaxFitSamples.
inline constexpr int64_t kMaxFitRecordMessages = 200'000;
/// Sample values one session may hold, over all series and laps, paces included (a record that
/// two laps take counts twice): a day at one second with every series, some 48 MB of samples.
inline constexpr int64_t kMaxFitSamples = 1'500'000;

/// Calls its argument with every record message of a file, in file order, once, and the series
/// its definition carries (`fitRecordSeries`); a failure of the argument ends the walk with it.
using FitRecordWalk = std::function<VoidResult(
    const std::function<VoidResult(const DataMessage &, uint32_t series)> &each)>;

/// What a walk over the file's record headers saw of one record message, undecoded: its time
/// (microseconds, 0 for none) and the series its definition carries (bits by `fitRecordSeries`).
struct FitRecordHint
{
    int64_t timeUs = 0;
    uint32_t series = 0;
};

/// The series a record message read with `definition` can give, as FitRecordHint bits.
uint32_t fitRecordSeries(const DefinitionMessage &definition);

/// Each lap's share of the file's records as their hints tell it: the room each of its series
/// takes, and the samples of all laps together, paces included. Known before any record is
/// decoded, so a reader can refuse or size by it; a value that a record's field leaves empty is
/// counted here all the same, so `samples` is what the file can give at most.
struct FitLapSizes
{
    std::vector<std::vector<uint32_t>> perLap; // per lap, per series
    int64_t samples = 0;
};
FitLapSizes sizeLapsFromHints(
    const std::vector<Lap> &laps, const std::vector<FitRecordHint> &hints);

/// Gives every lap the FIT records that belong to it, as time-keyed samples, with the altitude
/// figures and paces derived from them, by LapSampleOwners over the laps' spans as stored (whole
/// seconds): a record inside (start, end] of a lap belongs to it; else to the laps starting at
/// its time; a record outside every lap goes to the nearest lap(s). A stored session is read back
/// by the same rule. Each record is placed by binary search, so the work grows with
/// records x log(laps), not laps x records.
/// The records are walked once and never kept; each series is allocated once at its size in
/// `sizes` where those sizes stay within kMaxFitSamples, and grows as it fills otherwise. More
/// than kMaxFitSamples values fail with kind `fitTooLarge` as the walk passes them.
Result<std::vector<Lap>> fillLapsWithRecords(
    std::vector<Lap> laps, const FitLapSizes &sizes, const FitRecordWalk &walk);

} // namespace velmora
