/*
 * Builds one sleep record per night of a sleep result file, joining the night's own JSON with an
 * optional score object, heart-rate samples and the nightly recovery maps handed in through the
 * context. The public entry points parse the text, look up the score by the night's date text and
 * pass each night to a single builder. Its readers throw on missing required values and wrong
 * kinds; the per-night function turns that into a failure, which the file loop logs before going
 * on with the next night. Recovery data is found by the night's local midnight, so the context's
 * maps must use the same key.
 */
#include "features/integrations/polar/history_file_parsing/polar_sleep_parser.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/iso8601_duration.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmora {

namespace {

const QString kPolar = QStringLiteral("polar");
// Used twice: as the spacing of the points repeated between two state changes, and as the length
// credited to the last point, which has no successor.
constexpr int64_t kHypnogramStepSeconds = 30;

// Thrown by the readers below and caught in `parseSleepEntryWithScoreAndHr`, so a new caller of
// these readers needs a `catch` of its own.
struct ReadError : std::runtime_error
{
    explicit ReadError(const QString &what) : std::runtime_error(what.toStdString()) { }
};

// Halves go away from zero: 62.5 becomes 63 and -62.5 becomes -63.
int64_t roundHalfAway(double v)
{
    return int64_t(std::llround(v));
}

// Returns a reference, not a copy, so `map` must outlive its use.
const ValueMap &requiredObject(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (!v.isMap())
        throw ReadError(
            QStringLiteral("\"%1\" is missing or not an object").arg(QLatin1String(key)));
    return v.toMap();
}

// A null pointer means absent or null, while a value of another kind throws. The pointer leads
// into `map` and must not be used after it.
const ValueMap *optionalObject(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return nullptr;
    if (!v.isMap())
        throw ReadError(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
    return &v.toMap();
}

std::optional<QString> optionalText(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw ReadError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return v.toString();
}

QString requiredText(const ValueMap &map, const char *key)
{
    auto t = optionalText(map, key);
    if (!t)
        throw ReadError(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *t;
}

// Takes ISO 8601 durations: "PT7H30M" gives 27000. `key` serves only the error message.
int64_t seconds(const QString &text, const char *key)
{
    const auto d = parseIso8601Duration(text);
    if (d.isFailure())
        throw ReadError(
            QStringLiteral("\"%1\" is not a duration: %2").arg(QLatin1String(key), text));
    return d.value().inSeconds();
}

std::optional<int64_t> optionalSeconds(const ValueMap &map, const char *key)
{
    const auto t = optionalText(map, key);
    return t ? std::optional(seconds(*t, key)) : std::nullopt;
}

DateTime instant(const QString &text, const char *key)
{
    bool outsideYears = false;
    const auto t = parseHeldDate(text, &outsideYears);
    if (outsideYears)
        throw ReadError(outsideHeldYears(QStringLiteral("\"%1\"").arg(QLatin1String(key)), text));
    if (!t)
        throw ReadError(
            QStringLiteral("\"%1\" is not a date-time: %2").arg(QLatin1String(key), text));
    return *t;
}

DateTime midnightOf(const DateTime &t)
{
    return DateTime::fromLocalDate(t.toLocal().date());
}

// Absent and null read as 0.0, so the result cannot tell a missing number from a real zero.
double optionalNumber(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return 0.0;
    if (!v.isNumber())
        throw ReadError(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    return v.toDouble();
}

// An unknown state counts as awake and raises no error, so a new state name would add to the awake
// time.
SleepPhase phaseOf(const QString &state)
{
    if (state == QLatin1String("REM"))
        return SleepPhase::rem;
    if (state == QLatin1String("NONREM1") || state == QLatin1String("NONREM2"))
        return SleepPhase::light;
    if (state == QLatin1String("NONREM3") || state == QLatin1String("NONREM4"))
        return SleepPhase::deep;
    return SleepPhase::awake;
}

// Runs from 5 for the best rating down to 1. An absent rating and an unknown text both give 0.
int64_t ratingScore(const std::optional<QString> &rating)
{
    if (!rating)
        return 0;
    static const std::pair<const char *, int64_t> scores[]
        = {{"SLEPT_VERY_WELL", 5}, {"SLEPT_QUITE_WELL", 4}, {"SLEPT_NORMALLY", 3},
            {"SLEPT_QUITE_BAD", 2}, {"SLEPT_VERY_BAD", 1}};
    for (const auto &[name, score] : scores)
        if (*rating == QLatin1String(name))
            return score;
    return 0;
}

// Turns the list of changes into evenly spaced points, each state lasting until the next change.
// Everything is read into `steps` first, because filling a gap needs the offset of the following
// change.
PhaseSamples hypnogramOf(const DateTime &sleepStart, const Value &changes)
{
    if (!changes.isList())
        throw ReadError(QStringLiteral("\"sleepStateChanges\" is missing or not a list"));
    std::vector<std::pair<int64_t, SleepPhase>> steps;
    for (const Value &c : changes.toList()) {
        if (!c.isMap())
            throw ReadError(QStringLiteral("a sleep state change is not an object"));
        steps.emplace_back(seconds(requiredText(c.toMap(), "offsetFromStart"), "offsetFromStart"),
            phaseOf(requiredText(c.toMap(), "state")));
    }
    PhaseSamples hypnogram;
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto [offset, phase] = steps[i];
        hypnogram[sleepStart.add(Duration::seconds(offset))] = phase;
        if (i + 1 < steps.size()) {
            const int64_t gap = steps[i + 1].first - offset;
            // With light sleep at 0 s and REM at 70 s, light is written at 0, 30 and 60, and the
            // next round writes REM at 70. The strict `<` keeps the filling off the next change's
            // own time. The last state gets a single point, and a gap of zero or less adds none.
            for (int64_t added = kHypnogramStepSeconds; added < gap; added += kHypnogramStepSeconds)
                hypnogram[sleepStart.add(Duration::seconds(offset + added))] = phase;
        }
    }
    return hypnogram;
}

struct PhaseTimes
{
    int64_t awake = 0, rem = 0, light = 0, deep = 0;
};

PhaseTimes phaseTimesOf(const PhaseSamples &hypnogram)
{
    PhaseTimes t;
    for (auto it = hypnogram.begin(); it != hypnogram.end(); ++it) {
        const auto next = std::next(it);
        // Each point lasts until the next one. For light at 0, 30 and 60 s and a final REM at 70
        // s, light gets 30 + 30 + 10 = 70 s and REM gets the fixed 30 s.
        const int64_t s = next == hypnogram.end()
            ? kHypnogramStepSeconds
            : (next->first.millisecondsSinceEpoch() - it->first.millisecondsSinceEpoch()) / 1000;
        switch (it->second) {
        case SleepPhase::awake:
            t.awake += s;
            break;
        case SleepPhase::rem:
            t.rem += s;
            break;
        case SleepPhase::light:
            t.light += s;
            break;
        case SleepPhase::deep:
            t.deep += s;
            break;
        }
    }
    return t;
}

// Counts from the midnight of the instant's own local day: 23:30 gives 84600 and 00:30 gives 1800
// on days without a clock change. A night's end can thus have a smaller value than its start.
int64_t secondsFromMidnight(const DateTime &t)
{
    return (t.millisecondsSinceEpoch() - midnightOf(t).millisecondsSinceEpoch()) / 1000;
}

QString weekdayName(int day)
{
    static const char *const names[]
        = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // QDate numbers Monday as 1 and Sunday as 7; the clamp keeps any other number inside the
    // table.
    return QString::fromLatin1(names[std::clamp(day, 1, 7) - 1]);
}

/// The window of a night's heart rate: from a minute before it began until it ended, across
/// midnight.
IntSamples heartRateDuring(
    const std::vector<GenericPeriodEntity> &samples, const DateTime &start, const DateTime &end)
{
    const int64_t from = start.millisecondsSinceEpoch() - 60000;
    const int64_t to = end.millisecondsSinceEpoch();
    IntSamples during;
    for (const GenericPeriodEntity &s : samples) {
        const int64_t ms = s.timestamp.millisecondsSinceEpoch();
        // Both ends are exclusive: a sample exactly one minute before the start, or exactly at the
        // end, is left out.
        if (ms > from && ms < to)
            during[s.timestamp] = int64_t(s.value);
    }
    return during;
}

// Keeps samples after `start` and before `end`; one at either instant is dropped.
template<typename Map>
Map strictlyWithin(const Map &samples, const DateTime &start, const DateTime &end)
{
    Map within;
    for (const auto &[t, v] : samples)
        if (start < t && t < end)
            within[t] = v;
    return within;
}

// The wider fallback for when the strict window is empty: it goes by local calendar day and
// ignores the time.
template<typename Map> Map onDays(const Map &samples, std::initializer_list<QDate> days)
{
    Map kept;
    for (const auto &[t, v] : samples)
        if (std::find(days.begin(), days.end(), t.toLocal().date()) != days.end())
            kept[t] = v;
    return kept;
}

// Reads and checks the night's JSON first and fills the record after that. A throw at any point
// discards the whole night, so no partly filled record is returned. `date` is the night's day in
// the export, which may differ from the day on which `start` falls.
Sleep parseNight(const ValueMap &night, const std::optional<ValueMap> &score,
    const PolarSleepContext &context, const DateTime &date)
{
    const ValueMap &evaluation = requiredObject(night, "evaluation");
    const QString sleepType = requiredText(evaluation, "sleepType");
    // Needed even when "asleepDuration" is present, though it then does not affect the result; it
    // stands in as the duration only when that one is missing.
    const int64_t span = seconds(requiredText(evaluation, "sleepSpan"), "sleepSpan");
    const auto asleep = optionalSeconds(evaluation, "asleepDuration");
    const ValueMap &result = requiredObject(night, "sleepResult");
    const ValueMap &hypnogramObject = requiredObject(result, "hypnogram");
    const DateTime start = instant(requiredText(hypnogramObject, "sleepStart"), "sleepStart");
    const DateTime end = instant(requiredText(hypnogramObject, "sleepEnd"), "sleepEnd");
    const PhaseSamples hypnogram = hypnogramOf(start, hypnogramObject.value(u"sleepStateChanges"));

    PhaseTimes phases;
    // Once the key exists, all four durations are required, and a missing one rejects the night
    // instead of falling back to the hypnogram. The totals are derived from the hypnogram only
    // when the key is absent.
    if (evaluation.contains(u"phaseDurations")) {
        const ValueMap &d = requiredObject(evaluation, "phaseDurations");
        phases.rem = seconds(requiredText(d, "rem"), "rem");
        phases.deep = seconds(requiredText(d, "deep"), "deep");
        phases.light = seconds(requiredText(d, "light"), "light");
        phases.awake = seconds(requiredText(d, "wake"), "wake");
    } else {
        phases = phaseTimesOf(hypnogram);
    }
    // Without a goal of its own the night gets 8 hours, 28800 seconds.
    const int64_t sleepGoal = optionalSeconds(hypnogramObject, "sleepGoal").value_or(8 * 3600);
    const int64_t rating = ratingScore(optionalText(hypnogramObject, "rating"));
    int64_t cycles = 0;
    if (const ValueMap *c = optionalObject(result, "sleepCycles"))
        if (const ValueMap *inner = optionalObject(*c, "cycles")) {
            const Value &models = inner->value(u"sleepCycleModels");
            if (!models.isNull() && !models.isList())
                throw ReadError(QStringLiteral("\"sleepCycleModels\" is not a list"));
            cycles = int64_t(models.toList().size());
        }
    double continuity = 0.0;
    int64_t continuityClass = 0;
    if (const ValueMap *a = optionalObject(evaluation, "analysis")) {
        continuity = optionalNumber(*a, "continuityIndex");
        const Value &cls = a->value(u"continuityClass");
        if (!cls.isNull() && !cls.isInt())
            throw ReadError(QStringLiteral("\"continuityClass\" is not an integer"));
        continuityClass = cls.toInt();
    }
    // Total, short and long, in this order; the extras below pick them by index.
    int64_t interruptions[3] = {0, 0, 0};
    if (const ValueMap *i = optionalObject(evaluation, "interruptions")) {
        interruptions[0] = optionalSeconds(*i, "totalDuration").value_or(0);
        interruptions[1] = optionalSeconds(*i, "shortDuration").value_or(0);
        interruptions[2] = optionalSeconds(*i, "longDuration").value_or(0);
    }
    ValueMap scores;
    // Without a score result the map stays empty and `scoreOf` gives 0.0 for each key.
    // "has_score_data" in the extras tells whether a score object was passed at all.
    if (score && score->contains(u"sleepScoreResult")) {
        const ValueMap &r = requiredObject(*score, "sleepScoreResult");
        for (const char *key : {"sleepScore", "groupDurationScore", "groupSolidityScore",
                 "groupRefreshScore", "remScore", "n3Score", "continuityScore",
                 "longInterruptionsScore", "efficiencyScore"})
            scores.insert(QLatin1String(key), optionalNumber(r, key));
    }
    const auto scoreOf
        = [&](const char *key) { return scores.value(QString::fromLatin1(key)).toDouble(0.0); };

    Sleep s;
    // Keeps the night's whole JSON object beside the values derived from it.
    s.data = Value(night);
    s.integration = kPolar;
    // Built from the date alone, such as "polar_2024-03-05", so reading the same night again gives
    // the same id, and two results for one date share it.
    s.id = QStringLiteral("polar_") + date.toLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    s.type = sleepType;
    s.date = date;
    s.startTime = start;
    s.endTime = end;
    s.duration = asleep.value_or(span);
    s.unrecognizedSleepDuration = 0;
    s.remDuration = phases.rem;
    s.deepSleepDuration = phases.deep;
    s.lightSleepDuration = phases.light;
    s.awakeDuration = phases.awake;
    s.sleepScore = roundHalfAway(scoreOf("sleepScore"));
    s.hypnogram = hypnogram;
    // Taken from the day sleep began, not from `date`: a night dated Tuesday that started on
    // Monday at 23:00 is a Monday. A start after midnight gives the later day.
    const int weekday = start.toLocal().date().dayOfWeek();
    s.weekday = weekdayName(weekday);
    s.weekdayNumber = weekday;
    s.startTimeFromMidnightSeconds = secondsFromMidnight(start);
    s.startTimeFromMidnightMinutes = s.startTimeFromMidnightSeconds / 60;
    s.endTimeFromMidnightSeconds = secondsFromMidnight(end);
    s.endTimeFromMidnightMinutes = s.endTimeFromMidnightSeconds / 60;

    // Heart rate during the night.
    s.hrMin = 0;
    // Without heart rate in the context, only the minimum set above is filled in here.
    if (!context.heartRate.empty()) {
        s.hrSamples = heartRateDuring(context.heartRate, start, end);
        int64_t sum = 0, n = 0, max = 0;
        std::optional<int64_t> min;
        // Each figure has its own filter: the average takes rates above 0, the minimum those above
        // 0 and below 300, the maximum every sample. For 0, 50, 60 and 320 the average is 430 / 3,
        // rounded to 143, the minimum 50 and the maximum 320.
        for (const auto &[t, bpm] : s.hrSamples) {
            if (bpm > 0) {
                sum += bpm;
                ++n;
            }
            max = std::max(max, bpm);
            if (bpm > 0 && bpm < 300)
                min = min ? std::min(*min, bpm) : bpm;
        }
        s.hrAvg = n ? roundHalfAway(double(sum) / double(n)) : 0;
        s.hrMax = max;
        s.hrMin = min.value_or(0);
    }

    // Variability, breathing and the recovery's charge.
    s.hrvMin = 0;
    std::optional<double> ansCharge;
    std::optional<int64_t> ansChargeStatus;
    // Must be formed as the keys of the recovery maps are, by local midnight, or neither lookup
    // finds its night.
    const DateTime key = midnightOf(date);
    if (auto p = context.recoveryDataPoints.find(key); p != context.recoveryDataPoints.end()) {
        // The summary's average comes first. The one computed from the series is used further down
        // only if this leaves 0.
        s.hrvAvg = p->second.meanNightlyRecoveryRmssd.value_or(0);
        ansCharge = p->second.ansStatus;
        ansChargeStatus = p->second.ansRate;
    }
    if (auto p = context.recoverySamples.find(key); p != context.recoverySamples.end()) {
        // Maximum and minimum cover the whole recovery series, while the samples kept below are
        // cut to the sleep window, so the extremes may lie outside those samples.
        s.hrvMax = polarHrvMax(p->second);
        s.hrvMin = polarHrvMin(p->second);
        if (s.hrvAvg == 0)
            s.hrvAvg = polarHrvAverage(p->second);
        RealSamples hrv = strictlyWithin(p->second.hrvSamples, start, end);
        // With nothing inside the window, the samples of the start's local day are taken instead.
        // The end's day is not included, unlike in the breathing fallback below.
        if (hrv.empty())
            hrv = onDays(p->second.hrvSamples, {start.toLocal().date()});
        for (const auto &[t, v] : hrv)
            s.hrvSamples[t] = roundHalfAway(v);
        if (!p->second.breathingSamples.empty()) {
            RealSamples breathing = strictlyWithin(p->second.breathingSamples, start, end);
            if (breathing.empty())
                breathing = onDays(
                    p->second.breathingSamples, {start.toLocal().date(), end.toLocal().date()});
            if (!breathing.empty()) {
                // The figures cover only the samples that were kept, unlike those for variability.
                // Starting from the first value is possible because the map is known not to be
                // empty; with no samples the breathing fields are left untouched.
                double sum = 0, lo = breathing.begin()->second, hi = lo;
                for (const auto &[t, v] : breathing) {
                    sum += v;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                s.breathingMax = hi;
                s.breathingMin = lo;
                s.breathingAvg = sum / double(breathing.size());
                s.breathingSamples = std::move(breathing);
            }
        }
    }

    // The samples are stored again under ISO 8601 text keys, since the extras are a map with text
    // keys. With no samples the entry below is null rather than an empty map.
    ValueMap hrvByText;
    for (const auto &[t, v] : s.hrvSamples)
        hrvByText.insert(t.toIso8601String(), v);
    ValueMap extras {
        {QStringLiteral("continuity"), continuity},
        {QStringLiteral("continuity_class"), continuityClass},
        {QStringLiteral("total_interruption_duration"), interruptions[0]},
        {QStringLiteral("short_interruption_duration"), interruptions[1]},
        {QStringLiteral("long_interruption_duration"), interruptions[2]},
        {QStringLiteral("sleep_charge"), int64_t(0)},
        {QStringLiteral("sleep_goal"), sleepGoal},
        {QStringLiteral("sleep_rating"), rating},
        {QStringLiteral("sleep_cycles"), cycles},
        {QStringLiteral("group_duration_score"), scoreOf("groupDurationScore")},
        {QStringLiteral("group_solidity_score"), scoreOf("groupSolidityScore")},
        {QStringLiteral("group_efficiency_score"), scoreOf("efficiencyScore")},
        {QStringLiteral("group_regeneration_score"), scoreOf("groupRefreshScore")},
        {QStringLiteral("sleep_type"), sleepType},
        {QStringLiteral("rem_score"), scoreOf("remScore")},
        {QStringLiteral("deep_score"), scoreOf("n3Score")},
        {QStringLiteral("continuity_score"), scoreOf("continuityScore")},
        {QStringLiteral("long_interruptions_score"), scoreOf("longInterruptionsScore")},
        {QStringLiteral("has_score_data"), score.has_value()},
        {QStringLiteral("hr_min"), s.hrMin.value_or(0)},
        {QStringLiteral("hrv_samples"), hrvByText.isEmpty() ? Value() : Value(hrvByText)},
    };
    // These two keys exist only when the recovery summary had a value, so a reader must allow for
    // their absence; most other extras fall back to 0.
    if (ansCharge)
        extras.insert(QStringLiteral("ans_charge"), *ansCharge);
    if (ansChargeStatus)
        extras.insert(QStringLiteral("ans_charge_status"), *ansChargeStatus);
    // Moves the map out, so further extras have to be inserted before this line.
    s.integrationData = std::move(extras);
    // The night's device is the hypnogram's serial; the import turns it into the id of its
    // device row (as a synced night's) before the save, which stores `deviceId` as it is.
    if (const auto serial = optionalText(hypnogramObject, "deviceId");
        serial && !serial->isEmpty()) {
        // Reached only for a serial that is present and not empty; otherwise the night is left
        // without a device here.
        SleepDevice device;
        device.serialNumber = *serial;
        s.device = device;
    }
    return s;
}

// Fails only when the text as a whole is not a JSON array. Elements without a `night` are passed
// over silently, and nights that fail are logged and skipped, so a success may hold fewer nights
// than the file, or none.
Result<std::vector<Sleep>> parseFile(const QString &text, const PolarSleepContext &context,
    const std::map<QString, ValueMap> *scores, Logger &logger)
{
    auto json = parseJson(text);
    if (json.isFailure())
        return json.error();
    if (!json.value().isList())
        return Failure(
            QStringLiteral("A sleep result file is not a JSON array"), FailureKind::format);
    std::vector<Sleep> nights;
    for (const Value &element : json.value().toList()) {
        if (!element.isMap() || !element.toMap().contains(u"night"))
            continue;
        const ValueMap &night = element.toMap();
        std::optional<ValueMap> score;
        // The lookup compares the night's text exactly, so the score map must spell its keys as
        // the sleep file does, for example "2024-03-05". Without a match the night is parsed
        // without scores.
        if (scores)
            if (auto it = scores->find(night.value(u"night").toString()); it != scores->end())
                score = it->second;
        auto parsed
            = PolarHistorySleepDataParser::parseSleepEntryWithScoreAndHr(night, score, context);
        if (parsed.isFailure()) {
            logger.warning(QStringLiteral("Skipped the Polar night of %1")
                               .arg(night.value(u"night").toDisplayString()),
                parsed.error().message);
            continue;
        }
        // A success with an empty value means the night is outside the range; it is dropped
        // without a log entry.
        if (parsed.value())
            nights.push_back(std::move(*parsed.value()));
    }
    return nights;
}

// The empty case is answered separately, as dividing by a size of 0 would give NaN.
double mean(const std::map<DateTime, double> &m)
{
    double sum = 0;
    for (const auto &[t, v] : m)
        sum += v;
    return m.empty() ? 0.0 : sum / double(m.size());
}

} // namespace

// Zeros count here, although the minimum ignores them: 0, 38 and 52 average to 30.
int64_t polarHrvAverage(const PolarNightlyRecoverySampleDataPoint &point)
{
    return roundHalfAway(mean(point.hrvSamples));
}

int64_t polarHrvMax(const PolarNightlyRecoverySampleDataPoint &point)
{
    if (point.hrvSamples.empty())
        return 0;
    double hi = point.hrvSamples.begin()->second;
    for (const auto &[t, v] : point.hrvSamples)
        hi = std::max(hi, v);
    return roundHalfAway(hi);
}

// Values of 0 or less are ignored, so 0, 38.6 and 52 give 39. The result is 0 only when no
// positive value exists or the smallest one rounds down to it.
int64_t polarHrvMin(const PolarNightlyRecoverySampleDataPoint &point)
{
    std::optional<double> lo;
    for (const auto &[t, v] : point.hrvSamples)
        if (v > 0)
            lo = lo ? std::min(*lo, v) : v;
    return lo ? roundHalfAway(*lo) : 0;
}

namespace PolarHistorySleepDataParser {

// Has three outcomes: a record, an empty value for a night outside the range, and a failure for a
// night that cannot be read. Callers must check for the failure before they look at the value.
Result<std::optional<Sleep>> parseSleepEntryWithScoreAndHr(
    const ValueMap &night, const std::optional<ValueMap> &score, const PolarSleepContext &context)
{
    try {
        const QString nightText = requiredText(night, "night");
        // Only the plain form "2024-03-05" is accepted; a date followed by a time is refused.
        const QDate day = QDate::fromString(nightText, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            throw ReadError(QStringLiteral("\"night\" is not a date: ") + nightText);
        const DateTime date = DateTime::fromLocalDate(day);
        // Asked before the rest is read, so a damaged night outside the range gives an empty value
        // and not a failure.
        if (!context.range.contains(date))
            return std::optional<Sleep>();
        return std::optional<Sleep>(parseNight(night, score, context, date));
    } catch (const std::exception &e) {
        return Failure(QString::fromUtf8(e.what()), FailureKind::format);
    }
}

Result<std::vector<Sleep>> parseSleepEntriesWithScoresAndHrFromJsonString(
    const QString &text, const PolarSleepContext &context, Logger &logger)
{
    // The null pointer turns the score lookup off, so every night is parsed without scores.
    return parseFile(text, context, nullptr, logger);
}

Result<std::vector<Sleep>> parseSleepEntriesWithScoresMapAndHrFromJsonString(const QString &text,
    const PolarSleepContext &context, const std::map<QString, ValueMap> &scores, Logger &logger)
{
    return parseFile(text, context, &scores, logger);
}

} // namespace PolarHistorySleepDataParser

} // namespace velmora
