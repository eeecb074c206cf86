/*
 * Stores one Polar night as a row, then its heart-rate, HRV, breathing and hypnogram series, all
 * under the night's date. Ranges the night does not state are computed from its series first,
 * since the row needs them. Every field is then read through one strict reader, and nothing is
 * written to the sleep table until that reader is free of failures and the date has parsed. The
 * parsed day then anchors the clock-time keys of the series, which are converted to epoch
 * milliseconds for the sample store.
 */
#include "features/sleep/integrations/polar/polar_sleep_save.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/domain/utils/hypnogram_parsers.h"
#include "features/sleep/integrations/night_json.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

#include <cmath>

namespace velmora {
namespace {

// Both ends stay null when no fallback applies, and orFallback then leaves the column null as
// well.
struct Range
{
    Value min;
    Value max;
};

// Smallest and largest finite value of a series, for a night without its own range.
Range fallbackRange(
    const ValueMap &night, const char *minKey, const char *seriesKey, bool asReal, NightJson &j)
{
    // Only the minimum decides: if it is given, no fallback is computed for the maximum either,
    // and a missing maximum stays null.
    if (!night.value(QString::fromLatin1(minKey)).isNull())
        return {};
    const Value &series = night.value(QString::fromLatin1(seriesKey));
    if (!series.isMap() || series.toMap().isEmpty())
        return {};
    std::optional<double> lo;
    std::optional<double> hi;
    for (const auto &[k, v] : series.toMap()) {
        // One value that is not a number refuses the whole night through the shared reader,
        // whereas a NaN or infinite number is merely skipped below.
        if (!v.isNumber()) {
            j.fail(QStringLiteral("\"%1\" holds a value that is not a number")
                       .arg(QString::fromLatin1(seriesKey)));
            return {};
        }
        const double d = v.toDouble();
        if (!std::isfinite(d))
            continue;
        lo = std::min(lo.value_or(d), d);
        hi = std::max(hi.value_or(d), d);
    }
    // Zero appears only when the series had entries but none was finite; a missing or empty series
    // returned nulls earlier.
    if (asReal)
        return {lo.value_or(0.0), hi.value_or(0.0)};
    // The cast drops the fraction, so a series running from 48.9 to 61.7 gives 48 and 61.
    return {int64_t(lo.value_or(0)), int64_t(hi.value_or(0))};
}

Value orFallback(const Value &given, const Value &fallback)
{
    return given.isNull() ? fallback : given;
}

// An empty key is ruled out explicitly, since the loop alone would accept it.
bool isDigits(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// Rekeys a series to epoch milliseconds. Keys made only of digits are taken as converted already
// and kept as they are; clock times are placed relative to the night's day; a key that cannot be
// read as a time is dropped with its value.
QString polarSeriesToEpochJson(const ValueMap &series, const DateTime &nightDay)
{
    // Decided once from the whole series, because a single key cannot show whether the others
    // include early hours.
    const bool early = polarKeysHaveEarlyHours(series);
    ValueMap out;
    for (const auto &[key, value] : series) {
        if (isDigits(key)) {
            out.insert(key, value);
            continue;
        }
        if (auto time = polarClockTimeToInstant(key, nightDay, early))
            out.insert(QString::number(time->millisecondsSinceEpoch()), value);
    }
    return toJsonText(Value(out));
}

VoidResult savePolarSleepJson(SleepStores stores, const Value &nightValue)
{
    if (!nightValue.isMap())
        return Failure(QStringLiteral("A Polar night is not a JSON object"), FailureKind::type);
    const ValueMap &night = nightValue.toMap();
    NightJson j(night);
    const Range hr = fallbackRange(night, "heart_rate_min", "heart_rate_samples", false, j);
    const Range hrv = fallbackRange(night, "heart_rate_variability_min", "hrv_samples", false, j);
    const Range breathing
        = fallbackRange(night, "breathing_rate_min", "breathing_samples", true, j);
    // Stops on a bad series before the device step, so such a night does not create a device
    // record.
    if (j.failure())
        return *j.failure();

    QString deviceId;
    const Value serial = j.text(u"device_id");
    // A missing or empty device_id skips the device lookup and the night is still saved. One that
    // is not a text is recorded as a failure and refused after the columns are read.
    if (serial.isString() && !serial.toString().isEmpty()) {
        auto device = stores.devices.getOrCreatePolarDevice(serial.toString());
        if (device.isFailure())
            return device.error();
        deviceId = QString::number(device.value());
    }
    // A time that is missing, not a text or not parseable records a failure. The null returned
    // then only fills the map until the check below.
    auto strictTime = [&](const char *key) -> Value {
        const Value v = j.requiredText(QString::fromLatin1(key));
        if (v.isNull())
            return {};
        auto t = DateTime::tryParse(v.toString());
        if (!t) {
            j.fail(QStringLiteral("\"%1\" is not a date-time").arg(QString::fromLatin1(key)));
            return {};
        }
        return t->toLocal();
    };
    // The fallback also replaces a value of the wrong kind, but the reader has recorded that
    // failure, so the night is refused all the same.
    auto intOr = [&](const char *key, int64_t fallback) {
        const Value v = j.integer(QString::fromLatin1(key));
        return v.isNull() ? Value(fallback) : v;
    };
    const Value date = j.requiredText(u"date");
    // Several columns differ in name from their JSON keys, for example unrecognized_sleep from
    // unrecognized_sleep_stage and sleep_charde from sleep_charge. The hypnogram column is set to
    // null because the phases go to the sample store.
    const ValueMap columns {
        {QStringLiteral("date"), date},
        {QStringLiteral("start_time"), strictTime("sleep_start_time")},
        {QStringLiteral("end_time"), strictTime("sleep_end_time")},
        {QStringLiteral("device_id"), deviceId},
        {QStringLiteral("continuity"), orFallback(j.real(u"continuity"), 0.0)},
        {QStringLiteral("continuity_class"), j.requiredInteger(u"continuity_class")},
        {QStringLiteral("light_sleep"), j.requiredInteger(u"light_sleep")},
        {QStringLiteral("deep_sleep"), j.requiredInteger(u"deep_sleep")},
        {QStringLiteral("rem_sleep"), j.requiredInteger(u"rem_sleep")},
        {QStringLiteral("unrecognized_sleep"), j.requiredInteger(u"unrecognized_sleep_stage")},
        {QStringLiteral("sleep_score"), j.requiredInteger(u"sleep_score")},
        {QStringLiteral("total_interruption_duration"),
            j.requiredInteger(u"total_interruption_duration")},
        {QStringLiteral("short_interruption_duration"),
            j.requiredInteger(u"short_interruption_duration")},
        {QStringLiteral("long_interruption_duration"),
            j.requiredInteger(u"long_interruption_duration")},
        {QStringLiteral("sleep_charde"), intOr("sleep_charge", 0)},
        {QStringLiteral("sleep_goal"), j.requiredInteger(u"sleep_goal")},
        {QStringLiteral("sleep_rating"), j.integer(u"sleep_rating")},
        {QStringLiteral("sleep_cycles"), j.integer(u"sleep_cycles")},
        {QStringLiteral("group_duration_score"), j.real(u"group_duration_score")},
        {QStringLiteral("group_solidity_score"), j.real(u"group_solidity_score")},
        {QStringLiteral("group_regeneration_score"), j.real(u"group_regeneration_score")},
        {QStringLiteral("hypnogram"), Value()},
        {QStringLiteral("heart_rate_avg"), j.integer(u"heart_rate_avg")},
        {QStringLiteral("heart_rate_min"), orFallback(j.integer(u"heart_rate_min"), hr.min)},
        {QStringLiteral("heart_rate_max"), orFallback(j.integer(u"heart_rate_max"), hr.max)},
        {QStringLiteral("beat_to_beat_avg"), j.integer(u"beat_to_beat_avg")},
        {QStringLiteral("beat_to_beat_min"), j.integer(u"beat_to_beat_min")},
        {QStringLiteral("beat_to_beat_max"), j.integer(u"beat_to_beat_max")},
        {QStringLiteral("hrv_avg"), j.integer(u"heart_rate_variability_avg")},
        {QStringLiteral("hrv_min"), orFallback(j.integer(u"heart_rate_variability_min"), hrv.min)},
        {QStringLiteral("hrv_max"), orFallback(j.integer(u"heart_rate_variability_max"), hrv.max)},
        {QStringLiteral("breathing_rate_avg"), j.real(u"breathing_rate_avg")},
        {QStringLiteral("breathing_rate_min"),
            orFallback(j.real(u"breathing_rate_min"), breathing.min)},
        {QStringLiteral("breathing_rate_max"),
            orFallback(j.real(u"breathing_rate_max"), breathing.max)},
        {QStringLiteral("nightly_recharge_status"), j.integer(u"nightly_recharge_status")},
        {QStringLiteral("ans_charge"), j.real(u"ans_charge")},
        {QStringLiteral("ans_charge_status"), j.integer(u"ans_charge_status")},
    };
    if (j.failure())
        return *j.failure();
    // Parsed before the upsert, so a date that is a text but not a valid day leaves the table
    // unchanged.
    auto day = parseSleepDay(date.toString());
    if (day.isFailure())
        return day.error();
    auto written
        = stores.database.upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(), columns));
    if (written.isFailure())
        return written.error();

    // The service keys its series by clock time; the sample store takes instants.
    auto series = [&](const char *key) -> std::optional<QString> {
        const Value &v = night.value(QString::fromLatin1(key));
        // An absent key gives no series, while a key that is present but holds no object is passed
        // on as its plain JSON text.
        if (!night.contains(QString::fromLatin1(key)))
            return std::nullopt;
        return v.isMap() ? polarSeriesToEpochJson(v.toMap(), day.value()) : toJsonText(v);
    };
    std::optional<QString> hypnogram;
    if (night.contains(u"hypnogram")) {
        const Value &h = night.value(u"hypnogram");
        ValueMap positions;
        // The parser takes text, so a hypnogram given as JSON is serialized first. Its times
        // become millisecond keys, like those of the other series, with the phase stored as an
        // integer.
        for (const auto &[time, phase] :
            parsePolarHypnogram(h.isString() ? h.toString() : toJsonText(h), day.value()))
            positions.insert(QString::number(time.millisecondsSinceEpoch()), int64_t(phase));
        hypnogram = toJsonText(Value(positions));
    }
    auto samples = stores.samples.savePolar(date.toString(), series("heart_rate_samples"),
        series("hrv_samples"), series("breathing_samples"), hypnogram);
    // The row has been upserted by now and nothing here takes it back; the failure is logged with
    // the date and returned to the caller.
    if (samples.isFailure()) {
        getLogger("sleep").error(
            QStringLiteral("Failed to save Polar sleep samples to DuckDB (date=%1)")
                .arg(date.toString()),
            samples.error().message);
        return samples;
    }
    getLogger("sleep").debug(
        QStringLiteral("Saved Polar sleep samples to DuckDB: ") + date.toString());
    return {};
}

} // namespace velmora
