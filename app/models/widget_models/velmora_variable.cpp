/*
 * Moves the settings of a graph variable between stored maps and a struct whose children are
 * variables of the same kind. Reading, equality, printing, flattening and cloning all recurse
 * through that tree, though equality stops at a given depth and the hash sees only the number of
 * children. Changed copies go through copyWith, which the cloning function also uses. The free
 * functions near the end derive the column names under which a variable's values are found in
 * result rows.
 */
#include "models/widget_models/velmora_variable.h"

#include "core/foundation/types/json.h"
#include "models/widget_models/map_reading.h"

#include <QStringList>

namespace velmora {

using namespace map_reading;

VelmoraVariable VelmoraVariable::read(const ValueMap &map)
{
    VelmoraVariable v;
    v.key = optString(map, u"key").value_or(QString());
    std::optional<QString> metric = optString(map, u"metric");
    v.metric = metric ? *metric : optString(map, u"variable").value_or(QString());
    v.name = optString(map, u"name").value_or(QString());
    // Without a stored colour the member keeps its default, opaque black.
    if (std::optional<int64_t> color = optInt(map, u"color"))
        v.colorArgb = argbFromStored(*color);
    v.position = optInt(map, u"position").value_or(0);
    v.type = attemptToParseEnum(map.value(u"type"), GraphType::line);
    v.calculationType = attemptToParseEnum(map.value(u"calculationType"), CalculationType::sum);
    v.showAverage = optBool(map, u"showAverage").value_or(false);
    // value_or turns a missing column into an empty text. A variable whose stackedColumn is unset
    // is written as null and comes back with an empty text, and operator== tells the two apart.
    v.stackedColumn = optString(map, u"stackedColumn").value_or(QString());
    v.showLabel = optBool(map, u"showLabel").value_or(false);
    v.showMin = optBool(map, u"showMin").value_or(false);
    v.showMax = optBool(map, u"showMax").value_or(false);
    v.showMovingAverage = optBool(map, u"showMovingAverage").value_or(false);
    v.limits = optMapList<GraphLimit>(map, u"limits", &GraphLimit::read);
    v.showLinearTrend = optBool(map, u"showLinearTrend").value_or(false);
    v.yAxisSide = attemptToParseEnum(map.value(u"yAxisSide"), YAxisSide::left);
    v.xAxisSide = attemptToParseEnum(map.value(u"xAxisSide"), XAxisSide::bottom);
    // The fallback applies only when "children" is null. An empty "children" list is not null, so
    // it wins over a filled "rangeMetrics".
    const QStringView childrenKey = map.value(u"children").isNull() ? u"rangeMetrics" : u"children";
    // Each child is parsed by this same method, so a ModelError from a deeply nested one fails the
    // whole read.
    v.children = optMapList<VelmoraVariable>(map, childrenKey, &VelmoraVariable::read);
    v.filters = optMapList<VelmoraFilter>(map, u"filters", &VelmoraFilter::read);
    if (std::optional<ValueMap> range = optMap(map, u"timeRange"))
        v.timeRange = VelmoraTimeRange::read(*range);
    v.overrideThemeColor = optBool(map, u"overrideThemeColor").value_or(false);
    return v;
}

Result<VelmoraVariable> VelmoraVariable::fromMap(const ValueMap &map)
{
    return catchModelError([&] { return read(map); });
}

namespace {
} // namespace

ValueMap VelmoraVariable::toMap() const
{
    ValueMap m;
    m.insert(QStringLiteral("key"), key);
    m.insert(QStringLiteral("metric"), metric);
    m.insert(QStringLiteral("name"), name);
    // The widening from an unsigned 32-bit value keeps the number positive: opaque black,
    // 0xFF000000, is stored as 4278190080.
    m.insert(QStringLiteral("color"), int64_t(colorArgb));
    m.insert(QStringLiteral("position"), position);
    m.insert(QStringLiteral("type"), enumName(type));
    m.insert(QStringLiteral("calculationType"), enumName(calculationType));
    m.insert(QStringLiteral("showAverage"), showAverage);
    m.insert(QStringLiteral("stackedColumn"), stackedColumn ? Value(*stackedColumn) : Value());
    m.insert(QStringLiteral("showLabel"), showLabel);
    m.insert(QStringLiteral("showMin"), showMin);
    m.insert(QStringLiteral("showMax"), showMax);
    m.insert(QStringLiteral("showMovingAverage"), showMovingAverage);
    m.insert(QStringLiteral("limits"), mapsOf(limits));
    m.insert(QStringLiteral("showLinearTrend"), showLinearTrend);
    m.insert(QStringLiteral("yAxisSide"), enumName(yAxisSide));
    m.insert(QStringLiteral("xAxisSide"), enumName(xAxisSide));
    // Children are written under this key only, even if they were read from "rangeMetrics".
    m.insert(QStringLiteral("children"), mapsOf(children));
    m.insert(QStringLiteral("filters"), mapsOf(filters));
    m.insert(QStringLiteral("timeRange"), timeRange ? Value(timeRange->toMap()) : Value());
    m.insert(QStringLiteral("overrideThemeColor"), overrideThemeColor);
    return m;
}

QString VelmoraVariable::toJson() const
{
    return toJsonText(Value(toMap()));
}

// An unset change keeps the old value, while a set but empty one replaces it: an empty children
// vector removes all children. stackedColumn, showMin, showMax and overrideThemeColor have no
// entry in Changes and are carried over as they are; a new field needs an entry there and a branch
// here to be changeable.
VelmoraVariable VelmoraVariable::copyWith(const Changes &c) const
{
    VelmoraVariable v = *this;
    if (c.calculationType)
        v.calculationType = *c.calculationType;
    if (c.children)
        v.children = *c.children;
    if (c.colorArgb)
        v.colorArgb = *c.colorArgb;
    if (c.filters)
        v.filters = *c.filters;
    if (c.key)
        v.key = *c.key;
    if (c.limits)
        v.limits = *c.limits;
    if (c.metric)
        v.metric = *c.metric;
    if (c.name)
        v.name = *c.name;
    if (c.position)
        v.position = *c.position;
    if (c.showAverage)
        v.showAverage = *c.showAverage;
    if (c.showLabel)
        v.showLabel = *c.showLabel;
    if (c.showLinearTrend)
        v.showLinearTrend = *c.showLinearTrend;
    if (c.showMovingAverage)
        v.showMovingAverage = *c.showMovingAverage;
    if (c.timeRange)
        v.timeRange = *c.timeRange;
    if (c.type)
        v.type = *c.type;
    if (c.xAxisSide)
        v.xAxisSide = *c.xAxisSide;
    if (c.yAxisSide)
        v.yAxisSide = *c.yAxisSide;
    return v;
}

bool VelmoraVariable::equalsToDepth(const VelmoraVariable &o, int depth) const
{
    if (this == &o)
        return true;
    // A new member has to be added to this list, or variables that differ only in it compare as
    // equal. Children are left out because they need the depth limit.
    const bool fieldsEqual = key == o.key && metric == o.metric && name == o.name
        && colorArgb == o.colorArgb && type == o.type && calculationType == o.calculationType
        && stackedColumn == o.stackedColumn && position == o.position && limits == o.limits
        && showAverage == o.showAverage && showLinearTrend == o.showLinearTrend
        && showMovingAverage == o.showMovingAverage && showLabel == o.showLabel
        && showMin == o.showMin && showMax == o.showMax && yAxisSide == o.yAxisSide
        && xAxisSide == o.xAxisSide && filters == o.filters && timeRange == o.timeRange
        && overrideThemeColor == o.overrideThemeColor;
    if (!fieldsEqual || children.size() != o.children.size())
        return false;
    // The child counts are already known to match here. With a starting depth of 2, the children
    // are compared at 1 and the grandchildren at 0, so a difference inside a great-grandchild goes
    // unnoticed.
    if (depth <= 0)
        return true;
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i].equalsToDepth(o.children[i], depth - 1))
            return false;
    return true;
}

size_t VelmoraVariable::hash() const
{
    // Each value mixed in here must also be compared by equalsToDepth; otherwise two equal
    // variables could hash differently.
    size_t seed = hashOf(key);
    hashCombine(seed, hashOf(metric));
    hashCombine(seed, hashOf(name));
    hashCombine(seed, colorArgb);
    hashCombine(seed, size_t(type));
    hashCombine(seed, size_t(calculationType));
    hashCombine(seed, stackedColumn ? hashOf(*stackedColumn) : 0);
    hashCombine(seed, size_t(position));
    for (const GraphLimit &l : limits)
        hashCombine(seed, l.hash());
    // The flags are combined one by one in a fixed order, so showMin alone and showMax alone feed
    // different sequences into the seed.
    for (bool flag : {showAverage, showLinearTrend, showMovingAverage, showLabel, showMin, showMax,
             overrideThemeColor})
        hashCombine(seed, flag ? 1 : 2);
    hashCombine(seed, size_t(yAxisSide));
    hashCombine(seed, size_t(xAxisSide));
    // Children hash by count only: equality looks no deeper than the grandchildren, and equal
    // trees must hash equally.
    hashCombine(seed, children.size());
    for (const VelmoraFilter &f : filters)
        hashCombine(seed, f.hash());
    hashCombine(seed, timeRange ? timeRange->hash() : 0);
    return seed;
}

QString VelmoraVariable::toString() const
{
    // The text holds the whole tree, as each child prints its own children. Filters, time range,
    // axis sides, showLinearTrend, showMovingAverage and overrideThemeColor are not in it, so two
    // unequal variables can print alike.
    QStringList limitTexts;
    for (const GraphLimit &l : limits)
        limitTexts << l.toString();
    QStringList childTexts;
    for (const VelmoraVariable &c : children)
        childTexts << c.toString();
    auto b = [](bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); };
    // The first arg call fills %1 to %9 and the second the remaining %10 to %14. The arguments
    // must stay in the order of the numbers, so a new field in the middle shifts all that follow.
    return QStringLiteral("VelmoraVariable(key: %1, metric: %2, name: %3, color: %4, type: %5, "
                          "calculationType: %6, showAverage: %7, showLabel: %8, showMin: %9, "
                          "showMax: %10, stackedColumn: %11, position: %12, limits: [%13], "
                          "children: [%14])")
        .arg(key, metric, name, argbLogText(colorArgb), enumText(type), enumText(calculationType),
            b(showAverage), b(showLabel), b(showMin))
        .arg(b(showMax), stackedColumn.value_or(QStringLiteral("null")), QString::number(position),
            limitTexts.join(QStringLiteral(", ")), childTexts.join(QStringLiteral(", ")));
}

std::vector<VelmoraVariable> VelmoraVariable::flattenTree() const
{
    // The entries are copies and keep their own children. A root with children A and B, where A
    // has a child A1, gives root, A, A1, B, with A1 also still inside the entries for root and A.
    std::vector<VelmoraVariable> out {*this};
    for (const VelmoraVariable &child : children) {
        std::vector<VelmoraVariable> sub = child.flattenTree();
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

std::vector<VelmoraVariable> VelmoraVariable::queryVariables() const
{
    // Only one level is opened: a composite child is returned as it is, not replaced by its
    // members. A composite without children gives an empty list.
    return isComposite() ? children : std::vector<VelmoraVariable> {*this};
}

QString velmoraVariableSeriesValueKey(const VelmoraVariable &variable, bool preferKey)
{
    if (preferKey && !variable.key.isEmpty())
        return variable.key;
    // Without a key, two variables with the same metric and calculation type get the same column
    // name.
    return variable.metric + QLatin1Char('.') + enumName(variable.calculationType);
}

QString velmoraVariableRawValueKey(const VelmoraVariable &variable, bool preferKey)
{
    // The calculation type is not part of this name, so variables that differ only in it share one
    // raw column unless keys are preferred and set.
    return preferKey && !variable.key.isEmpty() ? variable.key : variable.metric;
}

QString velmoraVariableCumulativeRawValueKey(const VelmoraVariable &variable, bool preferKey)
{
    // The suffix follows whichever name was chosen: key "k1" gives "k1.cumulative" when keys are
    // preferred.
    return velmoraVariableRawValueKey(variable, preferKey) + QStringLiteral(".cumulative");
}

VelmoraVariable cloneVelmoraVariableWithFreshKeys(const VelmoraVariable &variable,
    const std::function<QString()> &newKey, std::optional<int64_t> position,
    std::optional<uint32_t> colorArgb)
{
    // The parent takes its key before the children are cloned, so newKey is called in the same
    // order in which flattenTree lists the variables.
    const QString key = newKey();
    std::vector<VelmoraVariable> children;
    children.reserve(variable.children.size());
    for (size_t i = 0; i < variable.children.size(); ++i)
        children.push_back(
            cloneVelmoraVariableWithFreshKeys(variable.children[i], newKey, int64_t(i)));
    // The designated initialisers have to follow the order in which Changes declares its members.
    // Everything not named here is copied, including the filters with their existing ids.
    return variable.copyWith({.children = std::move(children),
        .colorArgb = colorArgb.value_or(variable.colorArgb),
        .key = key,
        .position = position.value_or(variable.position)});
}

} // namespace velmora
