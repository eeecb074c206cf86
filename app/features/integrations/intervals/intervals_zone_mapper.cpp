/*
 * Converts the upper bounds of a sport-settings entry into named zones. The three mappers work
 * alike: they check the bounds, then walk them in order, take each name from zoneName and carry
 * the end of one zone over as the start of the next. The first element of a wrong type ends the
 * mapping with a failure, and no partial list is returned. Bounds are neither sorted nor compared,
 * so the zones follow the order of the list.
 */
#include "features/integrations/intervals/intervals_zone_mapper.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

Failure wrongElement(const char *key)
{
    return Failure(
        QStringLiteral("An element of \"%1\" has the wrong type").arg(QLatin1String(key)),
        FailureKind::type);
}

/// Zone k's name: element k of the names when there is one, else "Zone <k + 1>".
Result<QString> zoneName(const std::optional<ValueList> &names, size_t k, const char *key)
{
    // The name list may be shorter than the bounds: with three bounds and two names the third zone
    // is called "Zone 3". An element that is there but is not text fails instead of getting this
    // fallback.
    if (names && k < names->size()) {
        const Value &name = (*names)[k];
        if (!name.isString())
            return wrongElement(key);
        return name.toString();
    }
    return QStringLiteral("Zone %1").arg(k + 1);
}

// An absent list gives an empty vector, which the callers turn into no zones rather than a
// failure.
Result<std::vector<int64_t>> wholeBounds(const std::optional<ValueList> &list, const char *key)
{
    std::vector<int64_t> bounds;
    if (!list)
        return bounds;
    for (const Value &v : *list) {
        if (!v.isInt())
            return wrongElement(key);
        bounds.push_back(*v.asInt());
    }
    return bounds;
}

} // namespace

Result<ZoneList<HeartRateZone>> IntervalsZoneMapper::mapHeartRateZones(
    const IntervalsSportSettings &settings)
{
    const auto bounds = wholeBounds(settings.hrZones, "hr_zones");
    if (bounds.isFailure())
        return bounds.error();
    ZoneList<HeartRateZone> zones;
    int64_t lower = 0;
    for (size_t k = 0; k < bounds.value().size(); ++k) {
        const auto name = zoneName(settings.hrZoneNames, k, "hr_zone_names");
        if (name.isFailure())
            return name.error();
        zones.push_back(makeZone<HeartRateZone>(name.value(), lower, bounds.value()[k]));
        // Whole beats leave no gap between zones: bounds 120 and 140 give 0 to 120 and 121 to 140.
        lower = bounds.value()[k] + 1;
    }
    return zones;
}

Result<ZoneList<PowerZone>> IntervalsZoneMapper::mapPowerZones(
    const IntervalsSportSettings &settings)
{
    const auto bounds = wholeBounds(settings.powerZones, "power_zones");
    if (bounds.isFailure())
        return bounds.error();
    ZoneList<PowerZone> zones;
    double lower = 0;
    for (size_t k = 0; k < bounds.value().size(); ++k) {
        const auto name = zoneName(settings.powerZoneNames, k, "power_zone_names");
        if (name.isFailure())
            return name.error();
        const double upper = double(bounds.value()[k]);
        zones.push_back(makeZone<PowerZone>(name.value(), lower, upper));
        // Power is continuous, so neighbours share their bound: 55 and 75 give 0 to 55 and 55 to
        // 75.
        lower = upper;
    }
    return zones;
}

Result<ZoneList<PaceZone>> IntervalsZoneMapper::mapPaceZones(
    const IntervalsSportSettings &settings, SpeedUnit unit)
{
    std::vector<double> percents;
    if (settings.paceZones)
        for (const Value &v : *settings.paceZones) {
            if (!v.isNumber())
                return wrongElement("pace_zones");
            percents.push_back(*v.asNumber());
        }
    ZoneList<PaceZone> zones;
    const std::optional<double> threshold = settings.thresholdPace;
    // The negated comparison also catches NaN, which a plain "<= 0" would let through. The
    // elements were checked first, so a wrong one fails even without a threshold.
    if (percents.empty() || !threshold || !(*threshold > 0) || !std::isfinite(*threshold))
        return zones;
    const double metresPerUnit = unit == SpeedUnit::miles ? 1609.344 : 1000.0;
    // A share of the threshold speed as minutes per unit; standing still is the slow cap.
    const auto paceAt = [&](double percent) {
        // With a threshold of 4 m/s, 80 percent is 3.2 m/s, and 1000 / 3.2 / 60 is about 5.21
        // minutes per kilometre.
        const double speed = *threshold * percent / 100.0;
        if (!(speed > 0))
            return kSlowestPaceMinutes;
        // Very slow speeds are capped: 0.2 m/s would be about 83 minutes per kilometre and becomes
        // 60.
        return std::min(kSlowestPaceMinutes, metresPerUnit / speed / 60.0);
    };
    // Minutes fall as speed rises, so each zone runs from its larger number to its smaller one. At
    // 4 m/s, percentages 80 and 100 give 60 to 5.21 and 5.21 to 4.17.
    double slowEnd = kSlowestPaceMinutes;
    for (size_t k = 0; k < percents.size(); ++k) {
        const auto name = zoneName(settings.paceZoneNames, k, "pace_zone_names");
        if (name.isFailure())
            return name.error();
        const double fastEnd = paceAt(percents[k]);
        zones.push_back(makeZone<PaceZone>(name.value(), slowEnd, fastEnd));
        slowEnd = fastEnd;
    }
    return zones;
}

} // namespace velmora
