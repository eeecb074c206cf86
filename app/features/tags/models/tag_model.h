#pragma once

#include "core/types/date_time.h"
#include "core/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// One typed tag with the fields of its tag type folded in, as tags travel between the stores
/// and the views. An immutable value.
struct TagModel
{
    QString integration;
    QString id;
    QString tagTypeCode;
    DateTime startTime;
    DateTime endTime;
    DateTime startDay;
    DateTime endDay;
    std::optional<QString> comment;
    std::optional<QString> customName;
    std::optional<QString> sessionId;
    QString color;
    QString abstractTagId;

    /// Snake-case keys in a fixed order; date-times as whole milliseconds since the epoch and
    /// absent optional fields as null values.
    ValueMap toMap() const;
    QString toJson() const;

    /// Session id and tag type id take no part in equality or the hash.
    bool operator==(const TagModel &other) const;
    bool operator!=(const TagModel &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
