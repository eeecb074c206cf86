/*
 * Reads and writes the fixed-layout header that opens a FIT file. Reading checks the size byte
 * before touching any offset, then fills the object through its constructor; writing rebuilds the
 * bytes from the stored fields.
 */
#include "models/fit/fit_file_header.h"

#include "models/fit/utils/byte_io.h"

namespace velmora {

using namespace fit_bytes;

FitFileHeader::FitFileHeader(uint32_t recordsLength, std::optional<uint16_t> crc,
    ProtocolVersion protocolVersion, ProfileVersion profileVersion)
    : m_recordsLength(recordsLength), m_crc(crc), m_protocolVersion(protocolVersion),
      m_profileVersion(profileVersion), m_headerSize(crc ? 14 : 12)
{
}

Result<FitFileHeader> FitFileHeader::fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return Failure(QStringLiteral("Truncated FIT file: no header"), FailureKind::fitTruncated);
    const int size = static_cast<uint8_t>(bytes[0]);
    // The caller must cut the header out first, as passing a whole file fails here.
    if (size != bytes.size()) {
        return Failure(
            QStringLiteral("Size %1 does not match bytes length: %2").arg(size).arg(bytes.size()),
            FailureKind::fitHeader);
    }
    // From here on offsets 0 to 11 can be read. A size of 13 passes and gives no CRC.
    if (size < 12) {
        return Failure(
            QStringLiteral("FIT header size %1 is below 12").arg(size), FailureKind::fitHeader);
    }
    const uint8_t *p = data(bytes);
    std::optional<uint16_t> crc;
    // Only the 14-byte form has a header CRC at 12; longer headers carry it there too.
    if (size >= 14)
        crc = readU16(p + 12);
    FitFileHeader header(readU32(p + 4), crc, ProtocolVersion::fromByte(p[1]),
        ProfileVersion::fromNumber(readU16(p + 2)));
    // The constructor knows only 12 or 14, so a 16-byte header needs its real size put back.
    header.m_headerSize = size;
    // A missing tag is recorded rather than refused.
    header.m_hasFitTag = std::memcmp(p + 8, ".FIT", 4) == 0;
    return header;
}

QByteArray FitFileHeader::toBytes() const
{
    QByteArray out;
    out.reserve(14);
    out.append(static_cast<char>(m_crc ? 14 : 12));
    out.append(static_cast<char>(m_protocolVersion.toByte()));
    appendUnsigned(out, m_profileVersion.toNumber(), 2, Endian::Little);
    appendUnsigned(out, m_recordsLength, 4, Endian::Little);
    out.append(".FIT", 4);
    if (m_crc)
        appendUnsigned(out, *m_crc, 2, Endian::Little);
    return out;
}

} // namespace velmora
