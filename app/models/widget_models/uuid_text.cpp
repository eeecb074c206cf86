/*
 * Builds UUID text in two ways: version 4 purely from random bits, version 1 from the clock plus
 * process-wide state. That state holds the last timestamp, a clock sequence and a node id, and a
 * mutex guards it so that concurrent callers never share a timestamp.
 */
#include "models/widget_models/uuid_text.h"

#include <QDateTime>
#include <QMutex>
#include <QRandomGenerator>
#include <QUuid>

namespace velmora {

QString newUuidV4()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {
// 100-nanosecond intervals between 1582-10-15 (the Gregorian reform) and the Unix epoch.
constexpr uint64_t kGregorianOffset = 0x01B21DD213814000ULL;

struct V1State
{
    QMutex mutex;
    uint64_t lastTimestamp = 0;
    // Fourteen random bits, drawn once per process, make a clash unlikely when a restart meets a
    // clock that was set back.
    uint16_t clockSequence = uint16_t(QRandomGenerator::system()->generate() & 0x3FFF);
    uint8_t node[6];
    V1State()
    {
        quint64 random = QRandomGenerator::system()->generate64();
        for (int i = 0; i < 6; ++i)
            node[i] = uint8_t(random >> (8 * i));
        node[0] |= 0x01;
    }
};
} // namespace

QString newUuidV1()
{
    static V1State state;
    QMutexLocker lock(&state.mutex);
    // Milliseconds become 100-nanosecond ticks, which leaves 10000 timestamps for ids within each
    // millisecond.
    uint64_t timestamp = uint64_t(QDateTime::currentMSecsSinceEpoch()) * 10000 + kGregorianOffset;
    // Several ids within one millisecond count up so they stay unique and ordered.
    if (timestamp <= state.lastTimestamp)
        timestamp = state.lastTimestamp + 1;
    state.lastTimestamp = timestamp;

    const uint32_t timeLow = uint32_t(timestamp & 0xFFFFFFFFu);
    const uint16_t timeMid = uint16_t((timestamp >> 32) & 0xFFFF);
    // The top four bits carry the version, 1; the 0x80 below sets the variant bits.
    const uint16_t timeHiAndVersion = uint16_t(((timestamp >> 48) & 0x0FFF) | 0x1000);
    const uint8_t clockHi = uint8_t(((state.clockSequence >> 8) & 0x3F) | 0x80);
    const uint8_t clockLow = uint8_t(state.clockSequence & 0xFF);
    const QUuid uuid(timeLow, timeMid, timeHiAndVersion, clockHi, clockLow, state.node[0],
        state.node[1], state.node[2], state.node[3], state.node[4], state.node[5]);
    return uuid.toString(QUuid::WithoutBraces);
}

} // namespace velmora
