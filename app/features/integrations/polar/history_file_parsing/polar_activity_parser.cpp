/*
 * Turns one day of a Polar history file into a DailyActivity. The text entry point parses the JSON
 * and hands the object to parseActivity, which reads the date and summary first and the samples
 * second. The small readers throw ReadError on a value of the wrong type: in the first part this
 * drops the whole day, in the second only the sample concerned. An empty result also stands for a
 * day without a date or without activity, so it does not by itself tell the caller that the input
 * was malformed.
 */
#include "features/integrations/polar/history_file_parsing/polar_activity_parser.h"

#include "core/foundation/types/json.h"
#include "core/foundation/utils/iso8601_duration.h"
#include "features/integrations/polar/history_file_parsing/polar_history_file_type.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

const QString kPolar = QStringLiteral("polar");
// Polar writes this resting value for every minute the device was not worn.
constexpr double kNonWearMet = 0.875;

// Carries its text as UTF-8, which errorText decodes again, so input quoted in a message keeps its
// non-ASCII characters.
struct ReadError : std::runtime_error
{
    explicit ReadError(const QString &what) : std::runtime_error(what.toStdString()) { }
};

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Null counts as an empty object, while another type throws. The empty map is static because a
// reference to it is returned.
const ValueMap &objectOrEmpty(const ValueMap &map, QStringView key)
{
    static const ValueMap empty;
    const Value &v = map.value(key);
    if (v.isNull())
        return empty;
    if (!v.isMap())
        throw ReadError(QStringLiteral("\"%1\" is not an object").arg(key));
    return v.toMap();
}

// Strict about the type: a text such as "12" throws instead of being converted.
int64_t integerOrZero(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return 0;
    if (!v.isInt())
        throw ReadError(QStringLiteral("\"%1\" is not an integer").arg(key));
    return *v.asInt();
}

std::optional<QString> textOrNone(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(key));
    return v.toString();
}

/// The day of `date`: its calendar date, whatever time it carries.
QDate dayOf(const QString &text)
{
    // Ten characters are taken as the date alone. A longer text must also parse as a whole, so a
    // valid date followed by stray characters is refused.
    QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (!day.isValid() || (text.size() > 10 && !DateTime::tryParse(text)))
        throw ReadError(QStringLiteral("\"date\" is not a date: ") + text);
    return day;
}

/// "07:30:15" or "07:30:15.500" on the day; none for fewer than three parts. The fraction goes.
std::optional<DateTime> sampleTime(const QDate &day, const QString &localTime)
{
    const QStringList parts = localTime.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return std::nullopt;
    int hms[3];
    for (int i = 0; i < 3; ++i) {
        // Only the seconds may carry a fraction: "15.500" gives 15, while "30.5" as minutes
        // throws. Parts after the third are ignored.
        const QString part = i == 2 ? parts[2].section(QLatin1Char('.'), 0, 0) : parts[i];
        bool ok = false;
        hms[i] = part.toInt(&ok);
        if (!ok)
            throw ReadError(QStringLiteral("\"localTime\" is not a time: ") + localTime);
    }
    return DateTime::local(day.year(), day.month(), day.day(), hms[0], hms[1], hms[2]);
}

int64_t durationSeconds(const QString &text)
{
    const auto d = parseIso8601Duration(text);
    if (d.isFailure())
        throw ReadError(QStringLiteral("\"duration\" is not a duration: ") + text);
    return d.value().inSeconds();
}

void readLevels(const ValueMap &summary, DailyActivity &a)
{
    const Value &levels = summary.value(u"activityLevels");
    if (levels.isNull())
        return;
    if (!levels.isList())
        throw ReadError(QStringLiteral("\"activityLevels\" is not a list"));
    for (const Value &entry : levels.toList()) {
        if (!entry.isMap())
            throw ReadError(QStringLiteral("an activity level is not an object"));
        const auto level = textOrNone(entry.toMap(), u"level");
        const auto duration = textOrNone(entry.toMap(), u"duration");
        // A missing level or duration skips the entry, whereas one of the wrong type throws and
        // costs the day.
        if (!level || !duration)
            continue;
        // Parsed before the level is matched, so a malformed duration fails the day even for a
        // level not listed below.
        const int64_t s = durationSeconds(*duration);
        // Medium and high activity each gather two levels, so they add up: 10 minutes continuous
        // and 5 intermittent add 900 seconds. The others are assigned, so a repeated level keeps
        // its last duration. Unlisted levels are ignored.
        if (*level == QLatin1String("NON_WEAR"))
            a.nonWearTime = s;
        else if (*level == QLatin1String("SEDENTARY"))
            a.sedentaryTime = s;
        else if (*level == QLatin1String("LIGHT"))
            a.lowActivityTime = s;
        else if (*level == QLatin1String("CONTINUOS_MODERATE")
            || *level == QLatin1String("INTERMITTENT_MODERATE"))
            a.mediumActivityTime += s;
        else if (*level == QLatin1String("CONTINUOS_VIGOROUS")
            || *level == QLatin1String("INTERMITTENT_VIGOROUS"))
            a.highActivityTime += s;
        else if (*level == QLatin1String("SLEEP"))
            a.restingTime = s;
    }
}

/// Each element of the list as `read` takes it; one that fails is logged and left out.
template<typename Read>
void eachSample(const Value &list, const QString &date, const char *kind, Logger &logger, Read read)
{
    // Anything but a list counts as having no samples, without a log line.
    if (!list.isList())
        return;
    for (const Value &element : list.toList()) {
        // The try sits inside the loop so that a bad element does not end the reading of those
        // after it.
        try {
            if (!element.isMap())
                throw ReadError(QStringLiteral("a sample is not an object"));
            read(element.toMap());
        } catch (const std::exception &e) {
            logger.warning(
                QStringLiteral("Skipped a %1 sample of the activity of %2").arg(kind, date),
                errorText(e));
        }
    }
}

} // namespace

namespace PolarHistoryActivityParser {

std::optional<DailyActivity> parseActivityFromJsonString(const QString &text, Logger &logger)
{
    auto json = parseJson(text);
    if (json.isFailure()) {
        logger.error(QStringLiteral("Error parsing activity data: ") + json.error().message,
            json.error().message);
        return std::nullopt;
    }
    if (!json.value().isMap()) {
        const QString why = QStringLiteral("the activity file is not a JSON object");
        logger.error(QStringLiteral("Error parsing activity data: ") + why, why);
        return std::nullopt;
    }
    return parseActivity(json.value().toMap(), logger);
}

std::optional<DailyActivity> parseActivity(const ValueMap &day, Logger &logger)
{
    if (day.value(u"date").isNull())
        return std::nullopt;
    DailyActivity a;
    // Declared outside the try block because the sample readers below still need the day and its
    // text.
    QDate date;
    QString dateText;
    try {
        // The null check above means this either yields a text or throws, so it can be
        // dereferenced.
        const auto text = textOrNone(day, u"date");
        dateText = *text;
        date = dayOf(dateText);
        a.date = DateTime::fromLocalDate(date);
        a.integration = kPolar;
        const ValueMap &summary = objectOrEmpty(day, u"summary");
        a.steps = integerOrZero(summary, u"stepCount");
        a.caloriesTotal = integerOrZero(summary, u"calories");
        a.inactivityAlerts = integerOrZero(summary, u"inactivityAlertCount");
        a.averageMetMinutes
            = PolarHistoryDataParser::parseNumeric(summary.value(u"dailyMetMinutes"));
        // Scaled by 1000 and rounded to the nearest whole number: 1.2346 becomes 1235.
        a.equivalentWalkingDistanceMeters = int64_t(std::round(
            PolarHistoryDataParser::parseNumeric(summary.value(u"stepsDistance")) * 1000.0));
        readLevels(summary, a);
        (void)objectOrEmpty(day, u"samples");
    } catch (const std::exception &e) {
        logger.warning(
            QStringLiteral("Error parsing activity: %1").arg(errorText(e)), errorText(e));
        return std::nullopt;
    }
    // The block above has already refused a "samples" value that is neither null nor an object.
    const ValueMap &samples = day.value(u"samples").toMap();

    // Keyed by time, so samples come out sorted and a later entry replaces an earlier one at the
    // same time. As fractions are dropped, 07:30:15.200 and 07:30:15.700 share a key.
    std::map<DateTime, double> mets;
    eachSample(samples.value(u"mets"), dateText, "MET", logger, [&](const ValueMap &s) {
        const auto localTime = textOrNone(s, u"localTime");
        const double value = PolarHistoryDataParser::parseNumeric(s.value(u"value"));
        // 0.875 is 7/8, which a double holds exactly, so == needs no tolerance.
        if (!localTime || value == kNonWearMet)
            return;
        if (const auto at = sampleTime(date, *localTime))
            mets[*at] = value;
    });
    std::map<DateTime, int64_t> steps;
    eachSample(samples.value(u"steps"), dateText, "step", logger, [&](const ValueMap &s) {
        const auto localTime = textOrNone(s, u"localTime");
        const int64_t value = integerOrZero(s, u"value");
        // Leaving zeros out keeps a day of nothing but zero samples from counting as active below.
        if (!localTime || value == 0)
            return;
        if (const auto at = sampleTime(date, *localTime))
            steps[*at] = value;
    });

    // When the summary gives zero, the plain mean of the kept samples stands in: 1.5 and 2.5 give
    // 2.0. This must happen before mets is moved away.
    if (a.averageMetMinutes == 0.0 && !mets.empty()) {
        double sum = 0.0;
        for (const auto &[t, v] : mets)
            sum += v;
        a.averageMetMinutes = sum / double(mets.size());
    }
    a.activeTimeMinutes = a.lowActivityTime + a.mediumActivityTime + a.highActivityTime;
    // Empty maps are not added, so the check below can take a non-empty list as proof of samples.
    if (!steps.empty())
        a.stepSamples.push_back(std::move(steps));
    if (!mets.empty())
        a.metSamples.push_back(std::move(mets));

    // Distance, inactivity alerts, average MET and the non-wear, sedentary and resting times do
    // not count: a day with only these is left out.
    const bool active = a.steps != 0 || a.caloriesTotal != 0 || a.lowActivityTime != 0
        || a.mediumActivityTime != 0 || a.highActivityTime != 0 || !a.stepSamples.empty()
        || !a.metSamples.empty();
    if (!active)
        return std::nullopt;
    return a;
}

} // namespace PolarHistoryActivityParser

} // namespace velmora
