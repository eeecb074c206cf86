#include "features/import/tcx/tcx_parser.h"

#include "core/foundation/utils/date_utils.h"
#include "core/foundation/utils/number_stats.h"
#include "features/analytics/util/parsing_helpers.h"
#include "features/import/tcx/xml_tree.h"

#include <cmath>

namespace velmora {

namespace {

// TCX speeds are metres per second; sessions hold km/h.
constexpr double kTcxMpsToKmh = 3.6;
// Integer figures (calories, heart rates) are summed and averaged as reals over up to millions
// of laps; a value beyond 32 bits is no real figure and would overflow those sums.
constexpr qlonglong kMaxIntegerMagnitude = 2147483647;
// A lap's length in seconds must become whole seconds of a duration; 2^31 s is 68 years.
constexpr double kMaxLapSeconds = 2147483647.0;

struct ParseError
{
    Failure failure;
};

[[noreturn]] void fail(const QString &message, FailureKind kind)
{
    throw ParseError {Failure(message, kind)};
}

const XmlElement *path(const XmlElement *from, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names) {
        if (!from)
            return nullptr;
        from = from->child(QStringView(name));
    }
    return from;
}

QString textOf(const XmlElement *e)
{
    return e ? e->text() : QString();
}

double parseReal(const QString &text, const char *field)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        fail(
            QStringLiteral("Invalid number in %1: \"%2\"").arg(QLatin1String(field), text.left(40)),
            FailureKind::numberFormat);
    return v;
}

int64_t parseInteger(const QString &text, const char *field)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v > kMaxIntegerMagnitude || v < -kMaxIntegerMagnitude)
        fail(QStringLiteral("Invalid integer in %1: \"%2\"")
                 .arg(QLatin1String(field), text.left(40)),
            FailureKind::numberFormat);
    return v;
}

double realOrZero(const XmlElement *e, const char *field)
{
    return e ? parseReal(e->text(), field) : 0.0;
}

int64_t integerOrZero(const XmlElement *e, const char *field)
{
    return e ? parseInteger(e->text(), field) : 0;
}

DateTime parseTime(const QString *text, const char *field)
{
    if (!text)
        fail(QStringLiteral("Missing time in %1").arg(QLatin1String(field)), FailureKind::format);
    const auto parsed = DateTime::tryParse(*text);
    if (!parsed || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        fail(QStringLiteral("Invalid time in %1: \"%2\"").arg(QLatin1String(field), text->left(40)),
            FailureKind::format);
    return *parsed;
}

DateTime timeChild(const XmlElement &e, const char *field)
{
    const XmlElement *time = e.child(u"Time");
    const QString text = time ? time->text() : QString();
    return parseTime(time ? &text : nullptr, field);
}

const XmlElement *tpxValue(const XmlElement &trackpoint, QStringView local)
{
    const XmlElement *ext = trackpoint.child(u"Extensions");
    if (!ext)
        return nullptr;
    const XmlElement *tpx = ext->childNs(kTcxActivityExtensionNs, u"TPX");
    return tpx ? tpx->childNs(kTcxActivityExtensionNs, local) : nullptr;
}

// A lap's series as read, in document order; they become the lap's maps once the lap is read.
struct TrackpointSeries
{
    std::vector<std::pair<DateTime, std::optional<GeoPosition>>> positions;
    std::vector<std::pair<DateTime, std::optional<int64_t>>> hr;
    std::vector<std::pair<DateTime, std::optional<double>>> speed, cadence, power, altitude,
        distance;

    // A later trackpoint at the same time wins; trackpoints out of order are sorted once.
    void moveInto(Lap &lap)
    {
        lap.positionSamples = SampleMap<GeoPosition>::fromUnsortedKeepingLast(std::move(positions));
        lap.hrSamples = SampleMap<int64_t>::fromUnsortedKeepingLast(std::move(hr));
        lap.speedSamples = SampleMap<double>::fromUnsortedKeepingLast(std::move(speed));
        lap.cadenceSamples = SampleMap<double>::fromUnsortedKeepingLast(std::move(cadence));
        lap.powerSamples = SampleMap<double>::fromUnsortedKeepingLast(std::move(power));
        lap.altitudeSamples = SampleMap<double>::fromUnsortedKeepingLast(std::move(altitude));
        lap.distanceSamples = SampleMap<double>::fromUnsortedKeepingLast(std::move(distance));
    }
};

void readTrackpoint(const XmlElement &tp, TrackpointSeries &out)
{
    const DateTime t = timeChild(tp, "Trackpoint/Time");

    const QString lat = textOf(path(&tp, {u"Position", u"LatitudeDegrees"}));
    const QString lon = textOf(path(&tp, {u"Position", u"LongitudeDegrees"}));
    if (!lat.isEmpty() || !lon.isEmpty())
        out.positions.emplace_back(
            t, GeoPosition {parseReal(lat, "LatitudeDegrees"), parseReal(lon, "LongitudeDegrees")});

    const QString hr = textOf(path(&tp, {u"HeartRateBpm", u"Value"}));
    if (!hr.isEmpty())
        out.hr.emplace_back(t, parseInteger(hr, "HeartRateBpm"));

    const QString speed = textOf(tpxValue(tp, u"Speed"));
    if (!speed.isEmpty())
        out.speed.emplace_back(t, parseReal(speed, "Speed") * kTcxMpsToKmh);

    QString cadence = textOf(tp.child(u"Cadence"));
    if (cadence.isEmpty())
        cadence = textOf(tpxValue(tp, u"RunCadence"));
    if (!cadence.isEmpty())
        out.cadence.emplace_back(t, parseReal(cadence, "Cadence"));

    const QString watts = textOf(tpxValue(tp, u"Watts"));
    if (!watts.isEmpty())
        out.power.emplace_back(t, parseReal(watts, "Watts"));

    const QString altitude = textOf(tp.child(u"AltitudeMeters"));
    if (!altitude.isEmpty())
        out.altitude.emplace_back(t, parseReal(altitude, "AltitudeMeters"));

    const QString distance = textOf(tp.child(u"DistanceMeters"));
    if (!distance.isEmpty())
        out.distance.emplace_back(t, parseReal(distance, "DistanceMeters"));
}

std::optional<Lap> readLap(const XmlElement &lapElement)
{
    const XmlElement *track = lapElement.child(u"Track");
    if (!track)
        return std::nullopt;
    const DateTime start = parseTime(lapElement.attribute(u"StartTime"), "Lap/StartTime");
    if (track->children.empty())
        fail(QStringLiteral("Track without elements"), FailureKind::noElement);
    const DateTime end = timeChild(*track->children.back(), "Track end time");

    const double totalSec = realOrZero(lapElement.child(u"TotalTimeSeconds"), "TotalTimeSeconds");
    if (!(totalSec >= 0.0 && totalSec <= kMaxLapSeconds))
        fail(QStringLiteral("TotalTimeSeconds out of range: %1").arg(totalSec),
            FailureKind::numberFormat);
    Lap lap(QString::number(start.millisecondsSinceEpoch()), start, end,
        Duration::seconds(int64_t(std::trunc(totalSec))));
    lap.type.clear();
    lap.totalDistance = realOrZero(lapElement.child(u"DistanceMeters"), "DistanceMeters");
    lap.speedMax = realOrZero(lapElement.child(u"MaximumSpeed"), "MaximumSpeed") * kTcxMpsToKmh;
    lap.caloriesTotal = integerOrZero(lapElement.child(u"Calories"), "Calories");
    lap.triggerMethod = textOf(lapElement.child(u"TriggerMethod"));
    lap.hrAverage = integerOrZero(
        path(&lapElement, {u"AverageHeartRateBpm", u"Value"}), "AverageHeartRateBpm");
    lap.hrMax = integerOrZero(
        path(&lapElement, {u"MaximumHeartRateBpm", u"Value"}), "MaximumHeartRateBpm");

    TrackpointSeries series;
    for (const auto &child : track->children)
        if (child->qualifiedName == u"Trackpoint")
            readTrackpoint(*child, series);
    series.moveInto(lap);
    // A lap element carries no altitude figures: its trackpoints' altitudes give them.
    std::vector<double> altitudes;
    altitudes.reserve(lap.altitudeSamples.size());
    for (const auto &[time, value] : lap.altitudeSamples)
        if (value)
            altitudes.push_back(*value);
    lap.altitudeAverage = getAverageForNumberList(altitudes);
    lap.altitudeMax = getMaxForNumberList(altitudes);
    lap.altitudeMin = getMinForNumberList(altitudes);
    return lap;
}

TrainingSubSession rollUp(std::vector<Lap> laps, const QString &sport)
{
    const QString id = laps.front().id;
    const DateTime start = laps.front().startTime;
    const DateTime end = laps.back().endTime;
    TrainingSubSession sub(id, start, end,
        Duration::microseconds(end.microsecondsSinceEpoch() - start.microsecondsSinceEpoch()));
    sub.sessionId = id;
    sub.type = sport;
    if (laps.size() == 1) {
        const Lap &only = laps.front();
        sub.totalDistance = only.totalDistance;
        sub.caloriesTotal = only.caloriesTotal;
        sub.speedMax = only.speedMax;
        sub.hrMax = only.hrMax;
        sub.hrAverage = only.hrAverage;
    } else {
        sub.totalDistance
            = sumFromLaps(laps, [](const Lap &l) { return l.totalDistance; }).value_or(0.0);
        sub.caloriesTotal
            = sumFromLaps(laps, [](const Lap &l) { return l.caloriesTotal; }).value_or(0);
        sub.speedMax
            = findHighestFromLaps(laps, [](const Lap &l) { return l.speedMax; }).value_or(0.0);
        sub.hrMax = int64_t(
            findHighestFromLaps(laps, [](const Lap &l) { return l.hrMax; }).value_or(0.0));
        sub.hrAverage = int64_t(std::trunc(
            calcAverageFromLaps(laps, [](const Lap &l) { return l.hrAverage; }).value_or(0.0)));
    }
    // Altitude over the laps that have some.
    std::vector<double> averages, maxima, minima;
    for (const Lap &lap : laps)
        if (!lap.altitudeSamples.empty()) {
            averages.push_back(lap.altitudeAverage);
            maxima.push_back(lap.altitudeMax);
            minima.push_back(lap.altitudeMin);
        }
    sub.altitudeAverage = getAverageForNumberList(averages);
    sub.altitudeMax = getMaxForNumberList(maxima);
    sub.altitudeMin = getMinForNumberList(minima);
    for (Lap &lap : laps)
        lap.subSessionId = id;
    sub.laps = std::move(laps);
    return sub;
}

TrainingSession readDocument(const XmlElement &root, const XmlElement &activities)
{
    const XmlElement *activity = activities.child(u"Activity");
    if (!activity)
        fail(QStringLiteral("Activities without an Activity"), FailureKind::missingValue);
    const QString *sportAttr = activity->attribute(u"Sport");
    const QString sport = sportAttr ? *sportAttr : QString();

    std::vector<Lap> laps;
    for (const auto &child : activity->children)
        if (child->localName == u"Lap")
            if (auto lap = readLap(*child))
                laps.push_back(std::move(*lap));
    if (laps.empty())
        fail(QStringLiteral("No lap with a track"), FailureKind::indexOutOfRange);

    const Device device = parseDevice(root);
    TrainingSubSession sub = rollUp(std::move(laps), sport);

    TrainingSession session(sub.id, sport, device.manufacturer(), dateOnly(sub.startTime),
        sub.startTime, sub.endTime, sub.duration);
    session.device = device;
    session.powerAverage = sub.powerAverage;
    session.powerMax = sub.powerMax;
    session.cadenceAverage = sub.cadenceAverage;
    session.cadenceMax = sub.cadenceMax;
    session.speedAvg = sub.speedAvg;
    session.speedMax = sub.speedMax;
    session.hrAverage = sub.hrAverage;
    session.hrMax = sub.hrMax;
    session.altitudeAverage = sub.altitudeAverage;
    session.altitudeMax = sub.altitudeMax;
    session.altitudeMin = sub.altitudeMin;
    session.caloriesTotal = sub.caloriesTotal;
    session.ascentTotal = sub.ascentTotal;
    session.descentTotal = sub.descentTotal;
    session.totalDistance = sub.totalDistance;
    session.sessions.push_back(std::move(sub));
    return session;
}

} // namespace

QString parseManufacturer(const QString &authorName, const QString &creatorName)
{
    if (authorName == u"Polar Flow Mobile Viewer")
        return QStringLiteral("polar");
    if (authorName == u"Connect Api")
        return QStringLiteral("garmin");
    if (creatorName.toLower().contains(u"polar"))
        return QStringLiteral("polar");
    return QStringLiteral("unknown");
}

Device parseDevice(const XmlElement &root)
{
    const XmlElement *activity = path(&root, {u"Activities", u"Activity"});
    const QString creatorName = textOf(path(activity, {u"Creator", u"Name"}));
    const QString productId = textOf(path(activity, {u"Creator", u"ProductId"}));
    const QString authorName = textOf(path(&root, {u"Author", u"Name"}));
    return Device(std::nullopt, productId, std::nullopt, parseManufacturer(authorName, creatorName),
        creatorName, QStringLiteral("unknown"));
}

Result<std::optional<TrainingSession>> parseTcx(const QString &text)
{
    using R = Result<std::optional<TrainingSession>>;
    auto tree = parseXmlTree(text);
    if (tree.isFailure())
        return tree.error();
    const XmlElement &root = *tree.value();
    if (root.qualifiedName != u"TrainingCenterDatabase")
        return R::success(std::nullopt);
    const XmlElement *activities = root.child(u"Activities");
    if (!activities)
        return R::success(std::nullopt);
    try {
        return R::success(readDocument(root, *activities));
    } catch (const ParseError &e) {
        return e.failure;
    }
}

} // namespace velmora
