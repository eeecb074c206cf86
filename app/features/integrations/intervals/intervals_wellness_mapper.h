#pragma once

#include "core/foundation/types/value.h"
#include "features/integrations/intervals/models/intervals_wellness.h"

#include <optional>

namespace velmora {

/// Splits a wellness day into the maps of the four intervals.icu tables, in the keys their
/// savers read. A map holds every key of its row (absent values as null) and is built only when
/// at least one of its values is present.
class IntervalsWellnessMapper
{
public:
    static std::optional<ValueMap> extractStressData(const IntervalsWellness &day);
    static std::optional<ValueMap> extractSensingData(const IntervalsWellness &day);
    static std::optional<ValueMap> extractSleepData(const IntervalsWellness &day);
    static std::optional<ValueMap> extractActivityMetricsData(const IntervalsWellness &day);
};

} // namespace velmora
