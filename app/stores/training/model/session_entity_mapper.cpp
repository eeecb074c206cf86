#include "stores/training/model/session_entity_mapper.h"

#include "stores/settings/models/zone_lookup.h"
#include "stores/training/model/training_session_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Finite values only; 0 when none remain.
template<typename Range> double averageOf(const Range &values)
{
    double sum = 0;
    size_t n = 0;
    for (double v : values)
        if (std::isfinite(v)) {
            sum += v;
            ++n;
        }
    return n ? sum / double(n) : 0.0;
}

template<typename Range> double maxOf(const Range &values)
{
    double best = -std::numeric_limits<double>::infinity();
    for (double v : values)
        if (std::isfinite(v))
            best = std::max(best, v);
    return std::isfinite(best) ? best : 0.0;
}

template<typename Range> double smallestNonZeroOf(const Range &values)
{
    double best = std::numeric_limits<double>::infinity();
    for (double v : values)
        if (std::isfinite(v) && v != 0)
            best = std::min(best, v);
    return std::isfinite(best) ? best : 0.0;
}

template<typename V> std::vector<double> valuesOf(const SampleMap<V> &samples)
{
    std::vector<double> out;
    out.reserve(samples.size());
    for (const auto &[t, v] : samples)
        if (v)
            out.push_back(double(*v));
    return out;
}

void addDuration(ZoneMap<Duration> &zones, const QString &name, Duration d)
{
    for (auto &[zone, total] : zones)
        if (zone == name) {
            total = total + d;
            return;
        }
    zones.emplace_back(name, d);
}

void addZones(ZoneMap<Duration> &into, const ZoneMap<Duration> &from)
{
    for (const auto &[name, d] : from)
        addDuration(into, name, d);
}

template<typename Zone>
const QString *nameAt(const ZoneList<Zone> &zones, std::optional<size_t> index)
{
    return index ? &zones[*index]->name : nullptr;
}

// The time to the next sample goes to the zone of the earlier sample.
template<typename V, typename ZoneOf>
void creditZones(const SampleMap<V> &samples, ZoneMap<Duration> &zones, ZoneOf zoneOf)
{
    const auto *previousTime = static_cast<const DateTime *>(nullptr);
    std::optional<V> previousValue;
    for (const auto &[t, v] : samples) {
        if (!v)
            continue;
        if (previousTime && previousValue)
            if (const QString *name = zoneOf(*previousValue))
                addDuration(zones, *name, t.difference(*previousTime));
        previousTime = &t;
        previousValue = v;
    }
}

bool lacking(double v)
{
    return v == 0;
}

DateTime startOf(const ValueMap &row)
{
    const Value &v = row["start_time"];
    return v.isNull()
        ? DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<int64_t>::min() / 2, true)
        : DateTime::fromSecondsSinceEpoch(v.toInt(), true);
}

void sortByStart(QList<ValueMap> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
        [](const ValueMap &a, const ValueMap &b) { return startOf(a) < startOf(b); });
}

template<typename V> void mergeInto(SampleMap<V> &into, const SampleMap<V> &from)
{
    into.mergeSorted(
        from.begin(), from.end(), [](auto &present, const auto &incoming) { present = incoming; });
}

QString unitName(bool miles)
{
    return miles ? QStringLiteral("mi") : QStringLiteral("km");
}

} // namespace

double speedToPace(double speed)
{
    if (std::isnan(speed))
        return speed;
    return speed > 0 ? 60.0 / speed : 0.0;
}

double movingTimePace(const SampleMap<double> &speedKmh, double distanceMetres, Duration span)
{
    if (!(distanceMetres > 0))
        return 0.0;
    constexpr int64_t kMaxMovingGapUs = 10'000'000;
    int64_t movingUs = 0;
    const DateTime *previousTime = nullptr;
    double previousSpeed = 0;
    for (const auto &[t, v] : speedKmh) {
        if (!v || !std::isfinite(*v))
            continue;
        if (previousTime && previousSpeed > 0)
            movingUs += std::min(kMaxMovingGapUs,
                t.microsecondsSinceEpoch() - previousTime->microsecondsSinceEpoch());
        previousTime = &t;
        previousSpeed = *v;
    }
    if (!previousTime)
        movingUs = span.inMicroseconds();
    if (movingUs <= 0)
        return 0.0;
    return (double(movingUs) / 60e6) / (distanceMetres / 1000.0);
}

DateTime toLocalSessionTime(const DateTime &instant, int64_t offsetSec)
{
    return instant.add(Duration::seconds(offsetSec));
}

Lap fromEntityLap(
    const ValueMap &row, const SessionMappingContext &context, const LapSamplesData *samples)
{
    Lap lap = lapFromColumns(row);
    lap.type = lap.type.toLower();
    lap.distanceUnits = unitName(context.miles);
    lap.durationUnits = QStringLiteral("seconds");
    for (const auto &z : context.heartRateZones)
        lap.hrDurationInZones.emplace_back(z->name, Duration());
    for (const auto &z : context.paceZones)
        lap.paceDurationInZones.emplace_back(z->name, Duration());

    if (samples && !samples->isEmpty() && !row["start_time"].isNull()
        && !row["end_time"].isNull()) {
        const DateTime start = lap.startTime, end = lap.endTime;
        assignSamplesBetween(samples->hrSamples, start, end, lap.hrSamples);
        assignSamplesBetween(samples->altitudeSamples, start, end, lap.altitudeSamples);
        assignSamplesBetween(samples->positionSamples, start, end, lap.positionSamples);
        assignSamplesBetween(samples->distanceSamples, start, end, lap.distanceSamples);
        assignSamplesBetween(samples->speedSamples, start, end, lap.speedSamples);
        assignSamplesBetween(samples->stepSamples, start, end, lap.stepSamples);
        assignSamplesBetween(samples->activeEnergySamples, start, end, lap.activeEnergySamples);
        assignSamplesBetween(samples->cadenceSamples, start, end, lap.cadenceSamples);
        assignSamplesBetween(samples->powerSamples, start, end, lap.powerSamples);
    }

    for (const auto &[t, v] : lap.speedSamples)
        lap.paceSamples.emplace_hint(
            lap.paceSamples.end(), t, v ? std::optional<double>(speedToPace(*v)) : std::nullopt);
    // The fastest pace is the one of the highest speed.
    lap.paceMax = speedToPace(maxOf(valuesOf(lap.speedSamples)));

    creditZones(lap.hrSamples, lap.hrDurationInZones, [&](int64_t hr) {
        return nameAt(
            context.heartRateZones, heartRateZoneIndex(context.heartRateZones, double(hr)));
    });
    // Paces are per kilometre; miles athletes keep their zones per mile.
    const double paceFactor = context.miles ? 1.60934 : 1.0;
    creditZones(lap.paceSamples, lap.paceDurationInZones, [&](double pace) {
        return nameAt(context.paceZones, paceZoneIndex(context.paceZones, pace * paceFactor));
    });

    if (lacking(lap.cadenceAverage) && !lap.cadenceSamples.empty()) {
        lap.cadenceAverage = averageOf(valuesOf(lap.cadenceSamples));
        lap.cadenceMax = maxOf(valuesOf(lap.cadenceSamples));
    }
    if (lacking(lap.powerAverage) && !lap.powerSamples.empty()) {
        lap.powerAverage = averageOf(valuesOf(lap.powerSamples));
        lap.powerMax = maxOf(valuesOf(lap.powerSamples));
    }
    if (!lap.speedSamples.empty())
        lap.paceAverage = movingTimePace(lap.speedSamples, lap.totalDistance, lap.duration);
    if (lacking(lap.speedMax) && !lap.speedSamples.empty())
        lap.speedMax = maxOf(valuesOf(lap.speedSamples));
    // A file without lap heart-rate figures: the lap's own samples give them.
    if (!lap.hrSamples.empty()) {
        if (lap.hrMax == 0)
            lap.hrMax = int64_t(maxOf(valuesOf(lap.hrSamples)));
        if (lap.hrAverage == 0)
            lap.hrAverage = int64_t(averageOf(valuesOf(lap.hrSamples)));
    }
    return lap;
}

TrainingSubSession mapSubSessionFromEntity(const ValueMap &row, QList<ValueMap> lapRows,
    const SessionMappingContext &context, const SessionSamplesMap *samples,
    const QString &sessionId)
{
    TrainingSubSession segment = subSessionFromColumns(row);
    segment.type = segment.type.toLower();
    sortByStart(lapRows);
    const LapSamplesData *sessionSamples = nullptr;
    if (samples)
        if (auto it = samples->find(sessionId); it != samples->end())
            sessionSamples = &it->second;
    for (const ValueMap &lapRow : lapRows)
        segment.laps.push_back(fromEntityLap(lapRow, context, sessionSamples));
    std::stable_sort(segment.laps.begin(), segment.laps.end(),
        [](const Lap &a, const Lap &b) { return a.startTime < b.startTime; });

    SampleMap<double> speed, cadence, power;
    SampleMap<int64_t> hr;
    for (const Lap &lap : segment.laps) {
        mergeInto(speed, lap.speedSamples);
        mergeInto(cadence, lap.cadenceSamples);
        mergeInto(power, lap.powerSamples);
        mergeInto(hr, lap.hrSamples);
        addZones(segment.hrDurationInZones, lap.hrDurationInZones);
        addZones(segment.paceDurationInZones, lap.paceDurationInZones);
    }
    if (lacking(segment.speedAvg) && !speed.empty()) {
        segment.speedAvg = averageOf(valuesOf(speed));
        segment.speedMax = maxOf(valuesOf(speed));
    }
    if (lacking(segment.cadenceAverage) && !cadence.empty()) {
        segment.cadenceAverage = averageOf(valuesOf(cadence));
        segment.cadenceMax = maxOf(valuesOf(cadence));
    }
    if (lacking(segment.powerAverage) && !power.empty()) {
        segment.powerAverage = averageOf(valuesOf(power));
        segment.powerMax = maxOf(valuesOf(power));
    }
    if (segment.hrAverage == 0 && !hr.empty()) {
        segment.hrAverage = int64_t(averageOf(valuesOf(hr)));
        segment.hrMax = int64_t(maxOf(valuesOf(hr)));
    }
    if (!speed.empty()) {
        segment.paceAverage = movingTimePace(speed, segment.totalDistance, segment.duration);
        segment.paceMax = speedToPace(maxOf(valuesOf(speed))); // the fastest pace
    }
    segment.distanceUnits = unitName(context.miles);
    segment.durationUnits = QStringLiteral("seconds");
    return segment;
}

Result<TrainingSession> mapTrainingSessionFromEntities(const ValueMap &row,
    QList<ValueMap> segmentRows, QList<ValueMap> lapRows, const std::optional<Device> &device,
    const SessionMappingContext &context, const SessionSamplesMap *samples)
{
    for (const char *required : {"start_time", "end_time", "duration_seconds"})
        if (row[required].isNull())
            return Result<TrainingSession>::failure(
                QStringLiteral("Training session row lacks %1").arg(QLatin1String(required)),
                FailureKind::invalidArgument);
    TrainingSession session = sessionFromColumns(row);
    session.type = session.type.toLower();
    session.device = device;
    // A device id naming no devices row is not carried on.
    session.deviceId = device && device->id()
        ? std::optional<QString>(QString::number(*device->id()))
        : std::nullopt;
    sortByStart(segmentRows);
    sortByStart(lapRows);

    // Every lap row goes to one segment: the one it names; one without a segment id to the
    // only segment, or to the segment whose span holds its start (else the first).
    std::vector<QList<ValueMap>> lapsOf(size_t(segmentRows.size()));
    for (const ValueMap &lapRow : lapRows) {
        const QString named = lapRow["sub_session_id"].toString();
        int target = -1;
        for (int i = 0; i < segmentRows.size() && target < 0; ++i) {
            if (!named.isEmpty() && segmentRows.at(i)["id"].toString() == named)
                target = i;
        }
        if (target < 0 && named.isEmpty() && !segmentRows.isEmpty()) {
            target = 0;
            const DateTime start = startOf(lapRow);
            for (int i = 0; i < segmentRows.size(); ++i) {
                const Value &s = segmentRows.at(i)["start_time"],
                            &e = segmentRows.at(i)["end_time"];
                if (!s.isNull() && !e.isNull() && s.toInt() <= start.secondsSinceEpoch()
                    && start.secondsSinceEpoch() <= e.toInt()) {
                    target = i;
                    break;
                }
            }
        }
        if (target >= 0)
            lapsOf[size_t(target)].push_back(lapRow);
    }
    for (int i = 0; i < segmentRows.size(); ++i)
        session.sessions.push_back(mapSubSessionFromEntity(
            segmentRows[i], lapsOf[size_t(i)], context, samples, session.id));

    SampleMap<double> speed, cadence, power, pace, altitude;
    SampleMap<int64_t> hr;
    for (const auto &segment : session.sessions) {
        for (const Lap &lap : segment.laps) {
            mergeInto(altitude, lap.altitudeSamples);
            mergeInto(speed, lap.speedSamples);
            mergeInto(cadence, lap.cadenceSamples);
            mergeInto(power, lap.powerSamples);
            mergeInto(hr, lap.hrSamples);
            mergeInto(pace, lap.paceSamples);
        }
        addZones(session.hrDurationInZones, segment.hrDurationInZones);
        addZones(session.paceDurationInZones, segment.paceDurationInZones);
    }
    if (lacking(session.speedAvg) && !speed.empty())
        session.speedAvg = averageOf(valuesOf(speed));
    if (lacking(session.speedMax) && !speed.empty())
        session.speedMax = maxOf(valuesOf(speed));
    if (lacking(session.cadenceAverage) && !cadence.empty()) {
        session.cadenceAverage = averageOf(valuesOf(cadence));
        session.cadenceMax = maxOf(valuesOf(cadence));
    }
    if (lacking(session.powerAverage) && !power.empty()) {
        session.powerAverage = averageOf(valuesOf(power));
        session.powerMax = maxOf(valuesOf(power));
    }
    if (session.hrAverage == 0 && !hr.empty()) {
        session.hrAverage = int64_t(averageOf(valuesOf(hr)));
        session.hrMax = int64_t(maxOf(valuesOf(hr)));
    }
    // Files that give altitudes only per record (TCX) stored no altitude figures.
    if (const std::vector<double> values = valuesOf(altitude);
        lacking(session.altitudeMax) && lacking(session.altitudeMin) && !values.empty()) {
        session.altitudeAverage = averageOf(values);
        session.altitudeMax = maxOf(values);
        session.altitudeMin = *std::min_element(values.begin(), values.end());
    }
    // Pace over the time in motion, not the mean of per-sample paces (which slow ones inflate),
    // and the fastest pace from the highest speed.
    if (!speed.empty()) {
        session.paceAverage = movingTimePace(speed, session.totalDistance, session.duration);
        session.paceMax = speedToPace(maxOf(valuesOf(speed)));
    } else if (!pace.empty()) {
        session.paceMax = smallestNonZeroOf(valuesOf(pace));
    }

    int64_t paceTotalSec = 0;
    for (const auto &[name, d] : session.paceDurationInZones)
        paceTotalSec += d.inSeconds();
    session.pacePercentageInZones.clear();
    if (paceTotalSec >= 1)
        for (const auto &[name, d] : session.paceDurationInZones)
            session.pacePercentageInZones.emplace_back(
                name, double(d.inSeconds()) / double(paceTotalSec));

    // Zone seconds under the athlete's n-th zone name; without samples the stored column stays.
    auto secondsIn
        = [](const ZoneMap<Duration> &zones, const QString &name) -> std::optional<int64_t> {
        for (const auto &[zone, d] : zones)
            if (zone == name)
                return d.inSeconds();
        return std::nullopt;
    };
    std::optional<int64_t> *hrZones[] = {&session.hrZone1, &session.hrZone2, &session.hrZone3,
        &session.hrZone4, &session.hrZone5, &session.hrZone6, &session.hrZone7, &session.hrZone8};
    for (int i = 0; i < 8; ++i) {
        const QString name = i < int(context.heartRateZones.size())
            ? context.heartRateZones[size_t(i)]->name
            : QStringLiteral("Zone %1").arg(i + 1);
        if (auto s = secondsIn(session.hrDurationInZones, name); s && !hr.empty())
            *hrZones[i] = s;
    }
    std::optional<int64_t> *paceZones[] = {&session.paceZone1, &session.paceZone2,
        &session.paceZone3, &session.paceZone4, &session.paceZone5};
    for (int i = 0; i < 5; ++i) {
        const QString name = i < int(context.paceZones.size())
            ? context.paceZones[size_t(i)]->name
            : QStringLiteral("Zone %1").arg(i + 1);
        *paceZones[i] = secondsIn(session.paceDurationInZones, name);
    }
    session.distanceUnits = unitName(context.miles);
    session.durationUnits = QStringLiteral("seconds");
    return session;
}

Result<TrainingSession> fromEntitySession(const ValueMap &row)
{
    for (const char *required : {"start_time", "end_time", "duration_seconds"})
        if (row[required].isNull())
            return Result<TrainingSession>::failure(
                QStringLiteral("Training session row lacks %1").arg(QLatin1String(required)),
                FailureKind::invalidArgument);
    TrainingSession s = sessionFromColumns(row);
    s.type = s.type.toLower();
    // A summary only: no device, loads or zone figures, as the planning calendar shows it.
    s.deviceId.reset();
    s.exerciseLoad = 0.0;
    s.aerobicTrainingEffect = 0.0;
    s.anaerobicTrainingEffect = 0.0;
    s.primaryBenefit.clear();
    s.polarCardioLoad.reset();
    s.polarMuscleLoad.reset();
    s.polarPerceivedLoad.reset();
    s.polarCardioLoadInterpretation.reset();
    s.polarMuscleLoadInterpretation.reset();
    s.polarPerceivedLoadInterpretation.reset();
    s.userRpe.reset();
    s.proteinPercentage.reset();
    s.fatPercentage.reset();
    s.carbsPercentage.reset();
    s.runningIndex.reset();
    for (auto *z : {&s.hrZone1, &s.hrZone2, &s.hrZone3, &s.hrZone4, &s.hrZone5, &s.hrZone6,
             &s.hrZone7, &s.hrZone8})
        z->reset();
    return s;
}

Device deviceFromRow(const ValueMap &r)
{
    const Value &manufacturerId = r["manufacturer_id"];
    return Device(r["id"].isNull() ? std::nullopt : std::optional<int64_t>(r["id"].toInt()),
        r["serial_number"].toString(),
        manufacturerId.isNull() ? std::nullopt : std::optional<QString>(manufacturerId.toString()),
        r["manufacturer"].toString(), r["product"].toString(), r["device_type"].toString());
}

} // namespace velmora
