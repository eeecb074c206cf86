/*
 * Turns raw sleep samples into one column-keyed record per source and night, then stores those
 * records. processSleepData groups samples by source key, sorts each group by start, cuts it at
 * long gaps and hands each run to buildSession, which adds up the minutes and writes the hypnogram
 * as JSON text. saveAppleHealthSleepRecords later takes the phases from that text, not from the
 * samples, so the time keys and phase names written here must stay readable to the parser there.
 * Nothing is kept between calls.
 */
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/sleep/domain/models/sleep.h"

#include <QRegularExpression>

#include <algorithm>

namespace velmora {
namespace {

using C = AppleHealthSleepCategory;
// Compared with a strict greater-than, so a gap of exactly 7200 s still belongs to the same
// session.
constexpr int64_t kSessionGapSeconds = 7200;
// Counted in QString units (UTF-16), not in bytes.
constexpr qsizetype kMaxJson = 102400;

// Whole minutes are taken per sample, before adding up, so a session's sums can differ by some
// minutes from the length of its span.
int64_t minutesOf(const AppleHealthSleepSample &s)
{
    return s.end.difference(s.start).inMinutes();
}

// These strings become the hypnogram's keys and are read back with DateTime::tryParse when the
// record is saved, so the format has to stay parseable.
QString localIso(const DateTime &t)
{
    return t.toLocal().toIso8601String();
}

// Writes a point every 300 s from the start, plus one at the exact end. A sample from 23:00 to
// 23:12 gives 23:00, 23:05, 23:10 and 23:12. A sample whose end is not after its start adds
// nothing. Adjoining samples meet at the same key, so the map holds a single entry for that
// moment.
void addToHypnogram(ValueMap &hypnogram, const AppleHealthSleepSample &s, SleepPhase phase)
{
    const QString name = sleepPhaseName(phase);
    for (DateTime t = s.start; t.isBefore(s.end); t = t.add(Duration::seconds(300)))
        hypnogram.insert(localIso(t), name);
    if (s.end.isAfter(s.start))
        hypnogram.insert(localIso(s.end), name);
}

QString breakdown(const std::vector<AppleHealthSleepSample> &samples)
{
    // QMap iterates in key order, so the same samples give the same log text whatever order they
    // came in.
    QMap<QString, int> counts;
    for (const auto &s : samples)
        ++counts[appleHealthSleepCategoryName(s.category)];
    QStringList parts;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

// Expects a non-empty session sorted by start, as processSleepData builds it: front() and back()
// are read unchecked, and onset and latency rely on the order.
ValueMap buildSession(const std::vector<AppleHealthSleepSample> &session)
{
    const AppleHealthSleepSample &first = session.front();
    const QString sourceKey = AppleHealthSleepProcessor::sleepSourceKey(first);
    getLogger("sleep").debug(
        QStringLiteral("AppleHealthSleepProcessor: Data types in session %1: %2")
            .arg(sourceKey, breakdown(session)));
    // Settled for the whole session before the loop, because the inBed case must know whether
    // other sleep data follows later. Every category except inBed and awake counts here.
    const bool hasSleepData = std::any_of(session.begin(), session.end(),
        [](const auto &s) { return s.category != C::inBed && s.category != C::awake; });
    int64_t deep = 0, rem = 0, light = 0, unrecognized = 0, awake = 0, awakeInBed = 0, outOfBed = 0,
            inBedSum = 0;
    bool hasInBed = false;
    std::optional<DateTime> onset;
    ValueMap hypnogram;
    for (const auto &s : session) {
        const int64_t m = minutesOf(s);
        switch (s.category) {
        case C::asleep:
        case C::unknown:
            // Sleep without a known stage still counts towards the total, but it gets no hypnogram
            // points since there is no phase to draw.
            unrecognized += m;
            break;
        case C::awakeInBed:
            // These minutes go into both counters: awakeInBed is a part of awake, not an addition
            // to it, and is reported only in the health data JSON.
            awake += m;
            awakeInBed += m;
            addToHypnogram(hypnogram, s, SleepPhase::awake);
            break;
        case C::awake:
            awake += m;
            addToHypnogram(hypnogram, s, SleepPhase::awake);
            break;
        case C::deep:
            deep += m;
            addToHypnogram(hypnogram, s, SleepPhase::deep);
            break;
        case C::inBed:
            hasInBed = true;
            inBedSum += m;
            // Time in bed stands in for light sleep only when nothing better exists. A session
            // with just 480 inBed minutes gets light = 480; if stages were present, adding them as
            // well would count the same time twice.
            if (!hasSleepData) {
                light += m;
                addToHypnogram(hypnogram, s, SleepPhase::light);
            }
            break;
        case C::light:
            light += m;
            addToHypnogram(hypnogram, s, SleepPhase::light);
            break;
        case C::outOfBed:
            outOfBed += m;
            break;
        case C::rem:
            rem += m;
            addToHypnogram(hypnogram, s, SleepPhase::rem);
            break;
        case C::session:
            // Only logged: its minutes enter no sum, though the sample still takes part in the
            // session's bounds and data point count.
            getLogger("sleep").debug(
                QStringLiteral("AppleHealthSleepProcessor: Found SLEEP_SESSION entry for source: "
                               "%1, duration: %2min")
                    .arg(s.sourceId)
                    .arg(m));
            break;
        case C::other:
            getLogger("sleep").warning(
                QStringLiteral(
                    "AppleHealthSleepProcessor: Unhandled sleep data type: %1 for source: %2")
                    .arg(appleHealthSleepCategoryName(s.category), s.sourceId));
            break;
        }
        // Samples come in start order, so the first match is the earliest sleep. The unknown
        // category adds to the total above but does not set the onset.
        if (!onset
            && (s.category == C::rem || s.category == C::deep || s.category == C::light
                || s.category == C::asleep))
            onset = s.start;
    }
    // The night begins at the first sleep, not at the first sample. The time before it shows up as
    // latency and in the date_range of the health data.
    const DateTime bedtimeStart = onset.value_or(first.start);
    const DateTime bedtimeEnd = session.back().end;
    const int64_t rangeMinutes = bedtimeEnd.difference(bedtimeStart).inMinutes();
    int64_t timeInBed = rangeMinutes;
    // With inBed entries alone, the sum replaces the range so that gaps between entries are left
    // out. Entries 23:00-01:00 and 02:00-06:00 span 420 minutes but give a timeInBed of 360.
    if (!hasSleepData && hasInBed) {
        timeInBed = inBedSum;
        getLogger("sleep").debug(QStringLiteral("AppleHealthSleepProcessor: Adjusted timeInBed for "
                                                "%1: dateRange=%2 min, sumOfEntries=%3 min")
                                     .arg(sourceKey)
                                     .arg(rangeMinutes)
                                     .arg(inBedSum));
    }
    const int64_t total = deep + rem + light + unrecognized;
    // Taken from the end of the night in local time, so a night that starts before midnight is not
    // filed by its start.
    const QString day = sleepCalendarDateString(bedtimeEnd.toLocal());
    // Built only from the source key and the two bounds, so processing the same samples again
    // gives the same id and the upsert replaces the row. Changing this format would store known
    // nights a second time.
    const QString id = QStringLiteral("apple_health_%1_%2_%3")
                           .arg(sourceKey)
                           .arg(bedtimeStart.millisecondsSinceEpoch())
                           .arg(bedtimeEnd.millisecondsSinceEpoch());
    ValueMap record {
        {QStringLiteral("id"), id},
        {QStringLiteral("bedtime_start"), bedtimeStart.toLocal()},
        {QStringLiteral("bedtime_end"), bedtimeEnd.toLocal()},
        {QStringLiteral("day"), day},
        {QStringLiteral("total_sleep_duration"), total},
        {QStringLiteral("time_in_bed"), timeInBed},
    };
    // A zero duration leaves its column out of the record, so readers must expect the key to be
    // missing.
    auto setIfPositive = [&](const char *column, int64_t v) {
        if (v >= 1)
            record.insert(QString::fromLatin1(column), v);
    };
    setIfPositive("rem_sleep_duration", rem);
    setIfPositive("deep_sleep_duration", deep);
    setIfPositive("light_sleep_duration", light);
    setIfPositive("awake_duration", awake);
    setIfPositive("unrecognized_sleep_duration", unrecognized);
    // The guard avoids dividing by zero for sessions shorter than a minute. 420 minutes asleep out
    // of 480 give 87.5.
    record.insert(QStringLiteral("sleep_efficiency"),
        timeInBed < 1 ? 0.0 : double(total) / double(timeInBed) * 100.0);
    // Minutes from the first sample to the first sleep: first sample at 22:50 and light sleep from
    // 23:10 give 20. If the first sample is itself sleep, the result is 0.
    if (hasSleepData && onset)
        record.insert(QStringLiteral("latency"),
            std::max<int64_t>(0, onset->difference(first.start).inMinutes()));
    // The base is sleep plus awake time, not time in bed. With deep 60, rem 90, light 270 and
    // awake 30 it is 450, giving about 13.3, 20, 60 and 6.7 percent. Unrecognized sleep is in the
    // base but has no column of its own, so the four shares then stay below 100 together.
    if (total >= 1) {
        const double base = double(total + awake);
        record.insert(QStringLiteral("rem_sleep_percentage"), double(rem) / base * 100.0);
        record.insert(QStringLiteral("deep_sleep_percentage"), double(deep) / base * 100.0);
        record.insert(QStringLiteral("light_sleep_percentage"), double(light) / base * 100.0);
        record.insert(QStringLiteral("awake_percentage"), double(awake) / base * 100.0);
    }
    if (!hypnogram.isEmpty())
        record.insert(QStringLiteral("hypnogram_json"),
            AppleHealthSleepProcessor::encodeJsonSafely(Value(hypnogram)));
    ValueList sources;
    QSet<QString> seen;
    for (const auto &s : session) {
        // The separator character keeps neighbouring fields apart; without it "ab" + "c" and "a" +
        // "bc" would give the same key and one source would be dropped.
        const QString key = s.sourceDeviceId + u'\x1f' + s.sourceName + u'\x1f' + s.recordingMethod;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        sources.push_back(ValueMap {{QStringLiteral("device_id"), s.sourceDeviceId},
            {QStringLiteral("source_name"), s.sourceName},
            {QStringLiteral("recording_method"), s.recordingMethod}});
    }
    // The range starts at the first sample rather than at bedtimeStart, so it keeps the time
    // before sleep onset.
    const ValueMap healthData {
        {QStringLiteral("source"), QStringLiteral("apple_health")},
        {QStringLiteral("data_points_count"), int64_t(session.size())},
        {QStringLiteral("date_range"),
            ValueMap {{QStringLiteral("start"), localIso(first.start)},
                {QStringLiteral("end"), localIso(session.back().end)}}},
        {QStringLiteral("unique_sources"), sources},
        {QStringLiteral("awake_in_bed_duration_minutes"), awakeInBed},
        {QStringLiteral("out_of_bed_duration_minutes"), outOfBed},
    };
    record.insert(QStringLiteral("health_data_json"),
        AppleHealthSleepProcessor::encodeJsonSafely(Value(healthData)));
    // One session can hold several names or recording methods under one source key. These columns
    // describe the first sample only; the full list is in unique_sources.
    record.insert(QStringLiteral("source_device_id"), first.sourceDeviceId);
    record.insert(QStringLiteral("source_name"), first.sourceName);
    record.insert(QStringLiteral("recording_method"), first.recordingMethod);
    // Figures only: the log carries no health values beyond the night's id and size.
    getLogger("sleep").debug(
        QStringLiteral("AppleHealthSleepProcessor: Created sleep session %1 (%2 data points)")
            .arg(id)
            .arg(session.size()));
    return record;
}

} // namespace

QString appleHealthSleepCategoryName(AppleHealthSleepCategory category)
{
    // There is no default case, so a compiler can warn when a category is added without a name.
    // The empty return is reached only by values outside the enum.
    switch (category) {
    case C::asleep:
        return QStringLiteral("SLEEP_ASLEEP");
    case C::awakeInBed:
        return QStringLiteral("SLEEP_AWAKE_IN_BED");
    case C::awake:
        return QStringLiteral("SLEEP_AWAKE");
    case C::deep:
        return QStringLiteral("SLEEP_DEEP");
    case C::inBed:
        return QStringLiteral("SLEEP_IN_BED");
    case C::light:
        return QStringLiteral("SLEEP_LIGHT");
    case C::outOfBed:
        return QStringLiteral("SLEEP_OUT_OF_BED");
    case C::rem:
        return QStringLiteral("SLEEP_REM");
    case C::session:
        return QStringLiteral("SLEEP_SESSION");
    case C::unknown:
        return QStringLiteral("SLEEP_UNKNOWN");
    case C::other:
        return QStringLiteral("OTHER");
    }
    return {};
}

// Uses the first non-blank value of device id, source name and source id. Each run of other
// characters becomes one underscore, so "My Watch (2)" turns into "My_Watch_2_". The key both
// groups samples and forms part of the record id, so a change here alters stored ids too.
QString AppleHealthSleepProcessor::sleepSourceKey(const AppleHealthSleepSample &s)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString key = !s.sourceDeviceId.trimmed().isEmpty() ? s.sourceDeviceId
        : !s.sourceName.trimmed().isEmpty()             ? s.sourceName
                                                        : s.sourceId;
    key.replace(other, QStringLiteral("_"));
    return key;
}

QString AppleHealthSleepProcessor::encodeJsonSafely(const Value &value)
{
    const QString text = toJsonText(value);
    if (text.size() <= kMaxJson)
        return text;
    getLogger("sleep").warning(
        QStringLiteral("AppleHealthDataProcessor: JSON payload too large (%1 chars), truncating")
            .arg(text.size()));
    // An oversized text is replaced as a whole, since cutting it would leave invalid JSON. For a
    // hypnogram, none of these keys is a time, so the row is saved without phases.
    return toJsonText(Value(ValueMap {{QStringLiteral("error"), QStringLiteral("data_too_large")},
        {QStringLiteral("original_size"), int64_t(text.size())},
        {QStringLiteral("max_allowed_size"), int64_t(kMaxJson)},
        {QStringLiteral("truncated_at"), DateTime::nowLocal().toIso8601String()}}));
}

std::vector<ValueMap> AppleHealthSleepProcessor::processSleepData(
    const std::vector<AppleHealthSleepSample> &samples)
{
    getLogger("sleep").debug(
        QStringLiteral("AppleHealthSleepProcessor: Processing %1 sleep data points")
            .arg(samples.size()));
    if (samples.empty())
        return {};
    getLogger("sleep").debug(
        QStringLiteral("AppleHealthSleepProcessor: Received data types breakdown: ")
        + breakdown(samples));
    // QHash has no defined iteration order; this list keeps the sources in the order they first
    // appear, and with it the order of the output.
    QStringList order;
    QHash<QString, std::vector<AppleHealthSleepSample>> groups;
    for (const auto &s : samples) {
        const QString key = sleepSourceKey(s);
        if (!groups.contains(key))
            order << key;
        groups[key].push_back(s);
    }
    std::vector<std::vector<AppleHealthSleepSample>> sessions;
    for (const QString &key : order) {
        auto &group = groups[key];
        // Stable, so samples with the same start keep their incoming order and the choice of first
        // sample does not vary.
        std::stable_sort(group.begin(), group.end(),
            [](const auto &a, const auto &b) { return a.start < b.start; });
        std::vector<AppleHealthSleepSample> current;
        for (const auto &s : group) {
            // The gap runs from the end of the previous sample to the start of this one. After an
            // end at 01:00, a start at 03:00 stays in the session and one at 03:01 opens a new
            // one. Overlapping samples give a negative gap and never split.
            if (!current.empty()
                && s.start.difference(current.back().end).inSeconds() > kSessionGapSeconds) {
                sessions.push_back(std::move(current));
                // A moved-from vector has no guaranteed content, so it is cleared before being
                // filled again.
                current.clear();
            }
            current.push_back(s);
        }
        // The last session of a source is ended by the end of the group, not by a gap.
        if (!current.empty())
            sessions.push_back(std::move(current));
    }
    getLogger("sleep").debug(
        QStringLiteral("AppleHealthSleepProcessor: Consolidated %1 points into %2 sessions")
            .arg(samples.size())
            .arg(sessions.size()));
    std::vector<ValueMap> out;
    out.reserve(sessions.size());
    for (const auto &session : sessions)
        out.push_back(buildSession(session));
    return out;
}

} // namespace velmora

#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/velmora_database.h"

namespace velmora {

// Each record is written on its own; when one fails, this loop does not undo the records before
// it.
VoidResult saveAppleHealthSleepRecords(SleepStores stores, const std::vector<ValueMap> &records)
{
    const SleepSaveTexts texts {
        QStringLiteral("Failed to save Apple Health samples to DuckDB, rolling back SQLite record"),
        QStringLiteral("Apple Health"),
        QStringLiteral("Failed to save Apple Health sleep samples: DuckDB write failed and SQLite "
                       "record rolled back"),
        QStringLiteral("Failed to save Apple Health sleep samples: DuckDB write failed AND "
                       "rollback failed. Database may be inconsistent.")};
    for (const ValueMap &record : records) {
        const QString id = record.value(u"id").toString();
        std::vector<TimedValue<int64_t>> phases;
        // Without a hypnogram, or with text that fails to parse, the phase list stays empty and
        // the row is still saved.
        if (const Value &json = record.value(u"hypnogram_json"); json.isString()) {
            auto parsed = parseJson(json.toString());
            if (parsed.isSuccess())
                for (const auto &[key, value] : parsed.value().toMap()) {
                    auto time = DateTime::tryParse(key);
                    auto phase = sleepPhaseFromName(value.toString());
                    // Entries whose key is not a time or whose value names no phase are skipped
                    // without an error.
                    if (time && phase)
                        phases.push_back({int64_t(*phase), *time});
                }
        }
        // The two callbacks write the row and then its phases under the same id. They capture
        // locals of this iteration by reference, so they must not outlive it.
        auto saved = saveRowThenSamples(
            stores.database, VelmoraDatabase::appleHealthSleeps(), QStringLiteral("id"), id, texts,
            [&]() -> VoidResult {
                auto r = stores.database.upsert(
                    sleepCompanionFromColumns(VelmoraDatabase::appleHealthSleeps(), record));
                if (r.isFailure())
                    return r.error();
                return {};
            },
            [&]() { return stores.samples.saveAppleHealth(id, phases); });
        if (saved.isFailure())
            return saved;
    }
    return {};
}

} // namespace velmora
