#pragma once

#include "models/fit/base_type.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace velmora {

/// One (reference field, value) pair that selects a sub-field.
struct SubFieldReference
{
    uint8_t fieldId = 0;
    int64_t value = 0;
};

/// An alternative reading of a field, chosen by the value of another field of the same message;
/// it lends only its scale and offset to the decoding.
struct SubField
{
    static constexpr int kMaxReferences = 8;

    constexpr SubField(uint16_t globalId_, uint8_t fieldId_, const char *name_, BaseType baseType_,
        double scale_, double offset_, uint8_t refFieldId, std::initializer_list<int64_t> refValues)
        : globalId(globalId_), fieldId(fieldId_), name(name_), baseType(baseType_), scale(scale_),
          offset(offset_)
    {
        for (int64_t v : refValues) {
            if (referenceCount < kMaxReferences)
                references[referenceCount++] = {refFieldId, v};
        }
    }

    uint16_t globalId;
    uint8_t fieldId;
    const char *name;
    BaseType baseType;
    double scale;
    double offset;
    std::array<SubFieldReference, kMaxReferences> references {};
    uint8_t referenceCount = 0;
};

/// One row of the profile: a field of one message.
struct FieldProfile
{
    uint16_t globalId;
    uint8_t id;
    const char *name;
    BaseType baseType;
    double scale;
    double offset;
    const char *units;
    const char *typeName; // the field's profile type where it has units, e.g. "date_time"

    bool isDateTime() const;
    bool hasNeutralScaling() const { return scale == 1.0 && offset == 0.0; }
};

/// One message of the profile with its fields in profile order.
struct MessageProfile
{
    uint16_t globalId = 0;
    const char *name = "";
    std::span<const FieldProfile> fields;

    /// The row of a field number, or null; O(1).
    const FieldProfile *field(int id) const;
    /// The sub-fields of one field in the order they are tried.
    std::span<const SubField> subFields(int fieldId) const;

    std::array<int16_t, 256> indexById {}; // row index or -1
    std::span<const SubField> subFieldRows; // the sub-field rows of the message's group
    std::array<uint16_t, 256> subFieldBegin {}; // into subFieldRows
    std::array<uint8_t, 256> subFieldCount {};
};

/// The profile the codec follows: every message it knows, built once from the row tables.
class ProfileTable
{
public:
    static const ProfileTable &instance();

    /// The message of a global number, or null for a number without a profile message.
    const MessageProfile *message(int globalId) const;
    std::span<const MessageProfile> messages() const;

private:
    ProfileTable();
    struct Data;
    const Data *m_data;
};

// The row tables, one group per family of messages, each in a file of its own.
namespace fit_profile_rows {
struct MessageRow
{
    uint16_t globalId;
    const char *name;
};
struct RowGroup
{
    std::span<const MessageRow> messages;
    std::span<const FieldProfile> fields;
    std::span<const SubField> subFields;
};
RowGroup activityRows();
RowGroup workoutRows();
RowGroup zoneRows();
RowGroup courseRows();
RowGroup settingsRows();
RowGroup capabilityRows();
RowGroup wellnessRows();
RowGroup healthSensorRows();
RowGroup weatherRows();
RowGroup motionRows();
RowGroup videoRows();
RowGroup divingRows();
} // namespace fit_profile_rows

} // namespace velmora
