/*
 * Converts one wellness day between JSON and a struct of optional values. A small reader looks
 * each value up under one or more key names, checks its type and remembers the first mismatch
 * instead of stopping. The conversion therefore reads all fields in a row and asks once, at the
 * end, whether anything went wrong.
 */
#include "features/integrations/intervals/models/intervals_wellness.h"

#include "features/integrations/intervals/models/intervals_json.h"

namespace velmora {

namespace {

// Holds a reference to the map, not a copy, so the map must outlive the reader.
class WellnessReader
{
public:
    explicit WellnessReader(const ValueMap &map) : m_map(map) { }

    // The first non-null value wins, whatever its type. With sleepSecs null and sleep_secs 27000
    // the result is 27000; with sleepSecs "x" the text is returned and the caller fails on it,
    // without trying sleep_secs.
    const Value &first(std::initializer_list<const char *> keys) const
    {
        for (const char *key : keys) {
            const Value &v = m_map.value(QString::fromLatin1(key));
            if (!v.isNull())
                return v;
        }
        // Reached when no key holds a value, so this yields the null that callers read as absent.
        // It also means the key list must not be empty.
        return m_map.value(QString::fromLatin1(*keys.begin()));
    }
    std::optional<int64_t> whole(std::initializer_list<const char *> keys)
    {
        const Value &v = first(keys);
        if (v.isNull())
            return std::nullopt;
        if (!v.isInt()) {
            // The failure carries the first name even if the value was found under a later one: a
            // text in sleep_secs is reported as sleepSecs.
            fail(*keys.begin());
            return std::nullopt;
        }
        return v.asInt();
    }
    std::optional<double> real(std::initializer_list<const char *> keys)
    {
        const Value &v = first(keys);
        if (v.isNull())
            return std::nullopt;
        if (!v.isNumber()) {
            fail(*keys.begin());
            return std::nullopt;
        }
        return v.asNumber();
    }
    void fail(const char *key)
    {
        // Later mismatches are dropped, so the order of the reads decides which key is reported.
        if (!m_failure)
            m_failure = intervalsWrongType(key);
    }
    const std::optional<Failure> &failure() const { return m_failure; }

private:
    const ValueMap &m_map;
    std::optional<Failure> m_failure;
};

} // namespace

Result<IntervalsWellness> IntervalsWellness::fromJson(const Value &json)
{
    if (!json.isMap())
        return Failure(QStringLiteral("A wellness day is not an object"), FailureKind::type);
    WellnessReader r(json.toMap());
    IntervalsWellness w;
    const Value &id = json.toMap().value(u"id");
    if (id.isString())
        w.id = id.toString();
    else if (!id.isNull())
        r.fail("id");
    w.sleepSecs = r.whole({"sleepSecs", "sleep_secs"});
    w.sleepScore = r.real({"sleepScore", "sleep_score"});
    w.sleepQuality = r.whole({"sleepQuality", "sleep_quality"});
    w.avgSleepingHr = r.real({"avgSleepingHR", "avg_sleeping_hr"});
    w.readiness = r.real({"readiness"});
    w.fatigue = r.whole({"fatigue"});
    w.stress = r.whole({"stress"});
    w.soreness = r.whole({"soreness"});
    w.mood = r.whole({"mood"});
    w.hrv = r.real({"hrv"});
    w.restingHR = r.whole({"restingHR"});
    w.vo2max = r.real({"vo2max"});
    w.hrvSDNN = r.real({"hrvSDNN"});
    w.spO2 = r.real({"spO2"});
    w.steps = r.whole({"steps"});
    // Must follow the last read; a field read after this check could fail unnoticed.
    if (r.failure())
        return *r.failure();
    return w;
}

// The sleep keys written here are the second names that fromJson tries, so its fallback is what
// reads this form back.
ValueMap IntervalsWellness::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("sleep_secs"), orNull(sleepSecs)},
        {QStringLiteral("sleep_score"), orNull(sleepScore)},
        {QStringLiteral("sleep_quality"), orNull(sleepQuality)},
        {QStringLiteral("avg_sleeping_hr"), orNull(avgSleepingHr)},
        {QStringLiteral("readiness"), orNull(readiness)},
        {QStringLiteral("fatigue"), orNull(fatigue)}, {QStringLiteral("stress"), orNull(stress)},
        {QStringLiteral("soreness"), orNull(soreness)}, {QStringLiteral("mood"), orNull(mood)},
        {QStringLiteral("hrv"), orNull(hrv)}, {QStringLiteral("restingHR"), orNull(restingHR)},
        {QStringLiteral("vo2max"), orNull(vo2max)}, {QStringLiteral("hrvSDNN"), orNull(hrvSDNN)},
        {QStringLiteral("spO2"), orNull(spO2)}, {QStringLiteral("steps"), orNull(steps)}};
}

QString WellnessSyncResult::toString() const
{
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in the order of
    // the markers.
    return QStringLiteral("WellnessSyncResult(processed: %1, stress: %2, sensing: %3, sleep: %4, "
                          "activityMetrics: %5, errors: %6)")
        .arg(processed)
        .arg(stress)
        .arg(sensing)
        .arg(sleep)
        .arg(activityMetrics)
        .arg(errors);
}

} // namespace velmora
