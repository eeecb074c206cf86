/*
 * Stores one Oura night as a row plus its heart-rate, HRV and movement series. Values pass through
 * lenient coercions that accept numbers given as text; a few fields are strict and refuse the
 * night, while the others fall back to a default or stay absent. The row writer can be called
 * alone, so it checks the id itself. The full save wraps it in the shared row-then-samples helper,
 * with the trimmed id as the key for both parts, and logs each failure it returns.
 */
#include "features/sleep/integrations/oura/oura_sleep_save.h"

#include "core/foundation/logger.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Accepts a series either as an object with an "items" list or as a bare list. Anything else
// yields an empty list, so callers can loop without testing. That list is static because a
// reference is returned.
const ValueList &extractItems(const Value &v)
{
    static const ValueList empty;
    if (v.isMap() && v["items"].isList())
        return v["items"].toList();
    if (v.isList())
        return v.toList();
    return empty;
}

// The row, the series and the helper's key all take the id from here, so surrounding spaces cannot
// make them differ.
QString trimmedId(const Value &night)
{
    return night["id"].toString().trimmed();
}

} // namespace

// Texts are trimmed before parsing, so " 58.5 " gives 58.5. A text that does not parse is absent,
// not zero, and the caller picks the default.
std::optional<double> ouraToDouble(const Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    return std::nullopt;
}

// A text must be a whole number: " 420 " gives 420, while "7.5" is absent even though the number
// 7.5 is accepted.
std::optional<int64_t> ouraToInt(const Value &v)
{
    if (v.isInt())
        return v.toInt();
    // NaN and the infinities have no integer value, so they count as absent instead of being
    // converted.
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<int64_t>(v.toInt()) : std::nullopt;
    if (v.isString()) {
        bool ok = false;
        const qlonglong i = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<int64_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

// Any integer other than 0 is true, and the texts "true" and "false" match in any letter case.
// Everything else is absent, including the text "1" and a real number.
std::optional<bool> ouraToBool(const Value &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isInt())
        return v.toInt() != 0;
    if (v.isString()) {
        const QString t = v.toString().toLower();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// A text passes through unchanged, and an "items" list is joined in its own order, so 52, 53, 55
// becomes "52,53,55". Any other object gives its values in key order. A bare list is logged and
// gives no series.
std::optional<QString> convertOuraTimeSeries(const Value &v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (v.isMap()) {
        QStringList parts;
        if (v["items"].isList()) {
            for (const Value &item : v["items"].toList())
                parts << item.toDisplayString();
            return parts.join(u',');
        }
        // Copied and sorted so that the output does not depend on the map's own iteration order.
        // Keys are compared as text, which matches numeric order for digit keys of equal length.
        std::vector<std::pair<QString, Value>> entries(v.toMap().begin(), v.toMap().end());
        std::sort(entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[key, value] : entries)
            parts << value.toDisplayString();
        return parts.join(u',');
    }
    getLogger("sleep").warning(
        QStringLiteral("Unexpected time series data type: %1")
            .arg(v.isList() ? QStringLiteral("List") : QStringLiteral("other")));
    return std::nullopt;
}

VoidResult saveOuraSleepJsonToDb(SleepStores stores, const Value &night)
{
    // The device comes before any check of the night, so a device failure is the one reported even
    // when the night itself is also bad. The save of a night without an id relies on this order.
    auto device = stores.devices.getOrCreateOuraDevice();
    if (device.isFailure())
        return device.error();
    const QString id = trimmedId(night);
    if (id.isEmpty())
        return Failure(QStringLiteral("Missing Oura sleep id"), FailureKind::format);
    // These three are later read as texts, so another kind is refused here. Null or missing is
    // accepted, and a missing type is stored as "unknown".
    for (const char *key : {"type", "day", "sleep_phase_5_min"})
        if (!night[key].isNull() && !night[key].isString())
            return Failure(QStringLiteral("\"%1\" is not a text").arg(QString::fromLatin1(key)),
                FailureKind::type);

    // A length that is given but is no number is a fault of the night, not a night of no sleep.
    for (const char *key : {"awake_time", "deep_sleep_duration", "light_sleep_duration",
             "rem_sleep_duration", "total_sleep_duration", "time_in_bed", "latency"})
        if (!night[key].isNull() && !ouraToInt(night[key]))
            return Failure(QStringLiteral("\"%1\" is not a number").arg(QString::fromLatin1(key)),
                FailureKind::format);

    const double averageHr = ouraToDouble(night["average_heart_rate"]).value_or(0);
    // Starting from opposite infinities lets the first usable reading replace both bounds, and
    // leaves a clear mark when there was none.
    double minHr = std::numeric_limits<double>::infinity();
    double maxHr = -std::numeric_limits<double>::infinity();
    for (const Value &item : extractItems(night["heart_rate"])) {
        std::optional<double> v;
        if (item.isNumber())
            v = item.toDouble();
        else if (item.isString())
            v = ouraToDouble(item);
        // 255 is the ring's "no reading".
        if (!v || *v == 255 || std::isnan(*v))
            continue;
        minHr = std::min(minHr, *v);
        maxHr = std::max(maxHr, *v);
    }
    // With no usable reading both bounds take the night's average, which is 0 if that is missing
    // too. Readings 52, 255 and 61 give 52 and 61; a series of nothing but 255 gives the average
    // twice.
    if (std::isinf(minHr) || std::isinf(maxHr))
        minHr = maxHr = averageHr;

    std::optional<int64_t> minHrv;
    std::optional<int64_t> maxHrv;
    for (const Value &item : extractItems(night["hrv"])) {
        std::optional<int64_t> v;
        if (item.isNumber())
            v = item.toInt();
        else if (item.isString()) {
            bool ok = false;
            const qlonglong i = item.toString().toLongLong(&ok);
            if (ok)
                v = i;
        }
        if (!v)
            continue;
        // On the first value value_or supplies the value itself, so it becomes both bounds. For
        // 40, 35, 50 the minimum goes 40, 35, 35 and the maximum 40, 40, 50.
        minHrv = std::min(minHrv.value_or(*v), *v);
        maxHrv = std::max(maxHrv.value_or(*v), *v);
    }
    // Both bounds are set together, so testing one is enough, and after this block both can be
    // dereferenced. Without an average either, the bounds become 0, while the average_hrv column
    // itself stays absent.
    if (!minHrv) {
        minHrv = maxHrv = ouraToInt(night["average_hrv"]).value_or(0);
    }

    const Value &readiness = night["readiness"];
    const Value &readinessContributors = readiness["contributors"];
    const Value &scoreContributors = night["sleep_score_contributors"];
    // A bedtime that is missing, not a text or not parseable does not refuse the night: the
    // current local time is stored in its place.
    auto date = [&](const char *key) {
        const Value &v = night[key];
        auto parsed = v.isString() ? DateTime::tryParse(v.toString()) : std::nullopt;
        return parsed ? parsed->toLocal() : DateTime::nowLocal();
    };
    // Used for columns that store 0 when nothing usable was given. The lengths checked earlier
    // reach it only as null or as a convertible value, so for them 0 stands for a value that was
    // not given.
    auto intOr = [&](const Value &v, int64_t fallback) { return ouraToInt(v).value_or(fallback); };

    // Two treatments of missing values are mixed here: columns using intOr or value_or get a
    // default, while those wrapping the optional in a Value pass its absence on. Choose
    // deliberately when adding a column, because a stored 0 cannot be told from a measured one.
    const ValueMap columns {
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), night["type"].toString(QStringLiteral("unknown"))},
        {QStringLiteral("day"), night["day"].toString()},
        {QStringLiteral("bedtime_start"), date("bedtime_start")},
        {QStringLiteral("bedtime_end"), date("bedtime_end")},
        {QStringLiteral("average_heart_rate"), averageHr},
        {QStringLiteral("average_breath"), ouraToDouble(night["average_breath"]).value_or(0)},
        {QStringLiteral("min_heart_rate"), minHr},
        {QStringLiteral("max_heart_rate"), maxHr},
        {QStringLiteral("average_hrv"), Value(ouraToInt(night["average_hrv"]))},
        {QStringLiteral("min_hrv"), *minHrv},
        {QStringLiteral("max_hrv"), *maxHrv},
        {QStringLiteral("awake_time"), intOr(night["awake_time"], 0)},
        {QStringLiteral("deep_sleep_duration"), intOr(night["deep_sleep_duration"], 0)},
        {QStringLiteral("light_sleep_duration"), intOr(night["light_sleep_duration"], 0)},
        {QStringLiteral("rem_sleep_duration"), intOr(night["rem_sleep_duration"], 0)},
        {QStringLiteral("total_sleep_duration"), intOr(night["total_sleep_duration"], 0)},
        {QStringLiteral("time_in_bed"), intOr(night["time_in_bed"], 0)},
        {QStringLiteral("efficiency"), intOr(night["efficiency"], 0)},
        {QStringLiteral("latency"), intOr(night["latency"], 0)},
        {QStringLiteral("restless_periods"), intOr(night["restless_periods"], 0)},
        {QStringLiteral("low_battery_alert"),
            ouraToBool(night["low_battery_alert"]).value_or(false)},
        {QStringLiteral("lowest_heart_rate"), Value(ouraToInt(night["lowest_heart_rate"]))},
        {QStringLiteral("period"), Value(ouraToInt(night["period"]))},
        {QStringLiteral("readiness_score_delta"), Value(ouraToInt(night["readiness_score_delta"]))},
        {QStringLiteral("sleep_score_delta"), Value(ouraToInt(night["sleep_score_delta"]))},
        {QStringLiteral("sleep_phase5_min"), night["sleep_phase_5_min"].toString()},
        {QStringLiteral("readiness_score"), Value(ouraToInt(readiness["score"]))},
        {QStringLiteral("temperature_deviation"),
            Value(ouraToDouble(readiness["temperature_deviation"]))},
        {QStringLiteral("temperature_trend_deviation"),
            Value(ouraToDouble(readiness["temperature_trend_deviation"]))},
        {QStringLiteral("readiness_score_activity_balance"),
            Value(ouraToInt(readinessContributors["activity_balance"]))},
        {QStringLiteral("readiness_score_body_temperature"),
            Value(ouraToInt(readinessContributors["body_temperature"]))},
        {QStringLiteral("readiness_score_hrv_balance"),
            Value(ouraToInt(readinessContributors["hrv_balance"]))},
        {QStringLiteral("readiness_score_previous_day_activity"),
            Value(ouraToInt(readinessContributors["previous_day_activity"]))},
        {QStringLiteral("readiness_score_previous_night"),
            Value(ouraToInt(readinessContributors["previous_night"]))},
        {QStringLiteral("readiness_score_recovery_index"),
            Value(ouraToInt(readinessContributors["recovery_index"]))},
        {QStringLiteral("readiness_score_resting_heart_rate"),
            Value(ouraToInt(readinessContributors["resting_heart_rate"]))},
        {QStringLiteral("readiness_score_sleep_balance"),
            Value(ouraToInt(readinessContributors["sleep_balance"]))},
        {QStringLiteral("sleep_score"), Value(ouraToInt(night["sleep_score"]))},
        {QStringLiteral("sleep_score_deep_sleep"),
            Value(ouraToInt(scoreContributors["deep_sleep"]))},
        {QStringLiteral("sleep_score_efficiency"),
            Value(ouraToInt(scoreContributors["efficiency"]))},
        {QStringLiteral("sleep_score_latency"), Value(ouraToInt(scoreContributors["latency"]))},
        {QStringLiteral("sleep_score_rem_sleep"), Value(ouraToInt(scoreContributors["rem_sleep"]))},
        {QStringLiteral("sleep_score_restfulness"),
            Value(ouraToInt(scoreContributors["restfulness"]))},
        {QStringLiteral("sleep_score_timing"), Value(ouraToInt(scoreContributors["timing"]))},
        {QStringLiteral("sleep_score_total_sleep"),
            Value(ouraToInt(scoreContributors["total_sleep"]))},
        {QStringLiteral("device_id"), device.value()},
    };
    auto r = stores.database.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(), columns));
    if (r.isFailure())
        return r.error();
    return {};
}

VoidResult saveOuraSleepJson(SleepStores stores, const Value &night)
{
    const Value &rawId = night["id"];
    // Checked before the id is read as a text. There is no usable id to print yet, so this branch
    // logs its own message instead of using the fail helper below.
    if (!rawId.isNull() && !rawId.isString()) {
        const Failure f(QStringLiteral("\"id\" is not a text"), FailureKind::type);
        getLogger("sleep").error(
            QStringLiteral("saveOuraSleepJson failed: a night without a text id"), f.message);
        return f;
    }
    const QString id = trimmedId(night);
    // Logs the failure together with the id and hands it back, so that each later exit can report
    // and return in one expression.
    auto fail = [&](const Failure &f) {
        getLogger("sleep").error(QStringLiteral("saveOuraSleepJson failed. id=") + id, f.message);
        return VoidResult(f);
    };
    // Starts must be texts when given: anything else is a fault of this night's series.
    auto sampleStep = [&]() -> VoidResult {
        std::optional<DateTime> hrStart;
        std::optional<DateTime> hrvStart;
        // Pairs each key with the variable it fills. A start that is not a text fails the sample
        // step, whereas a text that does not parse only leaves the start absent and the series is
        // still written.
        for (auto [key, target] :
            {std::pair {"heart_rate_start", &hrStart}, std::pair {"hrv_start", &hrvStart}}) {
            const Value &v = night[key];
            if (v.isNull())
                continue;
            if (!v.isString())
                return Failure(QStringLiteral("\"%1\" is not a text").arg(QString::fromLatin1(key)),
                    FailureKind::type);
            if (auto t = DateTime::tryParse(v.toString()))
                *target = t->toLocal();
        }
        return stores.samples.saveOura(id, convertOuraTimeSeries(night["heart_rate"]),
            convertOuraTimeSeries(night["hrv"]), convertOuraTimeSeries(night["movement_30_sec"]),
            hrStart, hrvStart, ouraToDouble(night["heart_rate_interval"]),
            ouraToDouble(night["hrv_interval"]));
    };
    // Handled apart from the normal path because an empty id cannot serve as a key. The row writer
    // stops at its own id check, before any upsert, so this call only does the device lookup and
    // yields the failure to report.
    if (id.isEmpty()) {
        // The device row is looked up first, as for every night.
        auto refused = saveOuraSleepJsonToDb(stores, night);
        getLogger("sleep").error(
            QStringLiteral("Failed to parse/save Oura sleep JSON to DB: a night without an id"));
        return fail(refused.isFailure()
                ? refused.error()
                : Failure(QStringLiteral("Missing Oura sleep id"), FailureKind::format));
    }
    // The row step runs before the sample step. The row step logs its own failure, and the exit
    // below logs the returned one again with the same id.
    auto saved = saveRowThenSamples(
        stores.database, VelmoraDatabase::ouraSleeps(), QStringLiteral("id"), id,
        SleepSaveTexts::oura(),
        [&]() -> VoidResult {
            auto r = saveOuraSleepJsonToDb(stores, night);
            if (r.isFailure())
                getLogger("sleep").error(
                    QStringLiteral("Failed to parse/save Oura sleep JSON to DB. id=") + id,
                    r.error().message);
            return r;
        },
        sampleStep);
    if (saved.isFailure())
        return fail(saved.error());
    return {};
}

} // namespace velmora
