#pragma once

#include "core/foundation/types/result.h"
#include "models/fit/fit_file_header.h"
#include "models/fit/fit_record.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// Bounds of one decoding, checked as the walk goes (kind `fitTooLarge`): a day at one second
/// with every sensor a device logs is under half a million records and a few thousand field
/// definitions.
inline constexpr int64_t kMaxFitRecords = 4'000'000;
/// Field and developer field definitions of all definition records, with the developer fields
/// each data record is read with counted again whenever the file described new ones.
inline constexpr int64_t kMaxFitFieldDefinitions = 1'000'000;

/// A data record as a walk shows it before decoding it.
struct FitRecordHead
{
    int globalId = 0;
    /// The time it carries, in FIT seconds: its own uint32 timestamp field where valid, else the
    /// time a compressed-timestamp header gives it.
    std::optional<uint32_t> fitTime;
    /// The definition it is read with, valid for the call; two records read with one definition
    /// have the same `definitionNumber` (definitions counted in file order).
    const DefinitionMessage *definition = nullptr;
    int64_t definitionNumber = 0;
};

/// What a walk does with a data record: leaves it undecoded, decodes it for the visitor, or
/// ends there (the walk then gives no failure: the chooser keeps its reason).
enum class FitHeadChoice { skip, decode, stop };
using FitHeadChooser = std::function<FitHeadChoice(const FitRecordHead &)>;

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

    /// Walks a complete file's records in file order, as fromBytes reads them, without keeping
    /// them: `visit` is called with each data message (its header and the message, which reads
    /// the file's bytes in place and lives for the call; a copy outlives it). The file CRC is
    /// checked unless `checkCrc` is false (a file walked again: nor is a missing ".FIT" tag
    /// logged again). A failure of `visit` ends the walk with it. With `choose`, each data
    /// record is first shown undecoded and only those it picks are decoded and visited: a walk
    /// over headers costs little more than the file's CRC.
    static VoidResult walk(const QByteArray &bytes,
        const std::function<VoidResult(const RecordHeader &, const DataMessage &)> &visit,
        bool checkCrc = true, const FitHeadChooser &choose = {});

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
