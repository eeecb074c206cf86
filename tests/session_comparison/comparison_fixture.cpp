/*
 * Builds made-up sessions for the comparison tests in two forms: a flat map with prefixed keys,
 * whose sample lists can come from regular(), and a session model with one lap holding a circular
 * track. Both place samples relative to the given start, for which at() supplies local times in
 * March 2025.
 */
#include "comparison_fixture.h"

#include <cmath>

namespace velmora::test {

ValueMap sessionMap(const std::optional<QString> &id, const DateTime &start,
    const std::vector<SampleSeries> &series, const QString &type, const QString &integration)
{
    ValueMap m;
    // Without an id the key is left out altogether, not stored empty.
    if (id)
        m.insert(QStringLiteral("id"), *id);
    m.insert(QStringLiteral("training.integration"), integration);
    m.insert(integration + QStringLiteral(".training.type"), type);
    m.insert(integration + QStringLiteral(".training.start_time"), start.millisecondsSinceEpoch());
    for (const SampleSeries &s : series) {
        ValueList list;
        for (const auto &[offset, value] : s.offsetsAndValues)
            list.push_back(ValueMap {
                {QStringLiteral("time"),
                    QString::number(start.millisecondsSinceEpoch() + int64_t(offset) * 1000)},
                {QStringLiteral("value"), value}});
        m.insert(
            integration + QStringLiteral(".training.") + s.variable + QStringLiteral("_samples"),
            std::move(list));
    }
    return m;
}

SampleSeries regular(const QString &variable, int count, const std::function<double(int)> &value)
{
    SampleSeries s {variable, {}};
    for (int i = 0; i < count; ++i)
        s.offsetsAndValues.emplace_back(i, value(i));
    return s;
}

TrainingSessionWithTags routeSession(const QString &id, double lat, double lng,
    const DateTime &start, int n, double radiusM, const QString &type, std::vector<TagModel> tags)
{
    TrainingSession session(id, type, QStringLiteral("garmin"), start, start,
        start.add(Duration::seconds(n)), Duration::seconds(n));
    // The circumference: a radius of 400 m gives about 2513 m.
    session.totalDistance = 2 * M_PI * radiusM;
    TrainingSubSession sub(QStringLiteral("sub_") + id, start, session.endTime, session.duration);
    Lap lap(QStringLiteral("lap_") + id, start, session.endTime, session.duration);
    const double dLat = radiusM / 111320.0;
    // A degree of longitude shrinks with the cosine of the latitude. At 60 degrees it is half as
    // long, so the step in degrees doubles to keep the loop round. The poles would divide by about
    // zero.
    const double dLng = radiusM / (111320.0 * std::cos(lat * M_PI / 180));
    for (int i = 0; i < n; ++i) {
        // With n = 60 the step is 6 degrees and the last point is at 354, so the start is not
        // repeated. n = 0 leaves the track empty.
        const double a = 2 * M_PI * i / n;
        lap.positionSamples[start.add(Duration::seconds(i))]
            = GeoPosition {lat + dLat * std::sin(a), lng + dLng * std::cos(a)};
    }
    sub.laps.push_back(std::move(lap));
    session.sessions.push_back(std::move(sub));
    return TrainingSessionWithTags {std::move(session), std::move(tags)};
}

DateTime at(int hour, int minute, int second, int day)
{
    return DateTime::local(2025, 3, day, hour, minute, second);
}

} // namespace velmora::test
