/*
 * Serialises a file by joining the header's bytes and each record's bytes in stored order; the
 * first record that fails to encode ends the job with its error and no partial output.
 */
#include "models/fit/fit_file.h"

#include "models/fit/utils/byte_io.h"
#include "models/fit/utils/crc.h"

namespace velmora {

FitFile::FitFile(FitFileHeader header, std::vector<FitRecord> records, uint16_t crc)
    : m_header(header), m_records(std::move(records)), m_crc(crc)
{
}

Result<QByteArray> FitFile::toBytes() const
{
    QByteArray out = m_header.toBytes();
    for (const auto &record : m_records) {
        auto bytes = record.toBytes();
        if (!bytes)
            return bytes.error();
        out.append(bytes.value());
    }
    // Taken before the CRC is appended, so it covers header and records only.
    const uint16_t crc = crc16(fit_bytes::data(out), size_t(out.size()));
    if (m_crc != 0 && m_crc != crc) {
        return Failure(
            QStringLiteral("Calculated crc (%1) != defined crc (%2)").arg(crc).arg(m_crc),
            FailureKind::fitCrc);
    }
    fit_bytes::appendUnsigned(out, m_crc, 2, Endian::Little);
    return out;
}

} // namespace velmora
