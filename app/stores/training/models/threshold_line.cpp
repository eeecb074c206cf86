/*
 * Writes a threshold line to a map, with colour and line style as 64-bit integers, and hashes it.
 */
#include "stores/training/models/threshold_line.h"

#include <QHash>

namespace velmora {

ValueMap ThresholdLine::toMap() const
{
    ValueMap map;
    map.insert(QStringLiteral("id"), Value(id));
    map.insert(QStringLiteral("label"), Value(label));
    map.insert(QStringLiteral("value"), Value(value));
    map.insert(QStringLiteral("color"), Value(int64_t(color)));
    map.insert(QStringLiteral("variable"), Value(variable));
    map.insert(QStringLiteral("isAlertEnabled"), Value(isAlertEnabled));
    map.insert(QStringLiteral("lineStyle"), Value(int64_t(lineStyle)));
    return map;
}

// Uses the id alone, as operator== does, so lines that compare equal also hash alike.
size_t ThresholdLine::hash() const
{
    return size_t(qHash(id));
}

} // namespace velmora
