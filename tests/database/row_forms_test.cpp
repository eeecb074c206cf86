/*
 * Pins down the forms a table row takes: a column map for writing, stored values, text, JSON, and
 * a row again on reading. A TableRow has a value or null for its fields, while a Companion has
 * slots that may also be absent, and that difference runs through maps, text, equality and copies.
 * Fields go in under camelCase names, and column maps come out under snake_case ones. Only the
 * read-back test needs a database.
 */
#include "database_fixture.h"

#include "stores/database/session_link_type.h"
#include "stores/database/sql_value.h"

#include <cmath>
#include <limits>

namespace velmora::test {
namespace {

using DBRowForms = VelmoraDatabase;

struct MapCase
{
    const char *name;
    TableRow row;
    bool omitNullColumns;
    QStringList columns;
};

TEST(ColumnMap, full_rows_leave_out_nullable_nulls_only_when_asked)
{
    const DateTime t = DateTime::local(2024, 5, 1, 8);
    const TableRow session = TableRow::fromFields(DBRowForms::trainingSessions(),
        {{"id", "s"}, {"type", "running"}, {"integration", "polar"}, {"deviceId", 1}});
    const TableRow route = TableRow::fromFields(DBRowForms::savedRoutes(),
        {{"id", "r"}, {"name", "Loop"}, {"sportType", "cycling"}, {"routeHash", "h"},
            {"createdAt", t}, {"updatedAt", t}});
    // The distance is set last, yet its column is expected between route_hash and created_at: the
    // map follows the table's column order, not the order of setting.
    const TableRow routeWithDistance = route.copyWith({{"totalDistance", 1200.5}});
    const TableRow polarNight
        = TableRow::fromFields(DBRowForms::polarSleeps(), {{"date", "2024-05-01"}});
    const QStringList allRouteColumns = {"id", "name", "sport_type", "source_session_id",
        "route_hash", "total_distance", "elevation_gain", "elevation_loss", "start_lat",
        "start_lon", "end_lat", "end_lon", "garmin_course_id", "created_at", "updated_at"};
    const MapCase cases[] = {
        {"session with nulls", session, true, {"id", "type", "integration", "device_id"}},
        {"route with nulls", route, true,
            {"id", "name", "sport_type", "route_hash", "created_at", "updated_at"}},
        {"route with nulls, flag off", route, false, allRouteColumns},
        {"route with a distance", routeWithDistance, true,
            {"id", "name", "sport_type", "route_hash", "total_distance", "created_at",
                "updated_at"}},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap map = c.row.columnMap(c.omitNullColumns);
        EXPECT_EQ(map.keys(), c.columns);
    }
    EXPECT_TRUE(route.columnMap(false).value(u"garmin_course_id").isNull());
    // Non-nullable columns stay even when they hold null; hypnogram is left out.
    const ValueMap polar = polarNight.columnMap(true);
    // Only date was given; the other 15 columns are present without having been set.
    EXPECT_EQ(polar.size(), 16);
    EXPECT_FALSE(polar.contains(u"hypnogram"));
}

TEST(ColumnMap, companions_write_present_slots_only_and_never_rowid)
{
    const Companion absent(DBRowForms::tags(), {{"id", "t"}});
    // Null in a slot means that NULL is written, and no slot means that the column is left out.
    // The two do different things in a statement, so the comparison below must tell them apart.
    const Companion presentNull(DBRowForms::tags(), {{"id", "t"}, {"sessionId", Value()}});
    EXPECT_EQ(absent.columnMap().keys(), QStringList({"id"}));
    EXPECT_EQ(presentNull.columnMap().keys(), QStringList({"id", "session_id"}));
    EXPECT_TRUE(presentNull.columnMap().value(u"session_id").isNull());
    EXPECT_NE(absent, presentNull);

    const Companion device = Companion::insert(DBRowForms::devices(),
        {{"serialNumber", "S"}, {"manufacturer", "M"}, {"product", "P"}, {"deviceType", "watch"}});
    // No id was given, so none is written and the database can assign it.
    EXPECT_EQ(device.columnMap().keys(),
        QStringList({"serial_number", "manufacturer", "product", "device_type"}));
    const Companion estimate = Companion::insert(DBRowForms::capacityEstimates(),
        {{"id", "c"}, {"metricType", "lthr"}, {"value", 171.0}, {"source", "session_hr"},
            {"recordedAt", DateTime::local(2024)}});
    // The key is missing, not present with null. That matters in SQL, where a column default
    // applies to a column left out but not to an explicit NULL.
    EXPECT_FALSE(estimate.columnMap().contains(u"created_at"));
    EXPECT_FALSE(estimate.columnMap().contains(u"rowid"));
    EXPECT_TRUE(Companion(DBRowForms::sessionLinks()).columnMap().isEmpty());
}

TEST(ColumnMap, values_are_stored_in_their_column_encoding)
{
    struct Case
    {
        const char *name;
        Value value;
        Value stored;
    };
    // Times are stored as whole seconds, cut towards zero: 2999 ms gives 2 and -1500 ms gives -1,
    // where rounding down would give -2. Both forms of 06:00 UTC give 1714543200, since only the
    // instant is stored and the UTC or local kind is lost.
    const Case cases[] = {
        {"2.999 s after the epoch", DateTime::fromMillisecondsSinceEpoch(2999), int64_t(2)},
        {"1.5 s before the epoch", DateTime::fromMillisecondsSinceEpoch(-1500), int64_t(-1)},
        {"utc instant", DateTime::utc(2024, 5, 1, 6), int64_t(1714543200)},
        {"local instant", DateTime::utc(2024, 5, 1, 6).toLocal(), int64_t(1714543200)},
        {"true", true, int64_t(1)},
        {"false", false, int64_t(0)},
        {"manual link", int64_t(SessionLinkType::manual), int64_t(1)},
        {"text", "ä'; DROP TABLE x; --", "ä'; DROP TABLE x; --"},
        {"real", 250.0, 250.0},
        {"null", Value(), Value()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = toStoredValue(c.value);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored.value(), c.stored);
    }
    // A list has no column encoding, so the conversion fails instead of storing some text form.
    EXPECT_FALSE(toStoredValue(ValueList {1, 2}));
}

TEST(TextForm, full_rows_print_class_fields_and_value_texts)
{
    const TableRow link = TableRow::fromFields(DBRowForms::sessionLinks(),
        {{"id", "l1"}, {"plannedSessionId", "p1"}, {"trainingSessionId", "s1"},
            {"linkType", int64_t(SessionLinkType::manual)},
            {"createdDate", DateTime::local(2024, 5, 1, 8)}});
    // The link type is held as a number but printed by its name, and a local time has no suffix.
    EXPECT_EQ(link.toString(),
        "SessionLinkEntity(id: l1, plannedSessionId: p1, trainingSessionId: s1, linkType: "
        "SessionLinkType.manual, createdDate: 2024-05-01 08:00:00.000, notes: null)");

    const TableRow match = TableRow::fromFields(DBRowForms::routeSessionMatches(),
        {{"routeId", "r"}, {"sessionId", "s"},
            {"matchedAt", DateTime::utc(2024, 5, 1, 8, 0, 0, 5, 7)}});
    // UTC times end in Z, and microseconds are added only when there are some: 5 ms and 7 us print
    // as .005007, while the local time above prints .000.
    EXPECT_EQ(match.toString(),
        "RouteSessionMatch(routeId: r, sessionId: s, similarityScore: "
        "null, matchedAt: 2024-05-01 08:00:00.005007Z)");

    // One row covers the number forms: a whole real keeps its .0, which sets it apart from an
    // integer such as -3, and very large or small reals use an exponent without padding zeros.
    const TableRow effort = TableRow::fromFields(DBRowForms::sectionEfforts(),
        {{"id", "e"}, {"powerAverage", 250.0}, {"paceAverage", 1e21}, {"speedAverage", 1e-7},
            {"cadenceAverage", std::nan("")}, {"isPersonalBest", true}, {"hrAverage", -3}});
    const QString text = effort.toString();
    for (const char *part : {"powerAverage: 250.0", "paceAverage: 1e+21", "speedAverage: 1e-7",
             "cadenceAverage: NaN", "isPersonalBest: true", "hrAverage: -3", "startTime: null"})
        EXPECT_TRUE(text.contains(part)) << part << " in " << text.toStdString();
}

TEST(TextForm, companions_print_value_wrappers_and_rowid_last)
{
    const Companion absent(DBRowForms::tags(), {{"id", "t"}});
    const Companion presentNull(DBRowForms::tags(), {{"id", "t"}, {"sessionId", Value()}});
    EXPECT_TRUE(absent.toString().contains("sessionId: Value.absent()"));
    EXPECT_TRUE(presentNull.toString().contains("sessionId: Value(null)"));
    EXPECT_TRUE(presentNull.toString().endsWith("rowid: Value.absent())"));
    EXPECT_TRUE(presentNull.toString().startsWith("TagsCompanion(id: Value(t), "));

    EXPECT_EQ(Companion(DBRowForms::intervalsSleeps()).toString(),
        "IntervalsSleepsCompanion(id: Value.absent(), date: Value.absent(), sleepSecs: "
        "Value.absent(), sleepScore: Value.absent(), sleepQuality: Value.absent(), "
        "avgSleepingHR: Value.absent(), readiness: Value.absent(), syncedAt: "
        "Value.absent(), rowid: Value.absent())");
    // Each slot is absent, so the count equals the number of slots, rowid included.
    EXPECT_EQ(Companion(DBRowForms::ouraSleeps()).toString().count("Value.absent()"), 48);
    // The devices companion has no rowid slot.
    EXPECT_FALSE(Companion(DBRowForms::devices()).toString().contains("rowid"));
}

TEST(RowEquality, rows_compare_field_by_field_by_kind)
{
    // The given fields replace the base ones, so a call names only what differs from the common
    // row.
    const auto row = [](ValueMap fields) {
        ValueMap base {
            {"routeId", "r"}, {"sessionId", "s"}, {"matchedAt", DateTime::local(2024, 5, 1, 8)}};
        for (const auto &[k, v] : fields)
            base.insert(k, v);
        return TableRow::fromFields(DBRowForms::routeSessionMatches(), base);
    };
    const TableRow nan = row({{"similarityScore", std::nan("")}});
    // Comparing the object with itself is true even though NaN differs from NaN; two separate rows
    // that each hold a NaN are unequal.
    EXPECT_TRUE(nan == nan);
    EXPECT_FALSE(nan == row({{"similarityScore", std::nan("")}}));
    EXPECT_EQ(row({{"similarityScore", 0.0}}), row({{"similarityScore", -0.0}}));
    // 0.0 and -0.0 are equal but differ in their sign bit, so a hash taken from the raw bits would
    // set equal rows apart.
    EXPECT_EQ(row({{"similarityScore", 0.0}}).hash(), row({{"similarityScore", -0.0}}).hash());
    // Both are the same instant; the UTC or local kind alone makes them unequal.
    EXPECT_NE(row({{"matchedAt", DateTime::utc(2024, 5, 1, 5)}}),
        row({{"matchedAt", DateTime::utc(2024, 5, 1, 5).toLocal()}}));
    EXPECT_NE(row({{"sessionId", "S"}}), row({}));
    EXPECT_EQ(row({}), row({}));
    EXPECT_EQ(row({}).hash(), row({}).hash());

    const TableRow a
        = TableRow::fromFields(DBRowForms::enabledProIntegrations(), {{"id", 1}, {"name", "x"}});
    EXPECT_EQ(
        a, TableRow::fromFields(DBRowForms::enabledProIntegrations(), {{"id", 1}, {"name", "x"}}));
    EXPECT_NE(
        a, TableRow::fromFields(DBRowForms::enabledProIntegrations(), {{"id", 2}, {"name", "x"}}));
    EXPECT_EQ(a.columnMap(true).keys(), QStringList({"id", "name"}));
    // Same values, other table: never equal.
    const TableRow tag = TableRow::fromFields(DBRowForms::abstractTags(), {{"id", "x"}});
    const TableRow other = TableRow::fromFields(DBRowForms::tags(), {{"id", "x"}});
    EXPECT_NE(tag, other);
}

TEST(RowJson, json_form_uses_field_or_json_keys_and_milliseconds)
{
    const TableRow session = TableRow::fromFields(DBRowForms::trainingSessions(),
        {{"id", "s"}, {"type", "running"}, {"integration", "polar"}, {"deviceId", 1},
            {"startTime", DateTime::fromSecondsSinceEpoch(1700000000)}});
    const ValueMap json = session.toJson();
    EXPECT_EQ(json.size(), 59);
    // JSON holds milliseconds, 1700000000 * 1000, where the column holds seconds, so the two forms
    // cannot be exchanged.
    EXPECT_EQ(json.value(u"startTime"), Value(int64_t(1700000000000)));
    EXPECT_TRUE(json.contains(u"hrZone8"));
    EXPECT_TRUE(json.value(u"notes").isNull());
    const ValueMap oura = TableRow::fromFields(DBRowForms::ouraSleeps(), {{"id", "o"}}).toJson();
    // Some fields have a JSON key of their own and others use the field name, both in one table.
    // The key sleep_phase_5_min is not the column name either, which is sleep_phase5_min, so keys
    // cannot be derived from the SQL side.
    EXPECT_TRUE(oura.contains(u"sleep_phase_5_min"));
    EXPECT_TRUE(oura.contains(u"minHeartRate"));
    EXPECT_TRUE(oura.contains(u"average_breath"));
}

TEST_F(DatabaseTest, rows_read_back_as_local_whole_seconds_with_kind_rules)
{
    const int64_t device = insertDevice();
    // The 750 ms cannot survive storage in whole seconds, so the row read back differs from the
    // one written until startTime is cut to 12:00:00.
    const DateTime start = DateTime::local(2024, 5, 1, 12, 0, 0, 750);
    const TableRow written = TableRow::fromFields(DBRowForms::trainingSessions(),
        {{"id", "s"}, {"type", "running"}, {"integration", "polar"}, {"deviceId", device},
            {"startTime", start}, {"totalDistance", 5000.0}});
    ASSERT_TRUE(db->insert(written));
    auto read = db->selectFirst(DBRowForms::trainingSessions(), Where::equals({{"id", "s"}}));
    // The first part says that the query worked, the second that it found a row; both must hold
    // before the dereference below.
    ASSERT_TRUE(read && read.value());
    const TableRow &back = *read.value();
    EXPECT_EQ(back.value(u"startTime"), Value(DateTime::local(2024, 5, 1, 12)));
    EXPECT_FALSE(back.value(u"startTime").toDateTime().isUtc());
    EXPECT_NE(back, written);
    EXPECT_EQ(back, written.copyWith({{"startTime", DateTime::local(2024, 5, 1, 12)}}));

    // Reading 2 from a boolean column gives true; reals stay reals.
    ASSERT_TRUE(db->execute("INSERT INTO oura_sleeps (id, average_breath, average_heart_rate, "
                            "awake_time, bedtime_end, bedtime_start, day, deep_sleep_duration, "
                            "efficiency, latency, light_sleep_duration, low_battery_alert, "
                            "rem_sleep_duration, restless_periods, sleep_phase5_min, time_in_bed, "
                            "total_sleep_duration, type) VALUES ('o', 14, 55, 1, 2, 1, "
                            "'2024-05-01', 1, 90, 1, 1, 1, 1, 1, '', 1, 1, 'long_sleep')"));
    auto night = db->selectFirst(DBRowForms::ouraSleeps());
    ASSERT_TRUE(night && night.value());
    EXPECT_EQ(night.value()->value(u"lowBatteryAlert"), Value(true));
    // The statement writes 14 without a decimal point, and the column's kind makes it 14.0 on
    // reading.
    EXPECT_EQ(night.value()->value(u"averageBreath"), Value(14.0));
    // The CHECK keeps 2 out of the table; read rules still take any non-zero as true.
    EXPECT_EQ(fromStoredValue(int64_t(2), ColumnKind::Boolean), Value(true));
    EXPECT_EQ(fromStoredValue(int64_t(0), ColumnKind::Boolean), Value(false));
}

TEST(CopyWith, copies_replace_only_the_fields_given_and_an_absent_slot_clears)
{
    const Companion sleep = Companion::insert(DBRowForms::appleHealthSleeps(),
        {{"id", "a"}, {"bedtimeStart", DateTime::local(2024, 5, 1, 23)},
            {"bedtimeEnd", DateTime::local(2024, 5, 2, 7)}, {"day", "2024-05-02"},
            {"totalSleepDuration", 420}, {"timeInBed", 480}, {"sourceDeviceId", "w"},
            {"sourceName", "Apple Watch"}, {"recordingMethod", "auto"}});
    const Companion withDevice = sleep.withValues({{"deviceId", 3}});
    const Companion withStats = withDevice.withValues({{"heartRateAvg", 52}});
    // A slot is itself optional: Slot(Value(3)) is a present value, and a slot that tests false is
    // absent.
    EXPECT_EQ(withStats.slot(u"deviceId"), Companion::Slot(Value(3)));
    EXPECT_FALSE(withStats.slot(u"hrvAvg"));
    // In copyWith an empty optional takes a slot away, while a field that is not named keeps its
    // slot. Clearing heartRateAvg therefore gives back a companion equal to withDevice, with
    // deviceId still 3.
    const Companion cleared = withStats.copyWith({{"heartRateAvg", std::nullopt}});
    EXPECT_FALSE(cleared.slot(u"heartRateAvg"));
    EXPECT_EQ(cleared, withDevice);
    EXPECT_FALSE(sleep.slot(u"deviceId")); // the original is unchanged

    const TableRow lap = TableRow::fromFields(
        DBRowForms::trainingSessionLaps(), {{"id", "l"}, {"sessionId", "s"}, {"subSessionId", ""}});
    const TableRow attached = lap.copyWith({{"subSessionId", "s"}});
    EXPECT_EQ(attached.value(u"subSessionId"), Value("s"));
    EXPECT_EQ(attached.copyWith({{"subSessionId", ""}}), lap);
}

TEST(RowMapping, a_null_in_a_not_null_column_fails_and_prefixes_are_honoured)
{
    // The keys carry an alias and a dot, which keeps equal column names apart in a join. mapRow
    // looks them up under the prefix s; without it the plain name id is not found, and the
    // unprefixed mapping below fails.
    ValueMap row {{"s.id", "x"}, {"s.session_id", "p"}, {"s.type", "run"}};
    auto mapped = mapRow(DBRowForms::trainingSessionSessions(), row, "s");
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped.value().value(u"id"), Value("x"));
    // The row has no key for startTime; for a nullable column that reads as null.
    EXPECT_TRUE(mapped.value().value(u"startTime").isNull());
    EXPECT_FALSE(DBRowForms::trainingSessionSessions().mapRowValues(row));
    // One null in a required column rejects the whole row instead of yielding a partly filled one.
    ValueMap device {{"id", 1}, {"serial_number", "s"}, {"manufacturer", "m"}, {"product", Value()},
        {"device_type", "t"}};
    EXPECT_FALSE(DBRowForms::devices().mapRowValues(device));
    // In SQLite, excluded names the new values inside an upsert. The aliased descriptor uses that
    // name in qualified columns, while the table's own descriptor keeps its SQL name as alias, as
    // the last check shows.
    const TableDescriptor excluded = DBRowForms::ouraSleeps().aliased("excluded");
    EXPECT_EQ(excluded.aliasName(), "excluded");
    EXPECT_EQ(excluded.qualified(u"id"), "\"excluded\".\"id\"");
    EXPECT_EQ(DBRowForms::ouraSleeps().aliasName(), "oura_sleeps");
}

} // namespace
} // namespace velmora::test
