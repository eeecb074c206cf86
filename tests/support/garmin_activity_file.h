/*
 * Builds a minimal activity file in memory: a file id, one record, one lap and one session go into
 * a builder in that order, and the built file is returned as bytes. All times derive from the one
 * start instant.
 */
#pragma once

#include "core/foundation/types/date_time.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace velmora::test {

/// A small Garmin activity file whose one session starts at the given UTC time.
inline QByteArray garminActivityFile(const DateTime &startUtc, int64_t fileType = 4)
{
    const int64_t startMs = startUtc.millisecondsSinceEpoch();
    FitFileBuilder builder;
    FileIdMessage id;
    // GoogleTest's ASSERT_ macros need a function returning void, so this one checks with EXPECT_.
    EXPECT_TRUE(id.setValue(0, fileType));
    EXPECT_TRUE(id.setValue(1, int64_t(1)));
    EXPECT_TRUE(id.setValue(2, int64_t(3113)));
    EXPECT_TRUE(id.setValue(4, startMs));
    EXPECT_TRUE(builder.add(id));
    RecordMessage record;
    // Ten seconds after the start: a session from 07:00:00 has its record at 07:00:10.
    EXPECT_TRUE(record.setValue(253, startMs + 10000));
    EXPECT_TRUE(record.setValue(3, int64_t(120)));
    EXPECT_TRUE(builder.add(record));
    LapMessage lap;
    EXPECT_TRUE(lap.setValue(2, startMs));
    EXPECT_TRUE(lap.setValue(7, 60.0));
    EXPECT_TRUE(builder.add(lap));
    SessionMessage session;
    EXPECT_TRUE(session.setValue(2, startMs));
    EXPECT_TRUE(session.setValue(7, 60.0));
    EXPECT_TRUE(session.setValue(5, int64_t(1)));
    EXPECT_TRUE(builder.add(session));
    auto file = builder.build();
    EXPECT_TRUE(file.isSuccess());
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.value();
}

} // namespace velmora::test
