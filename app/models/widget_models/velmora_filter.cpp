/*
 * Converts filter conditions between stored maps and value objects, and compares, hashes and
 * prints them. read does the parsing and throws ModelError; fromMap turns that into a Result, and
 * toMap writes a form that read accepts. One symbol table serves both directions of the comparison
 * conversion. The id takes part in equality and hashing, so two filters with the same condition
 * but separately generated ids are different.
 */
#include "models/widget_models/velmora_filter.h"

#include "core/foundation/types/json.h"
#include "models/widget_models/map_reading.h"
#include "models/widget_models/uuid_text.h"

#include <QStringList>

#include <array>

namespace velmora {

namespace {
using C = QuerableItemFilterComparison;
// The index of a symbol is the numeric value of its enumerator, because both conversions below
// cast between the two. "<=" at index 4 becomes C(4), so this order and the enum's must change
// together.
constexpr std::array<const char *, 6> kSymbols {"<", ">", "=", "!=", "<=", ">="};
} // namespace

std::optional<QuerableItemFilterComparison> getQuerableItemFilterComparisonFromString(
    QStringView text)
{
    for (size_t i = 0; i < kSymbols.size(); ++i)
        if (text == QLatin1String(kSymbols[i]))
            return C(i);
    return std::nullopt;
}

QString getQuerableItemFilterComparisonString(QuerableItemFilterComparison comparison)
{
    return QString::fromLatin1(kSymbols[size_t(comparison)]);
}

bool valuesEqualByNumber(const Value &a, const Value &b)
{
    // Two integers are compared before any conversion to double, which would merge neighbours
    // above 2^53 such as 9007199254740992 and 9007199254740993.
    if (a.isInt() && b.isInt())
        return a.toInt() == b.toInt();
    if (a.isNumber() && b.isNumber())
        return a.toDouble() == b.toDouble();
    return a == b;
}

bool valueListsEqualByNumber(const ValueList &a, const ValueList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!valuesEqualByNumber(a[i], b[i]))
            return false;
    return true;
}

VelmoraFilter::VelmoraFilter(
    QString metric, QuerableItemFilterComparison comparison, ValueList values, QString id)
    : m_metric(std::move(metric)), m_comparison(comparison), m_values(std::move(values)),
      m_id(id.isEmpty() ? newUuidV1() : std::move(id))
{
}

VelmoraFilter VelmoraFilter::empty()
{
    // The empty id makes the constructor generate one, so two calls give filters that are not
    // equal.
    return VelmoraFilter({}, C::lessThan, {});
}

VelmoraFilter VelmoraFilter::read(const ValueMap &map)
{
    ValueList values;
    const Value &rawValues = map.value(u"values");
    // A lone operand is accepted as a list of one: 5 becomes [5]. Null gives no operands.
    if (rawValues.isList())
        values = rawValues.toList();
    else if (!rawValues.isNull())
        values.push_back(rawValues);

    Value rawMetric = map.value(u"metric");
    if (rawMetric.isNull())
        rawMetric = map.value(u"dataField");
    const QString metric = rawMetric.isNull() ? QString() : rawMetric.toDisplayString();

    const Value &rawComparison = map.value(u"comparison");
    if (!rawComparison.isString())
        map_reading::throwTypeError(u"comparison", "a text", rawComparison);
    std::optional<C> comparison
        = getQuerableItemFilterComparisonFromString(rawComparison.toString());
    if (!comparison)
        throw ModelError(FailureKind::invalidArgument,
            QStringLiteral("Invalid comparison string: ") + rawComparison.toString());

    // Without a stored id the constructor makes a new one, so reading such a map twice gives two
    // unequal filters.
    const QString id = map_reading::optString(map, u"id").value_or(QString());
    return VelmoraFilter(metric, *comparison, std::move(values), id);
}

Result<VelmoraFilter> VelmoraFilter::fromMap(const ValueMap &map)
{
    return catchModelError([&] { return read(map); });
}

ValueMap VelmoraFilter::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("metric"), m_metric);
    map.insert(QStringLiteral("dataField"), m_metric);
    map.insert(QStringLiteral("comparison"), getQuerableItemFilterComparisonString(m_comparison));
    // Operands keep their kinds: a filter on 5 must still compare as a number once reread.
    map.insert(QStringLiteral("values"), Value(m_values));
    map.insert(QStringLiteral("id"), m_id);
    return map;
}

QString VelmoraFilter::toJson() const
{
    return toJsonText(Value(toMap()));
}

VelmoraFilter VelmoraFilter::copyWith(const Changes &changes) const
{
    VelmoraFilter copy = *this;
    // This bypasses the constructor, so an empty id given here stays empty instead of being
    // generated.
    if (changes.id)
        copy.m_id = *changes.id;
    if (changes.metric)
        copy.m_metric = *changes.metric;
    return copy;
}

bool VelmoraFilter::operator==(const VelmoraFilter &other) const
{
    return m_metric == other.m_metric && m_comparison == other.m_comparison
        && valueListsEqualByNumber(m_values, other.m_values) && m_id == other.m_id;
}

size_t VelmoraFilter::hash() const
{
    // Equal filters must hash equally, so hashOf has to give 5 and 5.0 the same result, as
    // operator== treats them as equal.
    size_t seed = map_reading::hashOf(m_metric);
    map_reading::hashCombine(seed, size_t(m_comparison));
    for (const Value &v : m_values)
        map_reading::hashCombine(seed, map_reading::hashOf(v));
    map_reading::hashCombine(seed, map_reading::hashOf(m_id));
    return seed;
}

QString VelmoraFilter::toString() const
{
    return QStringLiteral("VelmoraFilter(metric: %1, comparison: %2, values: %3, id: %4)")
        .arg(m_metric, enumText(m_comparison), Value(m_values).toDisplayString(), m_id);
}

} // namespace velmora
