/*
 * Turns metric values into display text, with units, clock times and decimal marks suited to the
 * interface's language. For a metric, the name is first cut down to a field, the field selects a
 * rule, and the rule calls a small helper that converts and rounds. A helper that cannot use the
 * value throws Unformattable, which attemptToFormatVariableData catches to show the plain text
 * instead. Reals with fixed decimals go through toFixed, and usually through decimalText after it.
 * The remaining functions format durations, dates, percentages and column titles on their own.
 */
#include "models/widget_models/value_formatting.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/types/number_text.h"
#include "core/foundation/types/readable_names.h"
#include "models/widget_models/iso_date_text.h"
#include "models/widget_models/model_error.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <set>

namespace velmora {

namespace {
// Thrown inside attemptToFormatVariableData when a rule cannot use the value.
struct Unformattable
{
};

// Rejects non-numbers only; NaN and infinity pass, so callers that round must check for them.
double asReal(const Value &v)
{
    if (!v.isNumber())
        throw Unformattable {};
    return v.toDouble();
}

// Rounding and truncating need a finite number; anything else shows as its text form.
double asFiniteReal(const Value &v)
{
    const double d = asReal(v);
    if (!std::isfinite(d) || std::fabs(d) > 9e15)
        throw Unformattable {};
    return d;
}

// Drops the fraction towards zero, so 59.9 counts as 59. The bound lies just under the int64_t
// maximum, which keeps the conversion from double defined.
int64_t wholeUnits(const Value &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::fabs(v.toDouble()) < 9.2e18)
        return int64_t(std::trunc(v.toDouble()));
    throw Unformattable {};
}

QString hoursAndMinutes(Duration d)
{
    const int64_t hours = d.inHours();
    int64_t minutes = d.inMinutes() % 60;
    // In C++ the remainder takes the sign of the dividend, so a negative duration needs this shift
    // to keep the minutes within 0 to 59.
    if (minutes < 0)
        minutes += 60;
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
}

QString clockTime(const DateTime &t)
{
    return t.toLocal().time().toString(u"HH:mm");
}

// Takes a date-time or a count of milliseconds since the epoch, given as an integer, a real or a
// string of digits. Other strings, such as an ISO date, fail the parse and end up shown as they
// are.
QString startTimeText(const Value &value)
{
    int64_t ms = 0;
    if (value.isDateTime())
        return clockTime(value.toDateTime());
    if (value.isInt()) {
        ms = value.toInt();
    } else if (value.isDouble() && std::isfinite(value.toDouble())) {
        ms = int64_t(std::trunc(value.toDouble()));
    } else if (value.isString()) {
        bool ok = false;
        ms = value.toString().toLongLong(&ok);
        if (!ok)
            throw Unformattable {};
    } else {
        throw Unformattable {};
    }
    // Checked before the DateTime is built, so an out-of-range count falls back to plain text.
    if (ms > kMaxEpochMs || ms < -kMaxEpochMs)
        throw Unformattable {};
    return clockTime(DateTime::fromMillisecondsSinceEpoch(ms, false));
}

// Picks the larger unit from 1 mile or 1000 m up. In imperial units 5000 m is 3.107 miles and
// reads "3.1 mi", while 400 m is 0.249 miles and reads "1312 ft".
QString distanceText(double meters, bool imperial)
{
    if (imperial) {
        const double miles = meters * 0.000621371;
        if (miles >= 1)
            return decimalText(toFixed(miles, 1)) + QStringLiteral(" mi");
        // NaN fails the mile test above and lands here; llround has no usable result for it.
        if (!std::isfinite(meters))
            throw Unformattable {};
        return QString::number(std::llround(meters * 3.28084)) + QStringLiteral(" ft");
    }
    // Written as a negated comparison so that NaN is caught as well. Throwing here shows the bare
    // value, without the " m" that formatDistance would append.
    if (!(meters >= 1000) && !std::isfinite(meters))
        throw Unformattable {};
    return decimalText(formatDistance(meters));
}

// Training speeds are stored in km/h, whatever the source (see TrainingSession).
QString speedText(double kmh, bool imperial)
{
    return decimalText(imperial ? toFixed(kmh * 0.621371, 1) + QStringLiteral(" mph")
                                : toFixed(kmh, 1) + QStringLiteral(" km/h"));
}

// Paces are stored in decimal minutes per kilometre; a runner reads minutes and seconds.
QString paceText(double minutesPerKm, bool imperial)
{
    const double minutes = imperial ? minutesPerKm * 1.609344 : minutesPerKm;
    // The negated test also turns away NaN, besides zero and negative paces.
    if (!(minutes > 0) || !std::isfinite(minutes) || minutes > 1e6)
        throw Unformattable {};
    // Rounds to whole seconds before splitting, so 4.999 minutes becomes 300 s and reads "5:00",
    // never "4:60". For miles, a pace of 5 per kilometre is 8.047 minutes, 483 s, "8:03 /mi".
    const int64_t s = std::llround(minutes * 60.0);
    return QStringLiteral("%1:%2 %3")
        .arg(s / 60)
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(imperial ? QStringLiteral("/mi") : QStringLiteral("/km"));
}

// Fields whose values are whole seconds and read as HH:MM:SS. A new field of that kind only needs
// an entry here; the set is built once, on first use.
const std::set<QString> &durationFields()
{
    static const std::set<QString> fields = [] {
        std::set<QString> f {QStringLiteral("duration"), QStringLiteral("awake_duration"),
            QStringLiteral("deep_sleep_duration"), QStringLiteral("light_sleep_duration"),
            QStringLiteral("rem_sleep_duration"), QStringLiteral("medium_activity_time"),
            QStringLiteral("high_activity_time"), QStringLiteral("low_activity_time"),
            QStringLiteral("sedentary_time"), QStringLiteral("non_wear_time")};
        for (int i = 1; i <= 8; ++i)
            f.insert(QStringLiteral("hr_zone_%1").arg(i));
        for (int i = 1; i <= 5; ++i) {
            f.insert(QStringLiteral("pace_zone_%1").arg(i));
            f.insert(QStringLiteral("power_zone_%1").arg(i));
        }
        return f;
    }();
    return fields;
}

// The first matching rule wins, and names are compared exactly, including case. Unformattable may
// escape from here, so the caller has to catch it.
QString formatByField(const QString &field, const Value &value, bool imperial)
{
    if (field == QLatin1String("distance") || field == QLatin1String("total_distance"))
        return distanceText(asReal(value), imperial);
    if (field == QLatin1String("start_time") || field == QLatin1String("end_time"))
        return startTimeText(value);
    if (field == QLatin1String("start_time_from_midnight_hours")
        || field == QLatin1String("end_time_from_midnight_hours"))
        return formatTimeOfDay(asFiniteReal(value), TimeUnit::hours);
    if (field == QLatin1String("start_time_from_midnight_minutes")
        || field == QLatin1String("end_time_from_midnight_minutes"))
        return formatTimeOfDay(asFiniteReal(value), TimeUnit::minutes);
    if (field == QLatin1String("start_time_from_midnight_seconds")
        || field == QLatin1String("end_time_from_midnight_seconds"))
        return formatTimeOfDay(asFiniteReal(value), TimeUnit::seconds);
    if (durationFields().count(field))
        return printDuration(Duration::seconds(wholeUnits(value)));
    if (field == QLatin1String("recovery_high") || field == QLatin1String("latency"))
        return hoursAndMinutes(Duration::seconds(wholeUnits(value)));
    // This field counts minutes, while the two above count seconds: 90 here and 5400 there both
    // read "1h 30m".
    if (field == QLatin1String("stress_high"))
        return hoursAndMinutes(Duration::minutes(wholeUnits(value)));
    if (field == QLatin1String("speed_avg") || field == QLatin1String("speed_average")
        || field == QLatin1String("speed_max"))
        return speedText(asReal(value), imperial);
    if (field == QLatin1String("pace_average") || field == QLatin1String("pace_avg")
        || field == QLatin1String("pace_max"))
        return paceText(asReal(value), imperial);
    // Without a rule, a real such as 72.456 reads "72.46", while an integer keeps its own text and
    // gains no decimals.
    return value.isDouble() ? decimalText(toFixed(value.toDouble(), 2)) : value.toDisplayString();
}
} // namespace

// Works on digit text: prints the magnitude with 40 spare digits, cuts it, and rounds by the first
// digit cut off. So 2.5 to no decimals gives "3", where printf alone would give "2". The double
// nearest 1.005 lies slightly below it, so two decimals give "1.00". The buffer holds the 309
// integer digits of the largest double as long as decimals stays small.
QString toFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return doubleToString(value);
    // Round on the exact decimal expansion so that exact ties go away from zero.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 40, std::fabs(value));
    QString digits = QString::fromLatin1(buffer);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const bool roundUp = digits.at(point + 1 + decimals) >= QLatin1Char('5');
    QString kept = digits.left(decimals == 0 ? point : point + 1 + decimals);
    if (roundUp) {
        // Carries leftwards over nines and the point. For 9.96 to one decimal, "9.9" becomes
        // "0.0", the loop runs off the front, and the added 1 makes "10.0".
        qsizetype i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('.'))
                continue;
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    // The sign was dropped before printing and returns only if a nonzero digit is left, so -0.04
    // to one decimal reads "0.0", not "-0.0".
    bool allZero = true;
    for (QChar c : kept)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            allZero = false;
    return (value < 0 && !allZero) ? QLatin1Char('-') + kept : kept;
}

QString formatTimeOfDay(double value, TimeUnit unit)
{
    Duration offset;
    switch (unit) {
    case TimeUnit::seconds:
        offset = Duration::seconds(int64_t(std::trunc(value)));
        break;
    case TimeUnit::minutes:
        offset = Duration::minutes(int64_t(std::trunc(value)));
        break;
    case TimeUnit::hours:
        // Here the fraction counts, as rounded minutes: 22.75 gives 22:45. Adding durations lets
        // 60 rounded minutes carry, so 22.999 gives 23:00.
        offset = Duration::hours(int64_t(std::trunc(value)))
            + Duration::minutes(std::llround((value - std::floor(value)) * 60));
        break;
    }
    // The date is only a carrier for the offset and is never shown; 1500 minutes run into the next
    // day and read "01:00".
    return clockTime(DateTime::local(2024, 1, 1).add(offset));
}

// The position of the field depends on the number of parts: second of two, third of three. Four or
// five parts need a known aggregate suffix. Otherwise the whole name is returned, and as a dotted
// name it matches no rule in formatByField and gets the default format.
QString formatterFieldName(const QString &metricName)
{
    const QStringList parts = metricName.split(QLatin1Char('.'));
    auto endsWithAny = [&](std::initializer_list<const char *> suffixes) {
        for (const char *s : suffixes)
            if (metricName.endsWith(QLatin1String(s)))
                return true;
        return false;
    };
    switch (parts.size()) {
    case 2:
        return parts[1];
    case 3:
        return parts[2];
    case 4:
        if (endsWithAny({".average", ".sum", ".max", ".min"}))
            return parts[2];
        break;
    case 5:
        if (endsWithAny({".average"}))
            return parts[2];
        break;
    default:
        break;
    }
    return metricName;
}

QString attemptToFormatVariableData(
    const QString &metricName, const Value &value, bool useImperialUnits)
{
    try {
        return formatByField(formatterFieldName(metricName), value, useImperialUnits);
    } catch (const Unformattable &) {
        // Only Unformattable is caught, so a new helper must reject values with that type to get
        // this fallback.
        return value.toDisplayString();
    }
}

// Works on the absolute value so that the remainders stay positive: -3725 s gives "-01:02:05".
// Less than a second below zero reads "00:00:00" without a sign.
QString printDuration(Duration d)
{
    const int64_t total = d.abs().inSeconds();
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(total / 3600, 2, 10, QLatin1Char('0'))
                             .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(total % 60, 2, 10, QLatin1Char('0'));
    return d.isNegative() && total > 0 ? QLatin1Char('-') + text : text;
}

QString prettyFormat(Duration d)
{
    const int64_t total = d.abs().inSeconds();
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(total / 3600)
                       .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(total % 60, 2, 10, QLatin1Char('0'));
    if (d.isNegative())
        text.prepend(QLatin1Char('-'));
    // The sign is already in place and counts towards the eight characters: 125 s is padded to
    // "00:02:05", while -125 s is full at "-0:02:05".
    return text.rightJustified(8, QLatin1Char('0'));
}

QString cap(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Lowering the tail also flattens inner capitals, so "remSleep" becomes "Remsleep".
    return text.left(1).toUpper() + text.mid(1).toLower();
}

QString formatPercentage(double fraction)
{
    // Finnish sets the sign apart from the number.
    const bool fi = AppLocalizations::current().language() == AppLocalizations::Language::fi;
    // Halves round away from zero and nothing is clamped: 0.125 gives 13 and 1.2 gives 120.
    return QString::number(std::llround(fraction * 100))
        + (fi ? QStringLiteral("\u00A0%") : QStringLiteral("%"));
}

QString formatProgressValue(double value)
{
    if (value >= 1000)
        return decimalText(toFixed(value / 1000, 1)) + QLatin1Char('k');
    // The finite test keeps infinity away from the integer cast, since it equals its own
    // truncation.
    if (std::isfinite(value) && value == std::trunc(value))
        return QString::number(int64_t(value));
    return decimalText(toFixed(value, 1));
}

// Takes the third part of any name with three or more, without the suffix check that
// formatterFieldName makes.
QString formatting::getVariableFieldName(const QString &metricName)
{
    const QStringList parts = metricName.split(QLatin1Char('.'));
    const QString field = parts.size() == 1 ? metricName : parts.size() == 2 ? parts[1] : parts[2];
    return cap(field);
}

// Tries the full name in the catalogue, then the bare field as a training metric, then plain text.
// Both lookups rely on metricDisplayName returning its argument unchanged when it knows no name.
QString formatting::columnTitle(const QString &metricName)
{
    // A metric key reads as the catalogue names it wherever a metric is named.
    if (const QString name = metricDisplayName(metricName); name != metricName)
        return metricName == u"training.type" ? tx(l10n::metricNameType) : name;
    // A table's own field ("acwr", "hr_avg") reads as the session metric it holds.
    static const QHash<QString, QString> kAliases {
        {QStringLiteral("total_distance"), QStringLiteral("distance")},
        {QStringLiteral("hr_avg"), QStringLiteral("hr_average")},
        {QStringLiteral("power_avg"), QStringLiteral("power_average")},
        {QStringLiteral("speed_avg"), QStringLiteral("speed_average")},
        {QStringLiteral("pace_avg"), QStringLiteral("pace_average")},
        {QStringLiteral("cadence_avg"), QStringLiteral("cadence_average")},
        {QStringLiteral("ascent"), QStringLiteral("ascent_total")},
        {QStringLiteral("descent"), QStringLiteral("descent_total")}};
    // Lowered again because getVariableFieldName capitalises, while the aliases and metric keys
    // are lower case.
    const QString field = getVariableFieldName(metricName).toLower();
    if (field == u"type")
        return tx(l10n::metricNameType);
    if (field == u"sport")
        return tx(l10n::metricNameSport);
    // A field without an alias stands for itself: "hr_avg" looks up "training.hr_average", "acwr"
    // looks up "training.acwr".
    const QString key = QStringLiteral("training.") + kAliases.value(field, field);
    const QString name = metricDisplayName(key);
    return name != key ? name : getVariableFieldName(metricName).replace(QLatin1Char('_'), u' ');
}

// Shows the coarsest units only and drops the rest: 3725 s reads "1h 2m", 125 s reads "2m" and 45
// s reads "45s".
QString formatDuration(Duration d)
{
    const int64_t hours = d.inHours();
    const int64_t minutes = d.inMinutes() % 60;
    const int64_t seconds = d.inSeconds() % 60;
    if (hours > 0)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
    if (minutes > 0)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1s").arg(seconds);
}

QString formatDistance(double meters)
{
    if (meters >= 1000)
        return decimalText(toFixed(meters / 1000, 1)) + QStringLiteral(" km");
    // Keeps NaN and negative infinity from llround; positive infinity has already taken the km
    // branch, where toFixed handles it.
    if (!std::isfinite(meters))
        return doubleToString(meters) + QStringLiteral(" m");
    return QString::number(std::llround(meters)) + QStringLiteral(" m");
}

QString formatDate(const DateTime &date, const QString &pattern)
{
    // Month and day names in the interface's language; digits and separators as the pattern.
    static const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    const bool fi = AppLocalizations::current().language() == AppLocalizations::Language::fi;
    // The C locale gives English month and day names whatever the system's locale is.
    return (fi ? finnish : QLocale::c()).toString(date.toQDateTime(), pattern);
}

QString shownDatePattern(const QString &pattern)
{
    const QString chosen = pattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : pattern;
    if (AppLocalizations::current().language() != AppLocalizations::Language::fi)
        return chosen;
    if (chosen == QStringLiteral("yyyy-MM-dd"))
        return QStringLiteral("d.M.yyyy");
    // "21. maaliskuuta 2024", "21. maalisk. 2024": the day, then the month.
    QString shown = chosen;
    // Replaces within the pattern, so a time part after the date survives: "dd MMM yyyy HH:mm"
    // becomes "d. MMM yyyy HH:mm".
    shown.replace(QStringLiteral("MMM dd, yyyy"), QStringLiteral("d. MMMM yyyy"));
    shown.replace(QStringLiteral("dd MMM yyyy"), QStringLiteral("d. MMM yyyy"));
    return shown;
}

} // namespace velmora
