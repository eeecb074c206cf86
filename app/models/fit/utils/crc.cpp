#include "models/fit/utils/crc.h"

#include <array>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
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

uint16_t tableCrc(const uint8_t *data, size_t size, uint16_t start);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELMORA_CRC_CLMUL 1

// Folding with carry-less multiplication. The CRC is the remainder of the message, as a
// polynomial over GF(2), modulo P = x^16 + x^15 + x^2 + 1; it is read lowest bit first, so
// 16 bytes loaded little-endian hold their polynomial bit-reversed, the first bit highest. A
// block whose high part H (its first 8 bytes) and low part L stand d bits before the end of
// what is folded adds H x^(d+64) + L x^d, which is congruent to H (x^(d+64) mod P) +
// L (x^d mod P): products of at most 80 bits that fit the next block. A bit-reversed product
// comes out one place short, so the constants carry x^-1.
constexpr uint64_t xPowerModP(int n)
{
    uint32_t r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000)
            r ^= 0x18005;
    }
    return r;
}

// A remainder (below x^16) as the bit-reversed 64-bit operand.
constexpr uint64_t reversed64(uint64_t r)
{
    uint64_t out = 0;
    for (int j = 0; j < 16; ++j) {
        if (r >> j & 1)
            out |= uint64_t(1) << (63 - j);
    }
    return out;
}

constexpr uint64_t foldConstant(int bits)
{
    return reversed64(xPowerModP(bits - 1));
}

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// At least 64 bytes: four blocks are folded 64 bytes forward at a time, then into one, whose
// CRC the tables finish with the bytes that remain.
__attribute__((target("pclmul,sse2"))) uint16_t clmulCrc(
    const uint8_t *data, size_t size, uint16_t start)
{
    const auto load
        = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    // A start value acts as that value in the first two bytes.
    __m128i a0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(int(start)));
    __m128i a1 = load(data + 16);
    __m128i a2 = load(data + 32);
    __m128i a3 = load(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512
        = _mm_set_epi64x(int64_t(foldConstant(512)), int64_t(foldConstant(512 + 64)));
    while (size >= 64) {
        a0 = fold(a0, by512, load(data));
        a1 = fold(a1, by512, load(data + 16));
        a2 = fold(a2, by512, load(data + 32));
        a3 = fold(a3, by512, load(data + 48));
        data += 64;
        size -= 64;
    }
    const __m128i by128
        = _mm_set_epi64x(int64_t(foldConstant(128)), int64_t(foldConstant(128 + 64)));
    __m128i x = fold(fold(fold(a0, by128, a1), by128, a2), by128, a3);
    while (size >= 16) {
        x = fold(x, by128, load(data));
        data += 16;
        size -= 16;
    }
    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(folded), x);
    return tableCrc(data, size, tableCrc(folded, 16, 0));
}

bool hasClmul()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}
#endif

} // namespace

uint16_t crc16(const uint8_t *data, size_t size, uint16_t start)
{
#ifdef VELMORA_CRC_CLMUL
    if (size >= 64 && hasClmul())
        return clmulCrc(data, size, start);
#endif
    return tableCrc(data, size, start);
}

namespace {

uint16_t tableCrc(const uint8_t *data, size_t size, uint16_t start)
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

} // namespace

} // namespace velmora
