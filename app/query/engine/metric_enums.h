#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// How a catalogue metric behaves: a category, one number per record, or a series.
enum class MetricKind { dimension, measure, sample };
enum class RollupType { avg, min, max, count, sum };
enum class RollupTimeframe {
    record,
    second,
    fiveSecond,
    min,
    fiveMin,
    hour,
    day,
    week,
    month,
    year
};

QString metricKindName(MetricKind kind);
QString rollupTypeName(RollupType type);
/// "5second" and "5min" for the two five-unit frames; the name otherwise.
QString rollupTimeframeText(RollupTimeframe timeframe);
/// The enumeration name ("fiveMin"), as the HTTP API spells it.
QString rollupTimeframeName(RollupTimeframe timeframe);

std::optional<RollupType> rollupTypeFromName(const QString &name);
std::optional<RollupTimeframe> rollupTimeframeFromName(const QString &name);

} // namespace velmora
