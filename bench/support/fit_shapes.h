#pragma once

#include <QByteArray>

#include <cstdint>

namespace velmora {

/// FIT activity files of a chosen shape, written byte by byte (the builder would hold every
/// message): honest long recordings and the hostile shapes the decoder's bounds are for. Each
/// has a file-id, the records, a lap every `recordsPerLap` of them and the session messages.
struct FitShape
{
    enum class Records {
        heartRate, // timestamp and heart rate: 6 bytes a record
        ride, // timestamp, position, heart rate, cadence, distance, speed, power, altitude: 25
        everyField, // every record field the import reads and a few more, two developer fields
        everySeries, // every series the import keeps, each in its fewest bytes: 34 a record
        none, // no record fields at all: each record is its header byte
    };
    int64_t startMs = 1'714'543'200'000; // 2024-05-01 06:00 UTC
    int64_t records = 3600; // one a second
    Records fields = Records::ride;
    bool compressedTimestamps = false; // the time in the record header, none in the body
    bool sessionAtEnd = true;
    // Per record: accelerometer, gyroscope and magnetometer messages of this many samples a
    // second on each axis (0: none), and one heart-rate variability message.
    int sensorHz = 0;
    // Per record: a definition of this local type before it, as some writers do.
    bool definitionPerRecord = false;
    int64_t recordsPerLap = 3600;
    // Laps of a second each after the records, with no record of their own.
    int64_t emptyLaps = 0;
    // Session messages, the records shared evenly among them, each after its part.
    int64_t sessions = 1;
};

QByteArray writeFitShape(const FitShape &shape);

/// A definition of 255 fields for one local type, redefined `count` times, then a session.
QByteArray writeFitWideDefinitions(int count);

/// `count` field_description messages, each followed by a record that uses developer fields,
/// so that every record is read with a new registry.
QByteArray writeFitDeveloperChurn(int count);

} // namespace velmora
