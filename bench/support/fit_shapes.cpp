/*
 * Writes FIT files byte by byte: activities of a configurable shape, files full of wide record
 * definitions, and files that keep describing developer fields anew. A writer collects the
 * messages, and its last step wraps them in the header and checksums. In FIT a data message can be
 * read only through an earlier definition of its local number, so each definition is written
 * before the data that uses it. Here local 0 is the file's identity, 1 the records, 2 laps and 3
 * sessions, and the other numbers serve sensors, developer descriptions and a lone timestamp.
 */
#include "fit_shapes.h"

#include "models/fit/utils/crc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace velmora {
namespace {

constexpr int64_t kFitEpochS = 631'065'600;
// The high bit, 0x80, is set on just the types wider than one byte, whose byte order matters.
constexpr uint8_t kEnum = 0x00, kSint8 = 0x01, kUint8 = 0x02, kSint16 = 0x83, kUint16 = 0x84,
                  kSint32 = 0x85, kUint32 = 0x86, kFloat32 = 0x88, kUint32z = 0x8C;

// The size is in bytes, not elements, so a field larger than its type is an array. In a developer
// field the third byte is the developer data index instead of a type.
struct FieldDef
{
    uint8_t number;
    uint8_t size;
    uint8_t type;
};

// Nothing here checks data against its definition. Callers must write exactly the bytes defined,
// in the same order, or a reader loses its place for the rest of the file.
class Writer
{
public:
    explicit Writer(qsizetype reserve) { m_records.reserve(reserve); }

    // The first byte joins the definition flag 0x40, the developer flag 0x20 and the local number,
    // so local 1 with developer fields gives 0x61. Each field count takes one byte, so a list may
    // hold at most 255 entries.
    void definition(int local, int global, const std::vector<FieldDef> &fields,
        const std::vector<FieldDef> &developer = {})
    {
        m_records.append(char(0x40 | (developer.empty() ? 0 : 0x20) | local));
        m_records.append('\0');
        m_records.append('\0'); // little-endian
        u(global, 2);
        m_records.append(char(fields.size()));
        for (const FieldDef &f : fields)
            bytes({char(f.number), char(f.size), char(f.type)});
        if (!developer.empty()) {
            m_records.append(char(developer.size()));
            for (const FieldDef &f : developer) // number, size, developer data index
                bytes({char(f.number), char(f.size), char(f.type)});
        }
    }
    void bytes(std::initializer_list<char> bytes)
    {
        for (char b : bytes)
            m_records.append(b);
    }
    void header(int local) { m_records.append(char(local)); }
    // The local number has only two bits here, so it must be 0 to 3; records use 1. Local 1 with
    // offset 5 gives 0xA5.
    void compressedHeader(int local, int offsetS)
    {
        m_records.append(char(0x80 | (local << 5) | (offsetS & 0x1F)));
    }
    // Writes the low bytes first and drops whatever lies above the width: 3121 in two bytes
    // becomes 0x31, 0x0C.
    void u(uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_records.append(char((v >> (8 * i)) & 0xFF));
    }
    void fill(int bytes, char value) { m_records.append(bytes, value); }

    // The length field counts the messages alone, without the 14 header bytes or the closing
    // checksum. The header's checksum covers its first 12 bytes, so it is taken before anything
    // more is appended; the closing one covers the whole header and all messages.
    QByteArray file() const
    {
        QByteArray out;
        out.reserve(m_records.size() + 16);
        out.append(char(14));
        out.append(char(0x20));
        const uint16_t profile = 2160;
        out.append(char(profile & 0xFF));
        out.append(char(profile >> 8));
        const auto length = uint32_t(m_records.size());
        for (int i = 0; i < 4; ++i)
            out.append(char((length >> (8 * i)) & 0xFF));
        out.append(".FIT", 4);
        const uint16_t headerCrc = crc16(reinterpret_cast<const uint8_t *>(out.constData()), 12);
        out.append(char(headerCrc & 0xFF));
        out.append(char(headerCrc >> 8));
        out.append(m_records);
        const uint16_t crc
            = crc16(reinterpret_cast<const uint8_t *>(out.constData()), size_t(out.size()));
        out.append(char(crc & 0xFF));
        out.append(char(crc >> 8));
        return out;
    }

private:
    QByteArray m_records;
};

// Turns Unix milliseconds into seconds since the FIT epoch, dropping the fraction:
// 1,714,543,200,000 becomes 1,083,477,600. A time before that epoch would wrap round.
uint32_t fitTime(int64_t ms)
{
    return uint32_t(ms / 1000 - kFitEpochS);
}

void fileId(Writer &w, int64_t startMs)
{
    w.definition(
        0, 0, {{0, 1, kEnum}, {1, 2, kUint16}, {2, 2, kUint16}, {3, 4, kUint32z}, {4, 4, kUint32}});
    w.header(0);
    w.u(4, 1); // activity
    w.u(1, 2); // Garmin
    w.u(3121, 2);
    w.u(123456789, 4);
    w.u(fitTime(startMs), 4);
}

// The lap (local 2) and session (local 3) messages of a span.
void lapOrSession(Writer &w, int local, int64_t startMs, int64_t seconds, double metres)
{
    // The order must match defineLapAndSession: end, start, duration in milliseconds, distance in
    // centimetres, then the sport for sessions only. A span of 60 s and 100 m writes 60,000 and
    // 10,000.
    w.header(local);
    w.u(fitTime(startMs + seconds * 1000), 4);
    w.u(fitTime(startMs), 4);
    w.u(uint64_t(seconds * 1000), 4);
    w.u(uint64_t(metres * 100), 4);
    if (local == 3)
        w.u(2, 1); // cycling
}

void defineLapAndSession(Writer &w)
{
    const std::vector<FieldDef> span {
        {253, 4, kUint32}, {2, 4, kUint32}, {7, 4, kUint32}, {9, 4, kUint32}};
    w.definition(2, 19, span);
    std::vector<FieldDef> session = span;
    session.push_back({5, 1, kEnum});
    w.definition(3, 18, session);
}

// The list drives the definition, the record bodies and the size estimate, so the three agree.
// With compressed timestamps the time field is left out, as the record header carries the time.
std::vector<FieldDef> recordFields(FitShape::Records fields, bool compressed)
{
    std::vector<FieldDef> out;
    if (!compressed && fields != FitShape::Records::none)
        out.push_back({253, 4, kUint32});
    switch (fields) {
    case FitShape::Records::none:
        break;
    case FitShape::Records::heartRate:
        out.push_back({3, 1, kUint8});
        break;
    case FitShape::Records::ride:
        out.insert(out.end(),
            {{0, 4, kSint32}, {1, 4, kSint32}, {3, 1, kUint8}, {4, 1, kUint8}, {5, 4, kUint32},
                {6, 2, kUint16}, {7, 2, kUint16}, {78, 4, kUint32}});
        break;
    case FitShape::Records::everySeries:
        out.insert(out.end(),
            {{0, 4, kSint32}, {1, 4, kSint32}, {2, 2, kUint16}, {3, 1, kUint8}, {4, 1, kUint8},
                {5, 4, kUint32}, {6, 2, kUint16}, {7, 2, kUint16}, {30, 1, kUint8},
                {39, 2, kUint16}, {41, 2, kUint16}, {43, 1, kUint8}, {44, 1, kUint8},
                {45, 1, kUint8}, {46, 1, kUint8}, {84, 2, kUint16}, {85, 2, kUint16}});
        break;
    case FitShape::Records::everyField:
        out.insert(out.end(),
            {{0, 4, kSint32}, {1, 4, kSint32}, {2, 2, kUint16}, {3, 1, kUint8}, {4, 1, kUint8},
                {5, 4, kUint32}, {6, 2, kUint16}, {7, 2, kUint16}, {9, 2, kSint16}, {13, 1, kSint8},
                {19, 4, kUint32}, {29, 4, kUint32}, {30, 1, kUint8}, {31, 1, kUint8},
                {32, 2, kSint16}, {33, 2, kUint16}, {39, 2, kUint16}, {40, 2, kUint16},
                {41, 2, kUint16}, {43, 1, kUint8}, {44, 1, kUint8}, {45, 1, kUint8},
                {46, 1, kUint8}, {47, 1, kUint8}, {53, 1, kUint8}, {67, 1, kSint8}, {68, 1, kSint8},
                {69, 2, kUint8}, {70, 2, kUint8}, {71, 2, kUint8}, {72, 2, kUint8},
                {73, 4, kUint32}, {78, 4, kUint32}, {81, 1, kUint8}, {83, 2, kUint16},
                {84, 2, kUint16}, {85, 2, kUint16}, {87, 2, kUint16}, {91, 4, kUint32},
                {108, 2, kUint16}, {139, 2, kUint16}});
        break;
    }
    return out;
}

// Each case must write as many bytes as recordFields gives that field. Fields without a case get
// filler of the defined size, so a new field needs no code here unless its value matters.
void recordBody(Writer &w, const std::vector<FieldDef> &fields, int64_t i, int64_t startMs,
    double metres, double speed)
{
    for (const FieldDef &f : fields) {
        switch (f.number) {
        case 253:
            w.u(fitTime(startMs + i * 1000), 4);
            break;
        case 0:
            // Degrees become semicircles, 2^31 / 180 to the degree. The modulo brings the track
            // back to its start every 100,000 records, which keeps the latitude between 60.17 and
            // 61.17.
            w.u(uint32_t(int32_t((60.17 + double(i % 100'000) * 1e-5) * 11930464.711)), 4);
            break;
        case 1:
            w.u(uint32_t(int32_t((24.94 + double(i % 100'000) * 1e-5) * 11930464.711)), 4);
            break;
        case 2:
        case 78:
            // Altitude is stored as (metres + 500) * 5, so 45 m gives 2725. The two fields share
            // the value but differ in width, hence the size from the definition.
            w.u(uint64_t((45.0 + 20.0 * std::sin(double(i) / 900.0) + 500.0) * 5.0), f.size);
            break;
        case 3:
            w.u(uint64_t(120 + i % 50), 1);
            break;
        case 4:
            w.u(uint64_t(85 + i % 10), 1);
            break;
        case 5:
            w.u(uint64_t(metres * 100.0) & 0xFFFFFFFF, 4);
            break;
        case 6:
        case 73:
            w.u(uint64_t(speed * 1000.0), f.size);
            break;
        case 7:
            w.u(uint64_t(180 + i % 120), 2);
            break;
        default:
            w.fill(f.size, char(0x11));
        }
    }
}

// Each axis message takes 7 + 8 * hz bytes and the beat message 5, the figures used in
// writeFitShape's estimate. At 25 Hz the sample offsets run 0, 40, up to 960 ms.
void sensorMessages(Writer &w, int hz, int64_t i, int64_t startMs)
{
    for (int local = 4; local <= 6; ++local) {
        w.header(local);
        w.u(fitTime(startMs + i * 1000), 4);
        w.u(0, 2); // timestamp_ms
        for (int axis = 0; axis < 4; ++axis) // sample offsets, then three axes
            for (int s = 0; s < hz; ++s)
                w.u(uint64_t(axis == 0 ? s * (1000 / hz) : 2048 + (s * 7 + axis) % 64), 2);
    }
    w.header(7);
    w.u(uint64_t(800 + i % 200), 2);
    w.u(uint64_t(820 + i % 180), 2);
}

void defineSensors(Writer &w, int hz)
{
    // The array size has to fit one byte, so the rate may be at most 127 Hz.
    const auto array = uint8_t(2 * hz);
    const std::vector<FieldDef> axes {{253, 4, kUint32}, {0, 2, kUint16}, {1, array, kUint16},
        {2, array, kUint16}, {3, array, kUint16}, {4, array, kUint16}};
    w.definition(4, 165, axes); // accelerometer_data
    w.definition(5, 164, axes); // gyroscope_data
    w.definition(6, 208, axes); // magnetometer_data
    w.definition(7, 78, {{0, 4, kUint16}}); // hrv: two beats
}

// These go before the record definition, whose two developer fields refer to field numbers 0 and 1
// of developer index 0.
void developerDescriptions(Writer &w)
{
    // developer_data_id, then two float32 field descriptions.
    w.definition(8, 207, {{3, 1, kUint8}});
    w.header(8);
    w.u(0, 1);
    w.definition(9, 206, {{0, 1, kUint8}, {1, 1, kUint8}, {2, 1, kUint8}});
    for (int field = 0; field < 2; ++field) {
        w.header(9);
        w.u(0, 1);
        w.u(uint64_t(field), 1);
        w.u(kFloat32, 1);
    }
}

} // namespace

QByteArray writeFitShape(const FitShape &shape)
{
    const auto fields = recordFields(shape.fields, shape.compressedTimestamps);
    const bool developer = shape.fields == FitShape::Records::everyField;
    // One byte for the header, then the fields, two floats and the sensor messages. This only
    // sizes the reservation; the buffer still grows when definitions are repeated per record.
    qsizetype perRecord = 1;
    for (const FieldDef &f : fields)
        perRecord += f.size;
    if (developer)
        perRecord += 8;
    if (shape.sensorHz > 0)
        perRecord += 3 * (7 + 8 * shape.sensorHz) + 5;
    Writer w(qsizetype(shape.records) * perRecord + qsizetype(shape.emptyLaps) * 17 + 4096);
    fileId(w, shape.startMs);
    defineLapAndSession(w);
    if (shape.sensorHz > 0)
        defineSensors(w, shape.sensorHz);
    if (developer)
        developerDescriptions(w);
    auto defineRecord = [&] {
        if (developer)
            w.definition(1, 20, fields, {{0, 4, 0}, {1, 4, 0}});
        else
            w.definition(1, 20, fields);
    };
    defineRecord();
    if (shape.compressedTimestamps) {
        // One full timestamp for the compressed headers to count from.
        w.definition(10, 20, {{253, 4, kUint32}});
        w.header(10);
        w.u(fitTime(shape.startMs), 4);
    }
    double metres = 0;
    double lapStartMetres = 0;
    int64_t lapStart = 0;
    double sessionStartMetres = 0;
    int64_t sessionStart = 0;
    int64_t sessionsWritten = 0;
    for (int64_t i = 0; i < shape.records; ++i) {
        const double speed = 8.0 + 2.0 * std::sin(double(i) / 300.0);
        metres += speed;
        if (shape.definitionPerRecord)
            defineRecord();
        // The header holds the low five bits of the time, and a reader adds 32 seconds when they
        // fall: 30, 31, 0, 1. That works because records are one second apart.
        if (shape.compressedTimestamps)
            w.compressedHeader(1, int((fitTime(shape.startMs) + i) & 0x1F));
        else
            w.header(1);
        recordBody(w, fields, i, shape.startMs, metres, speed);
        if (developer) {
            const float a = float(i % 300), b = 1.5f;
            uint32_t bits[2];
            // Copying the bytes gives the float's bit pattern, where a cast to an integer would
            // convert its value.
            std::memcpy(&bits[0], &a, 4);
            std::memcpy(&bits[1], &b, 4);
            w.u(bits[0], 4);
            w.u(bits[1], 4);
        }
        if (shape.sensorHz > 0)
            sensorMessages(w, shape.sensorHz, i, shape.startMs);
        // The last session is left to the code after the loop, so it takes the remainder. Ten
        // records in three sessions end at i = 2 and 5, and the last covers records 6 to 9. The
        // lower bound of 1 avoids a modulo by zero when there are more sessions than records.
        const bool sessionEnds = shape.sessions > 1
            && ((i + 1) % std::max<int64_t>(shape.records / shape.sessions, 1) == 0
                || i + 1 == shape.records)
            && sessionsWritten + 1 < shape.sessions;
        // A session's end also closes the lap, so no lap spans two sessions. The records per lap
        // must not be zero.
        if ((i + 1) % shape.recordsPerLap == 0 || i + 1 == shape.records || sessionEnds) {
            lapOrSession(
                w, 2, shape.startMs + lapStart * 1000, i + 1 - lapStart, metres - lapStartMetres);
            lapStart = i + 1;
            lapStartMetres = metres;
        }
        if (sessionEnds && shape.sessionAtEnd) {
            lapOrSession(w, 3, shape.startMs + sessionStart * 1000, i + 1 - sessionStart,
                metres - sessionStartMetres);
            ++sessionsWritten;
            sessionStart = i + 1;
            sessionStartMetres = metres;
        }
    }
    // These laps follow the last record, one second each with no distance.
    for (int64_t lap = 0; lap < shape.emptyLaps; ++lap)
        lapOrSession(w, 2, shape.startMs + (shape.records + lap) * 1000, 1, 0);
    // The closing session also covers the empty laps and lasts at least one second, even with no
    // records.
    const int64_t end = shape.records + shape.emptyLaps;
    if (shape.sessionAtEnd)
        lapOrSession(w, 3, shape.startMs + sessionStart * 1000,
            std::max<int64_t>(end - sessionStart, 1), metres - sessionStartMetres);
    return w.file();
}

QByteArray writeFitWideDefinitions(int count)
{
    // A definition takes 6 bytes plus 3 for each of 255 fields, 771 in all.
    Writer w(qsizetype(count) * 771 + 4096);
    fileId(w, 1'714'543'200'000);
    defineLapAndSession(w);
    std::vector<FieldDef> wide;
    for (int n = 0; n < 255; ++n)
        wide.push_back({uint8_t(n), 1, kUint8});
    // Locals 2 and 3 go to 1 instead, so i = 18 redefines local 1. Otherwise the closing session
    // would be read through a wide definition.
    for (int i = 0; i < count; ++i)
        w.definition(i % 16 == 2 || i % 16 == 3 ? 1 : i % 16, 20, wide);
    lapOrSession(w, 3, 1'714'543'200'000, 60, 100);
    return w.file();
}

// Each round describes one developer field again, cycling through 0 to 254, then writes a record
// that uses all 255. The record definition is written just once, before the first description. A
// round takes 4 + 260 bytes, within the 270 reserved.
QByteArray writeFitDeveloperChurn(int count)
{
    Writer w(qsizetype(count) * 270 + 4096);
    fileId(w, 1'714'543'200'000);
    defineLapAndSession(w);
    w.definition(8, 207, {{3, 1, kUint8}});
    w.header(8);
    w.u(0, 1);
    w.definition(9, 206, {{0, 1, kUint8}, {1, 1, kUint8}, {2, 1, kUint8}});
    std::vector<FieldDef> developer;
    for (int n = 0; n < 255; ++n)
        developer.push_back({uint8_t(n), 1, 0});
    w.definition(1, 20, {{253, 4, kUint32}}, developer);
    for (int i = 0; i < count; ++i) {
        w.header(9);
        w.u(0, 1);
        w.u(uint64_t(i % 255), 1);
        w.u(kUint8, 1);
        w.header(1);
        w.u(fitTime(1'714'543'200'000) + uint64_t(i), 4);
        w.fill(255, char(7));
    }
    lapOrSession(w, 3, 1'714'543'200'000, 60, 100);
    return w.file();
}

} // namespace velmora
