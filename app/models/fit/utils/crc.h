#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

/// The FIT file CRC-16 (equal to CRC-16/ARC) of `size` bytes, continuing from `start`, so that the
/// CRC of several pieces in turn is the CRC of their concatenation.
uint16_t crc16(const uint8_t *data, size_t size, uint16_t start = 0);

} // namespace velmora
