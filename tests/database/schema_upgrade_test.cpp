/*
 * Builds database files at older schema versions, opens them through VelmoraDatabase and checks
 * what the upgrade to 36 made of them. A test makes a file, may alter it with raw SQL, triggers
 * the upgrade with a trivial select, and then reads the file through a plain SqliteConnection, so
 * the checks do not depend on the class that ran the upgrade. Connections are closed or go out of
 * scope between these stages, so that each one works on what the previous one left on disk. The
 * expected shape comes from a file created directly at 36, which is read once and shared by the
 * tests.
 */
#include "versioned_file.h"

#include "stores/database/steps/schema_upgrade.h"
#include "stores/database/table_row.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>

namespace velmora::test {
namespace {

using namespace versioned;

// Gives the tests the reference shape and helpers that each open the file anew and let go of it
// before returning. A test can therefore mix them freely with its own connections.
class SchemaUpgradeTest : public TempDirTest
{
protected:
    /// The tables, columns and references of a file created at 36, read once.
    struct Fresh
    {
        QStringList tables;
        QStringList indexes;
        QMap<QString, TextSet> columns;
        QMap<QString, TextSet> references;
    };

    static const Fresh &fresh()
    {
        // A function-local static runs the lambda on the first call and keeps its result for the
        // rest of the process, so the 32 version tests do not each build a fresh file.
        static const Fresh reading = [] {
            // The directory lives only as long as the lambda; the names and sets copied into f
            // outlast it. raw is declared after dir and so is destroyed before dir removes the
            // files.
            QTemporaryDir dir;
            {
                VelmoraDatabase db(dir.path());
                // The select reads no table. It is there to make the database open its file, which
                // creates the schema read below.
                EXPECT_TRUE(db.select("SELECT 1"));
                db.close();
            }
            SqliteConnection raw;
            EXPECT_TRUE(raw.open(databaseFile(dir.path())));
            Fresh f;
            f.tables = tableNames(raw);
            f.indexes = indexNames(raw);
            // as_const keeps the range-for from detaching the shared list, which a loop over a
            // non-const Qt container may do.
            for (const QString &table : std::as_const(f.tables)) {
                f.columns.insert(table, columnSet(raw, table));
                f.references.insert(table, referenceSet(raw, table));
            }
            return f;
        }();
        return reading;
    }

    // Runs the whole upgrade as a side effect of the first select, so a failed step comes back as
    // the error of that select. The database is closed before the result is looked at, on success
    // and on failure, so the caller can read the file right after.
    VoidResult openAt36(const QString &dir)
    {
        VelmoraDatabase db(dir);
        auto opened = db.select("SELECT 1");
        db.close();
        if (!opened)
            return opened.error();
        return {};
    }

    // Reads the version from the file itself, past VelmoraDatabase. A text that is no number would
    // turn into 0, which no test here expects.
    int storedVersion(const QString &dir)
    {
        SqliteConnection raw;
        // ASSERT_TRUE returns without a value and so works only in void functions; a helper that
        // returns something has to use EXPECT_TRUE and carry on.
        EXPECT_TRUE(raw.open(databaseFile(dir)));
        return scalar(raw, "PRAGMA user_version").toInt();
    }

    // Returns a list and not a set, so that a test can count a name and see that a column was
    // added exactly once.
    QStringList columnNames(const QString &dir, const QString &table)
    {
        SqliteConnection raw;
        EXPECT_TRUE(raw.open(databaseFile(dir)));
        QStringList names;
        for (const ColumnInfo &c : columnInfo(raw, table))
            names << c.name;
        return names;
    }
};

// The parameter is the version the file is made at. A class of its own keeps the parameter away
// from the TEST_F tests, which share the base but run without one.
class EveryOlderVersion : public SchemaUpgradeTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EveryOlderVersion, opens_at_36_with_the_tables_of_a_fresh_file_and_every_row_kept)
{
    const int version = GetParam();
    const QString dir = path("v");
    makeFile(dir, version);
    // Taken before the upgrade, in a block of its own, so that the reading connection is gone when
    // the upgrade opens the file.
    QMap<QString, QList<ValueMap>> before;
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(databaseFile(dir)));
        before = contents(raw);
    }

    // The second openAt36 is evaluated only when the assertion fails, to fetch the message; a
    // passing run upgrades the file once.
    ASSERT_TRUE(openAt36(dir)) << openAt36(dir).error().message.toStdString();

    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "36");
    QStringList expectedTables = fresh().tables;
    if (version <= 11)
        expectedTables << "routes"; // no step drops it
    // Lists compare in order, so the appended name has to move to its sorted place first.
    expectedTables.sort();
    EXPECT_EQ(tableNames(raw), expectedTables);
    if (version <= 33) { // files made at 34 or 35 here lack the indexes that 33->34 made
        EXPECT_EQ(indexNames(raw), fresh().indexes);
    }
    // Goes by the tables of the fresh file, so a leftover routes table is accepted above but its
    // columns are not compared.
    for (const QString &table : fresh().tables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(columnSet(raw, table), fresh().columns.value(table));
        EXPECT_EQ(referenceSet(raw, table), fresh().references.value(table));
    }
    EXPECT_TRUE(rows(raw, "PRAGMA foreign_key_check").isEmpty());

    const auto after = contents(raw);
    // Walks the tables that existed before the upgrade; tables that a step added have nothing to
    // be compared with.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString &table = it.key();
        if (table == "generic_period_entities" || table == "apple_health_workouts")
            continue; // dropped by 22->23 and 26->27
        SCOPED_TRACE(table.toStdString());
        const QList<ValueMap> &now = after.value(table);
        // A table that got lost yields an empty list here and fails if it had rows. The check must
        // be an ASSERT, since the loop below uses one index for both lists.
        ASSERT_EQ(now.size(), it.value().size());
        for (qsizetype r = 0; r < now.size(); ++r) {
            // Walks the columns of the upgraded row, so dropped columns are passed over. A column
            // known before must keep its value and a new one must be null: a file made at 24 gets
            // garmin_sleeps.device_id from 24->25, and its old rows must hold null there.
            for (const auto &[column, value] : now[r]) {
                if (it.value()[r].contains(column))
                    EXPECT_EQ(value, it.value()[r].value(column)) << column.toStdString();
                else
                    EXPECT_TRUE(value.isNull()) << column.toStdString() << " was added";
            }
        }
    }

    // The upgraded file takes a session without a device.
    VelmoraDatabase db(dir);
    // Leaves out the device on purpose: the insert fails if the upgraded table still demands one.
    auto saved = db.insert(TableRow::fromFields(VelmoraDatabase::trainingSessions(),
        {{"id", "no-device"}, {"type", "running"}, {"integration", "manual"}}));
    EXPECT_TRUE(saved) << saved.error().message.toStdString();
}

// Range leaves out its end, so this gives 4 to 35, which is 32 tests named v4 to v35. A new schema
// version needs the end raised with it.
INSTANTIATE_TEST_SUITE_P(Versions4To35, EveryOlderVersion, ::testing::Range(4, 36),
    [](const ::testing::TestParamInfo<int> &info) { return "v" + std::to_string(info.param); });

// Changes the file behind the back of VelmoraDatabase, to produce states that makeFile does not. A
// failed ASSERT in here ends this helper but not the test that called it; the failure is still
// recorded.
void runOn(const QString &dir, const QString &sql)
{
    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    auto done = raw.executeScript(sql);
    ASSERT_TRUE(done) << sql.toStdString() << ": " << done.error().message.toStdString();
}

// 22->23 drops generic_period_entities, so a file that has already lost it must not stop the walk.
// The last check shows that the sample columns were dropped all the same.
TEST_F(SchemaUpgradeTest, version_22_without_generic_period_entities_goes_on)
{
    const QString dir = path("v22");
    makeFile(dir, 22);
    runOn(dir, "DROP TABLE generic_period_entities");
    ASSERT_TRUE(openAt36(dir));
    EXPECT_EQ(storedVersion(dir), 36);
    EXPECT_FALSE(columnNames(dir, "training_session_laps").contains("position_samples"));
}

TEST_F(SchemaUpgradeTest, dropped_sample_columns_keep_rows_with_or_without_an_index_of_their_own)
{
    // Without dependents the table is copied once into its new shape; an index of the file's
    // own makes the step drop the columns one by one instead, keeping the index.
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "plain");
        const QString dir = path(indexed ? "v22-indexed" : "v22-plain");
        makeFile(dir, 22);
        if (indexed)
            runOn(dir, "CREATE INDEX laps_by_start ON training_session_laps (start_time)");
        SqliteConnection before;
        ASSERT_TRUE(before.open(databaseFile(dir)));
        const QString laps = scalar(before, "SELECT count(*) FROM training_session_laps");
        // The count alone would not notice rows replaced by others; the smallest id adds a check
        // on their identity.
        const QString firstId = scalar(before, "SELECT min(id) FROM training_session_laps");
        // This connection stays in scope during the upgrade, so it is closed by hand.
        before.close();

        ASSERT_TRUE(openAt36(dir));
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(databaseFile(dir)));
        EXPECT_EQ(scalar(raw, "SELECT count(*) FROM training_session_laps"), laps);
        EXPECT_EQ(scalar(raw, "SELECT min(id) FROM training_session_laps"), firstId);
        // Neither way of dropping the columns may leave a table of this name behind.
        EXPECT_FALSE(tableNames(raw).contains("training_session_laps_rebuilt"));
        // Checks both directions: the file's own index survives where it was made, and does not
        // turn up in the plain file.
        EXPECT_EQ(indexNames(raw).contains("laps_by_start"), indexed);
        EXPECT_FALSE(columnNames(dir, "oura_sleeps").contains("movement30_sec"));
        EXPECT_EQ(scalar(raw, "PRAGMA foreign_key_check"), QString());
    }
}

TEST_F(SchemaUpgradeTest, a_missing_sample_column_fails_the_step_and_undoes_its_drops)
{
    const QString dir = path("v22");
    makeFile(dir, 22);
    // Takes away one of the columns that the step from 22 wants to drop, so that the step fails
    // after part of its work is done.
    runOn(dir, "ALTER TABLE oura_sleeps DROP COLUMN hrv_start");
    auto opened = openAt36(dir);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message.contains("hrv_start"))
        << opened.error().message.toStdString();
    // The version must still be the one from before the step, or the next open would skip the
    // drops that were undone.
    EXPECT_EQ(storedVersion(dir), 22);
    // The statements before the failing drop are rolled back with it.
    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    // The table and columns checked here are gone after a successful step. Finding them again
    // shows that the rollback covers whole tables as well as single columns, also those of
    // oura_sleeps, where the failure happens.
    EXPECT_TRUE(tableNames(raw).contains("generic_period_entities"));
    EXPECT_TRUE(columnNames(dir, "training_session_laps").contains("altitude_samples"));
    EXPECT_TRUE(columnNames(dir, "oura_sleeps").contains("heart_rate"));
}

TEST_F(SchemaUpgradeTest, a_failure_in_the_middle_of_a_step_leaves_the_version_before_and_heals)
{
    const QString dir = path("v24");
    makeFile(dir, 24);
    // 24->25 adds device_id to garmin_sleeps, oura_sleeps and apple_health_sleeps before it
    // meets the one that oura_activity_summary already has.
    runOn(dir, "ALTER TABLE oura_activity_summary ADD COLUMN device_id INTEGER");
    auto opened = openAt36(dir);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().message.contains("duplicate column"))
        << opened.error().message.toStdString();
    EXPECT_EQ(storedVersion(dir), 24);
    // garmin_sleeps got its column before the step failed, so its absence proves the rollback.
    EXPECT_FALSE(columnNames(dir, "garmin_sleeps").contains("device_id"));
    EXPECT_FALSE(columnNames(dir, "apple_health_sleeps").contains("device_id"));

    // Every later open fails the same way and changes nothing.
    ASSERT_FALSE(openAt36(dir));
    EXPECT_EQ(storedVersion(dir), 24);

    // With the obstacle removed the same file upgrades fully. This works because the failed
    // attempts left nothing behind: a device_id remaining in garmin_sleeps would now be the
    // duplicate.
    runOn(dir, "ALTER TABLE oura_activity_summary DROP COLUMN device_id");
    ASSERT_TRUE(openAt36(dir));
    EXPECT_EQ(storedVersion(dir), 36);
    EXPECT_TRUE(columnNames(dir, "garmin_sleeps").contains("device_id"));
    EXPECT_EQ(columnNames(dir, "oura_activity_summary").count("device_id"), 1);
}

TEST_F(SchemaUpgradeTest, version_25_with_training_session_devices_fails_until_it_is_gone)
{
    const QString dir = path("v25");
    makeFile(dir, 25);
    // The version stays at 25, so it is the step from 25 that collides with this table. The
    // columns do not matter, the name is enough.
    runOn(dir, "CREATE TABLE training_session_devices (session_id TEXT)");
    ASSERT_FALSE(openAt36(dir));
    EXPECT_EQ(storedVersion(dir), 25);
    runOn(dir, "DROP TABLE training_session_devices");
    ASSERT_TRUE(openAt36(dir));
    EXPECT_EQ(storedVersion(dir), 36);
}

TEST_F(SchemaUpgradeTest, the_vitals_device_column_is_added_only_when_missing)
{
    struct Case
    {
        int version;
        bool hasColumn;
    };
    for (const Case c : {Case {33, false}, Case {33, true}, Case {34, false}, Case {34, true}}) {
        SCOPED_TRACE(std::to_string(c.version) + (c.hasColumn ? " with" : " without"));
        // Each of the four cases gets a directory of its own, such as v33-1 for 33 with the
        // column.
        const QString dir = path(QStringLiteral("v%1-%2").arg(c.version).arg(c.hasColumn));
        makeFile(dir, c.version);
        // Asks the file whether it has the column instead of relying on what makeFile does for a
        // version, then adds or drops it to reach the state the case names.
        const bool has = columnNames(dir, "apple_health_vitals").contains("device_id");
        if (has && !c.hasColumn)
            runOn(dir, "ALTER TABLE apple_health_vitals DROP COLUMN device_id");
        if (!has && c.hasColumn)
            runOn(dir,
                "ALTER TABLE apple_health_vitals ADD COLUMN device_id INTEGER NULL REFERENCES "
                "devices(id)");
        ASSERT_TRUE(openAt36(dir));
        EXPECT_EQ(storedVersion(dir), 36);
        // One count covers both mistakes: 0 if the column was not added, 2 or a failed open if it
        // was added again.
        EXPECT_EQ(columnNames(dir, "apple_health_vitals").count("device_id"), 1);
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(databaseFile(dir)));
        EXPECT_TRUE(tableNames(raw).contains("power_best_efforts"));
        // A file from before the session indexes gets them too, with those of the routes.
        if (c.version == 33) {
            // Compares the full sorted list, so an index too many fails as well as one too few. A
            // new index has to be entered here in its alphabetical place.
            EXPECT_EQ(indexNames(raw),
                QStringList({"idx_power_best_efforts_session_id",
                    "idx_power_best_efforts_sport_duration_power",
                    "idx_power_best_efforts_sport_duration_start",
                    "idx_route_session_matches_session_id", "idx_section_efforts_section_id",
                    "idx_section_efforts_session_id", "idx_training_session_laps_session_id",
                    "idx_training_session_sessions_session_id",
                    "idx_training_sessions_start_time"}));
        }
    }
}

TEST_F(SchemaUpgradeTest, a_walk_that_drops_data_copies_the_file_aside_first)
{
    struct Case
    {
        int version;
        bool copied;
    };
    // The drops happen in 22->23 and 26->27. A walk from 23 misses the first but still passes the
    // second, so it copies; 27 is the first version whose walk passes neither.
    for (const Case c : {Case {4, true}, Case {22, true}, Case {23, true}, Case {26, true},
             Case {27, false}, Case {35, false}}) {
        SCOPED_TRACE(c.version);
        const QString dir = path(QStringLiteral("v%1").arg(c.version));
        makeFile(dir, c.version);
        // The name carries the version the walk starts from, for example .sqlite.pre-v22.bak for a
        // file at 22.
        const QString copy = SchemaUpgrade::backupPath(databaseFile(dir), c.version);
        EXPECT_TRUE(copy.endsWith(QStringLiteral(".sqlite.pre-v%1.bak").arg(c.version)));
        ASSERT_TRUE(openAt36(dir));
        ASSERT_EQ(QFileInfo::exists(copy), c.copied);
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
        if (!c.copied)
            continue;
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(copy, true));
        // The old version number shows that the copy was taken before the first step ran.
        EXPECT_EQ(scalar(raw, "PRAGMA user_version"), QString::number(c.version));
        // The sample columns are gone from 23 on, so only copies of files up to 22 can be asked
        // for them.
        if (c.version <= 22) {
            EXPECT_EQ(
                scalar(raw, "SELECT count(*) FROM training_session_laps WHERE hr_samples = 'v'"),
                "1");
        }
        // 26->27 drops this table, so finding its two rows shows that the copy still has what the
        // upgraded file lost.
        if (c.version >= 20) {
            EXPECT_EQ(scalar(raw, "SELECT count(*) FROM apple_health_workouts"), "2");
        }
    }
}

TEST_F(SchemaUpgradeTest, a_walk_past_the_drops_swaps_in_a_new_file_and_keeps_the_old_one_untouched)
{
    // What a kill can leave behind at each point of the swap, and a file the new copy cannot
    // take (ANALYZE's statistics), which is walked in place instead.
    struct Case
    {
        const char *name;
        bool leftoverCopy; // killed while the new file was written
        bool linkedBackup; // killed after the old file got its kept name, before the swap
        bool analyzed;
    };
    for (const Case c :
        {Case {"clean", false, false, false}, Case {"leftover copy", true, false, false},
            Case {"linked backup", false, true, false}, Case {"analyzed", false, false, true},
            Case {"analyzed with a linked backup", false, true, true}}) {
        SCOPED_TRACE(c.name);
        const QString dir = path(QString::fromLatin1(c.name).replace(u' ', u'-'));
        makeFile(dir, 22);
        const QString file = databaseFile(dir);
        const QString kept = SchemaUpgrade::backupPath(file, 22);
        if (c.analyzed)
            runOn(dir, "ANALYZE");
        QMap<QString, QList<ValueMap>> original;
        // Keeps the rowids beside the columns. A table with a text key, such as training_sessions,
        // could get new rowids in a copy without any of its columns showing it.
        QMap<QString, QList<ValueMap>> rowIds;
        {
            SqliteConnection raw;
            ASSERT_TRUE(raw.open(file));
            original = contents(raw);
            for (const char *table : {"devices", "training_sessions", "apple_health_sleeps"})
                rowIds.insert(table,
                    rows(raw,
                        QStringLiteral("SELECT rowid AS r, * FROM %1 ORDER BY rowid").arg(table)));
        }
        if (c.leftoverCopy) {
            // Content that is no database, under the names the swap itself uses: the upgrade has
            // to replace these files and not build on them.
            for (const char *suffix : {".upgrading", ".upgrading-journal"}) {
                QFile junk(file + QString::fromLatin1(suffix));
                ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
                junk.write("cut short");
            }
        }
        // A hard link makes both names the same file on disk, as after a kill between keeping the
        // old file and swapping in the new one.
        if (c.linkedBackup)
            std::filesystem::create_hard_link(
                QFileInfo(file).filesystemFilePath(), QFileInfo(kept).filesystemFilePath());

        ASSERT_TRUE(openAt36(dir));
        EXPECT_EQ(storedVersion(dir), 36);
        for (const char *suffix : {".upgrading", ".upgrading-journal", ".upgrading-wal"})
            EXPECT_FALSE(QFileInfo::exists(file + QString::fromLatin1(suffix))) << suffix;
        EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral(".part")));
        std::error_code error;
        // The two names must end as separate files. If they were still linked, a walk in place
        // would change the kept file too. The overload with an error code reports a problem there
        // instead of throwing.
        EXPECT_FALSE(std::filesystem::equivalent(
            QFileInfo(file).filesystemFilePath(), QFileInfo(kept).filesystemFilePath(), error));

        // The kept file is the old one, every row with its sample texts.
        SqliteConnection old;
        ASSERT_TRUE(old.open(kept, true));
        EXPECT_EQ(scalar(old, "PRAGMA user_version"), "22");
        EXPECT_TRUE(contents(old) == original);
        EXPECT_EQ(
            scalar(old, "SELECT count(*) FROM training_session_laps WHERE hr_samples = 'v'"), "1");

        SqliteConnection raw;
        ASSERT_TRUE(raw.open(file));
        // SQLite stores WAL mode in the file, so a new connection sees whether the swapped-in file
        // was given it.
        EXPECT_EQ(scalar(raw, "PRAGMA journal_mode"), "wal");
        EXPECT_EQ(scalar(raw, "PRAGMA integrity_check"), "ok");
        EXPECT_TRUE(rows(raw, "PRAGMA foreign_key_check").isEmpty());
        for (auto it = rowIds.cbegin(); it != rowIds.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const auto now = rows(
                raw, QStringLiteral("SELECT rowid AS r, * FROM %1 ORDER BY rowid").arg(it.key()));
            ASSERT_EQ(now.size(), it.value().size());
            // Walks the columns of the old row, unlike the version test above: these three tables
            // lose no column on the way, so each old value and the rowid r must be found again,
            // while added columns are ignored.
            for (qsizetype r = 0; r < now.size(); ++r)
                for (const auto &[column, value] : it.value()[r])
                    EXPECT_EQ(now[r].value(column), value) << column.toStdString();
        }
    }
}

// The file already stands at 36, so no version step applies; opening it has to notice the required
// device and rebuild training_sessions by itself.
TEST_F(SchemaUpgradeTest, a_file_at_36_with_a_required_session_device_is_rebuilt_keeping_references)
{
    const QString dir = path("v36");
    makeFile(dir, 36);
    runOn(dir,
        "CREATE INDEX IF NOT EXISTS idx_power_best_efforts_session_id ON power_best_efforts "
        "(session_id);"
        "CREATE INDEX IF NOT EXISTS idx_power_best_efforts_sport_duration_start ON "
        "power_best_efforts "
        "(sport_type, duration_seconds, session_start_at);");
    ASSERT_TRUE(openAt36(dir));

    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    EXPECT_EQ(columnSet(raw, "training_sessions"), fresh().columns.value("training_sessions"));
    EXPECT_EQ(
        referenceSet(raw, "power_best_efforts"), fresh().references.value("power_best_efforts"));
    EXPECT_EQ(scalar(raw, "SELECT count(*) FROM training_sessions"), "2");
    EXPECT_EQ(scalar(raw, "SELECT count(*) FROM power_best_efforts"), "2");
    EXPECT_EQ(scalar(raw, "SELECT count(*) FROM training_session_devices"), "1");
    // Rebuilding a table in SQLite drops its indexes with the old table, so the rebuild must end
    // with the same set as a fresh file.
    EXPECT_EQ(indexNames(raw), fresh().indexes);
    EXPECT_TRUE(rows(raw, "PRAGMA foreign_key_check").isEmpty());
    raw.close();

    VelmoraDatabase db(dir);
    auto saved = db.insert(TableRow::fromFields(VelmoraDatabase::trainingSessions(),
        {{"id", "no-device"}, {"type", "running"}, {"integration", "manual"}}));
    EXPECT_TRUE(saved) << saved.error().message.toStdString();
    // The references still cascade to the rebuilt table.
    ASSERT_TRUE(db.execute("DELETE FROM training_sessions WHERE id = 'v'"));
    auto left = db.select("SELECT count(*) AS n FROM power_best_efforts");
    ASSERT_TRUE(left);
    EXPECT_EQ(left.value().front().value(u"n").toInt(), 0);
}

// Calls SchemaUpgrade directly, without VelmoraDatabase, to test single steps and the bounds: 3
// lies just below the first known step and 36 just above the last.
TEST_F(SchemaUpgradeTest, the_dispatcher_knows_only_versions_4_to_35)
{
    const QString dir = path("v");
    makeFile(dir, 20, false);
    SqliteConnection raw;
    ASSERT_TRUE(raw.open(databaseFile(dir)));
    SchemaUpgrade upgrade(raw, databaseFile(dir));
    for (int version : {0, 3, 36}) {
        auto step = upgrade.runStep(version);
        ASSERT_FALSE(step);
        EXPECT_EQ(step.error().message, QStringLiteral("Unknown migration from %1").arg(version));
    }
    // A walk from 36 down to 20 is refused and must leave the stored version alone.
    EXPECT_FALSE(upgrade.upgrade(36, 20));
    EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "20");
    auto step = upgrade.runStep(20);
    ASSERT_TRUE(step);
    // A step returns the version it reached and has also stored it in the file, so the two checks
    // belong together.
    EXPECT_EQ(step.value(), 21);
    EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "21");
}

TEST_F(SchemaUpgradeTest, version_3_is_refused_as_an_unknown_migration)
{
    const QString dir = path("v3");
    QDir().mkpath(dir);
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.open(databaseFile(dir), false, true));
        // A minimal file made by hand: one table and the version number are enough, as the refusal
        // depends on the version.
        ASSERT_TRUE(raw.executeScript(
            "CREATE TABLE devices (id INTEGER PRIMARY KEY); PRAGMA user_version = 3;"));
    }
    auto opened = openAt36(dir);
    ASSERT_FALSE(opened);
    // Compares only the beginning, because the full message goes on with the path of the file.
    EXPECT_TRUE(opened.error().message.startsWith("Unknown migration from 3"))
        << opened.error().message.toStdString();
    EXPECT_EQ(storedVersion(dir), 3);
}

TEST_F(SchemaUpgradeTest, refused_versions_are_named_in_full_without_a_missing_argument)
{
    // Static, because the message handler is a plain function pointer and its lambda cannot
    // capture a local. It therefore outlives the test and is cleared first, in case the test is
    // repeated in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings << message; });
    // The two versions just outside the accepted range, each with its whole message; %1 stands for
    // the path, which is known only inside the loop.
    const std::pair<int, QString> cases[] = {
        {3,
            "Unknown migration from 3: the database at %1 has schema version 3, and this "
            "application "
            "upgrades files to 36 only from version 4 on; the file was left unchanged."},
        {37,
            "The database at %1 has schema version 37, newer than the version 36 this application "
            "knows; the file was left unchanged."},
    };
    for (const auto &[version, text] : cases) {
        SCOPED_TRACE(version);
        const QString dir = path(QStringLiteral("v%1").arg(version));
        QDir().mkpath(dir);
        {
            SqliteConnection raw;
            ASSERT_TRUE(raw.open(databaseFile(dir), false, true));
            ASSERT_TRUE(raw.executeScript(QStringLiteral(
                "CREATE TABLE devices (id INTEGER PRIMARY KEY); PRAGMA user_version = %1;")
                                              .arg(version)));
        }
        auto opened = openAt36(dir);
        ASSERT_FALSE(opened);
        // Callers can tell a refused version from a failed step by this kind, without reading the
        // message.
        EXPECT_TRUE(opened.error().is(FailureKind::unsupportedSchemaVersion));
        EXPECT_EQ(opened.error().message, text.arg(databaseFile(dir)));
        EXPECT_EQ(storedVersion(dir), version);
    }
    qInstallMessageHandler(previous);
    // Qt logs "Argument missing" when arg() finds no placeholder left to fill, so this catches a
    // message built with more arguments than places.
    EXPECT_TRUE(warnings.filter("Argument missing").isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace
} // namespace velmora::test
