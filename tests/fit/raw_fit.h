#pragma once

// Hand-made FIT bytes for the decoder tests: the builder writes only what is valid, these write
// whatever a test needs (other local types, compressed headers, bad sizes).

#include "models/fit/utils/crc.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::test {

inline QByteArray le(uint64_t v, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray be(uint64_t v, int width)
{
    QByteArray out = le(v, width);
    std::reverse(out.begin(), out.end());
    return out;
}

struct RawFit
{
    using Triple = std::array<int, 3>; // number, size, base-type byte (or developer data index)

    QByteArray records;

    RawFit &definition(int localId, int globalId, const std::vector<Triple> &fields,
        const std::vector<Triple> &developerFields = {}, bool bigEndian = false)
    {
        const bool dev = !developerFields.empty();
        records.append(char(0x40 | (dev ? 0x20 : 0) | localId));
        records.append('\0');
        records.append(char(bigEndian ? 1 : 0));
        records.append(bigEndian ? be(globalId, 2) : le(globalId, 2));
        records.append(char(fields.size()));
        for (const auto &f : fields) {
            records.append(char(f[0]));
            records.append(char(f[1]));
            records.append(char(f[2]));
        }
        if (dev) {
            records.append(char(developerFields.size()));
            for (const auto &f : developerFields) {
                records.append(char(f[0]));
                records.append(char(f[1]));
                records.append(char(f[2]));
            }
        }
        return *this;
    }

    RawFit &data(int localId, const QByteArray &body)
    {
        records.append(char(localId & 0x0F));
        records.append(body);
        return *this;
    }

    RawFit &compressed(int localId, int offsetSec, const QByteArray &body)
    {
        records.append(char(0x80 | ((localId & 3) << 5) | (offsetSec & 0x1F)));
        records.append(body);
        return *this;
    }

    /// Header of `headerSize` bytes (12, 14 or more), the records and a correct CRC.
    QByteArray file(int headerSize = 14) const
    {
        QByteArray out;
        out.append(char(headerSize));
        out.append(char(0x23));
        out.append(le(2160, 2));
        out.append(le(uint32_t(records.size()), 4));
        out.append(".FIT", 4);
        while (out.size() < headerSize)
            out.append('\0');
        out.append(records);
        const uint16_t crc
            = crc16(reinterpret_cast<const uint8_t *>(out.constData()), size_t(out.size()));
        out.append(le(crc, 2));
        return out;
    }
};

} // namespace velmora::test
