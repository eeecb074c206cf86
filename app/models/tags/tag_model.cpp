/*
 * Flattens a tag row and its tag type row into one value, or rebuilds such values from the tag
 * maps inside a query result row, and writes them out as maps, JSON and log text. The two map
 * shapes differ: the reader takes camelCase keys and date-time objects, while toMap writes
 * snake_case keys and milliseconds, so toMap output does not read back whole. Colours stay as text
 * in the model, and colorAsColor parses them on each call.
 */
#include "models/tags/tag_model.h"

#include "core/foundation/types/json.h"

#include <QHash>

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

Value optionalText(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}
Value millis(const DateTime &t)
{
    return Value(t.millisecondsSinceEpoch());
}
// Folds v into h so that position counts: swapping two different field values gives, in general,
// another hash.
size_t mix(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
size_t hashOptional(const std::optional<QString> &v)
{
    // An absent text contributes a fixed constant, so the field still takes part in the mix.
    return v ? size_t(qHash(*v)) : 0x5bd1e995u;
}

} // namespace

TagModel TagModel::fromEntity(const TypedTag &typed)
{
    const Tag &t = typed.tag;
    const AbstractTag &a = typed.abstractTag;
    // Positional, so the order has to follow the field declarations. The integration comes from
    // the tag row, while type code, custom name, colour and the last id come from the tag type
    // row.
    return TagModel {t.integration, t.id, a.tagTypeCode, t.startTime, t.endTime, t.startDay,
        t.endDay, t.comment, a.customName, t.sessionId, a.color, a.id};
}

ValueMap TagModel::toMapDomainPrefixed() const
{
    ValueMap out {{"domainType", Value("tag")}};
    for (const auto &[key, value] : toMap())
        out.insert(QStringLiteral("tag.") + key, value);
    return out;
}

uint32_t TagModel::colorAsColor() const
{
    return parseTagColor(color).value_or(kTagFallbackColor);
}

// Tries hex first, then decimal: "#FF0000" gives 0xFFFF0000, bare "123456" also counts as hex and
// gives 0xFF123456, and "4278190080", with ten digits, is read as decimal and gives 0xFF000000.
std::optional<uint32_t> parseTagColor(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QStringView rest(text);
    bool prefixed = false;
    if (rest.startsWith(u'#')) {
        rest = rest.mid(1);
        prefixed = true;
    } else if (rest.startsWith(u"0x", Qt::CaseInsensitive)) {
        rest = rest.mid(2);
        prefixed = true;
    }
    if (rest.size() == 6 || rest.size() == 8) {
        bool ok = false;
        const uint32_t v = rest.toUInt(&ok, 16);
        // toUInt also accepts a sign or a 0x of its own, so the characters are checked too:
        // "+12345" is six long but not plain hex, and goes on to the decimal reading as 12345.
        const bool hexOnly = std::all_of(rest.begin(), rest.end(),
            [](QChar c) { return isxdigit(c.unicode()) != 0 && c.unicode() < 128; });
        if (ok && hexOnly)
            return rest.size() == 6 ? (0xFF000000u | v) : v;
        // A prefix commits the text to hex; only bare text may fall through to decimal.
        if (prefixed)
            return std::nullopt;
    } else if (prefixed) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong decimal = rest.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Keeps the low 32 bits, so a colour stored as a signed number works too: -16777216 becomes
    // 0xFF000000.
    return uint32_t(quint64(decimal) & 0xFFFFFFFFu);
}

namespace {

QString textOr(const Value &v, const QString &fallback = {})
{
    return v.isString() ? v.toString() : fallback;
}
std::optional<QString> optionalTextOf(const Value &v)
{
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}
DateTime dateTimeOrNow(const Value &v)
{
    return v.isDateTime() ? v.toDateTime() : DateTime::nowLocal();
}

} // namespace

TagModel tagModelFromSessionDataMap(const ValueMap &map)
{
    TagModel tag;
    tag.id = textOr(map["id"]);
    tag.abstractTagId = textOr(map["abstractTagId"]);
    tag.tagTypeCode = textOr(map["tagTypeCode"]);
    tag.integration = textOr(map["integration"]);
    tag.customName = optionalTextOf(map["customName"]);
    tag.comment = optionalTextOf(map["comment"]);
    tag.sessionId = optionalTextOf(map["sessionId"]);
    // A missing colour ends up opaque black, while an empty string is kept and colorAsColor turns
    // it into the grey fallback.
    tag.color = textOr(map["color"], QStringLiteral("0xFF000000"));
    tag.startTime = dateTimeOrNow(map["startTime"]);
    tag.endTime = dateTimeOrNow(map["endTime"]);
    tag.startDay = dateTimeOrNow(map["startDay"]);
    tag.endDay = dateTimeOrNow(map["endDay"]);
    return tag;
}

std::vector<TagModel> tagModelsFromSessionDataRow(const ValueMap &row)
{
    std::vector<TagModel> out;
    for (const Value &entry : row["_tagObjects"].toList())
        out.push_back(tagModelFromSessionDataMap(entry.toMap()));
    return out;
}

ValueMap TagModel::toMap() const
{
    return ValueMap {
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

QString TagModel::toJson() const
{
    return toJsonText(Value(toMap()));
}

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
    // Hashed at microsecond precision, finer than the milliseconds toMap writes.
    for (const DateTime *t : {&startTime, &endTime, &startDay, &endDay})
        h = mix(h, std::hash<int64_t> {}(t->microsecondsSinceEpoch()));
    h = mix(h, hashOptional(comment));
    return mix(h, hashOptional(customName));
}

QString TagModel::toString() const
{
    auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); };
    return QStringLiteral("TagModel(integration: %1, id: %2, tagTypeCode: %3, startTime: %4, "
                          "endTime: %5, startDay: %6, endDay: %7, comment: %8, customName: %9, "
                          "color: %10)")
        .arg(integration, id, tagTypeCode, startTime.toString(), endTime.toString(),
            startDay.toString(), endDay.toString(), text(comment), text(customName))
        .arg(color);
}

} // namespace velmora
