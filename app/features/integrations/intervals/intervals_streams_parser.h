#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/training/lap_samples.h"

#include <QHash>

namespace velmora {

/// The seven time-keyed sample maps of one activity's streams.
struct IntervalsStreamSamples
{
    SampleMap<int64_t> hrSamples;
    SampleMap<double> powerSamples;
    SampleMap<double> cadenceSamples;
    SampleMap<double> altitudeSamples;
    SampleMap<double> speedSamples; // km/h
    SampleMap<double> distanceSamples;
    SampleMap<GeoPosition> positionSamples;
};

/// Streams by activity id; an activity whose streams were not fetched has no entry.
using IntervalsStreamsByActivity = QHash<QString, IntervalsStreamSamples>;

/// The stream list of one activity (a list, or an object with a `stream` list) as samples
/// `start` + i seconds for the value at index i; the type is compared lower-cased, null and
/// non-number values are gaps, `time` and unknown types feed nothing. Never fails.
IntervalsStreamSamples parseIntervalsStreams(const Value &response, const DateTime &start);

} // namespace velmora
