/*
 * Supplies the fallback device and writes a device as a map or a short text.
 */
#include "models/fit/models/parsed_device.h"

namespace velmora {

ParsedDevice ParsedDevice::garminWatch()
{
    // Filled by position, and all four are texts, so reordering the members would still compile
    // but mix up the values.
    return {QStringLiteral("Garmin"), QStringLiteral("Unknown"), QStringLiteral("Unknown"),
        QStringLiteral("watch")};
}

ValueMap ParsedDevice::toJson() const
{
    return {{QStringLiteral("manufacturer"), manufacturer}, {QStringLiteral("product"), product},
        {QStringLiteral("serialNumber"), serialNumber}, {QStringLiteral("deviceType"), deviceType}};
}

QString ParsedDevice::toString() const
{
    return QStringLiteral("ParsedDevice(%1, %2, %3)").arg(manufacturer, product, serialNumber);
}

} // namespace velmora
