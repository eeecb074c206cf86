#pragma once

#include "models/fit/base_type.h"
#include "models/fit/fit_value.h"
#include "models/fit/profile/profile_table.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace velmora {

struct DeveloperFieldDescription;

namespace fit_detail {
struct StoredField;
} // namespace fit_detail

/// One field of one data message: what the profile (or the file) says of it and the raw values it
/// holds. A view: it reads the message's bytes or stored values in place and is valid only while
/// the message it came from is alive and unchanged.
class Field
{
public:
    int id() const { return m_id; }
    QString name() const;
    /// The base type the values are read and written with.
    BaseType baseType() const { return m_type; }
    std::optional<double> scale() const;
    std::optional<double> offset() const;
    QString units() const;
    QString mainTypeName() const;
    std::span<const SubField> subFields() const;
    const FieldProfile *profile() const { return m_profile; }
    /// Bytes the field takes in its data message; 0 when the message does not carry it.
    int size() const { return m_size; }
    bool isGrowable() const;
    /// The developer data index of a developer field; -1 for any other field.
    int developerDataIndex() const;

    /// Number of raw values (array elements; texts for a STRING field).
    int length() const;
    /// Raw value number `index`; none for an empty slot or an index past the end.
    std::optional<FitValue> encodedValue(int index) const;
    /// The first value decoded with the sub-field's (or else the field's) scale and offset; none
    /// when there is no value, the slot is empty or the raw value is the base type's invalid one.
    /// A text whose first byte is NUL is such an invalid value.
    std::optional<FitValue> getValue(const SubField *subField = nullptr) const;
    /// Every value decoded with the field's own scale and offset, without the invalid test.
    std::vector<std::optional<FitValue>> getValues() const;
    /// A raw value decoded: raw ÷ scale − offset for integers (rounded for date_time fields).
    FitValue decodeValue(const FitValue &raw, const SubField *subField = nullptr) const;
    /// A value encoded: (value + offset) × scale, rounded half away from zero for integer types.
    FitValue encodeValue(const FitValue &value, const SubField *subField = nullptr) const;

private:
    friend class DataMessage;
    bool isFirstRawInvalid() const;

    int m_id = 0;
    BaseType m_type = BaseType::ENUM;
    int m_size = 0;
    const FieldProfile *m_profile = nullptr;
    const MessageProfile *m_message = nullptr;
    const DeveloperFieldDescription *m_developer = nullptr;
    // Decoded: the field's bytes in the record.
    const uint8_t *m_bytes = nullptr;
    Endian m_endian = Endian::Little;
    // Built for writing: the stored raw values.
    const fit_detail::StoredField *m_stored = nullptr;
};

/// A field that a field_description message of the file describes.
class DeveloperField : public Field
{
public:
    explicit DeveloperField(const Field &field) : Field(field) { }
};

/// Whether a raw value is the base type's invalid value.
bool isInvalidRawValue(BaseType type, const FitValue &raw);
/// The same for an integer type's raw bits (the value's width, zero-extended).
bool isInvalidRawBits(BaseType type, uint64_t bits);

} // namespace velmora
