/*
 * Converts user-defined metrics and scripts to and from generic maps, and normalises their names.
 * Reading is strict about types and lenient about absence: a missing or null field mostly takes a
 * default, while a value of the wrong type ends the read with a failure that names its key. The
 * first failure stops the whole record, so a caller gets a full record or an error. Both record
 * kinds carry the same version fields, read first and written last. The keys and type texts
 * written here are the ones the readers look for, so the two sides must change together.
 */
#include "features/custom_metrics/custom_metric.h"

#include "core/foundation/l10n/texts/name_check_texts.h"
#include "core/foundation/types/json.h"
#include "models/widget_models/uuid_text.h"
#include "stores/settings/storage_transition_config_merge_service.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// Builds the one message form used for wrong types, such as "name" must be a text, with the key in
// quotes.
Failure typeError(const char *key, const char *expected)
{
    return Failure(
        QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(expected)),
        FailureKind::type);
}

// A text field: absent or null gives nothing, a text gives it, anything else fails.
Result<std::optional<QString>> optionalText(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::optional<QString>();
    if (!v.isString())
        return typeError(key, "a text");
    return std::optional<QString>(v.toString());
}

Result<std::optional<QStringList>> optionalTexts(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::optional<QStringList>();
    if (!v.isList())
        return typeError(key, "an array of texts");
    QStringList out;
    // One item that is not a text fails the whole list, so no shortened list gets through. An
    // empty array gives a present but empty list, unlike an absent key.
    for (const Value &item : v.toList()) {
        if (!item.isString())
            return typeError(key, "an array of texts");
        out << item.toString();
    }
    return std::optional<QStringList>(out);
}

Value textsValue(const QStringList &list)
{
    ValueList out;
    for (const QString &s : list)
        out.push_back(s);
    return Value(std::move(out));
}

// Writes none as a null value, so the key stays in the map; optionalText reads that null back as
// none.
Value optionalValue(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

} // namespace

// Unset fields add no key at all, so a record without version data gains none by being written.
void RecordVersion::writeTo(ValueMap &map) const
{
    if (fileVersion)
        map.insert(QStringLiteral("fileVersion"), *fileVersion);
    if (updatedAt)
        map.insert(QStringLiteral("updatedAt"), updatedAt->toIso8601String());
    if (createdAt)
        map.insert(QStringLiteral("createdAt"), createdAt->toIso8601String());
}

Result<RecordVersion> RecordVersion::read(const ValueMap &map)
{
    RecordVersion version;
    // The answer has two layers: the Result tells whether the type was right, the optional inside
    // it whether the field was there. Testing the Result alone does not show that a text exists.
    auto fileVersion = optionalText(map, "fileVersion");
    if (!fileVersion)
        return fileVersion.error();
    version.fileVersion = fileVersion.value();
    // Both dates follow the same steps. The conditional at the end of the loop yields the member
    // itself, not a copy, which is why it can be assigned to.
    for (const char *key : {"updatedAt", "createdAt"}) {
        auto text = optionalText(map, key);
        if (!text)
            return text.error();
        if (!text.value())
            continue;
        // A text that is present but no date fails the record instead of being treated as absent.
        auto parsed = DateTime::tryParse(*text.value());
        if (!parsed)
            return Failure(QStringLiteral("\"%1\" is not an ISO-8601 date: %2")
                               .arg(QLatin1String(key), *text.value()),
                FailureKind::format);
        (QLatin1String(key) == QLatin1String("updatedAt") ? version.updatedAt : version.createdAt)
            = *parsed;
    }
    return version;
}

// These texts are stored with the metric and compared on reading, so renaming one makes metrics
// stored under the old text read as calculations.
QString toText(CustomMetricType type)
{
    switch (type) {
    case CustomMetricType::manualInput:
        return QStringLiteral("CustomMetricType.manualInput");
    case CustomMetricType::script:
        return QStringLiteral("CustomMetricType.script");
    default:
        return QStringLiteral("CustomMetricType.calculation");
    }
}

// The script reader compares with its own literal "date", which has to stay equal to the one here.
QString toText(ScriptType type)
{
    return type == ScriptType::date ? QStringLiteral("date") : QStringLiteral("session");
}

ValueMap CustomMetric::toMap() const
{
    ValueList filterMaps;
    for (const VelmoraFilter &f : filters)
        filterMaps.push_back(Value(f.toMap()));
    // Missing variables are written as an empty array, so a metric without a list comes back from
    // a round trip with an empty one.
    ValueMap map {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("expression"), expression},
        {QStringLiteral("filters"), Value(std::move(filterMaps))},
        {QStringLiteral("variables"), textsValue(variables.value_or(QStringList()))},
        {QStringLiteral("type"), toText(type)},
        {QStringLiteral("valueType"), optionalValue(valueType)},
        {QStringLiteral("scriptId"), optionalValue(scriptId)}};
    version.writeTo(map);
    return map;
}

QString CustomMetric::toJson() const
{
    return QString::fromUtf8(toJsonBytes(Value(toMap())));
}

Result<CustomMetric> CustomMetric::fromMap(const ValueMap &map)
{
    CustomMetric m;
    auto version = RecordVersion::read(map);
    if (!version)
        return version.error();
    m.version = version.value();
    auto id = optionalText(map, "id");
    if (!id)
        return id.error();
    // Without a stored id one is derived from the whole source map. A present id is kept as it is,
    // even when empty.
    m.id = id.value() ? *id.value() : stableConfigRecordId(map);
    auto name = optionalText(map, "name");
    if (!name)
        return name.error();
    // A metric may lack a name and then gets an empty one, whereas a script without a name is
    // refused.
    m.name = name.value().value_or(QString());
    auto expression = optionalText(map, "expression");
    if (!expression)
        return expression.error();
    m.expression = expression.value().value_or(QString());
    const Value &filters = map.value(QStringLiteral("filters"));
    if (!filters.isNull()) {
        if (!filters.isList())
            return typeError("filters", "an array of filters");
        // One entry that is no map, or that VelmoraFilter rejects, fails the metric; skipping it
        // would silently change what the metric selects.
        for (const Value &f : filters.toList()) {
            if (!f.isMap())
                return typeError("filters", "an array of filters");
            auto filter = VelmoraFilter::fromMap(f.toMap());
            if (!filter)
                return filter.error();
            m.filters.push_back(std::move(filter).value());
        }
    }
    auto variables = optionalTexts(map, "variables");
    if (!variables)
        return variables.error();
    m.variables = variables.value();
    // Only the qualified form is recognised; anything else reads as a calculation.
    const Value &type = map.value(QStringLiteral("type"));
    for (CustomMetricType t :
        {CustomMetricType::calculation, CustomMetricType::manualInput, CustomMetricType::script})
        if (type.isString() && type.toString() == toText(t)) {
            m.type = t;
            break;
        }
    auto valueType = optionalText(map, "valueType");
    if (!valueType)
        return valueType.error();
    m.valueType = valueType.value();
    auto scriptId = optionalText(map, "scriptId");
    if (!scriptId)
        return scriptId.error();
    m.scriptId = scriptId.value();
    return m;
}

// An argument left empty keeps the current value. All other fields, the version data included, are
// copied unchanged.
CustomMetric CustomMetric::copyWith(
    std::optional<QString> newId, std::optional<QString> newName) const
{
    CustomMetric copy = *this;
    if (newId)
        copy.id = *newId;
    if (newName)
        copy.name = *newName;
    return copy;
}

QString CustomMetric::toString() const
{
    QStringList f;
    for (const VelmoraFilter &filter : filters)
        f << filter.toString();
    // Passing the texts in one arg call fills the placeholders in a single pass, so a "%3" inside
    // a name or expression is not taken for a placeholder.
    return QStringLiteral("CustomMetric(id: %1, name: %2, expression: %3, filters: [%4], "
                          "scriptId: %5)")
        .arg(id, name, expression, f.join(QStringLiteral(", ")),
            scriptId.value_or(QStringLiteral("null")));
}

Result<CustomVelmoraScript> CustomVelmoraScript::create(QString id, QString name, QString script,
    ScriptType type, QStringList usedMetrics, std::vector<VelmoraQuerableMetric> results,
    Duration timeout)
{
    // The name is the only argument checked. The version fields have no parameter and stay as a
    // new script has them.
    if (name.isEmpty())
        return Failure(tx(l10n::nameScriptEmpty), FailureKind::invalidArgument);
    CustomVelmoraScript s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.script = std::move(script);
    s.scriptType = type;
    s.usedMetrics = std::move(usedMetrics);
    s.resultQuerableVariables = std::move(results);
    s.executionTimeout = timeout;
    return s;
}

ValueMap CustomVelmoraScript::toMap() const
{
    ValueList results;
    for (const VelmoraQuerableMetric &m : resultQuerableVariables)
        results.push_back(Value(m.toMap()));
    // The timeout travels as a number of seconds, as its key says, and fromMap turns it back with
    // Duration::seconds.
    ValueMap map {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("script"), script}, {QStringLiteral("scriptType"), toText(scriptType)},
        {QStringLiteral("usedMetrics"), textsValue(usedMetrics)},
        {QStringLiteral("resultQuerableVariables"), Value(std::move(results))},
        {QStringLiteral("executionTimeoutSeconds"), executionTimeout.inSeconds()}};
    version.writeTo(map);
    return map;
}

Result<CustomVelmoraScript> CustomVelmoraScript::fromMap(const ValueMap &map)
{
    CustomVelmoraScript s;
    auto version = RecordVersion::read(map);
    if (!version)
        return version.error();
    s.version = version.value();
    const Value &name = map.value(QStringLiteral("name"));
    // Null and empty are tested before the type, so a missing name is reported as an invalid
    // argument and a name that is, say, a number as a type failure.
    if (name.isNull() || (name.isString() && name.toString().isEmpty()))
        return Failure(
            QStringLiteral("Script name cannot be null or empty"), FailureKind::invalidArgument);
    if (!name.isString())
        return typeError("name", "a text");
    s.name = name.toString();
    auto id = optionalText(map, "id");
    if (!id)
        return id.error();
    // Unlike a metric, a script without an id gets an empty one; none is derived from the map.
    s.id = id.value().value_or(QString());
    auto script = optionalText(map, "script");
    if (!script)
        return script.error();
    s.script = script.value().value_or(QString());
    const Value &type = map.value(QStringLiteral("scriptType"));
    // Only the exact text "date" selects the date type. A missing, unknown or non-text value gives
    // a session script, not a failure.
    s.scriptType = type.isString() && type.toString() == QLatin1String("date")
        ? ScriptType::date
        : ScriptType::session;
    auto used = optionalTexts(map, "usedMetrics");
    if (!used)
        return used.error();
    s.usedMetrics = used.value().value_or(QStringList());
    const Value &results = map.value(QStringLiteral("resultQuerableVariables"));
    if (!results.isNull()) {
        if (!results.isList())
            return typeError("resultQuerableVariables", "an array of metrics");
        // Results are added in stored order, and the first unreadable one fails the script.
        for (const Value &r : results.toList()) {
            if (!r.isMap())
                return typeError("resultQuerableVariables", "an array of metrics");
            auto metric = VelmoraQuerableMetric::fromMap(r.toMap());
            if (!metric)
                return metric.error();
            s.resultQuerableVariables.push_back(std::move(metric).value());
        }
    }
    const Value &timeout = map.value(QStringLiteral("executionTimeoutSeconds"));
    // An absent timeout leaves the default of a new script in place. A number given as text is
    // refused, not converted.
    if (!timeout.isNull()) {
        if (!timeout.isInt())
            return typeError("executionTimeoutSeconds", "an integer");
        s.executionTimeout = Duration::seconds(timeout.toInt());
    }
    return s;
}

// Replaces a prefix in any letter case by the lower-case one, so applying it twice changes nothing
// more: " Custom. Load " becomes "custom.Load". The 7 is the length of "custom.".
QString addCustomPrefix(const QString &name)
{
    QString n = name.trimmed();
    if (n.toLower().startsWith(QLatin1String("custom.")))
        n = n.mid(7).trimmed();
    return QStringLiteral("custom.") + n;
}

QString stripCustomPrefix(const QString &name)
{
    QString n = name.trimmed();
    // The loop removes repeated prefixes, where addCustomPrefix takes off just one:
    // "custom.Custom.load" becomes "load" here. Trimming in each round exposes a prefix that
    // follows spaces.
    while (n.toLower().startsWith(QLatin1String("custom.")))
        n = n.mid(7).trimmed();
    return n;
}

QString sanitizeStoredName(const QString &name)
{
    QString out = name;
    // Replaces one for one, so the length stays the same: "Run load (km)" becomes "Run_load__km_".
    // Different names can meet in one result, as "a b" and "a_b" do, so it does not serve as a
    // unique key.
    for (QChar &c : out)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
                || c == QLatin1Char('-')))
            c = QLatin1Char('_');
    return out;
}

bool isStoredNameValid(const QString &name)
{
    // A name is valid if sanitising would not change it, which ties this check to the character
    // set above. The dot is not in that set, so a name that still has its "custom." prefix is
    // invalid.
    return !name.isEmpty() && sanitizeStoredName(name) == name;
}

} // namespace velmora
