/*
 * Converts record fields to and from Value, the form maps hold them in, with one overload per
 * type. Writing has no failure result, while reading returns false on a value of the wrong kind,
 * which readMetricMap turns into an error naming the key. Sample maps pass through two shared
 * templates that take the conversion of a single value as a function.
 */
#include "stores/training/model/record_fields.h"

#include <cmath>

namespace velmora::training_fields {

Value toValue(const QString &v)
{
    return Value(v);
}
Value toValue(double v)
{
    return Value(v);
}
Value toValue(int64_t v)
{
    return Value(v);
}
Value toValue(const DateTime &v)
{
    // Maps hold instants in milliseconds, whereas columnValue stores seconds: 90 seconds after the
    // epoch is 90000 here and 90 in a column. The two forms must not be mixed.
    return Value(int64_t(v.millisecondsSinceEpoch()));
}
Value toValue(const Duration &v)
{
    // Whole seconds only, so a fraction of a second does not survive a round trip.
    return Value(int64_t(v.inSeconds()));
}
Value toValue(const ZoneMap<Duration> &v)
{
    ValueMap m;
    for (const auto &[name, d] : v)
        m.insert(name, Value(int64_t(d.inSeconds())));
    return Value(std::move(m));
}
Value toValue(const ZoneMap<double> &v)
{
    ValueMap m;
    for (const auto &[name, d] : v)
        m.insert(name, Value(d));
    return Value(std::move(m));
}

bool fromValue(const Value &v, QString &out)
{
    // Null reads as empty text, while the numeric overloads below reject it.
    if (v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}
bool fromValue(const Value &v, double &out)
{
    if (!v.isNumber())
        return false;
    out = v.toDouble();
    return true;
}
bool fromValue(const Value &v, int64_t &out)
{
    // Any number is accepted and converted by toInt; the overload for instants is stricter and
    // takes integers only.
    if (!v.isNumber())
        return false;
    out = v.toInt();
    return true;
}
bool fromValue(const Value &v, DateTime &out)
{
    if (!v.isInt())
        return false;
    out = DateTime::fromMillisecondsSinceEpoch(v.toInt(), true);
    return true;
}
bool fromValue(const Value &v, Duration &out)
{
    if (!v.isNumber())
        return false;
    out = Duration::seconds(v.toInt());
    return true;
}
bool fromValue(const Value &v, ZoneMap<Duration> &out)
{
    // Cleared before the kind is checked, so a failed read leaves no zones, whereas the scalar
    // overloads leave out untouched when they fail.
    out.clear();
    if (v.isNull())
        return true;
    if (!v.isMap())
        return false;
    const ValueMap &m = v.toMap();
    // Zones take the order in which the map lists its keys, which may differ from the order
    // written; sameZones ignores that.
    for (const QString &k : m.keys())
        out.emplace_back(k, Duration::seconds(m.value(k).toInt()));
    return true;
}
bool fromValue(const Value &v, ZoneMap<double> &out)
{
    out.clear();
    if (v.isNull())
        return true;
    if (!v.isMap())
        return false;
    const ValueMap &m = v.toMap();
    for (const QString &k : m.keys())
        out.emplace_back(k, m.value(k).toDouble());
    return true;
}

namespace {
QString timeKey(const DateTime &t)
{
    return QString::number(t.millisecondsSinceEpoch());
}
Value positionValue(const GeoPosition &p)
{
    return Value(ValueMap {{"lat", Value(p.latitude)}, {"lng", Value(p.longitude)}});
}
template<typename V, typename F> Value sampleMapValueWith(const SampleMap<V> &m, F valueOf)
{
    ValueMap out;
    out.reserve(m.size());
    // A time without a value is written as null instead of being dropped, so the gap is still
    // there when the map is read back.
    for (const auto &[t, v] : m)
        out.insert(timeKey(t), v ? valueOf(*v) : Value());
    return Value(std::move(out));
}
template<typename V, typename F> bool readSampleMapWith(const Value &v, SampleMap<V> &out, F read)
{
    out.clear();
    if (v.isNull())
        return true;
    if (!v.isMap())
        return false;
    const ValueMap &m = v.toMap();
    // Text keys need not come in time order ("999" after "1000"), so the map is sorted once.
    std::vector<std::pair<DateTime, std::optional<V>>> entries;
    entries.reserve(size_t(m.size()));
    for (const QString &k : m.keys()) {
        bool ok = false;
        const qint64 ms = k.toLongLong(&ok);
        // One key that is not a whole number fails the entire map. Entries are gathered aside, so
        // out stays empty on such a failure.
        if (!ok)
            return false;
        const Value &x = m.value(k);
        const DateTime t = DateTime::fromMillisecondsSinceEpoch(ms, true);
        // Nulls are handled before read is called, since the readers passed in all refuse them.
        if (x.isNull()) {
            entries.emplace_back(t, std::nullopt);
            continue;
        }
        V parsed {};
        if (!read(x, parsed))
            return false;
        entries.emplace_back(t, parsed);
    }
    // Different keys can name the same time, as "5" and "05" do, so duplicates can reach this
    // call.
    out = SampleMap<V>::fromUnsortedKeepingLast(std::move(entries));
    return true;
}
} // namespace

Value sampleMapValue(const SampleMap<int64_t> &m)
{
    return sampleMapValueWith(m, [](int64_t v) { return Value(v); });
}
Value sampleMapValue(const SampleMap<double> &m)
{
    return sampleMapValueWith(m, [](double v) { return Value(v); });
}
Value sampleMapValue(const SampleMap<GeoPosition> &m)
{
    return sampleMapValueWith(m, positionValue);
}
bool readSampleMap(const Value &v, SampleMap<int64_t> &out)
{
    return readSampleMapWith(v, out, [](const Value &x, int64_t &o) {
        // A real number is refused here, unlike in fromValue for int64_t, which converts it.
        if (!x.isInt())
            return false;
        o = x.toInt();
        return true;
    });
}
bool readSampleMap(const Value &v, SampleMap<double> &out)
{
    return readSampleMapWith(v, out, [](const Value &x, double &o) {
        if (!x.isNumber())
            return false;
        o = x.toDouble();
        return true;
    });
}
bool readSampleMap(const Value &v, SampleMap<GeoPosition> &out)
{
    return readSampleMapWith(v, out, [](const Value &x, GeoPosition &o) {
        // Both coordinates must be numbers; a position with only one of them fails the whole map.
        if (!x.isMap() || !x["lat"].isNumber() || !x["lng"].isNumber())
            return false;
        o = {x["lat"].toDouble(), x["lng"].toDouble()};
        return true;
    });
}

} // namespace velmora::training_fields
