/*
 * Checks the stored descriptions of schema versions 5 to 36 against fixed counts, names, column
 * texts and creation statements. A snapshot builds its table objects on demand from definitions
 * that versions share, so many tests compare definition pointers rather than contents. Tables are
 * looked up by field name, such as ouraSleeps, and their columns by SQL name or through getters.
 * The last test writes a version 36 file from its snapshot and compares it with one that
 * VelmoraDatabase creates.
 */
#include "versioned_file.h"

#include "stores/database/steps/snapshot_definitions.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <QTemporaryDir>

#include <set>

namespace velmora::test {
namespace {

using namespace versioned;

// Reads entities(), which builds all tables of the snapshot, and keeps their order, so comparing
// two results also compares table order.
QStringList entityNames(const SchemaSnapshot &snapshot)
{
    QStringList names;
    for (const SnapshotTable *table : snapshot.entities())
        names << table->entityName();
    return names;
}

// Takes the table's field name but the column's SQL name, as in ouraSleeps with device_id.
// Failures are recorded with EXPECT and followed by an empty result, because the ASSERT macros
// can't be used in a function that returns a value.
QString columnText(int version, const char *field, const char *column)
{
    SchemaSnapshot snapshot(version, nullptr);
    auto table = snapshot.table(QString::fromUtf8(field));
    EXPECT_TRUE(table) << version << " " << field;
    if (!table)
        return {};
    const SnapshotColumn *found = table.value()->columnByName(QString::fromUtf8(column));
    EXPECT_NE(found, nullptr) << version << " " << column;
    return found ? found->columnText() : QString();
}

TEST(SchemaSnapshotTest,
    the_versions_share_98_tables_and_756_columns_over_777_pairs_and_14012_columns)
{
    // The sets hold pointers, so they count distinct definition objects, not equal contents. A
    // shared definition enters once but adds to pairs for each version: version 35 reuses the 34
    // tables of version 34, which adds 34 pairs and no new table.
    std::set<const SnapshotTableDefinition *> tables;
    std::set<const SnapshotColumnDefinition *> columns;
    int pairs = 0;
    int columnCount = 0;
    std::set<int> shapes;
    for (int version = 5; version <= 36; ++version) {
        auto snapshot = makeSchemaSnapshot(version, nullptr);
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(snapshot->version(), version);
        for (const SnapshotTable *table : snapshot->entities()) {
            tables.insert(table->definition());
            shapes.insert(table->shape());
            ++pairs;
            for (const SnapshotColumn &column : table->columns()) {
                columns.insert(column.definition());
                ++columnCount;
                EXPECT_EQ(column.tableName(), table->entityName());
            }
        }
    }
    EXPECT_EQ(tables.size(), 98u);
    // The full list is as long as the set gathered above, so adding a definition that no version
    // uses makes this count go wrong.
    EXPECT_EQ(snapshotTableDefinitions().size(), 98u);
    EXPECT_EQ(columns.size(), 756u);
    EXPECT_EQ(snapshotColumnDefinitions().size(), 756u);
    EXPECT_EQ(pairs, 777);
    EXPECT_EQ(columnCount, 14012);
    // Fewer shapes than tables are expected, because one shape can serve definitions that differ
    // in column order, as Shape17 does for garmin daily activity at 20 and 21.
    EXPECT_EQ(shapes.size(), 93u);
    // The versions just outside 5 to 36 give a null pointer instead of a snapshot.
    EXPECT_EQ(makeSchemaSnapshot(4, nullptr), nullptr);
    EXPECT_EQ(makeSchemaSnapshot(37, nullptr), nullptr);
}

TEST(SchemaSnapshotTest, entity_lists_follow_the_version_changes)
{
    struct Case
    {
        int version;
        int tables;
        // This is an SQL name, while absent and present are field names, the form that hasTable
        // and table take.
        const char *first;
        const char *absent;
        const char *present;
    };
    // Many rows sit on either side of a change. For example, routes is still there at 11 and gone
    // at 12, where the count falls from 20 to 19, and trainingSessionDevices is absent at 25 and
    // present at 26.
    const Case cases[] = {
        {5, 16, "routes", "garminSleeps", "routes"},
        {11, 20, "routes", "genericPeriodEntities", "customMetricManualInputValues"},
        {12, 19, "oura_sleeps", "routes", "trainingSessionLaps"},
        {22, 26, "oura_sleeps", "trainingSessionDevices", "genericPeriodEntities"},
        {23, 25, "oura_sleeps", "genericPeriodEntities", "appleHealthWorkouts"},
        {24, 25, "oura_sleeps", "trainingSessionDevices", "appleHealthWorkouts"},
        {25, 25, "devices", "trainingSessionDevices", "appleHealthWorkouts"},
        {26, 26, "devices", "intervalsSleeps", "trainingSessionDevices"},
        {27, 25, "devices", "appleHealthWorkouts", "trainingSessionDevices"},
        {28, 28, "devices", "intervalsActivityMetrics", "intervalsStresses"},
        {33, 33, "devices", "powerBestEfforts", "routeSessionMatches"},
        {36, 35, "devices", "routes", "capacityEstimates"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        SchemaSnapshot snapshot(c.version, nullptr);
        EXPECT_EQ(int(snapshot.entities().size()), c.tables);
        EXPECT_EQ(snapshot.entities().front()->entityName(), c.first);
        EXPECT_FALSE(snapshot.hasTable(QString::fromUtf8(c.absent)));
        EXPECT_FALSE(snapshot.table(QString::fromUtf8(c.absent)));
        EXPECT_TRUE(snapshot.hasTable(QString::fromUtf8(c.present)));
    }

    QStringList current;
    for (const TableDescriptor *table : VelmoraDatabase::schemaTables())
        current << table->sqlName();
    // The newest snapshot must list the tables of the running schema in the same order, so a table
    // added to schemaTables() alone fails here.
    EXPECT_EQ(entityNames(Schema36()), current);
    EXPECT_EQ(entityNames(Schema5()),
        QStringList({"routes", "oura_sleeps", "devices", "training_sessions",
            "training_session_sessions", "training_session_laps", "polar_sleeps",
            "oura_activity_summary", "enabled_pro_integrations", "tags", "abstract_tags",
            "oura_stress_entities", "oura_sensing_entities", "polar_activity_summary",
            "polar_cardio_load_entities", "polar_sensing_entities"}));
}

TEST(SchemaSnapshotTest, version_35_holds_exactly_the_definitions_of_version_34)
{
    Schema34 v34;
    Schema35 v35;
    ASSERT_EQ(v34.entities().size(), 34u);
    ASSERT_EQ(v35.entities().size(), v34.entities().size());
    // Compares pointers position by position, so equal contents in a separate definition would not
    // be enough. The size check above keeps the index within both lists.
    for (size_t i = 0; i < v34.entities().size(); ++i)
        EXPECT_EQ(v35.entities()[i]->definition(), v34.entities()[i]->definition());
}

TEST(SchemaSnapshotTest, tables_are_built_on_first_read_and_kept)
{
    Schema36 snapshot;
    // The order of calls matters here. Nothing is built at first, reading one table builds just
    // that one, and reading it again returns the same object. entities() then builds the rest,
    // which takes the count to 35, so it must not be called earlier.
    EXPECT_EQ(snapshot.builtTableCount(), 0);
    auto first = snapshot.table(u"capacityEstimates");
    ASSERT_TRUE(first);
    EXPECT_EQ(snapshot.builtTableCount(), 1);
    auto again = snapshot.table(u"capacityEstimates");
    EXPECT_EQ(again.value(), first.value());
    EXPECT_EQ(snapshot.entities().back(), first.value());
    EXPECT_EQ(snapshot.builtTableCount(), 35);

    // Two snapshots of one version build separate objects over the same definition.
    Schema36 other;
    EXPECT_NE(other.table(u"capacityEstimates").value(), first.value());
    EXPECT_EQ(other.table(u"capacityEstimates").value()->definition(), first.value()->definition());
}

TEST(SchemaSnapshotTest, shapes_count_columns_and_offer_their_getters)
{
    struct Case
    {
        int version;
        const char *field;
        const char *shape;
        int columns;
    };
    // A field keeps its name while its shape changes between versions. trainingSessions grows from
    // 47 columns at 5 to 59 at 33, while trainingSessionLaps shrinks from 34 at 22 to 26 at 23.
    // Changing a definition's columns means changing the count here as well.
    const Case cases[] = {
        {5, "trainingSessions", "Shape3", 47},
        {8, "trainingSessions", "Shape18", 51},
        {24, "trainingSessions", "Shape42", 52},
        {29, "trainingSessions", "Shape56", 53},
        {30, "trainingSessions", "Shape81", 57},
        {33, "trainingSessions", "Shape87", 59},
        {25, "trainingSessionSessions", "Shape19", 29},
        {22, "trainingSessionLaps", "Shape23", 34},
        {23, "trainingSessionLaps", "Shape39", 26},
        {24, "devices", "Shape2", 5},
        {25, "devices", "Shape43", 6},
        {28, "devices", "Shape43", 6},
        {20, "garminDailyActivityEntities", "Shape17", 30},
        {21, "garminDailyActivityEntities", "Shape17", 30},
        {33, "appleHealthVitals", "Shape62", 8},
        {34, "appleHealthVitals", "Shape90", 9},
        {28, "intervalsSensingEntities", "Shape72", 5},
        {29, "intervalsSensingEntities", "Shape79", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.field);
        SchemaSnapshot snapshot(c.version, nullptr);
        auto table = snapshot.table(QString::fromUtf8(c.field));
        ASSERT_TRUE(table);
        EXPECT_EQ(table.value()->shapeName(), c.shape);
        EXPECT_EQ(int(table.value()->columns().size()), c.columns);
    }

    // The intensity durations of garmin daily activity move at 21 under one shape class.
    auto order = [](int version) {
        QStringList names;
        SchemaSnapshot snapshot(version, nullptr);
        for (const SnapshotColumn &c :
            snapshot.table(u"garminDailyActivityEntities").value()->columns())
            names << c.name();
        return names;
    };
    const QStringList at20 = order(20);
    const QStringList at21 = order(21);
    // An index one higher means the column comes directly after the other. A missing column has
    // index -1, so the check also fails if the moved column is gone.
    EXPECT_EQ(at20.indexOf("moderate_intensity_duration_in_seconds"),
        at20.indexOf("start_time_offset_in_seconds") + 1);
    EXPECT_EQ(at21.indexOf("moderate_intensity_duration_in_seconds"),
        at21.indexOf("max_stress_level") + 1);
    EXPECT_NE(at20, at21);

    // hr_pace_factor comes right after running_index at 30.
    Schema30 v30;
    // The snapshot stays in a named variable because the table is used through a plain pointer
    // that it handed out.
    const auto *sessions30 = v30.table(u"trainingSessions").value();
    QStringList names30;
    for (const SnapshotColumn &c : sessions30->columns())
        names30 << c.name();
    EXPECT_EQ(names30.indexOf("hr_pace_factor"), names30.indexOf("running_index") + 1);
    Schema29 v29;
    EXPECT_EQ(v29.table(u"trainingSessions").value()->columnByName(u"hr_pace_factor"), nullptr);
}

TEST(SchemaSnapshotTest, getters_fail_for_a_missing_column_or_another_kind)
{
    Schema22 v22;
    auto laps22 = v22.table(u"trainingSessionLaps").value();
    // A getter is asked for by field name, positionSamples, and leads to the column
    // position_samples. That column is gone from the laps at 23, so the same request fails there.
    auto position = laps22->getter(u"positionSamples", SnapshotValueKind::String);
    ASSERT_TRUE(position);
    EXPECT_EQ(position.value()->name(), "position_samples");
    Schema23 v23;
    EXPECT_FALSE(v23.table(u"trainingSessionLaps").value()->getter(u"positionSamples"));
    // The shape lists start_time_utc_offset as an integer getter.
    Schema5 v5;
    const auto *sessions5 = v5.table(u"trainingSessions").value();
    EXPECT_TRUE(sessions5->getter(u"startTimeUtcOffset", SnapshotValueKind::Int));
    // The column exists, but asking for it as another kind fails just as a missing column does.
    EXPECT_FALSE(sessions5->getter(u"startTimeUtcOffset", SnapshotValueKind::String));
    // Schema79's getters by their odd spellings.
    Schema29 v29;
    const auto *sensing29 = v29.table(u"intervalsSensingEntities").value();
    EXPECT_EQ(sensing29->getter(u"spO2").value()->name(), "sp_o2");
    EXPECT_EQ(sensing29->getter(u"vo2max").value()->name(), "vo2max");

    // Every getter of every shape reaches a column in every version that uses the shape.
    for (int version = 5; version <= 36; ++version) {
        // Shapes are shared by versions, so a getter that fits one version could point to a
        // dropped column in another. Trying all of them in each version finds such a mismatch.
        SchemaSnapshot snapshot(version, nullptr);
        for (const SnapshotTable *table : snapshot.entities())
            for (const QString &getter : table->getterNames())
                EXPECT_TRUE(table->getter(getter))
                    << version << " " << table->shapeName().toStdString() << "."
                    << getter.toStdString();
    }
}

TEST(SchemaSnapshotTest, column_texts_are_written_in_each_versions_form)
{
    struct Case
    {
        int version;
        const char *field;
        const char *column;
        const char *text;
    };
    // Texts are compared character by character, so spacing and quotes count. In these rows the
    // forms up to 27 write devices (id) and quote the name inside CHECK, while those from 28 on
    // write devices(id) without quotes. Version 34 also has no space before ON DELETE. Tidying any
    // of these would break the match.
    const Case cases[] = {
        {25, "ouraSleeps", "device_id", "\"device_id\" INTEGER NULL REFERENCES devices (id)"},
        {27, "ouraSleeps", "device_id", "\"device_id\" INTEGER NULL REFERENCES devices (id)"},
        {28, "ouraSleeps", "device_id", "\"device_id\" INTEGER NULL REFERENCES devices(id)"},
        {36, "ouraSleeps", "device_id", "\"device_id\" INTEGER NULL REFERENCES devices(id)"},
        {8, "trainingSessions", "exercise_load", "\"exercise_load\" REAL NULL"},
        {27, "trainingSessions", "start_time", "\"start_time\" INTEGER NULL"},
        {28, "trainingSessions", "start_time", "\"start_time\" INTEGER NULL"},
        {28, "trainingSessions", "device_id",
            "\"device_id\" INTEGER NOT NULL REFERENCES devices(id)"},
        {5, "devices", "id", "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
        {27, "devices", "id", "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
        {28, "devices", "id", "\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
        {5, "enabledProIntegrations", "name", "\"name\" TEXT NOT NULL UNIQUE"},
        {5, "ouraSleeps", "low_battery_alert",
            "\"low_battery_alert\" INTEGER NOT NULL CHECK (\"low_battery_alert\" IN (0, 1))"},
        {28, "ouraSleeps", "low_battery_alert",
            "\"low_battery_alert\" INTEGER NOT NULL CHECK (low_battery_alert IN (0, 1))"},
        {28, "ouraSensingEntities", "timestamp", "\"timestamp\" INTEGER NULL"},
        {19, "templateTags", "abstract_tag_id",
            "\"abstract_tag_id\" TEXT NOT NULL REFERENCES abstract_tags (id)"},
        {34, "powerBestEfforts", "session_id",
            "\"session_id\" TEXT NOT NULL REFERENCES training_sessions(id)ON DELETE CASCADE"},
        {36, "capacityEstimates", "session_id",
            "\"session_id\" TEXT NULL REFERENCES training_sessions(id)ON DELETE SET NULL"},
        {32, "sectionEfforts", "is_personal_best",
            "\"is_personal_best\" INTEGER NOT NULL DEFAULT 0 CHECK (is_personal_best IN (0, 1))"},
        {29, "intervalsActivityMetrics", "synced_at",
            "\"synced_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS "
            "INTEGER))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.field + "." + c.column);
        EXPECT_EQ(columnText(c.version, c.field, c.column), c.text);
    }
    // The sensing timestamp is NOT NULL by its flag, NULL by its text; the text wins.
    Schema28 v28;
    const auto *sensing = v28.table(u"ouraSensingEntities").value();
    // The case table above pins the column's text as NULL, and this line pins the flag, so
    // bringing the two into line would fail one of the checks.
    EXPECT_FALSE(sensing->columnByName(u"timestamp")->isNullable());
}

TEST(SchemaSnapshotTest, create_statements_end_with_the_table_constraints)
{
    Schema26 v26;
    const QString devices = v26.table(u"trainingSessionDevices").value()->createTableSql();
    EXPECT_TRUE(devices.startsWith(
        "CREATE TABLE IF NOT EXISTS \"training_session_devices\" (\"session_id\" TEXT NOT NULL "
        "REFERENCES training_sessions (id) ON DELETE CASCADE, "));
    EXPECT_TRUE(devices.endsWith(", PRIMARY KEY(session_id, device_id));"));
    Schema5 v5;
    const QString routes = v5.table(u"routes").value()->createTableSql();
    // This table has no table constraint, so the statement ends with its last column. The other
    // two append their keys after the columns.
    EXPECT_TRUE(routes.endsWith("\"track_points\" TEXT NOT NULL);"));
    Schema34 v34;
    const QString best = v34.table(u"powerBestEfforts").value()->createTableSql();
    EXPECT_TRUE(
        best.endsWith(", PRIMARY KEY(id), UNIQUE(session_id, sport_type, duration_seconds));"));
}

TEST(SchemaSnapshotTest, version_36_has_the_current_tables_in_sql_effect)
{
    QTemporaryDir created;
    QTemporaryDir snapshotted;
    {
        VelmoraDatabase db(created.path());
        // A statement has to run because VelmoraDatabase creates its file only at the first one,
        // not when it is constructed.
        ASSERT_TRUE(db.select("SELECT 1"));
        db.close();
    }
    makeFile(snapshotted.path(), 36, false);
    SqliteConnection current;
    SqliteConnection snapshot;
    ASSERT_TRUE(current.open(databaseFile(created.path())));
    ASSERT_TRUE(snapshot.open(databaseFile(snapshotted.path())));
    // With equal table names on both sides, looping over the current ones below covers both files.
    ASSERT_EQ(tableNames(snapshot), tableNames(current));
    for (const QString &table : tableNames(current)) {
        SCOPED_TRACE(table.toStdString());
        // Same columns in the same order, the device_id of sessions apart (required there).
        QStringList currentOrder;
        QStringList snapshotOrder;
        for (const ColumnInfo &c : columnInfo(current, table))
            currentOrder << c.name;
        for (const ColumnInfo &c : columnInfo(snapshot, table))
            snapshotOrder << c.name;
        // Order is checked separately because the sets compared below don't keep it. The names are
        // joined into one text, so a failure shows both full lists.
        EXPECT_EQ(snapshotOrder.join(", ").toStdString(), currentOrder.join(", ").toStdString());
        TextSet expected = columnSet(current, table);
        if (table == "training_sessions") {
            const std::string nullable
                = "device_id | INTEGER | 0 | " + Value().toDisplayString().toStdString() + " | 0";
            // The erase must remove exactly one entry, which proves that the current column is
            // nullable in just this form. The entry put back has 1 as its third part, since the
            // snapshot's device_id is NOT NULL.
            ASSERT_EQ(expected.erase(nullable), 1u);
            expected.insert(
                "device_id | INTEGER | 1 | " + Value().toDisplayString().toStdString() + " | 0");
        }
        EXPECT_EQ(columnSet(snapshot, table), expected);
        // References are compared as sets read from each database rather than as stored SQL, so
        // devices(id) and devices (id) count as equal.
        EXPECT_EQ(referenceSet(snapshot, table), referenceSet(current, table));
    }
}

} // namespace
} // namespace velmora::test
