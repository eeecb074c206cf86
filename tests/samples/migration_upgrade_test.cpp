// A version-5 sample store with sessions, nights and days upgrades to the compact training
// table with every row intact, and a kill during that upgrade leaves a store at one version from
// 5 to the newest, never a mix.

#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"
#include "stores/samples/duckdb/migrations.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "support/fault_point_child.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <duckdb.h>

#include <algorithm>
#include <map>

namespace velmora {
namespace {

const int kNewestVersion = duckDBMigrations().back().version;

const char *const kTables[]
    = {"session_mapping", "training_samples", "sleep_mapping", "sleep_samples", "activity_mapping",
        "activity_samples", "hr_samples", "met_samples", "step_samples", "route_points"};

// Every training column of version 5 but the positions.
const char kTrainingColumns[]
    = "duckdb_session_id, timestamp, hr, altitude, distance, speed, cadence, power, "
      "rr_interval, steps, active_energy, effort_score, estimated_effort_score, physical_effort, "
      "running_stride_length, running_ground_contact_time, running_vertical_oscillation, "
      "stance_time_balance, "
      "left_right_balance, left_torque_effectiveness, right_torque_effectiveness, "
      "left_pedal_smoothness, "
      "right_pedal_smoothness";

// A raw connection, so the store can be made and read at any version.
class RawStore
{
public:
    explicit RawStore(const QString &file)
    {
        const QByteArray f = file.toUtf8();
        m_ok = duckdb_open(f.constData(), &m_db) == DuckDBSuccess
            && duckdb_connect(m_db, &m_con) == DuckDBSuccess;
    }
    ~RawStore()
    {
        if (m_con)
            duckdb_disconnect(&m_con);
        if (m_db)
            duckdb_close(&m_db);
    }
    bool ok() const { return m_ok; }
    bool exec(const QString &sql)
    {
        duckdb_result r;
        const QByteArray text = sql.toUtf8();
        const bool ok = duckdb_query(m_con, text.constData(), &r) == DuckDBSuccess;
        if (!ok)
            ADD_FAILURE() << duckdb_result_error(&r) << "\n" << text.constData();
        duckdb_destroy_result(&r);
        return ok;
    }
    QString text(const QString &sql)
    {
        duckdb_result r;
        const QByteArray q = sql.toUtf8();
        QString out;
        if (duckdb_query(m_con, q.constData(), &r) == DuckDBSuccess && duckdb_row_count(&r) > 0) {
            char *v = duckdb_value_varchar(&r, 0, 0);
            out = v ? QString::fromUtf8(v) : QString();
            duckdb_free(v);
        } else {
            ADD_FAILURE() << duckdb_result_error(&r) << "\n" << q.constData();
        }
        duckdb_destroy_result(&r);
        return out;
    }
    // Row count and a digest of every row's text, per table. Training positions are compared
    // to nine decimals, the precision they are stored at since version 7.
    // From version 9 the series most rides leave empty are in a side table: joined back by
    // session and time.
    std::map<QString, QString> fingerprint()
    {
        std::map<QString, QString> out;
        const bool apart = text("SELECT COUNT(*) FROM duckdb_tables() WHERE table_name = "
                                "'training_sample_extras'")
            == QLatin1String("1");
        const QString training = apart
            ? QStringLiteral("training_samples LEFT JOIN training_sample_extras USING "
                             "(duckdb_session_id, timestamp)")
            : QStringLiteral("training_samples");
        for (const char *t : kTables) {
            const QString from = QLatin1String(t) == QLatin1String("training_samples")
                ? QStringLiteral("(SELECT %1, round(latitude, 9) AS lat, round(longitude, 9) AS "
                                 "lon FROM %2) t")
                      .arg(QLatin1String(kTrainingColumns), training)
                : QStringLiteral("%1 t").arg(QLatin1String(t));
            out[t] = text(QStringLiteral(
                "SELECT COUNT(*) || ' ' || coalesce(md5(string_agg(t::VARCHAR, '|' ORDER BY "
                "t::VARCHAR)), '') FROM %1")
                              .arg(from));
        }
        return out;
    }
    qint64 fileSize()
    {
        return text(QStringLiteral("SELECT total_blocks * block_size FROM pragma_database_size()"))
            .toLongLong();
    }
    int version()
    {
        return text(QStringLiteral("SELECT MAX(version) FROM schema_migrations")).toInt();
    }
    // The stored main training table: under the readers' name until the view took that name.
    QString trainingRowsTable()
    {
        return text("SELECT COUNT(*) FROM duckdb_tables() WHERE table_name = "
                    "'training_sample_rows'")
                == QLatin1String("1")
            ? QStringLiteral("training_sample_rows")
            : QStringLiteral("training_samples");
    }

private:
    duckdb_database m_db = nullptr;
    duckdb_connection m_con = nullptr;
    bool m_ok = false;
};

class MigrationUpgradeTest : public test::TempDirTest
{
protected:
    // A store as a build at version 5 left it, with sessions, nights, days and readings.
    void SetUp() override
    {
        m_v5 = DuckDBService(path(QStringLiteral("v5"))).getDatabasePath().value();
        RawStore store(m_v5);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(
            store.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                       "name VARCHAR NOT NULL, applied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
        for (const DuckDBMigration &m : duckDBMigrations()) {
            if (m.version > 5)
                break;
            ASSERT_TRUE(store.exec(m.sql));
            ASSERT_TRUE(store.exec(
                QStringLiteral("INSERT INTO schema_migrations (version, name) VALUES (%1, '%2')")
                    .arg(m.version)
                    .arg(m.name)));
        }
        for (const char *sql :
            {"INSERT INTO session_mapping SELECT s, 'session-' || s FROM range(1, 21) r(s)",
                "INSERT INTO training_samples (duckdb_session_id, timestamp, hr, altitude, "
                "latitude, longitude, "
                "distance, speed, cadence, power, steps, active_energy, running_stride_length, "
                "left_pedal_smoothness) SELECT s, TIMESTAMP '2024-01-01 06:00:00' + to_seconds(s * "
                "86400 + k), "
                "(100 + k % 90)::UTINYINT, 50 + k / 10.0, 60 + k / 1e5, 24 + k / 1e5, k * 3.1, 10 "
                "+ k % 7, "
                "(80 + k % 20)::USMALLINT, CASE WHEN k % 13 = 0 THEN NULL ELSE (150 + k % "
                "200)::USMALLINT END, "
                "k % 3, k / 100.0, CASE WHEN s % 2 = 0 THEN 1.1 END, CASE WHEN s % 3 = 0 THEN 22.5 "
                "END "
                "FROM range(1, 21) a(s), range(0, 1200) b(k)",
                "INSERT INTO sleep_mapping SELECT n, n % 3, '2024-02-' || lpad(n::VARCHAR, 2, '0') "
                "FROM range(1, 8) r(n)",
                "INSERT INTO sleep_samples SELECT n, TIMESTAMP '2024-02-01 23:00:00' + "
                "to_seconds(n * 86400 + k * 30), "
                "(50 + k % 20)::UTINYINT, (40 + k % 60)::USMALLINT, 14.5, (k % 5)::UTINYINT, 97, "
                "20, 0.5 "
                "FROM range(1, 8) a(n), range(0, 300) b(k)",
                "INSERT INTO activity_mapping SELECT d, 1, '2024-03-' || lpad(d::VARCHAR, 2, '0') "
                "FROM range(1, 8) r(d)",
                "INSERT INTO activity_samples SELECT d, TIMESTAMP '2024-03-01 00:00:00' + "
                "to_seconds(d * 86400 + k * 60), "
                "1.5 + k % 4, (k % 6)::UTINYINT, (k % 100)::USMALLINT, (k % 6)::UTINYINT, k, (60 + "
                "k % 90)::UTINYINT "
                "FROM range(1, 8) a(d), range(0, 300) b(k)",
                "INSERT INTO hr_samples SELECT 2, TIMESTAMP '2024-03-01' + to_seconds(k * 60), (60 "
                "+ k % 50)::UTINYINT "
                "FROM range(0, 2000) r(k)",
                "INSERT INTO met_samples SELECT 1, TIMESTAMP '2024-03-01' + to_seconds(k * 60), "
                "1.2 + k % 5 FROM range(0, 2000) r(k)",
                "INSERT INTO step_samples SELECT 0, TIMESTAMP '2024-03-01' + to_seconds(k * 60), "
                "(k % 120)::USMALLINT "
                "FROM range(0, 2000) r(k)",
                "INSERT INTO route_points SELECT 'route-1', k, 60 + k / 1e4, 24 + k / 1e4, 10, k * "
                "5.0 FROM range(0, 300) r(k)",
                "CHECKPOINT"})
            ASSERT_TRUE(store.exec(QString::fromUtf8(sql)));
        ASSERT_EQ(store.version(), 5);
        m_before = store.fingerprint();
        ASSERT_EQ(m_before["training_samples"].section(' ', 0, 0), "24000");
    }

    // A fresh copy of the version-5 store in its own directory.
    QString copyOfV5(const QString &name)
    {
        const QString dir = path(name);
        QDir().mkpath(dir);
        const QString file = DuckDBService(dir).getDatabasePath().value();
        EXPECT_TRUE(QFile::copy(m_v5, file));
        return dir;
    }

    // `file` copied into a folder of its own, opened there by a child killed just before the
    // upgrade step commits; the copy's folder (empty when the child did not get there).
    QString copyKilledBeforeTheUpgradeCommits(const QString &file, const QString &name)
    {
        const QString dir = path(name);
        QDir().mkpath(dir);
        EXPECT_TRUE(QFile::copy(file, DuckDBService(dir).getDatabasePath().value()));
        return killedAt(dir, "sample-store-migration-before-commit") ? dir : QString();
    }

    // Opens the store in `dir` in a child and kills it at the fault point.
    static bool killedAt(const QString &dir, const char *faultPoint)
    {
        QProcess child;
        QByteArray err;
        if (!test::startChildToFaultPoint(child, QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD),
                {dir, QStringLiteral("open")}, QString::fromLatin1(faultPoint), err)) {
            ADD_FAILURE() << "the child did not reach " << faultPoint << ": " << err.toStdString();
            return false;
        }
        test::killChild(child);
        return true;
    }

    QString m_v5;
    std::map<QString, QString> m_before;
};

TEST_F(MigrationUpgradeTest, a_version_5_store_upgrades_with_every_row_intact)
{
    const QString dir = copyOfV5(QStringLiteral("upgrade"));
    {
        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
    }
    RawStore store(DuckDBService(dir).getDatabasePath().value());
    EXPECT_EQ(store.version(), kNewestVersion);
    EXPECT_EQ(store.fingerprint(), m_before);
    for (const char *table : {"training_sample_rows", "training_sample_extras", "hr_samples"}) {
        EXPECT_EQ(store.text(QStringLiteral(
                      "SELECT COUNT(*) FROM duckdb_indexes() WHERE table_name = '%1'")
                                 .arg(QLatin1String(table))),
            "0")
            << table;
        EXPECT_EQ(store.text(QStringLiteral(
                      "SELECT COUNT(*) FROM duckdb_constraints() WHERE table_name = '%1' AND "
                      "constraint_type IN ('PRIMARY KEY', 'UNIQUE')")
                                 .arg(QLatin1String(table))),
            "0")
            << table;
    }
    for (const char *column : {"distance_e2", "speed_e2", "effort_score_e2"})
        EXPECT_EQ(
            store.text(QStringLiteral("SELECT data_type FROM duckdb_columns() WHERE "
                                      "table_name = 'training_samples' AND column_name = '%1'")
                           .arg(QLatin1String(column))),
            "INTEGER")
            << column;
    // Heart rate is kept in time order, which its range reads prune by.
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM (SELECT timestamp < lag(timestamp) OVER (ORDER BY "
                         "rowid) AS back FROM hr_samples) WHERE back"),
        "0");
    EXPECT_EQ(
        store.text(
            "SELECT data_type FROM duckdb_columns() WHERE table_name = 'training_samples' AND "
            "column_name = 'latitude_e9'"),
        "BIGINT");
    // The other tables keep their keys: the readings upsert on them.
    EXPECT_EQ(
        store.text(
            "SELECT COUNT(*) FROM duckdb_constraints() WHERE constraint_type = 'PRIMARY KEY' AND "
            "table_name IN ('met_samples', 'step_samples', 'sleep_samples', "
            "'activity_samples', 'session_mapping')"),
        "5");
}

// Without its key, heart rate saved again at times the upgraded store holds replaces those
// readings and leaves the others, in one reading per source and time.
TEST_F(MigrationUpgradeTest, heart_rate_saved_again_on_an_upgraded_store_replaces_its_readings)
{
    const QString dir = copyOfV5(QStringLiteral("upsert"));
    const int64_t first = DateTime::fromSecondsSinceEpoch(1709251200, true) // 2024-03-01 UTC
                              .microsecondsSinceEpoch();
    const int64_t minute = 60'000'000;
    {
        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
        // Minutes 10 and 11 again (11 twice: the last value counts), a new minute past the end,
        // and another source at minute 10.
        auto saved = upsertPeriodReadings(service, PeriodSeries::hr,
            {{2, first + 11 * minute, 190}, {2, first + 10 * minute, 180},
                {2, first + 11 * minute, 191}, {2, first + 5000 * minute, 170},
                {1, first + 10 * minute, 99}});
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        EXPECT_EQ(saved.value(), 4u);
        auto read = readPeriodReadings(service, PeriodSeries::hr, 2,
            DateTime::fromMicrosecondsSinceEpoch(first + 9 * minute, true),
            DateTime::fromMicrosecondsSinceEpoch(first + 13 * minute, true));
        ASSERT_TRUE(read.isSuccess());
        std::vector<int64_t> hr;
        for (const ValueMap &m : read.value())
            hr.push_back(m.value(u"hr").toInt());
        EXPECT_EQ(hr, (std::vector<int64_t> {60 + 9, 180, 191, 60 + 12}));
    }
    RawStore store(DuckDBService(dir).getDatabasePath().value());
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM hr_samples"), "2002");
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM (SELECT source, timestamp FROM hr_samples GROUP BY "
                         "ALL HAVING COUNT(*) > 1)"),
        "0");
    EXPECT_EQ(store.text("SELECT hr FROM hr_samples WHERE source = 1"), "99");
}

TEST_F(MigrationUpgradeTest,
    a_kill_during_the_upgrade_leaves_a_store_at_one_version_from_5_to_the_newest)
{
    // Killed at the last moment before the upgrade commits: still version 5, every row there.
    {
        const QString dir = copyOfV5(QStringLiteral("at-commit"));
        ASSERT_TRUE(killedAt(dir, "sample-store-migration-before-commit"));
        RawStore store(DuckDBService(dir).getDatabasePath().value());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), 5);
        EXPECT_EQ(store.fingerprint(), m_before);
    }
    // Killed after a step that only changes the catalog is logged and before it is in the file:
    // the engine cannot replay that log, so the step runs again and the store opens.
    {
        const QString dir = copyOfV5(QStringLiteral("catalog-step"));
        ASSERT_TRUE(killedAt(dir, "sample-store-catalog-step-before-checkpoint"));
        const QString file = DuckDBService(dir).getDatabasePath().value();
        EXPECT_TRUE(QFile::exists(file + QStringLiteral(".catalog-step")));
        {
            DuckDBService service(dir);
            ASSERT_TRUE(service.initialize().isSuccess());
        }
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".catalog-step")));
        RawStore store(file);
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), kNewestVersion);
        EXPECT_EQ(store.fingerprint(), m_before);
    }
    // Killed at moments spread over the upgrade (every 40 ms of it): 5 to the newest, never a
    // mix, and the next start finishes it. The store is read as the program opens it.
    for (int delay = 0; delay <= 600; delay += 40) {
        SCOPED_TRACE(delay);
        const QString dir = copyOfV5(QStringLiteral("kill-%1").arg(delay));
        QProcess child;
        child.start(QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), {dir, QStringLiteral("open")});
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(delay);
        test::killChild(child);
        {
            discardInterruptedCatalogStep(DuckDBService(dir).getDatabasePath().value());
            RawStore store(DuckDBService(dir).getDatabasePath().value());
            ASSERT_TRUE(store.ok());
            const int version = store.version();
            EXPECT_TRUE(version >= 5 && version <= kNewestVersion) << version;
            EXPECT_EQ(store.fingerprint(), m_before);
        }
        {
            DuckDBService service(dir);
            ASSERT_TRUE(service.initialize().isSuccess());
        }
        RawStore store(DuckDBService(dir).getDatabasePath().value());
        EXPECT_EQ(store.version(), kNewestVersion);
        EXPECT_EQ(store.fingerprint(), m_before);
    }
}

// Killed once the last step has committed, before anything else: the store opens, at the
// newest version with every row. A logged drop of a computed column, which DuckDB cannot replay,
// left such a store unopenable.
TEST_F(MigrationUpgradeTest, a_kill_right_after_the_steps_commit_leaves_a_store_that_opens)
{
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "a new store" : "a version-5 store");
        const QString dir
            = fresh ? path(QStringLiteral("new")) : copyOfV5(QStringLiteral("upgraded"));
        QDir().mkpath(dir);
        ASSERT_TRUE(killedAt(dir, "sample-store-migrations-committed"));
        {
            DuckDBService service(dir);
            const VoidResult opened = service.initialize();
            ASSERT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
        }
        RawStore store(DuckDBService(dir).getDatabasePath().value());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), kNewestVersion);
        if (!fresh) {
            EXPECT_EQ(store.fingerprint(), m_before);
        }
    }
}

// A new store's steps are folded into its file once, after the last: killed before that, the
// store was never in its place, and the next start makes it again from nothing.
TEST_F(
    MigrationUpgradeTest, a_kill_while_a_new_store_is_made_leaves_none_and_the_next_start_makes_it)
{
    const QString dir = path(QStringLiteral("new-killed"));
    QDir().mkpath(dir);
    const QString file = DuckDBService(dir).getDatabasePath().value();
    ASSERT_TRUE(killedAt(dir, "sample-store-migration-before-commit"));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".creating")));
    {
        DuckDBService service(dir);
        const VoidResult opened = service.initialize();
        ASSERT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".creating")));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".creating.wal")));
    RawStore store(file);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(store.version(), kNewestVersion);
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM schema_migrations"), "11");
}

// The schema steps up to `version` applied by hand, each in a transaction of its own, as a
// build at that version left the store.
void applyStepsUpTo(RawStore &store, int version)
{
    EXPECT_TRUE(
        store.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                   "name VARCHAR NOT NULL, applied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
    for (const DuckDBMigration &m : duckDBMigrations()) {
        if (m.version > version)
            break;
        EXPECT_TRUE(store.exec(
            QStringLiteral("BEGIN TRANSACTION; %1; INSERT INTO schema_migrations (version, name) "
                           "VALUES (%2, '%3'); COMMIT")
                .arg(m.sql)
                .arg(m.version)
                .arg(m.name)));
    }
}

// A version-8 store: sessions 1-3 with some of the series most rides leave empty, 4-6 with
// none, session 5's rows stored newest first (as an old import could leave them).
QString makeVersion8Store(const QString &dir)
{
    QDir().mkpath(dir);
    const QString file = DuckDBService(dir).getDatabasePath().value();
    RawStore store(file);
    EXPECT_TRUE(store.ok());
    applyStepsUpTo(store, 8);
    for (const char *sql :
        {"INSERT INTO session_mapping SELECT s, 'session-' || s FROM range(1, 7) r(s)",
            "INSERT INTO training_samples (duckdb_session_id, timestamp, hr, altitude, "
            "latitude_e9, longitude_e9, distance_e2, speed_e2, cadence, power, effort_score_e2, "
            "rr_interval, steps, active_energy, estimated_effort_score, physical_effort, "
            "running_stride_length, running_ground_contact_time, running_vertical_oscillation, "
            "stance_time_balance, left_right_balance, left_torque_effectiveness, "
            "right_torque_effectiveness, left_pedal_smoothness, right_pedal_smoothness) "
            "SELECT s, TIMESTAMP '2024-01-01 06:00:00' + to_seconds(s * 86400 + k), "
            "(100 + k % 90)::UTINYINT, 50 + k / 10.0, 60000000000 + k * 10000, "
            "24000000000 + k * 10000, k * 310, 1000 + k % 7, (80 + k % 20)::USMALLINT, "
            "CASE WHEN k % 13 = 0 THEN NULL ELSE (150 + k % 200)::USMALLINT END, k * 3, "
            "CASE WHEN s = 1 AND k % 4 = 0 THEN 0.8 + k / 1e4 END, "
            "CASE WHEN s = 1 AND k % 5 = 0 THEN k END, CASE WHEN s = 1 THEN k / 100.0 END, "
            "CASE WHEN s = 2 AND k % 2 = 0 THEN 5.5 END, CASE WHEN s = 2 AND k = 7 THEN 6.5 END, "
            "CASE WHEN s = 2 AND k % 3 = 0 THEN 1.25 END, CASE WHEN s = 2 THEN 240.5 END, "
            "CASE WHEN s = 2 AND k > 500 THEN 8.5 END, CASE WHEN s = 3 AND k % 7 = 0 THEN 50.5 "
            "END, "
            "CASE WHEN s = 3 AND k % 7 = 1 THEN 49.5 END, CASE WHEN s = 3 AND k = 9 THEN 70.5 END, "
            "CASE WHEN s = 3 AND k = 10 THEN 71.5 END, CASE WHEN s = 3 AND k = 11 THEN 20.5 END, "
            "CASE WHEN s = 3 AND k = 999 THEN 21.5 END "
            "FROM range(1, 7) a(s), range(0, 1000) b(k) "
            "ORDER BY s, CASE WHEN s = 5 THEN -k ELSE k END",
            "CHECKPOINT"})
        EXPECT_TRUE(store.exec(QString::fromUtf8(sql)));
    EXPECT_EQ(store.version(), 8);
    return file;
}

// The rows' sessions and times in their stored order.
QString storedOrder(RawStore &store)
{
    return store.text(
        QStringLiteral("SELECT md5(string_agg(duckdb_session_id || ':' || epoch_us(timestamp), "
                       "',' ORDER BY rowid)) FROM %1")
            .arg(store.trainingRowsTable()));
}

const char kAnyExtra[]
    = "rr_interval IS NOT NULL OR steps IS NOT NULL OR active_energy IS NOT NULL OR "
      "estimated_effort_score IS NOT NULL OR physical_effort IS NOT NULL OR "
      "running_stride_length IS NOT NULL OR running_ground_contact_time IS NOT NULL OR "
      "running_vertical_oscillation IS NOT NULL OR stance_time_balance IS NOT NULL OR "
      "left_right_balance IS NOT NULL OR left_torque_effectiveness IS NOT NULL OR "
      "right_torque_effectiveness IS NOT NULL OR left_pedal_smoothness IS NOT NULL OR "
      "right_pedal_smoothness IS NOT NULL";

// The fourteen series move to the side table: every value the same, the main rows in the order
// they were stored, and a side row only for a time that holds one of them. A kill just before
// the step commits leaves the version-8 store as it was.
TEST_F(MigrationUpgradeTest, a_version_8_store_moves_the_empty_series_apart_with_every_value)
{
    const QString dir = path(QStringLiteral("v8"));
    const QString file = makeVersion8Store(dir);
    std::map<QString, QString> before;
    QString order;
    QString withExtras;
    {
        RawStore store(file);
        before = store.fingerprint();
        order = storedOrder(store);
        withExtras = store.text(
            QStringLiteral("SELECT string_agg(n, ',' ORDER BY n) FROM (SELECT duckdb_session_id "
                           "|| ':' || COUNT(*) AS n FROM training_samples WHERE %1 GROUP BY "
                           "duckdb_session_id)")
                .arg(QLatin1String(kAnyExtra)));
        EXPECT_EQ(withExtras.count(QLatin1Char(':')), 3) << withExtras.toStdString();
        EXPECT_EQ(before["training_samples"].section(' ', 0, 0), "6000");
    }
    // Killed just before the step commits.
    {
        const QString killed = copyKilledBeforeTheUpgradeCommits(file, QStringLiteral("v8-killed"));
        ASSERT_FALSE(killed.isEmpty());
        RawStore store(DuckDBService(killed).getDatabasePath().value());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), 8);
        EXPECT_EQ(store.fingerprint(), before);
        EXPECT_EQ(storedOrder(store), order);
    }
    {
        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
    }
    RawStore store(file);
    EXPECT_EQ(store.version(), kNewestVersion);
    EXPECT_EQ(store.fingerprint(), before);
    EXPECT_EQ(storedOrder(store), order);
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM duckdb_columns() WHERE table_name = "
                         "'training_samples' AND column_name IN ('rr_interval', 'steps', "
                         "'left_pedal_smoothness')"),
        "0");
    // Sessions 1-3 only, one row per time with a value.
    EXPECT_EQ(store.text("SELECT string_agg(n, ',' ORDER BY n) FROM (SELECT duckdb_session_id || "
                         "':' || COUNT(*) AS n FROM training_sample_extras GROUP BY "
                         "duckdb_session_id)"),
        withExtras);
    EXPECT_EQ(store.text(QStringLiteral("SELECT COUNT(*) FROM training_sample_extras WHERE NOT "
                                        "(%1)")
                             .arg(QLatin1String(kAnyExtra))),
        "0");
    EXPECT_EQ(
        store.text("SELECT COUNT(*) FROM training_sample_extras WHERE duckdb_session_id > 3"), "0");
}

// Each session's seconds at each value of a series, in value order.
std::map<QString, SecondsAtValues> secondsAt(
    DuckDBService &service, const QStringList &ids, SampleColumn column)
{
    auto r = getSecondsAtValuesFromDuckDB(service, ids, column);
    EXPECT_TRUE(r.isSuccess()) << (r.isFailure() ? r.error().message.toStdString() : "");
    std::map<QString, SecondsAtValues> out = r.isSuccess() ? r.value() : decltype(out) {};
    for (auto &[id, sums] : out)
        std::sort(sums.begin(), sums.end());
    return out;
}

// A version-9 store with sessions (session 5's rows newest first, power missing at some times,
// session 7 without samples) gets every session's seconds at each value summed by the upgrade,
// equal to the walk over its rows. Killed before the step commits, it stays at version 9.
TEST_F(MigrationUpgradeTest, a_version_9_store_gets_the_seconds_at_values_of_every_session)
{
    const QString dir = path(QStringLiteral("v9"));
    const QString file = makeVersion8Store(dir);
    std::map<QString, QString> before;
    {
        RawStore store(file);
        for (const DuckDBMigration &m : duckDBMigrations()) {
            if (m.version == 9) {
                EXPECT_TRUE(store.exec(QStringLiteral("BEGIN TRANSACTION; %1; INSERT INTO "
                                                      "schema_migrations (version, name) VALUES "
                                                      "(9, '%2'); COMMIT")
                                           .arg(m.sql, m.name)));
            }
        }
        EXPECT_TRUE(store.exec("INSERT INTO session_mapping VALUES (7, 'session-7')"));
        EXPECT_TRUE(store.exec("CHECKPOINT"));
        EXPECT_EQ(store.version(), 9);
        before = store.fingerprint();
    }
    {
        const QString killed = copyKilledBeforeTheUpgradeCommits(file, QStringLiteral("v9-killed"));
        ASSERT_FALSE(killed.isEmpty());
        RawStore store(DuckDBService(killed).getDatabasePath().value());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), 9);
        EXPECT_EQ(store.fingerprint(), before);
        EXPECT_EQ(store.text("SELECT COUNT(*) FROM duckdb_tables() WHERE table_name LIKE "
                             "'training_sample_seconds%'"),
            "0");
    }
    DuckDBService service(dir);
    ASSERT_TRUE(service.initialize().isSuccess());
    QStringList ids;
    for (int s = 1; s <= 7; ++s)
        ids << QStringLiteral("session-%1").arg(s);
    const std::vector<SampleColumn> columns {
        SampleColumn::hr, SampleColumn::speed, SampleColumn::power};
    std::map<SampleColumn, std::map<QString, SecondsAtValues>> summed;
    for (const SampleColumn column : columns)
        summed[column] = secondsAt(service, ids, column);
    auto sets = service.executeWithConnection([](DuckDBConnection &c) {
        return c.query(
            QStringLiteral("SELECT count(*), count(DISTINCT (duckdb_session_id, series)) "
                           "FROM training_sample_seconds WHERE value IS NULL"));
    });
    ASSERT_TRUE(sets.isSuccess());
    EXPECT_EQ(sets.value().rows.front()[0].toInt(), 21);
    EXPECT_EQ(sets.value().rows.front()[1].toInt(), 21);
    // The walk over the same rows: the sets taken away, every session is walked.
    ASSERT_TRUE(service
                    .executeInTransaction([](DuckDBConnection &c) {
                        return c.execute(QStringLiteral(
                            "DELETE FROM training_sample_seconds WHERE value IS NULL"));
                    })
                    .isSuccess());
    for (const SampleColumn column : columns) {
        SCOPED_TRACE(int(column));
        const auto walked = secondsAt(service, ids, column);
        EXPECT_EQ(walked.size(), 6u);
        EXPECT_EQ(summed[column], walked);
    }
}

// A version-10 store: the main training table with its computed columns, rows with and without
// each value (and the largest whole numbers the columns hold), a few side rows and sums.
QString makeVersion10Store(const QString &dir)
{
    QDir().mkpath(dir);
    const QString file = DuckDBService(dir).getDatabasePath().value();
    RawStore store(file);
    EXPECT_TRUE(store.ok());
    applyStepsUpTo(store, 10);
    for (const char *sql :
        {"INSERT INTO session_mapping SELECT s, 'session-' || s FROM range(1, 5) r(s)",
            "INSERT INTO training_samples (duckdb_session_id, timestamp, hr, altitude, "
            "latitude_e9, longitude_e9, distance_e2, speed_e2, cadence, power, effort_score_e2) "
            "SELECT s, TIMESTAMP '2024-01-01 06:00:00' + to_seconds(s * 86400 + k), "
            "CASE WHEN k % 23 = 0 THEN NULL ELSE (100 + k % 90)::UTINYINT END, 50 + k / 10.0, "
            "CASE WHEN k % 11 = 0 THEN NULL ELSE 60123456789 + k * 9973 END, "
            "CASE WHEN k % 17 = 0 THEN NULL ELSE -24123456789 - k * 7919 END, "
            "CASE WHEN k % 13 = 0 THEN NULL ELSE k * 317 END, "
            "CASE WHEN k % 19 = 0 THEN NULL ELSE 1000 + k % 777 END, (80 + k % 20)::USMALLINT, "
            "(150 + k % 200)::USMALLINT, CASE WHEN k % 7 = 0 THEN NULL ELSE k * 3 - 500 END "
            "FROM range(1, 5) a(s), range(0, 3000) b(k) ORDER BY s, k",
            "INSERT INTO training_samples (duckdb_session_id, timestamp, latitude_e9, "
            "longitude_e9, distance_e2, speed_e2, effort_score_e2) VALUES "
            "(4, TIMESTAMP '2024-02-01 00:00:00', 9200000000000000000, -9200000000000000000, "
            "2147483647, -2147483647, 1), "
            "(4, TIMESTAMP '2024-02-01 00:00:01', 1, -1, -1, 1, -2147483647)",
            "INSERT INTO training_sample_extras (duckdb_session_id, timestamp, steps, "
            "left_pedal_smoothness) SELECT 2, TIMESTAMP '2024-01-01 06:00:00' + to_seconds(2 * "
            "86400 + k), k, 21.5 FROM range(0, 3000, 5) r(k)",
            "INSERT INTO training_sample_seconds VALUES (1, 0, 120, 33), (1, 0, NULL, NULL)",
            "CHECKPOINT"})
        EXPECT_TRUE(store.exec(QString::fromUtf8(sql)));
    EXPECT_EQ(store.version(), 10);
    return file;
}

// What readers get from the training samples: every column's name and type, and every row's
// values as text (the shortest text that reads back as the same number).
QString readersView(RawStore &store)
{
    return store.text("SELECT string_agg(column_name || ' ' || column_type, ', ') FROM (DESCRIBE "
                      "training_samples)")
        + QLatin1Char('\n')
        + store.text("SELECT COUNT(*) || ' ' || md5(string_agg(t::VARCHAR, '|' ORDER BY "
                     "duckdb_session_id, timestamp)) FROM training_samples t")
        + QLatin1Char('\n')
        + store.text("SELECT string_agg(t::VARCHAR, '|' ORDER BY timestamp) FROM "
                     "training_samples t WHERE timestamp >= TIMESTAMP '2024-02-01'");
}

// The blocks holding the stored times: the same blocks after a step that copied no row.
QString timeBlocks(RawStore &store)
{
    return store.text(QStringLiteral("SELECT string_agg(block_id::VARCHAR, ',' ORDER BY "
                                     "row_group_id, segment_id) FROM pragma_storage_info('%1') "
                                     "WHERE column_name = 'timestamp' AND persistent")
                          .arg(store.trainingRowsTable()));
}

// The computed columns leave the stored table for a view of the old name: readers get the same
// columns, types and values (nulls included), the rows stay where they were, and no computed
// column is left in the table. Killed before the step commits, the store stays at version 10.
TEST_F(MigrationUpgradeTest, a_version_10_store_keeps_what_readers_get_through_the_view)
{
    const QString dir = path(QStringLiteral("v10"));
    const QString file = makeVersion10Store(dir);
    QString before;
    QString order;
    QString blocks;
    std::map<QString, QString> tables;
    {
        RawStore store(file);
        before = readersView(store);
        order = storedOrder(store);
        blocks = timeBlocks(store);
        tables = store.fingerprint();
        EXPECT_TRUE(before.contains(QLatin1String("latitude DOUBLE")));
        EXPECT_TRUE(before.contains(QLatin1String("distance FLOAT")));
        EXPECT_TRUE(before.startsWith(QLatin1String("duckdb_session_id INTEGER")));
    }
    {
        const QString killed
            = copyKilledBeforeTheUpgradeCommits(file, QStringLiteral("v10-killed"));
        ASSERT_FALSE(killed.isEmpty());
        RawStore store(DuckDBService(killed).getDatabasePath().value());
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.version(), 10);
        EXPECT_EQ(store.trainingRowsTable(), QStringLiteral("training_samples"));
        EXPECT_EQ(readersView(store), before);
    }
    {
        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
    }
    RawStore store(file);
    EXPECT_EQ(store.version(), kNewestVersion);
    EXPECT_EQ(store.trainingRowsTable(), QStringLiteral("training_sample_rows"));
    EXPECT_EQ(readersView(store), before);
    EXPECT_EQ(store.fingerprint(), tables);
    EXPECT_EQ(storedOrder(store), order);
    EXPECT_EQ(timeBlocks(store), blocks);
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM duckdb_columns() WHERE table_name = "
                         "'training_sample_rows' AND column_default IS NOT NULL"),
        "0");
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM duckdb_views() WHERE view_name = "
                         "'training_samples'"),
        "1");
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM training_sample_seconds"), "2");
}

// A version-6 store whose training table holds 600,000 rows, and its size on disk.
qint64 makeBigVersion6Store(const QString &file)
{
    RawStore store(file);
    EXPECT_TRUE(store.ok());
    applyStepsUpTo(store, 6);
    EXPECT_TRUE(store.exec(
        "INSERT INTO training_samples (duckdb_session_id, timestamp, hr, latitude, longitude, "
        "distance) SELECT k // 10000, TIMESTAMP '2024-01-01' + to_seconds(k), "
        "(100 + k % 90)::UTINYINT, 60 + (k % 9973) * 1.37e-6, 24 + (k % 7919) * 2.11e-6, k * 3.5 "
        "FROM range(0, 600000) r(k)"));
    EXPECT_TRUE(store.exec("CHECKPOINT"));
    EXPECT_EQ(store.version(), 6);
    return store.fileSize();
}

// A rebuilt table leaves its old space inside the file; the upgrade gives it back, so the
// upgraded file is smaller than the old one instead of holding both tables.
TEST_F(MigrationUpgradeTest, an_upgraded_store_gives_the_old_tables_space_back)
{
    const QString dir = path(QStringLiteral("big"));
    QDir().mkpath(dir);
    const QString file = DuckDBService(dir).getDatabasePath().value();
    const qint64 before = makeBigVersion6Store(file);
    {
        DuckDBService service(dir);
        ASSERT_TRUE(service.initialize().isSuccess());
    }
    RawStore store(file);
    EXPECT_EQ(store.version(), kNewestVersion);
    EXPECT_EQ(store.text("SELECT COUNT(*) FROM training_samples"), "600000");
    EXPECT_LT(store.fileSize(), before);
    EXPECT_EQ(store.text("SELECT free_blocks FROM pragma_database_size()"), "0");
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".compacting")));
}

// Killed after the upgrade's steps, before or inside its compaction: the store opens upgraded
// with every row, and the next start compacts it and leaves nothing beside it.
TEST_F(MigrationUpgradeTest, a_kill_before_the_compaction_is_done_is_compacted_by_the_next_start)
{
    struct Case
    {
        const char *faultPoint;
        bool copyLeft; // the compact copy was written but not yet put in place
    };
    const Case cases[] = {
        {"sample-store-migrations-committed", false},
        {"sample-store-compaction-before-rename", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.faultPoint);
        const QString dir = path(QStringLiteral("big-kill-") + QLatin1String(c.faultPoint));
        QDir().mkpath(dir);
        const QString file = DuckDBService(dir).getDatabasePath().value();
        const qint64 before = makeBigVersion6Store(file);
        ASSERT_TRUE(killedAt(dir, c.faultPoint));
        EXPECT_EQ(QFile::exists(file + QStringLiteral(".compacting")), c.copyLeft);
        {
            RawStore store(file);
            ASSERT_TRUE(store.ok());
            EXPECT_EQ(store.version(), kNewestVersion);
            EXPECT_EQ(store.text("SELECT COUNT(*) FROM training_samples"), "600000");
        }
        {
            DuckDBService service(dir);
            ASSERT_TRUE(service.initialize().isSuccess());
        }
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".compacting")));
        EXPECT_FALSE(QFile::exists(compactionPendingMarkPath(file)));
        RawStore store(file);
        EXPECT_EQ(store.text("SELECT COUNT(*) FROM training_samples"), "600000");
        EXPECT_EQ(store.text("SELECT free_blocks FROM pragma_database_size()"), "0");
        EXPECT_LT(store.fileSize(), before);
    }
}

} // namespace
} // namespace velmora
