/*
 * Pulls a range of continuous heart-rate days from the backend's Polar proxy and turns each day
 * into a map from instant to beats. The readings of all days go to the continuous heart-rate
 * repository in one write; the daily average, maximum and minimum go to the database afterwards,
 * and only when that write succeeded. A day that is rejected while parsing is named in the report
 * and takes part in neither step. A failed fetch or a failed write of the readings ends the run
 * with no day reported as saved.
 */
#include "features/daily/activity/polar/polar_hr247_sync.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/utils/number_stats.h"
#include "features/daily/activity/polar/polar_activity_sync.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_repository.h"

#include <cmath>

namespace velmora {

namespace {

// Held back until the readings are stored, because the averages are written in a second pass.
struct DayAverages
{
    DateTime day;
    int64_t average, max, min;
};

} // namespace

Result<ValueList> fetchPolarHr247ForRange(HttpClient &client, QDate start, QDate end)
{
    // From the start day itself: chunks meet end to start, so skipping it would lose a day per
    // chunk.
    const QString path
        = QStringLiteral("/api/polar/proxy/v3/users/continuous-heart-rate?from=%1&to=%2")
              .arg(start.toString(QStringLiteral("yyyy-MM-dd")),
                  end.toString(QStringLiteral("yyyy-MM-dd")));
    HttpResult r = client.get(path);
    // The message carries the transport error when the request itself failed, otherwise the status
    // code.
    if (r.statusCode() != 200)
        return Failure(
            QStringLiteral("Failed to fetch Polar 24/7 heart rate: %1")
                .arg(r.isFailure() ? r.error().toString() : QString::number(r.statusCode())),
            FailureKind::http);
    auto body = r.response().json();
    if (body.isFailure())
        return body.error();
    const Value &days = body.value().toMap().value(u"heart_rates");
    if (!days.isList())
        return Failure(
            QStringLiteral("The answer holds no \"heart_rates\" list"), FailureKind::format);
    return days.toList();
}

DailySyncReport syncPolarHr247ForRange(HttpClient &client, VelmoraDatabase &database,
    ServiceRegistry &registry, QDate start, QDate end)
{
    DailySyncReport report;
    Logger &log = getLogger("activity");
    auto fetched = fetchPolarHr247ForRange(client, start, end);
    if (fetched.isFailure()) {
        log.error(QStringLiteral("Error syncing polar hr247"), fetched.error().message);
        // A failed fetch has its own field; the failures list holds errors of single days and of
        // the writes.
        report.fetchError = fetched.error().message;
        return report;
    }
    std::vector<ContinuousHrData> records;
    std::vector<DayAverages> averages;
    for (const Value &item : fetched.value()) {
        const ValueMap dayItem = item.toMap();
        const QString dayText = dayItem.value(u"date").toString();
        const QDate date = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            log.error(
                QStringLiteral("Error syncing polar hr247"), QStringLiteral("unreadable day"));
            report.failures << QStringLiteral("%1: unreadable day").arg(dayText);
            continue;
        }
        ContinuousHrData day;
        day.date = DateTime::fromLocalDate(date);
        day.integration = QStringLiteral("polar");
        std::vector<double> stats;
        QString bad;
        for (const Value &s : dayItem.value(u"heart_rate_samples").toList()) {
            const ValueMap m = s.toMap();
            const QTime t
                = QTime::fromString(m.value(u"sample_time").toString(), QStringLiteral("HH:mm:ss"));
            const Value &hr = m.value(u"heart_rate");
            if (!t.isValid() || !hr.isInt()) {
                bad = m.value(u"sample_time").toDisplayString();
                break;
            }
            // Keyed by instant, so a repeated sample time replaces the earlier reading.
            day.data[DateTime::fromLocalDate(date, t)] = hr.toInt();
            // Zero readings are stored but kept out of the statistics: samples of 0, 60 and 80
            // give three stored readings, an average of 70, a maximum of 80 and a minimum of 60.
            if (hr.toInt() > 0)
                stats.push_back(double(hr.toInt()));
        }
        if (!bad.isEmpty()) {
            log.error(QStringLiteral("Error syncing polar hr247"),
                QStringLiteral("unreadable sample at %1").arg(bad));
            report.failures << QStringLiteral("%1: unreadable sample at %2").arg(dayText, bad);
            continue;
        }
        // A day without a reading above zero still has its samples stored, but gets no averages
        // entry, so its daily row is not written here.
        if (!stats.empty())
            averages.push_back({day.date, int64_t(std::round(getAverageForNumberList(stats))),
                int64_t(std::round(getMaxForNumberList(stats))),
                int64_t(std::round(getMinNonZeroForNumberList(stats)))});
        records.push_back(std::move(day));
        // Provisional: the list is emptied again if the joint write below fails.
        report.savedDays << dayText;
    }
    VoidResult saved = ContinuousHrRepository(registry).saveContinuousHrSamples(records);
    if (saved.isFailure()) {
        log.error(QStringLiteral("Error syncing polar hr247"), saved.error().message);
        report.failures << saved.error().message;
        report.savedDays.clear();
        return report;
    }
    // A failure here is reported for its day, yet the day stays among the saved ones because its
    // readings are already stored. The remaining days are still tried.
    for (const DayAverages &a : averages) {
        VoidResult r = setPolarHrDataAverages(database, a.average, a.max, a.min, a.day);
        if (r.isFailure())
            report.failures << a.day.toIso8601String() + QStringLiteral(": ") + r.error().message;
    }
    return report;
}

} // namespace velmora
