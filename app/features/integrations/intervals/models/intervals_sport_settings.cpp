/*
 * Turns one JSON object into optional fields by walking small tables that pair a key with the
 * member it fills. Reading ends at the first value of the wrong type, and the failure names its
 * key. List elements pass through uninspected; those of `types` are checked when the names are
 * asked for.
 */
#include "features/integrations/intervals/models/intervals_sport_settings.h"

namespace velmora {

namespace {

Failure wrongType(const char *key)
{
    return Failure(
        QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(key)), FailureKind::type);
}

} // namespace

Result<IntervalsSportSettings> IntervalsSportSettings::fromJson(const Value &json)
{
    if (!json.isMap())
        return Failure(
            QStringLiteral("A sport-settings entry is not an object"), FailureKind::type);
    const ValueMap &map = json.toMap();
    IntervalsSportSettings s;
    const std::pair<const char *, std::optional<ValueList> IntervalsSportSettings::*> lists[] = {
        {"types", &IntervalsSportSettings::types},
        {"power_zones", &IntervalsSportSettings::powerZones},
        {"power_zone_names", &IntervalsSportSettings::powerZoneNames},
        {"hr_zones", &IntervalsSportSettings::hrZones},
        {"hr_zone_names", &IntervalsSportSettings::hrZoneNames},
        {"pace_zones", &IntervalsSportSettings::paceZones},
        {"pace_zone_names", &IntervalsSportSettings::paceZoneNames},
    };
    for (const auto &[key, member] : lists) {
        const Value &v = map.value(QString::fromLatin1(key));
        if (v.isNull())
            continue;
        if (!v.isList())
            return wrongType(key);
        s.*member = v.toList();
    }
    const std::pair<const char *, std::optional<int64_t> IntervalsSportSettings::*> wholes[]
        = {{"ftp", &IntervalsSportSettings::ftp}, {"max_hr", &IntervalsSportSettings::maxHr}};
    for (const auto &[key, member] : wholes) {
        const Value &v = map.value(QString::fromLatin1(key));
        if (v.isNull())
            continue;
        // An integer is required here, while `threshold_pace` below takes any number, so an `ftp`
        // sent as text fails the whole entry.
        if (!v.isInt())
            return wrongType(key);
        s.*member = v.asInt();
    }
    const Value &threshold = map.value(u"threshold_pace");
    if (!threshold.isNull()) {
        if (!threshold.isNumber())
            return wrongType("threshold_pace");
        s.thresholdPace = threshold.asNumber();
    }
    return s;
}

Result<QStringList> IntervalsSportSettings::typeNames() const
{
    // An absent `types` and an empty list give the same empty result, so a caller that must tell
    // them apart has to look at the field itself.
    QStringList names;
    if (!types)
        return names;
    for (const Value &t : *types) {
        // One bad element discards the names gathered so far: ["Ride", 3] fails and does not
        // return "Ride".
        if (!t.isString())
            return wrongType("types");
        names << t.toString();
    }
    return names;
}

} // namespace velmora
