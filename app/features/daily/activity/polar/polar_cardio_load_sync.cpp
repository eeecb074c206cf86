/*
 * Fetches Polar cardio load items for a date range and upserts them as one row per day. The sync
 * collects the items of all its requests before it saves the first, so a failed request means that
 * nothing is written, while a bad item costs only itself. Row ids are built from the day, so a
 * repeated day lands on the same row.
 */
#include "features/daily/activity/polar/polar_cardio_load_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

namespace velmora {

Result<ValueList> fetchPolarCardioLoadForRange(HttpClient &client, QDate start, QDate end)
{
    const QString path = QStringLiteral("/api/polar/proxy/v3/users/cardio-load/date?from=%1&to=%2")
                             .arg(start.toString(QStringLiteral("yyyy-MM-dd")),
                                 end.toString(QStringLiteral("yyyy-MM-dd")));
    HttpResult r = client.get(path);
    // Every status but 200 is a failure, 204 included, and the body must be a plain list.
    if (r.statusCode() != 200)
        return Failure(QStringLiteral("Failed to fetch Polar cardio load data"), FailureKind::http);
    auto body = r.response().json();
    if (body.isFailure() || !body.value().isList())
        return Failure(
            QStringLiteral("Failed to fetch Polar cardio load data"), FailureKind::format);
    return body.value().toList();
}

VoidResult savePolarCardioLoadEntityJson(
    VelmoraDatabase &database, const ValueMap &item, DeviceService &devices)
{
    // The text has to match the format in full, so "2024-03-05T00:00:00" is refused. No other
    // field of the item is checked before the write.
    const QDate date
        = QDate::fromString(item.value(u"date").toString(), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return Failure(QStringLiteral("\"date\" is missing or unreadable"), FailureKind::format);
    auto device = devices.getOrCreatePolarDevice(QStringLiteral("generic"));
    if (device.isFailure())
        return device.error();
    const DateTime day = DateTime::fromLocalDate(date);
    const ValueMap levels = item.value(u"cardio_load_level").toMap();
    auto num = [](const ValueMap &m, const char *key) {
        return m.value(QString::fromLatin1(key)).toDouble();
    };
    // The id depends on the day alone, so saving a day again replaces its values instead of adding
    // a row.
    const ValueMap f {{QStringLiteral("id"), day.toIso8601String() + QStringLiteral("_polar")},
        {QStringLiteral("date"), day},
        {QStringLiteral("cardioLoadStatus"), item.value(u"cardio_load_status").toString()},
        {QStringLiteral("cardioLoad"), num(item, "cardio_load")},
        {QStringLiteral("strain"), num(item, "strain")},
        {QStringLiteral("tolerance"), num(item, "tolerance")},
        {QStringLiteral("cardioLoadRatio"), num(item, "cardio_load_ratio")},
        {QStringLiteral("veryLowLevel"), num(levels, "very_low")},
        {QStringLiteral("lowLevel"), num(levels, "low")},
        {QStringLiteral("mediumLevel"), num(levels, "medium")},
        {QStringLiteral("highLevel"), num(levels, "high")},
        {QStringLiteral("veryHighLevel"), num(levels, "very-high")},
        {QStringLiteral("deviceId"), device.value()}};
    auto w = database.upsert(Companion(VelmoraDatabase::polarCardioLoadEntities(), f));
    if (w.isFailure())
        return w.error();
    return {};
}

DailySyncReport syncPolarCardioLoadForRange(HttpClient &client, VelmoraDatabase &database,
    DeviceService &devices, QDate start, QDate end, const Clock &clock)
{
    DailySyncReport report;
    Logger &log = getLogger("activity");
    std::vector<std::pair<QDate, QDate>> ranges;
    // With today at 2024-03-30 the limit is 2024-03-02. A range from 03-01 to 03-30 is requested
    // as 03-02 to 03-30 and then 03-01 to 03-02; a start of 03-02 stays one request.
    if (start < clock.now().date().addDays(-28))
        ranges = {{start.addDays(1), end}, {start, start.addDays(1)}};
    else
        ranges = {{start, end}};
    ValueList items;
    for (const auto &[from, to] : ranges) {
        auto r = fetchPolarCardioLoadForRange(client, from, to);
        if (r.isFailure()) {
            log.error(QStringLiteral("Failed to sync cardio load data"), r.error().message);
            // Items from an earlier request are dropped by this return, since saving starts after
            // the loop.
            report.fetchError = r.error().message;
            return report;
        }
        items.insert(items.end(), r.value().begin(), r.value().end());
    }
    for (const Value &v : items) {
        const ValueMap item = v.toMap();
        VoidResult s = savePolarCardioLoadEntityJson(database, item, devices);
        if (s.isFailure()) {
            log.error(QStringLiteral("Failed to sync cardio load data"), s.error().message);
            // Uses the display form because the date itself may be what could not be read.
            report.failures << item.value(u"date").toDisplayString() + QStringLiteral(": ")
                    + s.error().message;
            continue;
        }
        report.savedDays << item.value(u"date").toString();
    }
    return report;
}

} // namespace velmora
