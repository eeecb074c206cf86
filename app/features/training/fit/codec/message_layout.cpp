#include "features/training/fit/codec/message_storage.h"

namespace velmora::fit_detail {

std::shared_ptr<MessageLayout> MessageLayout::make(QByteArray buffer,
                                                   std::shared_ptr<const DefinitionMessage> definition)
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
        FieldSlot slot{fd.id, offset, fits ? fd.size : 0, type, row};
        if (layout->slotById[fd.id] < 0) {
            layout->slotById[fd.id] = int16_t(layout->slots.size());
            if (fd.id == 253 && slot.size >= 4 && type == BaseType::UINT32)
                layout->timestampSlot = int(layout->slots.size());
        }
        layout->slots.push_back(slot);
        offset += fd.size;
    }
    for (const auto &dd : definition->developerFieldDefinitions()) {
        layout->developerOffsets.push_back(offset);
        offset += dd.size;
    }
    layout->definition = std::move(definition);
    return layout;
}

} // namespace velmora::fit_detail
