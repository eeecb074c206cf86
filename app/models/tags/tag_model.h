#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "models/tags/tag_rows.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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

    static TagModel fromEntity(const TypedTag &typed);

    /// Snake-case keys in a fixed order; date-times as whole milliseconds since the epoch and
    /// absent optional fields as null values.
    ValueMap toMap() const;
    QString toJson() const;
    /// "domainType" = "tag", then the entries of toMap() with keys prefixed "tag.".
    ValueMap toMapDomainPrefixed() const;
    /// The colour as 0xAARRGGBB; grey (0xFF9E9E9E) when the text cannot be read.
    uint32_t colorAsColor() const;

    /// Session id and tag type id take no part in equality or the hash.
    bool operator==(const TagModel &other) const;
    bool operator!=(const TagModel &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

/// The colour texts tag types are stored with: "#" or "0x" and 6 or 8 hex digits (alpha first),
/// bare hex of that length, or the decimal form of a 32-bit ARGB value; none otherwise. Six
/// digits are opaque.
std::optional<uint32_t> parseTagColor(const QString &text);
inline constexpr uint32_t kTagFallbackColor = 0xFF9E9E9E;

/// The models of the "_tagObjects" entry of a query result row (an absent entry: none).
std::vector<TagModel> tagModelsFromSessionDataRow(const ValueMap &row);
/// A model from camelCase keys; a date-time entry that is not a date-time object reads as now,
/// a missing colour as "0xFF000000".
TagModel tagModelFromSessionDataMap(const ValueMap &map);

} // namespace velmora
