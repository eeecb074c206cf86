#pragma once

#include "core/foundation/types/result.h"
#include "features/sleep/domain/models/sleep.h"

namespace velmora {

/// Stored hypnogram texts to phase maps. Bad input is logged and skipped, never raised.

/// A JSON object of whole seconds after start (0 to 86400) to level names; keys that are
/// epoch milliseconds (the form the sample store is handed) are read as instants.
PhaseSamples parseGarminHypnogram(const QString &text, const DateTime &start);
/// A JSON object in one of two forms, told apart by its keys: clock times "<hour>:<minute>"
/// with Polar codes (1 light, 2 deep, 3 rem, others awake), placed on the reference's day or,
/// when the night has early hours, evening times on the day before; or decimal epoch
/// milliseconds with phase positions (rem 0, deep 1, light 2, awake 3), as a saved night
/// writes it.
PhaseSamples parsePolarHypnogram(const QString &text, const DateTime &reference);
/// One digit per five minutes from start: 1 deep, 2 light, 3 rem, 4 awake, others awake.
PhaseSamples parseOuraHypnogram(const QString &text, const DateTime &start);

/// The instant of a Polar clock-time key ("23:30") for a night whose day is reference,
/// by the rule of parsePolarHypnogram; earlyHours says whether the night's keys hold hours
/// below 12.
std::optional<DateTime> polarClockTimeToInstant(
    const QString &key, const DateTime &reference, bool earlyHours);
/// Whether some key of the object is a clock time whose hour is below 12.
bool polarKeysHaveEarlyHours(const ValueMap &object);

/// A night from a flat query row ("sleep.<field>" keys with "integration") or a map whose
/// keys carry the source in front ("<source>.sleep.<field>"). Wrong kinds fail with kind "type".
Result<Sleep> sleepFromMap(const ValueMap &map);

} // namespace velmora
