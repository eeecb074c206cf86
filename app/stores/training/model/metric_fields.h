#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/training/model/record_fields.h"
#include "stores/training/model/summary_metrics.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace velmora::training_fields {

// The summary figures that a session, each of its segments and each lap all carry
// (SummaryMetrics, which the three records inherit). One row of metricFields() gives a figure
// its map key, its column and where it takes part; the map forms,
// the column maps, the row readers, equality and hash all walk that one table, so a figure added
// there is written, stored, read, compared and hashed alike by all three records.
//
// The table is a tuple of typed rows expanded at compile time: every walk is a fold over direct
// member accesses, with no lookup or type dispatch per field.

/// The records that carry the figures; a mask names several.
enum RecordKind : uint8_t {
    kSessionRecord = 1,
    kSubSessionRecord = 2,
    kLapRecord = 4,
};
inline constexpr uint8_t kEveryRecord = kSessionRecord | kSubSessionRecord | kLapRecord;

struct MetricOptions
{
    /// Key of the plain session map where it differs from the shared key.
    std::u16string_view sessionKey = {};
    /// The start and end that lead the block: a lap writes its type between them and the rest.
    bool leading = false;
    /// A map must hold it as an integer, else reading fails.
    bool required = false;
    /// Records whose equality and hash compare it.
    uint8_t comparedIn = kEveryRecord;
    /// Records that write its key at a place of their own (writeMetric) instead of in the block.
    uint8_t placedApartIn = 0;
    /// 0 is a figure the file did not give: its column stores none, so that aggregates leave it
    /// out instead of counting a 0 bpm or a standstill.
    bool zeroIsNone = false;
};

/// One figure: the member, the key of the segment, lap and domain-prefixed maps, the column of
/// all three tables (empty: not stored) and the options above. Keys are UTF-16 literals, so
/// a map key is the literal itself and never a copy.
template<typename R, typename T> struct MetricField
{
    T R::*member;
    std::u16string_view key;
    std::u16string_view column;
    MetricOptions options;

    constexpr std::u16string_view mapKey(bool sessionKeys) const
    {
        return sessionKeys && !options.sessionKey.empty() ? options.sessionKey : key;
    }
};

template<typename R, typename T>
constexpr MetricField<R, T> metric(
    T R::*member, std::u16string_view key, std::u16string_view column, MetricOptions options = {})
{
    return {member, key, column, options};
}

inline QStringView textView(std::u16string_view s)
{
    return QStringView(s.data(), qsizetype(s.size()));
}

/// The literal as a QString that shares its storage.
inline QString staticText(std::u16string_view s)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}

inline QString prefixed(const QString &prefix, std::u16string_view key)
{
    if (prefix.isEmpty())
        return staticText(key);
    QString text = prefix;
    return text.append(textView(key));
}

/// The figures in the order of the segment map. The session and lap maps hold them in the same
/// order, less those they place apart.
constexpr auto metricFields()
{
    using R = SummaryMetrics;
    return std::make_tuple(metric(&R::startTime, u"start_time", u"start_time",
                               {.sessionKey = u"startTime", .leading = true, .required = true}),
        metric(&R::endTime, u"end_time", u"end_time",
            {.sessionKey = u"endTime", .leading = true, .required = true}),
        metric(&R::cadenceAverage, u"cadence_average", u"cadence_average", {.zeroIsNone = true}),
        metric(&R::totalDistance, u"distance", u"total_distance"),
        metric(&R::distanceUnits, u"distance_units", u"", {.sessionKey = u"distanceUnits"}),
        metric(&R::duration, u"duration", u"duration_seconds", {.required = true}),
        metric(&R::durationUnits, u"duration_units", u"", {.sessionKey = u"durationUnits"}),
        // A file without calories (most FIT files of other programs) has none, not 0 kcal.
        metric(&R::caloriesTotal, u"calories", u"calories_total", {.zeroIsNone = true}),
        metric(&R::paceAverage, u"pace_average", u"pace_average", {.zeroIsNone = true}),
        metric(&R::altitudeAverage, u"altitude_average", u"altitude_average"),
        metric(&R::altitudeMax, u"altitude_max", u"altitude_max"),
        metric(&R::altitudeMin, u"altitude_min", u"altitude_min"),
        metric(&R::ascentTotal, u"ascent_total", u"ascent_total"),
        metric(&R::descentTotal, u"descent_total", u"descent_total"),
        metric(&R::cadenceMax, u"cadence_max", u"cadence_max", {.zeroIsNone = true}),
        // The session and the lap write their pace extreme after their zone figures.
        metric(&R::paceMax, u"pace_max", u"",
            {.comparedIn = kLapRecord, .placedApartIn = kSessionRecord | kLapRecord}),
        metric(&R::speedMax, u"speed_max", u"speed_max", {.zeroIsNone = true}),
        metric(&R::speedAvg, u"speed_avg", u"speed_avg", {.zeroIsNone = true}),
        metric(&R::notes, u"notes", u"notes"),
        metric(&R::powerAverage, u"power_average", u"power_average", {.zeroIsNone = true}),
        metric(&R::triggerMethod, u"trigger_method", u"trigger_method"),
        metric(&R::powerMax, u"power_max", u"power_max", {.zeroIsNone = true}),
        metric(&R::stepsTotal, u"steps_total", u"steps_total"),
        metric(&R::stridesTotal, u"strides_total", u"strides_total"),
        metric(&R::strideLengthAverage, u"stride_length_average", u"stride_length_average"),
        metric(&R::hrAverage, u"hr_average", u"hr_average", {.zeroIsNone = true}),
        metric(&R::hrMax, u"hr_max", u"hr_max", {.zeroIsNone = true}));
}

namespace detail {

/// Converts to any member type, unevaluated: counts an aggregate's members.
struct AnyMember
{
    template<typename T> operator T() const;
};

template<typename T, typename... Members> constexpr size_t aggregateMemberCount()
{
    if constexpr (requires { T {Members {}..., AnyMember {}}; })
        return aggregateMemberCount<T, Members..., AnyMember>();
    else
        return sizeof...(Members);
}

} // namespace detail

// A figure added to SummaryMetrics without a row would be neither stored nor compared.
static_assert(
    detail::aggregateMemberCount<SummaryMetrics>() == std::tuple_size_v<decltype(metricFields())>,
    "every member of SummaryMetrics has one row in metricFields()");

/// Calls f with every row of the table, in order. R is the record walked (a session, segment
/// or lap); the rows point into its SummaryMetrics.
template<typename R, typename F> void forEachMetric(F &&f)
{
    static_assert(std::is_base_of_v<SummaryMetrics, R>);
    static constexpr auto fields = metricFields();
    std::apply([&](const auto &...field) { (f(field), ...); }, fields);
}

/// True when f is true for every row; stops at the first false.
template<typename R, typename F> bool allMetrics(F &&f)
{
    static_assert(std::is_base_of_v<SummaryMetrics, R>);
    static constexpr auto fields = metricFields();
    return std::apply([&](const auto &...field) { return (f(field) && ...); }, fields);
}

// Column values: instants as whole Unix seconds, time spans as whole seconds, the rest as held.
inline Value columnValue(const DateTime &v)
{
    return Value(int64_t(v.secondsSinceEpoch()));
}
inline Value columnValue(const Duration &v)
{
    return Value(int64_t(v.inSeconds()));
}
inline Value columnValue(const QString &v)
{
    return Value(v);
}
inline Value columnValue(double v)
{
    return Value(v);
}
inline Value columnValue(int64_t v)
{
    return Value(v);
}

// An empty column reads as 0, the epoch or the empty text.
inline void readColumn(const Value &v, DateTime &out)
{
    out = DateTime::fromSecondsSinceEpoch(v.toInt(), true);
}
inline void readColumn(const Value &v, Duration &out)
{
    out = Duration::seconds(v.toInt());
}
inline void readColumn(const Value &v, QString &out)
{
    out = v.toString();
}
inline void readColumn(const Value &v, double &out)
{
    out = v.toDouble();
}
inline void readColumn(const Value &v, int64_t &out)
{
    out = v.toInt();
}

inline size_t hashValue(const DateTime &v)
{
    return std::hash<int64_t> {}(v.microsecondsSinceEpoch());
}
inline size_t hashValue(const Duration &v)
{
    return std::hash<int64_t> {}(v.inMicroseconds());
}
inline size_t hashValue(const QString &v)
{
    return size_t(qHash(v));
}
inline size_t hashValue(double v)
{
    return std::hash<double> {}(v);
}
inline size_t hashValue(int64_t v)
{
    return std::hash<int64_t> {}(v);
}

inline size_t mixHash(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

/// Which part of the block a map writer writes.
enum class MetricPart { all, leading, rest };

/// The figure as a map holds it; in a domain-prefixed map (what scripts and queries read) a
/// figure the file did not give is none, as in its column, never a 0 to compute with.
template<typename F, typename T> Value metricMapValue(const F &field, const T &value, bool prefixed)
{
    if constexpr (std::is_arithmetic_v<T>)
        if (prefixed && field.options.zeroIsNone && value == 0)
            return Value();
    return toValue(value);
}

/// Writes the block's keys; the session's plain map passes sessionKeys for its own key names.
template<RecordKind Kind, typename R>
void writeMetricMap(const R &record, ValueMap &map, const QString &prefix,
    MetricPart part = MetricPart::all, bool sessionKeys = false)
{
    forEachMetric<R>([&](const auto &f) {
        const bool inPart
            = part == MetricPart::all || f.options.leading == (part == MetricPart::leading);
        if (inPart && !(f.options.placedApartIn & Kind))
            map.insert(prefixed(prefix, f.mapKey(sessionKeys)),
                metricMapValue(f, record.*f.member, !prefix.isEmpty()));
    });
}

/// Writes one figure that the record places apart, under its table key.
template<typename T>
void writeMetric(
    const SummaryMetrics &record, T SummaryMetrics::*member, ValueMap &map, const QString &prefix)
{
    forEachMetric<SummaryMetrics>([&](const auto &f) {
        if constexpr (std::is_same_v<std::decay_t<decltype(f.member)>, T SummaryMetrics::*>)
            if (f.member == member)
                map.insert(prefixed(prefix, f.key), toValue(record.*member));
    });
}

/// The first required key that the map lacks or holds as other than an integer; empty when none.
template<typename R> QString missingRequiredMetric(const ValueMap &map, bool sessionKeys = false)
{
    std::u16string_view missing;
    allMetrics<R>([&](const auto &f) {
        const std::u16string_view key = f.mapKey(sessionKeys);
        if (f.options.required && !map.value(textView(key)).isInt())
            missing = key;
        return missing.empty();
    });
    return staticText(missing);
}

/// Reads every key that the map holds; a value of the wrong kind fails with its key.
template<typename R>
Result<void> readMetricMap(R &record, const ValueMap &map, bool sessionKeys = false)
{
    std::u16string_view wrong;
    allMetrics<R>([&](const auto &f) {
        const std::u16string_view key = f.mapKey(sessionKeys);
        const auto it = map.find(textView(key));
        if (it != map.end() && !fromValue(it->second, record.*f.member))
            wrong = key;
        return wrong.empty();
    });
    if (!wrong.empty())
        return Result<void>::failure(
            QStringLiteral("Type error: \"%1\" has the wrong type").arg(textView(wrong)),
            FailureKind::type);
    return {};
}

/// The stored figures as columns of the record's row.
template<typename R> void writeMetricColumns(const R &record, ValueMap &row)
{
    forEachMetric<R>([&](const auto &f) {
        if (f.column.empty())
            return;
        const auto &value = record.*f.member;
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            if (f.options.zeroIsNone && value == 0) {
                row.insert(staticText(f.column), Value());
                return;
            }
        row.insert(staticText(f.column), columnValue(value));
    });
}

template<typename R> void readMetricColumns(const ValueMap &row, R &record)
{
    forEachMetric<R>([&](const auto &f) {
        if (!f.column.empty())
            readColumn(row.value(textView(f.column)), record.*f.member);
    });
}

/// Equality over the figures the record compares; reals compare numerically (NaN never equals).
template<RecordKind Kind, typename R> bool sameMetrics(const R &a, const R &b)
{
    return allMetrics<R>([&](const auto &f) {
        return !(f.options.comparedIn & Kind) || a.*f.member == b.*f.member;
    });
}

/// Mixes the figures that sameMetrics compares into h.
template<RecordKind Kind, typename R> size_t hashMetrics(const R &record, size_t h)
{
    forEachMetric<R>([&](const auto &f) {
        if (f.options.comparedIn & Kind)
            h = mixHash(h, hashValue(record.*f.member));
    });
    return h;
}

} // namespace velmora::training_fields
