#include "models/fit/message_storage.h"

#include "models/fit/field.h"

#include <cmath>

namespace velmora::fit_detail {

namespace {

// The k and offset with raw ÷ scale − offset == raw × k − offset for every raw value of up to 32
// bits, or none. With scale = 1/k rounded, scale × k = 1 + e; while |e| <= 2^-54 the quotient
// raw ÷ scale lies within less than half a unit in the last place of the whole number raw × k
// (below 2^53), so division rounds to it, and subtracting a whole offset stays exact.
std::pair<int64_t, int64_t> wholeScaling(double scale, double offset, int width)
{
    if (width > 4 || !(scale > 0) || !(scale <= 1.0) || offset != std::trunc(offset)
        || std::abs(offset) >= 0x1p52)
        return {0, 0};
    const double k = std::round(1.0 / scale);
    if (k < 1 || k > double(1 << 20) || 1.0 / k != scale)
        return {0, 0};
    if (std::abs(std::fma(scale, k, -1.0)) > 0x1p-54)
        return {0, 0};
    return {int64_t(k), int64_t(offset)};
}

} // namespace

std::shared_ptr<MessageLayout> MessageLayout::make(
    QByteArray buffer, std::shared_ptr<const DefinitionMessage> definition)
{
    auto layout = std::make_shared<MessageLayout>();
    layout->buffer = std::move(buffer);
    layout->profile = ProfileTable::instance().message(definition->globalId());
    layout->slotById.fill(-1);
    int offset = 0;
    for (const auto &fd : definition->fieldDefinitions()) {
        const FieldProfile *row = layout->profile ? layout->profile->field(fd.id) : nullptr;
        // Field numbers the profile message lacks are skipped by their size.
        if (layout->profile && !row) {
            offset += fd.size;
            continue;
        }
        // A field declared as the profile has it reads with the profile's type; one declared
        // otherwise reads as the file declares it. A size that does not fit the type (or 0)
        // leaves the field without a value instead of failing the file.
        const BaseType type = row && fd.baseType == row->baseType ? row->baseType : fd.baseType;
        const int width = baseTypeSize(type);
        const bool fits = fd.size > 0 && (type == BaseType::STRING || fd.size % width == 0);
        FieldSlot slot {fd.id, offset, fits ? fd.size : 0, type, row};
        const bool hasSubFields = layout->profile && !layout->profile->subFields(fd.id).empty();
        slot.fastInteger
            = slot.size > 0 && isIntegerType(type) && !isUnsigned64(type) && !hasSubFields;
        slot.isSigned = baseTypeInfo(type).isSigned;
        slot.width = uint8_t(width);
        for (uint64_t candidate :
            {uint64_t(0), uint64_t(0xFF), uint64_t(0x7F), uint64_t(0xFFFF), uint64_t(0x7FFF),
                uint64_t(0xFFFFFFFF), uint64_t(0x7FFFFFFF), uint64_t(0x7FFFFFFFFFFFFFFF)}) {
            if (isInvalidRawBits(type, candidate))
                slot.invalidBits = candidate;
        }
        if (row) {
            slot.scale = row->scale;
            slot.valueOffset = row->offset;
            slot.neutralScaling = row->hasNeutralScaling();
            slot.dateTime = row->isDateTime();
            if (slot.fastInteger && !slot.neutralScaling) {
                const auto [factor, whole] = wholeScaling(row->scale, row->offset, width);
                slot.wholeFactor = factor;
                slot.wholeOffset = whole;
            }
        }
        if (layout->slotById[fd.id] < 0) {
            layout->slotById[fd.id] = int16_t(layout->fieldSlots.size());
            if (fd.id == 253 && slot.size >= 4 && type == BaseType::UINT32)
                layout->timestampSlot = int(layout->fieldSlots.size());
        }
        layout->fieldSlots.push_back(slot);
        offset += fd.size;
    }
    for (const auto &dd : definition->developerFieldDefinitions()) {
        layout->developerOffsets.push_back(offset);
        offset += dd.size;
    }
    layout->globalId = uint16_t(definition->globalId());
    layout->endian = definition->endian();
    layout->definition = std::move(definition);
    return layout;
}

} // namespace velmora::fit_detail
