/*
 * Builds one made-up day for each of three sources, Oura, Polar and Garmin, and writes it to the
 * stores for the activity view tests. Each store function first inserts a summary row made by its
 * row function, then saves the day's samples through the repositories. The Oura day is drawn from
 * one pattern of classes, written as names for the samples and as digits for the row. The tests
 * compare against figures that follow from the numbers here, so a change here calls for a change
 * of the expected texts.
 */
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/steps/step_samples_repository.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace velmora::test {

/// The Oura class names of a day, one per five minutes from midnight: a night's rest, a morning
/// walk, desk hours, a lunch walk, an afternoon without the ring, an evening run, then rest.
inline QString ouraDayClassNames()
{
    QStringList names;
    // 288 slots of five minutes make 24 hours. The first matching branch wins, so the half-hour
    // rule at the end reaches only hours not taken above. Slot 150 is minute 750, which is 12:30:
    // the lunch branch wants less than 30 and fails, and the last branch makes it "low".
    for (int slot = 0; slot < 288; ++slot) {
        const int minute = slot * 5;
        const int hour = minute / 60;
        QString name = QStringLiteral("inactive");
        if (hour < 7 || hour >= 23)
            name = QStringLiteral("rest");
        else if (hour == 7)
            name = QStringLiteral("low");
        else if (hour == 12 && minute % 60 < 30)
            name = QStringLiteral("medium");
        else if (hour == 14)
            name = QStringLiteral("non_wear");
        else if (hour == 17)
            name = QStringLiteral("high");
        else if (hour == 18 && minute % 60 < 20)
            name = QStringLiteral("medium");
        else if (minute % 60 == 30)
            name = QStringLiteral("low");
        names << name;
    }
    return names.join(QLatin1Char(','));
}

/// The same day as the stored five-minute digits: non-wear 0, rest 1, inactive 2, low 3,
/// medium 4, high 5.
inline QString ouraDayClassDigits()
{
    // The place in this list is the stored digit, so the order must not change. A class name
    // missing here would give -1, two characters in place of one, and shift the slots after it.
    static const QStringList kNames {"non_wear", "rest", "inactive", "low", "medium", "high"};
    QString digits;
    for (const QString &name : ouraDayClassNames().split(QLatin1Char(',')))
        digits += QString::number(kNames.indexOf(name));
    return digits;
}

/// One MET value a minute for the day.
inline QString ouraDayMets()
{
    QStringList mets;
    // The 9.5 falls in the hour from 17:00, the same hour that ouraDayClassNames calls "high". One
    // decimal is written, as in "0.9".
    for (int m = 0; m < 1440; ++m)
        mets << QString::number(m / 60 == 17 ? 9.5 : (m / 60 < 7 ? 0.9 : 1.4), 'f', 1);
    return mets.join(QLatin1Char(','));
}

/// Heart rate every minute of the day.
inline ContinuousHrData minuteHeartRate(QDate day, const QString &integration)
{
    ContinuousHrData hr {{}, DateTime::fromLocalDate(day), integration};
    // Outside the hour from 17:00 the rate climbs from 55 to 84 and starts again each half hour;
    // minute 59 gives 55 + 29 = 84.
    for (int m = 0; m < 1440; ++m)
        hr.data[DateTime::fromLocalDate(day).add(Duration::minutes(m))]
            = m / 60 == 17 ? 160 : 55 + (m % 30);
    return hr;
}

// The activity times are in seconds and the view shows rounded minutes: 5490 is 91.5 and appears
// as 92 min. The 28800 of rest equals the 96 "rest" slots of the class pattern. The MET samples
// stay empty in this row; storeOuraDay hands them to the repository.
inline ValueMap ouraActivityRow(QDate day, const QString &id)
{
    return {{"id", id}, {"sedentaryMetMinutes", 3}, {"restingTime", 28800}, {"nonWearTime", 3600},
        {"metersToTarget", 0}, {"mediumActivityTime", 3000}, {"mediumActivityMetMinutes", 30},
        {"highActivityMetMinutes", 20}, {"highActivityTime", 3600}, {"lowActivityTime", 5490},
        {"lowActivityMetMinutes", 10}, {"inactivityAlerts", 2},
        {"equivalentWalkingDistanceMeters", 8456}, {"targetMeters", 10000},
        {"averageMetMinutes", 1.46}, {"score", 84}, {"steps", 11250}, {"activeCalories", 640},
        {"targetCalories", 550}, {"totalCalories", 2710}, {"sedentaryTime", 30000},
        {"contributionMeetDailyTargets", 1}, {"contributionMoveEveryHour", 1},
        {"contributionRecoveryTime", 1}, {"contributionStayActive", 1},
        {"contributionTrainingFrequency", 1}, {"contributionTrainingVolume", 1},
        {"class5min", ouraDayClassDigits()}, {"metSamples", ""}, {"metSampleInterval", 60.0},
        {"metSampleTimeStamp", DateTime::fromLocalDate(day)},
        {"day", DateTime::fromLocalDate(day)}};
}

// The 2730 and 90 seconds end on half minutes, 45.5 and 1.5, so that the view's rounding is put to
// the test. The 9340 steps are a figure of their own: the hourly steps that storePolarDay writes
// add up to 12900.
inline ValueMap polarActivityRow(QDate day, int64_t id)
{
    return {{"id", id}, {"date", DateTime::fromLocalDate(day)},
        {"created", DateTime::fromLocalDate(day, QTime(23, 0))}, {"calories", 2480},
        {"activeCalories", 610}, {"duration", QStringLiteral("PT2H10M")}, {"activeSteps", 9340},
        {"sedentaryTimeSeconds", 25230}, {"moderateActivityTimeSeconds", 2730},
        {"highActivityTimeSeconds", 90}, {"lightActivityTimeSeconds", 4889}, {"stepSamples", ""},
        {"zoneSamples", ""}};
}

inline ValueMap garminActivityRow(QDate day, const QString &id)
{
    ValueMap m;
    // Gives a 0 to each integer column that can't be null, so the row is complete without naming
    // them one by one.
    for (const Column &c : VelmoraDatabase::garminDailyActivityEntities().columns())
        if (c.kind == ColumnKind::Integer && !c.nullable)
            m.insert(c.fieldName, 0);
    m.insert("summaryId", id);
    m.insert("day", DateTime::fromLocalDate(day));
    m.insert("activityType", "WALKING");
    m.insert("activeKilocalories", 520);
    m.insert("bmrKilocalories", 1720);
    m.insert("steps", 12034);
    m.insert("stepsGoal", 10000);
    m.insert("distanceInMeters", 9120.4);
    m.insert("activeTimeInSeconds", 7260);
    m.insert("timeOffsetHeartRateSamples", "{}");
    m.insert("stressQualifier", "calm");
    return m;
}

/// An Oura day with five-minute classes, minute MET and minute heart rate.
inline void storeOuraDay(VelmoraDatabase &db, ServiceRegistry &registry, QDate day)
{
    // A failed ASSERT leaves just this helper, not the test that called it; the samples are then
    // not written. The row and its samples are tied by the same id, "oura-day".
    auto row = db.insert(Companion::insert(
        VelmoraDatabase::ouraActivitySummary(), ouraActivityRow(day, "oura-day")));
    ASSERT_TRUE(row.isSuccess()) << row.error().message.toStdString();
    auto saved = ActivitySamplesRepository(registry).saveOuraActivitySamples(
        "oura-day", ouraDayMets(), ouraDayClassNames(), DateTime::fromLocalDate(day), 60);
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    ASSERT_TRUE(
        HrSamplesRepository(registry).saveHrSamples({minuteHeartRate(day, "oura")}).isSuccess());
}

/// A Polar day with hourly steps and heart-rate zones.
inline void storePolarDay(VelmoraDatabase &db, ServiceRegistry &registry, QDate day)
{
    auto row = db.insert(Companion::insert(
        VelmoraDatabase::polarActivitySummary(), polarActivityRow(day, 20240615)));
    ASSERT_TRUE(row.isSuccess()) << row.error().message.toStdString();
    QStringList steps, zones;
    // Fifteen hours, from 7 to 21. Steps are written as time;count, from 580 at 7:00 to 1140 at
    // 21:00. Zones are written as time;zone;600, with the time one minute past the hour and the
    // zone running through 0 to 4.
    for (int h = 7; h < 22; ++h) {
        const int64_t ms = DateTime::fromLocalDate(day, QTime(h, 0)).millisecondsSinceEpoch();
        steps << QStringLiteral("%1;%2").arg(ms).arg(300 + 40 * h);
        zones << QStringLiteral("%1;%2;%3").arg(ms + 60000).arg(h % 5).arg(600);
    }
    std::vector<ValueMap> stepItems;
    // The same hours and counts go to the step repository as separate items, so both loops must
    // stay in step.
    for (int h = 7; h < 22; ++h)
        stepItems.push_back({{"integration", "polar"},
            {"timestamp", DateTime::fromLocalDate(day, QTime(h, 0))}, {"steps", 300 + 40 * h}});
    ASSERT_TRUE(StepSamplesRepository(registry).saveStepSamples(stepItems).isSuccess());
    auto saved = ActivitySamplesRepository(registry).savePolarActivitySamples(
        DateTime::fromLocalDate(day), steps.join(QLatin1Char(',')), zones.join(QLatin1Char(',')));
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
}

/// A Garmin day with heart rate every minute.
inline void storeGarminDay(VelmoraDatabase &db, ServiceRegistry &registry, QDate day)
{
    auto row = db.insert(Companion::insert(
        VelmoraDatabase::garminDailyActivityEntities(), garminActivityRow(day, "garmin-day")));
    ASSERT_TRUE(row.isSuccess()) << row.error().message.toStdString();
    QStringList items;
    // Builds the pairs of a JSON object whose quoted keys are seconds from midnight: minute 61
    // becomes "3660": 59. The hour from 17:00 has a steady 150.
    for (int m = 0; m < 1440; ++m)
        items << QStringLiteral("\"%1\": %2").arg(m * 60).arg(m / 60 == 17 ? 150 : 58 + m % 20);
    const DateTime midnight = DateTime::fromLocalDate(day);
    // The start of the day goes in twice, as a DateTime and as whole seconds since the epoch.
    auto saved = ActivitySamplesRepository(registry).saveGarminActivitySamples("garmin-day",
        midnight, QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}'),
        midnight.millisecondsSinceEpoch() / 1000, 0);
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
}

} // namespace velmora::test
