/*
 * Reads a limit from a stored map, filling gaps with defaults, and writes it back as a map, JSON
 * or log text. fromMap runs read inside catchModelError and hands the outcome back as a Result.
 */
#include "models/widget_models/graph_limit.h"

#include "core/foundation/types/json.h"
#include "core/foundation/types/number_text.h"
#include "models/widget_models/map_reading.h"

namespace velmora {

using namespace map_reading;

GraphLimit GraphLimit::read(const ValueMap &map)
{
    const QString id = optString(map, u"id").value_or(QString());
    const double value = optNumber(map, u"value").value_or(0.0);
    const std::optional<int64_t> color = optInt(map, u"color");
    const LimitType type = attemptToParseEnum(map.value(u"type"), LimitType::moreThan);
    return GraphLimit(id, value, color ? argbFromStored(*color) : kDefaultColorArgb, type);
}

Result<GraphLimit> GraphLimit::fromMap(const ValueMap &map)
{
    return catchModelError([&] { return read(map); });
}

ValueMap GraphLimit::toMap() const
{
    // Widened to int64_t, the colour stays positive: 0xFF000000 is written as 4278190080.
    return ValueMap {{QStringLiteral("value"), m_value},
        {QStringLiteral("color"), int64_t(m_colorArgb)}, {QStringLiteral("type"), enumName(m_type)},
        {QStringLiteral("id"), m_id}};
}

QString GraphLimit::toJson() const
{
    return toJsonText(Value(toMap()));
}

// The id is carried over and cannot be changed here, so a copy keeps the identity of its source.
GraphLimit GraphLimit::copyWith(const Changes &changes) const
{
    return GraphLimit(m_id, changes.value.value_or(m_value),
        changes.colorArgb.value_or(m_colorArgb), changes.type.value_or(m_type));
}

size_t GraphLimit::hash() const
{
    size_t seed = hashOf(m_id);
    hashCombine(seed, hashOf(Value(m_value)));
    hashCombine(seed, m_colorArgb);
    hashCombine(seed, size_t(m_type));
    return seed;
}

// Padding to eight digits keeps a zero alpha visible. toUpper also raises the x of the prefix, so
// that is put back: 0xff9e9e9e, then 0XFF9E9E9E, then 0xFF9E9E9E.
QString argbLogText(uint32_t argb)
{
    return QStringLiteral("0x%1")
        .arg(argb, 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

QString GraphLimit::toString() const
{
    return QStringLiteral("GraphLimit(value: %1, color: %2, type: %3)")
        .arg(doubleToString(m_value), argbLogText(m_colorArgb), enumText(m_type));
}

} // namespace velmora
