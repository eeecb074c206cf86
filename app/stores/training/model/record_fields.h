#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "stores/training/model/lap.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace velmora::training_fields {

// One map key of a record and the member it reads and writes. The map forms, the readers and
// equality walk these tables, so a field added here is written, read and compared alike.
template<typename R> struct Field
{
    const char *key;
    std::variant<QString R::*, double R::*, int64_t R::*, DateTime R::*, Duration R::*,
        std::optional<double> R::*, std::optional<int64_t> R::*, std::optional<QString> R::*,
        ZoneMap<Duration> R::*, ZoneMap<double> R::*>
        member;
};

Value toValue(const QString &v);
Value toValue(double v);
Value toValue(int64_t v);
Value toValue(const DateTime &v);
Value toValue(const Duration &v);
Value toValue(const ZoneMap<Duration> &v);
Value toValue(const ZoneMap<double> &v);
template<typename T> Value toValue(const std::optional<T> &v)
{
    return v ? toValue(*v) : Value();
}

/// Reads one value of the member's kind; false when the value is of another kind.
bool fromValue(const Value &v, QString &out);
bool fromValue(const Value &v, double &out);
bool fromValue(const Value &v, int64_t &out);
bool fromValue(const Value &v, DateTime &out);
bool fromValue(const Value &v, Duration &out);
bool fromValue(const Value &v, ZoneMap<Duration> &out);
bool fromValue(const Value &v, ZoneMap<double> &out);
template<typename T> bool fromValue(const Value &v, std::optional<T> &out)
{
    if (v.isNull()) {
        out.reset();
        return true;
    }
    T t {};
    if (!fromValue(v, t))
        return false;
    out = t;
    return true;
}

template<typename R>
void writeFields(
    const R &record, const std::vector<Field<R>> &fields, ValueMap &map, const QString &prefix = {})
{
    for (const auto &f : fields)
        std::visit(
            [&](auto m) { map.insert(prefix + QString::fromLatin1(f.key), toValue(record.*m)); },
            f.member);
}

/// Reads each field present in the map; a value of the wrong kind fails with its key.
template<typename R>
Result<void> readFields(R &record, const std::vector<Field<R>> &fields, const ValueMap &map)
{
    for (const auto &f : fields) {
        const QString key = QString::fromLatin1(f.key);
        if (!map.contains(key))
            continue;
        bool ok = true;
        std::visit([&](auto m) { ok = fromValue(map.value(key), record.*m); }, f.member);
        if (!ok)
            return Result<void>::failure(
                QStringLiteral("Type error: \"%1\" has the wrong type").arg(key),
                FailureKind::type);
    }
    return {};
}

inline bool sameReal(double a, double b)
{
    return a == b;
} // NaN never equals

// Sample maps.
Value sampleMapValue(const SampleMap<int64_t> &m);
Value sampleMapValue(const SampleMap<double> &m);
Value sampleMapValue(const SampleMap<GeoPosition> &m);
bool readSampleMap(const Value &v, SampleMap<int64_t> &out);
bool readSampleMap(const Value &v, SampleMap<double> &out);
bool readSampleMap(const Value &v, SampleMap<GeoPosition> &out);

} // namespace velmora::training_fields
