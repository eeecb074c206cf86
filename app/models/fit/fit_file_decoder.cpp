// The walk over a FIT file's records: FitFile::fromBytes and its lenient form.

#include "models/fit/fit_file.h"

#include "core/foundation/logger.h"
#include "models/fit/message_storage.h"
#include "models/fit/utils/byte_io.h"
#include "models/fit/utils/crc.h"

#include <QDebug>

#include <algorithm>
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
    // Owners of what `layout` and `developer` borrow in a walk, which keeps nothing else.
    std::shared_ptr<const MessageLayout> ownLayout;
    std::shared_ptr<const ResolvedDeveloperFields> ownDeveloper;
    uint64_t registryGeneration = 0;
    int64_t definitionNumber = 0;
    // Read for every data record, kept here so the walk does not follow the layout to them.
    size_t bodySize = 0;
    int timestampOffset = -1; // of field 253 when it reads as a uint32
    Endian endian = Endian::Little;
    bool hasDeveloperFields = false;
};

struct DecodeResult
{
    FitFileHeader header;
    std::vector<std::shared_ptr<const void>> parts;
    uint16_t computedCrc = 0;
    uint16_t storedCrc = 0;
    bool stopped = false; // by the walk's chooser, before the end
};

// Where the walk puts each record: kept in a list, or shown to a visitor and let go.
class KeepingSink
{
public:
    void reserve(size_t n) { records.reserve(n); }
    void definition(const RecordHeader &rh, std::shared_ptr<const DefinitionMessage> definition)
    {
        records.emplace_back(rh, std::move(definition));
    }
    template<typename Make> const DataMessage &data(const RecordHeader &rh, Make &&make)
    {
        return records.emplace_back(rh, std::in_place, std::forward<Make>(make)).message();
    }
    VoidResult visit(const RecordHeader &, const DataMessage &) { return {}; }
    bool choosing() const { return false; }
    FitHeadChoice choose(const FitRecordHead &) const { return FitHeadChoice::decode; }

    std::vector<FitRecord> records;
};

class VisitingSink
{
public:
    VisitingSink(const std::function<VoidResult(const RecordHeader &, const DataMessage &)> &visit,
        const FitHeadChooser &choose)
        : m_visit(visit), m_choose(choose)
    {
    }
    bool choosing() const { return bool(m_choose); }
    FitHeadChoice choose(const FitRecordHead &head) const { return m_choose(head); }
    void reserve(size_t) { }
    void definition(const RecordHeader &, std::shared_ptr<const DefinitionMessage>) { }
    template<typename Make> const DataMessage &data(const RecordHeader &, Make &&make)
    {
        m_current = make();
        return m_current;
    }
    VoidResult visit(const RecordHeader &rh, const DataMessage &message)
    {
        return m_visit(rh, message);
    }

private:
    const std::function<VoidResult(const RecordHeader &, const DataMessage &)> &m_visit;
    const FitHeadChooser &m_choose;
    DataMessage m_current;
};

Failure tooLarge(const QString &what, int64_t bound)
{
    return Failure(QStringLiteral("FIT file has more than %1 %2").arg(bound).arg(what),
        FailureKind::fitTooLarge);
}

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

// Who owns the layouts the messages are read with: the decoded file (its parts), the walk (each
// local type, until defined again; a message lives for its visit) or each message itself.
enum class Layouts { keptByFile, keptByWalk, ownedByMessages };

// Where the ".FIT not in header" warning goes: the lenient walk warns on the console, and a walk
// over a file already walked once says nothing.
enum class TagWarning { logger, console, none };

template<typename Sink>
Result<DecodeResult> decode(
    const QByteArray &bytes, TagWarning warning, Layouts layouts, Sink &sink)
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
        if (warning == TagWarning::console)
            qWarning(".FIT not in header");
        else if (warning == TagWarning::logger)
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

    DecodeResult result {header.value(), {}, 0, 0};
    sink.reserve(std::min<size_t>(header.value().recordsLength() / 16 + 4, kMaxFitRecords));
    std::array<LocalType, 16> locals;
    std::map<std::pair<int, int>, std::shared_ptr<const DeveloperFieldDescription>> registry;
    uint64_t registryGeneration = 0;
    std::optional<uint32_t> lastTimestamp;
    // A local id keeps its place in the table when defined again, so the earliest entry is
    // always the first local id the file defined.
    int earliestLocal = -1;

    // Counted as they come, so an outsized file is refused early, not at its end.
    int64_t recordCount = 0;
    int64_t fieldDefinitions = 0;
    int64_t definitions = 0;
    size_t p = start;
    while (p < end) {
        if (++recordCount > kMaxFitRecords)
            return tooLarge(QStringLiteral("records"), kMaxFitRecords);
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
            fieldDefinitions += int64_t(definition.value().fieldDefinitions().size()
                + definition.value().developerFieldDefinitions().size());
            if (fieldDefinitions > kMaxFitFieldDefinitions)
                return tooLarge(QStringLiteral("field definitions"), kMaxFitFieldDefinitions);
            auto shared = std::make_shared<const DefinitionMessage>(std::move(definition).value());
            std::shared_ptr<const MessageLayout> layout = MessageLayout::make(bytes, shared);
            LocalType local;
            local.definitionNumber = ++definitions;
            if (layouts == Layouts::keptByFile)
                result.parts.push_back(layout);
            else if (layouts == Layouts::keptByWalk)
                local.ownLayout = layout;
            if (layouts != Layouts::ownedByMessages)
                layout = borrowed(layout);
            local.bodySize = size_t(shared->definedDataSize());
            if (layout->timestampSlot >= 0)
                local.timestampOffset = layout->fieldSlots[layout->timestampSlot].offset;
            local.endian = shared->endian();
            local.hasDeveloperFields = shared->hasDeveloperFields();
            local.layout = std::move(layout);
            locals[rh.localId] = std::move(local);
            if (earliestLocal < 0)
                earliestLocal = rh.localId;
            sink.definition(rh, std::move(shared));
            p += 1 + consumed;
            continue;
        }
        // A data record of a local id never defined is read with the earliest definition's
        // latest layout; only a record before any definition fails.
        if (!locals[rh.localId].layout && earliestLocal < 0) {
            return Failure(
                QStringLiteral("DefinitionMessage not defined for localId: %1").arg(rh.localId),
                FailureKind::fitUndefinedLocalType);
        }
        LocalType &local = locals[rh.localId].layout ? locals[rh.localId] : locals[earliestLocal];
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
            fieldDefinitions += int64_t(devDefs.size());
            if (fieldDefinitions > kMaxFitFieldDefinitions)
                return tooLarge(QStringLiteral("field definitions"), kMaxFitFieldDefinitions);
            auto resolved = std::make_shared<ResolvedDeveloperFields>();
            for (const auto &dd : devDefs) {
                const auto it = registry.find({dd.developerDataIndex, dd.id});
                resolved->descriptions.push_back(it == registry.end() ? nullptr : it->second);
            }
            std::shared_ptr<const ResolvedDeveloperFields> developer = std::move(resolved);
            if (layouts == Layouts::keptByFile)
                result.parts.push_back(developer);
            else if (layouts == Layouts::keptByWalk)
                local.ownDeveloper = developer;
            if (layouts != Layouts::ownedByMessages)
                developer = borrowed(developer);
            local.developer = std::move(developer);
            local.registryGeneration = registryGeneration;
        }
        // The last full timestamp carries the compressed ones: its low five bits give way to the
        // header's offset, and an offset below them means the 32-second window rolled over.
        std::optional<uint32_t> compressedTime;
        std::optional<uint32_t> ownTime;
        if (local.timestampOffset >= 0) {
            const uint32_t ts = readU32(body + local.timestampOffset, local.endian);
            if (ts != kInvalidTimestamp) {
                lastTimestamp = ts;
                ownTime = ts;
            }
        } else if (rh.isTimeCompressed && lastTimestamp) {
            const uint32_t offset = uint32_t(rh.timeOffsetSeconds);
            uint32_t ts = (*lastTimestamp & ~uint32_t(0x1F)) + offset;
            if (offset < (*lastTimestamp & 0x1F))
                ts += 0x20;
            lastTimestamp = ts;
            compressedTime = ts;
        }
        // A field description is always read: the records after it need it.
        if (sink.choosing() && local.layout->globalId != kFieldDescription) {
            const FitHeadChoice choice
                = sink.choose({local.layout->globalId, compressedTime ? compressedTime : ownTime,
                    local.layout->definition.get(), local.definitionNumber});
            if (choice == FitHeadChoice::stop) {
                result.stopped = true;
                return result;
            }
            if (choice == FitHeadChoice::skip) {
                p += 1 + bodySize;
                continue;
            }
        }

        const DataMessage &message = sink.data(rh, [&] {
            return DataMessage::decoded(local.layout, body, local.developer, compressedTime);
        });
        if (message.globalId() == kFieldDescription && !message.isGeneric()) {
            if (auto r = registerDeveloperField(message, registry); !r)
                return r.error();
            ++registryGeneration;
        }
        if (auto r = sink.visit(rh, message); !r)
            return r.error();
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

Failure crcMismatch(const DecodeResult &r)
{
    return Failure(QStringLiteral("FIT file CRC mismatch: computed %1, stored %2")
                       .arg(hex(r.computedCrc), hex(r.storedCrc)),
        FailureKind::fitCrc);
}

} // namespace

Result<FitFile> FitFile::fromBytes(const QByteArray &bytes)
{
    KeepingSink sink;
    auto decoded = decode(bytes, TagWarning::logger, Layouts::keptByFile, sink);
    if (!decoded)
        return decoded.error();
    auto &r = decoded.value();
    if (r.computedCrc != r.storedCrc)
        return crcMismatch(r);
    FitFile file(r.header, std::move(sink.records), r.computedCrc);
    file.m_parts = std::move(r.parts);
    return file;
}

Result<std::vector<FitRecord>> FitFile::recordsFromBytesLenient(const QByteArray &bytes)
{
    // The records leave without their file, so their messages own their layouts.
    KeepingSink sink;
    auto decoded = decode(bytes, TagWarning::console, Layouts::ownedByMessages, sink);
    if (!decoded)
        return decoded.error();
    return std::move(sink.records);
}

VoidResult FitFile::walk(const QByteArray &bytes,
    const std::function<VoidResult(const RecordHeader &, const DataMessage &)> &visit,
    bool checkCrc, const FitHeadChooser &choose)
{
    // Nothing is kept: each layout goes once its local type is defined again.
    VisitingSink sink(visit, choose);
    auto decoded = decode(
        bytes, checkCrc ? TagWarning::logger : TagWarning::none, Layouts::keptByWalk, sink);
    if (!decoded)
        return decoded.error();
    if (decoded.value().stopped)
        return {};
    if (checkCrc && decoded.value().computedCrc != decoded.value().storedCrc)
        return crcMismatch(decoded.value());
    return {};
}

} // namespace velmora
