/*
 * Turns a tag into a map, JSON text, a hash or a readable line, and compares two tags. toJson is
 * built on toMap, so a key changed there changes the JSON too. Equality and hash read the same ten
 * fields and must be changed together, or equal tags could land in different hash buckets.
 */
#include "features/tags/models/tag_model.h"

#include "core/types/json.h"

#include <QHash>

namespace velmora {

namespace {

Value optionalText(const std::optional<QString> &v) { return v ? Value(*v) : Value(); }
Value millis(const DateTime &t) { return Value(t.millisecondsSinceEpoch()); }
// The shifted h makes the order of mixing count, so swapping two field values normally changes the
// hash. Unsigned overflow simply wraps.
size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }
// Absent values share one fixed number, so two tags that both lack a comment still hash alike.
size_t hashOptional(const std::optional<QString> &v) { return v ? size_t(qHash(*v)) : 0x5bd1e995u; }

} // namespace

ValueMap TagModel::toMap() const
{
    return ValueMap{
        {"integration", Value(integration)},
        {"id", Value(id)},
        {"tag_type_code", Value(tagTypeCode)},
        {"start_time", millis(startTime)},
        {"end_time", millis(endTime)},
        {"start_day", millis(startDay)},
        {"end_day", millis(endDay)},
        {"comment", optionalText(comment)},
        {"custom_name", optionalText(customName)},
        {"color", Value(color)},
        {"abstract_tag_id", Value(abstractTagId)},
        {"session_id", optionalText(sessionId)},
    };
}

QString TagModel::toJson() const { return toJsonText(Value(toMap())); }

bool TagModel::operator==(const TagModel &o) const
{
    return integration == o.integration && id == o.id && tagTypeCode == o.tagTypeCode
           && startTime == o.startTime && endTime == o.endTime && startDay == o.startDay
           && endDay == o.endDay && comment == o.comment && customName == o.customName
           && color == o.color;
}

size_t TagModel::hash() const
{
    size_t h = size_t(qHash(integration));
    for (const QString *text : {&id, &tagTypeCode, &color})
        h = mix(h, size_t(qHash(*text)));
    // Microseconds are finer than the milliseconds of toMap: times 400 microseconds apart can hash
    // differently and still give the same map.
    for (const DateTime *t : {&startTime, &endTime, &startDay, &endDay})
        h = mix(h, std::hash<int64_t>{}(t->microsecondsSinceEpoch()));
    h = mix(h, hashOptional(comment));
    return mix(h, hashOptional(customName));
}

QString TagModel::toString() const
{
    // An absent text prints as null, which sets it apart from an empty one.
    auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); };
    return QStringLiteral("TagModel(integration: %1, id: %2, tagTypeCode: %3, startTime: %4, "
                          "endTime: %5, startDay: %6, endDay: %7, comment: %8, customName: %9, "
                          "color: %10)")
        .arg(integration, id, tagTypeCode, startTime.toString(), endTime.toString(),
            startDay.toString(), endDay.toString(), text(comment), text(customName))
        .arg(color);
}

} // namespace velmora
