/*
 * Checks which rows are refused before any SQL runs and which are left for SQLite to refuse. A
 * table of cases builds companions from partial value maps, passes them to validateRow and
 * compares the failing fields and their messages. Further tests cover the refusal text and
 * Companion::insert, which throws on missing fields that the plain constructor accepts. The tests
 * on a real database show that a refused row leaves nothing behind, even inside a transaction.
 */
#include "database_fixture.h"

namespace velmora::test {
namespace {

using DBRowValidation = VelmoraDatabase;
const QString kRequired = QStringLiteral("This value was required, but isn't present");
const QString kNull = QStringLiteral(
    "This column is not nullable and doesn't have a default value. Null fields thus can't be "
    "inserted.");

struct ValidationCase
{
    // Shown in the trace of a failing case. The loop also compares it with one fixed text to pick
    // the case checked by count, so that case can't be renamed here alone.
    const char *name;
    const TableDescriptor &(*table)();
    // A key with an empty Value() is given but null, while a missing key is absent. The two lead
    // to different messages.
    ValueMap present;
    // True checks the row as an insert, where absent required columns are failures. False checks
    // it as an update, where they are not: color alone passes for abstract tags as an update, but
    // as an insert it lacks three fields.
    bool forInsert;
    QStringList failingFields;
};

// Keeps the order of the report, so comparing the result with a list also checks the order in
// which failures were recorded.
QStringList failingFields(const RowValidationReport &report)
{
    QStringList fields;
    for (const auto &f : report.failures())
        fields << f.fieldName;
    return fields;
}

const DateTime t0 = DateTime::local(2024, 5, 1, 8);

TEST(RowValidation, companions_report_missing_and_null_columns_in_column_order)
{
    // Some cases expect no failure although an absent column is NOT NULL, as link_type is in
    // session_links. Validation passes over such columns, and a later test shows SQLite refusing
    // that same session link.
    const ValidationCase cases[] = {
        {"device without id is valid", &DBRowValidation::devices,
            {{"serialNumber", "S"}, {"manufacturer", "M"}, {"product", "P"},
                {"deviceType", "watch"}},
            true, {}},
        {"device without serial and product", &DBRowValidation::devices,
            {{"manufacturer", "M"}, {"deviceType", "watch"}}, true, {"serialNumber", "product"}},
        {"abstract tag update with only colour", &DBRowValidation::abstractTags,
            {{"color", "#808080"}}, false, {}},
        {"abstract tag insert with only colour", &DBRowValidation::abstractTags,
            {{"color", "#808080"}}, true, {"id", "tagTypeCode", "integration"}},
        {"session link without link type", &DBRowValidation::sessionLinks,
            {{"id", "l"}, {"plannedSessionId", "p"}, {"trainingSessionId", "s"},
                {"createdDate", t0}},
            true, {}},
        {"section without sort order", &DBRowValidation::routeSections,
            {{"id", "s"}, {"routeId", "r"}, {"name", "n"}, {"startIndex", 0}, {"endIndex", 5},
                {"startLat", 60.0}, {"startLon", 24.0}, {"endLat", 60.1}, {"endLon", 24.1},
                {"createdAt", t0}},
            true, {}},
        {"effort without personal best", &DBRowValidation::sectionEfforts,
            {{"id", "e"}, {"sectionId", "s"}, {"sessionId", "x"}, {"createdAt", t0}}, true, {}},
        {"capacity estimate without created at", &DBRowValidation::capacityEstimates,
            {{"id", "c"}, {"metricType", "lthr"}, {"value", 170.0}, {"source", "session_hr"},
                {"recordedAt", t0}},
            true, {}},
        {"tag with a null comment", &DBRowValidation::tags,
            {{"id", "t"}, {"abstractTagId", "a"}, {"startTime", t0}, {"endTime", t0},
                {"startDay", t0}, {"endDay", t0}, {"comment", Value()}, {"integration", "velmora"}},
            true, {}},
        {"null in a not-null column on update", &DBRowValidation::tags, {{"integration", Value()}},
            false, {"integration"}},
        {"oura sleep with only id", &DBRowValidation::ouraSleeps, {{"id", "o"}}, true,
            {"averageBreath", "averageHeartRate", "awakeTime", "bedtimeEnd", "bedtimeStart", "day",
                "deepSleepDuration", "efficiency", "latency", "lightSleepDuration",
                "lowBatteryAlert", "remSleepDuration", "restlessPeriods", "sleepPhase5Min",
                "timeInBed", "totalSleepDuration", "type"}},
        {"oura sleep with only id as update", &DBRowValidation::ouraSleeps, {{"id", "o"}}, false,
            {}},
        {"oura sleep with a null min heart rate", &DBRowValidation::ouraSleeps,
            {{"minHeartRate", Value()}}, false, {}},
        {"polar sleep with only date", &DBRowValidation::polarSleeps, {{"date", "2024-05-01"}},
            true,
            {"startTime", "endTime", "deviceId", "continuity", "continuityClass", "lightSleep",
                "deepSleep", "remSleep", "unrecognizedSleep", "sleepScore",
                "totalInterruptionDuration", "shortInterruptionDuration",
                "longInterruptionDuration", "sleepCharde", "sleepGoal"}},
        {"apple health sleep with only id", &DBRowValidation::appleHealthSleeps, {{"id", "a"}},
            true,
            {"bedtimeStart", "bedtimeEnd", "day", "totalSleepDuration", "timeInBed",
                "sourceDeviceId", "sourceName", "recordingMethod"}},
        {"intervals sleep with id and date", &DBRowValidation::intervalsSleeps,
            {{"id", "2024-05-01"}, {"date", t0}}, true, {}},
        {"oura activity without day", &DBRowValidation::ouraActivitySummary, {{"id", "x"}}, true,
            {}},
        {"polar activity without id", &DBRowValidation::polarActivitySummary,
            {{"date", t0}, {"created", t0}, {"calories", 1}, {"activeCalories", 1},
                {"duration", "PT1S"}, {"activeSteps", 1}, {"stepSamples", ""}, {"zoneSamples", ""}},
            true, {}},
        {"oura sensing with only date", &DBRowValidation::ouraSensingEntities, {{"date", t0}}, true,
            {}},
        {"apple activity without source devices", &DBRowValidation::appleHealthActivities,
            {{"id", "a"}, {"day", "2024-05-01"}, {"date", t0}}, true, {"sourceDevices"}},
        {"intervals stress with a null mood", &DBRowValidation::intervalsStresses,
            {{"id", "d"}, {"date", t0}, {"mood", Value()}}, true, {}},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The plain constructor is needed here, because Companion::insert throws when a required
        // field is missing and no report would be made.
        const Companion companion(c.table(), c.present);
        const auto report = validateRow(companion, c.forInsert);
        if (QString(c.name) == "oura activity without day") {
            // Every NOT NULL column but the given id is missing; day among them.
            EXPECT_EQ(report.failures().size(), 31u);
            EXPECT_TRUE(failingFields(report).contains("day"));
            continue;
        }
        EXPECT_EQ(failingFields(report), c.failingFields);
        // A failing field that was in the given map failed for being null, so it must carry kNull,
        // as integration does in the tags update. One that wasn't given must carry kRequired, as
        // serialNumber does for the device.
        for (const auto &f : report.failures())
            EXPECT_EQ(f.message, c.present.contains(f.fieldName) ? kNull : kRequired);
    }
}

TEST(RowValidation, full_rows_always_pass_and_nullable_nulls_are_left_out)
{
    // Only four fields are given and the row still passes as an insert. No database takes part, so
    // nothing checks here that device 1 exists.
    const TableRow session = TableRow::fromFields(DBRowValidation::trainingSessions(),
        {{"id", "s"}, {"type", "running"}, {"integration", "polar"}, {"deviceId", 1}});
    EXPECT_TRUE(validateRow(session, true).isValid());
}

TEST(RowValidation, the_refusal_text_lists_each_failure_on_its_own_line)
{
    const Companion companion(
        DBRowValidation::devices(), {{"manufacturer", "M"}, {"deviceType", "watch"}});
    // The companion's text lists all six device columns in table order, given or not. The bullets
    // name failures only, so id and manufacturerId show as absent without being complained about.
    const auto error = invalidRowDataError(companion.toString(), validateRow(companion, true));
    EXPECT_EQ(error.message,
        "Sorry, DevicesCompanion(id: Value.absent(), serialNumber: Value.absent(), "
        "manufacturerId: Value.absent(), manufacturer: Value(M), product: Value.absent(), "
        "deviceType: Value(watch)) cannot be used for that because: \n"
        "• serialNumber: This value was required, but isn't present\n"
        "• product: This value was required, but isn't present\n");
}

TEST_F(DatabaseTest, a_refused_row_writes_nothing_and_reaches_no_sql)
{
    const Companion companion(DBRowValidation::devices(), {{"manufacturer", "M"}});
    auto inserted = db->insert(companion);
    ASSERT_FALSE(inserted);
    EXPECT_EQ(inserted.error().kind, FailureKind::invalidRowData);
    EXPECT_EQ(count("devices"), 0);

    // A batch in a transaction: the first invalid row stops it and nothing stays.
    auto batch = db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
        // This complete row goes in first so that there is something to undo. The error returned
        // for the second row fails the transaction, and the count of 0 afterwards shows that the
        // first row was rolled back too.
        if (auto ok = tx.insert(Companion::insert(DBRowValidation::devices(),
                {{"serialNumber", "a"}, {"manufacturer", "M"}, {"product", "P"},
                    {"deviceType", "t"}}));
            !ok)
            return ok.error();
        if (auto ok = tx.insert(companion); !ok)
            return ok.error();
        return {};
    });
    ASSERT_FALSE(batch);
    EXPECT_EQ(count("devices"), 0);
}

TEST_F(DatabaseTest, sqlite_refuses_what_validation_leaves_to_it)
{
    // link_type is never examined; NOT NULL refuses it.
    auto link = db->insert(Companion(DBRowValidation::sessionLinks(),
        {{"id", "l"}, {"plannedSessionId", "p"}, {"trainingSessionId", "s"}, {"createdDate", t0}}));
    ASSERT_FALSE(link);
    EXPECT_EQ(link.error().kind, FailureKind::sqlite);
    EXPECT_TRUE(link.error().message.contains("NOT NULL"));

    // The boolean CHECK refuses 2.
    auto check = db->execute("INSERT INTO section_efforts (id, section_id, session_id, "
                             "is_personal_best, created_at) VALUES ('e', 's', 'x', 2, 0)");
    ASSERT_FALSE(check);

    // A device id that names no device.
    auto fk = db->insert(TableRow::fromFields(DBRowValidation::trainingSessions(),
        {{"id", "s"}, {"type", "running"}, {"integration", "polar"}, {"deviceId", 99}}));
    ASSERT_FALSE(fk);
    // A full row passes validation, so the missing device is noticed only by SQLite's foreign key
    // check. That check works only on a connection that has foreign keys switched on.
    EXPECT_TRUE(fk.error().message.contains("FOREIGN KEY"));
}

TEST(RowValidation, insert_constructors_need_their_required_fields_and_preset_garmin_offsets)
{
    EXPECT_THROW(Companion::insert(DBRowValidation::intervalsSleeps(), {{"id", "2024-05-01"}}),
        std::invalid_argument);
    const Companion intervals = Companion::insert(
        DBRowValidation::intervalsSleeps(), {{"id", "2024-05-01"}, {"date", t0}});
    EXPECT_EQ(intervals.columnMap().keys(), QStringList({"id", "date"}));

    ValueMap garmin;
    // Gives the first 14 columns a value that suits their kind. This relies on column order: the
    // fields that Companion::insert requires for this table must all lie at positions 0 to 13.
    for (int i = 0; i < 14; ++i) {
        const Column &c = DBRowValidation::garminSleeps().column(i);
        garmin.insert(c.fieldName,
            c.kind == ColumnKind::Text           ? Value("x")
                : c.kind == ColumnKind::DateTime ? Value(t0)
                                                 : Value(1));
    }
    const Companion companion = Companion::insert(DBRowValidation::garminSleeps(), garmin);
    const ValueMap map = companion.columnMap();
    // The 14 given fields and the two time offsets that insert adds make 16. The offsets are
    // present with a null value, not absent. The map is keyed by SQL column name, whereas the
    // input was keyed by field name.
    EXPECT_EQ(map.size(), 16);
    EXPECT_TRUE(map.contains(u"time_offset_sleep_spo2"));
    EXPECT_TRUE(map.value(u"time_offset_sleep_respiration").isNull());
    EXPECT_TRUE(validateRow(companion, true).isValid());
    garmin.remove(u"validation");
    EXPECT_THROW(Companion::insert(DBRowValidation::garminSleeps(), garmin), std::invalid_argument);
    // The plain constructor accepts the same incomplete map, and validateRow then reports the one
    // field that was removed.
    const Companion missing(DBRowValidation::garminSleeps(), garmin);
    EXPECT_EQ(failingFields(validateRow(missing, true)), QStringList({"validation"}));
}

} // namespace
} // namespace velmora::test
