#pragma once

#include "models/fit/profile/messages/profile_message.h"

namespace velmora {

/// The "file_id" message (0): what a file is and who made it; every FIT file carries it first.
class FileIdMessage : public ProfileMessage<FileIdMessage, 0>
{
public:
    using ProfileMessage::ProfileMessage;
    std::optional<int64_t> type() const { return integerValue(0); }
    std::optional<int64_t> manufacturer() const { return integerValue(1); }
    std::optional<int64_t> product() const
    {
        return integerValue(2);
    } // through the valid sub-field
    std::optional<QString> productName() const { return textValue(8); }
    std::optional<int64_t> serialNumber() const { return integerValue(3); }
    std::optional<DateTime> timeCreated() const { return dateTimeValue(4); }

    // Setters store the value as the field's first raw value; on a message built for writing the
    // first set gives the field one value of its base type's size.
    VoidResult setType(int64_t fileType) { return setValue(0, fileType); }
    VoidResult setManufacturer(int64_t manufacturer) { return setValue(1, manufacturer); }
    VoidResult setProduct(int64_t product) { return setValue(2, product); }
    VoidResult setSerialNumber(int64_t serialNumber) { return setValue(3, serialNumber); }
    /// Stored as whole FIT seconds; reads back to the nearest second.
    VoidResult setTimeCreated(const DateTime &time)
    {
        return setValue(4, time.millisecondsSinceEpoch());
    }
};

} // namespace velmora
