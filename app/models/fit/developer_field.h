#pragma once

#include "models/fit/base_type.h"

#include <QString>

#include <optional>

namespace velmora {

/// A developer field as a field_description message of the file describes it.
struct DeveloperFieldDescription
{
    int developerDataIndex = 0;
    int id = 0; // the developer field number
    BaseType baseType = BaseType::ENUM;
    std::optional<double> scale;
    std::optional<double> offset;
    QString units;
    // The describing message's name; the field_name text is not taken over.
    QString name = QStringLiteral("field_description");
};

} // namespace velmora
