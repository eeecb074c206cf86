/*
 * Writes summary rows for Oura, Polar and Garmin nights straight into the database, and heart
 * rates for a Polar night into the sample store. The two are separate: a Polar night has no
 * samples until storePolarSamples is called with the same date. Callers give a night's end, and
 * its start is counted back from there. A fatal assertion ends just the helper it is in, so the
 * calling test goes on after a failed write.
 */
#pragma once

// Stored nights of every source for the sleep explorer's tests: rows written as the syncs write
// them, and Polar samples through the sample store's own writer.

#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/domain/models/sleep.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include <gtest/gtest.h>

namespace velmora::test {

inline void storeOuraNight(VelmoraDatabase &db, const QString &id, const DateTime &end,
    const QString &type = QStringLiteral("long_sleep"), int64_t seconds = 27000)
{
    // Half an hour in bed is added to the sleep: the default 27000 seconds with an end at 07:00
    // give a start at 23:00, and time_in_bed gets the same 28800. The stage lengths are fixed and
    // do not shrink for a short nap.
    const DateTime start = end.add(Duration::seconds(-seconds - 1800));
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
        {{"id", id}, {"average_breath", 14.0}, {"average_heart_rate", 54.0}, {"awake_time", 600},
            {"bedtime_end", end}, {"bedtime_start", start}, {"day", sleepCalendarDateString(end)},
            {"deep_sleep_duration", 3600}, {"efficiency", 90}, {"latency", 300},
            {"light_sleep_duration", 14400}, {"low_battery_alert", false},
            {"rem_sleep_duration", 5400}, {"restless_periods", 1}, {"sleep_phase5_min", ""},
            {"time_in_bed", seconds + 1800}, {"total_sleep_duration", seconds}, {"type", type},
            {"sleep_score", 81}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

inline void storePolarNight(VelmoraDatabase &db, const QString &date, const DateTime &end)
{
    // A fixed eight hours, so an end at 07:00 gives 23:00 the evening before. The date is not
    // derived from the end, so the caller has to pass one that matches.
    const DateTime start = end.add(Duration::seconds(-8 * 3600));
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
        {{"date", date}, {"start_time", start}, {"end_time", end}, {"device_id", ""},
            {"continuity", 3.0}, {"continuity_class", 3}, {"light_sleep", 14400},
            {"deep_sleep", 5400}, {"rem_sleep", 6000}, {"unrecognized_sleep", 0},
            {"sleep_score", 77}, {"total_interruption_duration", 400},
            {"short_interruption_duration", 0}, {"long_interruption_duration", 0},
            {"sleep_charde", 0}, {"sleep_goal", 0}, {"heart_rate_avg", 52}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

inline void storeGarminNight(VelmoraDatabase &db, const QString &summaryId, const DateTime &end)
{
    // A fixed seven hours. The empty levels map below leaves the night without a phase series.
    const DateTime start = end.add(Duration::seconds(-7 * 3600));
    auto r = db.upsert(sleepRowFromColumns(VelmoraDatabase::garminSleeps(),
        {{"summary_id", summaryId}, {"calendar_date", sleepCalendarDateString(end)},
            {"start_time", start}, {"end_time", end}, {"duration_in_seconds", 7 * 3600},
            {"deep_sleep_duration_in_seconds", 3600}, {"light_sleep_duration_in_seconds", 14400},
            {"rem_sleep_in_seconds", 5400}, {"awake_duration_in_seconds", 600},
            {"total_nap_duration_in_seconds", 0}, {"start_time_offset_in_seconds", 7200},
            {"unmeasurable_sleep_in_seconds", 0}, {"sleep_levels_map", "{}"},
            {"validation", "ENHANCED_FINAL"}}));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

/// A heart rate every ten minutes of the night, written under the Polar night's date.
inline void storePolarSamples(
    ServiceRegistry &registry, const QString &date, const DateTime &start, int count = 40)
{
    // Builds a JSON object from epoch milliseconds to beats per minute. Values climb from 50 to 56
    // and start over, and the default 40 entries end 390 minutes after the start. A count of 0
    // gives an empty object.
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("\"%1\": %2")
                       .arg(start.add(Duration::seconds(600 * i)).millisecondsSinceEpoch())
                       .arg(50 + i % 7);
    SleepSamplesRepository samples(registry);
    auto r = samples.savePolarSleepSamples(date, QStringLiteral("{") + entries.join(u',') + u'}',
        std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
}

} // namespace velmora::test
