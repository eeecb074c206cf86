/*
 * Looks up the sample column behind each variable name, reads those columns for all given sessions
 * in one call, and sorts the result back under the names asked for. Two lookups have to agree:
 * columnOf decides what is read and valueOf which series a name receives, so a new name needs a
 * line in both. The call for one session goes through the batch call.
 */
#include "features/training_queries/queries/session_samples_by_variable.h"

#include "features/training_queries/queries/get_training_samples.h"

#include <optional>

namespace velmora {

namespace {

// Names match exactly, case included. Several share a column, so asking for "speed", "pace" and
// "latitude" reads two columns, speed and position.
std::optional<SampleColumn> columnOf(const QString &variable)
{
    static const std::map<QString, SampleColumn> columns
        = {{QStringLiteral("hr"), SampleColumn::hr}, {QStringLiteral("speed"), SampleColumn::speed},
            {QStringLiteral("pace"), SampleColumn::speed},
            {QStringLiteral("power"), SampleColumn::power},
            {QStringLiteral("cadence"), SampleColumn::cadence},
            {QStringLiteral("altitude"), SampleColumn::altitude},
            {QStringLiteral("distance"), SampleColumn::distance},
            {QStringLiteral("latitude"), SampleColumn::position},
            {QStringLiteral("longitude"), SampleColumn::position},
            {QStringLiteral("position"), SampleColumn::position}};
    auto it = columns.find(variable);
    return it == columns.end() ? std::nullopt : std::optional<SampleColumn>(it->second);
}

std::optional<VariableSamples> valueOf(const TrainingSamplesData &data, const QString &variable)
{
    if (variable == QLatin1String("hr"))
        return data.hrSamples;
    if (variable == QLatin1String("speed") || variable == QLatin1String("pace"))
        return data.speedSamples;
    if (variable == QLatin1String("power"))
        return data.powerSamples;
    if (variable == QLatin1String("cadence"))
        return data.cadenceSamples;
    if (variable == QLatin1String("altitude"))
        return data.altitudeSamples;
    if (variable == QLatin1String("distance"))
        return data.distanceSamples;
    if (variable == QLatin1String("position"))
        return data.positionSamples;
    // Both coordinates live in the position series, so the asked one is copied out under the same
    // times.
    if (variable == QLatin1String("latitude") || variable == QLatin1String("longitude")) {
        const bool latitude = variable == QLatin1String("latitude");
        TimeSeriesMap<DateTime, double> out;
        out.reserve(data.positionSamples.size());
        for (const auto &[t, p] : data.positionSamples)
            out.emplace_hint(out.end(), t, latitude ? p.latitude : p.longitude);
        return out;
    }
    return std::nullopt;
}

} // namespace

std::map<QString, SessionVariableSamples> getMultipleSessionsSamplesByVariable(
    DuckDBService *samples, const QStringList &sessionIds, const QStringList &variables)
{
    std::map<QString, SessionVariableSamples> out;
    std::set<SampleColumn> columns;
    for (const QString &variable : variables)
        if (auto column = columnOf(variable))
            columns.insert(*column);
    // With no known name the map comes back without any entry, even for the ids given.
    if (sessionIds.isEmpty() || columns.empty())
        return out;
    const auto read = getTrainingSamples(samples, sessionIds, columns);
    for (const QString &id : sessionIds) {
        // Made before the lookup, so an id without samples still appears; a repeated id fills the
        // same entry again.
        SessionVariableSamples &entry = out[id];
        auto it = read.find(id);
        if (it == read.end() || it->second.isEmpty())
            continue;
        // A known name is entered even when its own series is empty, as long as the session's data
        // as a whole is not.
        for (const QString &variable : variables)
            if (auto value = valueOf(it->second, variable))
                entry[variable] = std::move(*value);
    }
    return out;
}

SessionVariableSamples getSessionSamplesByVariable(
    DuckDBService *samples, const QString &sessionId, const QStringList &variables)
{
    auto all = getMultipleSessionsSamplesByVariable(samples, {sessionId}, variables);
    auto it = all.find(sessionId);
    return it == all.end() ? SessionVariableSamples() : std::move(it->second);
}

} // namespace velmora
