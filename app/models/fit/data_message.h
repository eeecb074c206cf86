#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "models/fit/definition_message.h"
#include "models/fit/developer_field.h"
#include "models/fit/field.h"
#include "models/fit/message_storage.h"

#include "models/fit/utils/byte_io.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

namespace fit_detail {
struct MessageLayout;
struct BuiltStorage;
struct StoredField;
struct ResolvedDeveloperFields;
} // namespace fit_detail

/// One data message: a profile message (its fields those of the profile) or, for a global number
/// the profile does not know, a generic one (its fields those of its definition). A decoded
/// message reads its values in place from the file's bytes; a message built for writing holds the
/// values set on it.
class DataMessage
{
public:
    // Inline: a file holds one message per record, and each is moved into place and freed.
    // The messages a decoded file holds borrow its layouts; a copy owns a share of them, so it
    // stays valid after the file is gone. A move keeps what it had.
    DataMessage() = default;
    ~DataMessage() = default;
    DataMessage(const DataMessage &other) : DataMessage(other, true) { }
    DataMessage &operator=(const DataMessage &other);
    DataMessage(DataMessage &&) noexcept = default;
    DataMessage &operator=(DataMessage &&) noexcept = default;

    /// A message built for writing: little-endian, no definition, every field empty, growable
    /// and of size 0. A global number without a profile message gives a generic message.
    static DataMessage forWriting(int globalId);
    /// A decoded message over the bytes of one data record (the body the layout describes).
    /// `compressedTime`: the time a compressed-timestamp record header gives it (FIT seconds).
    static DataMessage decoded(const std::shared_ptr<const fit_detail::MessageLayout> &layout,
        const uint8_t *body,
        const std::shared_ptr<const fit_detail::ResolvedDeveloperFields> &developer,
        std::optional<uint32_t> compressedTime = std::nullopt)
    {
        // Inline: the decoder makes one per data record.
        DataMessage m;
        m.m_profile = layout->profile;
        m.m_globalId = layout->globalId;
        m.m_endian = layout->endian;
        m.m_body = body;
        m.m_layout = layout;
        m.m_developer = developer;
        if (compressedTime)
            m.setCompressedTimestamp(*compressedTime);
        return m;
    }

    int globalId() const { return m_globalId; }
    /// The profile's message name ("record", "session"), or "generic".
    QString name() const;
    bool isGeneric() const { return m_profile == nullptr; }
    const MessageProfile *profile() const { return m_profile; }
    Endian endian() const { return m_endian; }
    /// The definition it was read with or, for a built message, the one the builder bound.
    const DefinitionMessage *definitionMessage() const;
    std::shared_ptr<const DefinitionMessage> sharedDefinitionMessage() const;
    bool isDecoded() const { return m_body != nullptr || m_layout != nullptr; }
    /// Bytes of the data body: the sum of every field's and developer field's size.
    int size() const;

    /// The field of that number: every profile field exists (size 0 when not carried); a
    /// generic message has the fields of its definition.
    /// A field is a view of the message's bytes: taken from a temporary message, it would read
    /// freed memory once the message is gone, so that does not compile.
    std::optional<Field> getField(int id) const &;
    std::optional<Field> getField(int id) const && = delete;
    /// Every field, in profile order (definition order for a generic message).
    std::vector<Field> fields() const &;
    std::vector<Field> fields() const && = delete;
    std::vector<DeveloperField> developerFields() const &;
    std::vector<DeveloperField> developerFields() const && = delete;
    std::optional<DeveloperField> getDeveloperField(int developerDataIndex, int id) const &;
    std::optional<DeveloperField> getDeveloperField(
        int developerDataIndex, int id) const && = delete;
    /// The first of the field's sub-fields whose reference field holds one of its values.
    const SubField *getValidSubField(const Field &field) const;

    /// The value of a field through its valid sub-field; none when absent, empty or invalid.
    std::optional<FitValue> getValue(int fieldId) const;
    [[gnu::always_inline]] std::optional<int64_t> integerValue(int fieldId) const
    {
        int64_t value = 0;
        return readInteger(fieldId, value) ? std::optional<int64_t>(value) : std::nullopt;
    }
    [[gnu::always_inline]] std::optional<double> realValue(int fieldId) const
    {
        double value = 0;
        return readReal(fieldId, value) ? std::optional<double>(value) : std::nullopt;
    }
    std::optional<QString> textValue(int fieldId) const;
    /// A date_time field as a UTC instant.
    [[gnu::always_inline]] std::optional<DateTime> dateTimeValue(int fieldId) const
    {
        int64_t ms = 0;
        return readInteger(fieldId, ms)
            ? std::optional<DateTime>(DateTime::fromMillisecondsSinceEpoch(ms, true))
            : std::nullopt;
    }
    /// integerValue and realValue without the optional: whether there is a value, and the value
    /// in `out`. Getters run once per field per record, and GCC returns an optional from a call
    /// through memory in a way that stalls the caller on every read; so the getters above are
    /// always inlined, and only these small calls remain.
    bool readInteger(int fieldId, int64_t &out) const;
    bool readReal(int fieldId, double &out) const;

    // Writing: messages built with forWriting().

    void setEndian(Endian endian);
    /// Encodes a value (in the field's units) through the valid sub-field and stores it as the
    /// field's first raw value.
    VoidResult setValue(int fieldId, const FitValue &value);
    /// Stores raw value number `index`; arrays grow while the field is growable.
    VoidResult setEncodedValue(int fieldId, int index, const FitValue &raw);
    /// Back to no value and size 0.
    void clearField(int fieldId);
    /// Adds a developer field (no value yet) described by a field_description of the same file.
    VoidResult addDeveloperField(const DeveloperFieldDescription &description);
    VoidResult setDeveloperValue(int developerDataIndex, int id, const FitValue &value);
    /// Binds the message to a definition and sizes every field from it (0 where it has none).
    /// Refuses, and leaves the message as it was, a size that is not a whole number of values
    /// of the field's base type.
    VoidResult setDefinitionMessage(std::shared_ptr<const DefinitionMessage> definition);
    /// The data body: with a definition in its field order, else every field of non-zero size.
    Result<QByteArray> toBytes() const;

    /// The time that a compressed-timestamp record header gives this message (FIT seconds).
    void setCompressedTimestamp(uint32_t fitSeconds);

protected:
    /// A copy; with `own` false it borrows what `other` borrows, so it is valid only while the
    /// file that `other` was decoded from lives.
    DataMessage(const DataMessage &other, bool own)
        : m_layout(own ? fit_detail::owning(other.m_layout) : other.m_layout),
          m_developer(own ? fit_detail::owning(other.m_developer) : other.m_developer),
          m_built(
              other.m_built ? std::make_unique<fit_detail::BuiltStorage>(*other.m_built) : nullptr),
          m_profile(other.m_profile), m_body(other.m_body), m_globalId(other.m_globalId),
          m_endian(other.m_endian), m_hasCompressedTime(other.m_hasCompressedTime)
    {
        std::memcpy(m_compressedTime, other.m_compressedTime, sizeof m_compressedTime);
    }

private:
    Field fieldAt(const fit_detail::StoredField &stored) const;
    Field decodedField(int slotIndex, const FieldProfile *profile) const;
    Field absentField(const FieldProfile *profile) const;
    fit_detail::StoredField *storedField(int id);
    fit_detail::StoredField *storedDeveloperField(int developerDataIndex, int id);
    VoidResult storeRaw(fit_detail::StoredField &field, int index, const FitValue &raw);
    Field timestampFromHeader(const FieldProfile *profile) const;
    enum class Fast { No, Absent, Value };
    [[gnu::always_inline]] Fast fastRaw(int fieldId, int64_t &raw, const void *&slot) const;
    // The general path, apart so that the fast one needs no stack frame.
    [[gnu::noinline]] bool readIntegerSlow(int fieldId, int64_t &out) const;
    [[gnu::noinline]] bool readRealSlow(int fieldId, double &out) const;

    std::shared_ptr<const fit_detail::MessageLayout> m_layout;
    std::shared_ptr<const fit_detail::ResolvedDeveloperFields> m_developer;
    std::unique_ptr<fit_detail::BuiltStorage> m_built;
    const MessageProfile *m_profile = nullptr;
    const uint8_t *m_body = nullptr;
    uint16_t m_globalId = 0;
    Endian m_endian = Endian::Little;
    bool m_hasCompressedTime = false;
    uint8_t m_compressedTime[4] = {};
};

// Getters run once per field per record: decoded plain integer fields skip the general path's
// Field view, sub-field search and variant.
inline DataMessage::Fast DataMessage::fastRaw(int fieldId, int64_t &raw, const void *&slotOut) const
{
    if (!m_layout || fieldId < 0 || fieldId > 255)
        return Fast::No;
    const int index = m_layout->slotById[fieldId];
    // A field the definition does not carry has no value; only a compressed-header
    // timestamp needs the general path.
    if (index < 0)
        return fieldId == 253 && m_hasCompressedTime ? Fast::No : Fast::Absent;
    const fit_detail::FieldSlot &slot = m_layout->fieldSlots[index];
    if (!slot.fastInteger)
        return Fast::No;
    const int width = slot.width;
    const uint8_t *p = m_body + slot.offset;
    uint64_t bits;
    if (m_endian == Endian::Little) {
        switch (width) {
        case 1:
            bits = p[0];
            break;
        case 2:
            bits = uint64_t(p[0]) | uint64_t(p[1]) << 8;
            break;
        case 4:
            bits = uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16
                | uint64_t(p[3]) << 24;
            break;
        default:
            bits = fit_bytes::readUnsigned(p, width, m_endian);
        }
    } else {
        bits = fit_bytes::readUnsigned(p, width, m_endian);
    }
    if (bits == slot.invalidBits)
        return Fast::Absent;
    if (slot.isSigned) {
        const int shift = 64 - 8 * width;
        raw = int64_t(bits << shift) >> shift;
    } else {
        raw = int64_t(bits);
    }
    slotOut = &slot;
    return Fast::Value;
}

} // namespace velmora
