/*
 * Turns one Garmin night, given as a JSON object, into a sleep row and its sample series, both
 * stored under the night's summary id. The row is built and checked in full first, which also
 * finds or creates the watch's device record, because the row needs its id. Only then does a
 * shared helper run two steps in order, the row upsert and the series write. Both public entry
 * points take this one path and differ only in whether the stored row is read back.
 */
#include "features/sleep/integrations/garmin/garmin_sleep_save.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/integrations/night_json.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

namespace velmora {
namespace {

// Keeps a missing key apart from a key that is there with a null value: the first gives no text,
// the second still gives the JSON text of its value. The sample writer receives that difference.
std::optional<QString> jsonTextOrAbsent(const ValueMap &night, const char *key)
{
    if (!night.contains(QString::fromLatin1(key)))
        return std::nullopt;
    return toJsonText(night.value(QString::fromLatin1(key)));
}

// Reads and checks every column of the night and returns the finished row, or the first failure
// met. The device step runs midway, so a night refused by a later column may already have had its
// device created.
Result<TableRow> garminRow(SleepStores stores, const ValueMap &night, const QString &levelsText)
{
    // The reader holds a reference to the night and remembers only its first failure, so the reads
    // below can run in a row and be checked together.
    NightJson j(night);
    const Value start = j.requiredInteger(u"startTimeInSeconds");
    const Value duration = j.requiredInteger(u"durationInSeconds");
    const Value manufacturer = j.text(u"deviceManufacturer");
    const Value type = j.text(u"deviceType");
    const Value product = j.text(u"deviceProduct");
    const Value serial = j.text(u"deviceSerialNumber");
    // This check has to come before the range tests: a failed read gives back null, and the lines
    // below take plain integers from start and duration.
    if (j.failure())
        return *j.failure();
    // A date-time holds the years 1 to 9999; a start or a length outside them is no night
    // (and in microseconds would not fit a 64-bit number).
    constexpr int64_t kFirstSecond = -62135596800;
    constexpr int64_t kLastSecond = 253402300799;
    if (start.toInt() < kFirstSecond || start.toInt() > kLastSecond)
        return Failure(
            QStringLiteral("\"startTimeInSeconds\" is out of range"), FailureKind::format);
    // The limit is written as a subtraction because start plus duration could overflow for a huge
    // duration. Start is already within range here, so the difference cannot be negative. With a
    // start of 253402297199, a duration of 3600 passes and 3601 is refused.
    if (duration.toInt() < 0 || duration.toInt() > kLastSecond - start.toInt())
        return Failure(
            QStringLiteral("\"durationInSeconds\" is out of range"), FailureKind::format);
    // Without a manufacturer the night goes to one generic Garmin device, and any type, product or
    // serial it gives is ignored. With one, type and product have defaults, and a missing serial
    // is passed on as absent rather than as a text.
    Result<int64_t> device = manufacturer.isNull()
        ? stores.devices.findOrCreateDevice(
            QStringLiteral("watch"), QStringLiteral("Garmin"), QStringLiteral("Garmin Device"))
        : stores.devices.findOrCreateDevice(type.toString(QStringLiteral("watch")),
            manufacturer.toString(), product.toString(QStringLiteral("Garmin Device")),
            serial.isNull() ? std::nullopt : std::optional<QString>(serial.toString()));
    if (device.isFailure())
        return device.error();
    // The range check above keeps this multiplication by 1000 well within 64 bits.
    const DateTime startTime = DateTime::fromMillisecondsSinceEpoch(start.toInt() * 1000);
    // Reads one sub-score's qualifier. A wrong kind is recorded in the reader and the value is
    // still returned, so the result may be used only after the failure check that follows the
    // column map.
    auto qualifier = [&](const char *score) -> Value {
        const Value &v = j.path({"sleepScores", score, "qualifierKey"});
        if (!v.isNull() && !v.isString())
            j.fail(QStringLiteral("a sleep score qualifier is not a text"));
        return v;
    };
    // A missing score object or value reads as null and is accepted, leaving the column null; only
    // a value of the wrong kind refuses the night. The same number fills both the overall score
    // column and the plain sleep score column.
    const Value &overall = j.path({"overallSleepScore", "value"});
    const Value &overallQualifier = j.path({"overallSleepScore", "qualifierKey"});
    if (!overall.isNull() && !overall.isInt())
        j.fail(QStringLiteral("\"overallSleepScore\" value is not an integer"));
    if (!overallQualifier.isNull() && !overallQualifier.isString())
        j.fail(QStringLiteral("\"overallSleepScore\" qualifier is not a text"));
    // The entries are evaluated from top to bottom, so when several keys are bad the message names
    // the first one in this order. The end time is derived, not read: a start of 1700000000 with a
    // duration of 28800 ends at 1700028800.
    const ValueMap columns {
        {QStringLiteral("summary_id"), j.requiredText(u"summaryId")},
        {QStringLiteral("calendar_date"), j.requiredText(u"calendarDate")},
        {QStringLiteral("start_time"), startTime},
        {QStringLiteral("end_time"), startTime.add(Duration::seconds(duration.toInt()))},
        {QStringLiteral("duration_in_seconds"), duration},
        {QStringLiteral("total_nap_duration_in_seconds"),
            j.requiredInteger(u"totalNapDurationInSeconds")},
        {QStringLiteral("start_time_offset_in_seconds"),
            j.requiredInteger(u"startTimeOffsetInSeconds")},
        {QStringLiteral("unmeasurable_sleep_in_seconds"),
            j.requiredInteger(u"unmeasurableSleepInSeconds")},
        {QStringLiteral("deep_sleep_duration_in_seconds"),
            j.requiredInteger(u"deepSleepDurationInSeconds")},
        {QStringLiteral("light_sleep_duration_in_seconds"),
            j.requiredInteger(u"lightSleepDurationInSeconds")},
        {QStringLiteral("rem_sleep_in_seconds"), j.requiredInteger(u"remSleepInSeconds")},
        {QStringLiteral("awake_duration_in_seconds"), j.requiredInteger(u"awakeDurationInSeconds")},
        {QStringLiteral("sleep_levels_map"), levelsText},
        {QStringLiteral("validation"), j.requiredText(u"validation")},
        {QStringLiteral("time_offset_sleep_spo2"), Value()},
        {QStringLiteral("time_offset_sleep_respiration"), Value()},
        {QStringLiteral("hrv_average"), j.integer(u"hrvAverage")},
        {QStringLiteral("hrv_min"), j.integer(u"hrvMin")},
        {QStringLiteral("hrv_max"), j.integer(u"hrvMax")},
        {QStringLiteral("stress_average"), j.integer(u"stressAverage")},
        {QStringLiteral("stress_min"), j.integer(u"stressMin")},
        {QStringLiteral("stress_max"), j.integer(u"stressMax")},
        {QStringLiteral("overall_sleep_score_value"), overall},
        {QStringLiteral("overall_sleep_score_qualifier"), overallQualifier},
        {QStringLiteral("sleep_score"), overall},
        {QStringLiteral("sleep_score_duration"), qualifier("totalDuration")},
        {QStringLiteral("sleep_score_stress"), qualifier("stress")},
        {QStringLiteral("sleep_score_awake_count"), qualifier("awakeCount")},
        {QStringLiteral("sleep_score_rem_percentage"), qualifier("remPercentage")},
        {QStringLiteral("sleep_score_restlessness"), qualifier("restlessness")},
        {QStringLiteral("sleep_score_light_percentage"), qualifier("lightPercentage")},
        {QStringLiteral("sleep_score_deep_percentage"), qualifier("deepPercentage")},
        {QStringLiteral("device_id"), device.value()},
    };
    // Catches everything recorded while the map was being filled, including the qualifier and
    // overall score checks. Until this point the map may hold null in place of a refused value.
    if (j.failure())
        return *j.failure();
    return sleepRowFromColumns(VelmoraDatabase::garminSleeps(), columns);
}

/// `readBack`: the stored row is read again and returned; without it the row as written is.
Result<TableRow> saveGarmin(SleepStores stores, const Value &nightValue, bool readBack)
{
    if (!nightValue.isMap())
        return Failure(QStringLiteral("A Garmin night is not a JSON object"), FailureKind::type);
    const ValueMap &night = nightValue.toMap();
    // The levels go into the row and to the samples as the same text: written once.
    const QString levelsText = toJsonText(night.value(u"sleepLevelsMap"));
    // Built before the save begins, so a malformed night is refused while the stored row and
    // series are still untouched.
    auto row = garminRow(stores, night, levelsText);
    if (row.isFailure())
        return row.error();
    // Taken from the finished row, where it is known to be a text, and then used as the one key
    // for the upsert, the series and the read-back.
    const QString summaryId = rowColumn(row.value(), u"summary_id").toString();
    auto saved = saveRowThenSamples(
        stores.database, VelmoraDatabase::garminSleeps(), QStringLiteral("summary_id"), summaryId,
        SleepSaveTexts::garmin(),
        [&]() -> VoidResult {
            // Updated in place, never deleted and inserted again.
            auto r = stores.database.upsert(row.value());
            if (r.isFailure())
                return r.error();
            return {};
        },
        [&]() -> VoidResult {
            // The row always gets the levels text, even when the key is missing, whereas the
            // sample store is told that the series is absent.
            auto r = stores.samples.saveGarmin(summaryId, jsonTextOrAbsent(night, "hrvSamples"),
                jsonTextOrAbsent(night, "stressSamples"),
                jsonTextOrAbsent(night, "heartRateSamples"),
                night.contains(u"sleepLevelsMap") ? std::optional<QString>(levelsText)
                                                  : std::nullopt);
            if (r.isSuccess())
                getLogger("sleep").debug(
                    QStringLiteral("Saved Garmin sleep samples to DuckDB: ") + summaryId);
            return r;
        });
    if (saved.isFailure())
        return saved.error();
    if (!readBack)
        return row.value();
    auto stored = stores.database.selectFirst(VelmoraDatabase::garminSleeps(),
        Where::equals({{QStringLiteral("summary_id"), summaryId}}));
    if (stored.isFailure())
        return stored.error();
    // A query that succeeds but finds no row is a separate case from a failed query, and it must
    // be tested before the optional is dereferenced.
    if (!stored.value())
        return Failure(QStringLiteral("The Garmin night was not stored"), FailureKind::state);
    return *stored.value();
}

} // namespace

Result<TableRow> saveGarminSleepEntityFromJson(SleepStores stores, const Value &night)
{
    return saveGarmin(stores, night, true);
}

VoidResult saveGarminSleepEntityFromJsonSimple(SleepStores stores, const Value &night)
{
    // An import's nights: nothing reads the stored row back.
    auto r = saveGarmin(stores, night, false);
    if (r.isFailure())
        return r.error();
    return {};
}

} // namespace velmora
