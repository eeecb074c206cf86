#pragma once

#include "models/fit/base_type.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace velmora::fit_bytes {

// Unaligned reads and writes of fixed-width numbers in either byte order.

inline uint64_t readUnsigned(const uint8_t *p, int width, Endian endian)
{
    uint64_t v = 0;
    if (endian == Endian::Little) {
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | p[i];
    } else {
        for (int i = 0; i < width; ++i)
            v = (v << 8) | p[i];
    }
    return v;
}

inline uint16_t readU16(const uint8_t *p, Endian endian = Endian::Little)
{
    return static_cast<uint16_t>(readUnsigned(p, 2, endian));
}

inline uint32_t readU32(const uint8_t *p, Endian endian = Endian::Little)
{
    return static_cast<uint32_t>(readUnsigned(p, 4, endian));
}

inline void appendUnsigned(QByteArray &out, uint64_t v, int width, Endian endian)
{
    char bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    if (endian == Endian::Big) {
        for (int i = 0; i < width / 2; ++i)
            std::swap(bytes[i], bytes[width - 1 - i]);
    }
    out.append(bytes, width);
}

inline const uint8_t *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

} // namespace velmora::fit_bytes
