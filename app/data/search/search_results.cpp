/*
 * Turns search hits into value maps and JSON text, reads a training hit back from such a map, and
 * derives the key and display name of a sleep data source. The JSON methods serialize the result
 * of the matching map method, so a field added there shows up in both. Each map carries a fixed
 * "resultType" that tells the three kinds of hit apart.
 */
#include "data/search/search_results.h"

#include "core/types/json.h"

#include <QRegularExpression>

namespace velmora {

namespace {

Value isoOrNull(const std::optional<DateTime> &t) { return t ? Value(t->toIso8601String()) : Value(); }
Value optionalInt(const std::optional<int64_t> &v) { return v ? Value(*v) : Value(); }

// Reduces free text to letters, digits, "-" and single inner underscores. For example, " My Watch
// (2) " is trimmed, becomes "My_Watch_2_" and ends as "My_Watch_2"; text with nothing usable gives
// "unknown".
QString segment(const QString &raw)
{
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString s = raw.trimmed();
    s.replace(other, QStringLiteral("_"));
    // The first pass leaves existing underscores alone, so "a_ b" becomes "a__b" and needs this
    // second one. It also leaves at most one underscore at each end, which is why removing a
    // single character there is enough.
    s.replace(underscores, QStringLiteral("_"));
    if (s.startsWith(u'_'))
        s.remove(0, 1);
    if (s.endsWith(u'_'))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("unknown") : s;
}

} // namespace

QString sleepProviderKey(const QString &integration, const std::optional<QString> &sourceId,
    const std::optional<QString> &sourceName)
{
    // A source id that is present wins over the name, the reverse of the label below, which
    // prefers the name.
    if (integration == u"apple_health")
        return QStringLiteral("apple_health:") + segment(sourceId ? *sourceId : sourceName.value_or(QString()));
    return QStringLiteral("integration:") + segment(integration);
}

QString sleepProviderLabel(const QString &integration, const std::optional<QString> &sourceId,
    const std::optional<QString> &sourceName)
{
    if (integration == u"apple_health") {
        // Blank names and ids count as missing here, so the label falls through from name to id to
        // a fixed text.
        if (sourceName && !sourceName->trimmed().isEmpty())
            return QStringLiteral("Apple Health / ") + sourceName->trimmed();
        if (sourceId && !sourceId->trimmed().isEmpty())
            return sourceId->trimmed();
        return QStringLiteral("Unknown Source");
    }
    static const std::pair<const char *, const char *> known[] = {{"garmin", "Garmin"},
        {"oura", "Oura"}, {"polar", "Polar"}, {"intervals", "Intervals"}};
    for (const auto &[key, label] : known)
        if (integration == QLatin1String(key))
            return QString::fromLatin1(label);
    if (integration.isEmpty())
        return QStringLiteral("Unknown");
    QStringList words = integration.split(u'_');
    // Capitalizes each part, so "my_sleep_app" reads "My Sleep App". Doubled underscores produce
    // empty parts, which have no first character to change.
    for (QString &w : words)
        if (!w.isEmpty())
            w[0] = w[0].toUpper();
    return words.join(u' ');
}

ValueMap TrainingSessionSearchResult::toMap() const
{
    return ValueMap {{"id", Value(id)}, {"type", Value(type)}, {"distance", Value(distance)},
        {"duration", Value(duration)}, {"avgHeartRate", optionalInt(avgHeartRate)},
        {"integration", Value(integration)}, {"startTime", isoOrNull(startTime)},
        {"resultType", Value("training")}, {"tags", Value(tags)}, {"positionSamples", Value(ValueMap {})}};
}

QString TrainingSessionSearchResult::toJson() const { return toJsonText(Value(toMap())); }

TrainingSessionSearchResult TrainingSessionSearchResult::fromMap(const ValueMap &map)
{
    TrainingSessionSearchResult r;
    r.id = map["id"].toString();
    r.type = map["type"].toString();
    r.integration = map["integration"].toString();
    // A missing or non-numeric distance or duration becomes 0, while a missing heart rate stays
    // unset. Durations are read as floating point and cut, so 3599.9 gives 3599.
    r.distance = map["distance"].asNumber().value_or(0.0);
    r.duration = int64_t(map["duration"].asNumber().value_or(0.0));
    if (const auto hr = map["avgHeartRate"].asNumber())
        r.avgHeartRate = int64_t(*hr);
    if (map["startTime"].isString())
        r.startTime = DateTime::tryParse(map["startTime"].toString());
    // Entries that are not maps are dropped without an error.
    for (const Value &tag : map["tags"].toList())
        if (tag.isMap())
            r.tags.push_back(tag);
    return r;
}

QString SleepSessionSearchResult::providerKey() const
{
    // The fallback passes no source details, so an "apple_health" night without a stored key gets
    // "apple_health:unknown".
    return storedProviderKey ? *storedProviderKey : sleepProviderKey(integration);
}

ValueMap SleepSessionSearchResult::toMap() const
{
    return ValueMap {{"id", Value(id)}, {"type", Value(type)}, {"date", Value(date.toIso8601String())},
        {"startTime", isoOrNull(startTime)}, {"endTime", isoOrNull(endTime)}, {"duration", Value(duration)},
        {"sleepScore", optionalInt(sleepScore)}, {"readinessScore", optionalInt(readinessScore)},
        {"hrAvg", optionalInt(hrAvg)}, {"hrvAvg", optionalInt(hrvAvg)},
        {"remSleepDuration", optionalInt(remSleepDuration)},
        {"deepSleepDuration", optionalInt(deepSleepDuration)},
        {"lightSleepDuration", optionalInt(lightSleepDuration)}, {"integration", Value(integration)},
        {"providerKey", Value(providerKey())},
        {"providerLabel", Value(providerLabel ? *providerLabel : sleepProviderLabel(integration))},
        {"resultType", Value("sleep")}};
}

QString SleepSessionSearchResult::toJson() const { return toJsonText(Value(toMap())); }

ValueMap ActivitySearchResult::toMap() const
{
    return ValueMap {{"id", Value(id)}, {"date", Value(date.toIso8601String())},
        {"calories", Value(calories)}, {"steps", Value(steps)}, {"integration", Value(integration)},
        {"resultType", Value("activity")}};
}

QString ActivitySearchResult::toJson() const { return toJsonText(Value(toMap())); }

} // namespace velmora
