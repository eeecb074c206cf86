#pragma once

#include "core/foundation/types/value.h"

#include <QString>

namespace velmora {

/// The device that recorded a parsed night, as texts.
struct ParsedDevice
{
    QString manufacturer;
    QString product;
    QString serialNumber;
    QString deviceType;

    /// The device when a file names none: a Garmin watch.
    static ParsedDevice garminWatch();

    ValueMap toJson() const;
    /// "ParsedDevice(<manufacturer>, <product>, <serialNumber>)".
    QString toString() const;

    bool operator==(const ParsedDevice &) const = default;
};

} // namespace velmora
