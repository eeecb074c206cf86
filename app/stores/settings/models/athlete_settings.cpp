/*
 * Turns the athlete's profile into a ValueMap and back, and supplies the default zones and the
 * zones derived from a maximum heart rate. Reading runs from the whole record down through sport
 * sets and zone lists to single bounds, and the first Failure met at any depth is passed up and
 * ends the read. Writing takes the same levels without checks. Zones are shared immutable objects,
 * so copies of a profile share them while reading creates new ones, and equality depends on that
 * difference.
 */
#include "stores/settings/models/athlete_settings.h"

#include "stores/settings/config_record_merge.h"

#include <cmath>

namespace velmora {
namespace {

// Gives the failures of this reader one prefix and one kind, so a caller can tell a malformed
// record by FailureKind::type.
Failure typeError(const QString &what)
{
    return Failure(QStringLiteral("Athlete settings: ") + what, FailureKind::type);
}

// The colour is widened to int64_t because its upper values do not fit a signed 32-bit integer:
// 0xFFF44336 is written as 4294198070, not as a negative number.
template<typename Zone> ValueMap zoneToMap(const Zone &zone)
{
    return ValueMap {{QStringLiteral("name"), zone.name},
        {QStringLiteral("lowerBound"), zone.lowerBound},
        {QStringLiteral("upperBound"), zone.upperBound},
        {QStringLiteral("color"), int64_t(zone.color)}};
}

// Dereferences each pointer unchecked, so a zone list must hold no null entries by the time it is
// written.
template<typename Zone> Value zonesToValue(const ZoneList<Zone> &zones)
{
    ValueList list;
    for (const auto &zone : zones)
        list.push_back(zoneToMap(*zone));
    return list;
}

template<typename Zone> Value zoneSetsToValue(const ZoneSets<Zone> &sets)
{
    ValueMap map;
    for (const auto &[sport, zones] : sets)
        map.insert(sport, zonesToValue(zones));
    return map;
}

// A null bound counts as 0.0 here, while intBound refuses it: a pace or power zone may leave out a
// bound, a heart-rate zone may not.
Result<double> realBound(const Value &v, const QString &key)
{
    if (v.isNull())
        return 0.0;
    if (!v.isNumber())
        return typeError(QStringLiteral("zone \"%1\" is not a number").arg(key));
    return v.toDouble();
}

Result<int64_t> intBound(const Value &v, const QString &key)
{
    if (!v.isInt())
        return typeError(QStringLiteral("zone \"%1\" is not an integer").arg(key));
    return v.toInt();
}

// Builds the zone as a local value and freezes it into a shared const object at the end, so a
// failure part way leaves nothing behind. The name is required; a zone without a colour keeps the
// default colour of its own type.
template<typename Zone> Result<std::shared_ptr<const Zone>> zoneFromValue(const Value &v)
{
    if (!v.isMap())
        return typeError(QStringLiteral("a zone is not an object"));
    const ValueMap &m = v.toMap();
    const Value &name = m.value(QStringLiteral("name"));
    if (!name.isString())
        return typeError(QStringLiteral("zone \"name\" is not a text"));
    Zone zone;
    zone.name = name.toString();
    const QString lower = QStringLiteral("lowerBound"), upper = QStringLiteral("upperBound");
    // Heart-rate bounds are whole beats and must be integers in the record; the other zone types
    // hold doubles and go through realBound. If both bounds are bad, the lower one is reported.
    if constexpr (std::is_same_v<Zone, HeartRateZone>) {
        auto lo = intBound(m.value(lower), lower);
        auto hi = intBound(m.value(upper), upper);
        if (lo.isFailure())
            return lo.error();
        if (hi.isFailure())
            return hi.error();
        zone.lowerBound = lo.value();
        zone.upperBound = hi.value();
    } else {
        auto lo = realBound(m.value(lower), lower);
        auto hi = realBound(m.value(upper), upper);
        if (lo.isFailure())
            return lo.error();
        if (hi.isFailure())
            return hi.error();
        zone.lowerBound = lo.value();
        zone.upperBound = hi.value();
    }
    const Value &color = m.value(QStringLiteral("color"));
    if (!color.isNull()) {
        if (!color.isInt())
            return typeError(QStringLiteral("zone \"color\" is not an integer"));
        // The conversion keeps the low 32 bits, so a colour stored as the signed number -1 reads
        // as 0xFFFFFFFF.
        zone.color = uint32_t(color.toInt());
    }
    return std::shared_ptr<const Zone>(std::make_shared<const Zone>(std::move(zone)));
}

// Null gives an empty list, not the default zones; those come from defaultSettings(). A single bad
// element fails the whole list, so a profile is never read with some of its zones silently
// dropped.
template<typename Zone> Result<ZoneList<Zone>> zonesFromValue(const Value &v, const QString &key)
{
    ZoneList<Zone> zones;
    if (v.isNull())
        return zones;
    if (!v.isList())
        return typeError(QStringLiteral("\"%1\" is not a list").arg(key));
    for (const Value &element : v.toList()) {
        auto zone = zoneFromValue<Zone>(element);
        if (zone.isFailure())
            return zone.error();
        zones.push_back(zone.value());
    }
    return zones;
}

// Reads one zone list per sport, in the order the map yields them. The key is handed down for the
// error text, so a bad list under one sport is reported with the name of the whole set, not of the
// sport.
template<typename Zone> Result<ZoneSets<Zone>> zoneSetsFromValue(const Value &v, const QString &key)
{
    ZoneSets<Zone> sets;
    if (v.isNull())
        return sets;
    if (!v.isMap())
        return typeError(QStringLiteral("\"%1\" is not an object").arg(key));
    for (const auto &[sport, list] : v.toMap()) {
        auto zones = zonesFromValue<Zone>(list, key);
        if (zones.isFailure())
            return zones.error();
        sets.emplace_back(sport, zones.value());
    }
    return sets;
}

template<typename Zone> bool sameZones(const ZoneList<Zone> &a, const ZoneList<Zone> &b)
{
    return a == b; // element-wise pointer comparison
}

// The result is inverted compared with Result: nullopt means success, and a Failure is what the
// caller must return. A null value is a success too and leaves the output as it was, which in
// fromMap means empty.
std::optional<Failure> readOptionalText(
    const ValueMap &m, const QString &key, std::optional<QString> &out)
{
    const Value &v = m.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        return typeError(QStringLiteral("\"%1\" is not a text").arg(key));
    out = v.toString();
    return std::nullopt;
}

std::optional<Failure> readOptionalInt(
    const ValueMap &m, const QString &key, std::optional<int64_t> &out)
{
    const Value &v = m.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        return typeError(QStringLiteral("\"%1\" is not an integer").arg(key));
    out = v.toInt();
    return std::nullopt;
}

} // namespace

QString speedUnitName(SpeedUnit unit)
{
    return unit == SpeedUnit::miles ? QStringLiteral("miles") : QStringLiteral("meters");
}

QString toText(SpeedUnit unit)
{
    return QStringLiteral("SpeedUnit.") + speedUnitName(unit);
}

// The last zone ends at 180, the initial maxHeartRate of a profile; change the two together.
// Bounds are inclusive, hence each zone starts one beat above the one before.
ZoneList<HeartRateZone> AthleteSettings::getDefaultHeartRateZones()
{
    return {makeZone<HeartRateZone>(QStringLiteral("Zone 1"), 0, 117),
        makeZone<HeartRateZone>(QStringLiteral("Zone 2"), 118, 135),
        makeZone<HeartRateZone>(QStringLiteral("Zone 3"), 136, 153),
        makeZone<HeartRateZone>(QStringLiteral("Zone 4"), 154, 171),
        makeZone<HeartRateZone>(QStringLiteral("Zone 5"), 172, 180)};
}

// The two units store their bounds in opposite directions: for miles lowerBound is the faster end
// (11.25 to 12.83), for meters it is the slower end (7.47 to 6.07). Code using these zones must
// accept both, as paceZoneIndex does. Neighbouring zones share a bound or overlap slightly, and
// there the earlier zone in the list wins: 5.025 min/km lies in Zone 2 and Zone 3 and gives Zone
// 2.
ZoneList<PaceZone> AthleteSettings::getDefaultPaceZones(SpeedUnit unit)
{
    if (unit == SpeedUnit::miles)
        return {makeZone<PaceZone>(QStringLiteral("Zone 1"), 11.25, 12.83),
            makeZone<PaceZone>(QStringLiteral("Zone 2"), 9.67, 11.25),
            makeZone<PaceZone>(QStringLiteral("Zone 3"), 8.83, 9.67),
            makeZone<PaceZone>(QStringLiteral("Zone 4"), 8.0, 8.83),
            makeZone<PaceZone>(QStringLiteral("Zone 5"), 6.42, 8.0)};
    return {makeZone<PaceZone>(QStringLiteral("Zone 1"), 7.47, 6.07),
        makeZone<PaceZone>(QStringLiteral("Zone 2"), 6.08, 5.02),
        makeZone<PaceZone>(QStringLiteral("Zone 3"), 5.03, 4.17),
        makeZone<PaceZone>(QStringLiteral("Zone 4"), 4.18, 3.44),
        makeZone<PaceZone>(QStringLiteral("Zone 5"), 3.45, 0.1)};
}

// Sweet Spot overlaps Z3 and Z4 and must stay behind them, since powerZoneIndex returns the first
// zone that holds the value: 88 lies in Z3 (76 to 90) and in Sweet Spot (84 to 97) and gives Z3.
ZoneList<PowerZone> AthleteSettings::getDefaultPowerZones()
{
    return {makeZone<PowerZone>(QStringLiteral("Z1 Active Recovery"), 0, 55),
        makeZone<PowerZone>(QStringLiteral("Z2 Endurance"), 56, 75),
        makeZone<PowerZone>(QStringLiteral("Z3 Tempo"), 76, 90),
        makeZone<PowerZone>(QStringLiteral("Z4 Threshold"), 91, 105),
        makeZone<PowerZone>(QStringLiteral("Z5 VO2 Max"), 106, 120),
        makeZone<PowerZone>(QStringLiteral("Z6 Anaerobic"), 121, 150),
        makeZone<PowerZone>(QStringLiteral("Z7 Neuromuscular"), 151, 200),
        makeZone<PowerZone>(QStringLiteral("SS Sweet Spot"), 84, 97)};
}

// The pace zones are the set for meters because speedUnit starts as meters. This differs from
// reading an empty map, which yields the same numbers but no zones.
AthleteSettings AthleteSettings::defaultSettings()
{
    AthleteSettings s;
    s.heartRateZones = getDefaultHeartRateZones();
    s.paceZones = getDefaultPaceZones(SpeedUnit::meters);
    s.powerZones = getDefaultPowerZones();
    return s;
}

// The optional metrics, from acuteLoadMetric to vo2max, get their key even when they are empty,
// unlike the version keys below.
ValueMap AthleteSettings::toMap() const
{
    ValueMap m {
        {QStringLiteral("heartRateZones"), zonesToValue(heartRateZones)},
        {QStringLiteral("paceZones"), zonesToValue(paceZones)},
        {QStringLiteral("powerZones"), zonesToValue(powerZones)},
        {QStringLiteral("maxHeartRate"), maxHeartRate},
        {QStringLiteral("ftp"), ftp},
        {QStringLiteral("weightKg"), weightKg},
        {QStringLiteral("speedUnit"), speedUnitName(speedUnit)},
        {QStringLiteral("sessionSpecificHeartRateZones"),
            zoneSetsToValue(sessionSpecificHeartRateZones)},
        {QStringLiteral("sessionSpecificPaceZones"), zoneSetsToValue(sessionSpecificPaceZones)},
        {QStringLiteral("sessionSpecificPowerZones"), zoneSetsToValue(sessionSpecificPowerZones)},
        {QStringLiteral("onboardingCompleted"), onboardingCompleted},
        {QStringLiteral("acuteLoadMetric"), Value(acuteLoadMetric)},
        {QStringLiteral("chronicLoadMetric"), Value(chronicLoadMetric)},
        {QStringLiteral("ftpa"), Value(ftpa)},
        {QStringLiteral("lthr"), Value(lthr)},
        {QStringLiteral("vo2max"), Value(vo2max)},
    };
    if (fileVersion)
        m.insert(QStringLiteral("fileVersion"), *fileVersion);
    if (updatedAt)
        m.insert(QStringLiteral("updatedAt"), updatedAt->toIso8601String());
    if (createdAt)
        m.insert(QStringLiteral("createdAt"), createdAt->toIso8601String());
    return m;
}

// Fills a local profile field by field and returns it only at the end, so a caller gets a complete
// profile or a Failure, never a partly read one. A null value skips the assignment and leaves the
// member's initial value in force.
Result<AthleteSettings> AthleteSettings::fromMap(const ValueMap &m)
{
    AthleteSettings s;
    auto hr = zonesFromValue<HeartRateZone>(
        m.value(QStringLiteral("heartRateZones")), QStringLiteral("heartRateZones"));
    if (hr.isFailure())
        return hr.error();
    s.heartRateZones = hr.value();
    auto pace = zonesFromValue<PaceZone>(
        m.value(QStringLiteral("paceZones")), QStringLiteral("paceZones"));
    if (pace.isFailure())
        return pace.error();
    s.paceZones = pace.value();
    auto power = zonesFromValue<PowerZone>(
        m.value(QStringLiteral("powerZones")), QStringLiteral("powerZones"));
    if (power.isFailure())
        return power.error();
    s.powerZones = power.value();

    // The pairs hold pointers into the local profile, so one loop checks and assigns both integer
    // fields; a null leaves 180 or 250 in place.
    for (auto [key, field] : {std::pair {QStringLiteral("maxHeartRate"), &s.maxHeartRate},
             std::pair {QStringLiteral("ftp"), &s.ftp}}) {
        const Value &v = m.value(key);
        if (v.isNull())
            continue;
        if (!v.isInt())
            return typeError(QStringLiteral("\"%1\" is not an integer").arg(key));
        *field = v.toInt();
    }
    if (const Value &w = m.value(QStringLiteral("weightKg")); !w.isNull()) {
        if (!w.isNumber())
            return typeError(QStringLiteral("\"weightKg\" is not a number"));
        s.weightKg = w.toDouble();
    }
    if (const Value &u = m.value(QStringLiteral("speedUnit")); !u.isNull()) {
        if (!u.isString())
            return typeError(QStringLiteral("\"speedUnit\" is not a text"));
        // Taking the text after the last dot accepts both spellings of a unit: "SpeedUnit.miles",
        // as toText() writes it, and plain "miles", as toMap() does. The comparison is
        // case-sensitive, and an unknown name fails the read instead of falling back to meters,
        // which would give every pace a wrong meaning.
        const QString name = u.toString().section(QLatin1Char('.'), -1);
        if (name == QLatin1String("meters"))
            s.speedUnit = SpeedUnit::meters;
        else if (name == QLatin1String("miles"))
            s.speedUnit = SpeedUnit::miles;
        else
            return typeError(QStringLiteral("\"speedUnit\" names no unit: ") + u.toString());
    }
    auto hrSets
        = zoneSetsFromValue<HeartRateZone>(m.value(QStringLiteral("sessionSpecificHeartRateZones")),
            QStringLiteral("sessionSpecificHeartRateZones"));
    if (hrSets.isFailure())
        return hrSets.error();
    s.sessionSpecificHeartRateZones = hrSets.value();
    auto paceSets = zoneSetsFromValue<PaceZone>(m.value(QStringLiteral("sessionSpecificPaceZones")),
        QStringLiteral("sessionSpecificPaceZones"));
    if (paceSets.isFailure())
        return paceSets.error();
    s.sessionSpecificPaceZones = paceSets.value();
    auto powerSets
        = zoneSetsFromValue<PowerZone>(m.value(QStringLiteral("sessionSpecificPowerZones")),
            QStringLiteral("sessionSpecificPowerZones"));
    if (powerSets.isFailure())
        return powerSets.error();
    s.sessionSpecificPowerZones = powerSets.value();

    if (const Value &o = m.value(QStringLiteral("onboardingCompleted")); !o.isNull()) {
        if (!o.isBool())
            return typeError(QStringLiteral("\"onboardingCompleted\" is not a bool"));
        s.onboardingCompleted = o.toBool();
    }
    if (auto f = readOptionalText(m, QStringLiteral("acuteLoadMetric"), s.acuteLoadMetric))
        return *f;
    if (auto f = readOptionalText(m, QStringLiteral("chronicLoadMetric"), s.chronicLoadMetric))
        return *f;
    if (auto f = readOptionalInt(m, QStringLiteral("ftpa"), s.ftpa))
        return *f;
    if (auto f = readOptionalInt(m, QStringLiteral("lthr"), s.lthr))
        return *f;
    if (const Value &v = m.value(QStringLiteral("vo2max")); !v.isNull()) {
        if (!v.isNumber())
            return typeError(QStringLiteral("\"vo2max\" is not a number"));
        s.vo2max = v.toDouble();
    }
    // The version failure is wrapped again so that it carries this record's prefix and
    // FailureKind::type like the others; its own kind is not passed on.
    auto version = parseRecordVersion(m);
    if (version.isFailure())
        return typeError(version.error().message);
    s.fileVersion = version.value().fileVersion;
    s.updatedAt = version.value().updatedAt;
    s.createdAt = version.value().createdAt;
    return s;
}

// Starts from a full copy, so fields that AthleteSettingsChanges cannot name, such as fileVersion
// and the heart-rate and pace sets per sport, carry over. Zone lists that are not replaced keep
// the same zone objects, so a copy without changes equals its source.
AthleteSettings AthleteSettings::copyWith(const AthleteSettingsChanges &c) const
{
    AthleteSettings s = *this;
    if (c.heartRateZones)
        s.heartRateZones = *c.heartRateZones;
    if (c.paceZones)
        s.paceZones = *c.paceZones;
    if (c.powerZones)
        s.powerZones = *c.powerZones;
    s.maxHeartRate = c.maxHeartRate.value_or(maxHeartRate);
    s.ftp = c.ftp.value_or(ftp);
    s.weightKg = c.weightKg.value_or(weightKg);
    s.speedUnit = c.speedUnit.value_or(speedUnit);
    if (c.sessionSpecificPowerZones)
        s.sessionSpecificPowerZones = *c.sessionSpecificPowerZones;
    s.onboardingCompleted = c.onboardingCompleted.value_or(onboardingCompleted);
    // An empty change means "keep" for the load metrics, so a metric once set can be replaced
    // through copyWith but not cleared.
    if (c.acuteLoadMetric)
        s.acuteLoadMetric = c.acuteLoadMetric;
    if (c.chronicLoadMetric)
        s.chronicLoadMetric = c.chronicLoadMetric;
    // The outer optional says whether there is a change and the inner one is the new value.
    // Dereferencing once copies the inner optional, so a given empty value clears the field while
    // an absent one leaves it alone.
    if (c.ftpa)
        s.ftpa = *c.ftpa;
    if (c.lthr)
        s.lthr = *c.lthr;
    if (c.vo2max)
        s.vo2max = *c.vo2max;
    if (c.updatedAt)
        s.updatedAt = c.updatedAt;
    if (c.createdAt)
        s.createdAt = c.createdAt;
    return s;
}

// Two calls of defaultSettings() compare unequal because each creates its own zones; use
// sameZoneValues to compare contents. The sets per sport are ordered lists, so the same sports in
// another order also count as a difference. The weight is compared exactly, without the tolerance
// that sameZoneValues allows for bounds.
bool AthleteSettings::operator==(const AthleteSettings &o) const
{
    return sameZones(heartRateZones, o.heartRateZones) && sameZones(paceZones, o.paceZones)
        && sameZones(powerZones, o.powerZones) && maxHeartRate == o.maxHeartRate && ftp == o.ftp
        && weightKg == o.weightKg && speedUnit == o.speedUnit
        && sessionSpecificHeartRateZones == o.sessionSpecificHeartRateZones
        && sessionSpecificPaceZones == o.sessionSpecificPaceZones
        && sessionSpecificPowerZones == o.sessionSpecificPowerZones
        && onboardingCompleted == o.onboardingCompleted && acuteLoadMetric == o.acuteLoadMetric
        && chronicLoadMetric == o.chronicLoadMetric && ftpa == o.ftpa && lthr == o.lthr
        && vo2max == o.vo2max;
}

// With a maximum of 180 and shares 0.65, 0.75, 0.85 and 0.95 the upper bounds are 117, 135, 153,
// 171 and 180, the same zones as the defaults. The shares must rise and stay within 0 and 1, or
// the bounds run backwards.
ZoneList<HeartRateZone> heartRateZonesAtShares(int64_t maxHeartRate, const double (&shares)[4])
{
    // Rounds to the nearest beat: 190 at a share of 0.75 is 142.5 and becomes 143, so the
    // following zone starts at 144.
    const auto bound = [maxHeartRate](double share) {
        return int64_t(std::round(double(maxHeartRate) * share));
    };
    // The maximum itself is the fifth bound and is not computed from a share, so rounding cannot
    // move the top of the last zone.
    const int64_t uppers[]
        = {bound(shares[0]), bound(shares[1]), bound(shares[2]), bound(shares[3]), maxHeartRate};
    ZoneList<HeartRateZone> zones;
    int64_t lower = 0;
    for (int i = 0; i < 5; ++i) {
        zones.push_back(
            makeZone<HeartRateZone>(QStringLiteral("Zone %1").arg(i + 1), lower, uppers[i]));
        // Both bounds belong to a zone, so the next must start one beat higher or the shared beat
        // would lie in two zones. If two shares round to the same beat, the later zone gets a
        // lower bound above its upper bound and holds no beat.
        lower = uppers[i] + 1;
    }
    return zones;
}

} // namespace velmora
