/*
 * Splits one wellness day into a separate map for each table. Each extract method lists its
 * table's keys with absent values as null and hands the map to built, which returns it only when
 * something besides the id is set. The methods share no state and can be called in any order.
 */
#include "features/integrations/intervals/intervals_wellness_mapper.h"

#include "features/integrations/intervals/models/intervals_json.h"

namespace velmora {

namespace {

/// The map when any value besides the id is set.
std::optional<ValueMap> built(ValueMap map)
{
    // The id is passed over because each map carries it, so counting it would give every day a
    // row. The test is for null, not for zero: a day with 0 steps still gives a map.
    for (const auto &[key, value] : map)
        if (key != QLatin1String("id") && !value.isNull())
            return map;
    return std::nullopt;
}

} // namespace

std::optional<ValueMap> IntervalsWellnessMapper::extractStressData(const IntervalsWellness &d)
{
    // The stress table keeps the mood as its decimal text.
    return built({{QStringLiteral("id"), d.id}, {QStringLiteral("stress"), orNull(d.stress)},
        {QStringLiteral("fatigue"), orNull(d.fatigue)},
        {QStringLiteral("soreness"), orNull(d.soreness)},
        {QStringLiteral("mood"), d.mood ? Value(QString::number(*d.mood)) : Value()}});
}

// The resting heart rate is converted to double here; the other readings go through orNull
// unconverted.
std::optional<ValueMap> IntervalsWellnessMapper::extractSensingData(const IntervalsWellness &d)
{
    return built({{QStringLiteral("id"), d.id}, {QStringLiteral("hrv"), orNull(d.hrv)},
        {QStringLiteral("resting_hr"), d.restingHR ? Value(double(*d.restingHR)) : Value()},
        {QStringLiteral("vo2max"), orNull(d.vo2max)},
        {QStringLiteral("hrv_sdnn"), orNull(d.hrvSDNN)}, {QStringLiteral("spo2"), orNull(d.spO2)}});
}

std::optional<ValueMap> IntervalsWellnessMapper::extractSleepData(const IntervalsWellness &d)
{
    return built({{QStringLiteral("id"), d.id}, {QStringLiteral("sleep_secs"), orNull(d.sleepSecs)},
        {QStringLiteral("sleep_score"), orNull(d.sleepScore)},
        {QStringLiteral("sleep_quality"), orNull(d.sleepQuality)},
        {QStringLiteral("avg_sleeping_hr"), orNull(d.avgSleepingHr)},
        {QStringLiteral("readiness"), orNull(d.readiness)}});
}

std::optional<ValueMap> IntervalsWellnessMapper::extractActivityMetricsData(
    const IntervalsWellness &d)
{
    return built({{QStringLiteral("id"), d.id}, {QStringLiteral("steps"), orNull(d.steps)}});
}

} // namespace velmora
