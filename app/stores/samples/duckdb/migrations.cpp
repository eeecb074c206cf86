#include "stores/samples/duckdb/migrations.h"

#include "core/foundation/logger.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velmora {
namespace {

const char kCreateMigrationTable[] = R"(CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY,
    name VARCHAR NOT NULL,
    applied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);)";

const char kCreateAllTables[] = R"(
CREATE TABLE IF NOT EXISTS schema_migrations (
    version INTEGER PRIMARY KEY,
    name VARCHAR NOT NULL,
    applied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);
CREATE SEQUENCE IF NOT EXISTS session_id_seq START 1;
CREATE SEQUENCE IF NOT EXISTS activity_id_seq START 1;
CREATE SEQUENCE IF NOT EXISTS sleep_id_seq START 1;
CREATE TABLE IF NOT EXISTS session_mapping (
    duckdb_session_id INTEGER PRIMARY KEY,
    sqlite_session_id VARCHAR NOT NULL UNIQUE
);
CREATE TABLE IF NOT EXISTS training_samples (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    altitude REAL,
    latitude DOUBLE,
    longitude DOUBLE,
    distance REAL,
    speed REAL,
    cadence USMALLINT,
    power USMALLINT,
    rr_interval REAL,
    steps INTEGER,
    active_energy REAL,
    effort_score REAL,
    estimated_effort_score REAL,
    physical_effort REAL,
    PRIMARY KEY (duckdb_session_id, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_training_time ON training_samples(timestamp);
CREATE TABLE IF NOT EXISTS activity_mapping (
    duckdb_activity_id INTEGER PRIMARY KEY,
    source UTINYINT NOT NULL,
    sqlite_activity_id VARCHAR NOT NULL,
    UNIQUE (source, sqlite_activity_id)
);
CREATE TABLE IF NOT EXISTS activity_samples (
    duckdb_activity_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    met REAL,
    activity_class UTINYINT,
    steps USMALLINT,
    zone_index UTINYINT,
    zone_duration INTEGER,
    hr UTINYINT,
    PRIMARY KEY (duckdb_activity_id, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_activity_time ON activity_samples(timestamp);
CREATE INDEX IF NOT EXISTS idx_activity_mapping_source ON activity_mapping(source, duckdb_activity_id);
CREATE TABLE IF NOT EXISTS sleep_mapping (
    duckdb_sleep_id INTEGER PRIMARY KEY,
    source UTINYINT NOT NULL,
    sqlite_sleep_id VARCHAR NOT NULL,
    UNIQUE (source, sqlite_sleep_id)
);
CREATE TABLE IF NOT EXISTS sleep_samples (
    duckdb_sleep_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    hrv USMALLINT,
    breathing_rate REAL,
    sleep_phase UTINYINT,
    spo2 UTINYINT,
    stress UTINYINT,
    movement REAL,
    PRIMARY KEY (duckdb_sleep_id, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_sleep_time ON sleep_samples(timestamp);
CREATE TABLE IF NOT EXISTS generic_period_samples (
    timestamp TIMESTAMP NOT NULL,
    value REAL NOT NULL,
    type UTINYINT NOT NULL,
    integration UTINYINT NOT NULL,
    PRIMARY KEY (type, integration, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_generic_period_time ON generic_period_samples(timestamp);
CREATE INDEX IF NOT EXISTS idx_generic_period_type_integration ON generic_period_samples(type, integration);
CREATE TABLE IF NOT EXISTS hr_samples (
    source UTINYINT NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT NOT NULL,
    PRIMARY KEY (source, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_hr_time ON hr_samples(timestamp);
CREATE INDEX IF NOT EXISTS idx_hr_source ON hr_samples(source);
CREATE TABLE IF NOT EXISTS met_samples (
    integration UTINYINT NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    met REAL NOT NULL,
    PRIMARY KEY (integration, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_met_time ON met_samples(timestamp);
CREATE INDEX IF NOT EXISTS idx_met_integration ON met_samples(integration);
CREATE TABLE IF NOT EXISTS step_samples (
    integration UTINYINT NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    steps USMALLINT NOT NULL,
    PRIMARY KEY (integration, timestamp)
);
CREATE INDEX IF NOT EXISTS idx_steps_time ON step_samples(timestamp);
CREATE INDEX IF NOT EXISTS idx_steps_integration ON step_samples(integration);
)";

const char kCreateRoutePoints[] = R"(
CREATE TABLE IF NOT EXISTS route_points (
    route_id VARCHAR NOT NULL,
    sequence INTEGER NOT NULL,
    latitude DOUBLE NOT NULL,
    longitude DOUBLE NOT NULL,
    elevation DOUBLE,
    distance_from_start DOUBLE,
    PRIMARY KEY (route_id, sequence)
);
CREATE INDEX IF NOT EXISTS idx_route_points_route_id ON route_points (route_id);
)";

const char kRunningColumns[] = R"(
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS running_stride_length REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS running_ground_contact_time REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS running_vertical_oscillation REAL;
)";

const char kCyclingColumns[] = R"(
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS stance_time_balance REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS left_right_balance REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS left_torque_effectiveness REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS right_torque_effectiveness REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS left_pedal_smoothness REAL;
ALTER TABLE training_samples ADD COLUMN IF NOT EXISTS right_pedal_smoothness REAL;
)";

// The writer replaces a session's rows in one transaction (delete, then one row per distinct
// time), so the table needs no key the store must keep up per row: without the primary key
// and the time index a sample takes a tenth of the space and an append a fraction of the
// time, and reads prune by the row groups' statistics, which hold because a session's rows
// are appended together. The rows are copied in their stored order, every column as it is.
const char kCompactTrainingSamples[] = R"(
CREATE TABLE training_samples_compact (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    altitude REAL,
    latitude DOUBLE,
    longitude DOUBLE,
    distance REAL,
    speed REAL,
    cadence USMALLINT,
    power USMALLINT,
    rr_interval REAL,
    steps INTEGER,
    active_energy REAL,
    effort_score REAL,
    estimated_effort_score REAL,
    physical_effort REAL,
    running_stride_length REAL,
    running_ground_contact_time REAL,
    running_vertical_oscillation REAL,
    stance_time_balance REAL,
    left_right_balance REAL,
    left_torque_effectiveness REAL,
    right_torque_effectiveness REAL,
    left_pedal_smoothness REAL,
    right_pedal_smoothness REAL
);
INSERT INTO training_samples_compact
SELECT duckdb_session_id, timestamp, hr, altitude, latitude, longitude, distance, speed, cadence,
       power, rr_interval, steps, active_energy, effort_score, estimated_effort_score,
       physical_effort, running_stride_length, running_ground_contact_time,
       running_vertical_oscillation, stance_time_balance, left_right_balance,
       left_torque_effectiveness, right_torque_effectiveness, left_pedal_smoothness,
       right_pedal_smoothness
FROM training_samples;
DROP INDEX IF EXISTS idx_training_time;
DROP TABLE training_samples;
ALTER TABLE training_samples_compact RENAME TO training_samples;
)";

// Positions as whole nanodegrees: consecutive fixes differ by little, so the store packs them
// as small deltas (about a fifth of the space a DOUBLE takes), and a nanodegree (0.1 mm) is
// far finer than any receiver. A position given to at most nine decimals reads back as the
// same double. `latitude` and `longitude` stay readable as degrees, computed on read.
// A stored coordinate that is not finite, or too large for the integer, becomes NULL.
const char kNanodegreePositions[] = R"(
CREATE TABLE training_samples_positions (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    altitude REAL,
    latitude_e9 BIGINT,
    longitude_e9 BIGINT,
    latitude DOUBLE GENERATED ALWAYS AS (latitude_e9 / 1e9) VIRTUAL,
    longitude DOUBLE GENERATED ALWAYS AS (longitude_e9 / 1e9) VIRTUAL,
    distance REAL,
    speed REAL,
    cadence USMALLINT,
    power USMALLINT,
    rr_interval REAL,
    steps INTEGER,
    active_energy REAL,
    effort_score REAL,
    estimated_effort_score REAL,
    physical_effort REAL,
    running_stride_length REAL,
    running_ground_contact_time REAL,
    running_vertical_oscillation REAL,
    stance_time_balance REAL,
    left_right_balance REAL,
    left_torque_effectiveness REAL,
    right_torque_effectiveness REAL,
    left_pedal_smoothness REAL,
    right_pedal_smoothness REAL
);
INSERT INTO training_samples_positions (duckdb_session_id, timestamp, hr, altitude, latitude_e9, longitude_e9,
       distance, speed, cadence, power, rr_interval, steps, active_energy, effort_score, estimated_effort_score,
       physical_effort, running_stride_length, running_ground_contact_time, running_vertical_oscillation,
       stance_time_balance, left_right_balance, left_torque_effectiveness, right_torque_effectiveness,
       left_pedal_smoothness, right_pedal_smoothness)
SELECT duckdb_session_id, timestamp, hr, altitude,
       CASE WHEN isfinite(latitude) AND abs(latitude) < 9.2e9 THEN CAST(round(latitude * 1e9) AS BIGINT) END,
       CASE WHEN isfinite(longitude) AND abs(longitude) < 9.2e9 THEN CAST(round(longitude * 1e9) AS BIGINT) END,
       distance, speed, cadence, power, rr_interval, steps, active_energy, effort_score,
       estimated_effort_score, physical_effort, running_stride_length, running_ground_contact_time,
       running_vertical_oscillation, stance_time_balance, left_right_balance, left_torque_effectiveness,
       right_torque_effectiveness, left_pedal_smoothness, right_pedal_smoothness
FROM training_samples;
DROP TABLE training_samples;
ALTER TABLE training_samples_positions RENAME TO training_samples;
)";

// Distance, speed and the effort score as whole hundredths (centimetres, centimetres a second):
// a float of a running total over a long ride has no room left for the store's decimal
// packing and takes four bytes a sample, where whole numbers that change little from one
// second to the next pack into one or two. A hundredth is finer than anything the app shows.
// The three stay readable under their names as REAL, computed on read.
//
// Heart rate by source and time keeps no key or indexes: their trees took nearly all of
// the table's space. Its writer replaces the readings of the times it saves (a delete,
// then an append, in one transaction), and reads of a time range prune by the row groups'
// statistics, which hold because the rows are kept in time order, as they are copied here.
const char kHundredthsAndPlainHeartRate[] = R"(
CREATE TABLE training_samples_hundredths (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    altitude REAL,
    latitude_e9 BIGINT,
    longitude_e9 BIGINT,
    latitude DOUBLE GENERATED ALWAYS AS (latitude_e9 / 1e9) VIRTUAL,
    longitude DOUBLE GENERATED ALWAYS AS (longitude_e9 / 1e9) VIRTUAL,
    distance_e2 INTEGER,
    speed_e2 INTEGER,
    distance REAL GENERATED ALWAYS AS (distance_e2 / 100) VIRTUAL,
    speed REAL GENERATED ALWAYS AS (speed_e2 / 100) VIRTUAL,
    cadence USMALLINT,
    power USMALLINT,
    rr_interval REAL,
    steps INTEGER,
    active_energy REAL,
    effort_score_e2 INTEGER,
    effort_score REAL GENERATED ALWAYS AS (effort_score_e2 / 100) VIRTUAL,
    estimated_effort_score REAL,
    physical_effort REAL,
    running_stride_length REAL,
    running_ground_contact_time REAL,
    running_vertical_oscillation REAL,
    stance_time_balance REAL,
    left_right_balance REAL,
    left_torque_effectiveness REAL,
    right_torque_effectiveness REAL,
    left_pedal_smoothness REAL,
    right_pedal_smoothness REAL
);
INSERT INTO training_samples_hundredths (duckdb_session_id, timestamp, hr, altitude, latitude_e9,
       longitude_e9, distance_e2, speed_e2, cadence, power, rr_interval, steps, active_energy,
       effort_score_e2, estimated_effort_score, physical_effort, running_stride_length,
       running_ground_contact_time, running_vertical_oscillation, stance_time_balance,
       left_right_balance, left_torque_effectiveness, right_torque_effectiveness,
       left_pedal_smoothness, right_pedal_smoothness)
SELECT duckdb_session_id, timestamp, hr, altitude, latitude_e9, longitude_e9,
       CASE WHEN isfinite(distance) AND abs(distance) < 2.1e7 THEN CAST(round(distance * 100) AS INTEGER) END,
       CASE WHEN isfinite(speed) AND abs(speed) < 2.1e7 THEN CAST(round(speed * 100) AS INTEGER) END,
       cadence, power, rr_interval, steps, active_energy,
       CASE WHEN isfinite(effort_score) AND abs(effort_score) < 2.1e7 THEN CAST(round(effort_score * 100) AS INTEGER) END,
       estimated_effort_score, physical_effort, running_stride_length, running_ground_contact_time,
       running_vertical_oscillation, stance_time_balance, left_right_balance, left_torque_effectiveness,
       right_torque_effectiveness, left_pedal_smoothness, right_pedal_smoothness
FROM training_samples;
DROP TABLE training_samples;
ALTER TABLE training_samples_hundredths RENAME TO training_samples;
CREATE TABLE hr_samples_plain (
    source UTINYINT NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT NOT NULL
);
INSERT INTO hr_samples_plain SELECT source, timestamp, hr FROM hr_samples ORDER BY source, timestamp;
DROP INDEX IF EXISTS idx_hr_time;
DROP INDEX IF EXISTS idx_hr_source;
DROP TABLE hr_samples;
ALTER TABLE hr_samples_plain RENAME TO hr_samples;
)";

// The fourteen series a ride from a bike computer leaves empty (rr intervals, steps, energy, the
// estimated and physical effort, the running dynamics, the pedal and torque balances) in a table
// of their own, a row only for a time that holds one of them: written as nulls with every sample
// they were half of a save's cost in the store. The main rows are copied in their stored order,
// so a session's rows stay together and the row groups' statistics hold.
const char kSampleExtrasApart[] = R"(
CREATE TABLE training_samples_main (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    hr UTINYINT,
    altitude REAL,
    latitude_e9 BIGINT,
    longitude_e9 BIGINT,
    latitude DOUBLE GENERATED ALWAYS AS (latitude_e9 / 1e9) VIRTUAL,
    longitude DOUBLE GENERATED ALWAYS AS (longitude_e9 / 1e9) VIRTUAL,
    distance_e2 INTEGER,
    speed_e2 INTEGER,
    distance REAL GENERATED ALWAYS AS (distance_e2 / 100) VIRTUAL,
    speed REAL GENERATED ALWAYS AS (speed_e2 / 100) VIRTUAL,
    cadence USMALLINT,
    power USMALLINT,
    effort_score_e2 INTEGER,
    effort_score REAL GENERATED ALWAYS AS (effort_score_e2 / 100) VIRTUAL
);
CREATE TABLE training_sample_extras (
    duckdb_session_id INTEGER NOT NULL,
    timestamp TIMESTAMP NOT NULL,
    rr_interval REAL,
    steps INTEGER,
    active_energy REAL,
    estimated_effort_score REAL,
    physical_effort REAL,
    running_stride_length REAL,
    running_ground_contact_time REAL,
    running_vertical_oscillation REAL,
    stance_time_balance REAL,
    left_right_balance REAL,
    left_torque_effectiveness REAL,
    right_torque_effectiveness REAL,
    left_pedal_smoothness REAL,
    right_pedal_smoothness REAL
);
INSERT INTO training_sample_extras
SELECT duckdb_session_id, timestamp, rr_interval, steps, active_energy, estimated_effort_score,
       physical_effort, running_stride_length, running_ground_contact_time,
       running_vertical_oscillation, stance_time_balance, left_right_balance,
       left_torque_effectiveness, right_torque_effectiveness, left_pedal_smoothness,
       right_pedal_smoothness
FROM training_samples
WHERE rr_interval IS NOT NULL OR steps IS NOT NULL OR active_energy IS NOT NULL
   OR estimated_effort_score IS NOT NULL OR physical_effort IS NOT NULL
   OR running_stride_length IS NOT NULL OR running_ground_contact_time IS NOT NULL
   OR running_vertical_oscillation IS NOT NULL OR stance_time_balance IS NOT NULL
   OR left_right_balance IS NOT NULL OR left_torque_effectiveness IS NOT NULL
   OR right_torque_effectiveness IS NOT NULL OR left_pedal_smoothness IS NOT NULL
   OR right_pedal_smoothness IS NOT NULL;
INSERT INTO training_samples_main (duckdb_session_id, timestamp, hr, altitude, latitude_e9,
       longitude_e9, distance_e2, speed_e2, cadence, power, effort_score_e2)
SELECT duckdb_session_id, timestamp, hr, altitude, latitude_e9, longitude_e9, distance_e2,
       speed_e2, cadence, power, effort_score_e2
FROM training_samples;
DROP TABLE training_samples;
ALTER TABLE training_samples_main RENAME TO training_samples;
)";

// Zone times of a year of sessions walked every heart rate, speed or power sample of it. A
// session's seconds at each stored value of the three (series 0, 1 with speed in hundredths, 2)
// are kept instead, written with its samples. A row without a value marks the (session, series)
// set whole, so a session with no heart rate is told apart from one not summed; in the same
// table, a save pays for one more delete and append, not two. The step sums every stored session
// in its own transaction, afresh when it runs again.
const char kSecondsAtValues[] = R"(
CREATE TABLE IF NOT EXISTS training_sample_seconds (
    duckdb_session_id INTEGER NOT NULL,
    series UTINYINT NOT NULL,
    value INTEGER,
    seconds BIGINT
);
)";

VoidResult sumEveryStoredSession(DuckDBConnection &connection)
{
    // At this version the stored rows still had the readers' name.
    return sumStoredSecondsAtValues(connection, std::nullopt, "training_samples");
}

// The values in their units (degrees, metres, metres a second, the effort score) are no longer
// columns of the stored table but of a view over it with the old name: DuckDB checked the
// computed columns of every chunk a save appended, a fifth of the save's time. The view gives
// readers the same columns, types and values, and a filter on it still prunes the table's row
// groups. Only the catalog changes, no row is copied. Writers write the table.
const char kTrainingSampleRowsAndView[] = R"(
ALTER TABLE training_samples RENAME TO training_sample_rows;
ALTER TABLE training_sample_rows DROP COLUMN latitude;
ALTER TABLE training_sample_rows DROP COLUMN longitude;
ALTER TABLE training_sample_rows DROP COLUMN distance;
ALTER TABLE training_sample_rows DROP COLUMN speed;
ALTER TABLE training_sample_rows DROP COLUMN effort_score;
CREATE VIEW training_samples AS
SELECT duckdb_session_id, timestamp, hr, altitude, latitude_e9, longitude_e9,
       CAST(latitude_e9 / 1e9 AS DOUBLE) AS latitude,
       CAST(longitude_e9 / 1e9 AS DOUBLE) AS longitude,
       distance_e2, speed_e2,
       CAST(distance_e2 / 100 AS REAL) AS distance,
       CAST(speed_e2 / 100 AS REAL) AS speed,
       cadence, power, effort_score_e2,
       CAST(effort_score_e2 / 100 AS REAL) AS effort_score
FROM training_sample_rows;
)";

// The load around a session walked about 120 days of effort scores at every opening of its
// details. Each session's total is kept instead, written with its samples; the step walks every
// stored session once, in its own transaction.
const char kSessionEffortTotals[] = R"(
CREATE TABLE IF NOT EXISTS training_sample_effort (
    duckdb_session_id INTEGER NOT NULL,
    first_us BIGINT,
    last_us BIGINT,
    total DOUBLE
);
)";

VoidResult totalEveryStoredSession(DuckDBConnection &connection)
{
    return storeSessionEffortTotals(connection, std::nullopt);
}

} // namespace

const std::vector<DuckDBMigration> &duckDBMigrations()
{
    static const std::vector<DuckDBMigration> list = {
        {1, QStringLiteral("create_all_tables"), QString::fromUtf8(kCreateAllTables)},
        {3, QStringLiteral("create_route_points_table"), QString::fromUtf8(kCreateRoutePoints)},
        {4, QStringLiteral("add_running_biomechanics_columns"), QString::fromUtf8(kRunningColumns)},
        {5, QStringLiteral("add_cycling_biomechanics_columns"), QString::fromUtf8(kCyclingColumns)},
        {6, QStringLiteral("compact_training_samples"), QString::fromUtf8(kCompactTrainingSamples),
            true},
        {7, QStringLiteral("nanodegree_training_positions"),
            QString::fromUtf8(kNanodegreePositions), true},
        {8, QStringLiteral("hundredths_and_plain_heart_rate"),
            QString::fromUtf8(kHundredthsAndPlainHeartRate), true},
        {9, QStringLiteral("sample_extras_apart"), QString::fromUtf8(kSampleExtrasApart), true},
        {10, QStringLiteral("seconds_at_values"), QString::fromUtf8(kSecondsAtValues), true,
            &sumEveryStoredSession},
        {11, QStringLiteral("training_sample_rows_and_view"),
            QString::fromUtf8(kTrainingSampleRowsAndView), true, nullptr, true},
        {12, QStringLiteral("session_effort_totals"), QString::fromUtf8(kSessionEffortTotals), true,
            &totalEveryStoredSession},
    };
    return list;
}

int currentSchemaVersion(DuckDBConnection &connection)
{
    auto rows = connection.query(
        QStringLiteral("SELECT MAX(version) as max_version FROM schema_migrations"));
    if (rows.isFailure() || rows.value().rows.empty())
        return 0;
    const Value &v = rows.value().rows.front().front();
    return v.isNull() ? 0 : int(v.toInt());
}

namespace {

// A step that rebuilds a table copies its rows, leaving the old ones' space free in the file; one
// that only adds rows derived from the others, or changes only the catalog, frees none.
bool freesSpace(const DuckDBMigration &m)
{
    return m.inOneTransaction && !m.fill && !m.catalogOnly;
}

QString catalogStepMarkPath(const QString &storePath)
{
    return storePath + QStringLiteral(".catalog-step");
}

// On the disk, with its directory entry, before the work it marks begins.
bool writeDurableMark(const QString &mark)
{
    QFile file(mark);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("1\n") != 2)
        return false;
    file.close();
    return FileVerificationUtils::syncFileToDisk(mark)
        && FileVerificationUtils::syncFileToDisk(QFileInfo(mark).absolutePath());
}

} // namespace

QString compactionPendingMarkPath(const QString &storePath)
{
    return storePath + QStringLiteral(".compact-pending");
}

void discardInterruptedCatalogStep(const QString &storePath)
{
    const QString mark = catalogStepMarkPath(storePath);
    if (storePath.isEmpty() || !QFile::exists(mark))
        return;
    getLogger("samples").warning(
        QStringLiteral("An interrupted sample-store upgrade step runs again"));
    QFile::remove(storePath + QStringLiteral(".wal"));
    FileVerificationUtils::syncFileToDisk(QFileInfo(storePath).absolutePath());
    QFile::remove(mark);
}

VoidResult runMigrations(DuckDBConnection &connection, int upToVersion, bool *rebuilt,
    const QString &storePath, bool newStore)
{
    if (rebuilt)
        *rebuilt = false;
    Logger &log = getLogger("samples");
    if (auto made = connection.execute(QString::fromUtf8(kCreateMigrationTable)); made.isFailure())
        return made;
    const int current = currentSchemaVersion(connection);
    std::vector<const DuckDBMigration *> pending;
    for (const DuckDBMigration &m : duckDBMigrations())
        if (m.version > current && m.version <= upToVersion)
            pending.push_back(&m);
    if (pending.empty())
        return {};
    log.info(QStringLiteral("Running %1 DuckDB migrations (from version %2)")
                 .arg(pending.size())
                 .arg(current));
    if (rebuilt && !storePath.isEmpty()
        && std::any_of(
            pending.begin(), pending.end(), [](const DuckDBMigration *m) { return freesSpace(*m); })
        && !writeDurableMark(compactionPendingMarkPath(storePath)))
        log.warning(
            QStringLiteral("Cannot mark the sample store for compaction after its upgrade"));
    for (const DuckDBMigration *m : pending) {
        log.debug(QStringLiteral("Applying migration %1: %2").arg(m->version).arg(m->name));
        VoidResult applied;
        // Everything before this step goes into the file first, so the log holds this step alone.
        const bool markLog = m->catalogOnly && !storePath.isEmpty() && !newStore
            && connection.execute(QStringLiteral("CHECKPOINT")).isSuccess()
            && writeDurableMark(catalogStepMarkPath(storePath));
        if (m->inOneTransaction)
            applied = connection.execute(QStringLiteral("BEGIN TRANSACTION"));
        if (applied.isSuccess())
            applied = connection.execute(m->sql);
        if (applied.isSuccess() && m->fill)
            applied = m->fill(connection);
        if (applied.isSuccess()) {
            auto recorded = connection.query(
                QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) "
                               "VALUES (?, ?, CURRENT_TIMESTAMP)"),
                {Value(m->version), Value(m->name)});
            if (recorded.isFailure())
                applied = recorded.error();
        }
        if (m->inOneTransaction) {
            if (applied.isSuccess()) {
                waitAtFaultPoint("sample-store-migration-before-commit");
                applied = connection.execute(QStringLiteral("COMMIT"));
            }
            if (applied.isFailure())
                (void)connection.execute(QStringLiteral("ROLLBACK"));
        }
        if (applied.isFailure()) {
            log.error(
                QStringLiteral("Failed to apply migration %1: %2").arg(m->version).arg(m->name),
                applied.error().message);
            return applied;
        }
        if (markLog) {
            waitAtFaultPoint("sample-store-catalog-step-before-checkpoint");
            // Left in place when the checkpoint fails: the next opening runs the step again.
            if (connection.execute(QStringLiteral("CHECKPOINT")).isSuccess())
                QFile::remove(catalogStepMarkPath(storePath));
        }
        log.info(QStringLiteral("Migration %1 applied successfully").arg(m->version));
        // Each step is folded into the file at once, so the next opening replays little. The
        // one kind of step whose log cannot be replayed (a catalog-only step: a column change
        // of a table with computed columns) ran under its mark above, which also covers a kill
        // inside a checkpoint. A new store's log is never replayed: a kill throws it away.
        if (!newStore)
            if (VoidResult folded = connection.execute(QStringLiteral("CHECKPOINT"));
                folded.isFailure())
                log.warning(
                    QStringLiteral("Could not checkpoint after migration %1").arg(m->version),
                    folded.error().message);
        if (rebuilt && freesSpace(*m))
            *rebuilt = true;
    }
    // All of a new store's steps at once; it is moved into its place only with an empty log.
    if (newStore)
        if (VoidResult folded = connection.execute(QStringLiteral("CHECKPOINT"));
            folded.isFailure())
            return folded;
    waitAtFaultPoint("sample-store-migrations-committed");
    log.info(QStringLiteral("DuckDB schema updated to version %1")
                 .arg(currentSchemaVersion(connection)));
    return {};
}

} // namespace velmora
