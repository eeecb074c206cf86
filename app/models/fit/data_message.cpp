/*
 * Holds one FIT message either as a read-only view of decoded bytes, described by m_layout, or as
 * editable fields in m_built. Reading goes through getField, which wraps both forms in a Field;
 * the value setters work on built messages and end in storeRaw, which checks and stores raw
 * values. To write with a definition, call forWriting, set the values, derive the definition with
 * fromDataMessage, hand it to setDefinitionMessage and call toBytes. Field views point into the
 * message's storage and must not outlive it.
 */
#include "models/fit/data_message.h"

#include "models/fit/message_storage.h"
#include "models/fit/utils/byte_io.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

using namespace fit_detail;

namespace {

// Field 253 of a generic message whose time came from a compressed-timestamp header.
constexpr FieldProfile kGenericTimestamp {
    0, 253, "timestamp", BaseType::UINT32, 0.001, -631065600000.0, "ms", "date_time"};

// Bytes the values take when encoded. Numbers count unset slots too, so three UINT16 slots need 6;
// text counts its UTF-8 bytes plus a terminator for each set value, so "Ä" needs 3.
int neededSize(BaseType type, const std::vector<std::optional<FitValue>> &values)
{
    if (type != BaseType::STRING)
        return int(values.size()) * baseTypeSize(type);
    int size = 0;
    for (const auto &v : values) {
        if (v)
            size += int(std::get<QString>(*v).toUtf8().size()) + 1;
    }
    return size;
}

// Tests the kind first and then the range, so that appendValue can later take the value out with
// std::get, which throws when the variant holds another type.
VoidResult checkKind(BaseType type, const FitValue &raw)
{
    const auto wrongKind = [&] {
        return Failure(QStringLiteral("Value of the wrong kind for %1").arg(baseTypeText(type)),
            FailureKind::fitEncoding);
    };
    if (type == BaseType::STRING)
        return isText(raw) ? VoidResult() : wrongKind();
    if (type == BaseType::FLOAT32 || type == BaseType::FLOAT64)
        return isReal(raw) ? VoidResult() : wrongKind();
    if (!isWholeNumber(raw))
        return wrongKind();
    // Out-of-range values would be cut to their low bits and written as another number.
    const auto &info = baseTypeInfo(type);
    bool fits = true;
    // Eight-byte types are handled apart because shifting a 64-bit one by 64 is undefined. For the
    // others the limit is exclusive: UINT8 gives 256, and SINT8 halves that to 128, so 127 is the
    // largest value accepted.
    if (const auto *u = std::get_if<uint64_t>(&raw)) {
        fits = info.size == 8 ? (info.isSigned ? *u <= uint64_t(INT64_MAX) : true)
                              : *u < (uint64_t(1) << (8 * info.size)) >> (info.isSigned ? 1 : 0);
    } else {
        // A signed type of n bits takes -2^(n-1) up to 2^(n-1) - 1, for SINT16 -32768 to 32767; an
        // unsigned one refuses negative values.
        const int64_t v = std::get<int64_t>(raw);
        if (info.size == 8)
            fits = info.isSigned || v >= 0;
        else if (info.isSigned)
            fits = v >= -(int64_t(1) << (8 * info.size - 1))
                && v < (int64_t(1) << (8 * info.size - 1));
        else
            fits = v >= 0 && v < (int64_t(1) << (8 * info.size));
    }
    if (!fits) {
        return Failure(QStringLiteral("Value %1 does not fit %2")
                           .arg(std::holds_alternative<uint64_t>(raw)
                                   ? QString::number(std::get<uint64_t>(raw))
                                   : QString::number(std::get<int64_t>(raw)))
                           .arg(baseTypeText(type)),
            FailureKind::fitEncoding);
    }
    return {};
}

// Relies on checkKind having passed for this type and value; it does no checks of its own.
VoidResult appendValue(QByteArray &out, BaseType type, const FitValue &raw, Endian endian)
{
    if (type == BaseType::STRING) {
        out.append(std::get<QString>(raw).toUtf8());
        out.append('\0');
        return {};
    }
    // The double is narrowed to float before its bit pattern is taken, so FLOAT32 keeps only
    // single precision.
    if (type == BaseType::FLOAT32) {
        fit_bytes::appendUnsigned(
            out, std::bit_cast<uint32_t>(float(std::get<double>(raw))), 4, endian);
        return {};
    }
    if (type == BaseType::FLOAT64) {
        fit_bytes::appendUnsigned(out, std::bit_cast<uint64_t>(std::get<double>(raw)), 8, endian);
        return {};
    }
    // A negative number turns into its 64-bit two's complement pattern, whose low bytes are also
    // the right pattern for the narrower type: -2 as SINT16 ends in FF FE.
    const uint64_t bits = std::holds_alternative<uint64_t>(raw) ? std::get<uint64_t>(raw)
                                                                : uint64_t(std::get<int64_t>(raw));
    fit_bytes::appendUnsigned(out, bits, baseTypeSize(type), endian);
    return {};
}

// Encodes into a buffer of its own first, so a failure leaves out as it was.
VoidResult appendField(QByteArray &out, const StoredField &field, int size, Endian endian)
{
    QByteArray bytes;
    for (const auto &v : field.values) {
        // Such a gap arises when storeRaw writes past the end of the list and leaves the slots
        // before the index unset.
        if (!v)
            return Failure(QStringLiteral("encodedValue is null"), FailureKind::fitEncoding);
        if (auto r = appendValue(bytes, field.type, *v, endian); !r)
            return r;
    }
    // Exactly size bytes go out, which keeps the following fields at the offsets the definition
    // implies. "Run" in an 8-byte field takes 4 bytes with its terminator and gets 4 zeros; longer
    // data is cut.
    if (bytes.size() < size)
        bytes.append(size - bytes.size(), '\0');
    out.append(bytes.constData(), size);
    return {};
}

} // namespace

DataMessage &DataMessage::operator=(const DataMessage &other)
{
    if (this != &other) {
        // The copy is made before anything is overwritten, so an exception while copying leaves
        // this message unchanged.
        DataMessage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Starts a built message with one empty field for each profile row. Size 0 marks a field as unset,
// and it stays out of the output until a value is stored. A message id without a profile gets no
// fields, so setValue fails for each id.
DataMessage DataMessage::forWriting(int globalId)
{
    DataMessage m;
    m.m_globalId = uint16_t(globalId);
    m.m_profile = ProfileTable::instance().message(globalId);
    m.m_built = std::make_unique<BuiltStorage>();
    if (m.m_profile) {
        m.m_built->fields.reserve(m.m_profile->fields.size());
        for (const auto &row : m.m_profile->fields)
            m.m_built->fields.push_back({row.id, row.baseType, 0, true, &row, std::nullopt, {}});
    }
    return m;
}

QString DataMessage::name() const
{
    return m_profile ? QString::fromLatin1(m_profile->name) : QStringLiteral("generic");
}

const DefinitionMessage *DataMessage::definitionMessage() const
{
    return sharedDefinitionMessage().get();
}

// A decoded message shares the definition of its layout; a built one has none until
// setDefinitionMessage supplies it, so callers must expect null.
std::shared_ptr<const DefinitionMessage> DataMessage::sharedDefinitionMessage() const
{
    if (m_layout)
        return m_layout->definition;
    return m_built ? m_built->definition : nullptr;
}

int DataMessage::size() const
{
    if (m_layout)
        return m_layout->definition->definedDataSize();
    // Unset fields have size 0 and add nothing to the sum.
    int size = 0;
    if (m_built) {
        for (const auto &f : m_built->fields)
            size += f.size;
        for (const auto &f : m_built->developerFields)
            size += f.size;
    }
    return size;
}

// The view holds pointers to the stored field and its developer description rather than copies, so
// it is good only while that stored field stays in place.
Field DataMessage::fieldAt(const StoredField &stored) const
{
    Field f;
    f.m_id = stored.id;
    f.m_type = stored.type;
    f.m_size = stored.size;
    f.m_profile = stored.profile;
    f.m_message = m_profile;
    f.m_developer = stored.developer ? &*stored.developer : nullptr;
    f.m_stored = &stored;
    f.m_endian = m_endian;
    return f;
}

Field DataMessage::decodedField(int slotIndex, const FieldProfile *profile) const
{
    const auto &slot = m_layout->fieldSlots[slotIndex];
    Field f;
    f.m_id = slot.id;
    f.m_type = slot.type;
    f.m_size = slot.size;
    f.m_profile = profile;
    f.m_message = m_profile;
    // Points straight into the message body; nothing is copied or decoded until the value is asked
    // for.
    f.m_bytes = m_body + slot.offset;
    f.m_endian = m_endian;
    return f;
}

// Stands for a field that the profile lists but the message does not carry: it has a type and a
// profile row, but no bytes are attached.
Field DataMessage::absentField(const FieldProfile *profile) const
{
    Field f;
    f.m_id = profile->id;
    f.m_type = profile->baseType;
    f.m_profile = profile;
    f.m_message = m_profile;
    f.m_endian = m_endian;
    return f;
}

Field DataMessage::timestampFromHeader(const FieldProfile *profile) const
{
    Field f;
    f.m_id = 253;
    f.m_type = BaseType::UINT32;
    f.m_size = 4;
    f.m_profile = profile ? profile : &kGenericTimestamp;
    f.m_message = m_profile;
    f.m_bytes = m_compressedTime;
    // Fixed, whatever the byte order of the message, because setCompressedTimestamp stores the low
    // byte first.
    f.m_endian = Endian::Little;
    return f;
}

// A returned field does not prove that the message holds a value: unset built fields and absent
// profile fields are returned too, so callers have to look at the size or the value.
std::optional<Field> DataMessage::getField(int id) const &
{
    if (m_built) {
        for (const auto &f : m_built->fields) {
            if (f.id == id)
                return fieldAt(f);
        }
        return std::nullopt;
    }
    // The range check protects slotById, which is indexed by the field id.
    if (!m_layout || id < 0 || id > 255)
        return std::nullopt;
    // When the message has a profile, a field missing from it is hidden even if its bytes are
    // present. Without a profile, fields are found by their slot alone and row stays null.
    const FieldProfile *row = m_profile ? m_profile->field(id) : nullptr;
    if (m_profile && !row)
        return std::nullopt;
    const int slot = m_layout->slotById[id];
    // A timestamp field in the body takes precedence over the time from the compressed header,
    // which is used only when field 253 has no slot.
    if (slot >= 0)
        return decodedField(slot, row);
    if (id == 253 && m_hasCompressedTime)
        return timestampFromHeader(row);
    if (row)
        return absentField(row);
    return std::nullopt;
}

std::vector<Field> DataMessage::fields() const &
{
    std::vector<Field> result;
    if (m_built) {
        for (const auto &f : m_built->fields)
            result.push_back(fieldAt(f));
        return result;
    }
    if (!m_layout)
        return result;
    if (m_profile) {
        result.reserve(m_profile->fields.size());
        // The dereference depends on getField returning an absent field, not nothing, for a
        // profile row the message lacks.
        for (const auto &row : m_profile->fields)
            result.push_back(*getField(row.id));
        return result;
    }
    for (size_t i = 0; i < m_layout->fieldSlots.size(); ++i) {
        // If a definition lists an id twice, slotById names just one of the slots, and only that
        // one is reported, in agreement with getField.
        if (m_layout->slotById[m_layout->fieldSlots[i].id] == int(i))
            result.push_back(decodedField(int(i), nullptr));
    }
    if (m_hasCompressedTime && m_layout->slotById[253] < 0)
        result.push_back(timestampFromHeader(nullptr));
    return result;
}

std::vector<DeveloperField> DataMessage::developerFields() const &
{
    std::vector<DeveloperField> result;
    if (m_built) {
        for (const auto &f : m_built->developerFields)
            result.emplace_back(fieldAt(f));
        return result;
    }
    if (!m_layout || !m_developer)
        return result;
    const auto &defs = m_layout->definition->developerFieldDefinitions();
    for (size_t i = 0; i < defs.size(); ++i) {
        // Descriptions run parallel to the developer field definitions, so the same index i serves
        // both and developerOffsets.
        const auto &description = m_developer->descriptions[i];
        // A developer field that no field_description of the file describes is skipped.
        if (!description)
            continue;
        Field f;
        f.m_id = defs[i].id;
        f.m_type = description->baseType;
        // A size that is no multiple of the value width is reported as 0: a UINT32 field of 6
        // bytes leaves a remainder of 2 and gets 0, while 8 bytes stay 8. Text has no such limit.
        const int width = baseTypeSize(description->baseType);
        f.m_size = (description->baseType == BaseType::STRING || defs[i].size % width == 0)
            ? defs[i].size
            : 0;
        f.m_developer = description.get();
        f.m_bytes = m_body + m_layout->developerOffsets[i];
        f.m_endian = m_endian;
        result.emplace_back(f);
    }
    return result;
}

// An id is unique only together with its developer data index, so both must match. Each call
// builds the whole list anew, so callers reading many fields do better to fetch developerFields
// once.
std::optional<DeveloperField> DataMessage::getDeveloperField(int developerDataIndex, int id) const &
{
    for (const auto &f : developerFields()) {
        if (f.developerDataIndex() == developerDataIndex && f.id() == id)
            return f;
    }
    return std::nullopt;
}

// Picks the first sub-field for which at least one reference matches; the references are
// alternatives. With references to value 4 or 5 of some field, a message holding 5 misses the
// first and matches the second. Null means that the main field's own definition applies.
const SubField *DataMessage::getValidSubField(const Field &field) const
{
    for (const auto &sub : field.subFields()) {
        for (int i = 0; i < sub.referenceCount; ++i) {
            const auto &ref = sub.references[i];
            const auto refField = getField(ref.fieldId);
            if (!refField || refField->size() == 0)
                continue;
            // Read without a sub-field, so choosing one never leads back into this method.
            // Comparing as doubles lets signed, unsigned and real values match alike.
            const auto v = refField->getValue();
            if (v && !isText(*v) && toReal(*v) == double(ref.value))
                return &sub;
        }
    }
    return nullptr;
}

std::optional<FitValue> DataMessage::getValue(int fieldId) const
{
    const auto field = getField(fieldId);
    if (!field)
        return std::nullopt;
    return field->getValue(getValidSubField(*field));
}

// Tries fastRaw first, which yields a raw integer with its slot, reports the value as absent, or
// declines; only then does the slower path through getValue run. On false, out is not set here.
bool DataMessage::readInteger(int fieldId, int64_t &out) const
{
    int64_t raw = 0;
    const void *slotPtr = nullptr;
    switch (fastRaw(fieldId, raw, slotPtr)) {
    case Fast::Absent:
        return false;
    case Fast::Value: {
        const auto &slot = *static_cast<const FieldSlot *>(slotPtr);
        // Unscaled values pass through, and a whole factor keeps the arithmetic in integers and so
        // exact. Otherwise the result is rounded: with scale 5 and offset 500, raw 2523 gives 4.6
        // and is returned as 5.
        if (slot.neutralScaling)
            out = raw;
        else if (slot.wholeFactor != 0)
            out = raw * slot.wholeFactor - slot.wholeOffset;
        else
            out = std::llround(double(raw) / slot.scale - slot.valueOffset);
        return true;
    }
    case Fast::No:
        break;
    }
    return readIntegerSlow(fieldId, out);
}

// Works for either message form by converting whatever kind getValue returns. Text and unsigned
// values above INT64_MAX give false instead of a wrapped number.
bool DataMessage::readIntegerSlow(int fieldId, int64_t &out) const
{
    const auto v = getValue(fieldId);
    if (!v)
        return false;
    if (const auto *i = std::get_if<int64_t>(&*v)) {
        out = *i;
        return true;
    }
    if (const auto *u = std::get_if<uint64_t>(&*v)) {
        if (*u > uint64_t(INT64_MAX))
            return false;
        out = int64_t(*u);
        return true;
    }
    // The bound lies just below 2^63, about 9.22e18, so llround cannot leave the int64_t range;
    // NaN and infinities are refused.
    if (const auto *d = std::get_if<double>(&*v)) {
        // A field that the file declares as a real number, read as declared.
        if (std::isfinite(*d) && std::abs(*d) < 9.2e18) {
            out = std::llround(*d);
            return true;
        }
    }
    return false;
}

bool DataMessage::readReal(int fieldId, double &out) const
{
    int64_t raw = 0;
    const void *slotPtr = nullptr;
    switch (fastRaw(fieldId, raw, slotPtr)) {
    case Fast::Absent:
        return false;
    case Fast::Value: {
        const auto &slot = *static_cast<const FieldSlot *>(slotPtr);
        // Ordinary scaled fields keep their fraction, so the 4.6 that readInteger rounds to 5
        // stays 4.6 here. Date-times are made whole, by the integer factor or by rounding, to
        // agree with readInteger.
        if (slot.neutralScaling)
            out = double(raw);
        else if (!slot.dateTime)
            out = double(raw) / slot.scale - slot.valueOffset;
        else if (slot.wholeFactor != 0)
            out = double(raw * slot.wholeFactor - slot.wholeOffset);
        else
            out = double(std::llround(double(raw) / slot.scale - slot.valueOffset));
        return true;
    }
    case Fast::No:
        break;
    }
    return readRealSlow(fieldId, out);
}

bool DataMessage::readRealSlow(int fieldId, double &out) const
{
    const auto v = getValue(fieldId);
    if (!v || isText(*v))
        return false;
    out = toReal(*v);
    return true;
}

// Numbers are not turned into text; they give nullopt just as a missing value does.
std::optional<QString> DataMessage::textValue(int fieldId) const
{
    const auto v = getValue(fieldId);
    if (!v || !isText(*v))
        return std::nullopt;
    return std::get<QString>(*v);
}

void DataMessage::setEndian(Endian endian)
{
    // The bytes of a decoded message already have their order, so changing it would make them read
    // wrongly; the call is ignored.
    if (m_built)
        m_endian = endian;
}

// Null means either a decoded message or an unknown id. setValue and setEncodedValue test m_built
// beforehand to report the two cases separately.
StoredField *DataMessage::storedField(int id)
{
    if (!m_built)
        return nullptr;
    for (auto &f : m_built->fields) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

StoredField *DataMessage::storedDeveloperField(int developerDataIndex, int id)
{
    if (!m_built)
        return nullptr;
    for (auto &f : m_built->developerFields) {
        if (f.id == id && f.developer->developerDataIndex == developerDataIndex)
            return &f;
    }
    return nullptr;
}

// Changes are made on a copy of the values and taken over only at the end, so a failed call leaves
// the field's values and size as they were.
VoidResult DataMessage::storeRaw(StoredField &field, int index, const FitValue &raw)
{
    if (auto r = checkKind(field.type, raw); !r)
        return r;
    // A negative index still has its value checked, but then stores nothing and reports success.
    if (index < 0)
        return {};
    auto values = field.values;
    bool grew = false;
    while (index >= int(values.size())) {
        if (!field.growable && field.type != BaseType::STRING)
            return Failure(QStringLiteral("Field is not growable."), FailureKind::fitEncoding);
        // Writing index 2 of an empty UINT16 field creates three slots and needs 6 bytes; slots 0
        // and 1 stay unset, and encoding the field fails until they are filled.
        values.emplace_back();
        grew = true;
    }
    values[index] = raw;
    int size = field.size;
    // Overwriting an existing number cannot change the byte count, so only growth and text need a
    // new size.
    if (grew || field.type == BaseType::STRING) {
        const int needed = neededSize(field.type, values);
        // The definition's size byte holds at most 255.
        if (needed > 255) {
            return Failure(
                QStringLiteral("Field %1 would take %2 bytes; a FIT field holds at most 255")
                    .arg(fieldAt(field).name())
                    .arg(needed),
                FailureKind::fitEncoding);
        }
        // The size grows but does not shrink: after "abcd" (5 bytes), storing "ab" (3 bytes) keeps
        // 5, and appendField fills the rest with zeros.
        if (needed > size) {
            if (!field.growable) {
                return Failure(QStringLiteral("Size exceeds fixed field size of %1 bytes. Consider "
                                              "making field growable.")
                                   .arg(size),
                    FailureKind::fitEncoding);
            }
            size = needed;
        }
    }
    field.values = std::move(values);
    field.size = size;
    return {};
}

VoidResult DataMessage::setValue(int fieldId, const FitValue &value)
{
    if (!m_built)
        return Failure(QStringLiteral("A decoded message is read-only"), FailureKind::fitEncoding);
    StoredField *stored = storedField(fieldId);
    if (!stored)
        return Failure(QStringLiteral("No field %1 in message %2").arg(fieldId).arg(name()),
            FailureKind::fitEncoding);
    const Field view = fieldAt(*stored);
    // The sub-field is chosen from the values the message holds at this moment, so a field that
    // others refer to must be set before the fields that depend on it.
    const FitValue raw = view.encodeValue(value, getValidSubField(view));
    return storeRaw(*stored, 0, raw);
}

// Takes the value as it will be written, with no scaling or sub-field, and can address any
// element, whereas setValue writes element 0 only.
VoidResult DataMessage::setEncodedValue(int fieldId, int index, const FitValue &raw)
{
    if (!m_built)
        return Failure(QStringLiteral("A decoded message is read-only"), FailureKind::fitEncoding);
    StoredField *stored = storedField(fieldId);
    if (!stored)
        return Failure(QStringLiteral("No field %1 in message %2").arg(fieldId).arg(name()),
            FailureKind::fitEncoding);
    return storeRaw(*stored, index, raw);
}

// Returns the field to the state forWriting gave it, so it is left out of the output but can be
// filled again. Unknown ids and decoded messages are ignored.
void DataMessage::clearField(int fieldId)
{
    if (StoredField *stored = storedField(fieldId)) {
        stored->size = 0;
        stored->values.clear();
        stored->growable = true;
    }
}

VoidResult DataMessage::addDeveloperField(const DeveloperFieldDescription &description)
{
    if (!m_built)
        return Failure(QStringLiteral("A decoded message is read-only"), FailureKind::fitEncoding);
    if (storedDeveloperField(description.developerDataIndex, description.id))
        return Failure(QStringLiteral("Developer field %1:%2 is already there")
                           .arg(description.developerDataIndex)
                           .arg(description.id),
            FailureKind::fitEncoding);
    // The description is copied into the stored field. Adding an entry can move the earlier ones,
    // so developer field views taken before this call must not be used afterwards.
    m_built->developerFields.push_back(
        {description.id, description.baseType, 0, true, nullptr, description, {}});
    return {};
}

// Scaling comes from the developer description through the field view, with no sub-field involved,
// and only element 0 is written.
VoidResult DataMessage::setDeveloperValue(int developerDataIndex, int id, const FitValue &value)
{
    StoredField *stored = storedDeveloperField(developerDataIndex, id);
    if (!stored)
        return Failure(QStringLiteral("Developer field for id: %1:%2 not found.")
                           .arg(developerDataIndex)
                           .arg(id),
            FailureKind::fitEncoding);
    return storeRaw(*stored, 0, fieldAt(*stored).encodeValue(value));
}

// Fits the built fields to a given definition, which then rules the order and sizes in toBytes. A
// null definition or a decoded message is left alone and counts as success.
VoidResult DataMessage::setDefinitionMessage(std::shared_ptr<const DefinitionMessage> definition)
{
    if (!m_built || !definition)
        return {};
    // All sizes are checked before any is changed, so a refusal leaves the message intact. A
    // UINT16 field defined with 3 bytes is refused; with 4 it has room for two values.
    for (const auto &f : m_built->fields) {
        const auto *fd = definition->getFieldDefinition(f.id);
        const int width = baseTypeSize(f.type);
        if (fd && f.type != BaseType::STRING && fd->size % width != 0) {
            return Failure(QStringLiteral("Size is not a multiple of type: size: %1, type: %2")
                               .arg(fd->size)
                               .arg(baseTypeText(f.type)),
                FailureKind::fitEncoding);
        }
    }
    for (auto &f : m_built->fields) {
        const auto *fd = definition->getFieldDefinition(f.id);
        // A field the definition leaves out gets size 0 but keeps its stored values.
        f.size = fd ? fd->size : 0;
    }
    for (auto &f : m_built->developerFields) {
        f.size = 0;
        for (const auto &d : definition->developerFieldDefinitions()) {
            if (d.id == f.id) {
                f.size = d.size;
                break;
            }
        }
    }
    // The byte order is replaced as well, overriding an earlier setEndian. It must be read before
    // the next line moves the pointer away.
    m_endian = definition->endian();
    m_built->definition = std::move(definition);
    return {};
}

// A decoded message returns a copy of its body as it stands, and a message with neither form
// returns an empty array.
Result<QByteArray> DataMessage::toBytes() const
{
    if (!m_built) {
        if (!m_layout)
            return QByteArray();
        return QByteArray(
            reinterpret_cast<const char *>(m_body), m_layout->definition->definedDataSize());
    }
    QByteArray out;
    const auto &definition = m_built->definition;
    // Without a definition the fields go out in stored order at their own sizes and unset ones are
    // skipped, the same selection and order that fromDataMessage uses.
    if (!definition) {
        for (const auto &f : m_built->fields) {
            if (f.size != 0) {
                if (auto r = appendField(out, f, f.size, m_endian); !r)
                    return r.error();
            }
        }
        for (const auto &f : m_built->developerFields) {
            if (f.size != 0) {
                if (auto r = appendField(out, f, f.size, m_endian); !r)
                    return r.error();
            }
        }
        return out;
    }
    // With a definition, its order and sizes decide the layout. Each field it lists must be
    // present and set, since a skipped one would shift all the bytes after it.
    for (const auto &fd : definition->fieldDefinitions()) {
        const StoredField *stored = nullptr;
        for (const auto &f : m_built->fields) {
            if (f.id == fd.id) {
                stored = &f;
                break;
            }
        }
        if (!stored || stored->size == 0)
            return Failure(QStringLiteral("Field for id: %1 is not valid.").arg(fd.id),
                FailureKind::fitEncoding);
        if (auto r = appendField(out, *stored, fd.size, m_endian); !r)
            return r.error();
    }
    for (const auto &dd : definition->developerFieldDefinitions()) {
        const StoredField *stored = nullptr;
        for (const auto &f : m_built->developerFields) {
            if (f.id == dd.id && f.developer->developerDataIndex == dd.developerDataIndex) {
                stored = &f;
                break;
            }
        }
        const QString key = QStringLiteral("%1:%2").arg(dd.developerDataIndex).arg(dd.id);
        if (!stored)
            return Failure(QStringLiteral("Developer field for id: %1 not found.").arg(key),
                FailureKind::fitEncoding);
        if (stored->size == 0)
            return Failure(QStringLiteral("Developer field for id: %1 is not valid.").arg(key),
                FailureKind::fitEncoding);
        if (auto r = appendField(out, *stored, dd.size, m_endian); !r)
            return r.error();
    }
    return out;
}

void DataMessage::setCompressedTimestamp(uint32_t fitSeconds)
{
    m_hasCompressedTime = true;
    // Low byte first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        m_compressedTime[i] = uint8_t(fitSeconds >> (8 * i));
}

// Call this after the values are set, because a built message contributes only fields whose size
// is not 0 at that moment. A decoded message returns a copy of its own definition.
Result<DefinitionMessage> DefinitionMessage::fromDataMessage(const DataMessage &message)
{
    if (message.isDecoded()) {
        if (const auto *d = message.definitionMessage())
            return *d;
    }
    std::vector<FieldDefinition> fields;
    for (const auto &f : message.fields()) {
        if (f.size() != 0)
            fields.push_back({f.id(), f.size(), f.baseType()});
    }
    std::vector<DeveloperFieldDefinition> developerFields;
    for (const auto &f : message.developerFields()) {
        if (f.size() != 0)
            developerFields.push_back({f.id(), f.size(), f.developerDataIndex()});
    }
    if (fields.size() > 255 || developerFields.size() > 255) {
        return Failure(
            QStringLiteral("Message %1 has %2 fields and %3 developer fields; a definition "
                           "holds at most 255 of each")
                .arg(message.name())
                .arg(fields.size())
                .arg(developerFields.size()),
            FailureKind::fitEncoding);
    }
    return DefinitionMessage(
        message.globalId(), message.endian(), std::move(fields), std::move(developerFields));
}

} // namespace velmora
