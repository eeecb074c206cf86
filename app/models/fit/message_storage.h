#pragma once

// Internal storage behind DataMessage and Field; not part of the codec's interface.

#include "models/fit/definition_message.h"
#include "models/fit/developer_field.h"
#include "models/fit/fit_value.h"
#include "models/fit/profile/profile_table.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::fit_detail {

/// Where one field definition's bytes sit in every data message of a definition.
struct FieldSlot
{
    int id = 0;
    int offset = 0;
    int size = 0; // 0 when the field cannot be read (see MessageLayout::make)
    BaseType type = BaseType::ENUM;
    const FieldProfile *profile = nullptr;
    // The getters' fast path: a plain integer field without sub-fields, with its scaling.
    bool fastInteger = false;
    bool isSigned = false;
    uint8_t width = 1;
    uint64_t invalidBits = 0;
    bool neutralScaling = true;
    bool dateTime = false;
    double scale = 1.0;
    double valueOffset = 0.0;
    // Non-zero where raw ÷ scale − offset is exactly raw × wholeFactor − wholeOffset for every raw
    // value of the field (a scale of 1/k, k whole, and a whole offset), as for date_time fields,
    // so the rounded value needs no division.
    int64_t wholeFactor = 0;
    int64_t wholeOffset = 0;
};

/// What one definition means for its data messages, worked out once per definition record so that
/// each data record costs no more than a pointer to its bytes.
struct MessageLayout : std::enable_shared_from_this<MessageLayout>
{
    QByteArray buffer; // keeps the decoded file's bytes alive
    std::shared_ptr<const DefinitionMessage> definition;
    const MessageProfile *profile = nullptr; // null: a generic message
    std::vector<FieldSlot> fieldSlots; // one per field the message can read
    std::array<int16_t, 256> slotById {}; // first slot of a field number, or -1
    std::vector<int> developerOffsets; // per developer field definition
    int timestampSlot = -1; // field 253 when it reads as a uint32
    // The definition's, here so that making each message follows one pointer fewer.
    uint16_t globalId = 0;
    Endian endian = Endian::Little;

    static std::shared_ptr<MessageLayout> make(
        QByteArray buffer, std::shared_ptr<const DefinitionMessage> definition);
};

/// The developer field descriptions in force for one definition's developer field definitions;
/// null where the file described none.
struct ResolvedDeveloperFields : std::enable_shared_from_this<ResolvedDeveloperFields>
{
    std::vector<std::shared_ptr<const DeveloperFieldDescription>> descriptions;
};

/// A pointer to what a decoded file keeps alive for its own messages: it shares no ownership, so
/// copying it costs no reference count.
template<typename T> std::shared_ptr<const T> borrowed(const std::shared_ptr<const T> &owned)
{
    return std::shared_ptr<const T>(std::shared_ptr<const T>(), owned.get());
}

/// An owning pointer in place of a borrowed one, so that a copy outlives the file.
template<typename T> std::shared_ptr<const T> owning(const std::shared_ptr<const T> &p)
{
    return p && p.use_count() == 0 ? p->shared_from_this() : p;
}

/// A field of a message built for writing.
struct StoredField
{
    int id = 0;
    BaseType type = BaseType::ENUM;
    int size = 0;
    bool growable = true;
    const FieldProfile *profile = nullptr;
    std::optional<DeveloperFieldDescription> developer;
    std::vector<std::optional<FitValue>> values;
};

/// The fields of a message built for writing.
struct BuiltStorage
{
    std::vector<StoredField> fields;
    std::vector<StoredField> developerFields;
    std::shared_ptr<const DefinitionMessage> definition; // bound by the builder
};

/// Reads one raw value; `p` must hold the base type's width.
FitValue readRawValue(const uint8_t *p, BaseType type, Endian endian);
/// Splits a STRING field's bytes into its texts: at every NUL, the piece after the last NUL
/// dropped.
std::vector<QString> readTexts(const uint8_t *p, int size);

} // namespace velmora::fit_detail
