/*
 * Copies a stored tag type row into a value that views can pass on, and turns that value into a
 * keyed map, JSON text, a hash and a log line. The JSON is the map serialised, so both carry the
 * same keys.
 */
#include "models/tags/abstract_tag_model.h"

#include "core/foundation/types/json.h"

#include <QHash>

namespace velmora {

AbstractTagModel AbstractTagModel::fromEntity(const AbstractTag &row)
{
    return AbstractTagModel {row.id, row.tagTypeCode, row.customName, row.integration, row.color};
}

ValueMap AbstractTagModel::toMap() const
{
    return ValueMap {
        {"id", Value(id)},
        {"tagTypeCode", Value(tagTypeCode)},
        {"customName", customName ? Value(*customName) : Value()},
        {"integration", Value(integration)},
        {"color", Value(color)},
    };
}

QString AbstractTagModel::toJson() const
{
    return toJsonText(Value(toMap()));
}

bool AbstractTagModel::operator==(const AbstractTagModel &o) const
{
    return id == o.id && tagTypeCode == o.tagTypeCode && integration == o.integration
        && color == o.color;
}

size_t AbstractTagModel::hash() const
{
    // Takes exactly the fields operator== compares; adding customName here would give equal models
    // different hashes.
    return size_t(qHashMulti(0, id, tagTypeCode, integration, color));
}

QString AbstractTagModel::toString() const
{
    return QStringLiteral("AbstractTagModel(id: %1, tagTypeCode: %2, integration: %3, color: %4)")
        .arg(id, tagTypeCode, integration, color);
}

} // namespace velmora
