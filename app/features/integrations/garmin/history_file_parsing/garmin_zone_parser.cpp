/*
 * Turns the JSON array of a zone file into heart rate or power zones. Both parsers load the array
 * through one helper, read keys through typed readers that tell a missing key from a wrongly typed
 * one, and build the zones from consecutive floors. A missing key gives an empty optional, which
 * the parser logs as a warning; a wrong type throws, and the parser's own catch logs an error and
 * gives up the whole file. No state is kept between calls.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_zone_parser.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/whole_number.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

// Deriving from std::runtime_error lets the parsers' catch of std::exception take it along with
// their own throws. The message travels as UTF-8 and names the key, so the log shows which one was
// wrong.
struct ZoneTypeError : std::runtime_error
{
    explicit ZoneTypeError(const QString &key)
        : std::runtime_error(QStringLiteral("\"%1\" has the wrong type").arg(key).toStdString())
    {
    }
};

// Whole numbers are taken whether the file writes 250 or 250.0.
std::optional<int64_t> zoneWhole(const ValueMap &map, const QString &key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::nullopt;
    if (v.isInt())
        return *v.asInt();
    // 250.0 passes, while 250.5 and the text "250" end in the throw. The bound of 1e15 keeps the
    // cast within int64_t, where a larger double could make it undefined.
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::trunc(v.toDouble()) == v.toDouble()
        && std::fabs(v.toDouble()) < 1e15)
        return int64_t(v.toDouble());
    throw ZoneTypeError(key);
}

// Same contract as zoneWhole, but fractions are kept: null is an empty optional, and a non-number
// or a non-finite number throws.
std::optional<double> zoneReal(const ValueMap &map, const QString &key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber() || !std::isfinite(v.toDouble()))
        throw ZoneTypeError(key);
    return v.toDouble();
}

// Zones count from 1 in the keys and from 0 in the callers' arrays, so callers pass k + 1: index 0
// reads "zone1Floor".
QString floorKey(int zone)
{
    return QStringLiteral("zone%1Floor").arg(zone);
}

// Read, parse and shape failures all come back as a failed Result, so the callers log them in one
// place. An empty array is a success here; the callers test for it themselves.
Result<ValueList> zoneFileArray(const GarminFile &file)
{
    const auto text = file.readAsString();
    if (text.isFailure())
        return text.error();
    auto json = parseJson(text.value());
    if (json.isFailure())
        return json.error();
    if (!json.value().isList())
        return Failure(QStringLiteral("the file is not a JSON array"), FailureKind::format);
    return json.value().toList();
}

constexpr uint32_t kGarminHeartRateZoneColor = 0xFFF44336;
constexpr uint32_t kGarminPowerZoneColor = 0xFFFF9800;

} // namespace

std::optional<GarminHeartRateZonesResult> parseGarminHeartRateZones(
    const GarminFile &file, Logger &logger)
{
    const QString failure
        = QStringLiteral("Failed to parse heart rate zones from %1").arg(file.path());
    const auto array = zoneFileArray(file);
    if (array.isFailure()) {
        logger.error(failure, array.error().message);
        return std::nullopt;
    }
    if (array.value().empty()) {
        logger.warning(QStringLiteral("Heart rate zones file is empty"));
        return std::nullopt;
    }
    try {
        // Elements after the first are not looked at. The reference points into array, which has
        // to outlive it, and front() relies on the empty check above.
        const Value &first = array.value().front();
        if (!first.isMap())
            throw std::runtime_error("the first element is not an object");
        // All six values are read before any is tested for absence, so a wrong type anywhere is
        // reported as an error even when another key is missing.
        std::optional<int64_t> floors[5];
        for (int k = 0; k < 5; ++k)
            floors[k] = zoneWhole(first.toMap(), floorKey(k + 1));
        const auto maxHeartRate = zoneWhole(first.toMap(), QStringLiteral("maxHeartRateUsed"));
        for (const auto &f : floors)
            if (!f) {
                logger.warning(QStringLiteral("Missing required heart rate zone data in file: %1")
                                   .arg(file.path()));
                return std::nullopt;
            }
        if (!maxHeartRate) {
            logger.warning(QStringLiteral("Missing required heart rate zone data in file: %1")
                               .arg(file.path()));
            return std::nullopt;
        }
        GarminHeartRateZonesResult result;
        for (int k = 0; k < 5; ++k) {
            // A zone ends one beat below the next floor, and the last ends at the maximum. Floors
            // 98, 117, 137, 156, 176 with maximum 195 give 98-116, 117-136, 137-155, 156-175 and
            // 176-195.
            const int64_t upper = k < 4 ? *floors[k + 1] - 1 : *maxHeartRate;
            result.zones.push_back(makeZone<HeartRateZone>(QStringLiteral("Zone %1").arg(k + 1),
                *floors[k], upper, kGarminHeartRateZoneColor));
        }
        result.maxHeartRate = *maxHeartRate;
        logger.info(QStringLiteral("Successfully parsed heart rate zones from %1: Max HR: %2")
                        .arg(file.path())
                        .arg(*maxHeartRate));
        return result;
    } catch (const std::exception &e) {
        logger.error(failure, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<GarminPowerZonesResult> parseGarminPowerZones(const GarminFile &file, Logger &logger)
{
    static const char *const kNames[7] = {"Z1 Active Recovery", "Z2 Endurance", "Z3 Tempo",
        "Z4 Threshold", "Z5 VO2 Max", "Z6 Anaerobic", "Z7 Neuromuscular"};
    const QString failure = QStringLiteral("Failed to parse power zones from %1").arg(file.path());
    const auto array = zoneFileArray(file);
    if (array.isFailure()) {
        logger.error(failure, array.error().message);
        return std::nullopt;
    }
    if (array.value().empty()) {
        logger.warning(QStringLiteral("Power zones file is empty"));
        return std::nullopt;
    }
    try {
        std::optional<int64_t> selectedFtp;
        ZoneSets<PowerZone> bySport;
        // Missing data skips one entry, but a throw for a wrong type leaves the loop and also
        // discards the zones gathered from earlier entries.
        for (const Value &element : array.value()) {
            if (!element.isMap())
                throw std::runtime_error("an element is not an object");
            const ValueMap &entry = element.toMap();
            const Value &sportValue = entry[QStringLiteral("sport")];
            if (!sportValue.isNull() && !sportValue.isString())
                throw ZoneTypeError(QStringLiteral("sport"));
            const auto ftp = zoneReal(entry, QStringLiteral("functionalThresholdPower"));
            if (sportValue.isNull() || !ftp) {
                logger.warning(QStringLiteral("Skipping entry missing sport or FTP: %1")
                                   .arg(toJsonText(element)));
                continue;
            }
            const QString sport = sportValue.toString();
            // An FTP no int64_t holds is no threshold: the entry is skipped.
            const std::optional<int64_t> wholeFtp = wholeInt64(*ftp);
            if (!wholeFtp) {
                logger.warning(QStringLiteral("Skipping entry with an FTP out of range: %1")
                                   .arg(toJsonText(element)));
                continue;
            }
            // The first usable FTP stands until a CYCLING entry replaces it: running 300 then
            // cycling 250 gives 250, and cycling 250 then running 300 stays 250.
            const int64_t candidate
                = !selectedFtp || sport == QLatin1String("CYCLING") ? *wholeFtp : *selectedFtp;

            std::optional<double> floors[7];
            bool complete = true;
            for (int k = 0; k < 7; ++k) {
                floors[k] = zoneReal(entry, floorKey(k + 1));
                // Reading goes on after a missing floor, so a wrongly typed later floor still
                // throws.
                complete = complete && floors[k].has_value();
            }
            if (!complete) {
                logger.warning(
                    QStringLiteral("Skipping entry missing zone floors for sport: %1").arg(sport));
            } else if (!(*ftp > 0)) {
                // The profile keeps power zones in percent of FTP, which needs an FTP.
                logger.warning(QStringLiteral("Skipping entry without a positive FTP for sport: %1")
                                   .arg(sport));
            } else {
                // The file gives watts; the profile keeps percent of this sport's FTP.
                const auto percent = [&](double watts) { return watts * 100.0 / *ftp; };
                ZoneList<PowerZone> zones;
                for (int k = 0; k < 7; ++k) {
                    // The one-watt gap is taken before the conversion to percent. With an FTP of
                    // 250 and floors of 138 and 188 for zones 2 and 3, zone 2 runs from 55.2 to
                    // 74.8 percent; zone 7 ends at 375 W, or 150 percent.
                    const double upperWatts = k < 6 ? *floors[k + 1] - 1 : 1.5 * *ftp;
                    zones.push_back(makeZone<PowerZone>(QString::fromLatin1(kNames[k]),
                        percent(*floors[k]), percent(upperWatts), kGarminPowerZoneColor));
                }
                const QString key = sport.toLower();
                bool replaced = false;
                // A sport seen again overwrites its list in place, so it keeps its first position
                // and the later entry wins.
                for (auto &[name, list] : bySport)
                    if (name == key) {
                        list = zones;
                        replaced = true;
                    }
                if (!replaced)
                    bySport.emplace_back(key, std::move(zones));
                logger.info(QStringLiteral("Parsed power zones for %1 (FTP: %2): 7 zones")
                                .arg(sport, toJsonText(Value(*ftp))));
            }
            // Reached also by entries whose zones were skipped above, so such an entry can still
            // supply the FTP.
            selectedFtp = candidate;
        }
        if (bySport.empty()) {
            logger.warning(QStringLiteral("No valid power zone entries found in file"));
            return std::nullopt;
        }
        // Every entry that adds zones also sets selectedFtp, so with bySport not empty the
        // fallback of 0 is not used.
        return GarminPowerZonesResult {std::move(bySport), selectedFtp.value_or(0)};
    } catch (const std::exception &e) {
        logger.error(failure, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace velmora
