/*
 * Turns one activity's stream response into sample maps keyed by time. streamList finds the list
 * in either accepted shape, kindOf picks the target map from the lower-cased type, and the main
 * loop files the value at index i under start plus i seconds. Position streams are only remembered
 * in that loop and decoded after it, because their coordinates sit in two parallel lists. No error
 * reaches the caller: a response of another shape is logged as a warning and gives empty maps.
 */
#include "features/integrations/intervals/intervals_streams_parser.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/whole_number.h"

#include <cmath>

namespace velmora {

namespace {

enum class Kind { none, hr, power, cadence, altitude, speed, distance };

Kind kindOf(const QString &lowerType)
{
    if (lowerType == u"heartrate" || lowerType == u"heart_rate" || lowerType == u"hr")
        return Kind::hr;
    if (lowerType == u"power")
        return Kind::power;
    if (lowerType == u"cadence")
        return Kind::cadence;
    if (lowerType == u"altitude" || lowerType == u"elevation")
        return Kind::altitude;
    if (lowerType == u"velocity_smooth" || lowerType == u"speed")
        return Kind::speed;
    if (lowerType == u"distance")
        return Kind::distance;
    return Kind::none; // "time" too: sample times come from the index
}

// The result is a reference into the response, so the response has to outlive it. The fallback
// list is static for the same reason: a local one would be gone on return.
const ValueList &streamList(const Value &response)
{
    static const ValueList none;
    if (response.isList())
        return response.toList();
    if (response.isMap())
        return response["stream"].toList();
    getLogger("integrations")
        .warning(
            QStringLiteral("Unexpected streams response format: %1").arg(int(response.type())));
    return none;
}

} // namespace

IntervalsStreamSamples parseIntervalsStreams(const Value &response, const DateTime &start)
{
    IntervalsStreamSamples out;
    const ValueList &streams = streamList(response);
    const Value *positions = nullptr;
    for (const Value &stream : streams) {
        if (!stream.isMap())
            continue;
        const QString type = stream["type"].toString().toLower();
        if (type == u"latlng") {
            // The first latlng stream wins and later ones are ignored. For the other kinds a later
            // stream writes over samples of the same second.
            if (!positions)
                positions = &stream;
            continue;
        }
        const Kind kind = kindOf(type);
        const ValueList &data = stream["data"].toList();
        if (kind == Kind::none || data.empty())
            continue;
        for (size_t i = 0; i < data.size(); ++i) {
            const std::optional<double> v = data[i].asNumber();
            if (!v || !std::isfinite(*v))
                continue; // a gap still takes its second
            // The index alone sets the time: with start at 10:00:00, the data 120, null, 124 gives
            // samples at 10:00:00 and 10:00:02.
            const DateTime at = start.add(Duration::seconds(int64_t(i)));
            switch (kind) {
            case Kind::hr:
                // A heart rate no int64_t holds is no reading.
                if (const auto whole = wholeInt64(*v))
                    out.hrSamples[at] = *whole;
                break;
            case Kind::power:
                out.powerSamples[at] = *v;
                break;
            case Kind::cadence:
                out.cadenceSamples[at] = *v;
                break;
            case Kind::altitude:
                out.altitudeSamples[at] = *v;
                break;
            case Kind::speed:
                // Metres per second to km/h, so 5 becomes 18.
                out.speedSamples[at] = *v * 3.6;
                break;
            case Kind::distance:
                out.distanceSamples[at] = *v;
                break;
            case Kind::none:
                break;
            }
        }
    }
    if (positions) {
        const ValueList &lat = (*positions)["data"].toList();
        const ValueList &lng = (*positions)["data2"].toList();
        // The shorter list sets the end, so 100 latitudes with 98 longitudes give at most 98
        // positions.
        const size_t n = std::min(lat.size(), lng.size());
        for (size_t i = 0; i < n; ++i) {
            const auto la = lat[i].asNumber();
            const auto lo = lng[i].asNumber();
            // Half a pair is no position; that second stays empty.
            if (la && lo)
                out.positionSamples[start.add(Duration::seconds(int64_t(i)))]
                    = GeoPosition {*la, *lo};
        }
    }
    getLogger("integrations")
        .debug(QStringLiteral("Parsed Intervals streams: HR=%1, Power=%2, Cadence=%3, Altitude=%4, "
                              "Speed=%5, Distance=%6, Position=%7")
                   .arg(out.hrSamples.size())
                   .arg(out.powerSamples.size())
                   .arg(out.cadenceSamples.size())
                   .arg(out.altitudeSamples.size())
                   .arg(out.speedSamples.size())
                   .arg(out.distanceSamples.size())
                   .arg(out.positionSamples.size()));
    return out;
}

} // namespace velmora
