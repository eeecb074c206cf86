#pragma once

#include "stores/training/model/lap.h"

#include <vector>

namespace velmora {

class DataMessage;

/// Gives every lap the FIT records that belong to it, as time-keyed samples, with the altitude
/// figures and paces derived from them. A record inside (start, end] of a lap belongs to it; a
/// record at a lap's start that no other lap holds belongs to that lap; a record outside every
/// lap goes to the nearest lap(s). Laps are sorted once and each record is placed by binary
/// search, so the work grows with records x log(laps), not laps x records.
/// `records`: the record messages of a decoded file, which must outlive the call; they are read
/// in place, with no copy of each.
std::vector<Lap> fillLapsWithRecords(
    const std::vector<Lap> &laps, const std::vector<const DataMessage *> &records);

} // namespace velmora
