/*
 * Turns the map settings into a key-value map, a one-line text and a hash, and makes copies with
 * other colour switches. toMap, toString and qHash each list the eight fields by hand, so a new
 * field must be added to all three, while the defaulted operator== and the copy in copyWith pick
 * it up by themselves.
 */
#include "kit/ui_kit/velmora_widgets/session_map/training_session_map_configuration.h"

#include "core/foundation/types/number_text.h"

#include <QHashFunctions>

namespace velmora {
namespace {

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ValueMap TrainingSessionMapConfiguration::toMap() const
{
    return {{QStringLiteral("useTagsColors"), useTagsColors},
        {QStringLiteral("useSessionTypeColors"), useSessionTypeColors},
        {QStringLiteral("useDBScan"), useDBScan},
        {QStringLiteral("dbscanEpsilonInMeters"), dbscanEpsilonInMeters},
        {QStringLiteral("dbscanMinPoints"), dbscanMinPoints},
        {QStringLiteral("useRouteSimilarity"), useRouteSimilarity},
        {QStringLiteral("routeStrokeWidth"), routeStrokeWidth},
        {QStringLiteral("maxItems"), maxItems ? Value(*maxItems) : Value()}};
}

// The session-type switch comes first here, the reverse of the field order. An empty argument
// keeps the current value, so copyWith(std::nullopt, false) turns only the tag colours off.
TrainingSessionMapConfiguration TrainingSessionMapConfiguration::copyWith(
    std::optional<bool> sessionTypeColors, std::optional<bool> tagsColors) const
{
    TrainingSessionMapConfiguration copy = *this;
    if (sessionTypeColors)
        copy.useSessionTypeColors = *sessionTypeColors;
    if (tagsColors)
        copy.useTagsColors = *tagsColors;
    return copy;
}

QString TrainingSessionMapConfiguration::toString() const
{
    // The multi-argument arg() fills all eight places in one pass, so the order of the arguments
    // must follow %1 to %8.
    return QStringLiteral(
        "TrainingSessionMapConfiguration(useTagsColors: %1, useSessionTypeColors: "
        "%2, useDBScan: %3, dbscanEpsilonInMeters: %4, dbscanMinPoints: %5, "
        "useRouteSimilarity: %6, routeStrokeWidth: %7, maxItems: %8)")
        .arg(boolText(useTagsColors), boolText(useSessionTypeColors), boolText(useDBScan),
            doubleToString(dbscanEpsilonInMeters), QString::number(dbscanMinPoints),
            boolText(useRouteSimilarity), doubleToString(routeStrokeWidth),
            maxItems ? QString::number(*maxItems) : QStringLiteral("null"));
}

size_t qHash(const TrainingSessionMapConfiguration &c, size_t seed)
{
    // has_value() is hashed as well because value_or(-1) alone would give an unset maxItems and a
    // maxItems of -1 the same input.
    return qHashMulti(seed, c.useTagsColors, c.useSessionTypeColors, c.useDBScan,
        c.dbscanEpsilonInMeters, c.dbscanMinPoints, c.useRouteSimilarity, c.routeStrokeWidth,
        c.maxItems.value_or(-1), c.maxItems.has_value());
}

} // namespace velmora
