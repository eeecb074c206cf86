#pragma once

#include <cstdint>

namespace velmora {

/// The one-byte header in front of every record: normal or compressed-timestamp form.
struct RecordHeader
{
    int localId = 0; // 0..15; 0..3 in the compressed-timestamp form
    bool isDefinition = true;
    bool hasDeveloperFields = false;
    bool isTimeCompressed = false;
    int timeOffsetSeconds = 0; // 0..31

    static RecordHeader fromByte(uint8_t byte)
    {
        RecordHeader h;
        if (byte & 0x80) {
            h.localId = (byte >> 5) & 0x03;
            h.timeOffsetSeconds = byte & 0x1F;
            h.isTimeCompressed = true;
            h.isDefinition = false;
        } else {
            // Bit 4 is reserved and ignored.
            h.isDefinition = (byte & 0x40) != 0;
            h.hasDeveloperFields = (byte & 0x20) != 0;
            h.localId = byte & 0x0F;
        }
        return h;
    }

    uint8_t toByte() const
    {
        if (isTimeCompressed)
            return static_cast<uint8_t>(
                0x80 | ((localId << 5) & 0x60) | (timeOffsetSeconds & 0x1F));
        // The developer-data bit is only ever written on a definition record.
        const int kind = isDefinition ? (hasDeveloperFields ? 0x60 : 0x40) : 0x00;
        return static_cast<uint8_t>(kind | (localId & 0x0F));
    }
};

} // namespace velmora
