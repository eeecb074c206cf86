/*
 * Checks how a training session is cut to a time window: which laps and segments survive, how
 * their edges move, and which totals are recomputed or carried over. A builder makes a session
 * with one segment and minute samples whose values follow from the minute, so each expected figure
 * can be derived from the window. The tests then move the window inside a lap, onto lap edges,
 * past the end of the recording and across two segments.
 */
#include "features/analytics/session_trimmer/session_trimmer.h"
#include "stores/training/model/training_session.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

DateTime at(int hour, int minute)
{
    return DateTime::utc(2025, 3, 1, hour, minute);
}

/// One lap per [start, end) pair, minute samples: hr 140 + minute % 10, distance 100 m a minute.
TrainingSession sessionWithLaps(const std::vector<std::pair<DateTime, DateTime>> &lapTimes)
{
    // The list must not be empty and must be in time order, since its first start and last end
    // become the bounds of session and segment.
    const DateTime start = lapTimes.front().first, end = lapTimes.back().second;
    TrainingSession session(QStringLiteral("s"), QStringLiteral("Running"), QStringLiteral("fit"),
        start, start, end, end.difference(start));
    session.caloriesTotal = 700;
    session.ascentTotal = 120;
    TrainingSubSession segment(QStringLiteral("seg"), start, end, end.difference(start));
    int index = 0;
    for (const auto &[lapStart, lapEnd] : lapTimes) {
        Lap lap(QString::number(index++), lapStart, lapEnd, lapEnd.difference(lapStart));
        // The lap's end is included: an hour has 61 samples, and two adjoining laps both hold one
        // for the minute they share.
        for (DateTime t = lapStart; !(lapEnd < t); t = t.add(Duration::seconds(60))) {
            // Minutes count from the session's start, not the lap's, so distance keeps growing
            // from lap to lap: one starting at minute 20 begins at 2000 m.
            const int64_t minute = t.difference(start).inSeconds() / 60;
            lap.hrSamples.emplace(t, 140 + minute % 10);
            lap.distanceSamples.emplace(t, 100.0 * double(minute));
        }
        // The lap's subSessionId is not set here, so the tests that find it filled in see the
        // trimmer's work.
        segment.laps.push_back(lap);
    }
    session.sessions.push_back(segment);
    return session;
}

} // namespace

TEST(SessionTrimmer, a_one_lap_hour_trimmed_inside_moves_every_edge_to_the_window)
{
    const auto session = sessionWithLaps({{at(10, 0), at(11, 0)}});
    const auto trimmed = trimTrainingSession(session, at(10, 10), at(10, 50));

    ASSERT_EQ(trimmed.sessions.size(), 1u);
    ASSERT_EQ(trimmed.sessions.front().laps.size(), 1u);
    const Lap &lap = trimmed.sessions.front().laps.front();
    // Session, segment and lap must all report the same window, with a duration that matches their
    // edges.
    for (const auto &[start, end, duration] :
        {std::tuple {trimmed.startTime, trimmed.endTime, trimmed.duration},
            std::tuple {trimmed.sessions.front().startTime, trimmed.sessions.front().endTime,
                trimmed.sessions.front().duration},
            std::tuple {lap.startTime, lap.endTime, lap.duration}}) {
        EXPECT_EQ(start, at(10, 10));
        EXPECT_EQ(end, at(10, 50));
        EXPECT_EQ(duration.inSeconds(), 2400);
    }
    // Samples at both edges are kept.
    ASSERT_EQ(lap.hrSamples.size(), 41u);
    EXPECT_EQ(lap.hrSamples.begin()->first, at(10, 10));
    EXPECT_EQ(std::prev(lap.hrSamples.end())->first, at(10, 50));
    // Cumulative distance is the last reading in the window, not rebased.
    EXPECT_DOUBLE_EQ(lap.totalDistance, 5000.0);
    // Minute 50 reads 5000 m; subtracting the reading of minute 10 would give 4000.
    EXPECT_DOUBLE_EQ(trimmed.totalDistance, 5000.0);
    // Calories and ascent have no samples here and are carried over whole, not scaled to the 40
    // minutes kept.
    EXPECT_EQ(trimmed.caloriesTotal, 700);
    EXPECT_DOUBLE_EQ(trimmed.ascentTotal, 120.0);
    // The input is unchanged.
    EXPECT_EQ(session.sessions.front().laps.front().hrSamples.size(), 61u);
}

TEST(SessionTrimmer, laps_touching_the_window_edges_are_kept_as_zero_length_laps)
{
    const auto session = sessionWithLaps(
        {{at(10, 0), at(10, 20)}, {at(10, 20), at(10, 40)}, {at(10, 40), at(11, 0)}});
    const auto trimmed = trimTrainingSession(session, at(10, 20), at(10, 40));
    const auto &laps = trimmed.sessions.front().laps;
    ASSERT_EQ(laps.size(), 3u);
    EXPECT_EQ(laps[0].startTime, at(10, 20));
    EXPECT_EQ(laps[0].duration.inSeconds(), 0);
    // The sample of the shared minute 20 lies on the window's edge, so the first lap keeps it too.
    EXPECT_EQ(laps[0].hrSamples.size(), 1u);
    EXPECT_EQ(laps[1].duration.inSeconds(), 1200);
    EXPECT_EQ(laps[2].endTime, at(10, 40));
    EXPECT_EQ(laps[2].duration.inSeconds(), 0);
    EXPECT_EQ(laps[2].hrSamples.size(), 1u);
    EXPECT_EQ(laps[1].subSessionId, trimmed.sessions.front().id);
}

TEST(SessionTrimmer, a_window_inside_one_lap_keeps_only_that_lap_with_its_sample_aggregates)
{
    const auto session = sessionWithLaps(
        {{at(10, 0), at(10, 20)}, {at(10, 21), at(10, 40)}, {at(10, 41), at(11, 0)}});
    // Minutes 30..32: hr 140, 141, 142.
    const auto trimmed = trimTrainingSession(session, at(10, 30), at(10, 32));
    const auto &laps = trimmed.sessions.front().laps;
    ASSERT_EQ(laps.size(), 1u);
    // Ids are numbered from 0 by the builder: the middle lap survives under its old id and is not
    // renumbered.
    EXPECT_EQ(laps[0].id, "1");
    EXPECT_EQ(laps[0].startTime, at(10, 30));
    EXPECT_EQ(laps[0].endTime, at(10, 32));
    // The builder sets no heart rate figures on the lap, so these come from the three samples
    // left.
    EXPECT_EQ(laps[0].hrAverage, 141);
    EXPECT_EQ(laps[0].hrMax, 142);
    EXPECT_EQ(trimmed.hrMax, 142);
}

TEST(SessionTrimmer, a_single_segment_is_kept_even_outside_the_window)
{
    const auto session = sessionWithLaps({{at(10, 0), at(11, 0)}});
    const auto trimmed = trimTrainingSession(session, at(12, 0), at(12, 30));
    ASSERT_EQ(trimmed.sessions.size(), 1u);
    // The segment remains as an empty shell: its laps are gone, and with no samples the heart rate
    // and distance are 0.
    EXPECT_TRUE(trimmed.sessions.front().laps.empty());
    EXPECT_EQ(trimmed.hrAverage, 0);
    EXPECT_DOUBLE_EQ(trimmed.totalDistance, 0.0);
    // The duration is the window's own half hour, although nothing was recorded in it.
    EXPECT_EQ(trimmed.duration.inSeconds(), 1800);
}

TEST(SessionTrimmer, several_kept_segments_get_distinct_ids)
{
    auto session = sessionWithLaps({{at(10, 0), at(10, 30)}});
    // The segment is copied out of the temporary session, so it outlives it.
    auto second = sessionWithLaps({{at(10, 30), at(11, 0)}}).sessions.front();
    second.id = QStringLiteral("seg2");
    session.sessions.push_back(second);
    const auto trimmed = trimTrainingSession(session, at(10, 10), at(10, 50));
    ASSERT_EQ(trimmed.sessions.size(), 2u);
    EXPECT_NE(trimmed.sessions[0].id, trimmed.sessions[1].id);
    EXPECT_EQ(trimmed.sessions[1].laps.front().subSessionId, trimmed.sessions[1].id);
    // Only edges outside the window move: the second segment is cut from 11:00 to 10:50, while the
    // first keeps its end at 10:30.
    EXPECT_EQ(trimmed.sessions[1].endTime, at(10, 50));
    EXPECT_EQ(trimmed.sessions[0].endTime, at(10, 30));
}
