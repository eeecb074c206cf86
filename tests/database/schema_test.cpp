#include "database_fixture.h"

#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/database/database_services.h"
#include "stores/database/table_descriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

namespace velmora::test {
namespace {

// Default expression for columns such as synced_at and created_at. strftime gives the Unix time as
// text, so the CAST makes it an integer, and SQLite requires the outer parentheses around an
// expression used as a default.
const char *const kNow = "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

// Returns the first value of the first row as display text, so numbers are compared as strings
// such as "1". It suits queries with a single column, where it doesn't matter how the row orders
// its entries.
QString scalarOf(VelmoraDatabase &db, const QString &sql)
{
    auto rows = db.select(sql);
    // The streamed message is evaluated only when the check fails, so error() isn't called on a
    // successful result.
    EXPECT_TRUE(rows) << rows.error().message.toStdString();
    if (!rows || rows.value().isEmpty())
        return {};
    return rows.value().front().begin()->second.toDisplayString();
}

TEST_F(DatabaseTest, fresh_database_has_wal_foreign_keys_auto_vacuum_mmap_and_version_36)
{
    EXPECT_EQ(scalarOf(*db, "PRAGMA journal_mode"), "wal");
    // SQLite keeps this setting per connection and not in the file, so it has to be read through
    // the database object under test.
    EXPECT_EQ(scalarOf(*db, "PRAGMA foreign_keys"), "1");
    // In SQLite, auto_vacuum must be set before the first table is created, or it takes a VACUUM
    // to apply it. Reading 1 here shows that it was set in time.
    EXPECT_EQ(scalarOf(*db, "PRAGMA auto_vacuum"), "1");
    // The value is in bytes: 256 times 1048576, or 256 MiB.
    EXPECT_EQ(scalarOf(*db, "PRAGMA mmap_size"), "268435456");
    EXPECT_EQ(scalarOf(*db, "PRAGMA user_version"), "36");
}

TEST_F(DatabaseTest, fresh_database_creates_the_35_tables_in_creation_order_then_the_indexes)
{
    // The rowid order gives the order of creation here. The filter drops SQLite's own entries,
    // such as sqlite_sequence, which exists because of the AUTOINCREMENT columns, and the
    // automatic indexes behind UNIQUE and primary keys.
    auto rows = db->select(
        "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    ASSERT_TRUE(rows);
    QStringList tables;
    QStringList indexes;
    // The conditional picks one of the two lists itself, not a copy, so its parentheses are needed
    // for the append to reach the chosen list.
    for (const ValueMap &r : rows.value())
        (r.value(u"type").toString() == "table" ? tables : indexes) << r.value(u"name").toString();
    const QStringList expected = {"devices", "oura_sleeps", "training_sessions",
        "training_session_sessions", "training_session_laps", "training_session_devices",
        "polar_sleeps", "garmin_sleeps", "apple_health_sleeps", "apple_health_vitals",
        "apple_health_activities", "oura_activity_summary", "enabled_pro_integrations", "tags",
        "abstract_tags", "oura_stress_entities", "oura_sensing_entities", "polar_activity_summary",
        "polar_cardio_load_entities", "polar_sensing_entities", "intervals_stresses",
        "intervals_sensing_entities", "intervals_sleeps", "intervals_activity_metrics",
        "garmin_daily_activity_entities", "garmin_stress_entities",
        "custom_metric_manual_input_values", "session_links", "template_tags", "saved_routes",
        "route_sections", "section_efforts", "route_session_matches", "power_best_efforts",
        "capacity_estimates"};
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(indexes,
        QStringList({"idx_training_sessions_start_time", "idx_training_session_sessions_session_id",
            "idx_training_session_laps_session_id", "idx_section_efforts_section_id",
            "idx_section_efforts_session_id", "idx_route_session_matches_session_id",
            "idx_power_best_efforts_session_id", "idx_power_best_efforts_sport_duration_start",
            "idx_power_best_efforts_sport_duration_power"}));
    EXPECT_EQ(count("enabled_pro_integrations"), 0);
}

// Pairs a table's SQL name with the exact text expected in sqlite_master. The text is written
// independently of the code that builds statements, so a mistake in a table description shows up
// against it.
struct DdlCase
{
    const char *table;
    QString sql;
};

// The stored creation statements, written out by hand from the table definitions.
const DdlCase kDdlCases[] = {
    {"devices",
        "CREATE TABLE \"devices\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"serial_number\" TEXT NOT NULL, \"manufacturer_id\" TEXT NULL, \"manufacturer\" TEXT NOT "
        "NULL, \"product\" TEXT NOT NULL, \"device_type\" TEXT NOT NULL)"},
    {"enabled_pro_integrations",
        "CREATE TABLE \"enabled_pro_integrations\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
        "AUTOINCREMENT, \"name\" TEXT NOT NULL UNIQUE)"},
    {"training_session_devices",
        "CREATE TABLE \"training_session_devices\" (\"session_id\" TEXT NOT NULL REFERENCES "
        "training_sessions (id) ON DELETE CASCADE, \"device_id\" INTEGER NOT NULL REFERENCES "
        "devices (id), \"device_role\" TEXT NOT NULL, \"source_device_name\" TEXT NULL, "
        "\"source_device_serial\" TEXT NULL, PRIMARY KEY (\"session_id\", \"device_id\"))"},
    {"template_tags",
        "CREATE TABLE \"template_tags\" (\"id\" TEXT NOT NULL, \"template_id\" TEXT NOT NULL, "
        "\"abstract_tag_id\" TEXT NOT NULL REFERENCES abstract_tags (id), \"created_date\" INTEGER "
        "NOT NULL, PRIMARY KEY (\"id\"))"},
    {"session_links",
        "CREATE TABLE \"session_links\" (\"id\" TEXT NOT NULL, \"planned_session_id\" TEXT NOT "
        "NULL, \"training_session_id\" TEXT NOT NULL, \"link_type\" INTEGER NOT NULL, "
        "\"created_date\" INTEGER NOT NULL, \"notes\" TEXT NULL, PRIMARY KEY (\"id\"))"},
    {"route_sections",
        "CREATE TABLE \"route_sections\" (\"id\" TEXT NOT NULL, \"route_id\" TEXT NOT NULL "
        "REFERENCES saved_routes (id), \"name\" TEXT NOT NULL, \"start_index\" INTEGER NOT NULL, "
        "\"end_index\" INTEGER NOT NULL, \"start_lat\" REAL NOT NULL, \"start_lon\" REAL NOT NULL, "
        "\"end_lat\" REAL NOT NULL, \"end_lon\" REAL NOT NULL, \"distance\" REAL NULL, "
        "\"elevation_gain\" REAL NULL, \"sort_order\" INTEGER NOT NULL DEFAULT 0, \"created_at\" "
        "INTEGER NOT NULL, PRIMARY KEY (\"id\"))"},
    {"section_efforts",
        "CREATE TABLE \"section_efforts\" (\"id\" TEXT NOT NULL, \"section_id\" TEXT NOT NULL "
        "REFERENCES route_sections (id), \"session_id\" TEXT NOT NULL, \"start_time\" INTEGER "
        "NULL, "
        "\"end_time\" INTEGER NULL, \"duration_seconds\" INTEGER NULL, \"pace_average\" REAL NULL, "
        "\"speed_average\" REAL NULL, \"hr_average\" INTEGER NULL, \"hr_max\" INTEGER NULL, "
        "\"power_average\" REAL NULL, \"cadence_average\" REAL NULL, \"is_personal_best\" INTEGER "
        "NOT NULL DEFAULT 0 CHECK (\"is_personal_best\" IN (0, 1)), \"pr_rank\" INTEGER NULL, "
        "\"created_at\" INTEGER NOT NULL, PRIMARY KEY (\"id\"))"},
    {"route_session_matches",
        "CREATE TABLE \"route_session_matches\" (\"route_id\" TEXT NOT NULL REFERENCES "
        "saved_routes "
        "(id), \"session_id\" TEXT NOT NULL, \"similarity_score\" REAL NULL, \"matched_at\" "
        "INTEGER "
        "NOT NULL, PRIMARY KEY (\"route_id\", \"session_id\"))"},
    {"power_best_efforts",
        QStringLiteral("CREATE TABLE \"power_best_efforts\" (\"id\" TEXT NOT NULL, \"session_id\" "
                       "TEXT NOT NULL REFERENCES training_sessions (id) ON DELETE CASCADE, "
                       "\"sport_type\" TEXT NOT NULL, \"duration_seconds\" INTEGER NOT NULL, "
                       "\"avg_power_w\" REAL NOT NULL, \"effort_start_at\" INTEGER NOT NULL, "
                       "\"session_start_at\" INTEGER NOT NULL, \"created_at\" INTEGER NOT NULL "
                       "DEFAULT %1, PRIMARY KEY (\"id\"), UNIQUE (\"session_id\", \"sport_type\", "
                       "\"duration_seconds\"))")
            .arg(QString::fromUtf8(kNow))},
    {"capacity_estimates",
        QStringLiteral("CREATE TABLE \"capacity_estimates\" (\"id\" TEXT NOT NULL, \"metric_type\" "
                       "TEXT NOT NULL, \"value\" REAL NOT NULL, \"source\" TEXT NOT NULL, "
                       "\"session_id\" TEXT NULL REFERENCES training_sessions (id) ON DELETE SET "
                       "NULL, \"recorded_at\" INTEGER NOT NULL, \"created_at\" INTEGER NOT NULL "
                       "DEFAULT %1, PRIMARY KEY (\"id\"))")
            .arg(QString::fromUtf8(kNow))},
    {"intervals_sleeps",
        QStringLiteral("CREATE TABLE \"intervals_sleeps\" (\"id\" TEXT NOT NULL, \"date\" INTEGER "
                       "NOT NULL, \"sleep_secs\" INTEGER NULL, \"sleep_score\" REAL NULL, "
                       "\"sleep_quality\" INTEGER NULL, \"avg_sleeping_h_r\" REAL NULL, "
                       "\"readiness\" REAL NULL, \"synced_at\" INTEGER NOT NULL DEFAULT %1, "
                       "PRIMARY KEY (\"id\"))")
            .arg(QString::fromUtf8(kNow))},
    {"oura_sensing_entities",
        "CREATE TABLE \"oura_sensing_entities\" (\"date\" INTEGER NOT NULL, \"timestamp\" INTEGER "
        "NULL, \"cardiovascular_age\" REAL NULL, \"vo2_max\" REAL NULL, \"spo2_percentage\" REAL "
        "NULL, \"breathing_disturbance_index\" REAL NULL, PRIMARY KEY (\"timestamp\"))"},
    {"intervals_activity_metrics",
        QStringLiteral(
            "CREATE TABLE \"intervals_activity_metrics\" (\"id\" TEXT NOT NULL, \"date\" "
            "INTEGER NOT NULL, \"steps\" INTEGER NULL, \"synced_at\" INTEGER NOT NULL "
            "DEFAULT %1, PRIMARY KEY (\"id\"))")
            .arg(QString::fromUtf8(kNow))},
};

TEST_F(DatabaseTest, stored_creation_statements_match_the_table_definitions)
{
    for (const DdlCase &c : kDdlCases) {
        SCOPED_TRACE(c.table);
        auto rows = db->select("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?",
            {QString::fromUtf8(c.table)});
        ASSERT_TRUE(rows);
        // front() is read next, so the test has to stop here when the table is missing.
        ASSERT_EQ(rows.value().size(), 1);
        EXPECT_EQ(rows.value().front().value(u"sql").toString(), c.sql);
    }
}

TEST_F(DatabaseTest, every_stored_statement_is_the_one_its_description_builds)
{
    // Covers all tables but takes the expected text from the descriptions themselves. It proves
    // that the database was created from them, while the texts written by hand check that their
    // content is right.
    for (const TableDescriptor *table : VelmoraDatabase::schemaTables()) {
        SCOPED_TRACE(table->sqlName().toStdString());
        auto rows = db->select("SELECT sql FROM sqlite_master WHERE name = ?", {table->sqlName()});
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows.value().size(), 1);
        QString expected = table->createTableSql();
        // SQLite leaves IF NOT EXISTS out of the statement it stores, so it is removed from the
        // built text before comparing.
        expected.replace("CREATE TABLE IF NOT EXISTS ", "CREATE TABLE ");
        EXPECT_EQ(rows.value().front().value(u"sql").toString(), expected);
    }
}

TEST(TableCatalogue, tables_have_the_column_counts_of_their_definitions)
{
    const std::pair<const char *, int> cases[] = {{"devices", 6}, {"oura_sleeps", 47},
        {"training_sessions", 59}, {"training_session_sessions", 32}, {"training_session_laps", 28},
        {"training_session_devices", 5}, {"polar_sleeps", 37}, {"garmin_sleeps", 33},
        {"apple_health_sleeps", 32}, {"apple_health_vitals", 9}, {"apple_health_activities", 12},
        {"oura_activity_summary", 36}, {"enabled_pro_integrations", 2}, {"tags", 9},
        {"abstract_tags", 5}, {"oura_stress_entities", 10}, {"oura_sensing_entities", 6},
        {"polar_activity_summary", 21}, {"polar_cardio_load_entities", 13},
        {"polar_sensing_entities", 21}, {"intervals_stresses", 7},
        {"intervals_sensing_entities", 8}, {"intervals_sleeps", 8},
        {"intervals_activity_metrics", 4}, {"garmin_daily_activity_entities", 31},
        {"garmin_stress_entities", 7}, {"custom_metric_manual_input_values", 6},
        {"session_links", 6}, {"template_tags", 4}, {"saved_routes", 15}, {"route_sections", 13},
        {"section_efforts", 15}, {"route_session_matches", 4}, {"power_best_efforts", 8},
        {"capacity_estimates", 7}};
    const auto &tables = VelmoraDatabase::schemaTables();
    // The loop below uses one index for both lists, so their lengths must agree first. The cases
    // follow creation order, and a new table needs its entry at the matching place.
    ASSERT_EQ(tables.size(), std::size(cases));
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i]->sqlName(), cases[i].first);
        EXPECT_EQ(tables[i]->columnCount(), cases[i].second) << cases[i].first;
    }
    // Both calls must return the same object, so a table description can be identified by its
    // address.
    EXPECT_EQ(&VelmoraDatabase::devices(), &VelmoraDatabase::devices());
}

TEST(TableCatalogue, field_names_are_the_lower_camel_case_of_the_columns)
{
    // Each underscore is dropped and the letter after it becomes a capital, so avg_sleeping_h_r
    // turns into avgSleepingHR. Digits are kept and start no new word: hr_zone1 becomes hrZone1,
    // but vo2_max becomes vo2Max because of its underscore.
    const std::pair<const char *, const char *> cases[]
        = {{"serial_number", "serialNumber"}, {"vo2_max", "vo2Max"}, {"hr_zone1", "hrZone1"},
            {"start_time_utc_offset", "startTimeUtcOffset"}, {"avg_power_w", "avgPowerW"},
            {"datetime", "datetime"}, {"avg_sleeping_h_r", "avgSleepingHR"}, {"sp_o2", "spO2"}};
    for (const auto &[column, field] : cases)
        EXPECT_EQ(lowerCamelCase(column), field);
    // The JSON key need not be the field name: this one keeps underscores, while the next follows
    // the camel case form. Positions count from 0, so a column added before them shifts both
    // numbers.
    EXPECT_EQ(VelmoraDatabase::ouraSleeps().column(41).jsonKey, "sleep_phase_5_min");
    EXPECT_EQ(VelmoraDatabase::ouraSleeps().column(3).jsonKey, "minHeartRate");
}

// Adds nothing to TempDirTest except a suite name of its own. The tests need a directory without a
// ready database, since they examine the moment of opening.
class OpeningTest : public TempDirTest
{
};

TEST_F(OpeningTest, building_the_object_touches_nothing_and_the_first_statement_creates_all)
{
    // Neither of the two directory levels exists yet, and the name has a space in it, so the first
    // statement has to create the whole path.
    const QString dir = path("nested/app dir");
    VelmoraDatabase db(dir);
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_EQ(VelmoraDatabase::getDatabaseFileName(), "beta-velmora.sqlite");
    EXPECT_EQ(db.databaseFilePath(), QDir(dir).filePath("beta-velmora.sqlite"));
    auto rows = db.select("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name "
                          "NOT LIKE 'sqlite_%'");
    ASSERT_TRUE(rows) << rows.error().message.toStdString();
    EXPECT_EQ(rows.value().front().value(u"n").toInt(), 35);
    EXPECT_TRUE(QFileInfo::exists(db.databaseFilePath()));
}

TEST_F(OpeningTest, a_first_start_logs_the_created_directory_and_file)
{
    // Logging has to start before the first statement, because that statement creates the
    // directory and the file and so causes both log lines.
    LogManager::initialize(false, path("logs"));
    const QString dir = path("first start");
    VelmoraDatabase db(dir);
    ASSERT_TRUE(db.select("SELECT 1"));
    QFile log(LogManager::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The log is already read into text, so the shared logger can be reset before the checks that
    // follow.
    LogManager::reset();
    EXPECT_TRUE(text.contains("Created database directory: " + dir));
    EXPECT_TRUE(text.contains("Created database file: " + db.databaseFilePath()));
}

TEST_F(OpeningTest, reopening_a_current_file_keeps_its_rows)
{
    {
        // The inner block destroys this object before the second one opens the same file, so the
        // row has to come from disk. If opening created the tables anew, the count below would be
        // 0.
        VelmoraDatabase db(path());
        ASSERT_TRUE(db.execute("INSERT INTO abstract_tags (id, tag_type_code, integration, color) "
                               "VALUES ('a', 'x', 'velmora', '#808080')"));
    }
    VelmoraDatabase db(path());
    auto rows = db.select("SELECT id FROM abstract_tags");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows.value().size(), 1);
}

// A digest of the whole content, so that two calls reveal a change of any byte in between.
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(OpeningTest, an_older_schema_version_fails_clearly_and_leaves_the_file_unchanged)
{
    // Versions on both sides of the current 36 are tried: 1 and 3 are older and 37 is newer. All
    // of them must be refused in the same way.
    for (int version : {1, 3, 37}) {
        SCOPED_TRACE(version);
        const QString dir = path(QString::number(version));
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(VelmoraDatabase::getDatabaseFileName());
        // The file is made with the plain SQLite API, because VelmoraDatabase would write its own
        // schema and version number.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
        const QByteArray setup = QStringLiteral(
            "CREATE TABLE devices (id INTEGER PRIMARY KEY); PRAGMA user_version = %1;")
                                     .arg(version)
                                     .toUtf8();
        ASSERT_EQ(sqlite3_exec(raw, setup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing comes before hashing, so the file is complete and no other connection holds it
        // when VelmoraDatabase opens it.
        sqlite3_close(raw);
        const QByteArray before = fileHash(file);

        VelmoraDatabase db(dir);
        auto first = db.select("SELECT * FROM devices");
        ASSERT_FALSE(first);
        EXPECT_EQ(first.error().kind, FailureKind::unsupportedSchemaVersion);
        EXPECT_TRUE(first.error().message.contains(QString::number(version)));
        EXPECT_TRUE(first.error().message.contains(file));
        // This statement would change data if it ran. It must fail with the same message as the
        // first, so a failed opening isn't followed by a working one.
        auto second = db.execute("DELETE FROM devices");
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().message, first.error().message);
        db.close();
        EXPECT_EQ(fileHash(file), before);
        // SQLite records WAL mode in the file's header and keeps a -wal file beside the database.
        // For the hash to stay the same, the version must therefore be read before the journal
        // mode is changed.
        EXPECT_FALSE(QFileInfo::exists(file + "-wal"));
    }
}

// Shared by the tests where the file can't be opened. It returns nothing so that it can use
// ASSERT, which leaves only this helper and not the calling test.
void expectCannotAccess(VelmoraDatabase &db)
{
    const QString message = cannotAccessDatabaseMessage(db.databaseFilePath());
    // Spells the message out in full, so a change in the wording of the function that builds it is
    // noticed too.
    EXPECT_EQ(message,
        "Cannot access database file at " + db.databaseFilePath()
            + ". Please check app permissions or choose a different location in "
              "settings.");
    auto first = db.select("SELECT 1");
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().message, message);
    // Every later statement fails the same way, transactions included.
    auto second = db.execute("CREATE TABLE x (a)");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message, message);
    // The callback itself would succeed, so the failure can only come from opening the database.
    auto third = db.transaction([](DatabaseExecutor &) { return VoidResult(); });
    ASSERT_FALSE(third);
    EXPECT_EQ(third.error().message, message);
}

TEST_F(OpeningTest, a_directory_that_cannot_be_written_fails_every_statement_with_the_message)
{
    // /proc exists and refuses new files even to root.
    VelmoraDatabase db(QStringLiteral("/proc"));
    expectCannotAccess(db);
}

TEST_F(OpeningTest, a_database_path_that_is_not_a_file_fails_with_the_message)
{
    // Creates a directory with the database file's name, so the path exists but can't be opened as
    // a file.
    QDir().mkpath(path("data/" + VelmoraDatabase::getDatabaseFileName()));
    VelmoraDatabase db(path("data"));
    expectCannotAccess(db);
}

TEST_F(OpeningTest, a_read_only_directory_fails_with_the_message)
{
    // Root may write despite the permission bits, so the opening would succeed and the test would
    // prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    QDir().mkpath(path("ro"));
    // Leaves out only the write permission. The execute bit still lets the directory be entered,
    // so the failure comes from being unable to create the file.
    QFile::setPermissions(path("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    VelmoraDatabase db(path("ro"));
    expectCannotAccess(db);
    // Write permission is given back so that the temporary directory can be cleaned up.
    QFile::setPermissions(
        path("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(OpeningTest, a_closed_database_refuses_statements)
{
    VelmoraDatabase db(path());
    // Opens the database first, so that the refusals below follow the closing of a working
    // connection. A later statement must not open it again, although the first statement on a new
    // object does.
    ASSERT_TRUE(db.select("SELECT 1"));
    db.close();
    EXPECT_FALSE(db.select("SELECT 1"));
    EXPECT_FALSE(db.execute("DELETE FROM devices"));
}

TEST_F(OpeningTest, the_registered_database_is_the_one_start_up_built)
{
    ServiceRegistry registry;
    auto database = std::make_shared<VelmoraDatabase>(path());
    registerDatabaseServices(registry, database);
    // Comparing shared pointers checks that the registry returns this very object and not a second
    // database on the same path.
    EXPECT_EQ(registry.find<VelmoraDatabase>(), database);
    // Registering builds nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(database->databaseFilePath()));
}

} // namespace
} // namespace velmora::test
