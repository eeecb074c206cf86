/*
 * Upgrades a stored database from schema version 4 to 36, one version per function. upgradeSteps()
 * hands the functions out in version order, and each changes the schema through the editor it is
 * given, ignores the snapshot and returns the first failure it meets. The order is binding, since
 * later steps alter or drop tables that earlier ones create: garminSleeps appears at 5->6, gains
 * columns at 20->21 and loses some of them at 22->23. A failing step undoes nothing itself, so
 * earlier changes are left to the caller.
 */
#include "stores/database/steps/upgrade_steps.h"

#include "stores/database/steps/schema_editor.h"
#include "stores/database/steps/schema_snapshot.h"

namespace velmora {

namespace {

using Editor = SchemaEditor;
using Snapshot = SchemaSnapshot;

// Runs each action in turn and stops at the first failure.
template<typename... Actions> VoidResult inOrder(Actions &&...actions)
{
    // A default result counts as success, so the first action runs. The comma fold goes left to
    // right, and once an action fails the conditional keeps that failure and calls none of the
    // rest. With no actions the result is success.
    VoidResult result;
    ((result = result ? actions() : result), ...);
    return result;
}

VoidResult runAll(Editor &editor, std::initializer_list<const char *> statements)
{
    for (const char *statement : statements)
        if (auto done = editor.runStatement(QString::fromUtf8(statement)); !done)
            return done;
    return {};
}

// apple_health_vitals got no device_id with the other tables at 25; add it when missing.
VoidResult repairVitalsDeviceColumn(Editor &editor)
{
    // SQLite has no ADD COLUMN IF NOT EXISTS, so the columns are listed first, one row each with
    // the SQL name under "name". A missing table gives no rows, not an error, and then the ALTER
    // below is what fails.
    auto rows = editor.runQuery(QStringLiteral("PRAGMA table_info('apple_health_vitals')"));
    if (!rows)
        return rows.error();
    // Finding the column ends the repair with success, which lets both 33->34 and 34->35 call it
    // in one walk.
    for (const ValueMap &row : rows.value())
        if (row.value(u"name").toString() == QLatin1String("device_id"))
            return {};
    // The column has to accept NULL: rows already in the table get no value for it, and SQLite
    // refuses to add a NOT NULL column without a default.
    return editor.runStatement(QStringLiteral("ALTER TABLE apple_health_vitals\n    ADD COLUMN "
                                              "device_id INTEGER NULL REFERENCES devices(id)"));
}

VoidResult step4to5(Editor &e, const Snapshot &)
{
    return e.addColumns(u"trainingSessions",
        {"polarCardioLoad", "polarMuscleLoad", "polarPerceivedLoad", "polarRpe",
            "polarCardioLoadInterpretation", "polarMuscleLoadInterpretation",
            "polarPerceivedLoadInterpretation", "userRpe", "proteinPercentage", "fatPercentage",
            "carbsPercentage", "runningIndex", "hrZone1", "hrZone2", "hrZone3", "hrZone4",
            "hrZone5", "hrZone6", "hrZone7", "hrZone8", "startTimeUtcOffset"});
}

VoidResult step5to6(Editor &e, const Snapshot &)
{
    // The table needs its version 6 shape here, without hrvAverage or deviceId, because 20->21 and
    // 24->25 add those later.
    return e.createTable(u"garminSleeps");
}

VoidResult step6to7(Editor &e, const Snapshot &)
{
    return e.createTable(u"garminDailyActivityEntities");
}

VoidResult step7to8(Editor &e, const Snapshot &)
{
    const QStringList effects
        = {"exerciseLoad", "primaryBenefit", "anaerobicTrainingEffect", "aerobicTrainingEffect"};
    return inOrder([&] { return e.addColumns(u"trainingSessions", effects); },
        [&] { return e.addColumns(u"trainingSessionSessions", effects); });
}

VoidResult step8to9(Editor &e, const Snapshot &)
{
    return e.createTable(u"garminStressEntities");
}

VoidResult step9to10(Editor &e, const Snapshot &)
{
    return e.addColumns(u"tags", {"sessionId"});
}

VoidResult step10to11(Editor &e, const Snapshot &)
{
    return e.createTable(u"customMetricManualInputValues");
}

VoidResult step11to12(Editor &e, const Snapshot &)
{
    return e.addColumns(u"trainingSessionLaps", {"rrSamples"});
}

VoidResult step12to13(Editor &e, const Snapshot &)
{
    // 22->23 drops this table again, so it exists only in versions 13 to 22.
    return e.createTable(u"genericPeriodEntities");
}

VoidResult step13to14(Editor &e, const Snapshot &)
{
    return e.addColumns(u"polarActivitySummary",
        {"inactivityAlertCount", "sedentaryTimeSeconds", "nonWearTimeSeconds",
            "lightActivityTimeSeconds", "moderateActivityTimeSeconds", "highActivityTimeSeconds",
            "averageMetMinutes", "equivalentWalkingDistanceMeters"});
}

VoidResult step14to15(Editor &e, const Snapshot &)
{
    return e.addColumns(u"polarSleeps",
        {"heartRateMin", "heartRateMax", "beatToBeatMin", "beatToBeatMax", "hrvMin", "hrvMax",
            "breathingRateMin", "breathingRateMax"});
}

VoidResult step15to16(Editor &e, const Snapshot &)
{
    const QStringList heartRates = {"averageHeartRate", "maxHeartRate", "minHeartRate"};
    return inOrder([&] { return e.addColumns(u"polarActivitySummary", heartRates); },
        [&] { return e.addColumns(u"ouraActivitySummary", heartRates); });
}

VoidResult step16to17(Editor &e, const Snapshot &)
{
    return e.addColumns(u"ouraSleeps", {"minHeartRate", "maxHeartRate", "minHrv", "maxHrv"});
}

VoidResult step17to18(Editor &e, const Snapshot &)
{
    return e.createTable(u"sessionLinks");
}

VoidResult step18to19(Editor &e, const Snapshot &)
{
    return e.createTable(u"templateTags");
}

VoidResult step19to20(Editor &e, const Snapshot &)
{
    // Of these four, appleHealthWorkouts lasts until 26->27 drops it, and appleHealthVitals gets
    // its device column through repairVitalsDeviceColumn.
    return inOrder([&] { return e.createTable(u"appleHealthSleeps"); },
        [&] { return e.createTable(u"appleHealthWorkouts"); },
        [&] { return e.createTable(u"appleHealthVitals"); },
        [&] { return e.createTable(u"appleHealthActivities"); });
}

VoidResult step20to21(Editor &e, const Snapshot &)
{
    return e.addColumns(u"garminSleeps",
        {"hrvAverage", "hrvMin", "hrvMax", "hrvSamples", "stressAverage", "stressMin", "stressMax",
            "stressSamples", "heartRateSamples"});
}

VoidResult step21to22(Editor &e, const Snapshot &)
{
    return e.addColumns(u"appleHealthActivities", {"sourceName"});
}

VoidResult step22to23(Editor &e, const Snapshot &)
{
    // The copy made before the walk keeps the dropped sample texts.
    if (auto dropped = e.dropTableIfExists(QStringLiteral("generic_period_entities")); !dropped)
        return dropped;
    // The list names tables by snapshot field but columns by SQL name, unlike addColumns, which
    // these steps call with field names. The loop stops at the first table that fails.
    for (const DroppedColumns &table : sampleColumnsDroppedAt23())
        if (auto done = e.dropColumns(table.field, table.columns); !done)
            return done;
    return {};
}

VoidResult step23to24(Editor &e, const Snapshot &)
{
    return e.addColumns(u"trainingSessions", {"day"});
}

VoidResult step24to25(Editor &e, const Snapshot &)
{
    // A failure in the loop returns before devices gets its manufacturerId. No step creates
    // devices, so it has to be there from version 4 on.
    for (const char *field :
        {"garminSleeps", "ouraSleeps", "appleHealthSleeps", "ouraActivitySummary",
            "polarActivitySummary", "garminDailyActivityEntities", "appleHealthActivities",
            "garminStressEntities", "ouraStressEntities", "polarCardioLoadEntities"})
        if (auto done = e.addColumns(QString::fromUtf8(field), {"deviceId"}); !done)
            return done;
    return e.addColumns(u"devices", {"manufacturerId"});
}

VoidResult step25to26(Editor &e, const Snapshot &)
{
    // The composite key allows a device once per session, so one device cannot hold two roles in
    // the same session. With foreign keys enforced, deleting a session removes its links, but a
    // device that still has links cannot be deleted. Without IF NOT EXISTS, a second run fails.
    return e.runStatement(QStringLiteral(
        "CREATE TABLE training_session_devices (\n"
        "    session_id TEXT NOT NULL REFERENCES training_sessions(id) ON DELETE CASCADE,\n"
        "    device_id INTEGER NOT NULL REFERENCES devices(id),\n"
        "    device_role TEXT NOT NULL,\n"
        "    source_device_name TEXT NULL,\n"
        "    source_device_serial TEXT NULL,\n"
        "    PRIMARY KEY (session_id, device_id)\n"
        ")"));
}

VoidResult step26to27(Editor &e, const Snapshot &)
{
    // Without IF EXISTS this fails when the table is absent, so it depends on 19->20 having
    // created it.
    return e.runStatement(QStringLiteral("DROP TABLE apple_health_workouts"));
}

VoidResult step27to28(Editor &e, const Snapshot &)
{
    // intervalsSensingEntities must be created without vo2max, hrvSdnn and spO2, which the next
    // step adds.
    return inOrder([&] { return e.addColumns(u"trainingSessions", {"vo2Max"}); },
        [&] { return e.addColumns(u"trainingSessionSessions", {"vo2Max"}); },
        [&] {
            return e.addColumns(u"appleHealthSleeps",
                {"latency", "remSleepPercentage", "deepSleepPercentage", "lightSleepPercentage",
                    "awakePercentage", "unrecognizedSleepDuration"});
        },
        [&] { return e.createTable(u"intervalsSleeps"); },
        [&] { return e.createTable(u"intervalsStresses"); },
        [&] { return e.createTable(u"intervalsSensingEntities"); });
}

VoidResult step28to29(Editor &e, const Snapshot &)
{
    return inOrder(
        [&] {
            return e.addColumns(u"intervalsSensingEntities", {"vo2max", "hrvSdnn", "spO2"});
        },
        [&] { return e.createTable(u"intervalsActivityMetrics"); });
}

VoidResult step29to30(Editor &e, const Snapshot &)
{
    return e.addColumns(
        u"trainingSessions", {"hrPaceFactor", "hrPowerFactor", "decoupling", "runningEconomy"});
}

VoidResult step30to31(Editor &e, const Snapshot &)
{
    return e.addColumns(u"appleHealthSleeps",
        {"heartRateAvg", "heartRateMin", "heartRateMax", "hrvAvg", "hrvMin", "hrvMax",
            "breathingRateAvg", "breathingRateMin", "breathingRateMax"});
}

VoidResult step31to32(Editor &e, const Snapshot &)
{
    return inOrder([&] { return e.createTable(u"savedRoutes"); },
        [&] { return e.createTable(u"routeSections"); },
        [&] { return e.createTable(u"sectionEfforts"); },
        [&] { return e.createTable(u"routeSessionMatches"); });
}

VoidResult step32to33(Editor &e, const Snapshot &)
{
    const QStringList strides = {"stridesTotal", "strideLengthAverage"};
    return inOrder([&] { return e.addColumns(u"trainingSessions", strides); },
        [&] { return e.addColumns(u"trainingSessionSessions", strides); },
        [&] { return e.addColumns(u"trainingSessionLaps", strides); });
}

VoidResult step33to34(Editor &e, const Snapshot &)
{
    // The table comes before its indexes, because CREATE INDEX fails on a table that does not
    // exist. IF NOT EXISTS lets an index that is already there pass.
    return inOrder([&] { return repairVitalsDeviceColumn(e); },
        [&] { return e.createTable(u"powerBestEfforts"); },
        [&] {
            return runAll(e,
                {"CREATE INDEX IF NOT EXISTS idx_power_best_efforts_session_id\n"
                 "    ON power_best_efforts (session_id)",
                    "CREATE INDEX IF NOT EXISTS idx_power_best_efforts_sport_duration_start\n"
                    "    ON power_best_efforts (sport_type, duration_seconds, session_start_at)"});
        });
}

VoidResult step34to35(Editor &e, const Snapshot &)
{
    // After 33->34 in the same walk this finds the column and changes nothing. It has work only
    // for a database that starts at version 34 without the column.
    return repairVitalsDeviceColumn(e);
}

VoidResult step35to36(Editor &e, const Snapshot &)
{
    return e.createTable(u"capacityEstimates");
}

} // namespace

const std::vector<DroppedColumns> &sampleColumnsDroppedAt23()
{
    // Built once, on the first call, and walked by 22->23 in this order. Some entries undo earlier
    // steps: rr_samples came in at 11->12 and the three garminSleeps columns at 20->21.
    static const std::vector<DroppedColumns> tables {
        {QStringLiteral("trainingSessionLaps"),
            {"altitude_samples", "position_samples", "distance_samples", "speed_samples",
                "cadence_samples", "power_samples", "hr_samples", "rr_samples"}},
        {QStringLiteral("garminSleeps"), {"hrv_samples", "stress_samples", "heart_rate_samples"}},
        {QStringLiteral("polarSleeps"), {"heart_rate_samples", "hrv_samples", "breathing_samples"}},
        {QStringLiteral("ouraSleeps"),
            {"heart_rate", "heart_rate_start", "heart_rate_interval", "hrv", "hrv_start",
                "hrv_interval", "movement30_sec"}},
    };
    return tables;
}

const std::array<UpgradeStep, 32> &upgradeSteps()
{
    // The step that leaves version v sits at index v - 4: 4->5 at 0, 22->23 at 18, 35->36 at 31. A
    // new step goes at the end and needs the array size raised here and in the header. With the
    // size raised but no function added, the code still compiles and the last entry is a null
    // pointer.
    static const std::array<UpgradeStep, 32> steps = {step4to5, step5to6, step6to7, step7to8,
        step8to9, step9to10, step10to11, step11to12, step12to13, step13to14, step14to15, step15to16,
        step16to17, step17to18, step18to19, step19to20, step20to21, step21to22, step22to23,
        step23to24, step24to25, step25to26, step26to27, step27to28, step28to29, step29to30,
        step30to31, step31to32, step32to33, step33to34, step34to35, step35to36};
    return steps;
}

} // namespace velmora
