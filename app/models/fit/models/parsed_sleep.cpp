/*
 * Flattens one night into a map ready for JSON and into a short text. The device and each time
 * series become nested maps, the series keyed by ISO-8601 time. The hypnogram is converted first,
 * by its own loop, because its values are phases rather than numbers.
 */
#include "models/fit/models/parsed_sleep.h"
#include "models/fit/models/time_keyed_json.h"

namespace velmora {

// The key list is written by hand and nothing ties it to the struct, so a new field must be added
// here as well, at the matching position.
ValueMap ParsedSleep::toJson() const
{
    // timeKeyedJson would insert the phase itself; here each one is turned into its name, so a
    // deep entry is stored as "deep". The source map is sorted, so entries go in by rising time.
    ValueMap phases;
    phases.reserve(hypnogram.size());
    for (const auto &[time, phase] : hypnogram)
        phases.insert(time.toIso8601String(), parsedSleepPhaseName(phase));
    // Fields that are not optional show their defaults when nothing set them: hrAverage, hrMax,
    // hrvAverage, hrvMax and breathingAverage give 0. The phase durations already hold seconds and
    // go in directly, while duration has to be converted: 7 h 30 min gives 27000.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("date"), date.toIso8601String()},
        {QStringLiteral("integration"), integration},
        {QStringLiteral("device"), device.toJson()},
        {QStringLiteral("startTime"), startTime.toIso8601String()},
        {QStringLiteral("endTime"), endTime.toIso8601String()},
        {QStringLiteral("duration"), duration.inSeconds()},
        {QStringLiteral("hrAverage"), hrAverage},
        {QStringLiteral("hrMax"), hrMax},
        {QStringLiteral("hrMin"), hrMin},
        {QStringLiteral("hrvAverage"), hrvAverage},
        {QStringLiteral("hrvMax"), hrvMax},
        {QStringLiteral("hrvMin"), hrvMin},
        {QStringLiteral("remSleepDuration"), remSleepDuration},
        {QStringLiteral("deepSleepDuration"), deepSleepDuration},
        {QStringLiteral("lightSleepDuration"), lightSleepDuration},
        {QStringLiteral("awakeDuration"), awakeDuration},
        {QStringLiteral("breathingMax"), breathingMax},
        {QStringLiteral("breathingMin"), breathingMin},
        {QStringLiteral("breathingAverage"), breathingAverage},
        {QStringLiteral("spo2Max"), spo2Max},
        {QStringLiteral("spo2Min"), spo2Min},
        {QStringLiteral("spo2Average"), spo2Average},
        {QStringLiteral("stressMax"), stressMax},
        {QStringLiteral("stressMin"), stressMin},
        {QStringLiteral("stressAverage"), stressAverage},
        {QStringLiteral("sleepScore"), sleepScore},
        {QStringLiteral("readinessScore"), readinessScore},
        {QStringLiteral("latency"), latency},
        {QStringLiteral("hrSamples"), timeKeyedJson(hrSamples)},
        {QStringLiteral("hrvSamples"), timeKeyedJson(hrvSamples)},
        {QStringLiteral("spo2Samples"), timeKeyedJson(spo2Samples)},
        {QStringLiteral("stressSamples"), timeKeyedJson(stressSamples)},
        {QStringLiteral("breathingSamples"), timeKeyedJson(breathingSamples)},
        {QStringLiteral("hypnogram"), phases},
        {QStringLiteral("overallSleepScore"), overallSleepScore},
        {QStringLiteral("sleepQualityScore"), sleepQualityScore},
        {QStringLiteral("sleepRecoveryScore"), sleepRecoveryScore},
        {QStringLiteral("sleepDurationScore"), sleepDurationScore},
        {QStringLiteral("deepSleepScore"), deepSleepScore},
        {QStringLiteral("lightSleepScore"), lightSleepScore},
        {QStringLiteral("remSleepScore"), remSleepScore},
        {QStringLiteral("combinedAwakeScore"), combinedAwakeScore},
        {QStringLiteral("awakeTimeScore"), awakeTimeScore},
        {QStringLiteral("awakeningsCountScore"), awakeningsCountScore},
        {QStringLiteral("sleepRestlessnessScore"), sleepRestlessnessScore},
        {QStringLiteral("interruptionsScore"), interruptionsScore},
        {QStringLiteral("awakeningsCount"), awakeningsCount},
        {QStringLiteral("averageStressDuringSleep"), averageStressDuringSleep},
    };
}

QString ParsedSleep::toString() const
{
    // One call with all three texts, so a percent sign and digit within id are not taken for a
    // place to fill.
    return QStringLiteral("ParsedSleep(%1, %2 - %3)")
        .arg(id, startTime.toString(), endTime.toString());
}

} // namespace velmora
