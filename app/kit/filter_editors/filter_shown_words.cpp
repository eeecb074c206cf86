/*
 * Translates the field and sport names of a typed filter into keys and stored names, using the
 * metric catalogue and its column titles. The field is settled first, because only a type field
 * has its values translated; words that match nothing stay in the filter and are also reported.
 */
#include "kit/filter_editors/filter_shown_words.h"

#include "core/foundation/types/readable_names.h"
#include "models/widget_models/value_formatting.h"
#include "query/engine/queryable_metric_catalogue.h"

namespace velmora {
namespace {

const QString kTraining = QStringLiteral("training.");

// Accepts a key with or without the "training." prefix.
bool isKnownField(const QString &field)
{
    return field == u"tags" || isKnownQueryVariable(field)
        || isKnownQueryVariable(kTraining + field);
}

/// The session field whose column title reads `name` in the interface's language.
std::optional<QString> fieldNamed(const QString &name)
{
    // Runs of blanks and letter case do not matter, and the first matching title wins. The prefix
    // is cut from the result, so "training.distance" comes back as "distance".
    const QString needle = name.simplified();
    for (const VelmoraQuerableMetric &m : queryableMetricCatalogue())
        if (m.variable.startsWith(kTraining)
            && formatting::columnTitle(m.variable).compare(needle, Qt::CaseInsensitive) == 0)
            return m.variable.mid(kTraining.size());
    return std::nullopt;
}

} // namespace

FilterReading readShownWords(const VelmoraFilter &typed)
{
    FilterReading reading {typed, {}};
    QString field = typed.metric();
    if (!isKnownField(field)) {
        if (const auto key = fieldNamed(field))
            field = *key;
        else
            reading.notUnderstood << field;
    }
    ValueList values = typed.values();
    // Tests the translated field, so a type column typed by its shown title gets its sports
    // translated too.
    if (field == u"type" || field == u"training.type")
        for (Value &v : values) {
            if (!v.isString())
                continue;
            if (const auto type = sportTypeOfName(v.toString()))
                v = Value(*type);
            else
                reading.notUnderstood << v.toString();
        }
    // The typed id is passed on, so the filter keeps its identity through the translation.
    reading.filter = VelmoraFilter(field, typed.comparison(), values, typed.id());
    return reading;
}

} // namespace velmora
