#include "models/fit/utils/crc.h"

#include <array>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

// The protocol's nibble table; the byte tables below are derived from it so that the result is
// the protocol's CRC by construction while the hot loops handle sixteen or eight bytes per step.
constexpr std::array<uint16_t, 16> kNibbleTable = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
    0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};

constexpr uint16_t nibbleStep(uint16_t crc, uint8_t byte)
{
    uint16_t t = kNibbleTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    crc = crc ^ t ^ kNibbleTable[byte & 0xF];
    t = kNibbleTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    return crc ^ t ^ kNibbleTable[(byte >> 4) & 0xF];
}

using Tables = std::array<std::array<uint16_t, 256>, 16>;

constexpr Tables makeTables()
{
    Tables tables {};
    for (int b = 0; b < 256; ++b)
        tables[0][b] = nibbleStep(0, static_cast<uint8_t>(b));
    for (int k = 1; k < 16; ++k) {
        for (int b = 0; b < 256; ++b) {
            const uint16_t prev = tables[k - 1][b];
            tables[k][b] = static_cast<uint16_t>((prev >> 8) ^ tables[0][prev & 0xFF]);
        }
    }
    return tables;
}

constexpr Tables kTables = makeTables();

} // namespace

uint16_t crc16(const uint8_t *data, size_t size, uint16_t start)
{
    uint32_t crc = start;
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen bytes a step: only the first two depend on the CRC so far, so the step's time
        // is one table read's latency, spread over twice as many bytes as below.
        while (size >= 16) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, data, 8);
            std::memcpy(&b, data + 8, 8);
            const uint32_t lo = crc ^ uint32_t(a & 0xFFFF);
            crc = kTables[15][lo & 0xFF] ^ kTables[14][lo >> 8] ^ kTables[13][(a >> 16) & 0xFF]
                ^ kTables[12][(a >> 24) & 0xFF] ^ kTables[11][(a >> 32) & 0xFF]
                ^ kTables[10][(a >> 40) & 0xFF] ^ kTables[9][(a >> 48) & 0xFF] ^ kTables[8][a >> 56]
                ^ kTables[7][b & 0xFF] ^ kTables[6][(b >> 8) & 0xFF] ^ kTables[5][(b >> 16) & 0xFF]
                ^ kTables[4][(b >> 24) & 0xFF] ^ kTables[3][(b >> 32) & 0xFF]
                ^ kTables[2][(b >> 40) & 0xFF] ^ kTables[1][(b >> 48) & 0xFF] ^ kTables[0][b >> 56];
            data += 16;
            size -= 16;
        }
    }
    while (size >= 8) {
        const uint32_t lo = crc ^ (uint32_t(data[0]) | (uint32_t(data[1]) << 8));
        crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][data[2]]
            ^ kTables[4][data[3]] ^ kTables[3][data[4]] ^ kTables[2][data[5]] ^ kTables[1][data[6]]
            ^ kTables[0][data[7]];
        data += 8;
        size -= 8;
    }
    while (size--) {
        crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFF];
    }
    return static_cast<uint16_t>(crc);
}

} // namespace velmora
