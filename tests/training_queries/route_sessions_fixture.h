/*
 * Builds training sessions with predictable GPS tracks and saves them into real stores for query
 * tests. buildSession turns a SessionSpec into a session with one segment, its laps and evenly
 * spaced samples, and store saves the result through m_repo. SetUp has to run before store, since
 * it opens the stores and creates the repository.
 */
#pragma once

#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/session_stores_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace velmora::route_test {

inline DateTime utcAt(int64_t secondsSinceEpoch)
{
    return DateTime::fromSecondsSinceEpoch(secondsSinceEpoch, true);
}

constexpr int64_t kDayStart = 1767254400; // 2026-01-01 08:00 UTC

/// A stored test session with a straight GPS track.
struct SessionSpec
{
    // The tests set these fields with designated initializers, which must follow declaration
    // order, so moving a field can break their build.
    QString id;
    QString type = QStringLiteral("running");
    QString integration = QStringLiteral("garmin");
    int64_t startSec = kDayStart;
    int64_t durationSec = 3600;
    double distanceM = 10000;
    int64_t hrAverage = 150;
    int64_t calories = 500;
    /// Positions spread evenly over the session; none when 0.
    int positionCount = 30;
    double startLatitude = 60.1;
    double startLongitude = 24.9;
    double stepDeg = 0.0005;
    int lapCount = 1;
    bool withSegmentRow = true;
};

inline TrainingSession buildSession(const SessionSpec &spec)
{
    const int64_t end = spec.startSec + spec.durationSec;
    TrainingSession s(spec.id, spec.type, spec.integration,
        DateTime::fromLocalDate(QDate(2026, 1, 1)), utcAt(spec.startSec), utcAt(end),
        Duration::seconds(spec.durationSec));
    s.totalDistance = spec.distanceM;
    s.hrAverage = spec.hrAverage;
    s.caloriesTotal = spec.calories;
    TrainingSubSession segment(QStringLiteral("seg"), s.startTime, s.endTime, s.duration);
    segment.sessionId = spec.id;
    segment.type = spec.type;
    // lapCount must be at least 1, as it divides here. Two laps in 3600 s get 1800 s each, from
    // second 0 to 1799 and from 1800 to 3599.
    const int64_t lapLength = spec.durationSec / spec.lapCount;
    for (int l = 0; l < spec.lapCount; ++l) {
        const int64_t lapStart = spec.startSec + l * lapLength;
        Lap lap(QStringLiteral("lap%1").arg(l), utcAt(lapStart), utcAt(lapStart + lapLength - 1),
            Duration::seconds(lapLength));
        lap.sessionId = spec.id;
        lap.subSessionId = QStringLiteral("seg");
        segment.laps.push_back(lap);
    }
    // Each position goes to the lap its time falls in.
    for (int i = 0; i < spec.positionCount; ++i) {
        // Rounds down to whole seconds: 30 positions in an hour fall at 0, 119, 239 and so on up
        // to 3479.
        const int64_t t
            = spec.startSec + (spec.durationSec - 1) * i / std::max(1, spec.positionCount);
        // A remainder in the lap division can point past the last lap: 11 s in 3 laps gives
        // lapLength 3, so second 9 yields index 3, which is held to 2.
        const size_t lap
            = std::min<size_t>(size_t((t - spec.startSec) / lapLength), segment.laps.size() - 1);
        segment.laps[lap].positionSamples[utcAt(t)] = GeoPosition {
            spec.startLatitude + spec.stepDeg * i, spec.startLongitude + spec.stepDeg * i};
        segment.laps[lap].hrSamples[utcAt(t)] = spec.hrAverage;
    }
    // Without the segment, its laps and samples stay out of the session too.
    if (spec.withSegmentRow)
        s.sessions = {segment};
    return s;
}

/// Both stores in a fresh folder and the repository that fills them.
class RouteSessionsTest : public test::SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        // A fatal failure inside openStores returns only from openStores, so it is checked before
        // the stores are used.
        if (HasFatalFailure())
            return;
        m_samples->setCheckpointAfterWrites(false);
        m_repo = std::make_unique<TrainingSessionRepository>(*m_db, m_samples);
    }

    void store(const SessionSpec &spec) { store(buildSession(spec)); }
    void store(const TrainingSession &session)
    {
        auto saved = m_repo->save(session);
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    }

    std::unique_ptr<TrainingSessionRepository> m_repo;
};

} // namespace velmora::route_test
