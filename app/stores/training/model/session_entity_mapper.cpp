#include "stores/training/model/session_entity_mapper.h"

#include "stores/training/model/lap_sample_owners.h"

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

// The figures of a series' present values, gathered in one pass in time order (so sums come out
// as the ones over a copied vector did): finite values for the average, the maximum and the
// smallest non-zero one.
struct Figures
{
    double sum = 0;
    size_t finite = 0;
    double best = -std::numeric_limits<double>::infinity();
    double smallestNonZero = std::numeric_limits<double>::infinity();
    bool any = false; // an entry, present or not

    void add(double v)
    {
        if (!std::isfinite(v))
            return;
        sum += v;
        ++finite;
        best = std::max(best, v);
        if (v != 0)
            smallestNonZero = std::min(smallestNonZero, v);
    }
    double average() const { return finite ? sum / double(finite) : 0.0; }
    double max() const { return std::isfinite(best) ? best : 0.0; }
    double smallestNonZeroValue() const
    {
        return std::isfinite(smallestNonZero) ? smallestNonZero : 0.0;
    }
};

template<typename V> Figures figuresOf(const SampleMap<V> &samples)
{
    Figures f;
    f.any = !samples.empty();
    for (const auto &[t, v] : samples)
        if (v)
            f.add(double(*v));
    return f;
}

// Time in motion over speed samples (km/h): the gaps whose earlier speed is above 0, a gap
// counting up to 10 s (a longer one is a pause).
class MovingTime
{
public:
    void add(const DateTime &t, const std::optional<double> &v)
    {
        if (!v || !std::isfinite(*v))
            return;
        constexpr int64_t kMaxMovingGapUs = 10'000'000;
        const int64_t us = t.microsecondsSinceEpoch();
        if (m_seen && m_previousSpeed > 0)
            m_movingUs += std::min(kMaxMovingGapUs, us - m_previousUs);
        m_seen = true;
        m_previousUs = us;
        m_previousSpeed = *v;
    }
    double pace(double distanceMetres, Duration span) const
    {
        if (!(distanceMetres > 0))
            return 0.0;
        const int64_t movingUs = m_seen ? m_movingUs : span.inMicroseconds();
        if (movingUs <= 0)
            return 0.0;
        return (double(movingUs) / 60e6) / (distanceMetres / 1000.0);
    }

private:
    bool m_seen = false;
    int64_t m_movingUs = 0, m_previousUs = 0;
    double m_previousSpeed = 0;
};

// The laps' samples of one series as the one series they make together, each time once, in
// time order, without building it. Every lap holds the session's samples between its bounds,
// and the laps come in start order, so an entry at or before the last one visited was visited
// already (by a lap that started no later and reaches past it).
template<typename V, typename Visit>
void forEachOfLaps(
    const std::vector<const Lap *> &laps, SampleMap<V> LapSampleMaps::*series, Visit visit)
{
    const DateTime *last = nullptr;
    for (const Lap *lap : laps) {
        const SampleMap<V> &samples = lap->*series;
        auto it = samples.begin();
        if (last)
            it = samples.upper_bound(*last);
        for (; it != samples.end(); ++it)
            visit(it->first, it->second);
        if (!samples.empty() && (!last || *last < samples.rbegin()->first))
            last = &samples.rbegin()->first;
    }
}

template<typename V>
Figures figuresOfLaps(const std::vector<const Lap *> &laps, SampleMap<V> LapSampleMaps::*series)
{
    Figures f;
    forEachOfLaps(laps, series, [&](const DateTime &, const std::optional<V> &v) {
        f.any = true;
        if (v)
            f.add(double(*v));
    });
    return f;
}

double movingPaceOfLaps(const std::vector<const Lap *> &laps, double distanceMetres, Duration span)
{
    MovingTime moving;
    forEachOfLaps(laps, &Lap::speedSamples,
        [&](const DateTime &t, const std::optional<double> &v) { moving.add(t, v); });
    return moving.pace(distanceMetres, span);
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

// The time to the next sample goes to the zone of the earlier sample. zoneOf gives a value's
// index in the athlete's zones; the time goes to the first entry of `zones` with that zone's
// name (added at its first time when missing).
template<typename V, typename Zone, typename ZoneOf>
void creditZones(const SampleMap<V> &samples, const ZoneList<Zone> &athleteZones,
    ZoneMap<Duration> &zones, ZoneOf zoneOf)
{
    std::vector<int> entryOf(athleteZones.size(), -1);
    auto entry = [&](size_t index) -> Duration & {
        int &e = entryOf[index];
        if (e < 0) {
            const QString &name = athleteZones[index]->name;
            const auto it = std::find_if(
                zones.begin(), zones.end(), [&](const auto &z) { return z.first == name; });
            e = int(it - zones.begin());
            if (it == zones.end())
                zones.emplace_back(name, Duration());
        }
        return zones[size_t(e)].second;
    };
    const DateTime *previousTime = nullptr;
    V previousValue {};
    std::optional<size_t> previousZone;
    for (const auto &[t, v] : samples) {
        if (!v)
            continue;
        if (previousTime && previousZone) {
            Duration &total = entry(*previousZone);
            total = total + t.difference(*previousTime);
        }
        // Samples often repeat a value: its zone is looked up once.
        if (!previousTime || !(*v == previousValue))
            previousZone = zoneOf(*v);
        previousTime = &t;
        previousValue = *v;
    }
}

bool lacking(double v)
{
    return v == 0;
}

// A missing average and its maximum from the samples' figures, worked out only when missing.
template<typename MakeFigures>
void fillAverageAndMax(double &average, double &max, MakeFigures figures)
{
    if (!lacking(average))
        return;
    if (const Figures f = figures(); f.any) {
        average = f.average();
        max = f.max();
    }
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
    MovingTime moving;
    for (const auto &[t, v] : speedKmh)
        moving.add(t, v);
    return moving.pace(distanceMetres, span);
}

DateTime toLocalSessionTime(const DateTime &instant, int64_t offsetSec)
{
    return instant.add(Duration::seconds(offsetSec));
}

namespace {

// One record's missing figures from the samples of its laps (every lap of the record, in start
// order). Only a figure the file left at 0 is filled; a stored one is kept. The fastest pace is
// left to the mapping back, which gives it from the highest speed.
void fillMissingFigures(SummaryMetrics &record, const std::vector<const Lap *> &laps)
{
    const Figures speed = figuresOfLaps(laps, &Lap::speedSamples);
    if (lacking(record.speedAvg) && speed.finite)
        record.speedAvg = speed.average();
    if (lacking(record.speedMax) && speed.finite)
        record.speedMax = speed.max();
    if (lacking(record.paceAverage) && speed.finite)
        record.paceAverage = movingPaceOfLaps(laps, record.totalDistance, record.duration);
    fillAverageAndMax(record.cadenceAverage, record.cadenceMax,
        [&] { return figuresOfLaps(laps, &Lap::cadenceSamples); });
    fillAverageAndMax(record.powerAverage, record.powerMax,
        [&] { return figuresOfLaps(laps, &Lap::powerSamples); });
    if (record.hrAverage == 0 || record.hrMax == 0)
        if (const Figures hr = figuresOfLaps(laps, &Lap::hrSamples); hr.finite) {
            if (record.hrAverage == 0)
                record.hrAverage = int64_t(hr.average());
            if (record.hrMax == 0)
                record.hrMax = int64_t(hr.max());
        }
}

// The lap's pace samples from its speed samples (km/h to min/km), as the mapping back gives them.
void derivePaceSamples(Lap &lap)
{
    lap.paceSamples.reserve(lap.speedSamples.size());
    for (const auto &[t, v] : lap.speedSamples)
        lap.paceSamples.emplace_hint(
            lap.paceSamples.end(), t, v ? std::optional<double>(speedToPace(*v)) : std::nullopt);
}

void sortLapsByStart(std::vector<const Lap *> &laps)
{
    std::stable_sort(laps.begin(), laps.end(),
        [](const Lap *a, const Lap *b) { return a->startTime < b->startTime; });
}

} // namespace

void derivePacesFromSpeeds(TrainingSession &session)
{
    for (auto &segment : session.sessions)
        for (Lap &lap : segment.laps)
            if (lap.paceSamples.empty())
                derivePaceSamples(lap);
}

void fillMissingFiguresFromSamples(TrainingSession &session)
{
    std::vector<const Lap *> all;
    for (auto &segment : session.sessions) {
        std::vector<const Lap *> laps;
        for (Lap &lap : segment.laps) {
            fillMissingFigures(lap, {&lap});
            laps.push_back(&lap);
            all.push_back(&lap);
        }
        sortLapsByStart(laps);
        fillMissingFigures(segment, laps);
    }
    sortLapsByStart(all);
    fillMissingFigures(session, all);
}

Lap fromEntityLap(
    const ValueMap &row, const SessionMappingContext &context, const LapSamplesData *lapSamples)
{
    Lap lap = lapFromColumns(row);
    lap.type = lap.type.toLower();
    lap.distanceUnits = unitName(context.miles);
    lap.durationUnits = QStringLiteral("seconds");
    for (const auto &z : context.heartRateZones)
        lap.hrDurationInZones.emplace_back(z->name, Duration());
    for (const auto &z : context.paceZones)
        lap.paceDurationInZones.emplace_back(z->name, Duration());

    if (lapSamples)
        takeLapSamples(*lapSamples, lap);

    derivePaceSamples(lap);
    const Figures speed = figuresOf(lap.speedSamples);
    // The fastest pace is the one of the highest speed.
    lap.paceMax = speedToPace(speed.max());

    creditZones(lap.hrSamples, context.heartRateZones, lap.hrDurationInZones,
        [&](int64_t hr) { return heartRateZoneIndex(context.heartRateZones, double(hr)); });
    // Paces are per kilometre; miles athletes keep their zones per mile.
    const double paceFactor = context.miles ? 1.60934 : 1.0;
    creditZones(lap.paceSamples, context.paceZones, lap.paceDurationInZones,
        [&](double pace) { return paceZoneIndex(context.paceZones, pace * paceFactor); });

    fillAverageAndMax(
        lap.cadenceAverage, lap.cadenceMax, [&] { return figuresOf(lap.cadenceSamples); });
    fillAverageAndMax(lap.powerAverage, lap.powerMax, [&] { return figuresOf(lap.powerSamples); });
    if (!lap.speedSamples.empty())
        lap.paceAverage = movingTimePace(lap.speedSamples, lap.totalDistance, lap.duration);
    if (lacking(lap.speedMax) && !lap.speedSamples.empty())
        lap.speedMax = speed.max();
    // A file without lap heart-rate figures: the lap's own samples give them.
    if (!lap.hrSamples.empty() && (lap.hrMax == 0 || lap.hrAverage == 0)) {
        const Figures hr = figuresOf(lap.hrSamples);
        if (lap.hrMax == 0)
            lap.hrMax = int64_t(hr.max());
        if (lap.hrAverage == 0)
            lap.hrAverage = int64_t(hr.average());
    }
    return lap;
}

TrainingSubSession mapSubSessionFromEntity(const ValueMap &row,
    std::vector<LapRowWithSamples> lapRows, const SessionMappingContext &context)
{
    TrainingSubSession segment = subSessionFromColumns(row);
    segment.type = segment.type.toLower();
    std::stable_sort(
        lapRows.begin(), lapRows.end(), [](const LapRowWithSamples &a, const LapRowWithSamples &b) {
            return startOf(a.row) < startOf(b.row);
        });
    for (const LapRowWithSamples &lap : lapRows)
        segment.laps.push_back(fromEntityLap(lap.row, context, lap.samples));
    std::stable_sort(segment.laps.begin(), segment.laps.end(),
        [](const Lap &a, const Lap &b) { return a.startTime < b.startTime; });

    std::vector<const Lap *> laps;
    laps.reserve(segment.laps.size());
    for (const Lap &lap : segment.laps) {
        laps.push_back(&lap);
        addZones(segment.hrDurationInZones, lap.hrDurationInZones);
        addZones(segment.paceDurationInZones, lap.paceDurationInZones);
    }
    const Figures speed = figuresOfLaps(laps, &Lap::speedSamples);
    if (lacking(segment.speedAvg) && speed.any) {
        segment.speedAvg = speed.average();
        segment.speedMax = speed.max();
    }
    fillAverageAndMax(segment.cadenceAverage, segment.cadenceMax,
        [&] { return figuresOfLaps(laps, &Lap::cadenceSamples); });
    fillAverageAndMax(segment.powerAverage, segment.powerMax,
        [&] { return figuresOfLaps(laps, &Lap::powerSamples); });
    if (segment.hrAverage == 0)
        if (const Figures hr = figuresOfLaps(laps, &Lap::hrSamples); hr.any) {
            segment.hrAverage = int64_t(hr.average());
            segment.hrMax = int64_t(hr.max());
        }
    if (speed.any) {
        segment.paceAverage = movingPaceOfLaps(laps, segment.totalDistance, segment.duration);
        segment.paceMax = speedToPace(speed.max()); // the fastest pace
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

    // Every lap row with its times takes its share of the stored samples, by the rule the import
    // placed them with: what is read back is what was saved.
    const LapSamplesData *sessionSamples = nullptr;
    if (samples)
        if (auto it = samples->find(session.id); it != samples->end() && !it->second.isEmpty())
            sessionSamples = &it->second;
    std::vector<LapSamplesData> shares;
    std::vector<int> shareOf(size_t(lapRows.size()), -1);
    if (sessionSamples) {
        std::vector<LapSpan> spans;
        for (int i = 0; i < lapRows.size(); ++i) {
            const ValueMap &lapRow = lapRows.at(i);
            if (lapRow["start_time"].isNull() || lapRow["end_time"].isNull())
                continue;
            shareOf[size_t(i)] = int(spans.size());
            spans.push_back(
                storedLapSpan(lapRow["start_time"].toInt(), lapRow["end_time"].toInt()));
        }
        shares = shareSamplesAmongLaps(*sessionSamples, spans);
    }

    // Every lap row goes to one segment: the one it names; one without a segment id to the
    // only segment, or to the segment whose span holds its start (else the first).
    std::vector<std::vector<LapRowWithSamples>> lapsOf(size_t(segmentRows.size()));
    for (int l = 0; l < lapRows.size(); ++l) {
        const ValueMap &lapRow = lapRows.at(l);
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
        const int share = shareOf[size_t(l)];
        if (target >= 0)
            lapsOf[size_t(target)].push_back(
                {lapRow, share < 0 ? nullptr : &shares[size_t(share)]});
    }
    for (int i = 0; i < segmentRows.size(); ++i)
        session.sessions.push_back(
            mapSubSessionFromEntity(segmentRows[i], std::move(lapsOf[size_t(i)]), context));

    // Every lap of the session in start order: the session's series are theirs together.
    std::vector<const Lap *> laps;
    for (const auto &segment : session.sessions) {
        for (const Lap &lap : segment.laps)
            laps.push_back(&lap);
        addZones(session.hrDurationInZones, segment.hrDurationInZones);
        addZones(session.paceDurationInZones, segment.paceDurationInZones);
    }
    std::stable_sort(laps.begin(), laps.end(),
        [](const Lap *a, const Lap *b) { return a->startTime < b->startTime; });
    const Figures speed = figuresOfLaps(laps, &Lap::speedSamples);
    const Figures hr = figuresOfLaps(laps, &Lap::hrSamples);
    if (lacking(session.speedAvg) && speed.any)
        session.speedAvg = speed.average();
    if (lacking(session.speedMax) && speed.any)
        session.speedMax = speed.max();
    fillAverageAndMax(session.cadenceAverage, session.cadenceMax,
        [&] { return figuresOfLaps(laps, &Lap::cadenceSamples); });
    fillAverageAndMax(session.powerAverage, session.powerMax,
        [&] { return figuresOfLaps(laps, &Lap::powerSamples); });
    if (session.hrAverage == 0 && hr.any) {
        session.hrAverage = int64_t(hr.average());
        session.hrMax = int64_t(hr.max());
    }
    // Files that give altitudes only per record (TCX) stored no altitude figures.
    if (lacking(session.altitudeMax) && lacking(session.altitudeMin)) {
        std::vector<double> values;
        forEachOfLaps(
            laps, &Lap::altitudeSamples, [&](const DateTime &, const std::optional<double> &v) {
                if (v)
                    values.push_back(*v);
            });
        if (!values.empty()) {
            session.altitudeAverage = averageOf(values);
            session.altitudeMax = maxOf(values);
            session.altitudeMin = *std::min_element(values.begin(), values.end());
        }
    }
    // Pace over the time in motion, not the mean of per-sample paces (which slow ones inflate),
    // and the fastest pace from the highest speed.
    if (speed.any) {
        session.paceAverage = movingPaceOfLaps(laps, session.totalDistance, session.duration);
        session.paceMax = speedToPace(speed.max());
    } else if (const Figures pace = figuresOfLaps(laps, &Lap::paceSamples); pace.any) {
        session.paceMax = pace.smallestNonZeroValue();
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
        if (auto s = secondsIn(session.hrDurationInZones, name); s && hr.any)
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
