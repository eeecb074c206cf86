#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// Unit of every pace of the profile: per kilometre ("/km") or per mile ("/mi").
enum class SpeedUnit { meters, miles };
QString speedUnitName(SpeedUnit unit); // "meters", "miles"
QString toText(SpeedUnit unit); // "SpeedUnit.meters"

/// A heart-rate zone in whole beats per minute.
struct HeartRateZone
{
    static constexpr uint32_t kDefaultColor = 0xFFF44336;
    QString name;
    int64_t lowerBound = 0;
    int64_t upperBound = 0;
    uint32_t color = kDefaultColor;
};

/// A pace zone in decimal minutes per kilometre or mile (6.5 is 6 min 30 s).
struct PaceZone
{
    static constexpr uint32_t kDefaultColor = 0xFF2196F3;
    QString name;
    double lowerBound = 0;
    double upperBound = 0;
    uint32_t color = kDefaultColor;
};

/// A power zone in percent of FTP.
struct PowerZone
{
    static constexpr uint32_t kDefaultColor = 0xFFFF9800;
    QString name;
    double lowerBound = 0;
    double upperBound = 0;
    uint32_t color = kDefaultColor;
};

// Zones are shared, immutable objects and compare by identity: a profile whose zone lists were
// rebuilt counts as changed, one that shares them does not.
template<typename Zone> using ZoneList = std::vector<std::shared_ptr<const Zone>>;
template<typename Zone>
using ZoneSets = std::vector<std::pair<QString, ZoneList<Zone>>>; // sport name -> zones, in order

template<typename Zone>
std::shared_ptr<const Zone> makeZone(QString name, decltype(Zone::lowerBound) lower,
    decltype(Zone::upperBound) upper, uint32_t color = Zone::kDefaultColor)
{
    return std::make_shared<const Zone>(Zone {std::move(name), lower, upper, color});
}

/// Zone lists alike by their names, bounds and colours (a list read again from the file or from
/// an export holds new objects); bounds within a millionth of a unit.
template<typename Zone> bool sameZoneValues(const ZoneList<Zone> &a, const ZoneList<Zone> &b)
{
    if (a.size() != b.size())
        return false;
    const auto near = [](double x, double y) { return x == y || std::abs(x - y) < 1e-6; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        if (!a[i] || !b[i])
            return false;
        if (a[i]->name != b[i]->name || a[i]->color != b[i]->color
            || !near(double(a[i]->lowerBound), double(b[i]->lowerBound))
            || !near(double(a[i]->upperBound), double(b[i]->upperBound)))
            return false;
    }
    return true;
}

template<typename Zone> bool sameZoneSetValues(const ZoneSets<Zone> &a, const ZoneSets<Zone> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !sameZoneValues(a[i].second, b[i].second))
            return false;
    return true;
}

/// Five heart-rate zones "Zone 1" to "Zone 5" of a maximum heart rate M: upper bounds at the four
/// shares of M (halves away from zero) and M itself; each lower bound one above the previous
/// upper bound, so every beat from 0 to M lies in exactly one zone.
ZoneList<HeartRateZone> heartRateZonesAtShares(int64_t maxHeartRate, const double (&shares)[4]);

/// Changes for AthleteSettings::copyWith. An absent field keeps the value; for ftpa, lthr and
/// vo2max a given empty value clears it.
struct AthleteSettingsChanges
{
    std::optional<ZoneList<HeartRateZone>> heartRateZones;
    std::optional<ZoneList<PaceZone>> paceZones;
    std::optional<ZoneList<PowerZone>> powerZones;
    std::optional<int64_t> maxHeartRate;
    std::optional<int64_t> ftp;
    std::optional<double> weightKg;
    std::optional<SpeedUnit> speedUnit;
    std::optional<ZoneSets<PowerZone>> sessionSpecificPowerZones;
    std::optional<bool> onboardingCompleted;
    std::optional<QString> acuteLoadMetric;
    std::optional<QString> chronicLoadMetric;
    std::optional<std::optional<int64_t>> ftpa;
    std::optional<std::optional<int64_t>> lthr;
    std::optional<std::optional<double>> vo2max;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;
};

/// The athlete's zones and thresholds, one versioned record per installation, kept in
/// settings/athlete_settings.json.
struct AthleteSettings
{
    ZoneList<HeartRateZone> heartRateZones;
    ZoneList<PaceZone> paceZones;
    ZoneList<PowerZone> powerZones;
    int64_t maxHeartRate = 180;
    int64_t ftp = 250;
    double weightKg = 70;
    SpeedUnit speedUnit = SpeedUnit::meters;
    ZoneSets<HeartRateZone> sessionSpecificHeartRateZones;
    ZoneSets<PaceZone> sessionSpecificPaceZones;
    ZoneSets<PowerZone> sessionSpecificPowerZones; // keyed by lower-case sport name
    bool onboardingCompleted = false;
    std::optional<QString> acuteLoadMetric;
    std::optional<QString> chronicLoadMetric;
    std::optional<int64_t> ftpa; // threshold pace, whole seconds per kilometre
    std::optional<int64_t> lthr; // bpm
    std::optional<double> vo2max;
    std::optional<QString> fileVersion;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;

    static AthleteSettings defaultSettings();
    static ZoneList<HeartRateZone> getDefaultHeartRateZones();
    static ZoneList<PaceZone> getDefaultPaceZones(SpeedUnit unit);
    static ZoneList<PowerZone> getDefaultPowerZones();

    /// The file's keys in order; reals stay reals (70.0); version keys only when set.
    ValueMap toMap() const;
    /// Missing keys take the reading defaults (empty zone lists, 180, 250, 70.0, meters); any
    /// value of the wrong JSON type fails the whole read.
    static Result<AthleteSettings> fromMap(const ValueMap &map);

    AthleteSettings copyWith(const AthleteSettingsChanges &changes) const;

    /// Every field but the version fields; zones by identity.
    bool operator==(const AthleteSettings &other) const;
};

} // namespace velmora
