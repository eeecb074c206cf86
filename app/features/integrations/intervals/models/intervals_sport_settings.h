#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

/// One sport-settings entry of intervals.icu. The zone lists stay as the service sent them;
/// their elements are checked when the zones are built, so one bad boundary fails that update
/// and not the fetch.
struct IntervalsSportSettings
{
    std::optional<ValueList> types;
    std::optional<ValueList> powerZones;
    std::optional<ValueList> powerZoneNames;
    std::optional<ValueList> hrZones;
    std::optional<ValueList> hrZoneNames;
    std::optional<ValueList> paceZones;
    std::optional<ValueList> paceZoneNames;
    std::optional<int64_t> ftp;
    std::optional<int64_t> maxHr;
    /// Metres per second; the pace zones are percentages of it.
    std::optional<double> thresholdPace;

    /// Reads `types`, `power_zones`, `power_zone_names`, `hr_zones`, `hr_zone_names`,
    /// `pace_zones`, `pace_zone_names`, `ftp`, `max_hr` and `threshold_pace`; a missing or null
    /// key is absent. A list key holding no list, or `ftp`/`max_hr` holding no whole number, fails.
    static Result<IntervalsSportSettings> fromJson(const Value &json);

    /// The entry's types that are texts; a non-text type fails.
    Result<QStringList> typeNames() const;
};

} // namespace velmora
