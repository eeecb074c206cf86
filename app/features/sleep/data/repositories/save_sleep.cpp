/*
 * Stores one night of the sleep model, choosing the path by its integration name. An intervals
 * night becomes a single upserted row. A Polar night is first turned into a row; if it carries any
 * series, row and samples are saved together through saveRowThenSamples under the night's calendar
 * date, otherwise just the row is written. Oura, Garmin and unknown names come back as failures
 * with nothing written. Wrongly typed values in the source's own data are found before the
 * database is touched.
 */
#include "features/sleep/data/repositories/save_sleep.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "stores/database/velmora_database.h"

namespace velmora {
namespace {

// Keys are epoch milliseconds as text, so a sample 1.5 seconds after the epoch gets the key
// "1500". An empty series gives no text instead of an empty object, which lets the callers pass it
// on as absent.
template<typename V> std::optional<QString> epochJson(const std::map<DateTime, V> &samples)
{
    if (samples.empty())
        return std::nullopt;
    ValueMap out;
    out.reserve(samples.size());
    for (const auto &[time, value] : samples) {
        // Phases are stored as the enum's numeric value, so reordering SleepPhase would change the
        // meaning of nights already saved.
        if constexpr (std::is_same_v<V, SleepPhase>)
            out.insert(QString::number(time.millisecondsSinceEpoch()), int64_t(value));
        else
            out.insert(QString::number(time.millisecondsSinceEpoch()), value);
    }
    return toJsonText(Value(out));
}

// Reads values from a night's integrationData and remembers the first type error. The map is held
// by reference, so the night must outlive this object. A bad value just reads as null, so failure
// has to be checked after the last get().
struct Extra
{
    const std::optional<ValueMap> &map;
    std::optional<Failure> failure;
    // real asks for a double, otherwise an int is expected. orZero decides what a missing value
    // becomes: continuity (true, true) gives 0.0, while sleep_rating (false, false) stays null.
    Value get(const char *key, bool real, bool orZero)
    {
        const Value &v = map ? map->value(QString::fromLatin1(key)) : Value();
        if (v.isNull())
            return orZero ? (real ? Value(0.0) : Value(int64_t(0))) : Value();
        // No conversion between number kinds is tried, and orZero does not help here: a value of
        // the wrong type is an error, not a zero.
        if (real ? !v.isDouble() : !v.isInt()) {
            if (!failure)
                failure = Failure(
                    QStringLiteral("\"%1\" has the wrong type").arg(QString::fromLatin1(key)),
                    FailureKind::type);
            return {};
        }
        return v;
    }
};

// Upserts the night whatever the caller's override choice, which is not passed in. Apart from id
// and date, the values come from the night's data object.
VoidResult saveIntervals(VelmoraDatabase &database, const Sleep &sleep)
{
    if (!sleep.data.isMap())
        return Failure(QStringLiteral("The night's data is not a JSON object"), FailureKind::type);
    const ValueMap &data = sleep.data.toMap();
    std::optional<Failure> failure;
    // Works like Extra::get without the zero default: an absent value stays null, and the first
    // wrong type is kept for the check below.
    auto typed = [&](const char *key, bool real) -> Value {
        const Value &v = data.value(QString::fromLatin1(key));
        if (v.isNull())
            return {};
        if (real ? !v.isDouble() : !v.isInt()) {
            if (!failure)
                failure = Failure(
                    QStringLiteral("\"%1\" has the wrong type").arg(QString::fromLatin1(key)),
                    FailureKind::type);
            return {};
        }
        return v;
    };
    // The braces evaluate their entries in order, so with several bad values the first one listed
    // is reported. The failure check has to stay between this map and the upsert.
    const ValueMap columns {
        {QStringLiteral("id"), sleep.id},
        {QStringLiteral("date"), sleep.date},
        {QStringLiteral("sleep_secs"), typed("sleep_secs", false)},
        {QStringLiteral("sleep_score"), typed("sleep_score", true)},
        {QStringLiteral("sleep_quality"), typed("sleep_quality", false)},
        {QStringLiteral("avg_sleeping_h_r"), typed("avg_sleeping_hr", true)},
        {QStringLiteral("readiness"), typed("readiness", true)},
    };
    if (failure)
        return *failure;
    auto r
        = database.upsert(sleepCompanionFromColumns(VelmoraDatabase::intervalsSleeps(), columns));
    if (r.isFailure())
        return r.error();
    getLogger("sleep").debug(QStringLiteral("Saved Intervals.icu sleep entity: ") + sleep.id);
    return {};
}

} // namespace

// Without phases this returns "{}", whereas the Polar row's hypnogram column gets null in that
// case.
QString phaseSamplesToEpochJson(const PhaseSamples &phases)
{
    return epochJson(phases).value_or(QStringLiteral("{}"));
}

// Missing sleep stage durations and a missing score are written as 0, so a zero in those columns
// can also mean that nothing was given. Heart rate, HRV and breathing values get no such default.
Result<TableRow> polarSleepFromSleepModel(const Sleep &sleep)
{
    Extra x {sleep.integrationData, {}};
    const ValueMap columns {
        {QStringLiteral("date"), sleepCalendarDateString(sleep.date)},
        {QStringLiteral("start_time"), sleep.startTime},
        {QStringLiteral("end_time"), sleep.endTime},
        {QStringLiteral("device_id"), sleep.deviceId.value_or(QString())},
        {QStringLiteral("continuity"), x.get("continuity", true, true)},
        {QStringLiteral("continuity_class"), x.get("continuity_class", false, true)},
        {QStringLiteral("light_sleep"), sleep.lightSleepDuration.value_or(0)},
        {QStringLiteral("deep_sleep"), sleep.deepSleepDuration.value_or(0)},
        {QStringLiteral("rem_sleep"), sleep.remDuration.value_or(0)},
        {QStringLiteral("unrecognized_sleep"), sleep.unrecognizedSleepDuration.value_or(0)},
        {QStringLiteral("sleep_score"), sleep.sleepScore.value_or(0)},
        {QStringLiteral("total_interruption_duration"),
            x.get("total_interruption_duration", false, true)},
        {QStringLiteral("short_interruption_duration"),
            x.get("short_interruption_duration", false, true)},
        {QStringLiteral("long_interruption_duration"),
            x.get("long_interruption_duration", false, true)},
        {QStringLiteral("sleep_charde"), x.get("sleep_charge", false, true)},
        {QStringLiteral("sleep_goal"), x.get("sleep_goal", false, true)},
        {QStringLiteral("sleep_rating"), x.get("sleep_rating", false, false)},
        {QStringLiteral("sleep_cycles"), x.get("sleep_cycles", false, false)},
        {QStringLiteral("group_duration_score"), x.get("group_duration_score", true, false)},
        {QStringLiteral("group_solidity_score"), x.get("group_solidity_score", true, false)},
        {QStringLiteral("group_regeneration_score"),
            x.get("group_regeneration_score", true, false)},
        {QStringLiteral("hypnogram"),
            epochJson(sleep.hypnogram) ? Value(*epochJson(sleep.hypnogram)) : Value()},
        {QStringLiteral("heart_rate_avg"), sleep.hrAvg},
        {QStringLiteral("heart_rate_min"), Value(sleep.hrMin)},
        {QStringLiteral("heart_rate_max"), sleep.hrMax},
        {QStringLiteral("beat_to_beat_avg"), x.get("beat_to_beat_avg", false, false)},
        {QStringLiteral("beat_to_beat_min"), x.get("beat_to_beat_min", false, false)},
        {QStringLiteral("beat_to_beat_max"), x.get("beat_to_beat_max", false, false)},
        {QStringLiteral("hrv_avg"), sleep.hrvAvg},
        {QStringLiteral("hrv_min"), Value(sleep.hrvMin)},
        {QStringLiteral("hrv_max"), sleep.hrvMax},
        {QStringLiteral("breathing_rate_avg"), Value(sleep.breathingAvg)},
        {QStringLiteral("breathing_rate_min"), Value(sleep.breathingMin)},
        {QStringLiteral("breathing_rate_max"), Value(sleep.breathingMax)},
        {QStringLiteral("nightly_recharge_status"), x.get("nightly_recharge_status", false, false)},
        {QStringLiteral("ans_charge"), x.get("ans_charge", true, false)},
        {QStringLiteral("ans_charge_status"), x.get("ans_charge_status", false, false)},
    };
    // One wrongly typed extra value rejects the whole night, and the caller gets no row to save.
    if (x.failure)
        return *x.failure;
    return sleepRowFromColumns(VelmoraDatabase::polarSleeps(), columns);
}

// With OrIgnore, a night that is already stored is not an error, so success does not prove that
// this row was written.
VoidResult savePolarEntity(VelmoraDatabase &database, const TableRow &row, bool shouldOverride)
{
    // Override updates the stored night in place; otherwise an existing night is kept.
    auto r = shouldOverride ? database.upsert(row) : database.insert(row, InsertMode::OrIgnore);
    if (r.isFailure())
        return r.error();
    return {};
}

VoidResult saveSleep(SleepStores stores, const Sleep &sleep, bool shouldOverride)
{
    // Logs the failure with the night's id and hands it back, so a branch can do both in one
    // return.
    auto fail = [&](Failure f) {
        getLogger("sleep").error(
            QStringLiteral("Failed to save sleep data (id=%1)").arg(sleep.id), f.message);
        return VoidResult(std::move(f));
    };
    // Oura and Garmin nights have save functions of their own and are turned away here before any
    // write.
    if (sleep.integration == QLatin1String("oura"))
        return fail(Failure(
            QStringLiteral("Oura integration should use saveOuraSleepJson from oura_sleep_save"),
            FailureKind::unimplemented));
    if (sleep.integration == QLatin1String("garmin"))
        return fail(
            Failure(QStringLiteral("Garmin integration should use saveGarminSleepEntityFromJson"),
                FailureKind::unimplemented));
    if (sleep.integration == QLatin1String("intervals")) {
        auto r = saveIntervals(stores.database, sleep);
        return r.isFailure() ? fail(r.error()) : r;
    }
    if (sleep.integration != QLatin1String("polar"))
        return fail(Failure(QStringLiteral("Unknown sleep integration: ") + sleep.integration,
            FailureKind::invalidArgument));

    auto row = polarSleepFromSleepModel(sleep);
    if (row.isFailure())
        return fail(row.error());
    // The same conversion fills the row's date column, so this key matches the stored row. Change
    // both together, or the samples would be filed under another date than their night.
    const QString key = sleepCalendarDateString(sleep.date);
    // One non-empty series is enough. The hypnogram counts although the row also carries it,
    // because the sample store receives it as well.
    const bool hasSamples = !sleep.hrSamples.empty() || !sleep.hrvSamples.empty()
        || !sleep.breathingSamples.empty() || !sleep.hypnogram.empty();
    if (!hasSamples) {
        auto r = savePolarEntity(stores.database, row.value(), shouldOverride);
        return r.isFailure() ? fail(r.error()) : r;
    }
    // Set by the row callback alone, so that after the call a failed row can be told from a
    // failure elsewhere in the save.
    std::optional<Failure> rowFailure;
    auto saved = saveRowThenSamples(
        stores.database, VelmoraDatabase::polarSleeps(), QStringLiteral("date"), key,
        SleepSaveTexts::polar(),
        [&]() -> VoidResult {
            auto r = savePolarEntity(stores.database, row.value(), shouldOverride);
            if (r.isFailure())
                rowFailure = r.error();
            return r;
        },
        [&]() -> VoidResult {
            // Phases go over as SleepPhase positions, the form the sample store's reader decodes.
            auto r = stores.samples.savePolar(key, epochJson(sleep.hrSamples),
                epochJson(sleep.hrvSamples), epochJson(sleep.breathingSamples),
                epochJson(sleep.hypnogram));
            if (r.isSuccess())
                getLogger("sleep").debug(
                    QStringLiteral("Saved Polar sleep samples to DuckDB: ") + key);
            return r;
        });
    // A failed row write is logged here with the night's id. Any other failure is returned
    // unchanged, without a log entry from this function.
    if (saved.isFailure() && rowFailure)
        return fail(saved.error());
    return saved;
}

} // namespace velmora
