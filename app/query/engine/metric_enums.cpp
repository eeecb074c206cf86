/*
 * Converts the metric enumerations to and from their text names, using tables whose positions
 * match the enumerator values.
 */
#include "query/engine/metric_enums.h"

#include <array>

namespace velmora {

namespace {
// The conversions cast between index and enumerator, so both tables must keep the declaration
// order: RollupType::max is 2 and reads "max" at index 2. A new enumerator needs its name at the
// same position.
constexpr std::array kRollupTypeNames {"avg", "min", "max", "count", "sum"};
constexpr std::array kTimeframeNames {
    "record", "second", "fiveSecond", "min", "fiveMin", "hour", "day", "week", "month", "year"};
} // namespace

QString metricKindName(MetricKind kind)
{
    switch (kind) {
    case MetricKind::dimension:
        return QStringLiteral("dimension");
    case MetricKind::measure:
        return QStringLiteral("measure");
    case MetricKind::sample:
        return QStringLiteral("sample");
    }
    // Reached for a value outside the three kinds; the caller then gets a null string.
    return {};
}

QString rollupTypeName(RollupType type)
{
    return QString::fromLatin1(kRollupTypeNames[size_t(type)]);
}

QString rollupTimeframeName(RollupTimeframe timeframe)
{
    return QString::fromLatin1(kTimeframeNames[size_t(timeframe)]);
}

QString rollupTimeframeText(RollupTimeframe timeframe)
{
    // These two spellings are for output text. rollupTimeframeFromName does not read them back,
    // since its table holds "fiveSecond" and "fiveMin".
    if (timeframe == RollupTimeframe::fiveSecond)
        return QStringLiteral("5second");
    if (timeframe == RollupTimeframe::fiveMin)
        return QStringLiteral("5min");
    return rollupTimeframeName(timeframe);
}

std::optional<RollupType> rollupTypeFromName(const QString &name)
{
    // The match is exact and case-sensitive, so "Avg" gives no value.
    for (size_t i = 0; i < kRollupTypeNames.size(); ++i)
        if (name == QLatin1String(kRollupTypeNames[i]))
            return RollupType(i);
    return std::nullopt;
}

std::optional<RollupTimeframe> rollupTimeframeFromName(const QString &name)
{
    for (size_t i = 0; i < kTimeframeNames.size(); ++i)
        if (name == QLatin1String(kTimeframeNames[i]))
            return RollupTimeframe(i);
    return std::nullopt;
}

} // namespace velmora
