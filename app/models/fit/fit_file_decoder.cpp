// The walk over a FIT file's records: FitFile::fromBytes and its lenient form.

#include "models/fit/fit_file.h"

#include "core/foundation/logger.h"
#include "models/fit/message_storage.h"
#include "models/fit/utils/byte_io.h"
#include "models/fit/utils/crc.h"

#include <QDebug>

#include <map>

namespace velmora {

using namespace fit_detail;
using namespace fit_bytes;

namespace {

constexpr uint32_t kInvalidTimestamp = 0xFFFFFFFF;
constexpr int kFieldDescription = 206;

// What a local type's data messages are given: owning pointers, or pointers borrowed from the
// decoded file, which keeps every layout alive.
struct LocalType
{
    std::shared_ptr<const MessageLayout> layout;
    std::shared_ptr<const ResolvedDeveloperFields> developer;
    uint64_t registryGeneration = 0;
    // Read for every data record, kept here so the walk does not follow the layout to them.
    size_t bodySize = 0;
    int timestampOffset = -1; // of field 253 when it reads as a uint32
    Endian endian = Endian::Little;
    bool hasDeveloperFields = false;
};

struct DecodeResult
{
    FitFileHeader header;
    std::vector<FitRecord> records;
    std::vector<std::shared_ptr<const void>> parts;
    uint16_t computedCrc = 0;
    uint16_t storedCrc = 0;
};

/// Registers the developer field that a field_description message describes.
VoidResult registerDeveloperField(const DataMessage &message,
    std::map<std::pair<int, int>, std::shared_ptr<const DeveloperFieldDescription>> &registry)
{
    auto description = std::make_shared<DeveloperFieldDescription>();
    description->developerDataIndex = int(message.integerValue(0).value_or(0));
    description->id = int(message.integerValue(1).value_or(0));
    if (const auto typeByte = message.integerValue(2)) {
        const auto type = baseTypeFromByte(int(*typeByte));
        if (!type)
            return Failure(QStringLiteral("Not a valid base type: %1").arg(*typeByte),
                FailureKind::fitBaseType);
        description->baseType = *type;
    }
    description->scale = message.realValue(6);
    description->offset = message.realValue(7);
    description->units = message.textValue(8).value_or(QString());
    registry[{description->developerDataIndex, description->id}] = std::move(description);
    return {};
}

// `borrow`: the messages borrow their layouts and the result's parts own them.
Result<DecodeResult> decode(const QByteArray &bytes, bool lenient, bool borrow)
{
    const uint8_t *d = data(bytes);
    const size_t n = size_t(bytes.size());
    if (n == 0)
        return Failure(QStringLiteral("Truncated FIT file: no bytes"), FailureKind::fitTruncated);
    const int headerSize = d[0];
    if (headerSize < 12)
        return Failure(QStringLiteral("FIT header size %1 is below 12").arg(headerSize),
            FailureKind::fitHeader);
    if (n < size_t(headerSize))
        return Failure(QStringLiteral("Truncated FIT file: the header needs %1 bytes, %2 are there")
                           .arg(headerSize)
                           .arg(n),
            FailureKind::fitTruncated);
    auto header = FitFileHeader::fromBytes(QByteArray::fromRawData(bytes.constData(), headerSize));
    if (!header)
        return header.error();
    if (!header.value().hasFitTag()) {
        if (lenient)
            qWarning(".FIT not in header");
        else
            getLogger("fit").warning(QStringLiteral(".FIT not in header"));
    }
    // Records start at the header's own size, whatever it is.
    const size_t start = size_t(headerSize);
    const size_t end = start + header.value().recordsLength();
    if (n < end + 2) {
        return Failure(
            QStringLiteral("Truncated FIT file: the header announces %1 bytes of records "
                           "and a CRC, %2 bytes follow")
                .arg(header.value().recordsLength())
                .arg(n - start),
            FailureKind::fitTruncated);
    }

    DecodeResult result {header.value(), {}, {}, 0, 0};
    result.records.reserve(header.value().recordsLength() / 16 + 4);
    std::array<LocalType, 16> locals;
    std::map<std::pair<int, int>, std::shared_ptr<const DeveloperFieldDescription>> registry;
    uint64_t registryGeneration = 0;
    std::optional<uint32_t> lastTimestamp;

    size_t p = start;
    while (p < end) {
        const RecordHeader rh = RecordHeader::fromByte(d[p]);
        const size_t available = end - p - 1;
        if (rh.isDefinition) {
            size_t consumed = 0;
            auto definition = DefinitionMessage::fromBytes(
                d + p + 1, available, rh.hasDeveloperFields, &consumed);
            if (!definition) {
                return Failure(QStringLiteral("Definition record at offset %1: %2")
                                   .arg(p)
                                   .arg(definition.error().message),
                    definition.error().kind, definition.error().code);
            }
            auto shared = std::make_shared<const DefinitionMessage>(std::move(definition).value());
            std::shared_ptr<const MessageLayout> layout = MessageLayout::make(bytes, shared);
            if (borrow) {
                result.parts.push_back(layout);
                layout = borrowed(layout);
            }
            LocalType local;
            local.bodySize = size_t(shared->definedDataSize());
            if (layout->timestampSlot >= 0)
                local.timestampOffset = layout->fieldSlots[layout->timestampSlot].offset;
            local.endian = shared->endian();
            local.hasDeveloperFields = shared->hasDeveloperFields();
            local.layout = std::move(layout);
            locals[rh.localId] = std::move(local);
            result.records.emplace_back(rh, std::move(shared));
            p += 1 + consumed;
            continue;
        }
        LocalType &local = locals[rh.localId];
        if (!local.layout) {
            return Failure(
                QStringLiteral("DefinitionMessage not defined for localId: %1").arg(rh.localId),
                FailureKind::fitUndefinedLocalType);
        }
        const size_t bodySize = local.bodySize;
        if (bodySize > available) {
            return Failure(
                QStringLiteral("Truncated FIT file: the data record at offset %1 needs %2 "
                               "bytes, the records end after %3")
                    .arg(p)
                    .arg(bodySize)
                    .arg(available),
                FailureKind::fitTruncated);
        }
        const uint8_t *body = d + p + 1;
        if (local.hasDeveloperFields
            && (!local.developer || local.registryGeneration != registryGeneration)) {
            const auto &devDefs = local.layout->definition->developerFieldDefinitions();
            auto resolved = std::make_shared<ResolvedDeveloperFields>();
            for (const auto &dd : devDefs) {
                const auto it = registry.find({dd.developerDataIndex, dd.id});
                resolved->descriptions.push_back(it == registry.end() ? nullptr : it->second);
            }
            std::shared_ptr<const ResolvedDeveloperFields> developer = std::move(resolved);
            if (borrow) {
                result.parts.push_back(developer);
                developer = borrowed(developer);
            }
            local.developer = std::move(developer);
            local.registryGeneration = registryGeneration;
        }
        // The last full timestamp carries the compressed ones: its low five bits give way to the
        // header's offset, and an offset below them means the 32-second window rolled over.
        std::optional<uint32_t> compressedTime;
        if (local.timestampOffset >= 0) {
            const uint32_t ts = readU32(body + local.timestampOffset, local.endian);
            if (ts != kInvalidTimestamp)
                lastTimestamp = ts;
        } else if (rh.isTimeCompressed && lastTimestamp) {
            const uint32_t offset = uint32_t(rh.timeOffsetSeconds);
            uint32_t ts = (*lastTimestamp & ~uint32_t(0x1F)) + offset;
            if (offset < (*lastTimestamp & 0x1F))
                ts += 0x20;
            lastTimestamp = ts;
            compressedTime = ts;
        }

        const DataMessage &message = result.records
                                         .emplace_back(rh, std::in_place,
                                             [&] {
                                                 return DataMessage::decoded(local.layout, body,
                                                     local.developer, compressedTime);
                                             })
                                         .message();
        if (message.globalId() == kFieldDescription && !message.isGeneric()) {
            if (auto r = registerDeveloperField(message, registry); !r)
                return r.error();
            ++registryGeneration;
        }
        p += 1 + bodySize;
    }
    result.computedCrc = crc16(d, p);
    result.storedCrc = readU16(d + p);
    return result;
}

QString hex(uint16_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

} // namespace

Result<FitFile> FitFile::fromBytes(const QByteArray &bytes)
{
    auto decoded = decode(bytes, false, true);
    if (!decoded)
        return decoded.error();
    auto &r = decoded.value();
    if (r.computedCrc != r.storedCrc) {
        return Failure(QStringLiteral("FIT file CRC mismatch: computed %1, stored %2")
                           .arg(hex(r.computedCrc), hex(r.storedCrc)),
            FailureKind::fitCrc);
    }
    FitFile file(r.header, std::move(r.records), r.computedCrc);
    file.m_parts = std::move(r.parts);
    return file;
}

Result<std::vector<FitRecord>> FitFile::recordsFromBytesLenient(const QByteArray &bytes)
{
    // The records leave without their file, so their messages own their layouts.
    auto decoded = decode(bytes, true, false);
    if (!decoded)
        return decoded.error();
    return std::move(decoded.value().records);
}

} // namespace velmora
