/*
 * Turns a stored Garmin, Polar, Oura or Apple Health row, with optional stored samples, into a
 * Sleep. Each converter parses its day first and returns that failure, then sets the times,
 * obtains the series through hydrateSleepSamples, copies the figures and calls setClockFields,
 * which needs the date and both times in place. Cells are read through rowColumn and the opt
 * helpers, so a null or unknown column becomes an absent value, and the converter decides per
 * field whether that stays absent or becomes 0. Unreadable fallback series are logged and the
 * night is still returned, while a bad date or bad health_data_json fails the conversion.
 */
#include "features/sleep/domain/mappers/sleep_mappers.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/date_utils.h"
#include "features/sleep/domain/utils/hypnogram_parsers.h"

namespace velmora {
namespace {

// Monday must stay first: the Apple Health converter indexes this list with the weekday number
// minus one.
const QStringList kEnglishWeekdays {QStringLiteral("Monday"), QStringLiteral("Tuesday"),
    QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
    QStringLiteral("Saturday"), QStringLiteral("Sunday")};

// Null, text and an unknown column all give an absent value, so a caller can tell "not recorded"
// from a recorded 0.
std::optional<int64_t> optInt(const TableRow &row, const char *column)
{
    const Value &v = rowColumn(row, QString::fromLatin1(column));
    return v.isNumber() ? std::optional<int64_t>(v.toInt()) : std::nullopt;
}

std::optional<double> optReal(const TableRow &row, const char *column)
{
    const Value &v = rowColumn(row, QString::fromLatin1(column));
    return v.isNumber() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

std::optional<QString> optText(const TableRow &row, const char *column)
{
    const Value &v = rowColumn(row, QString::fromLatin1(column));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Converted to local time because setClockFields takes hours and minutes from it, and those must
// count from local midnight.
DateTime timeOf(const TableRow &row, const char *column)
{
    return rowColumn(row, QString::fromLatin1(column)).toDateTime().toLocal();
}

// 95 minutes become 5700 seconds. An absent value stays absent, so a phase that was not recorded
// does not turn into one of zero length.
std::optional<int64_t> minutesToSeconds(const std::optional<int64_t> &minutes)
{
    return minutes ? std::optional<int64_t>(*minutes * 60) : std::nullopt;
}

// The calendar and clock fields every converter fills the same way.
void setClockFields(Sleep &s)
{
    // The caller must have set startTime, endTime and date by now. A start at 23:30:15 gives 1410
    // minutes, 84615 seconds and hour 23; an end at 07:05 gives 425 minutes, so the end of a night
    // that crosses midnight is smaller than its start. Converters that want other values change
    // them after this call.
    const DateTime start = s.startTime;
    const DateTime end = s.endTime;
    s.startTimeFromMidnightMinutes = start.hour() * 60 + start.minute();
    s.startTimeFromMidnightSeconds = start.hour() * 3600 + start.minute() * 60 + start.second();
    s.endTimeFromMidnightMinutes = end.hour() * 60 + end.minute();
    s.endTimeFromMidnightSeconds = end.hour() * 3600 + end.minute() * 60 + end.second();
    s.startTimeFromMidnightHours = start.hour();
    s.endTimeFromMidnightHours = end.hour();
    s.weekdayNumber = s.date.weekday();
    s.weekday = getWeekDayString(s.date);
}

// Reads a JSON object whose keys are whole seconds after start. With a start of 1700000000000 ms,
// key "60" lands at 1700000060000 ms. Bad input is logged under the name in what and does not fail
// the night.
template<typename V>
void parseOffsetSeries(const std::optional<QString> &text, const DateTime &start,
    std::map<DateTime, V> &out, const char *what)
{
    // An absent text is normal and leaves out untouched, without a warning.
    if (!text)
        return;
    auto parsed = parseJson(*text);
    if (parsed.isFailure() || !parsed.value().isMap()) {
        getLogger("sleep").warning(QStringLiteral("Error parsing %1 samples: not a JSON object")
                                       .arg(QString::fromLatin1(what)));
        return;
    }
    for (const auto &[key, value] : parsed.value().toMap()) {
        bool ok = false;
        const qlonglong offset = key.toLongLong(&ok);
        // A double series takes any number; any other series insists on an integer value.
        const bool valueOk = std::is_same_v<V, double> ? value.isNumber() : value.isInt();
        if (!ok || !valueOk) {
            getLogger("sleep").warning(QStringLiteral("Error parsing %1 samples: bad entry %2")
                                           .arg(QString::fromLatin1(what), key));
            // The first bad entry ends the reading, and entries stored before it stay in out.
            return;
        }
        const DateTime time
            = DateTime::fromMillisecondsSinceEpoch(start.millisecondsSinceEpoch() + offset * 1000);
        // Must be a compile-time choice on V, matching the check of valueOk above.
        if constexpr (std::is_same_v<V, double>)
            out[time] = value.toDouble();
        else
            out[time] = value.toInt();
    }
}

} // namespace

// Gives a reference in both cases, which is why the null for an unknown column is static. A
// reference to a real cell depends on the row, so copy the value if it has to outlast it.
const Value &rowColumn(const TableRow &row, QStringView column)
{
    static const Value null;
    const int i = row.table().indexOfColumn(column);
    return i < 0 ? null : row.values()[size_t(i)];
}

// Only the first ten characters count, so "2024-03-05T22:10:00" gives 5 March 2024 at the start of
// that local day. Empty text or an impossible day such as "2024-02-30" fails with
// FailureKind::parse.
Result<DateTime> parseSleepDay(const QString &text)
{
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return Failure(QStringLiteral("Invalid date format: ") + text, FailureKind::parse);
    return DateTime::fromLocalDate(d);
}

// Heart rate figures come from the samples, most others from the row, and HRV from either. The
// date is the row's calendar_date, not the day of start_time.
Result<Sleep> sleepFromGarmin(const TableRow &row, const std::optional<SleepSamplesData> &stored)
{
    auto date = parseSleepDay(rowColumn(row, u"calendar_date").toString());
    if (date.isFailure())
        return date.error();
    Sleep s;
    s.data = Value(row.columnMap(false));
    s.integration = QStringLiteral("garmin");
    s.id = rowColumn(row, u"summary_id").toString();
    s.type = QStringLiteral("long_sleep");
    s.date = date.value();
    s.startTime = timeOf(row, "start_time");
    s.endTime = timeOf(row, "end_time");
    // The lambda builds series from the text columns of the row itself. It captures s by reference
    // and reads s.startTime as the zero point of the offsets, so the start time has to be set
    // before this call.
    const auto samples = hydrateSleepSamples(stored, [&] {
        HydratedSleepSamples fallback;
        const QString levels = rowColumn(row, u"sleep_levels_map").toString();
        if (!levels.isEmpty())
            fallback.sleepPhaseSamples = parseGarminHypnogram(levels, s.startTime);
        parseOffsetSeries(
            optText(row, "time_offset_sleep_spo2"), s.startTime, fallback.spo2Samples, "SpO2");
        parseOffsetSeries(optText(row, "time_offset_sleep_respiration"), s.startTime,
            fallback.breathingSamples, "respiration");
        return fallback;
    });
    s.duration = optInt(row, "duration_in_seconds").value_or(0);
    // Without heart rate samples the average and maximum are 0 but the minimum is absent; test
    // hrMin, not hrAvg, to see whether there was data.
    s.hrAvg = averageIntSample(samples.hrSamples).value_or(0);
    s.hrMax = maxIntSample(samples.hrSamples).value_or(0);
    s.hrMin = minIntSample(samples.hrSamples);
    const auto hrvMin = optInt(row, "hrv_min");
    const auto hrvMax = optInt(row, "hrv_max");
    s.hrvMin = hrvMin;
    s.hrvMax = hrvMax.value_or(0);
    s.hrvAvg = optInt(row, "hrv_average").value_or(0);
    // The samples step in only when the row has neither bound, and then replace the average too.
    // With samples 40 and 60, both bounds null and a stored average of 55, the night gets 40, 60
    // and 50. If the row has just hrv_max 80, the samples are ignored and the minimum stays
    // absent.
    if (!samples.hrvSamples.empty() && !hrvMin && !hrvMax) {
        s.hrvMin = minIntSample(samples.hrvSamples);
        s.hrvMax = maxIntSample(samples.hrvSamples).value_or(0);
        s.hrvAvg = averageIntSample(samples.hrvSamples).value_or(0);
    }
    s.remDuration = optInt(row, "rem_sleep_in_seconds");
    s.deepSleepDuration = optInt(row, "deep_sleep_duration_in_seconds");
    s.lightSleepDuration = optInt(row, "light_sleep_duration_in_seconds");
    s.awakeDuration = optInt(row, "awake_duration_in_seconds");
    s.breathingAvg = averageDoubleSample(samples.breathingSamples).value_or(0.0);
    s.sleepScore = optInt(row, "sleep_score");
    // Same column as duration, but left absent when the row has no value, where duration becomes
    // 0.
    s.totalTimeInBed = optInt(row, "duration_in_seconds");
    s.hrSamples = samples.hrSamples;
    s.hrvSamples = samples.hrvSamples;
    s.breathingSamples = samples.breathingSamples;
    s.hypnogram = samples.sleepPhaseSamples;
    s.spo2Samples = samples.spo2Samples;
    s.stressSamples = samples.stressSamples;
    s.stressAvg = optInt(row, "stress_average");
    s.stressMin = optInt(row, "stress_min");
    s.stressMax = optInt(row, "stress_max");
    s.unmeasurableSleepDuration = optInt(row, "unmeasurable_sleep_in_seconds");
    s.totalNapDuration = optInt(row, "total_nap_duration_in_seconds");
    s.startTimeOffsetInSeconds = optInt(row, "start_time_offset_in_seconds");
    s.sleepScoreDuration = optText(row, "sleep_score_duration");
    s.sleepScoreStress = optText(row, "sleep_score_stress");
    s.sleepScoreAwakeCount = optText(row, "sleep_score_awake_count");
    s.sleepScoreRemPercentage = optText(row, "sleep_score_rem_percentage");
    s.sleepScoreRestlessness = optText(row, "sleep_score_restlessness");
    s.sleepScoreLightPercentage = optText(row, "sleep_score_light_percentage");
    s.sleepScoreDeepPercentage = optText(row, "sleep_score_deep_percentage");
    s.providerKeyOverride = buildSleepProviderKey(s.integration);
    s.providerLabelOverride = defaultSleepProviderLabel(s.integration);
    setClockFields(s);
    return s;
}

Result<Sleep> sleepFromPolar(const TableRow &row, const std::optional<SleepSamplesData> &stored)
{
    const QString day = rowColumn(row, u"date").toString();
    auto date = parseSleepDay(day);
    if (date.isFailure())
        return date.error();
    Sleep s;
    s.data = Value(row.columnMap(false));
    s.integration = QStringLiteral("polar");
    // Built from the date, as in "2024-03-05-polar", so two rows of the same date would give the
    // same id.
    s.id = day + QStringLiteral("-polar");
    s.type = QStringLiteral("sleep");
    s.date = date.value();
    s.startTime = timeOf(row, "start_time");
    s.endTime = timeOf(row, "end_time");
    // The row offers no series of its own to fall back on, so the fallback is empty.
    const auto samples = hydrateSleepSamples(stored, [] { return HydratedSleepSamples {}; });
    // The full span from start to end, interruptions included: 23:00 to 07:00 gives 28800 seconds.
    // It needs both times set above and does not come from a duration column.
    s.duration = s.endTime.difference(s.startTime).inSeconds();
    // The stored average wins; samples are used only when it is null, and with neither hrAvg keeps
    // the value a new Sleep has.
    if (auto avg = optInt(row, "heart_rate_avg"))
        s.hrAvg = *avg;
    else if (!samples.hrSamples.empty()) {
        int64_t sum = 0;
        for (const auto &[t, v] : samples.hrSamples)
            sum += v;
        // Integer division drops the fraction: 50, 51 and 53 add up to 154 and give 51. The check
        // for an empty series above also keeps this from dividing by zero.
        s.hrAvg = sum / int64_t(samples.hrSamples.size());
    }
    s.hrMax = maxIntSample(samples.hrSamples).value_or(0);
    s.hrMin = minIntSample(samples.hrSamples);
    s.hrvAvg = optInt(row, "hrv_avg").value_or(0);
    // The row supplies the average but not the bounds, so these come from the samples: 0 for a
    // missing maximum, absent for a missing minimum.
    s.hrvMax = maxIntSample(samples.hrvSamples).value_or(0);
    s.hrvMin = minIntSample(samples.hrvSamples);
    s.remDuration = optInt(row, "rem_sleep");
    s.deepSleepDuration = optInt(row, "deep_sleep");
    s.lightSleepDuration = optInt(row, "light_sleep");
    s.awakeDuration = optInt(row, "total_interruption_duration");
    s.breathingAvg = optReal(row, "breathing_rate_avg").value_or(0.0);
    s.breathingMax = maxDoubleSample(samples.breathingSamples).value_or(0.0);
    s.breathingMin = minDoubleSample(samples.breathingSamples);
    s.sleepScore = optInt(row, "sleep_score");
    // The recharge status takes the place of the readiness score, and a null becomes 0, whereas
    // the Oura converter leaves a missing score absent.
    s.readinessScore = optInt(row, "nightly_recharge_status").value_or(0);
    s.hrSamples = samples.hrSamples;
    s.hrvSamples = samples.hrvSamples;
    s.breathingSamples = samples.breathingSamples;
    s.hypnogram = samples.sleepPhaseSamples;
    s.providerKeyOverride = buildSleepProviderKey(s.integration);
    s.providerLabelOverride = defaultSleepProviderLabel(s.integration);
    setClockFields(s);
    return s;
}

// Durations are taken over unscaled, unlike the Apple Health ones, and the type is the row's own
// rather than a fixed text.
Result<Sleep> sleepFromOura(const TableRow &row, const std::optional<SleepSamplesData> &stored)
{
    auto date = parseSleepDay(rowColumn(row, u"day").toString());
    if (date.isFailure())
        return date.error();
    Sleep s;
    s.data = Value(row.columnMap(false));
    s.integration = QStringLiteral("oura");
    s.id = rowColumn(row, u"id").toString();
    s.type = rowColumn(row, u"type").toString();
    s.date = date.value();
    s.startTime = timeOf(row, "bedtime_start");
    s.endTime = timeOf(row, "bedtime_end");
    const auto samples = hydrateSleepSamples(stored, [] { return HydratedSleepSamples {}; });
    s.duration = optInt(row, "total_sleep_duration").value_or(0);
    // The average is stored as a real and cut to a whole number, not rounded: 54.8 becomes 54.
    s.hrAvg = int64_t(optReal(row, "average_heart_rate").value_or(0.0));
    s.hrMax = maxIntSample(samples.hrSamples).value_or(0);
    // The lowest rate is a column of the row, while the highest has to be found in the samples.
    s.hrMin = optInt(row, "lowest_heart_rate");
    s.hrvAvg = optInt(row, "average_hrv").value_or(0);
    s.hrvMax = maxIntSample(samples.hrvSamples).value_or(0);
    s.hrvMin = minIntSample(samples.hrvSamples);
    s.remDuration = optInt(row, "rem_sleep_duration");
    s.deepSleepDuration = optInt(row, "deep_sleep_duration");
    s.lightSleepDuration = optInt(row, "light_sleep_duration");
    s.awakeDuration = optInt(row, "awake_time");
    s.breathingAvg = optReal(row, "average_breath");
    s.sleepScore = optInt(row, "sleep_score");
    s.readinessScore = optInt(row, "readiness_score");
    s.latency = optInt(row, "latency");
    s.totalTimeInBed = optInt(row, "time_in_bed");
    s.hrSamples = samples.hrSamples;
    s.hrvSamples = samples.hrvSamples;
    s.hypnogram = samples.sleepPhaseSamples;
    s.providerKeyOverride = buildSleepProviderKey(s.integration);
    s.providerLabelOverride = defaultSleepProviderLabel(s.integration);
    setClockFields(s);
    // An early-morning start belongs to the evening before on the clock graph.
    if (s.startTime.hour() < 12) {
        // This has to follow setClockFields, which would overwrite it. A start at 00:30 becomes 30
        // + 1440 = 1470 minutes and hour 24, placing it after a start at 23:30, which stays at
        // 1410 and 23.
        s.startTimeFromMidnightMinutes += 1440;
        s.startTimeFromMidnightHours += 24;
    }
    return s;
}

// With processSamples false the hypnogram text of the row is not parsed, so the fallback is empty.
// The stored samples are handed to hydrateSleepSamples either way.
Result<Sleep> sleepFromAppleHealth(
    const TableRow &row, const std::optional<SleepSamplesData> &stored, bool processSamples)
{
    auto date = parseSleepDay(rowColumn(row, u"day").toString());
    if (date.isFailure())
        return date.error();
    ValueMap data;
    if (const auto json = optText(row, "health_data_json")) {
        auto parsed = parseJson(*json);
        // Stricter than the hypnogram below: this text becomes the night's data, so a broken one
        // fails the whole conversion. A null column is accepted and leaves the data empty.
        if (parsed.isFailure() || !parsed.value().isMap())
            return Failure(
                QStringLiteral("health_data_json is not a JSON object"), FailureKind::parse);
        data = parsed.value().toMap();
    }
    Sleep s;
    s.data = Value(data);
    // A copy, so the percentages added below reach integrationData while s.data keeps just what
    // the JSON held.
    ValueMap extra = data;
    if (auto v = optReal(row, "rem_sleep_percentage"))
        extra.insert(QStringLiteral("rem_sleep_percentage"), *v);
    if (auto v = optReal(row, "deep_sleep_percentage"))
        extra.insert(QStringLiteral("deep_sleep_percentage"), *v);
    if (auto v = optReal(row, "light_sleep_percentage"))
        extra.insert(QStringLiteral("light_sleep_percentage"), *v);
    // The key differs from the column here: awake_percentage is stored as awake_sleep_percentage,
    // in line with the three phase keys above.
    if (auto v = optReal(row, "awake_percentage"))
        extra.insert(QStringLiteral("awake_sleep_percentage"), *v);
    s.integrationData = extra;
    s.integration = QStringLiteral("apple_health");
    s.id = rowColumn(row, u"id").toString();
    s.type = QStringLiteral("sleep");
    s.date = date.value();
    s.startTime = timeOf(row, "bedtime_start");
    s.endTime = timeOf(row, "bedtime_end");
    const auto hypnogramJson = optText(row, "hypnogram_json");
    const auto samples = hydrateSleepSamples(stored, [&] {
        HydratedSleepSamples fallback;
        if (!processSamples || !hypnogramJson)
            return fallback;
        auto parsed = parseJson(*hypnogramJson);
        if (parsed.isFailure() || !parsed.value().isMap()) {
            getLogger("sleep").warning(
                QStringLiteral("Error parsing hypnogram: not a JSON object"));
            return fallback;
        }
        for (const auto &[key, value] : parsed.value().toMap()) {
            // The keys are written-out times rather than offsets from the start, so s.startTime
            // plays no part here.
            auto time = DateTime::tryParse(key);
            if (!time) {
                getLogger("sleep").warning(
                    QStringLiteral("Error parsing hypnogram: bad time ") + key);
                // One unreadable time discards the whole hypnogram, including phases already read,
                // so no partial night is shown. parseOffsetSeries, by contrast, keeps what it had.
                fallback.sleepPhaseSamples.clear();
                return fallback;
            }
            const QString name = value.toString();
            // Phases are stored by name and compared with sleepPhaseName, so changing those names
            // would make older texts unrecognised. A name that matches none of the four counts as
            // awake.
            std::optional<SleepPhase> phase;
            for (SleepPhase p :
                {SleepPhase::awake, SleepPhase::light, SleepPhase::deep, SleepPhase::rem})
                if (sleepPhaseName(p) == name)
                    phase = p;
            fallback.sleepPhaseSamples[*time] = phase.value_or(SleepPhase::awake);
        }
        return fallback;
    });
    // The row holds whole minutes; a night carries seconds whatever its source.
    s.duration = optInt(row, "total_sleep_duration").value_or(0) * 60;
    // The optional durations go through minutesToSeconds so that null stays absent, while the
    // total above becomes 0 when it is null.
    s.remDuration = minutesToSeconds(optInt(row, "rem_sleep_duration"));
    s.deepSleepDuration = minutesToSeconds(optInt(row, "deep_sleep_duration"));
    s.lightSleepDuration = minutesToSeconds(optInt(row, "light_sleep_duration"));
    s.awakeDuration = minutesToSeconds(optInt(row, "awake_duration"));
    s.unrecognizedSleepDuration = minutesToSeconds(optInt(row, "unrecognized_sleep_duration"));
    s.latency = minutesToSeconds(optInt(row, "latency"));
    // These figures come from the row even when samples exist, so they need not match the series
    // copied below.
    s.hrAvg = optInt(row, "heart_rate_avg").value_or(0);
    s.hrMax = optInt(row, "heart_rate_max").value_or(0);
    s.hrMin = optInt(row, "heart_rate_min");
    s.hrvAvg = optInt(row, "hrv_avg").value_or(0);
    s.hrvMax = optInt(row, "hrv_max").value_or(0);
    s.hrvMin = optInt(row, "hrv_min");
    s.breathingAvg = optReal(row, "breathing_rate_avg");
    s.breathingMax = optReal(row, "breathing_rate_max");
    s.breathingMin = optReal(row, "breathing_rate_min");
    s.deviceId = optText(row, "source_device_id");
    s.hrSamples = samples.hrSamples;
    s.hrvSamples = samples.hrvSamples;
    s.breathingSamples = samples.breathingSamples;
    s.hypnogram = samples.sleepPhaseSamples;
    s.spo2Samples = samples.spo2Samples;
    const auto sourceId = optText(row, "source_device_id");
    const auto sourceName = optText(row, "source_name");
    // Source id and name go into the key and label along with the integration, which the other
    // three converters pass alone.
    s.providerKeyOverride = buildSleepProviderKey(s.integration, sourceId, sourceName);
    s.providerLabelOverride = buildSleepProviderLabel(s.integration, sourceId, sourceName);
    setClockFields(s);
    // Replaces the text from setClockFields with the fixed English name and relies on the
    // weekdayNumber set there. Weekdays run from 1 for Monday to 7 for Sunday, so 3 picks index 2,
    // Wednesday.
    s.weekday = kEnglishWeekdays[int(s.weekdayNumber) - 1];
    // Both hour fields are set to 0 for this source, after setClockFields has filled them. The
    // minute and second fields keep the real clock time, so read those for an Apple Health night.
    s.startTimeFromMidnightHours = 0;
    s.endTimeFromMidnightHours = 0;
    return s;
}

} // namespace velmora
