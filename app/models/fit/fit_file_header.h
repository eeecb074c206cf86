#pragma once

#include "core/foundation/types/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The protocol version of a FIT file: major and minor, each 0..15.
struct ProtocolVersion
{
    int major = 2;
    int minor = 3;

    static ProtocolVersion fromByte(uint8_t byte) { return {byte >> 4, byte & 0x0F}; }
    uint8_t toByte() const { return static_cast<uint8_t>(((major & 0x0F) << 4) | (minor & 0x0F)); }
    bool operator==(const ProtocolVersion &) const = default;
};

/// The profile version of a FIT file, stored as major × 100 + minor.
struct ProfileVersion
{
    int major = 21;
    int minor = 60;

    static ProfileVersion fromNumber(uint16_t v) { return {v / 100, v % 100}; }
    uint16_t toNumber() const { return static_cast<uint16_t>(major * 100 + minor); }
    /// "21.60"; major 21 with minor 5 gives "21.5".
    QString toString() const { return QString::number(major) + u'.' + QString::number(minor); }
    bool operator==(const ProfileVersion &) const = default;
};

/// The versions the codec writes and the profile its messages follow.
namespace Fit {
inline constexpr ProtocolVersion protocolVersion {2, 3};
inline constexpr ProfileVersion profileVersion {21, 60};
} // namespace Fit

/// The file header: records length, versions and, in the 14-byte form, the header CRC.
class FitFileHeader
{
public:
    explicit FitFileHeader(uint32_t recordsLength = 0, std::optional<uint16_t> crc = std::nullopt,
        ProtocolVersion protocolVersion = Fit::protocolVersion,
        ProfileVersion profileVersion = Fit::profileVersion);

    /// The header from exactly its own bytes: the first byte must equal their length (12 or more).
    static Result<FitFileHeader> fromBytes(const QByteArray &bytes);

    uint32_t recordsLength() const { return m_recordsLength; }
    std::optional<uint16_t> crc() const { return m_crc; }
    ProtocolVersion protocolVersion() const { return m_protocolVersion; }
    ProfileVersion profileVersion() const { return m_profileVersion; }
    /// Bytes the header took in the file it was read from; 14 with a CRC and 12 without otherwise.
    int headerSize() const { return m_headerSize; }
    /// True when bytes 8..11 held ".FIT".
    bool hasFitTag() const { return m_hasFitTag; }

    /// 12 bytes, or 14 with the stored (not recomputed) header CRC.
    QByteArray toBytes() const;

private:
    uint32_t m_recordsLength = 0;
    std::optional<uint16_t> m_crc;
    ProtocolVersion m_protocolVersion;
    ProfileVersion m_profileVersion;
    int m_headerSize = 12;
    bool m_hasFitTag = true;
};

} // namespace velmora
