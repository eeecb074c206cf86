#pragma once

// Small FIT activity files of the shapes real devices write and the reader must keep whole: a lap
// that starts before its sub-session, records past the last lap's end, a chained file, a data
// record of a local id never defined, a workout file.

#include "core/foundation/types/date_time.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "models/fit/profile/messages/workout_message.h"
#include "models/fit/utils/crc.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmora::test {

/// 2024-06-01 07:00:00 UTC.
inline const DateTime kFitFixtureStart = DateTime::utc(2024, 6, 1, 7, 0);

/// Writes an activity file message by message; times are seconds from kFitFixtureStart. Each
/// fixture below is created at its own second, so that each is a session of its own.
struct FitActivityWriter
{
    FitFileBuilder builder;

    static int64_t ms(double offsetSec)
    {
        return kFitFixtureStart.millisecondsSinceEpoch() + int64_t(offsetSec * 1000);
    }
    FitActivityWriter &fileId(int64_t type = 4, int64_t maker = 1, double createdSec = 0)
    {
        FileIdMessage m;
        EXPECT_TRUE(m.setValue(0, type));
        EXPECT_TRUE(m.setValue(1, maker));
        EXPECT_TRUE(m.setValue(2, int64_t(3113)));
        EXPECT_TRUE(m.setValue(4, ms(createdSec)));
        EXPECT_TRUE(builder.add(m));
        return *this;
    }
    /// One record a second over [fromSec, toSec], heart rate and speed changing with time.
    FitActivityWriter &records(int64_t fromSec, int64_t toSec, int64_t everySec = 1)
    {
        for (int64_t t = fromSec; t <= toSec; t += everySec) {
            RecordMessage m;
            EXPECT_TRUE(m.setValue(253, ms(double(t))));
            EXPECT_TRUE(m.setValue(3, int64_t(100 + (t * 7) % 60)));
            EXPECT_TRUE(m.setValue(6, 2.0 + double(t % 13) / 10));
            EXPECT_TRUE(m.setValue(5, double(t) * 2.5));
            EXPECT_TRUE(m.setValue(7, int64_t(150 + (t * 11) % 90)));
            EXPECT_TRUE(builder.add(m));
        }
        return *this;
    }
    FitActivityWriter &lap(double startSec, double elapsedSec, double distance = 0)
    {
        LapMessage m;
        EXPECT_TRUE(m.setValue(253, ms(startSec + elapsedSec)));
        EXPECT_TRUE(m.setValue(2, ms(startSec)));
        EXPECT_TRUE(m.setValue(7, elapsedSec));
        EXPECT_TRUE(m.setValue(8, elapsedSec));
        EXPECT_TRUE(m.setValue(9, distance));
        EXPECT_TRUE(builder.add(m));
        return *this;
    }
    FitActivityWriter &session(double startSec, double elapsedSec, int64_t sport,
        double distance = 0, int64_t calories = 0)
    {
        SessionMessage m;
        EXPECT_TRUE(m.setValue(253, ms(startSec + elapsedSec)));
        EXPECT_TRUE(m.setValue(2, ms(startSec)));
        EXPECT_TRUE(m.setValue(7, elapsedSec));
        EXPECT_TRUE(m.setValue(8, elapsedSec));
        EXPECT_TRUE(m.setValue(5, sport));
        EXPECT_TRUE(m.setValue(9, distance));
        EXPECT_TRUE(m.setValue(11, calories));
        EXPECT_TRUE(builder.add(m));
        return *this;
    }
    QByteArray bytes() const
    {
        auto file = builder.build();
        EXPECT_TRUE(file.isSuccess());
        if (!file.isSuccess())
            return {};
        auto out = file.value().toBytes();
        EXPECT_TRUE(out.isSuccess());
        return out.isSuccess() ? out.value() : QByteArray();
    }
};

/// A two-leg file whose first lap and first records start 45 s before its first sub-session,
/// as a multisport watch writes when the leg was started before the activity.
inline QByteArray fitLapBeforeItsSession()
{
    FitActivityWriter w;
    w.fileId().records(0, 600, 5);
    w.lap(0, 300, 750).lap(300, 300, 750);
    w.session(45, 255, 1, 750, 40).session(300, 300, 2, 750, 60);
    return w.bytes();
}

/// One session whose laps end before its last records: the last lap's end is 0.6 s short of a
/// record, and ten more records follow it.
inline QByteArray fitRecordsPastTheLastLap()
{
    FitActivityWriter w;
    w.fileId(4, 1, 2).records(0, 210);
    w.lap(0, 100, 250).lap(100, 99.6, 249);
    w.session(0, 199.6, 1, 499, 30);
    return w.bytes();
}

/// Two activities in one file, one after the other's CRC: a paddle, then a pool swim.
inline QByteArray fitChainedActivities()
{
    FitActivityWriter first;
    first.fileId(4, 1, 1).records(0, 120, 2).lap(0, 120, 300).session(0, 120, 37, 300, 20);
    FitActivityWriter second;
    second.fileId(4, 1, 600).records(600, 780, 3).lap(600, 180, 400).session(600, 180, 5, 400, 35);
    return first.bytes() + second.bytes();
}

/// A FIT workout file: a plan, no activity.
inline QByteArray fitWorkoutFile()
{
    FitActivityWriter w;
    w.fileId(5);
    WorkoutMessage workout;
    EXPECT_TRUE(workout.setValue(4, int64_t(1)));
    EXPECT_TRUE(workout.setValue(6, int64_t(1)));
    EXPECT_TRUE(w.builder.add(workout));
    return w.bytes();
}

/// The file with the header byte of its `nth` record message (from 0) set to local id 5, which
/// no definition names, and the CRC written again: the damage real copies show.
inline QByteArray withUndefinedLocalId(const QByteArray &bytes, int nth)
{
    auto file = FitFile::fromBytes(bytes);
    EXPECT_TRUE(file.isSuccess());
    if (!file.isSuccess())
        return {};
    QByteArray out = bytes;
    int offset = int(uint8_t(bytes[0]));
    int seen = 0;
    for (const FitRecord &record : file.value().records()) {
        if (!record.isDefinition() && record.message().globalId() == RecordMessage::kGlobalId
            && seen++ == nth) {
            out[offset] = char((uint8_t(out[offset]) & 0xF0) | 5);
            break;
        }
        offset += record.size();
    }
    out.chop(2);
    const uint16_t crc
        = crc16(reinterpret_cast<const uint8_t *>(out.constData()), size_t(out.size()));
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

// A Garmin activity of `seconds` records at 1 Hz, created at `startMs`: its id is that instant.
inline QByteArray fitActivity(int64_t startMs, int seconds = 120, int64_t fileType = 4)
{
    FitFileBuilder b;
    FileIdMessage id;
    EXPECT_TRUE(id.setValue(0, fileType));
    EXPECT_TRUE(id.setValue(1, int64_t(1)));
    EXPECT_TRUE(id.setValue(2, int64_t(3113)));
    EXPECT_TRUE(id.setValue(4, startMs));
    EXPECT_TRUE(b.add(id));
    for (int s = 0; s < seconds; ++s) {
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + s * 1000));
        EXPECT_TRUE(r.setValue(3, int64_t(120 + s % 30)));
        EXPECT_TRUE(r.setValue(6, 3.0));
        EXPECT_TRUE(b.add(r));
    }
    LapMessage lap;
    EXPECT_TRUE(lap.setValue(2, startMs));
    EXPECT_TRUE(lap.setValue(7, double(seconds)));
    EXPECT_TRUE(b.add(lap));
    SessionMessage session;
    EXPECT_TRUE(session.setValue(2, startMs));
    EXPECT_TRUE(session.setValue(7, double(seconds)));
    EXPECT_TRUE(session.setValue(5, int64_t(1)));
    EXPECT_TRUE(session.setValue(110, QStringLiteral("Run")));
    EXPECT_TRUE(b.add(session));
    auto file = b.build();
    EXPECT_TRUE(file.isSuccess());
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.value();
}

/// The activity fixtures built here, by name, beside the files under tests/fixtures.
inline std::vector<std::pair<QString, std::function<QByteArray()>>> builtFitFixtures()
{
    return {
        {QStringLiteral("lap before its session"), fitLapBeforeItsSession},
        {QStringLiteral("records past the last lap"), fitRecordsPastTheLastLap},
        {QStringLiteral("chained activities"), fitChainedActivities},
        {QStringLiteral("undefined local id"),
            [] { return withUndefinedLocalId(fitRecordsPastTheLastLap(), 7); }},
    };
}

} // namespace velmora::test
