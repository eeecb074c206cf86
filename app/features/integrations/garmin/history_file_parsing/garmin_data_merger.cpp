/*
 * Joins two maps of the same calendar date into one, taking the JSON record as primary and the FIT
 * record as secondary. Both merges start from a copy of the primary, settle the known keys with a
 * rule that fits the kind of value, and add the secondary's remaining keys last. The sleep merge
 * has to settle the start time before the sample maps, because the FIT offsets are shifted onto
 * that start. No state is kept between calls, and the import runs merges on several threads.
 */
#include "features/integrations/garmin/history_file_parsing/garmin_data_merger.h"

#include "core/foundation/types/json.h"

#include <iterator>
#include <map>
#include <utility>

namespace velmora::GarminDataMerger {

namespace {

// Each name listed here gets an entry in the merged night, even when neither side has a value for
// it.
const char *const kSleepCounters[]
    = {"startTimeInSeconds", "startTimeOffsetInSeconds", "durationInSeconds",
        "totalNapDurationInSeconds", "unmeasurableSleepInSeconds", "deepSleepDurationInSeconds",
        "lightSleepDurationInSeconds", "remSleepInSeconds", "awakeDurationInSeconds", "hrvAverage",
        "hrvMin", "hrvMax", "stressAverage", "stressMin", "stressMax"};

const char *const kDayCounters[] = {"activeKilocalories", "bmrKilocalories", "steps", "stepsGoal",
    "distanceInMeters", "durationInSeconds", "activeTimeInSeconds", "startTimeInSeconds",
    "startTimeOffsetInSeconds", "moderateIntensityDurationInSeconds",
    "vigorousIntensityDurationInSeconds", "floorsClimbed", "floorsClimbedGoal",
    "minHeartRateInBeatsPerMinute", "maxHeartRateInBeatsPerMinute",
    "averageHeartRateInBeatsPerMinute", "restingHeartRateInBeatsPerMinute",
    "intensityDurationGoalInSeconds", "averageStressLevel", "maxStressLevel",
    "stressDurationInSeconds", "restStressDurationInSeconds", "activityStressDurationInSeconds",
    "lowStressDurationInSeconds", "mediumStressDurationInSeconds"};

// A series keyed by seconds from the night's start belongs in this list: one left out would be
// copied by addMissing without its shift, and only if the primary lacks it.
const char *const kSleepOffsetMaps[] = {"sleepLevelsMap", "heartRateSamples", "hrvSamples",
    "stressSamples", "timeOffsetSleepSpo2", "timeOffsetSleepRespiration"};

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

bool isZero(const Value &v)
{
    return v.isNumber() && v.toDouble() == 0.0;
}

// The JSON roads write an offset of 0 for "unknown"; a FIT side's offset, east or west, wins.
Value preferOffset(const Value &primary, const Value &secondary)
{
    // With a primary of 0 and a secondary of -18000 this gives -18000, where preferCounter would
    // keep the 0 because it accepts only a positive replacement.
    if (primary.isNull() || (isZero(primary) && secondary.isNumber()))
        return secondary;
    return primary;
}

void setCounters(ValueMap &result, const ValueMap &primary, const ValueMap &secondary,
    const char *const *names, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        const QString name = key(names[k]);
        result.insert(name,
            name == QLatin1String("startTimeOffsetInSeconds")
                ? preferOffset(primary[name], secondary[name])
                : preferCounter(primary[name], secondary[name]));
    }
}

// Has to run after the value rules: it skips any name already present, so what a rule decided
// stays, even a null.
void addMissing(ValueMap &result, const ValueMap &secondary)
{
    for (const auto &[name, value] : secondary)
        if (!result.contains(name))
            result.insert(name, value);
}

// Offset keys count seconds from a night's start; moved onto another start by the difference.
Value rebase(const Value &samples, int64_t shiftSeconds)
{
    // A value that is not a map goes back unchanged, so the later union still sees that the series
    // is absent.
    if (!samples.isMap() || shiftSeconds == 0)
        return samples;
    // Numeric keys give the moved entries in time order, where sorting the names as text would put
    // "1000" before "60". With a shift of 600, "60" becomes "660"; names that are not whole
    // numbers keep their name and follow at the end.
    std::map<int64_t, Value> byOffset;
    ValueMap unkeyed;
    for (const auto &[name, value] : samples.toMap()) {
        bool ok = false;
        const qlonglong offset = name.toLongLong(&ok);
        if (ok)
            byOffset[offset + shiftSeconds] = value;
        else
            unkeyed.insert(name, value);
    }
    ValueMap moved;
    for (auto &[offset, value] : byOffset)
        moved.insert(QString::number(offset), std::move(value));
    for (const auto &[name, value] : unkeyed)
        moved.insert(name, value);
    return moved;
}

} // namespace

// 0 against 5400 gives 5400, but 300 against 5400 stays 300: the larger number does not win, only
// a zero gives way. A missing primary takes the secondary as it is, null included.
Value preferCounter(const Value &primary, const Value &secondary)
{
    if (primary.isNull())
        return secondary;
    if (primary.isNumber() && secondary.isNumber() && isZero(primary) && secondary.toDouble() > 0)
        return secondary;
    return primary;
}

// Gives null when neither side is a text with content, so an empty text or a number does not
// survive.
Value preferString(const Value &a, const Value &b)
{
    if (a.isString() && !a.toString().isEmpty())
        return a;
    if (b.isString() && !b.toString().isEmpty())
        return b;
    return Value();
}

// Takes one map whole instead of uniting the two, so the parts of a score come from the same
// source.
Value preferMap(const Value &a, const Value &b)
{
    if (a.isMap() && !a.toMap().isEmpty())
        return a;
    if (b.isMap() && !b.toMap().isEmpty())
        return ValueMap(b.toMap());
    return a.isNull() ? b : a;
}

Value preferTimeSeriesString(const Value &a, const Value &b)
{
    // The result is kept as text, so a list or map is turned into JSON text before the two are
    // compared.
    const auto asText
        = [](const Value &v) { return v.isNull() || v.isString() ? v : Value(toJsonText(v)); };
    const auto isEmptySeries = [](const Value &v) {
        if (v.isNull())
            return true;
        const QString t = v.toString();
        return t.isEmpty() || t == QLatin1String("{}") || t == QLatin1String("[]");
    };
    const Value ta = asText(a);
    const Value tb = asText(b);
    // "{}" against "[[60,72]]" gives the second. When both are empty the first non-null one is
    // returned in its own form, and "{}" stands in only when both are null.
    if (isEmptySeries(ta) && !isEmptySeries(tb))
        return tb;
    if (!ta.isNull())
        return ta;
    if (!tb.isNull())
        return tb;
    return QStringLiteral("{}");
}

// The secondary comes first in the arguments and is inserted first, so the primary overwrites it
// on a shared name: {"60":1,"120":2} under {"60":3} gives {"60":3,"120":2}. Null, not an empty
// map, is returned when neither side is a map.
Value mergeStringKeyedMap(const Value &secondary, const Value &primary)
{
    if (!secondary.isMap() && !primary.isMap())
        return Value();
    ValueMap merged;
    if (secondary.isMap())
        for (const auto &[name, value] : secondary.toMap())
            merged.insert(name, value);
    if (primary.isMap())
        for (const auto &[name, value] : primary.toMap())
            merged.insert(name, value);
    return merged;
}

std::optional<ValueMap> mergeSleepData(
    const std::optional<ValueMap> &primary, const std::optional<ValueMap> &secondary)
{
    if (!primary && !secondary)
        return std::nullopt;
    // A record without a counterpart is returned as it is; none of the value rules touch it.
    if (!primary || !secondary)
        return primary ? *primary : *secondary;
    ValueMap result = *primary;
    // A copy, because its series are shifted below; cfit views this copy and so shows the shifted
    // series afterwards.
    ValueMap fit = *secondary;
    const ValueMap &cfit = fit;
    for (const char *name : {"summaryId", "calendarDate"})
        result.insert(key(name), preferString((*primary)[name], cfit[name]));
    // Settles startTimeInSeconds, which the shift below reads from the result.
    setCounters(result, *primary, fit, kSleepCounters, std::size(kSleepCounters));
    result.insert(key("validation"), preferString((*primary)["validation"], cfit["validation"]));

    // The FIT night's samples count from its own start; the merged night may start elsewhere.
    const Value mergedStart = std::as_const(result)["startTimeInSeconds"];
    const Value fitStart = cfit["startTimeInSeconds"];
    if (mergedStart.isNumber() && fitStart.isNumber()) {
        // If the FIT night starts at 22:10 and the merged one at 22:00, the shift is 600 and FIT
        // offset 0 becomes 600. An earlier FIT start gives a negative shift; equal starts leave
        // the series alone.
        const int64_t shift = fitStart.toInt() - mergedStart.toInt();
        for (const char *name : kSleepOffsetMaps)
            fit.insert(key(name), rebase(cfit[name], shift));
    }
    for (const char *name : kSleepOffsetMaps)
        result.insert(key(name), mergeStringKeyedMap(cfit[name], (*primary)[name]));
    // Score names are not offsets, so this map is united without a shift.
    result.insert(
        key("sleepScores"), mergeStringKeyedMap(cfit["sleepScores"], (*primary)["sleepScores"]));
    result.insert(key("overallSleepScore"),
        preferMap((*primary)["overallSleepScore"], cfit["overallSleepScore"]));
    addMissing(result, fit);
    return result;
}

std::optional<ValueMap> mergeDailyActivityData(
    const std::optional<ValueMap> &primary, const std::optional<ValueMap> &secondary)
{
    if (!primary && !secondary)
        return std::nullopt;
    if (!primary || !secondary)
        return primary ? *primary : *secondary;
    ValueMap result = *primary;
    const ValueMap &fit = *secondary;
    for (const char *name : {"summaryId", "calendarDate"})
        result.insert(key(name), preferString((*primary)[name], fit[name]));
    setCounters(result, *primary, fit, kDayCounters, std::size(kDayCounters));
    // The FIT converter's own "DAILY_FIT" and "fit_parsed" get through only where the wellness day
    // has no text of its own.
    for (const char *name : {"activityType", "stressQualifier"})
        result.insert(key(name), preferString((*primary)[name], fit[name]));
    // This series is a single JSON text, so one side's is taken whole; samples from the two sides
    // are not mixed.
    result.insert(key("timeOffsetHeartRateSamples"),
        preferTimeSeriesString(
            (*primary)["timeOffsetHeartRateSamples"], fit["timeOffsetHeartRateSamples"]));
    result.insert(
        key("fitMetadata"), mergeStringKeyedMap(fit["fitMetadata"], (*primary)["fitMetadata"]));
    addMissing(result, fit);
    return result;
}

} // namespace velmora::GarminDataMerger
