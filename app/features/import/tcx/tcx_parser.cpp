#include "features/import/tcx/tcx_parser.h"

#include "core/foundation/types/held_dates.h"
#include "core/foundation/utils/date_utils.h"
#include "core/foundation/utils/number_stats.h"
#include "features/analytics/util/parsing_helpers.h"
#include "features/import/tcx/xml_tree.h"

#include <QXmlStreamReader>

#include <algorithm>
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

// A figure of a lap: a missing element reads as 0, an empty one is no number.
double realOrZero(const std::optional<QString> &text, const char *field)
{
    return text ? parseReal(*text, field) : 0.0;
}

int64_t integerOrZero(const std::optional<QString> &text, const char *field)
{
    return text ? parseInteger(*text, field) : 0;
}

DateTime parseTime(const QString *text, const char *field)
{
    if (!text)
        fail(QStringLiteral("Missing time in %1").arg(QLatin1String(field)), FailureKind::format);
    bool outsideYears = false;
    const auto parsed = parseHeldDate(*text, &outsideYears);
    if (outsideYears)
        fail(outsideHeldYears(QStringLiteral("The time in %1").arg(QLatin1String(field)), *text),
            FailureKind::format);
    if (!parsed || text->isEmpty() || text->front().isSpace() || text->back().isSpace())
        fail(QStringLiteral("Invalid time in %1: \"%2\"").arg(QLatin1String(field), text->left(40)),
            FailureKind::format);
    return *parsed;
}

DateTime parseTime(const std::optional<QString> &text, const char *field)
{
    return parseTime(text ? &*text : nullptr, field);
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

// The texts of one trackpoint's elements, each from the first element of its name on its path.
struct PointTexts
{
    std::optional<QString> time;
    QString lat, lon, hr, speed, runCadence, watts, cadence, altitude, distance;
};

void readTrackpoint(const PointTexts &tp, TrackpointSeries &out)
{
    const DateTime t = parseTime(tp.time, "Trackpoint/Time");
    if (!tp.lat.isEmpty() || !tp.lon.isEmpty())
        out.positions.emplace_back(t,
            GeoPosition {
                parseReal(tp.lat, "LatitudeDegrees"), parseReal(tp.lon, "LongitudeDegrees")});
    if (!tp.hr.isEmpty())
        out.hr.emplace_back(t, parseInteger(tp.hr, "HeartRateBpm"));
    if (!tp.speed.isEmpty())
        out.speed.emplace_back(t, parseReal(tp.speed, "Speed") * kTcxMpsToKmh);
    const QString &cadence = tp.cadence.isEmpty() ? tp.runCadence : tp.cadence;
    if (!cadence.isEmpty())
        out.cadence.emplace_back(t, parseReal(cadence, "Cadence"));
    if (!tp.watts.isEmpty())
        out.power.emplace_back(t, parseReal(tp.watts, "Watts"));
    if (!tp.altitude.isEmpty())
        out.altitude.emplace_back(t, parseReal(tp.altitude, "AltitudeMeters"));
    if (!tp.distance.isEmpty())
        out.distance.emplace_back(t, parseReal(tp.distance, "DistanceMeters"));
}

// One lap as read so far: its figures, and the trackpoints of its first track already turned
// into series, so that no element is held once it has been read.
struct LapTexts
{
    std::optional<QString> startTime;
    bool hasTrack = false;
    bool trackHasElements = false;
    std::optional<QString> lastElementTime; // the Time of the track's last element
    std::optional<QString> totalTime, distance, maxSpeed, calories, triggerMethod, averageHr,
        maximumHr;
    TrackpointSeries series;
    std::optional<Failure> pointFailure; // of the first trackpoint that failed
};

// Checked in the order a lap's parts are read from a whole document: its start, its track's
// end, its figures, then its trackpoints.
std::optional<Lap> finishLap(LapTexts &texts)
{
    if (!texts.hasTrack)
        return std::nullopt;
    const DateTime start = parseTime(texts.startTime, "Lap/StartTime");
    if (!texts.trackHasElements)
        fail(QStringLiteral("Track without elements"), FailureKind::noElement);
    const DateTime end = parseTime(texts.lastElementTime, "Track end time");

    const double totalSec = realOrZero(texts.totalTime, "TotalTimeSeconds");
    if (!(totalSec >= 0.0 && totalSec <= kMaxLapSeconds))
        fail(QStringLiteral("TotalTimeSeconds out of range: %1").arg(totalSec),
            FailureKind::numberFormat);
    Lap lap(QString::number(start.millisecondsSinceEpoch()), start, end,
        Duration::seconds(int64_t(std::trunc(totalSec))));
    lap.type.clear();
    lap.totalDistance = realOrZero(texts.distance, "DistanceMeters");
    lap.speedMax = realOrZero(texts.maxSpeed, "MaximumSpeed") * kTcxMpsToKmh;
    lap.caloriesTotal = integerOrZero(texts.calories, "Calories");
    lap.triggerMethod = texts.triggerMethod.value_or(QString());
    lap.hrAverage = integerOrZero(texts.averageHr, "AverageHeartRateBpm");
    lap.hrMax = integerOrZero(texts.maximumHr, "MaximumHeartRateBpm");
    if (texts.pointFailure)
        throw ParseError {*texts.pointFailure};

    texts.series.moveInto(lap);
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

// The laps' heart-rate means weighted by each lap's time (its TotalTimeSeconds, else its span),
// so that a short lap counts for as long as it lasted; a lap without a mean is left out. Laps
// without any time give their plain mean.
double timeWeightedHeartRate(const std::vector<Lap> &laps)
{
    double weighted = 0, seconds = 0, plain = 0;
    int withMean = 0;
    for (const Lap &lap : laps) {
        if (lap.hrAverage <= 0)
            continue;
        double w = double(lap.duration.inMicroseconds()) / 1e6;
        if (w <= 0)
            w = double(
                    lap.endTime.microsecondsSinceEpoch() - lap.startTime.microsecondsSinceEpoch())
                / 1e6;
        if (w > 0) {
            weighted += double(lap.hrAverage) * w;
            seconds += w;
        }
        plain += double(lap.hrAverage);
        ++withMean;
    }
    if (seconds > 0)
        return weighted / seconds;
    return withMean > 0 ? plain / withMean : 0.0;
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
        sub.hrAverage = int64_t(std::trunc(timeWeightedHeartRate(laps)));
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

TrainingSession sessionOf(TrainingSubSession sub, const Device &device, const QString &sport)
{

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

// Where an element stands in the document, which decides what of it is read.
enum class Role : uint8_t {
    other, // nothing below it is read
    root,
    activities, // the root's first "Activities"
    activity, // its first "Activity"
    creator, // the activity's first "Creator"
    author, // the root's first "Author"
    lap, // a lap of the activity
    averageHr, // the lap's first "AverageHeartRateBpm"
    maximumHr,
    track, // the lap's first "Track"
    trackElement, // an element of that track; a trackpoint when so named
    position, // the trackpoint's first "Position"
    heartRate,
    extensions,
    tpx, // the extensions' first activity-extension "TPX"
    text, // an element whose text (every text below it) is read
};

struct Frame
{
    Role role = Role::other;
    uint32_t seen = 0; // the names met so far among its children (bits of ChildName)
};

enum ChildName : uint32_t {
    cActivities = 1u << 0,
    cAuthor = 1u << 1,
    cActivity = 1u << 2,
    cCreator = 1u << 3,
    cName = 1u << 4,
    cProductId = 1u << 5,
    cTrack = 1u << 6,
    cTotalTime = 1u << 7,
    cDistance = 1u << 8,
    cMaxSpeed = 1u << 9,
    cCalories = 1u << 10,
    cTrigger = 1u << 11,
    cAverageHr = 1u << 12,
    cMaximumHr = 1u << 13,
    cValue = 1u << 14,
    cTime = 1u << 15,
    cPosition = 1u << 16,
    cHeartRate = 1u << 17,
    cExtensions = 1u << 18,
    cCadence = 1u << 19,
    cAltitude = 1u << 20,
    cLatitude = 1u << 21,
    cLongitude = 1u << 22,
    cTpx = 1u << 23,
    cSpeed = 1u << 24,
    cRunCadence = 1u << 25,
    cWatts = 1u << 26,
};

// Reads the document's tokens once, keeping only what becomes the session: the laps with their
// series, the few texts of the device, and the open elements' places. Memory follows what is
// kept, not the number of elements.
class TcxReader
{
public:
    // The UTF-8 text in pieces that never split a character, each decoded as the whole would be.
    explicit TcxReader(const QByteArray &utf8) : m_bytes(utf8) { }

    Result<std::optional<TrainingSession>> read()
    {
        using R = Result<std::optional<TrainingSession>>;
        if (m_bytes.size() > kMaxXmlChars && decodedLength() > kMaxXmlChars)
            return R::failure(QStringLiteral("XML document too large"), FailureKind::xmlTooLarge);
        for (;;) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
                    continue;
                break;
            }
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (std::optional<Failure> refused = take(token))
                return *refused;
        }
        if (m_reader.hasError())
            return R::failure(QStringLiteral("XML syntax error at line %1: %2")
                                  .arg(m_reader.lineNumber())
                                  .arg(m_reader.errorString()),
                FailureKind::xmlSyntax);
        if (!m_rootSeen)
            return R::failure(
                QStringLiteral("XML document without root element"), FailureKind::xmlSyntax);
        if (!m_isTcx || !m_activitiesSeen)
            return R::success(std::nullopt);
        try {
            return R::success(session());
        } catch (const ParseError &e) {
            return e.failure;
        }
    }

private:
    static constexpr qsizetype kChunkBytes = 1 << 20;

    qsizetype chunkEnd(qsizetype from) const
    {
        qsizetype end = std::min(m_bytes.size(), from + kChunkBytes);
        if (end == m_bytes.size())
            return end;
        // Back to the first byte of a character (at most three continuation bytes).
        qsizetype cut = end;
        while (cut > from && end - cut < 4 && (uchar(m_bytes[cut]) & 0xC0) == 0x80)
            --cut;
        return cut > from ? cut : end;
    }

    qsizetype decodedLength() const
    {
        qsizetype chars = 0;
        for (qsizetype at = 0; at < m_bytes.size();) {
            const qsizetype end = chunkEnd(at);
            chars += QString::fromUtf8(m_bytes.constData() + at, end - at).size();
            at = end;
        }
        return chars;
    }

    // The next piece to the reader; false when all was given. As text, so the reader takes it
    // as UTF-8 whatever the document's declaration says.
    bool feed()
    {
        if (m_fed >= m_bytes.size())
            return false;
        const qsizetype end = chunkEnd(m_fed);
        m_reader.addData(QString::fromUtf8(m_bytes.constData() + m_fed, end - m_fed));
        m_fed = end;
        return true;
    }

    std::optional<Failure> take(QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::DTD:
            return Failure(QStringLiteral("XML document type declarations are not accepted"),
                FailureKind::xmlRefused);
        case QXmlStreamReader::EntityReference:
            return Failure(
                QStringLiteral("XML entity references are not accepted"), FailureKind::xmlRefused);
        case QXmlStreamReader::StartElement:
            if (int(m_open.size()) >= kMaxXmlDepth)
                return Failure(QStringLiteral("XML nesting too deep"), FailureKind::xmlTooLarge);
            if (++m_elements > kMaxXmlElements)
                return Failure(
                    QStringLiteral("XML document has more than %1 elements").arg(kMaxXmlElements),
                    FailureKind::xmlTooLarge);
            start();
            if (m_overlong)
                return overlong();
            break;
        case QXmlStreamReader::EndElement:
            end();
            break;
        case QXmlStreamReader::Characters:
            if (m_capture) {
                if (m_capture->size() + m_reader.text().size() > kMaxTcxValueChars)
                    return overlong();
                m_capture->append(m_reader.text());
            }
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    // True the first time a child of that name is met under the innermost open element.
    bool first(ChildName name)
    {
        Frame &parent = m_open.back();
        const bool isFirst = !(parent.seen & name);
        parent.seen |= name;
        return isFirst;
    }

    Role readText(QString &into)
    {
        into.clear();
        m_capture = &into;
        m_captureDepth = m_open.size() + 1;
        return Role::text;
    }
    Role readText(std::optional<QString> &into)
    {
        into.emplace();
        return readText(*into);
    }

    Role roleOfChild()
    {
        const QStringView qn = m_reader.qualifiedName();
        if (m_open.empty()) {
            m_rootSeen = true;
            m_isTcx = qn == u"TrainingCenterDatabase";
            return m_isTcx ? Role::root : Role::other;
        }
        // Once a lap failed, or while a text is read, nothing more is looked at.
        if (m_failure || m_capture)
            return Role::other;
        switch (m_open.back().role) {
        case Role::root:
            if (qn == u"Activities" && first(cActivities)) {
                m_activitiesSeen = true;
                return Role::activities;
            }
            if (qn == u"Author" && first(cAuthor))
                return Role::author;
            return Role::other;
        case Role::activities:
            if (qn == u"Activity" && first(cActivity)) {
                m_activitySeen = true;
                m_sport = attribute(u"Sport").value_or(QString());
                return Role::activity;
            }
            return Role::other;
        case Role::activity:
            if (qn == u"Creator" && first(cCreator))
                return Role::creator;
            if (m_reader.name() == u"Lap") {
                m_lap = LapTexts {};
                m_lap.startTime = attribute(u"StartTime");
                return Role::lap;
            }
            return Role::other;
        case Role::creator:
            if (qn == u"Name" && first(cName))
                return readText(m_creatorName);
            if (qn == u"ProductId" && first(cProductId))
                return readText(m_productId);
            return Role::other;
        case Role::author:
            if (qn == u"Name" && first(cName))
                return readText(m_authorName);
            return Role::other;
        case Role::lap:
            return roleInLap(qn);
        case Role::averageHr:
            return qn == u"Value" && first(cValue) ? readText(m_lap.averageHr) : Role::other;
        case Role::maximumHr:
            return qn == u"Value" && first(cValue) ? readText(m_lap.maximumHr) : Role::other;
        case Role::track:
            m_lap.trackHasElements = true;
            m_point = PointTexts {};
            m_pointIsTrackpoint = qn == u"Trackpoint";
            return Role::trackElement;
        case Role::trackElement:
            if (qn == u"Time" && first(cTime))
                return readText(m_point.time);
            if (!m_pointIsTrackpoint)
                return Role::other;
            if (qn == u"Position" && first(cPosition))
                return Role::position;
            if (qn == u"HeartRateBpm" && first(cHeartRate))
                return Role::heartRate;
            if (qn == u"Extensions" && first(cExtensions))
                return Role::extensions;
            if (qn == u"Cadence" && first(cCadence))
                return readText(m_point.cadence);
            if (qn == u"AltitudeMeters" && first(cAltitude))
                return readText(m_point.altitude);
            if (qn == u"DistanceMeters" && first(cDistance))
                return readText(m_point.distance);
            return Role::other;
        case Role::position:
            if (qn == u"LatitudeDegrees" && first(cLatitude))
                return readText(m_point.lat);
            if (qn == u"LongitudeDegrees" && first(cLongitude))
                return readText(m_point.lon);
            return Role::other;
        case Role::heartRate:
            return qn == u"Value" && first(cValue) ? readText(m_point.hr) : Role::other;
        case Role::extensions:
            return isExtension(u"TPX") && first(cTpx) ? Role::tpx : Role::other;
        case Role::tpx:
            if (isExtension(u"Speed") && first(cSpeed))
                return readText(m_point.speed);
            if (isExtension(u"RunCadence") && first(cRunCadence))
                return readText(m_point.runCadence);
            if (isExtension(u"Watts") && first(cWatts))
                return readText(m_point.watts);
            return Role::other;
        case Role::other:
        case Role::text:
            return Role::other;
        }
        return Role::other;
    }

    Role roleInLap(QStringView qn)
    {
        if (qn == u"Track" && first(cTrack)) {
            m_lap.hasTrack = true;
            return Role::track;
        }
        if (qn == u"TotalTimeSeconds" && first(cTotalTime))
            return readText(m_lap.totalTime);
        if (qn == u"DistanceMeters" && first(cDistance))
            return readText(m_lap.distance);
        if (qn == u"MaximumSpeed" && first(cMaxSpeed))
            return readText(m_lap.maxSpeed);
        if (qn == u"Calories" && first(cCalories))
            return readText(m_lap.calories);
        if (qn == u"TriggerMethod" && first(cTrigger))
            return readText(m_lap.triggerMethod);
        if (qn == u"AverageHeartRateBpm" && first(cAverageHr))
            return Role::averageHr;
        if (qn == u"MaximumHeartRateBpm" && first(cMaximumHr))
            return Role::maximumHr;
        return Role::other;
    }

    // By qualified name, as written.
    std::optional<QString> attribute(QStringView qualified)
    {
        for (const QXmlStreamAttribute &a : m_reader.attributes())
            if (a.qualifiedName() == qualified) {
                if (a.value().size() > kMaxTcxValueChars) {
                    m_overlong = true;
                    return std::nullopt;
                }
                return a.value().toString();
            }
        return std::nullopt;
    }

    static Failure overlong()
    {
        return Failure(
            QStringLiteral("XML value read longer than %1 characters").arg(kMaxTcxValueChars),
            FailureKind::xmlTooLarge);
    }

    bool isExtension(QStringView local) const
    {
        return m_reader.namespaceUri() == QStringView(kTcxActivityExtensionNs)
            && m_reader.name() == local;
    }

    void start()
    {
        const Role role = roleOfChild();
        m_open.push_back(Frame {role, 0});
    }

    void end()
    {
        if (m_open.empty())
            return;
        const Role role = m_open.back().role;
        if (m_capture && m_open.size() == m_captureDepth)
            m_capture = nullptr;
        m_open.pop_back();
        if (m_failure)
            return;
        if (role == Role::trackElement) {
            m_lap.lastElementTime = m_point.time;
            if (m_pointIsTrackpoint && !m_lap.pointFailure) {
                try {
                    readTrackpoint(m_point, m_lap.series);
                } catch (const ParseError &e) {
                    m_lap.pointFailure = e.failure;
                }
            }
        } else if (role == Role::lap) {
            try {
                if (auto lap = finishLap(m_lap))
                    m_laps.push_back(std::move(*lap));
            } catch (const ParseError &e) {
                // The first failing lap is the document's failure; the rest is only checked
                // as XML.
                m_failure = e.failure;
                m_laps.clear();
            }
            m_lap = LapTexts {};
        }
    }

    TrainingSession session()
    {
        if (!m_activitySeen)
            fail(QStringLiteral("Activities without an Activity"), FailureKind::missingValue);
        if (m_failure)
            throw ParseError {*m_failure};
        if (m_laps.empty())
            fail(QStringLiteral("No lap with a track"), FailureKind::indexOutOfRange);
        const Device device(std::nullopt, m_productId, std::nullopt,
            parseManufacturer(m_authorName, m_creatorName), m_creatorName,
            QStringLiteral("unknown"));
        return sessionOf(rollUp(std::move(m_laps), m_sport), device, m_sport);
    }

    const QByteArray &m_bytes;
    qsizetype m_fed = 0;
    QXmlStreamReader m_reader;
    std::vector<Frame> m_open;
    qsizetype m_elements = 0;
    QString *m_capture = nullptr;
    size_t m_captureDepth = 0;
    bool m_overlong = false; // an attribute read passed kMaxTcxValueChars

    bool m_rootSeen = false;
    bool m_isTcx = false;
    bool m_activitiesSeen = false;
    bool m_activitySeen = false;
    QString m_sport, m_creatorName, m_productId, m_authorName;
    LapTexts m_lap;
    PointTexts m_point;
    bool m_pointIsTrackpoint = false;
    std::vector<Lap> m_laps;
    std::optional<Failure> m_failure;
};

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

Result<std::optional<TrainingSession>> parseTcxBytes(const QByteArray &utf8)
{
    return TcxReader(utf8).read();
}

Result<std::optional<TrainingSession>> parseTcx(const QString &text)
{
    if (text.size() > kMaxXmlChars)
        return Failure(QStringLiteral("XML document too large"), FailureKind::xmlTooLarge);
    return parseTcxBytes(text.toUtf8());
}

} // namespace velmora
