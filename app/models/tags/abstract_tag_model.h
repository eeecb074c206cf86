// Tag values shared by the tag store, the sessions and the views.
#pragma once

#include "core/foundation/types/value.h"
#include "models/tags/tag_rows.h"

#include <QString>

#include <optional>

namespace velmora {

/// One tag type as the views and the controllers pass it around. An immutable value.
struct AbstractTagModel
{
    QString id;
    QString tagTypeCode;
    std::optional<QString> customName;
    QString integration;
    QString color;

    static AbstractTagModel fromEntity(const AbstractTag &row);

    /// camelCase keys "id", "tagTypeCode", "customName", "integration", "color".
    ValueMap toMap() const;
    QString toJson() const;

    /// The custom name takes no part in equality or the hash.
    bool operator==(const AbstractTagModel &other) const;
    bool operator!=(const AbstractTagModel &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
