/*
 * Converts a saved filter between its value map and the object, strictly on the way in. Reading
 * checks the entry's own keys, then the raw shape of each filter, and only then hands the filter
 * to its own reader; the first problem ends the read with a failure. Writing uses the same keys,
 * so a stored entry can be read back.
 */
#include "features/saved_filters/saved_velmora_filter.h"

#include "core/foundation/types/json.h"

namespace velmora {

namespace {

Failure shapeFailure(const QString &what)
{
    return Failure(QStringLiteral("Saved filter: ") + what, FailureKind::type);
}

// Null is not a scalar here, so a null inside a "values" list is refused, although "values" itself
// may be null.
bool isScalar(const Value &v)
{
    return v.isString() || v.isNumber() || v.isBool();
}

// The filter reader is lenient (a number as metric, a list inside "values"); a saved entry must
// hold plain filters only, so a mistyped one never reaches an editor.
std::optional<QString> filterShapeError(const ValueMap &map)
{
    // A null passes for both keys; a number such as {"metric": 5} does not.
    for (const char *key : {"metric", "dataField"}) {
        const Value &v = map.value(QString::fromLatin1(key));
        if (!v.isNull() && !v.isString())
            return QStringLiteral("filter \"%1\" is not a text").arg(QLatin1String(key));
    }
    const Value &values = map.value(u"values");
    // Both a list and a single value are accepted: ["run", 5] and 5 pass, while [["run"]] fails in
    // the loop and {"a": 1} fails in the branch below.
    if (values.isList()) {
        for (const Value &v : values.toList())
            if (!isScalar(v))
                return QStringLiteral(
                    "filter \"values\" holds something other than texts and numbers");
    } else if (!values.isNull() && !isScalar(values)) {
        return QStringLiteral("filter \"values\" is neither a list nor a value");
    }
    return std::nullopt;
}

} // namespace

SavedVelmoraFilter::SavedVelmoraFilter(
    QString id, QString name, std::vector<VelmoraFilter> filters, VersionFields version)
    : m_id(std::move(id)), m_name(std::move(name)), m_filters(std::move(filters)),
      m_version(std::move(version))
{
}

Result<SavedVelmoraFilter> SavedVelmoraFilter::fromMap(const ValueMap &map)
{
    const Value &id = map.value(u"id");
    if (!id.isString())
        return shapeFailure(QStringLiteral("\"id\" is not a text"));
    const Value &name = map.value(u"name");
    if (!name.isString())
        return shapeFailure(QStringLiteral("\"name\" is not a text"));
    const Value &rawFilters = map.value(u"filters");
    if (!rawFilters.isList())
        return shapeFailure(QStringLiteral("\"filters\" is not an array"));
    std::vector<VelmoraFilter> filters;
    for (const Value &element : rawFilters.toList()) {
        if (!element.isMap())
            return shapeFailure(QStringLiteral("a filter is not an object"));
        // Has to run before VelmoraFilter::fromMap, which would accept some of the shapes refused
        // here.
        if (auto error = filterShapeError(element.toMap()))
            return shapeFailure(*error);
        auto filter = VelmoraFilter::fromMap(element.toMap());
        // One bad filter fails the whole entry, so a list is never loaded with some of its filters
        // missing.
        if (!filter)
            return filter.error();
        filters.push_back(std::move(filter).value());
    }
    auto version = Versionable::parseVersion(map);
    if (!version)
        return version.error();
    return SavedVelmoraFilter(
        id.toString(), name.toString(), std::move(filters), std::move(version).value());
}

ValueMap SavedVelmoraFilter::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("id"), m_id);
    map.insert(QStringLiteral("name"), m_name);
    ValueList filters;
    filters.reserve(m_filters.size());
    for (const VelmoraFilter &f : m_filters)
        filters.push_back(Value(f.toMap()));
    map.insert(QStringLiteral("filters"), std::move(filters));
    m_version.appendTo(map);
    return map;
}

QString SavedVelmoraFilter::toJson() const
{
    return toJsonText(Value(toMap()));
}

// Filters are compared in order, so the same filters in another order make a different value. The
// version counts as well: two entries that differ only in updatedAt are unequal.
bool SavedVelmoraFilter::operator==(const SavedVelmoraFilter &other) const
{
    return m_id == other.m_id && m_name == other.m_name && m_filters == other.m_filters
        && m_version.fileVersion == other.m_version.fileVersion
        && m_version.updatedAt == other.m_version.updatedAt
        && m_version.createdAt == other.m_version.createdAt;
}

} // namespace velmora
