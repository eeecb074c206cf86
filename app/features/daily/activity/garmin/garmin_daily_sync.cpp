/*
 * Turns Garmin daily and stress files, which the backend serves as JSON, into relational rows, and
 * hands the heart rate of a daily file to the sample store. Both sync loops work alike:
 * fetchObject downloads and parses one file, a save function checks it and writes its row, and the
 * result ends up in the DailySyncReport as a saved day or a failure text. For a daily file the row
 * comes first, because the sample write takes its id, day and start times from the stored row.
 */
#include "features/daily/activity/garmin/garmin_daily_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"

#include <QRegularExpression>
#include <QUrl>

namespace velmora {

namespace {

// Pairs of row field and JSON key, in that order: entry[0] names the field, entry[1] is looked up
// in the summary. A key listed here may be null, yet a value of another type rejects the whole
// summary.
const char *const kDailyIntegers[][2] = {
    {"activeKilocalories", "activeKilocalories"},
    {"bmrKilocalories", "bmrKilocalories"},
    {"steps", "steps"},
    {"stepsGoal", "stepsGoal"},
    {"durationInSeconds", "durationInSeconds"},
    {"activeTimeInSeconds", "activeTimeInSeconds"},
    {"startTimeInSeconds", "startTimeInSeconds"},
    {"startTimeOffsetInSeconds", "startTimeOffsetInSeconds"},
    {"floorsClimbed", "floorsClimbed"},
    {"floorsClimbedGoal", "floorsClimbedGoal"},
    {"minHeartRateInBeatsPerMinute", "minHeartRateInBeatsPerMinute"},
    {"maxHeartRateInBeatsPerMinute", "maxHeartRateInBeatsPerMinute"},
    {"averageHeartRateInBeatsPerMinute", "averageHeartRateInBeatsPerMinute"},
    {"restingHeartRateInBeatsPerMinute", "restingHeartRateInBeatsPerMinute"},
    {"intensityDurationGoalInSeconds", "intensityDurationGoalInSeconds"},
    {"averageStressLevel", "averageStressLevel"},
    {"maxStressLevel", "maxStressLevel"},
    {"moderateIntensityDurationInSeconds", "moderateIntensityDurationInSeconds"},
    {"vigorousIntensityDurationInSeconds", "vigorousIntensityDurationInSeconds"},
    {"stressDurationInSeconds", "stressDurationInSeconds"},
    {"restStressDurationInSeconds", "restStressDurationInSeconds"},
    {"activityStressDurationInSeconds", "activityStressDurationInSeconds"},
    {"lowStressDurationInSeconds", "lowStressDurationInSeconds"},
    {"mediumStressDurationInSeconds", "mediumStressDurationInSeconds"},
};

// Accepts nothing but a full yyyy-MM-dd text: "2024-03-05" gives that local date, while
// "2024-03-05T08:00" gives a failure.
Result<DateTime> calendarDate(const ValueMap &s)
{
    const QDate d
        = QDate::fromString(s.value(u"calendarDate").toString(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return Failure(
            QStringLiteral("\"calendarDate\" is missing or unreadable"), FailureKind::format);
    return DateTime::fromLocalDate(d);
}

// A null value counts as 0 unless the key is required. A value of the wrong type fails in both
// cases, so a text such as "12" is not quietly stored as 0.
Result<int64_t> integerOr0(const ValueMap &s, const char *key, bool required = false)
{
    const Value &v = s.value(QString::fromLatin1(key));
    if (v.isNull() && !required)
        return int64_t(0);
    if (!v.isInt())
        return Failure(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)),
            FailureKind::format);
    return v.toInt();
}

// Backend file names become one path segment: only plain names, percent-encoded.
Result<QString> filePath(const QString &fileName)
{
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // The pattern refuses an empty name and one with a slash, such as "a/b.json", but it lets dots
    // through. That is why "." and ".." are refused by name: as a path segment they would lead to
    // a directory instead of a file.
    if (!kPlain.match(fileName).hasMatch() || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return Failure(QStringLiteral("Refused file name"), FailureKind::invalidArgument);
    return QStringLiteral("/api/garmin/data/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

Result<ValueMap> fetchObject(HttpClient &client, const QString &fileName)
{
    auto path = filePath(fileName);
    if (path.isFailure())
        return path.error();
    HttpResult r = client.get(path.value());
    if (r.statusCode() != 200)
        return Failure(QStringLiteral("HTTP %1").arg(r.statusCode()), FailureKind::http);
    auto body = r.response().json();
    if (body.isFailure())
        return body.error();
    if (!body.value().isMap())
        return Failure(QStringLiteral("The file is not a JSON object"), FailureKind::format);
    return body.value().toMap();
}

Result<int64_t> defaultGarminDevice(DeviceService &devices)
{
    return devices.findOrCreateDevice(
        QStringLiteral("watch"), QStringLiteral("Garmin"), QStringLiteral("Garmin Device"));
}

} // namespace

// Checks id, day, distance and the integer fields and resolves the device before the upsert, so a
// summary that fails on any of them leaves no daily row behind.
Result<TableRow> saveGarminActivitySummaryJson(
    VelmoraDatabase &database, const ValueMap &s, DeviceService &devices)
{
    if (!s.value(u"summaryId").isString())
        return Failure(QStringLiteral("\"summaryId\" is missing"), FailureKind::format);
    auto day = calendarDate(s);
    if (day.isFailure())
        return day.error();
    // The heart rate field gets a fixed empty object here; syncGarminDailyActivities writes the
    // real series to the sample store.
    ValueMap fields {{QStringLiteral("summaryId"), s.value(u"summaryId").toString()},
        {QStringLiteral("day"), day.value()},
        {QStringLiteral("activityType"), s.value(u"activityType").toString()},
        {QStringLiteral("distanceInMeters"), s.value(u"distanceInMeters").toDouble()},
        {QStringLiteral("timeOffsetHeartRateSamples"), QStringLiteral("{}")},
        {QStringLiteral("stressQualifier"),
            s.value(u"stressQualifier").isString() ? s.value(u"stressQualifier").toString()
                                                   : QStringLiteral("unknown")}};
    // The distance was already converted above, but nothing has been written yet, so a wrong type
    // can still reject the summary. Null is let through.
    if (!s.value(u"distanceInMeters").isNull() && !s.value(u"distanceInMeters").isNumber())
        return Failure(QStringLiteral("\"distanceInMeters\" is not a number"), FailureKind::format);
    for (const auto &entry : kDailyIntegers) {
        auto v = integerOr0(s, entry[1]);
        if (v.isFailure())
            return v.error();
        fields.insert(QString::fromLatin1(entry[0]), v.value());
    }
    // An empty name and the literal "unknown" both go to the default device, so neither is looked
    // up or created as a device name.
    const QString name = s.value(u"deviceName").toString();
    auto device = !name.isEmpty() && name != QLatin1String("unknown")
        ? devices.getOrCreateGarminDeviceFromName(name)
        : defaultGarminDevice(devices);
    if (device.isFailure())
        return device.error();
    fields.insert(QStringLiteral("deviceId"), device.value());
    const TableDescriptor &table = VelmoraDatabase::garminDailyActivityEntities();
    auto w = database.upsert(Companion(table, fields));
    if (w.isFailure())
        return w.error();
    // Reads the row back, so the caller gets the stored values. The condition uses the column name
    // summary_id, whereas the field map above uses summaryId.
    auto row = database.selectFirst(
        table, Where::equals({{QStringLiteral("summary_id"), fields.value(u"summaryId")}}));
    if (row.isFailure())
        return row.error();
    if (!row.value())
        return Failure(QStringLiteral("The saved row was not found"), FailureKind::state);
    return *row.value();
}

// Unlike in the daily summary, start time and offset are required here: a null in either rejects
// the file instead of becoming 0. The returned row is the one built below, not one read back.
Result<TableRow> saveGarminStressEntityFromJson(
    VelmoraDatabase &database, const ValueMap &s, DeviceService &devices)
{
    if (!s.value(u"summaryId").isString())
        return Failure(QStringLiteral("\"summaryId\" is missing"), FailureKind::format);
    auto day = calendarDate(s);
    if (day.isFailure())
        return day.error();
    auto start = integerOr0(s, "startTimeInSeconds", true);
    auto offset = integerOr0(s, "startTimeOffsetInSeconds", true);
    if (start.isFailure())
        return start.error();
    if (offset.isFailure())
        return offset.error();
    auto device = defaultGarminDevice(devices);
    if (device.isFailure())
        return device.error();
    // The values carry no names, so they must stay in the column order of the table; two swapped
    // entries would land in the wrong columns.
    const TableRow row(VelmoraDatabase::garminStressEntities(),
        {s.value(u"summaryId").toString(), day.value(),
            DateTime::fromSecondsSinceEpoch(start.value()), offset.value(),
            toJsonText(s.value(u"timeOffsetStressLevelValues")),
            toJsonText(s.value(u"timeOffsetBodyBatteryValues")), device.value()});
    auto w = database.insert(row, InsertMode::OrReplace);
    if (w.isFailure())
        return w.error();
    return row;
}

DailySyncReport syncGarminDailyActivities(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, const QStringList &fileNames)
{
    DailySyncReport report;
    DeviceService devices(database);
    ActivitySamplesRepository samples(registry);
    for (const QString &file : fileNames) {
        auto summary = fetchObject(client, file);
        // A fetch error is turned into a row error, so the check below handles both. Past that
        // check summary is known to hold a value, which the heart rate lookup relies on.
        Result<TableRow> row = summary.isFailure()
            ? Result<TableRow>(summary.error())
            : saveGarminActivitySummaryJson(database, summary.value(), devices);
        if (row.isFailure()) {
            // One unreadable file does not hold back the files after it; the run reports it.
            getLogger("activity")
                .error(
                    QStringLiteral("Failed to sync Garmin daily activities"), row.error().message);
            report.failures << file + QStringLiteral(": ") + row.error().message;
            continue;
        }
        const TableRow &r = row.value();
        const Value &hr = summary.value().value(u"timeOffsetHeartRateSamples");
        // A heart rate that is not an object is still saved, as an empty one. Start time and
        // offset come from the row, where null ones have already become 0.
        VoidResult s = samples.saveGarminActivitySamples(r.value(u"summaryId").toString(),
            r.value(u"day").toDateTime(), hr.isMap() ? toJsonText(hr) : QStringLiteral("{}"),
            r.value(u"startTimeInSeconds").toInt(), r.value(u"startTimeOffsetInSeconds").toInt());
        // The database row stays when this write fails, but the file is listed under failures and
        // its day is not added to savedDays.
        if (s.isFailure()) {
            getLogger("activity")
                .error(
                    QStringLiteral("Failed to save Garmin samples to DuckDB"), s.error().message);
            report.failures << file + QStringLiteral(": ") + s.error().message;
            continue;
        }
        getLogger("activity")
            .debug(QStringLiteral("Saved garmin daily activity file: %1").arg(file));
        report.savedDays << r.value(u"day").toDateTime().date().toString(Qt::ISODate);
    }
    return report;
}

// The same loop without the sample store: the stress and body battery series are part of the row
// itself, as JSON text.
DailySyncReport syncGarminStressData(
    HttpClient &client, VelmoraDatabase &database, const QStringList &fileNames)
{
    DailySyncReport report;
    DeviceService devices(database);
    for (const QString &file : fileNames) {
        auto summary = fetchObject(client, file);
        Result<TableRow> row = summary.isFailure()
            ? Result<TableRow>(summary.error())
            : saveGarminStressEntityFromJson(database, summary.value(), devices);
        if (row.isFailure()) {
            getLogger("activity")
                .error(QStringLiteral("Error processing Garmin stress file: %1").arg(file),
                    row.error().message);
            report.failures << file + QStringLiteral(": ") + row.error().message;
            continue;
        }
        report.savedDays << row.value().value(u"date").toDateTime().date().toString(Qt::ISODate);
    }
    return report;
}

} // namespace velmora
