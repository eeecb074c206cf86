/*
 * Answers the requests of an Oura sync inside a test by registering one GET handler per collection
 * on the fake backend. A handler first checks whether its collection is set to fail, then reads
 * the asked range from the query, clips it to the days that hold data and joins the matching
 * records into a JSON page. The record builders keep no state, so asking for a day twice brings
 * the same ids and values. The handlers hold a pointer to this object, so it must stay in place
 * while the backend can still be asked, and a changed setting holds from the next request on.
 */
#pragma once

#include "support/fake_backend.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <functional>

namespace velmora::test {

/// A backend whose Oura proxy answers every collection for the dates asked: one sleep period,
/// one daily record of each kind and a day of 5-minute heart rate per day, two tags per day
/// over two pages. Each domain can be made to fail.
class OuraFakeService
{
public:
    // The sample count divides the seconds of a day in the heartrate handler, so it must lie
    // between 1 and 86400.
    explicit OuraFakeService(FakeBackend &backend, int hrSamplesPerDay = 288)
        : m_hrPerDay(hrSamplesPerDay)
    {
        const QString proxy = QStringLiteral("/api/oura/proxy/v2/usercollection/");
        // Registers a collection that is asked by start_date and end_date. The handler takes its
        // own copies of the name and the record builder, because it runs long after this
        // constructor has returned.
        auto daily = [&](const char *name, std::function<QByteArray(QDate)> record) {
            backend.onRequest("GET", proxy + name,
                [this, name = QString::fromLatin1(name), record](const RecordedRequest &r) {
                    // The whole name has to match, so failing "sleep" leaves "daily_sleep"
                    // answering. The failure goes back without answerDelay applied.
                    if (failing.get().contains(name))
                        return failure.get();
                    const QUrlQuery q(r.query);
                    QDate from = QDate::fromString(q.queryItemValue("start_date"), "yyyy-MM-dd");
                    const QDate to = QDate::fromString(q.queryItemValue("end_date"), "yyyy-MM-dd");
                    const QDate first = firstDay.get();
                    const QDate last = lastDay.get();
                    QByteArrayList items;
                    // Both ends count: 2025-02-10 to 2025-02-12 gives three records. A range
                    // wholly outside the data gives status 200 with an empty array, not an error.
                    for (QDate d = from; d <= to; d = d.addDays(1))
                        if (d >= first && d <= last)
                            items << record(d);
                    FakeResponse answer = FakeResponse::json(
                        200, "{\"data\":[" + items.join(',') + "],\"next_token\":null}");
                    answer.delay = answerDelay.get();
                    return answer;
                });
        };
        daily("sleep", [this](QDate d) { return sleep(d); });
        daily("daily_sleep", [](QDate d) {
            return "{\"id\":\"ds-" + day(d) + "\",\"day\":\"" + day(d)
                + "\",\"score\":80,\"contributors\":{\"rem_sleep\":70}}";
        });
        daily("daily_activity", [](QDate d) { return activity(d); });
        daily("daily_stress", [](QDate d) {
            return "{\"id\":\"s-" + day(d) + "\",\"day\":\"" + day(d)
                + "\",\"stress_high\":3600,\"recovery_high\":1800,\"day_summary\":\"normal\"}";
        });
        daily("daily_resilience", [](QDate d) {
            return "{\"id\":\"r-" + day(d) + "\",\"day\":\"" + day(d)
                + "\",\"level\":\"solid\",\"contributors\":{\"sleep_recovery\":70.5}}";
        });
        daily("daily_spo2", [](QDate d) {
            return "{\"id\":\"o-" + day(d) + "\",\"day\":\"" + day(d)
                + "\",\"spo2_percentage\":{\"average\":96.5}}";
        });
        daily("vO2_max", [](QDate d) {
            return "{\"id\":\"v-" + day(d) + "\",\"day\":\"" + day(d) + "\",\"vo2_max\":48}";
        });
        // Unlike the other daily records, this one has a day but no id.
        daily("daily_cardiovascular_age",
            [](QDate d) { return "{\"day\":\"" + day(d) + "\",\"vascular_age\":41}"; });

        backend.onRequest("GET", proxy + "enhanced_tag", [this](const RecordedRequest &r) {
            // Tags fail with this fixed answer; the failure setting is not read here.
            if (failing.get().contains("enhanced_tag"))
                return FakeResponse::json(500, "{}");
            const QUrlQuery q(r.query);
            const QDate from = QDate::fromString(q.queryItemValue("start_date"), "yyyy-MM-dd");
            const QDate to = QDate::fromString(q.queryItemValue("end_date"), "yyyy-MM-dd");
            // The presence of next_token picks the page; its value is not compared. The first page
            // offers a second one even when it holds no tags, and the null token on the second
            // ends the paging. A client that stops after one page gets half the tags.
            const bool second = q.hasQueryItem("next_token");
            const QDate first = firstDay.get();
            const QDate last = lastDay.get();
            QByteArrayList items;
            for (QDate d = from; d <= to; d = d.addDays(1))
                if (d >= first && d <= last)
                    items << tag(d, second);
            return FakeResponse::json(200,
                "{\"data\":[" + items.join(',') + "],\"next_token\":"
                    + (second ? QByteArray("null") : QByteArray("\"page-2\"")) + "}");
        });
        backend.onRequest("GET", proxy + "heartrate", [this](const RecordedRequest &r) {
            if (failing.get().contains("heartrate"))
                return failure.get();
            const QUrlQuery q(r.query);
            // Full decoding turns escapes such as %2B in a UTC offset back into plain characters
            // before the ISO text is parsed.
            const QDateTime from = QDateTime::fromString(
                q.queryItemValue("start_datetime", QUrl::FullyDecoded), Qt::ISODateWithMs);
            const QDateTime to = QDateTime::fromString(
                q.queryItemValue("end_datetime", QUrl::FullyDecoded), Qt::ISODateWithMs);
            const QDateTime first(firstDay.get().startOfDay(Qt::UTC));
            // Midnight UTC after lastDay, used as an exclusive end, so that the last day is served
            // in full.
            const QDateTime last(lastDay.get().addDays(1).startOfDay(Qt::UTC));
            QByteArray body = "{\"data\":[";
            bool any = false;
            // Seconds between samples: 288 a day gives 300, 24 a day gives 3600.
            const qint64 step = 86400 / m_hrPerDay;
            // The start is rounded down to a multiple of the step, so overlapping requests share
            // the same timestamps. With a step of 3600, a request from 10:20 UTC begins with the
            // 10:00 sample.
            for (qint64 t = std::max(from, first).toSecsSinceEpoch() / step * step;
                 t < std::min(to, last).toSecsSinceEpoch(); t += step) {
                if (any)
                    body += ',';
                any = true;
                // The rate depends on the timestamp alone, which keeps repeated answers equal.
                // Steps of 300 alternate between 50 and 70, while steps of 3600 give 50
                // throughout, as 3600 is a multiple of 40.
                body += "{\"bpm\":" + QByteArray::number(50 + t % 40)
                    + ",\"source\":\"awake\",\"timestamp\":\""
                    + QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate).toUtf8()
                    + "\"}";
            }
            return FakeResponse::json(200, body + "],\"next_token\":null}");
        });
    }

    static QByteArray day(QDate d) { return d.toString("yyyy-MM-dd").toUtf8(); }

    // One night filed under the day it ends on, from 23:00 the evening before to 07:00.
    static QByteArray sleep(QDate d)
    {
        // The clock time is taken in the machine's own zone and then written with a +02:00 offset.
        // On a machine running in UTC, 23:00 becomes 01:00+02:00 of the next date, still the same
        // instant.
        const QByteArray start = QDateTime(d.addDays(-1), QTime(23, 0))
                                     .toOffsetFromUtc(7200)
                                     .toString(Qt::ISODate)
                                     .toUtf8();
        const QByteArray end
            = QDateTime(d, QTime(7, 0)).toOffsetFromUtc(7200).toString(Qt::ISODate).toUtf8();
        QByteArrayList hr;
        // 96 values at 300 seconds cover 8 hours, the usual length of the night above. They cycle
        // from 50 to 58.
        for (int i = 0; i < 96; ++i)
            hr << QByteArray::number(50 + i % 9);
        return "{\"id\":\"sleep-" + day(d) + "\",\"type\":\"long_sleep\",\"day\":\"" + day(d)
            + "\",\"bedtime_start\":\"" + start + "\",\"bedtime_end\":\"" + end
            + "\",\"heart_rate_start\":\"" + start + "\",\"heart_rate_interval\":300.0"
            + ",\"average_heart_rate\":52.5,\"total_sleep_duration\":27000,\"rem_sleep_duration\":"
              "5400,"
              "\"heart_rate\":{\"interval\":300.0,\"items\":["
            + hr.join(',') + "],\"timestamp\":\"" + start + "\"}}";
    }

    // The values are the same for each date; only the id, the day and the start of the met series
    // change. That series starts at 04:00+03:00, which is 01:00 UTC.
    static QByteArray activity(QDate d)
    {
        return "{\"id\":\"a-" + day(d) + "\",\"day\":\"" + day(d)
            + R"(","average_met_minutes":1.6,)"
              R"("active_calories":450,"equivalent_walking_distance":8000,"high_activity_met_minutes":20,)"
              R"("high_activity_time":600,"inactivity_alerts":1,"low_activity_time":1800,"low_activity_met_minutes":10,)"
              R"("medium_activity_time":3600,"medium_activity_met_minutes":30,"meters_to_target":100,"non_wear_time":0,)"
              R"("resting_time":3000,"sedentary_met_minutes":5,"sedentary_time":30000,"target_calories":500,)"
              R"("total_calories":2400,"target_meters":7000,"steps":10200,"contributors":{"stay_active":80},)"
              R"("class_5_min":"0125","met":{"interval":60,"items":[1.0,2.5,3.0],"timestamp":")"
            + day(d) + R"(T04:00:00+03:00"}})";
    }

    static QByteArray tag(QDate d, bool second)
    {
        // The prefix keeps the two tags of a day apart, since they share their day and start time.
        const QByteArray id = (second ? "t2-" : "t1-") + day(d);
        return "{\"id\":\"" + id + "\",\"tag_type_code\":\""
            + (second ? "tag_generic_cold" : "tag_generic_sauna")
            + "\",\"custom_name\":null,\"start_time\":\"" + day(d)
            + "T07:30:00+02:00\",\"end_time\":null,\"start_day\":\"" + day(d)
            + "\",\"end_day\":null,\"comment\":null}";
    }

    /// The days the service holds data for.
    Guarded<QDate> firstDay {QDate(2000, 1, 1)};
    // This day is still served. Setting it before firstDay leaves the service without data.
    Guarded<QDate> lastDay {QDate(2100, 1, 1)};
    /// Collections answering with failure.
    Guarded<QStringList> failing {QStringList()};
    /// How long the daily collections take to answer, so a test can act while a sync runs.
    Guarded<std::chrono::milliseconds> answerDelay {std::chrono::milliseconds(0)};
    // Status and body given by the failing collections other than enhanced_tag.
    Guarded<FakeResponse> failure {
        FakeResponse::json(500, R"({"errorCode":"providerApiError","message":"down"})")};

private:
    int m_hrPerDay;
};

} // namespace velmora::test
