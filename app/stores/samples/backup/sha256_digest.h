#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

/// SHA-256 fed in pieces. Uses the processor's SHA instructions where it has them (several
/// times faster than the portable rounds; a restore hashes every byte of a set), and the
/// portable rounds elsewhere.
class Sha256Digest
{
public:
    Sha256Digest();
    void addData(const char *data, size_t length);
    /// The 32-byte digest; the object is spent afterwards.
    QByteArray result();

private:
    void compress(const uint8_t *blocks, size_t count);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_pending {};
    size_t m_pendingLength = 0;
    uint64_t m_totalLength = 0;
};

} // namespace velmora
