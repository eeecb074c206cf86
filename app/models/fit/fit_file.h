#pragma once

#include "core/foundation/types/result.h"
#include "models/fit/fit_file_header.h"
#include "models/fit/fit_record.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace velmora {

/// A whole FIT file: header, records in file order (definitions included) and the file CRC.
/// Decoding is all or nothing: any fault gives a failure and no partial file.
class FitFile
{
public:
    FitFile(FitFileHeader header, std::vector<FitRecord> records, uint16_t crc);

    /// Decodes a complete file. Bytes after the file CRC (a chained file, say) are not read.
    static Result<FitFile> fromBytes(const QByteArray &bytes);
    /// The same walk, but a file CRC that does not match is accepted; only the records are kept.
    static Result<std::vector<FitRecord>> recordsFromBytesLenient(const QByteArray &bytes);

    const FitFileHeader &header() const { return m_header; }
    const std::vector<FitRecord> &records() const { return m_records; }
    uint16_t crc() const { return m_crc; }

    /// Header, records and file CRC. A stored CRC other than 0 must match the bytes written.
    Result<QByteArray> toBytes() const;

    /// The data messages of one profile class, in file order, e.g. messages<RecordMessage>().
    template<typename Message> std::vector<Message> messages() const
    {
        std::vector<Message> out;
        for (const auto &record : m_records) {
            if (auto m = Message::from(record.message()))
                out.push_back(std::move(*m));
        }
        return out;
    }

private:
    FitFileHeader m_header;
    // A decoded file's layouts, which its own messages borrow (declared first: freed last).
    std::vector<std::shared_ptr<const void>> m_parts;
    std::vector<FitRecord> m_records;
    uint16_t m_crc = 0;
};

} // namespace velmora
