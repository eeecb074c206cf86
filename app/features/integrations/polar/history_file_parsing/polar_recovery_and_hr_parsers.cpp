/*
 * Reads nightly recovery and 24/7 heart rate out of decoded export JSON into maps and day records
 * keyed by local time. Small readers check the kind of a value and throw on a mismatch; the entry
 * parsers catch that, so one bad night or day costs only itself and the loop goes on. The import
 * range is applied to recovery summaries and heart-rate days, but not to recovery series.
 */
#include "features/integrations/polar/history_file_parsing/polar_recovery_and_hr_parsers.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/types/json.h"

#include <QDate>

#include <stdexcept>

namespace velmora {

namespace {

const QString kPolar = QStringLiteral("polar");
// These two spacings apply only when a series has no "samplingIntervalInMillis" of its own; 301000
// ms is 5 minutes and 1 second, 300000 ms is 5 minutes.
constexpr int64_t kHrvIntervalMs = 301000;
constexpr int64_t kBreathingIntervalMs = 300000;

// Carries the reason up from the readers to the nearest parser. It must be thrown only under one
// of the `try` blocks below, which turn it into a failure, an empty result or a logged skip.
struct ReadError : std::runtime_error
{
    explicit ReadError(const QString &what) : std::runtime_error(what.toStdString()) { }
};

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Drops the time of day in local time, so that instants of one local day share a single map key.
DateTime midnightOf(const DateTime &t)
{
    return DateTime::fromLocalDate(t.toLocal().date());
}

/// An ISO-8601 date or date-time text; a date alone is its local midnight.
DateTime dateTimeOf(const Value &v, const char *key)
{
    if (!v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    // Tells a date beyond the years that can be held from a text that is no date, so each gets its
    // own message.
    bool outsideYears = false;
    const auto parsed = parseHeldDate(v.toString(), &outsideYears);
    if (outsideYears)
        throw ReadError(
            outsideHeldYears(QStringLiteral("\"%1\"").arg(QLatin1String(key)), v.toString()));
    if (!parsed)
        throw ReadError(
            QStringLiteral("\"%1\" is not a date: %2").arg(QLatin1String(key), v.toString()));
    return *parsed;
}

// Null counts as none. A value of another kind throws instead of being converted, which makes the
// caller drop the whole entry.
std::optional<int64_t> integerOrNone(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        throw ReadError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
    return *v.asInt();
}

void checkText(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (!v.isNull() && !v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
}

/// One list of series elements into the map; the start day of the last element read.
std::optional<DateTime> readSeries(
    const Value &list, int64_t defaultIntervalMs, std::map<DateTime, double> &into)
{
    if (!list.isList())
        throw ReadError(QStringLiteral("a series is not a list"));
    std::optional<DateTime> day;
    for (const Value &element : list.toList()) {
        // Elements that are no object or lack a start or samples are passed over, but a value of
        // the wrong kind inside one throws and ends the whole list. `into` may then be partly
        // filled, so pass a map that can be thrown away.
        if (!element.isMap())
            continue;
        const ValueMap &series = element.toMap();
        if (!series.contains(u"startTime") || !series.contains(u"samples"))
            continue;
        const DateTime start = dateTimeOf(series.value(u"startTime"), "startTime");
        const int64_t interval
            = integerOrNone(series, "samplingIntervalInMillis").value_or(defaultIntervalMs);
        const Value &samples = series.value(u"samples");
        if (!samples.isList())
            throw ReadError(QStringLiteral("\"samples\" is not a list"));
        // Overwritten by each element, so the last one read decides, even if its sample list is
        // empty.
        day = midnightOf(start);
        int64_t i = 0;
        for (const Value &sample : samples.toList()) {
            if (!sample.isNumber())
                throw ReadError(QStringLiteral("a sample is not a number"));
            // A sample's time follows from its position: with a start of 23:00:00 and a spacing of
            // 301000 ms, the third sample (i = 2) lies 602000 ms later, at 23:10:02. A sample at a
            // time already present replaces the earlier one.
            into[start.add(Duration::milliseconds(i * interval))] = sample.toDouble();
            ++i;
        }
    }
    return day;
}

} // namespace

bool PolarImportRange::contains(const DateTime &day) const
{
    // Compares calendar days, not instants, so the time of day in `start` and `end` has no effect
    // and equal ends keep exactly that one day. A start later than the end keeps nothing.
    const QDate d = day.toLocal().date();
    if (start && d < start->toLocal().date())
        return false;
    if (end && d > end->toLocal().date())
        return false;
    return true;
}

namespace PolarHistoryNightlyRecoveryParser {

std::optional<PolarNightlyRecoveryDataPoint> parseSummaryEntry(const ValueMap &night)
{
    try {
        PolarNightlyRecoveryDataPoint p;
        p.night = dateTimeOf(night.value(u"night"), "night");
        const Value &ans = night.value(u"ansStatus");
        if (!ans.isNull()) {
            if (!ans.isNumber())
                throw ReadError(QStringLiteral("\"ansStatus\" is not a number"));
            p.ansStatus = ans.toDouble();
        }
        p.ansRate = integerOrNone(night, "ansRate");
        p.meanNightlyRecoveryRmssd = integerOrNone(night, "meanNightlyRecoveryRmssd");
        // The results are discarded; the calls are there for their kind check. One of these keys
        // holding something other than an integer or null rejects the whole summary.
        for (const char *key : {"recoveryIndicator", "recoveryIndicatorSubLevel",
                 "meanNightlyRecoveryRri", "meanNightlyRecoveryRespirationInterval",
                 "meanBaselineRri", "sdBaselineRri", "meanBaselineRmssd", "sdBaselineRmssd",
                 "meanBaselineRespirationInterval", "sdBaselineRespirationInterval"})
            (void)integerOrNone(night, key);
        // Checked in the same way and not kept: a tip may be absent or null, but not another kind.
        for (const char *key : {"sleepTip", "vitalityTip", "exerciseTip"})
            checkText(night, key);
        return p;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

VoidResult parseTimeSeriesDataToMap(
    const ValueMap &night, std::map<DateTime, PolarNightlyRecoverySampleDataPoint> &samples)
{
    try {
        // Filled locally and moved into `samples` only after everything has been read, so a throw
        // halfway leaves the caller's map as it was.
        PolarNightlyRecoverySampleDataPoint point;
        std::optional<DateTime> seriesDay;
        if (night.contains(u"hrvData"))
            seriesDay = readSeries(night.value(u"hrvData"), kHrvIntervalMs, point.hrvSamples);
        // When both lists yield a day, the breathing series' day replaces that of the variability
        // series. Either counts only if the object has no `night`.
        if (night.contains(u"breathingRateData"))
            if (auto d = readSeries(night.value(u"breathingRateData"), kBreathingIntervalMs,
                    point.breathingSamples))
                seriesDay = d;
        // The night the series belong to is the object's own: a series that began before
        // midnight still belongs to the night after it.
        std::optional<DateTime> key = seriesDay;
        if (night.contains(u"night"))
            key = midnightOf(dateTimeOf(night.value(u"night"), "night"));
        // A night without a single sample adds no entry. An entry already present for the same
        // night is replaced, not merged.
        if (key && (!point.hrvSamples.empty() || !point.breathingSamples.empty()))
            samples[*key] = std::move(point);
        return {};
    } catch (const std::exception &e) {
        return Failure(errorText(e), FailureKind::format);
    }
}

// Goes over the list twice, because summaries and series succeed or fail independently: a night
// whose summary is skipped or out of range can still contribute its series. Callers therefore must
// not expect both maps to have the same keys.
PolarNightlyRecoveryMaps parseNightlyRecoveryFromJsonStringToMaps(
    const QString &text, const PolarImportRange &range, Logger &logger)
{
    PolarNightlyRecoveryMaps maps;
    auto json = parseJson(text);
    if (json.isFailure() || !json.value().isList()) {
        logger.warning(QStringLiteral("A nightly recovery file is not a JSON list"),
            json.isFailure() ? json.error().message : QString());
        return maps;
    }
    const ValueList &nights = json.value().toList();
    for (const Value &element : nights) {
        if (!element.isMap() || !element.toMap().contains(u"night"))
            continue;
        const auto point = parseSummaryEntry(element.toMap());
        if (!point) {
            logger.warning(QStringLiteral("Skipped a nightly recovery summary of %1")
                               .arg(element.toMap().value(u"night").toDisplayString()));
            continue;
        }
        if (!range.contains(point->night))
            continue;
        // The key is the local midnight while the point keeps `night` as it was read. A second
        // summary for the same day replaces the first.
        maps.recoveryDataPoints[midnightOf(point->night)] = *point;
    }
    for (const Value &element : nights) {
        if (!element.isMap())
            continue;
        const ValueMap &night = element.toMap();
        if (!night.contains(u"hrvData") && !night.contains(u"breathingRateData"))
            continue;
        if (auto added = parseTimeSeriesDataToMap(night, maps.recoverySamples); added.isFailure())
            logger.warning(QStringLiteral("Skipped the nightly recovery series of %1")
                               .arg(night.value(u"night").toDisplayString()),
                added.error().message);
    }
    return maps;
}

} // namespace PolarHistoryNightlyRecoveryParser

namespace PolarHistoryHrDataParser {

std::vector<ContinuousHrData> parseHrData(
    const ValueMap &file, const PolarImportRange &range, Logger &logger)
{
    std::vector<ContinuousHrData> days;
    const Value &deviceDays = file.value(u"deviceDays");
    // A file without a list of days gives an empty result rather than a failure.
    if (!deviceDays.isList())
        return days;
    for (const Value &element : deviceDays.toList()) {
        // The `try` sits inside the loop so that a throw gives up this day alone; `hr` is added
        // only at the end, so no half-read day gets out.
        try {
            if (!element.isMap())
                throw ReadError(QStringLiteral("a day is not an object"));
            const ValueMap &day = element.toMap();
            if (!day.contains(u"date") || !day.contains(u"samples")
                || !day.value(u"samples").isList())
                continue;
            // The day is taken to its local midnight first, since the sample times below are
            // counted from there.
            const DateTime date = midnightOf(dateTimeOf(day.value(u"date"), "date"));
            if (!range.contains(date))
                continue;
            ContinuousHrData hr;
            for (const Value &s : day.value(u"samples").toList()) {
                // A sample of the wrong kind throws and loses the whole day, whereas one with a
                // missing value, a rate of 0 or less or a negative offset is merely left out.
                if (!s.isMap())
                    throw ReadError(QStringLiteral("a sample is not an object"));
                const auto bpm = integerOrNone(s.toMap(), "heartRate");
                const auto seconds = integerOrNone(s.toMap(), "secondsFromDayStart");
                if (!bpm || !seconds || *bpm <= 0 || *seconds < 0)
                    continue;
                // An offset of 3661 seconds gives 01:01:01 on a day without a clock change. There
                // is no upper limit: 90000 seconds falls at 01:00 of the next day but stays in
                // this day's record. A repeated offset keeps the last rate.
                hr.data[date.add(Duration::seconds(*seconds))] = *bpm;
            }
            // A day with no usable sample yields no record. Two elements with the same date yield
            // two records, which are not merged here.
            if (hr.data.empty())
                continue;
            hr.date = date;
            hr.integration = kPolar;
            days.push_back(std::move(hr));
        } catch (const std::exception &e) {
            logger.warning(QStringLiteral("Skipped a day of 24/7 heart rate: %1")
                               .arg(element.toMap().value(u"date").toDisplayString()),
                errorText(e));
        }
    }
    return days;
}

Result<std::vector<ContinuousHrData>> parseHrDataFromJsonString(
    const QString &text, const PolarImportRange &range, Logger &logger)
{
    auto json = parseJson(text);
    // Unreadable text is returned as a failure here, unlike in the nightly recovery parser, which
    // logs it and returns empty maps.
    if (json.isFailure())
        return json.error();
    if (!json.value().isMap())
        return Failure(
            QStringLiteral("A 24/7 heart rate file is not a JSON object"), FailureKind::format);
    return parseHrData(json.value().toMap(), range, logger);
}

} // namespace PolarHistoryHrDataParser

} // namespace velmora
