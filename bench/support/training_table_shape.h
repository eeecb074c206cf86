#pragma once

// Earlier shapes of the training sample table, so a benchmark can run the same work on them
// and on the table as the store creates it now, side by side.
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/migrations.h"

#include <duckdb.h>

namespace velmora::bench {

/// 5: the table with a primary key on session and time and a time index, as before version 6
/// (with today's columns, so the writer can fill it; the view of the values in their units
/// stays over it); 6 or more: as the store creates it now (no key, the series a ride from a
/// bike computer leaves empty in a side table). Call on an empty, initialised store.
inline VoidResult useTrainingTableShape(DuckDBService &service, int shape)
{
    if (shape >= 6)
        return {};
    return service.executeInTransaction([](DuckDBConnection &c) {
        return c.execute(QStringLiteral(R"(
DROP TABLE training_sample_rows;
CREATE TABLE training_sample_rows (
    duckdb_session_id INTEGER NOT NULL, timestamp TIMESTAMP NOT NULL, hr UTINYINT, altitude REAL,
    latitude_e9 BIGINT, longitude_e9 BIGINT, distance_e2 INTEGER, speed_e2 INTEGER,
    cadence USMALLINT, power USMALLINT, effort_score_e2 INTEGER,
    PRIMARY KEY (duckdb_session_id, timestamp));
CREATE INDEX idx_training_time ON training_sample_rows(timestamp);
)"));
    });
}

/// The table as version 6 left it: no index, positions as DOUBLE degrees. Only SQL fills can
/// write it (the writer stores positions as nanodegrees). It takes the place of today's table
/// and of the view over it. Call on an empty, initialised store.
inline VoidResult useDoublePositionTrainingTable(DuckDBService &service)
{
    return service.executeInTransaction([](DuckDBConnection &c) {
        return c.execute(QStringLiteral(R"(
DROP VIEW training_samples;
DROP TABLE training_sample_rows;
CREATE TABLE training_samples (
    duckdb_session_id INTEGER NOT NULL, timestamp TIMESTAMP NOT NULL, hr UTINYINT, altitude REAL,
    latitude DOUBLE, longitude DOUBLE, distance REAL, speed REAL, cadence USMALLINT, power USMALLINT,
    rr_interval REAL, steps INTEGER, active_energy REAL, effort_score REAL, estimated_effort_score REAL,
    physical_effort REAL, running_stride_length REAL, running_ground_contact_time REAL,
    running_vertical_oscillation REAL, stance_time_balance REAL, left_right_balance REAL,
    left_torque_effectiveness REAL, right_torque_effectiveness REAL, left_pedal_smoothness REAL,
    right_pedal_smoothness REAL);
)"));
    });
}

/// A store file as a build at `version` left it: the schema steps up to it, each committed with
/// its record as that build committed them, then `fill` (SQL over that version's tables).
inline VoidResult makeStoreAtVersion(const QString &file, int version, const QString &fill)
{
    duckdb_database db = nullptr;
    duckdb_connection con = nullptr;
    const QByteArray path = file.toUtf8();
    if (duckdb_open(path.constData(), &db) != DuckDBSuccess)
        return Failure(QStringLiteral("cannot open %1").arg(file));
    QString failure;
    auto run = [&](const QString &sql) {
        if (!failure.isEmpty())
            return;
        duckdb_result r;
        const QByteArray text = sql.toUtf8();
        if (duckdb_query(con, text.constData(), &r) != DuckDBSuccess)
            failure = QString::fromUtf8(duckdb_result_error(&r));
        duckdb_destroy_result(&r);
    };
    if (duckdb_connect(db, &con) != DuckDBSuccess)
        failure = QStringLiteral("cannot connect to %1").arg(file);
    run(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                       "name VARCHAR NOT NULL, applied_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)"));
    for (const DuckDBMigration &m : duckDBMigrations()) {
        if (m.version > version)
            break;
        run(QStringLiteral("BEGIN TRANSACTION; %1; INSERT INTO schema_migrations (version, name) "
                           "VALUES (%2, '%3'); COMMIT")
                .arg(m.sql)
                .arg(m.version)
                .arg(m.name));
    }
    run(fill);
    run(QStringLiteral("CHECKPOINT"));
    if (con)
        duckdb_disconnect(&con);
    duckdb_close(&db);
    if (!failure.isEmpty())
        return Failure(failure);
    return {};
}

} // namespace velmora::bench
