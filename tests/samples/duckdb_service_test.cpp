/*
 * Tests the DuckDB sample store on real files: schema migrations, transactions from several
 * threads, folding the write-ahead log into the file, connections per thread and the settings that
 * bulk writes change. Most tests act through the fixture's service and read the outcome back with
 * rows and count, which need the store open. Tests that need another starting state close the
 * service or rewrite its tables, then call initialize() again. In the threaded tests atomics fix
 * the order of events, and callbacks that hold a transaction open while waiting for another thread
 * give up after 500 waits of 10 ms, about 5 seconds.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/migrations.h"
#include "support/wait_until.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace velmora {
namespace {

using test::SampleStoreTest;

// Takes column 0 of each row in the order the query returned them, so a caller that compares the
// whole list needs an ORDER BY.
QStringList firstColumn(const DuckDBRows &result)
{
    QStringList values;
    for (const auto &row : result.rows)
        values << row[0].toString();
    return values;
}

TEST_F(SampleStoreTest, fresh_store_records_migrations_1_3_to_12_and_all_columns)
{
    auto m = rows(QStringLiteral("SELECT version, name FROM schema_migrations ORDER BY version"));
    // There is no version 2, so version 1 and versions 3 to 12 make 11 rows. The ASSERT stops the
    // test before the loop below could index past a shorter result.
    ASSERT_EQ(m.rows.size(), 11u);
    const std::vector<std::pair<int, QString>> expected = {{1, "create_all_tables"},
        {3, "create_route_points_table"}, {4, "add_running_biomechanics_columns"},
        {5, "add_cycling_biomechanics_columns"}, {6, "compact_training_samples"},
        {7, "nanodegree_training_positions"}, {8, "hundredths_and_plain_heart_rate"},
        {9, "sample_extras_apart"}, {10, "seconds_at_values"},
        {11, "training_sample_rows_and_view"}, {12, "session_effort_totals"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m.rows[i][0].toInt(), expected[i].first);
        EXPECT_EQ(m.rows[i][1].toString(), expected[i].second);
    }
    auto cols
        = rows(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                              "WHERE table_name = 'training_samples' ORDER BY ordinal_position"));
    EXPECT_EQ(firstColumn(cols),
        (QStringList {"duckdb_session_id", "timestamp", "hr", "altitude", "latitude_e9",
            "longitude_e9", "latitude", "longitude", "distance_e2", "speed_e2", "distance", "speed",
            "cadence", "power", "effort_score_e2", "effort_score"}));
    // The row numbers are zero-based positions in the list just checked: 4 is latitude_e9, kept as
    // a whole number, and 6 is latitude, its floating-point counterpart. A column inserted earlier
    // in the view shifts these positions.
    EXPECT_EQ(cols.rows[2][1].toString(), "UTINYINT");
    EXPECT_EQ(cols.rows[4][1].toString(), "BIGINT");
    EXPECT_EQ(cols.rows[6][1].toString(), "DOUBLE");
    EXPECT_EQ(cols.rows[8][1].toString(), "INTEGER");
    EXPECT_EQ(cols.rows[10][1].toString(), "FLOAT");
    EXPECT_EQ(cols.rows[12][1].toString(), "USMALLINT");
    // The stored table holds only the whole numbers; the view above computes the rest.
    auto stored = rows(QStringLiteral(
        "SELECT column_name FROM duckdb_columns() WHERE table_name = 'training_sample_rows' "
        "AND column_default IS NULL ORDER BY column_index"));
    // The view's 16 columns less the five it computes (latitude, longitude, distance, speed and
    // effort_score) leave these 11.
    EXPECT_EQ(firstColumn(stored),
        (QStringList {"duckdb_session_id", "timestamp", "hr", "altitude", "latitude_e9",
            "longitude_e9", "distance_e2", "speed_e2", "cadence", "power", "effort_score_e2"}));
    // Counts again without the filter on defaults. The same 11 shows that the filter above hid no
    // column, so the table itself carries no computed one.
    EXPECT_EQ(count("duckdb_columns() WHERE table_name = 'training_sample_rows'"), 11);
    EXPECT_EQ(count("duckdb_views() WHERE view_name = 'training_samples'"), 1);
    auto extras
        = rows(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                              "table_name = 'training_sample_extras' ORDER BY ordinal_position"));
    EXPECT_EQ(firstColumn(extras),
        (QStringList {"duckdb_session_id", "timestamp", "rr_interval", "steps", "active_energy",
            "estimated_effort_score", "physical_effort", "running_stride_length",
            "running_ground_contact_time", "running_vertical_oscillation", "stance_time_balance",
            "left_right_balance", "left_torque_effectiveness", "right_torque_effectiveness",
            "left_pedal_smoothness", "right_pedal_smoothness"}));

    auto tables = rows(
        QStringLiteral("SELECT table_name FROM information_schema.tables ORDER BY table_name"));
    QStringList tableNames;
    for (const auto &r : tables.rows)
        tableNames << r[0].toString();
    // Checks membership, not the whole list, so a further table does not break the test. The view
    // training_samples is found here too, because information_schema.tables lists views beside
    // tables.
    for (const char *t : {"schema_migrations", "session_mapping", "training_sample_rows",
             "training_samples", "activity_mapping", "activity_samples", "sleep_mapping",
             "sleep_samples", "generic_period_samples", "hr_samples", "met_samples", "step_samples",
             "route_points", "training_sample_effort"})
        EXPECT_TRUE(tableNames.contains(t)) << t;
    auto seqs = rows(
        QStringLiteral("SELECT sequence_name FROM duckdb_sequences() ORDER BY sequence_name"));
    ASSERT_EQ(seqs.rows.size(), 3u);
    EXPECT_EQ(seqs.rows[0][0].toString(), "activity_id_seq");
    auto indexes = rows(QStringLiteral("SELECT index_name FROM duckdb_indexes()"));
    QStringList indexNames;
    for (const auto &r : indexes.rows)
        indexNames << r[0].toString();
    // The training samples and minute heart rate keep no index: their writers keep one row per
    // session (or source) and time.
    for (const char *i : {"idx_training_time", "idx_hr_time", "idx_hr_source"})
        EXPECT_FALSE(indexNames.contains(i)) << i;
    // A key's own index does not appear in duckdb_indexes(), so the constraints are looked up
    // separately. With no key on these tables, DuckDB itself accepts a second row for the same
    // session and time.
    auto keys = rows(
        QStringLiteral("SELECT COUNT(*) FROM duckdb_constraints() WHERE table_name IN "
                       "('training_sample_rows', 'training_sample_extras', 'hr_samples') AND "
                       "constraint_type IN ('PRIMARY KEY', "
                       "'UNIQUE')"));
    EXPECT_EQ(keys.rows[0][0].toInt(), 0);
    for (const char *i : {"idx_activity_time", "idx_activity_mapping_source", "idx_sleep_time",
             "idx_generic_period_time", "idx_generic_period_type_integration", "idx_met_time",
             "idx_met_integration", "idx_steps_time", "idx_steps_integration",
             "idx_route_points_route_id"})
        EXPECT_TRUE(indexNames.contains(i)) << i;
    EXPECT_TRUE(service->isInitialized());
}

TEST_F(SampleStoreTest, version_1_store_gains_later_columns_and_keeps_rows)
{
    // The file is removed only after the service has let go of it. The scoped store below then
    // creates a new one in the same directory and is destroyed before the service opens that file
    // again.
    service->close();
    QFile::remove(service->getDatabasePath().value());
    {
        DuckDBService old(path());
        ASSERT_TRUE(old.initialize().isSuccess());
        // The order matters: the view has to go before a table can be created under its name, and
        // the old table must exist before its index and its row. The first failing statement ends
        // the loop and its error reaches the ASSERT below.
        auto ok = old.executeWithConnection([](DuckDBConnection &c) -> VoidResult {
            // Back to what a build with only the first migration left behind.
            for (const char *sql :
                {"DROP TABLE route_points", "DELETE FROM schema_migrations WHERE version > 1",
                    "DROP VIEW training_samples", "DROP TABLE training_sample_rows",
                    "DROP TABLE training_sample_extras", "DROP TABLE training_sample_seconds",
                    "CREATE TABLE training_samples (duckdb_session_id INTEGER NOT NULL, "
                    "timestamp TIMESTAMP NOT NULL, hr UTINYINT, altitude REAL, latitude DOUBLE, "
                    "longitude DOUBLE, distance REAL, speed REAL, cadence USMALLINT, power "
                    "USMALLINT, "
                    "rr_interval REAL, steps INTEGER, active_energy REAL, effort_score REAL, "
                    "estimated_effort_score REAL, physical_effort REAL, "
                    "PRIMARY KEY (duckdb_session_id, timestamp))",
                    "CREATE INDEX idx_training_time ON training_samples(timestamp)",
                    "INSERT INTO training_samples (duckdb_session_id, timestamp, hr) "
                    "VALUES (7, TIMESTAMP '2024-05-01 06:30:00', 140)"})
                if (auto r = c.execute(sql); r.isFailure())
                    return r;
            return {};
        });
        ASSERT_TRUE(ok.isSuccess()) << ok.error().message.toStdString();
    }
    ASSERT_TRUE(service->initialize().isSuccess());
    // Starting from a record of version 1 alone, reaching 12 means that the later steps were
    // applied to the old table.
    EXPECT_EQ(currentSchemaVersion(*service->getConnection().value()), 12);
    // The LEFT JOIN keeps the sample even when the side table holds nothing for it. The old table
    // had no stride length column, so null is the right answer, while the heart rate of 140 must
    // survive the move between tables.
    auto r = rows("SELECT hr, running_stride_length FROM training_samples LEFT JOIN "
                  "training_sample_extras USING (duckdb_session_id, timestamp) WHERE "
                  "duckdb_session_id = 7");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toInt(), 140);
    EXPECT_TRUE(r.rows[0][1].isNull());
    EXPECT_EQ(count("route_points"), 0);
}

TEST_F(SampleStoreTest, reinitialising_reruns_unrecorded_migrations_and_leaves_newer_versions_alone)
{
    // The tables back in the shape the steps before the side table leave, which each step can
    // be run on again: one table of every column under the view's name.
    rows("CREATE TABLE samples_whole AS SELECT * FROM training_samples");
    // The copy above must be made first, since it reads through this view. The view and its table
    // then go, which frees the name for the rename.
    rows("DROP VIEW training_samples");
    rows("DROP TABLE training_sample_rows");
    rows("ALTER TABLE samples_whole RENAME TO training_samples");
    rows("DROP TABLE training_sample_extras");
    // The view does not show these five columns, so the copy lacks them, yet the version 1 table
    // had them. The running and cycling columns are left out for the repeated steps to add.
    for (const char *column : {"rr_interval REAL", "steps INTEGER", "active_energy REAL",
             "estimated_effort_score REAL", "physical_effort REAL"})
        rows(QStringLiteral("ALTER TABLE training_samples ADD COLUMN %1")
                 .arg(QLatin1String(column)));
    rows("DELETE FROM schema_migrations");
    ASSERT_TRUE(service->initialize().isSuccess());
    // Every deleted record is back, one row for each version and no duplicates.
    EXPECT_EQ(count("schema_migrations"), 11);

    // Version 13 is above the highest known one, 12. The open must still succeed, and the 12 rows
    // counted below are the 11 known versions plus this one, neither removed nor joined by
    // another.
    rows("INSERT INTO schema_migrations (version, name) VALUES (13, 'later_build')");
    ASSERT_TRUE(service->initialize().isSuccess());
    EXPECT_EQ(count("schema_migrations"), 12);
}

TEST_F(SampleStoreTest, failed_migration_leaves_store_not_initialized)
{
    // An object of another kind under a table's name makes migration 3 fail.
    rows("DELETE FROM schema_migrations WHERE version >= 3");
    // The table has to go first, because a view cannot be created while a table holds its name.
    rows("DROP TABLE route_points");
    rows("CREATE VIEW route_points AS SELECT 1 AS x");
    VoidResult r = service->initialize();
    EXPECT_TRUE(r.isFailure());
    // The service was open before this call, so false here shows that a failed initialize() also
    // ends the earlier initialised state.
    EXPECT_FALSE(service->isInitialized());
}

TEST_F(SampleStoreTest, failing_transaction_leaves_no_trace_and_returns_callback_failure)
{
    VoidResult r = service->executeInTransaction([](DuckDBConnection &c) -> VoidResult {
        // The insert succeeds inside the transaction, so there is a row to roll back when the
        // callback then returns a failure. If the insert itself failed, its own error would come
        // back and the message check below would catch it.
        if (auto ins = c.execute("INSERT INTO session_mapping VALUES (99, 'x')"); ins.isFailure())
            return ins;
        return Failure("callback gave up", FailureKind::state);
    });
    ASSERT_TRUE(r.isFailure());
    // The caller gets the callback's own message, not one about the rollback.
    EXPECT_EQ(r.error().message, "callback gave up");
    EXPECT_EQ(count("session_mapping"), 0);
}

TEST_F(SampleStoreTest, concurrent_transactions_land_side_by_side_and_a_conflict_runs_again_alone)
{
    // Distinct rows from many threads at once: every write lands.
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // The ids cannot collide, because i stays below 10 while threads are 100 apart:
                // thread 3 at i = 5 writes (305, 's305'). Eight threads of ten rows give the 80
                // counted below, and id 0 is the row the second half of the test updates.
                const int id = t * 100 + i;
                auto r = service->executeInConcurrentTransaction([id](DuckDBConnection &c)
                                                                     -> VoidResult {
                    return c.execute(
                        QStringLiteral("INSERT INTO session_mapping VALUES (%1, 's%1')").arg(id));
                });
                failures += r.isFailure();
            }
        });
    for (auto &w : writers)
        w.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count("session_mapping"), 80);

    // Two writers change the same row: the second meets the first's open change, and its
    // transaction is run again once the first has committed, so both succeed in turn.
    std::atomic<bool> firstChanged = false, secondTried = false;
    int secondRuns = 0;
    std::thread first([&] {
        auto r = service->executeInConcurrentTransaction([&](DuckDBConnection &c) -> VoidResult {
            auto u = c.execute("UPDATE session_mapping SET sqlite_session_id = 'first' WHERE "
                               "duckdb_session_id = 0");
            // Set whether or not the update worked, so the main thread's uncapped wait for it ends
            // either way.
            firstChanged = true;
            // Returning would commit, so the callback stays here with its change uncommitted until
            // the other writer has run into it. The cap keeps a broken run from hanging.
            for (int i = 0; i < 500 && !secondTried; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return u;
        });
        EXPECT_TRUE(r.isSuccess());
    });
    while (!firstChanged)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto second = service->executeInConcurrentTransaction([&](DuckDBConnection &c) -> VoidResult {
        // Counts runs of the callback, not calls. A callback passed to
        // executeInConcurrentTransaction may run more than once, so anything it does outside the
        // store happens again on the second run.
        ++secondRuns;
        auto u = c.execute(
            "UPDATE session_mapping SET sqlite_session_id = 'second' WHERE duckdb_session_id = 0");
        // Must come after the update. Set before it, the first writer could commit early, the
        // update would meet no conflict and one run would be enough.
        secondTried = true;
        return u;
    });
    first.join();
    EXPECT_TRUE(second.isSuccess()) << second.error().message.toStdString();
    // Run 1 fails on the first writer's open change and run 2 succeeds after that writer's commit.
    // The second update therefore lands last, which is why the row reads 'second'.
    EXPECT_EQ(secondRuns, 2);
    EXPECT_EQ(rows("SELECT sqlite_session_id FROM session_mapping WHERE duckdb_session_id = 0")
                  .rows[0][0]
                  .toString(),
        "second");
}

TEST_F(
    SampleStoreTest, a_commit_that_fails_returns_the_store_error_and_leaves_the_connection_usable)
{
    // The first writer's key is taken by a second writer that commits before it: the first
    // fails at its commit, is run again alone, fails at its insert, and leaves no row. Its
    // thread's connection then commits the next transaction as usual.
    std::atomic<bool> inserted = false, otherCommitted = false;
    int firstRuns = 0;
    // Both are written on the writer's thread and read after join(), so they need no lock.
    VoidResult firstResult, next;
    std::thread first([&] {
        firstResult
            = service->executeInConcurrentTransaction([&](DuckDBConnection &c) -> VoidResult {
                  ++firstRuns;
                  auto ins
                      = c.queryPrepared(QStringLiteral("INSERT INTO session_mapping VALUES (?, ?)"),
                          {Value(int64_t(1)), Value(QStringLiteral("taken"))});
                  // Signals that the row is in place but not committed. On the second run both
                  // flags are already true, so the callback does not wait again.
                  inserted = true;
                  for (int i = 0; i < 500 && !otherCommitted; ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  // A prepared query returns rows, so its outcome is turned into a VoidResult. On
                  // the second run this is where the duplicate key error enters firstResult.
                  return ins.isFailure() ? VoidResult(ins.error()) : VoidResult();
              });
        // Uses the same thread on purpose, so it meets the connection whose commit has just
        // failed. A transaction left open there would make this insert fail.
        next = service->executeInConcurrentTransaction([](DuckDBConnection &c) {
            return c.execute("INSERT INTO session_mapping VALUES (3, 'after')");
        });
    });
    while (!inserted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Takes the same text under another id, 2 instead of 1, so the clash is on sqlite_session_id.
    // It has to commit while the first writer is still inside its callback.
    VoidResult other = service->executeInConcurrentTransaction([](DuckDBConnection &c) {
        return c.execute("INSERT INTO session_mapping VALUES (2, 'taken')");
    });
    otherCommitted = true;
    first.join();

    EXPECT_TRUE(other.isSuccess()) << other.error().message.toStdString();
    ASSERT_TRUE(firstResult.isFailure());
    EXPECT_TRUE(firstResult.error().message.contains("duplicate key", Qt::CaseInsensitive))
        << firstResult.error().message.toStdString();
    EXPECT_EQ(firstRuns, 2);
    EXPECT_TRUE(next.isSuccess()) << next.error().message.toStdString();
    // Ids 2 and 3 remain, in that order. A leftover row with id 1 would come first and break the
    // comparison.
    EXPECT_EQ(firstColumn(rows("SELECT sqlite_session_id FROM session_mapping "
                               "ORDER BY duckdb_session_id")),
        QStringList({"taken", "after"}));
}

TEST_F(SampleStoreTest, a_stream_of_concurrent_writes_does_not_hold_off_a_checkpoint)
{
    // Two writers whose transactions overlap, so one of them always holds the store shared.
    std::atomic<bool> checkpointed = false;
    std::atomic<int> finished = 0;
    std::atomic<int> writing = 0; // writers inside their first transaction or past it
    std::vector<std::thread> writers;
    for (int t = 0; t < 2; ++t)
        writers.emplace_back([&, t] {
            // The second writer starts 10 ms late and each transaction lasts at least 20 ms.
            // Writer 0 thus holds the store from about 0 to 20 ms and writer 1 from about 10 to 30
            // ms, which leaves no gap for a checkpoint that merely waits for one.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * t));
            bool first = true;
            // The limit of 150 rounds of 20 ms ends each writer after some 3 seconds, so a starved
            // checkpoint shows up as a failed check instead of a hang.
            for (int i = 0; i < 150 && !checkpointed; ++i)
                (void)service->executeInConcurrentTransaction(
                    [&](DuckDBConnection &c) -> VoidResult {
                        // Counts each writer once, on its first entry into a callback, even if
                        // that transaction is run again.
                        if (std::exchange(first, false))
                            ++writing;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        return c.execute("SELECT 1");
                    });
            ++finished;
        });
    // Once both write: from here one of them always holds the store.
    EXPECT_TRUE(test::waitUntil([&] { return writing == 2; }));
    EXPECT_TRUE(service->checkpoint().isSuccess());
    // Must be read before checkpointed is set, because that flag makes the writers stop and raises
    // finished. At 0, both writers were still going when the checkpoint got its turn.
    const int finishedAtCheckpoint = finished;
    checkpointed = true;
    for (auto &w : writers)
        w.join();
    EXPECT_EQ(finishedAtCheckpoint, 0) << "the checkpoint waited for the writers to run out";
}

TEST_F(SampleStoreTest, deferred_checkpoints_fold_every_write_into_the_file_once_at_the_end)
{
    const QString wal = service->getDatabasePath().value() + ".wal";
    // A log file that is absent counts as 0 bytes, so the checks hold whether a checkpoint removes
    // the log or empties it.
    auto walBytes = [&] { return QFileInfo::exists(wal) ? QFileInfo(wal).size() : 0; };
    auto write = [&](int id, bool concurrent) {
        auto body = [id](DuckDBConnection &c) -> VoidResult {
            return c.execute(
                QStringLiteral("INSERT INTO session_mapping VALUES (%1, 'x%1')").arg(id));
        };
        // This ASSERT leaves the lambda, not the test, so after a failed write the test goes on
        // and its later checks run too.
        ASSERT_TRUE((concurrent ? service->executeInConcurrentTransaction(body)
                                : service->executeInTransaction(body))
                        .isSuccess());
    };
    // With this on, a write outside any deferral folds the log in before it returns. The two
    // writes below try the plain and the concurrent kind of transaction.
    service->setCheckpointAfterWrites(true);
    write(1, false);
    write(2, true);
    EXPECT_EQ(walBytes(), 0) << "each write is checkpointed";
    {
        auto outer = service->deferCheckpoints();
        {
            // Deferrals nest. The end of this one must not trigger the checkpoint, as the outer
            // one is still alive; when that ends, one checkpoint takes in writes 3 and 4 together.
            auto inner = service->deferCheckpoints();
            write(3, true);
            write(4, false);
        }
        EXPECT_GT(walBytes(), 0) << "an outer deferral still holds the checkpoint";
    }
    EXPECT_EQ(walBytes(), 0);
    EXPECT_EQ(count("session_mapping"), 4);

    // Deferred or not, a log grown past its limit is folded in by the write that grew it.
    service->setCheckpointAfterWrites(false);
    // With checkpoints after writes turned off and no limit reached, the log simply grows. This
    // shows that the later zeros come from the limit.
    write(5, true);
    EXPECT_GT(walBytes(), 0);
    // One byte is less than any write logs, so each commit from here on is over the limit. Writes
    // 6 and 7 are both made under a live deferral and must still leave the log at 0.
    service->setMaxWriteAheadLogBytes(1);
    auto deferred = service->deferCheckpoints();
    write(6, true);
    EXPECT_EQ(walBytes(), 0);
    write(7, false);
    EXPECT_EQ(walBytes(), 0);
}

TEST_F(SampleStoreTest, lifecycle_close_twice_and_connection_after_close)
{
    EXPECT_TRUE(service->getDatabasePath().value().endsWith("/beta-velmora-duckdb.duckdb"));
    service->close();
    // A second close must do no harm, and the calls after it must report a failure rather than use
    // a closed database.
    service->close();
    EXPECT_FALSE(service->isInitialized());
    auto con = service->getConnection();
    ASSERT_TRUE(con.isFailure());
    EXPECT_EQ(con.error().message, "Database not initialized");
    EXPECT_TRUE(service->checkpoint().isFailure());

    // A service that was never opened gives the same message as a closed one, and it already knows
    // its file path before any initialize().
    DuckDBService never(path("other"));
    EXPECT_FALSE(never.isInitialized());
    EXPECT_EQ(never.getConnection().error().message, "Database not initialized");
    EXPECT_TRUE(never.getDatabasePath().value().startsWith(path("other")));
}

TEST_F(SampleStoreTest, unopenable_file_fails_without_touching_files)
{
    // The service must release its own database first, because the file and the log beside it are
    // overwritten with plain text below.
    service->close();
    const QString file = service->getDatabasePath().value();
    const QString wal = file + ".wal";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database file, but someone's data");
    }
    {
        QFile f(wal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("log");
    }
    VoidResult r = service->initialize();
    ASSERT_TRUE(r.isFailure());
    // This kind sets a file that cannot be read as a database apart from a missing library, which
    // is reported as unavailable.
    EXPECT_EQ(r.error().kind, FailureKind::unopenable);
    EXPECT_FALSE(service->isInitialized());
    // The planted log must survive as well: a failed open may not clear away what it could not
    // read.
    EXPECT_TRUE(QFile::exists(wal));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("this is not a database file, but someone's data"));
}

TEST_F(SampleStoreTest, connections_per_thread_see_committed_writes)
{
    ASSERT_TRUE(service
                    ->executeInTransaction([](DuckDBConnection &c) {
                        return c.execute("INSERT INTO session_mapping VALUES (1, 'a')");
                    })
                    .isSuccess());
    // The start value tells the outcomes apart: -1 means the thread stored nothing, -2 that its
    // query failed, and 1 that it saw the row committed from the main thread.
    int64_t seen = -1;
    std::thread other([&] {
        auto r = service->executeWithConnection(
            [](DuckDBConnection &c) { return c.query("SELECT COUNT(*) FROM session_mapping"); });
        seen = r.isSuccess() ? r.value().rows[0][0].toInt() : -2;
    });
    other.join();
    EXPECT_EQ(seen, 1);
}

TEST_F(SampleStoreTest, a_thread_that_ends_gives_its_connection_back)
{
    // The baseline includes whatever connections are open already, so the checks compare with it
    // and not with 0.
    const size_t before = service->openConnectionCount();
    auto countRows = [&] {
        auto r = service->executeWithConnection(
            [](DuckDBConnection &c) { return c.query("SELECT COUNT(*) FROM session_mapping"); });
        EXPECT_TRUE(r.isSuccess());
    };
    // Plain threads, several rounds of them, as a pool's threads come and go.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(countRows);
        for (auto &t : threads)
            t.join();
    }
    // Five rounds of four threads would leave 20 extra connections if none were given back. No
    // waiting is needed, since join() returns after a thread's own cleanup has run.
    EXPECT_EQ(service->openConnectionCount(), before);

    // Pool threads that expire end the same way.
    {
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        // With an expiry of 1 ms idle threads end almost at once, so the nine tasks may run on
        // more threads than the three allowed at a time.
        pool.setExpiryTimeout(1);
        for (int i = 0; i < 9; ++i)
            pool.start(countRows);
        pool.waitForDone();
        pool.clear();
    }
    // Allows up to 200 waits of 10 ms, about 2 seconds, for the count to fall back, and stops as
    // soon as it does.
    for (int wait = 0; wait < 200 && service->openConnectionCount() != before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(service->openConnectionCount(), before);
}

TEST_F(SampleStoreTest, a_store_opened_on_a_thread_that_ended_stays_usable)
{
    service->close();
    VoidResult opened;
    std::thread opener([&] { opened = service->initialize(); });
    opener.join();
    ASSERT_TRUE(opened.isSuccess());
    // Has to be checked before count() below, which opens a connection for the main thread. The
    // opener's connection ended with its thread, yet the store stays initialised without it.
    EXPECT_EQ(service->openConnectionCount(), 0u);
    EXPECT_TRUE(service->isInitialized());
    EXPECT_EQ(count("session_mapping"), 0);

    // A thread that outlives the service leaves nothing to release.
    auto gone = std::make_unique<DuckDBService>(path(QStringLiteral("other")));
    ASSERT_TRUE(gone->initialize().isSuccess());
    std::atomic<bool> used = false, release = false;
    // This thread uses the second service once, which gives it a connection there, and then stays
    // alive until that service is gone.
    std::thread late([&] {
        (void)gone->executeWithConnection(
            [](DuckDBConnection &c) { return c.execute("SELECT 1"); });
        used = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!used)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The order is the point: the service is destroyed while the thread still lives, and only then
    // may the thread end. Its cleanup then runs with no service behind it, and the test passes if
    // join() returns normally.
    gone.reset();
    release = true;
    late.join();
}

// Bulk writers on threads of their own, overlapping: once the last has ended, every thread's
// connection reads the store's own thread count and cache limit again.
TEST_F(SampleStoreTest, overlapping_bulk_writers_leave_the_settings_as_they_were)
{
    // Reads the setting through the calling thread's own connection, so the same helper can be
    // used from another thread at the end.
    const auto setting = [&](const char *name) {
        auto r = service->executeWithConnection([name](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT current_setting('%1')").arg(QLatin1String(name)));
        });
        return r.isSuccess() ? r.value().rows.front().front().toString() : QStringLiteral("?");
    };
    const QString threads = setting("threads");
    const QString memory = setting("memory_limit");
    {
        std::vector<std::thread> writers;
        std::atomic<int> started {0};
        for (int i = 0; i < 3; ++i)
            writers.emplace_back([&, i] {
                DuckDBService::BulkWrites bulk(service.get());
                ++started;
                // Holds every writer until all three have their BulkWrites open, so the periods
                // are sure to overlap.
                while (started < 3)
                    std::this_thread::yield();
                // Staggers the ends by 0, 10 and 20 ms. The first writer to finish must not
                // restore the settings for good while others are at work, and the last one must
                // restore the original values, not the lowered ones it found.
                std::this_thread::sleep_for(std::chrono::milliseconds(10 * i));
                (void)service->executeWithConnection([](DuckDBConnection &c) {
                    return c.query(QStringLiteral("SELECT current_setting('memory_limit')"));
                });
            });
        for (std::thread &t : writers)
            t.join();
    }
    EXPECT_EQ(setting("threads"), threads);
    EXPECT_EQ(setting("memory_limit"), memory);
    // A new thread gets a new connection, which shows that the value holds beyond the main
    // thread's connection.
    std::thread other([&] { EXPECT_EQ(setting("memory_limit"), memory); });
    other.join();
}

// Bulk writers whose log outgrows its limit at every commit, several at once: whichever of
// them folds it in, the log ends folded in and every row is kept, and the appends after a
// checkpoint (which takes a few threads for itself), like the store after the last writer,
// run with the thread count they had before.
TEST_F(SampleStoreTest, checkpoints_among_bulk_writers_fold_the_log_and_give_the_threads_back)
{
    const QString wal = service->getDatabasePath().value() + ".wal";
    const auto threads = [&] {
        auto r = service->executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral("SELECT current_setting('threads')"));
        });
        return r.isSuccess() ? r.value().rows.front().front().toInt() : int64_t(-1);
    };
    const int64_t before = threads();
    ASSERT_GT(before, 0);
    // With a limit of one byte every commit below calls for a checkpoint, which makes the four
    // writers compete for it.
    service->setMaxWriteAheadLogBytes(1);
    {
        // This outer bulk write spans all the writers, so the thread count must stay at 1 even
        // after each writer's own nested one has ended. It returns to the earlier value when this
        // scope closes.
        DuckDBService::BulkWrites bulk(service.get());
        EXPECT_EQ(threads(), 1);
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&, w] {
                DuckDBService::BulkWrites own(service.get());
                for (int i = 0; i < 10; ++i) {
                    // Four writers of ten rows use ids 0 to 9, 100 to 109 and so on up to 309,
                    // which gives the 40 rows counted at the end.
                    const int id = w * 100 + i;
                    EXPECT_TRUE(service
                                    ->executeInConcurrentTransaction([id](DuckDBConnection &c) {
                                        return c.execute(QStringLiteral("INSERT INTO "
                                                                        "session_mapping VALUES "
                                                                        "(%1, 'b%1')")
                                                             .arg(id));
                                    })
                                    .isSuccess());
                }
            });
        for (std::thread &t : writers)
            t.join();
        EXPECT_EQ(threads(), 1) << "a checkpoint left its own threads to the appends";
        EXPECT_EQ(QFileInfo::exists(wal) ? QFileInfo(wal).size() : 0, 0);
    }
    EXPECT_EQ(threads(), before);
    auto count = service->executeWithConnection([](DuckDBConnection &c) {
        return c.query(QStringLiteral("SELECT count(*) FROM session_mapping"));
    });
    ASSERT_TRUE(count.isSuccess());
    EXPECT_EQ(count.value().rows.front().front().toInt(), 40);
}

// The setting is only what the store reads back; the buffer pool's own limit is what a large
// write meets. Each bulk write must leave the pool the limit it found, whatever that was, and
// bulk writes one after another must not wear it down.
TEST_F(SampleStoreTest, bulk_writes_give_the_buffer_pool_back_the_limit_it_had)
{
    const auto read = [&](const char *sql) {
        auto r = service->executeWithConnection(
            [sql](DuckDBConnection &c) { return c.query(QString::fromLatin1(sql)); });
        return r.isSuccess() && !r.value().rows.empty()
            ? r.value().rows.front().front().toString().toStdString()
            : std::string("?");
    };
    // Asks the buffer pool through the database size report, while setting() below asks the
    // configuration. The two must agree before and after each bulk write.
    const auto pool = [&] {
        return read("SELECT memory_limit FROM pragma_database_size() "
                    "WHERE database_name = current_database()");
    };
    const auto setting = [&] { return read("SELECT current_setting('memory_limit')"); };
    // The store's default first, then limits another part of the process might have set.
    const std::vector<const char *> limits {nullptr, "1.5GiB", "700MB", "300000KiB"};
    for (const char *limit : limits) {
        SCOPED_TRACE(limit ? limit : "default");
        if (limit) {
            ASSERT_TRUE(
                service
                    ->executeWithConnection([limit](DuckDBConnection &c) {
                        return c.execute(
                            QStringLiteral("SET memory_limit = '%1'").arg(QLatin1String(limit)));
                    })
                    .isSuccess());
        }
        const std::string before = pool();
        ASSERT_NE(before, "?");
        EXPECT_EQ(setting(), before);
        // Repeats the bulk write because a small loss at each restore may not show after one round
        // but adds up over several.
        for (int round = 0; round < 3; ++round) {
            {
                DuckDBService::BulkWrites bulk(service.get());
                EXPECT_EQ(pool(), "256.0 MiB");
                // Writes from another thread, and so over another connection, while the main
                // thread holds the bulk write. CREATE OR REPLACE lets all 12 rounds, three for
                // each of four limits, reuse one table name.
                std::thread writer([&] {
                    EXPECT_TRUE(service
                                    ->executeInTransaction([](DuckDBConnection &c) {
                                        return c.execute(
                                            QStringLiteral("CREATE OR REPLACE TABLE bulk_probe AS "
                                                           "SELECT range AS v FROM range(1000)"));
                                    })
                                    .isSuccess());
                });
                writer.join();
            }
            EXPECT_EQ(pool(), before) << "after bulk write " << round + 1;
            EXPECT_EQ(setting(), before);
        }
    }
}

} // namespace
} // namespace velmora
