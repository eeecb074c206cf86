/*
 * Reads and writes integers of a given width and byte order at any address, going through single
 * bytes or memcpy so that alignment does not matter. No function checks bounds: the caller must
 * ensure that the bytes read exist.
 */
#pragma once

#include "models/fit/base_type.h"

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstring>

namespace velmora::fit_bytes {

// Unaligned reads and writes of fixed-width numbers in either byte order.

inline uint64_t readUnsigned(const uint8_t *p, int width, Endian endian)
{
    uint64_t v = 0;
    if (endian == Endian::Little) {
        // Starts at the most significant byte, which is last in little-endian: 34 12 (hex) gives
        // 0x12, then 0x1234.
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | p[i];
    } else {
        for (int i = 0; i < width; ++i)
            v = (v << 8) | p[i];
    }
    return v;
}

// The fixed widths load whole words; byte order is swapped where it differs from the host's.
template<typename T> inline T readWord(const uint8_t *p, Endian endian)
{
    T v;
    // Dereferencing a cast pointer instead could be a misaligned access.
    std::memcpy(&v, p, sizeof v);
    const bool hostLittle = std::endian::native == std::endian::little;
    if ((endian == Endian::Little) != hostLittle) {
        T swapped = 0;
        for (size_t i = 0; i < sizeof v; ++i)
            swapped = T(swapped << 8 | ((v >> (8 * i)) & 0xFF));
        v = swapped;
    }
    return v;
}

inline uint16_t readU16(const uint8_t *p, Endian endian = Endian::Little)
{
    return readWord<uint16_t>(p, endian);
}

inline uint32_t readU32(const uint8_t *p, Endian endian = Endian::Little)
{
    return readWord<uint32_t>(p, endian);
}

inline void appendUnsigned(QByteArray &out, uint64_t v, int width, Endian endian)
{
    // Limits width to 8; value bits above the width are dropped.
    char bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    if (endian == Endian::Big) {
        for (int i = 0; i < width / 2; ++i)
            std::swap(bytes[i], bytes[width - 1 - i]);
    }
    out.append(bytes, width);
}

// The pointer is valid only until the array is modified or destroyed.
inline const uint8_t *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

} // namespace velmora::fit_bytes
