/*
 * Turns a JSON array of daily summaries into flat maps, one for each usable day.
 * parseGarminUdsJsonData reads and decodes the file and hands each object to parseUdsRecord, which
 * reads the top-level fields, then the nested objects, and then builds the map. Failures have two
 * levels: a wrong type at the top of a day throws and drops that day, while one inside a nested
 * object is caught there, logged as a warning and costs only part of that object. No state is kept
 * between records.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_uds_parser.h"

#include "core/foundation/types/json.h"

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

// A value of the wrong JSON type: the day is dropped.
struct UdsTypeError : std::runtime_error
{
    explicit UdsTypeError(const QString &key)
        : std::runtime_error(QStringLiteral("\"%1\" has the wrong type").arg(key).toStdString())
    {
    }
};

// Only null counts as missing. A text such as "12" or a boolean is not converted but throws.
std::optional<double> udsNumber(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber())
        throw UdsTypeError(QString::fromLatin1(key));
    return v.toDouble();
}

// Gives the fallback for null, NaN, infinity and values too large for the result, so only a wrong
// JSON type throws.
int64_t udsWhole(const ValueMap &map, const char *key, int64_t fallback = 0)
{
    const auto n = udsNumber(map, key);
    // 9.0e18 lies just under 2^63, about 9.22e18, so the cast below stays defined. The limit also
    // applies to values stored as integers.
    if (!n || !std::isfinite(*n) || std::fabs(*n) >= 9.0e18)
        return fallback;
    // An integer is taken directly because the double is inexact above 2^53: 9007199254740993
    // would come back as 9007199254740992. A real number is cut towards zero, so 7.9 gives 7.
    return map[key].isInt() ? *map[key].asInt() : int64_t(std::trunc(*n));
}

// Follows the rules of udsWhole but keeps the fraction and sets no upper limit.
double udsReal(const ValueMap &map, const char *key, double fallback = 0.0)
{
    const auto n = udsNumber(map, key);
    return n && std::isfinite(*n) ? *n : fallback;
}

// A missing flag reads as false, but 0 or 1 in its place is a wrong type and throws.
bool udsBool(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return false;
    if (!v.isBool())
        throw UdsTypeError(QString::fromLatin1(key));
    return v.toBool();
}

// Keeps missing apart from empty, because callers treat it differently: no calendarDate drops the
// day, while no uuid becomes an empty string.
std::optional<QString> udsText(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw UdsTypeError(QString::fromLatin1(key));
    return v.toString();
}

// Returns a pointer into the given record, not a copy, so it is valid only while that record lives
// unchanged. Null means that the object is missing, which the nested parsers accept.
const ValueMap *udsObject(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return nullptr;
    if (!v.isMap())
        throw UdsTypeError(QString::fromLatin1(key));
    return &v.toMap();
}

// The zeros are also the result when the object, its list or the "TOTAL" entry is missing, so a
// reader cannot tell those cases from measured zeros.
struct UdsStress
{
    int64_t average = 0, max = 0, stress = 0, rest = 0, activity = 0, low = 0, medium = 0;
};

// Inside a sub-object a wrong type keeps what was read before it and the defaults after.
UdsStress parseStressData(const ValueMap *object, Logger &logger)
{
    UdsStress s;
    if (!object)
        return s;
    try {
        const Value &list = (*object)["aggregatorList"];
        if (list.isNull())
            return s;
        if (!list.isList())
            throw UdsTypeError(QStringLiteral("aggregatorList"));
        for (const Value &element : list.toList()) {
            // The map test must come first, as the key is looked up only in an object. Comparing
            // whole values means that a "type" of another JSON type is skipped and does not throw.
            if (!element.isMap() || element["type"] != Value("TOTAL"))
                continue;
            const ValueMap &total = element.toMap();
            // Each field is stored as soon as it is read. If "lowDuration" holds a text, the
            // average, maximum, stress, rest and activity values stay and the last two remain 0.
            s.average = udsWhole(total, "averageStressLevel");
            s.max = udsWhole(total, "maxStressLevel");
            s.stress = udsWhole(total, "stressDuration");
            s.rest = udsWhole(total, "restDuration");
            s.activity = udsWhole(total, "activityDuration");
            s.low = udsWhole(total, "lowDuration");
            s.medium = udsWhole(total, "mediumDuration");
            // Only the first "TOTAL" entry counts; a later one is ignored.
            break;
        }
    } catch (const std::exception &e) {
        logger.warning(QStringLiteral("Failed to parse stress data"), QString::fromUtf8(e.what()));
    }
    return s;
}

// The meaning of the three numbers is set by the order of the keys the caller passes: average,
// highest and lowest for respiration; intake, goal and sweat loss for hydration.
struct UdsTriple
{
    double a = 0.0, b = 0.0, c = 0.0;
};

UdsTriple parseTriple(const ValueMap *object, const char *ka, const char *kb, const char *kc,
    const char *warning, Logger &logger)
{
    UdsTriple t;
    if (!object)
        return t;
    try {
        // Read in the order a, b, c: a wrong type in the second keeps the first and leaves the
        // other two at 0.
        t.a = udsReal(*object, ka);
        t.b = udsReal(*object, kb);
        t.c = udsReal(*object, kc);
    } catch (const std::exception &e) {
        logger.warning(QString::fromLatin1(warning), QString::fromUtf8(e.what()));
    }
    return t;
}

// Returns JSON text, not a map, so the day carries the body battery as one string. The text has
// the same four keys even without an object, with zeros and an empty list.
QString parseBodyBatteryData(const ValueMap *object, Logger &logger)
{
    int64_t charged = 0, drained = 0;
    double version = 0.0;
    ValueList stats;
    if (object) {
        try {
            charged = udsWhole(*object, "chargedValue");
            drained = udsWhole(*object, "drainedValue");
            version = udsReal(*object, "bodyBatteryVersion");
            const Value &list = (*object)["bodyBatteryStatList"];
            if (!list.isNull()) {
                if (!list.isList())
                    throw UdsTypeError(QStringLiteral("bodyBatteryStatList"));
                // Filled apart from stats and moved over only when complete. A wrong type in one
                // entry therefore discards the whole list, while the charged, drained and version
                // values read before it stay.
                ValueList read;
                for (const Value &element : list.toList()) {
                    // Entries that are not objects are passed over without a warning; only a wrong
                    // type inside an object ends the list.
                    if (!element.isMap())
                        continue;
                    const ValueMap &stat = element.toMap();
                    read.push_back(ValueMap {
                        {QStringLiteral("type"),
                            udsText(stat, "bodyBatteryStatType").value_or(QString())},
                        {QStringLiteral("value"), udsWhole(stat, "statsValue")},
                        {QStringLiteral("status"),
                            udsText(stat, "bodyBatteryStatus").value_or(QString())},
                        {QStringLiteral("timestamp"),
                            udsText(stat, "statTimestamp").value_or(QString())},
                    });
                }
                stats = std::move(read);
            }
        } catch (const std::exception &e) {
            logger.warning(
                QStringLiteral("Failed to parse body battery data"), QString::fromUtf8(e.what()));
        }
    }
    const ValueMap battery {
        {QStringLiteral("chargedValue"), charged},
        {QStringLiteral("drainedValue"), drained},
        {QStringLiteral("bodyBatteryVersion"), version},
        {QStringLiteral("statList"), std::move(stats)},
    };
    return toJsonText(battery);
}

// The export gives floors as metres climbed, 3.048 m (ten feet) to the floor.
constexpr double kMetresPerFloor = 3.048;

} // namespace

// Handles its own exceptions, so the caller only has to test for nullopt, which means a missing
// date or a top-level field of the wrong type.
std::optional<ValueMap> parseUdsRecord(const ValueMap &day, Logger &logger)
{
    try {
        const auto calendarDate = udsText(day, "calendarDate");
        if (!calendarDate) {
            logger.warning(QStringLiteral("UDS record missing calendarDate"));
            return std::nullopt;
        }
        // The top-level reads, down to the profile, come before the nested parsing. A day with a
        // wrong type among them is dropped before the nested parsers run and log warnings about
        // it.
        const int64_t steps = udsWhole(day, "totalSteps");
        const int64_t stepsGoal = udsWhole(day, "dailyStepGoal");
        const double distance = udsReal(day, "totalDistanceMeters");
        const int64_t active = udsWhole(day, "activeKilocalories");
        const int64_t bmr = udsWhole(day, "bmrKilocalories");
        const int64_t moderate = udsWhole(day, "moderateIntensityMinutes");
        const int64_t vigorous = udsWhole(day, "vigorousIntensityMinutes");
        const int64_t highlyActive = udsWhole(day, "highlyActiveSeconds");
        const int64_t activeSeconds = udsWhole(day, "activeSeconds");
        // The fallback of 150 minutes applies to a missing goal only; a goal of 0 in the record
        // stays 0. The floors goal below works the same way with 10.
        const int64_t intensityGoal = udsWhole(day, "userIntensityMinutesGoal", 150);
        const double floorsUp = udsReal(day, "floorsAscendedInMeters");
        const double floorsDown = udsReal(day, "floorsDescendedInMeters");
        const int64_t floorsGoal = udsWhole(day, "userFloorsAscendedGoal", 10);
        const int64_t minHr = udsWhole(day, "minHeartRate");
        const int64_t maxHr = udsWhole(day, "maxHeartRate");
        const int64_t restingHr = udsWhole(day, "restingHeartRate");
        const int64_t currentRestingHr = udsWhole(day, "currentDayRestingHeartRate");
        const int64_t restingHrTimestamp = udsWhole(day, "restingHeartRateTimestamp");
        // A nested object that is itself of the wrong type, such as a text, throws here and drops
        // the day. A wrong field inside it is caught later by its own parser.
        const ValueMap *stressObject = udsObject(day, "allDayStress");
        const ValueMap *respirationObject = udsObject(day, "respiration");
        const ValueMap *hydrationObject = udsObject(day, "hydration");
        const ValueMap *batteryObject = udsObject(day, "bodyBattery");
        const bool wellness = udsBool(day, "includesWellnessData");
        const bool activity = udsBool(day, "includesActivityData");
        const bool allDayPulseOx = udsBool(day, "includesAllDayPulseOx");
        const bool sleepPulseOx = udsBool(day, "includesSleepPulseOx");
        const auto startText = udsText(day, "wellnessStartTimeLocal");
        const QString uuid = udsText(day, "uuid").value_or(QString());
        const int64_t profile = udsWhole(day, "userProfilePK");

        // From here on bad nested data only logs a warning and leaves defaults, so the day is
        // still returned.
        const UdsStress stress = parseStressData(stressObject, logger);
        const UdsTriple respiration
            = parseTriple(respirationObject, "avgWakingRespirationValue", "highestRespirationValue",
                "lowestRespirationValue", "Failed to parse respiration data", logger);
        const UdsTriple hydration = parseTriple(hydrationObject, "valueInML", "goalInML",
            "sweatLossInML", "Failed to parse hydration data", logger);
        const QString battery = parseBodyBatteryData(batteryObject, logger);

        // The start time is optional: a missing or unreadable text leaves 0, and the unreadable
        // one is logged as well.
        int64_t startSeconds = 0;
        if (startText) {
            if (const auto start = DateTime::tryParse(*startText))
                startSeconds = start->millisecondsSinceEpoch() / 1000;
            else
                logger.warning(
                    QStringLiteral("Failed to parse wellnessStartTimeLocal: %1").arg(*startText));
        }

        // The id depends on the date alone, so two records of one date share it. Minutes become
        // seconds, so 30 moderate minutes give 1800, and the intensity goal is written in both
        // units: 150 and 9000. Climbed metres become whole floors: 10.0 m / 3.048 is about 3.28
        // and gives 3, while the descent stays in metres. The duration is a full day of 86400
        // seconds whatever the record covers.
        return ValueMap {
            {QStringLiteral("summaryId"), QStringLiteral("garmin_uds_") + *calendarDate},
            {QStringLiteral("calendarDate"), *calendarDate},
            {QStringLiteral("activityType"), QStringLiteral("DAILY_UDS")},
            {QStringLiteral("activeKilocalories"), active},
            {QStringLiteral("bmrKilocalories"), bmr},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("stepsGoal"), stepsGoal},
            {QStringLiteral("distanceInMeters"), distance},
            {QStringLiteral("durationInSeconds"), 86400},
            {QStringLiteral("activeTimeInSeconds"), activeSeconds},
            {QStringLiteral("startTimeInSeconds"), startSeconds},
            {QStringLiteral("startTimeOffsetInSeconds"), 0},
            {QStringLiteral("moderateIntensityDurationInSeconds"), moderate * 60},
            {QStringLiteral("vigorousIntensityDurationInSeconds"), vigorous * 60},
            {QStringLiteral("floorsClimbed"), int64_t(std::llround(floorsUp / kMetresPerFloor))},
            {QStringLiteral("floorsClimbedGoal"), floorsGoal},
            {QStringLiteral("minHeartRateInBeatsPerMinute"), minHr},
            {QStringLiteral("maxHeartRateInBeatsPerMinute"), maxHr},
            // A mid-range of the extremes is no average; 0 (unknown) lets a measured one win.
            {QStringLiteral("averageHeartRateInBeatsPerMinute"), 0},
            {QStringLiteral("restingHeartRateInBeatsPerMinute"), restingHr},
            {QStringLiteral("timeOffsetHeartRateSamples"), QStringLiteral("{}")},
            {QStringLiteral("intensityDurationGoalInSeconds"), intensityGoal * 60},
            {QStringLiteral("averageStressLevel"), stress.average},
            {QStringLiteral("maxStressLevel"), stress.max},
            {QStringLiteral("stressDurationInSeconds"), stress.stress},
            {QStringLiteral("restStressDurationInSeconds"), stress.rest},
            {QStringLiteral("activityStressDurationInSeconds"), stress.activity},
            {QStringLiteral("lowStressDurationInSeconds"), stress.low},
            {QStringLiteral("mediumStressDurationInSeconds"), stress.medium},
            {QStringLiteral("stressQualifier"), QStringLiteral("uds_parsed")},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("userProfilePk"), profile},
            {QStringLiteral("highlyActiveSeconds"), highlyActive},
            {QStringLiteral("floorsDescendedInMeters"), floorsDown},
            {QStringLiteral("userIntensityMinutesGoal"), intensityGoal},
            {QStringLiteral("userFloorsAscendedGoal"), floorsGoal},
            {QStringLiteral("currentDayRestingHeartRate"), currentRestingHr},
            {QStringLiteral("restingHeartRateTimestamp"), restingHrTimestamp},
            {QStringLiteral("avgRespirationValue"), respiration.a},
            {QStringLiteral("maxRespirationValue"), respiration.b},
            {QStringLiteral("minRespirationValue"), respiration.c},
            {QStringLiteral("hydrationIntakeInMl"), hydration.a},
            {QStringLiteral("hydrationGoalInMl"), hydration.b},
            {QStringLiteral("sweatLossInMl"), hydration.c},
            {QStringLiteral("bodyBatteryData"), battery},
            {QStringLiteral("includesWellnessData"), wellness},
            {QStringLiteral("includesActivityData"), activity},
            {QStringLiteral("includesAllDayPulseOx"), allDayPulseOx},
            {QStringLiteral("includesSleepPulseOx"), sleepPulseOx},
        };
    } catch (const std::exception &e) {
        logger.error(QStringLiteral("Failed to parse UDS record"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<std::vector<ValueMap>> parseGarminUdsJsonData(const GarminFile &file, Logger &logger)
{
    // Shares one log line among the failures that end the whole file; the reason goes in as the
    // detail.
    const auto failed = [&](const QString &why) {
        logger.error(QStringLiteral("Failed to parse UDS JSON file: %1").arg(file.path()), why);
        return std::nullopt;
    };
    const auto text = file.readAsString();
    if (text.isFailure())
        return failed(text.error().message);
    const auto json = parseJson(text.value());
    if (json.isFailure())
        return failed(json.error().message);
    if (!json.value().isList())
        return failed(QStringLiteral("the file is not a JSON array"));
    std::vector<ValueMap> days;
    for (const Value &element : json.value().toList()) {
        // Elements that are not objects are skipped without a log entry, so the count below can be
        // smaller than the array.
        if (!element.isMap())
            continue;
        // No try is needed here, since parseUdsRecord turns its own exceptions into nullopt and
        // the loop goes on with the next day.
        if (auto day = parseUdsRecord(element.toMap(), logger))
            days.push_back(std::move(*day));
    }
    logger.info(QStringLiteral("Successfully parsed %1 UDS records from %2")
                    .arg(days.size())
                    .arg(file.path()));
    // An empty array and an array without a usable day both end here, after the log line has
    // reported 0 records, so callers never get an empty vector.
    if (days.empty())
        return std::nullopt;
    return days;
}

} // namespace velmora
