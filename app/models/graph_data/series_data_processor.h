#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/metric_statistics.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

using SeriesRows = std::vector<ValueMap>;

/// Query rows of one graphed metric to the rows of its chart series: one row per x bucket with
/// the bucket's value by calculation type, running totals, the year overlay, clipping, carrying a
/// total forward and filling empty buckets. Buckets step by calendar date, so daylight-saving
/// days give neither duplicates nor 23:00 buckets. Stateless; safe on any thread.
class SeriesDataProcessor
{
public:
    struct Range
    {
        std::optional<DateTime> start;
        std::optional<DateTime> end;
    };

    /// Never fails for malformed rows: the series is then empty and a debug line is written.
    /// Throws ProcessingError only when the running totals cannot be computed.
    static VelmoraVariableWithData processVariableData(const Range &range, bool fillMissingPoints,
        const GraphConfiguration &configuration, SeriesRows rawData,
        const VelmoraVariable &variable, const Clock &clock = Clock::system());

    /// Throws ProcessingError on malformed rows.
    static SeriesRows processRawDataToSeriesData(const SeriesRows &rawData, bool fillMissingPoints,
        bool normalizeYears, const std::optional<DateTime> &end,
        const std::optional<DateTime> &start, const VelmoraVariable &variable,
        const std::optional<QString> &xAxis, XAxisType axisType,
        const Clock &clock = Clock::system());

    static QString seriesValueKey(const VelmoraVariable &variable, bool preferKey = false);
    /// Whether any series row holds a finite number for the variable (for a composite, for one
    /// of its children): rows that all lack values draw nothing.
    static bool hasAnyValue(const VelmoraVariableWithData &data);
    static Value calculatedValueForVariable(
        const VelmoraVariable &variable, const SeriesRows &rows, bool preferKey = false);
    static SeriesRows calculateCumulativeByYear(SeriesRows rows, const VelmoraVariable &variable);

    static SeriesRows fillMissingDates(SeriesRows rows, const VelmoraVariable &variable,
        const std::optional<DateTime> &start, const std::optional<DateTime> &end);
    static SeriesRows fillMissingWeeks(SeriesRows rows, const VelmoraVariable &variable,
        const std::optional<DateTime> &start, const std::optional<DateTime> &end);
    static SeriesRows fillMissingMonths(SeriesRows rows, const VelmoraVariable &variable,
        const std::optional<DateTime> &start, const std::optional<DateTime> &end);
    static SeriesRows fillEmptyDateRangeWithNullValues(const VelmoraVariable &variable,
        XAxisType axisType, const DateTime &start, const DateTime &end);
};

class ProcessingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The bucket key of an axis type: "time", "date", "week", "month" or "category".
QString seriesBucketKey(XAxisType axisType);

} // namespace velmora
