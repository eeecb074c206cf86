/*
 * Reads the bytes of a FIT file into one TrainingSession, in two walks over the same bytes. The
 * first walk decodes the session, lap and file-id messages and keeps only a hint per record; the
 * file type, the bounds and the mapped messages then decide whether there is something to import.
 * The laps are completed and sized from the hints before the second walk decodes the records
 * straight into them. Afterwards attachLaps hands the filled laps to their segments, and the
 * session's figures come from its single segment or, for several, from samples, laps and segment
 * totals. Notes and counts travel beside the result, so they are also given when the read fails.
 */
#include "features/import/fit/fit_parser.h"

#include "core/foundation/utils/date_utils.h"
#include "core/foundation/utils/number_stats.h"
#include "features/import/fit/fit_lap_samples.h"
#include "features/import/fit/fit_message_mapping.h"
#include "models/fit/fit_file.h"
#include "models/fit/profile/file_type.h"
#include "models/fit/profile/garmin_product.h"
#include "models/fit/profile/manufacturer.h"
#include "models/fit/profile/messages/file_id_message.h"
#include "models/fit/profile/messages/lap_message.h"
#include "models/fit/profile/messages/record_message.h"
#include "models/fit/profile/messages/session_message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

namespace velmora {
namespace {

constexpr int64_t kGarmin = 1;
constexpr int64_t kPolar = 123;

QString msText(const DateTime &t)
{
    return QString::number(t.millisecondsSinceEpoch());
}

// The division cuts toward zero, so 4.9 s counts as 4 and -0.9 s as 0. The limits below rest on
// this: "< 5" takes a gap of 4.9 s, and "> 2" needs at least 3 full seconds.
int64_t wholeSecondsBetween(const DateTime &from, const DateTime &to)
{
    return (to.microsecondsSinceEpoch() - from.microsecondsSinceEpoch()) / 1000000;
}

// FIT times count seconds from 1989-12-31 00:00 UTC.
int64_t fitSecondsToMicroseconds(uint32_t fitSeconds)
{
    // The 631,065,600 seconds from the Unix epoch to the FIT epoch, in microseconds. The seconds
    // are widened before the multiplication, since 32 bits would overflow after 4,294 seconds. FIT
    // second 1,000,000,000 becomes 1,631,065,600,000,000.
    constexpr int64_t kFitEpochUs = 631'065'600'000'000;
    return int64_t(fitSeconds) * 1'000'000 + kFitEpochUs;
}

// The line is written as it is, so a percent sign in an id is not taken for a format.
void diagnostic(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

// Gathers one series over all laps of all segments, leaving out entries without a value. A record
// held by two laps is counted twice. `pick` should return a reference, as the callers' `const auto
// &` does; by value it would copy a whole map per lap.
template<typename Pick>
std::vector<double> lapSampleValues(const std::vector<TrainingSubSession> &subs, Pick pick)
{
    std::vector<double> out;
    for (const auto &s : subs)
        for (const auto &lap : s.laps)
            for (const auto &[key, v] : pick(lap))
                if (v)
                    out.push_back(static_cast<double>(*v));
    return out;
}

// Stands in for the laps of a file that has none: one lap with the segment's id and whole span.
// The altitude figures copied here are replaced by deriveFigures once the records are filled in.
Lap lapFromSubSession(const TrainingSubSession &s)
{
    Lap lap(s.id, s.startTime, s.endTime, s.duration);
    lap.speedMax = s.speedMax;
    lap.speedAvg = s.speedAvg;
    lap.totalDistance = s.totalDistance;
    lap.caloriesTotal = s.caloriesTotal;
    lap.ascentTotal = s.ascentTotal;
    lap.descentTotal = s.descentTotal;
    lap.altitudeAverage = s.altitudeAverage;
    lap.altitudeMax = s.altitudeMax;
    lap.altitudeMin = s.altitudeMin;
    lap.hrAverage = s.hrAverage;
    lap.hrMax = s.hrMax;
    lap.powerAverage = s.powerAverage;
    lap.powerMax = s.powerMax;
    lap.triggerMethod = s.triggerMethod;
    lap.type = s.type.toLower();
    return lap;
}

// How long two spans share, in microseconds; at most 0 when they do not meet.
int64_t overlapUs(const Lap &lap, const TrainingSubSession &s)
{
    // Spans 0 to 100 and 90 to 200 share 10; spans 0 to 50 and 80 to 200 give -30, the gap between
    // them. The greatest value therefore finds the largest overlap and, where nothing overlaps,
    // the nearest span.
    return std::min(lap.endTime.microsecondsSinceEpoch(), s.endTime.microsecondsSinceEpoch())
        - std::max(lap.startTime.microsecondsSinceEpoch(), s.startTime.microsecondsSinceEpoch());
}

// Each lap goes to exactly one sub-session: the latest-starting one whose span takes it (a lap
// running up to 5 s past a segment's end still counts as that segment's). A lap no span takes
// (one that starts before its segment) goes to the segment it overlaps most, else the nearest,
// and that segment's span grows to hold it: no lap, and no record of it, is dropped.
// Laps are moved into their segments: each carries the sample series of its span.
std::vector<TrainingSubSession> attachLaps(
    std::vector<TrainingSubSession> subs, std::vector<Lap> laps, int &lapsOutside)
{
    // The count and the first id are taken now, because the laps are moved away before the
    // warnings use them.
    const size_t lapCount = laps.size();
    const QString firstLapId = laps.empty() ? QString() : laps.front().id;
    // subs.size() means "no owner"; it remains only when there are no segments at all.
    std::vector<size_t> ownerOf(laps.size(), subs.size());
    for (size_t at = 0; at < laps.size(); ++at) {
        Lap &lap = laps[at];
        std::optional<size_t> owner;
        // There is no break: a later match replaces an earlier one, which gives the
        // latest-starting segment when the segments come in time order.
        for (size_t i = 0; i < subs.size(); ++i) {
            const auto &s = subs[i];
            // A lap ending before the segment does gives zero or less and passes. With a segment
            // end of 10:00:00, a lap ending at 10:00:04.9 counts as 4 and fits, one ending at
            // 10:00:05 does not.
            if (lap.startTime >= s.startTime && wholeSecondsBetween(s.endTime, lap.endTime) < 5)
                owner = i;
        }
        if (!owner && !subs.empty()) {
            ++lapsOutside;
            size_t best = 0;
            // The strict comparison keeps the earlier segment on a tie.
            for (size_t i = 1; i < subs.size(); ++i)
                if (overlapUs(lap, subs[i]) > overlapUs(lap, subs[best]))
                    best = i;
            owner = best;
            // The span is widened in place, so the laps that follow are tested against the wider
            // span.
            auto &s = subs[best];
            if (lap.startTime < s.startTime)
                s.startTime = lap.startTime;
            if (s.endTime < lap.endTime)
                s.endTime = lap.endTime;
        }
        if (owner)
            ownerOf[at] = *owner;
    }
    // Each segment's laps are moved once into an array of their number: a lap takes a kilobyte.
    std::vector<std::vector<Lap>> byIndex(subs.size());
    // When one segment takes every lap, the whole array changes hands and no lap is moved singly.
    if (subs.size() == 1 && std::count(ownerOf.begin(), ownerOf.end(), 0) == ptrdiff_t(lapCount)) {
        byIndex[0] = std::move(laps);
    } else {
        // The exact room is reserved first, so push_back never moves laps to a larger block.
        for (size_t i = 0; i < subs.size(); ++i)
            byIndex[i].reserve(size_t(std::count(ownerOf.begin(), ownerOf.end(), i)));
        for (size_t at = 0; at < laps.size(); ++at)
            if (ownerOf[at] < subs.size())
                byIndex[ownerOf[at]].push_back(std::move(laps[at]));
        // Swapping with an empty vector releases the memory of the moved-from laps at once;
        // clear() would keep the capacity.
        std::vector<Lap>().swap(laps);
    }
    for (size_t i = 0; i < subs.size(); ++i) {
        auto &s = subs[i];
        auto &mine = byIndex[i];
        for (auto &lap : mine)
            lap.subSessionId = s.id;
        // A segment without laps is only reported; it stays in the result with an empty list.
        if (mine.empty())
            diagnostic(QStringLiteral("warning: No laps for session: ") + s.id);
        // Said for each segment that does not hold all laps: three laps split two and one print it
        // twice, which is normal for a file of several sports.
        if (mine.size() != lapCount && lapCount > 0)
            diagnostic(QStringLiteral(
                "warning: laps and sub sessions do not match: %1 %2, session: %3, lap: %4")
                           .arg(mine.size())
                           .arg(lapCount)
                           .arg(s.id, firstLapId));
        // The altitude average is taken over the laps' averages, each lap weighing the same
        // whatever its length: 100 m and 200 m give 150 m.
        std::vector<double> alt, altMax, altMin;
        int64_t calories = 0;
        for (const auto &lap : mine) {
            calories += lap.caloriesTotal;
            alt.push_back(lap.altitudeAverage);
            altMax.push_back(lap.altitudeMax);
            altMin.push_back(lap.altitudeMin);
        }
        // Zero is read as "not given" here and for the altitudes below, so a figure the segment
        // brought itself is kept.
        if (s.caloriesTotal == 0)
            s.caloriesTotal = calories;
        if (s.altitudeAverage == 0)
            s.altitudeAverage = getAverageForNumberList(alt);
        if (s.altitudeMax == 0)
            s.altitudeMax = getMaxForNumberList(altMax);
        if (s.altitudeMin == 0)
            s.altitudeMin = getMinForNumberList(altMin);
        // Must stay last, as the figures above are read from `mine`.
        s.laps = std::move(mine);
    }
    return subs;
}

// The FIT files chained after the first one (each whole file follows the CRC of the one
// before): counted, each checked by a walk of its own that decodes nothing; the first that fails
// ends the count, as where the next one starts is then unknown. Bytes after a file that are no
// FIT header are not looked at.
void noteChainedFiles(const QByteArray &bytes, FitReadNotes &notes)
{
    // Gives the offset just past the file that starts at `at`, or none when no FIT header stands
    // there. The end may lie beyond the buffer; the caller has to compare.
    auto fileEnd = [&bytes](qsizetype at) -> std::optional<qsizetype> {
        if (bytes.size() - at < 12)
            return std::nullopt;
        // Byte 0 holds the header's size, bytes 4 to 7 the size of the data in little-endian
        // order, and bytes 8 to 11 the text ".FIT"; hence the minimum of 12 bytes.
        const auto *d = reinterpret_cast<const uchar *>(bytes.constData() + at);
        if (d[0] < 12 || std::memcmp(d + 8, ".FIT", 4) != 0)
            return std::nullopt;
        const uint32_t records
            = uint32_t(d[4]) | uint32_t(d[5]) << 8 | uint32_t(d[6]) << 16 | uint32_t(d[7]) << 24;
        // Header, data and the two CRC bytes: a 14-byte header with 1,000 bytes of data ends at
        // offset 1,016 from its start.
        return at + qsizetype(d[0]) + qsizetype(records) + 2;
    };
    const std::optional<qsizetype> first = fileEnd(0);
    if (!first)
        return;
    // Each file takes at least 14 bytes (a 12-byte header and the CRC), so `at` moves forward on
    // every turn. If the first file already claims more than the buffer holds, the loop does not
    // run.
    for (qsizetype at = *first; at < bytes.size();) {
        const std::optional<qsizetype> end = fileEnd(at);
        if (!end)
            return;
        ++notes.chainedFiles;
        // The declared end is cut to the buffer so that the view below never reaches past it; a
        // file cut this way is counted as damaged even if its walk succeeds.
        const qsizetype size = std::min(*end, bytes.size()) - at;
        // fromRawData copies nothing: the view is valid only while `bytes` lives, which covers
        // this walk.
        const auto checked = FitFile::walk(
            QByteArray::fromRawData(bytes.constData() + at, size),
            [](const RecordHeader &, const DataMessage &) -> VoidResult { return {}; }, true,
            [](const FitRecordHead &) { return FitHeadChoice::skip; });
        if (checked.isFailure() || *end > bytes.size()) {
            ++notes.chainedDamaged;
            return;
        }
        at = *end;
    }
}

} // namespace

// A workout file passes here on purpose of the caller's later check: parseFit reports it as a plan
// when it holds no session message. An absent type is refused.
bool isValidFile(std::optional<int64_t> fileType)
{
    if (!fileType)
        return false;
    const auto type = fileTypeFromValue(*fileType);
    return type == FileType::activity || type == FileType::workout;
}

// Product numbers are looked up only under Garmin; with another maker, or a number the table does
// not know, the name is "unknown".
QString parseProductName(std::optional<int64_t> product, std::optional<int64_t> manufacturer)
{
    if (manufacturer == kGarmin && product) {
        const auto p = garminProductFromValue(*product);
        if (p != GarminProduct::unknown)
            return toText(p);
    }
    return QStringLiteral("unknown");
}

// The maker's text becomes the session's source when no integration is named, and parseFit
// compares that source with "garmin" and "polar". Changing a spelling here would switch off those
// branches. An absent maker equals neither number and stays "unknown".
Device parseDevice(const std::optional<FileIdMessage> &fileId)
{
    const QString unknown = QStringLiteral("unknown");
    if (!fileId)
        return Device(std::nullopt, QStringLiteral("-1"), std::nullopt, unknown, unknown, unknown);
    const auto maker = fileId->manufacturer();
    QString manufacturer = unknown;
    if (maker == kGarmin)
        manufacturer = QStringLiteral("garmin");
    else if (maker == kPolar)
        manufacturer = QStringLiteral("polar");
    // A product name written in the file wins over the one looked up by number.
    const QString product
        = fileId->productName().value_or(parseProductName(fileId->product(), maker));
    return Device(std::nullopt, QStringLiteral("-1"), std::nullopt, manufacturer, product, unknown);
}

// With a creation time of 1700000000000 ms, Garmin gives "1700000000000", another maker with
// serial 12345 gives "1700000000000_12345", and one without a serial gets the file type or "null"
// as its second part. Polar instead joins sport and first start, such as "running_1700000000000".
// No result means no id can be formed, and parseFit then imports nothing.
std::optional<QString> createIdFromFileIdMessage(
    const std::optional<FileIdMessage> &fileId, const std::vector<TrainingSubSession> &subs)
{
    if (!fileId)
        return std::nullopt;
    const auto maker = fileId->manufacturer();
    if (maker == kPolar && !subs.empty()) {
        // A segment named only by its sport number keeps the id it always had.
        const TrainingSubSession &first = subs.front();
        const QString idType = first.id.startsWith(QLatin1String("Unknown_"))
            ? QStringLiteral("unknown")
            : first.type;
        return idType + QLatin1Char('_') + msText(first.startTime);
    }
    // A file without time_created is named after its first segment's start, never "null".
    QString created;
    if (auto t = fileId->timeCreated())
        created = msText(*t);
    else if (!subs.empty())
        created = msText(subs.front().startTime);
    else
        return std::nullopt;
    if (maker == kGarmin)
        return created;
    if (auto serial = fileId->serialNumber())
        return created + QLatin1Char('_') + QString::number(*serial);
    return created + QLatin1Char('_')
        + (fileId->type() ? QString::number(*fileId->type()) : QStringLiteral("null"));
}

Result<std::optional<TrainingSession>> parseFitBytes(const QByteArray &bytes)
{
    return parseFit(bytes);
}

// There are three outcomes: a failure, an empty optional when there is nothing to import, and a
// session. The file type is judged before faults in single sessions or laps, so a file of another
// kind gives the empty result and not their failure. `counts` and `notes` may be null.
Result<std::optional<TrainingSession>> parseFit(const QByteArray &bytes,
    const std::optional<QString> &idFromIntegration, const std::optional<QString> &integration,
    FitReadCounts *counts, FitReadNotes *notes)
{
    FitReadNotes noted;
    // Said whatever the read gives, the notes of a failed read included.
    struct Hand
    {
        // The destructor copies the notes at every return below. `noted` has to be declared before
        // `hand`: locals are destroyed in reverse order, so it still exists at that moment.
        FitReadNotes &from;
        FitReadNotes *to;
        ~Hand()
        {
            if (to)
                *to = from;
        }
    } hand {noted, notes};
    FitReadCounts spent;
    // The first walk decodes only the few messages that shape the session; of each record it
    // keeps a hint (time and series, read from its header and definition) and decodes nothing.
    // They are mapped once the file-id said the file is an activity.
    std::optional<FileIdMessage> fileId;
    // Kept unmapped, because a session without a start time matters only if the file turns out to
    // be an activity.
    std::vector<SessionMessage> sessionMessages;
    // A lap takes a kilobyte: gathered in blocks, so that no doubling of one array holds three
    // times the laps at once, then moved once into an array of their number.
    std::deque<Lap> lapsRead;
    // The first lap that cannot be mapped is remembered and not returned at once, as the file-id
    // may still follow; later laps are then no longer mapped.
    std::optional<Failure> lapFailure;
    std::vector<FitRecordHint> hints;
    // A first guess of one record per 16 bytes, capped by the record bound: 1.6 MB reserves
    // 100,000 hints, 3.2 MB and more reserve 200,000. A denser file merely makes the vector grow.
    hints.reserve(size_t(std::min<int64_t>(bytes.size() / 16, kMaxFitRecordMessages)));
    // The chooser can only return a choice, so the reason for a stop is carried out of the walk
    // here.
    std::optional<Failure> refused;
    auto tooMany = [](const QString &what, int64_t bound) {
        return Failure(QStringLiteral("FIT file has more than %1 %2").arg(bound).arg(what),
            FailureKind::fitTooLarge);
    };
    // Records of one definition share its series: worked out once per definition.
    int64_t seriesDefinition = -1;
    uint32_t seriesBits = 0;
    // Known once the file-id is read, which mostly comes first.
    bool notAnActivity = false;
    const auto choose = [&](const FitRecordHead &head) {
        if (head.globalId != RecordMessage::kGlobalId)
            return FitHeadChoice::decode;
        if (notAnActivity)
            return FitHeadChoice::skip;
        // Checked before the hint is added: 200,000 records pass and the next one ends the walk.
        if (int64_t(hints.size()) >= kMaxFitRecordMessages) {
            refused = tooMany(QStringLiteral("records"), kMaxFitRecordMessages);
            return FitHeadChoice::stop;
        }
        if (head.definitionNumber != seriesDefinition) {
            seriesDefinition = head.definitionNumber;
            seriesBits = fitRecordSeries(*head.definition);
        }
        // A record without a time gets 0, the Unix epoch, just as the filling step keys it; both
        // steps thus place it in the same lap.
        hints.push_back({head.fitTime ? fitSecondsToMicroseconds(*head.fitTime) : 0, seriesBits});
        return FitHeadChoice::skip;
    };
    ++spent.walks;
    auto read = FitFile::walk(
        bytes,
        [&](const RecordHeader &, const DataMessage &message) -> VoidResult {
            ++spent.messagesDecoded;
            if (message.isGeneric() || notAnActivity)
                return {};
            if (auto m = SessionMessage::from(message)) {
                if (int64_t(sessionMessages.size()) >= kMaxFitSessions)
                    return tooMany(QStringLiteral("sessions"), kMaxFitSessions);
                sessionMessages.push_back(std::move(*m));
            } else if (auto l = LapMessage::from(message)) {
                if (int64_t(lapsRead.size()) >= kMaxFitLaps)
                    return tooMany(QStringLiteral("laps"), kMaxFitLaps);
                // Laps after a failed one are dropped, since the remembered failure ends the
                // import anyway.
                if (lapFailure)
                    return {};
                auto lap = fromLapMessage(*l);
                if (lap.isFailure())
                    lapFailure = lap.error();
                else
                    lapsRead.push_back(std::move(lap.value()));
            } else if (!fileId) {
                // The first file-id is the one that counts. Messages read before it have already
                // been gathered, which is why the type is tested again after the walk.
                fileId = FileIdMessage::from(message);
                notAnActivity = fileId && !isValidFile(fileId->type());
            }
            return {};
        },
        true, choose);
    // Handed over before the first return, so a refused or failed read still tells its work.
    if (counts)
        *counts = spent;
    // Asked before the walk's own result, because this failure names the bound that was passed.
    if (refused)
        return *refused;
    if (read.isFailure())
        return read.error();
    if (!fileId || !isValidFile(fileId->type()))
        return std::optional<TrainingSession>();
    // A plan or an empty file holds no activity: nothing to import, and the user is told why.
    if (sessionMessages.empty()) {
        // type() holds a value here, as isValidFile refuses an absent one.
        if (fileTypeFromValue(*fileId->type()) == FileType::workout) {
            noted.holds = FitReadNotes::Holds::workout;
            return std::optional<TrainingSession>();
        }
        // A file with laps or records but no session message is not empty: it goes on and fails
        // below. A lap that could not be mapped counts as content too.
        if (lapsRead.empty() && !lapFailure && hints.empty()) {
            noted.holds = FitReadNotes::Holds::nothing;
            return std::optional<TrainingSession>();
        }
    }
    // Chained files are only noted; a damaged one does not stop the import of the first.
    noteChainedFiles(bytes, noted);

    const Device device = parseDevice(fileId);
    // A named integration replaces the maker as source, and with it decides whether the Polar and
    // Garmin steps below apply.
    const QString source = integration.value_or(device.manufacturer());

    std::vector<TrainingSubSession> subs;
    for (const SessionMessage &m : sessionMessages) {
        auto s = fromSessionMessage(m);
        if (s.isFailure())
            return s.error();
        subs.push_back(std::move(s.value()));
    }
    if (lapFailure)
        return *lapFailure;
    std::vector<Lap> laps;
    // One more place for the lap that may be added below. The two additions exclude each other:
    // one needs laps, the other needs none.
    laps.reserve(lapsRead.size() + 1);
    for (Lap &lap : lapsRead)
        laps.push_back(std::move(lap));
    std::deque<Lap>().swap(lapsRead);

    if (subs.empty())
        return Failure(
            QStringLiteral("FIT file without session message"), FailureKind::invalidArgument);

    // Has to run before attachLaps widens a segment: the id may contain the first segment's start
    // and should use the one from its session message.
    const auto id = idFromIntegration ? idFromIntegration : createIdFromFileIdMessage(fileId, subs);
    if (!id)
        return std::optional<TrainingSession>();

    // Polar laps may stop short of the session's end; the rest becomes a lap of its own. Last lap
    // end 10:00:00 and session end 10:00:03 add a lap of 3 s, while a rest of 2.9 s counts as 2
    // and adds none. Without this lap, later records would go to the nearest existing one.
    if (source == QLatin1String("polar") && !laps.empty()) {
        const DateTime lastLapEnd = laps.back().endTime;
        const DateTime sessionEnd = subs.back().endTime;
        if (wholeSecondsBetween(lastLapEnd, sessionEnd) > 2)
            laps.emplace_back(msText(lastLapEnd), lastLapEnd, sessionEnd,
                Duration::microseconds(
                    sessionEnd.microsecondsSinceEpoch() - lastLapEnd.microsecondsSinceEpoch()));
    }
    // Records can only be stored in laps, so a file without any gets one over its first segment.
    if (laps.empty())
        laps.push_back(lapFromSubSession(subs.front()));
    // The record messages, decoded once in a second walk; the file's CRC was checked by the
    // first.
    const FitRecordWalk records
        = [&](const std::function<VoidResult(const DataMessage &, uint32_t)> &each) {
              ++spent.walks;
              // The chooser sees each record's definition just before the record is decoded.
              int64_t definition = -1;
              // Set by the chooser and read by the message callback, this carries the series of
              // the current record from one to the other.
              uint32_t series = 0;
              return FitFile::walk(
                  bytes,
                  [&](const RecordHeader &, const DataMessage &message) -> VoidResult {
                      ++spent.messagesDecoded;
                      // Field descriptions are decoded whatever the chooser says.
                      return message.globalId() == RecordMessage::kGlobalId ? each(message, series)
                                                                            : VoidResult();
                  },
                  false,
                  [&](const FitRecordHead &head) {
                      if (head.globalId != RecordMessage::kGlobalId)
                          return FitHeadChoice::skip;
                      if (head.definitionNumber != definition) {
                          definition = head.definitionNumber;
                          series = fitRecordSeries(*head.definition);
                      }
                      return FitHeadChoice::decode;
                  });
          };
    // The list of laps must be complete by now: sizes are kept by lap index, and the filling step
    // reserves by them only if their number matches the laps.
    FitLapSizes sizes = sizeLapsFromHints(laps, hints);
    // The hints are released before the second walk starts to allocate samples.
    std::vector<FitRecordHint>().swap(hints);
    auto filled = fillLapsWithRecords(std::move(laps), sizes, records);
    if (counts)
        *counts = spent;
    if (filled.isFailure())
        return filled.error();
    // The segments' own figures are read from `subs` below; only the copies carry laps.
    auto withLaps = attachLaps(subs, std::move(filled.value()), noted.lapsOutsideTheirSessions);
    // A segment widened to hold its laps gives the session its span.
    for (size_t i = 0; i < subs.size(); ++i) {
        // Both lists have the same segments in the same order, as attachLaps works on a copy of
        // `subs` and returns it.
        subs[i].startTime = withLaps[i].startTime;
        subs[i].endTime = withLaps[i].endTime;
    }

    const auto &first = subs.front();
    const auto &last = subs.back();
    // The duration runs from the first start to the last end, pauses between segments included:
    // 10:00 to 10:30 and 10:35 to 11:00 give 60 minutes, not 55.
    TrainingSession session(*id, QString(), source, dateOnly(first.startTime), first.startTime,
        last.endTime,
        Duration::microseconds(
            last.endTime.microsecondsSinceEpoch() - first.startTime.microsecondsSinceEpoch()));
    session.device = device;
    session.sessions = std::move(withLaps);
    const auto &attached = session.sessions;
    // With one segment its own figures are taken over; with several, the averages and extremes are
    // worked out anew.
    if (attached.size() == 1) {
        const auto &only = attached.front();
        session.type = parseFitSport(only.type);
        session.powerAverage = only.powerAverage;
        session.powerMax = only.powerMax;
        session.cadenceAverage = only.cadenceAverage;
        session.cadenceMax = only.cadenceMax;
        session.speedAvg = only.speedAvg;
        session.speedMax = only.speedMax;
        session.hrAverage = only.hrAverage;
        session.hrMax = only.hrMax;
        session.altitudeAverage = only.altitudeAverage;
        session.altitudeMax = only.altitudeMax;
        session.altitudeMin = only.altitudeMin;
        // Minutes per kilometre from km/h: 12 km/h gives 5. Without a speed the pace is 0, which
        // avoids a division by zero.
        session.paceAverage = only.speedAvg > 0 ? 60.0 / only.speedAvg : 0.0;
        session.paceMax = only.speedMax > 0 ? 60.0 / only.speedMax : 0.0;
        session.caloriesTotal = first.caloriesTotal;
        session.ascentTotal = first.ascentTotal;
        session.descentTotal = first.descentTotal;
        session.totalDistance = first.totalDistance;
    } else {
        session.type = QStringLiteral("multisport");
        // Averages run over the samples and not over the segments' averages, so a segment with
        // more samples weighs more.
        const auto power = lapSampleValues(
            attached, [](const Lap &l) -> const auto & { return l.powerSamples; });
        const auto cadence = lapSampleValues(
            attached, [](const Lap &l) -> const auto & { return l.cadenceSamples; });
        const auto speed = lapSampleValues(
            attached, [](const Lap &l) -> const auto & { return l.speedSamples; });
        const auto hr = lapSampleValues(
            attached, [](const Lap &l) -> const auto & { return l.hrSamples; });
        const auto alt = lapSampleValues(
            attached, [](const Lap &l) -> const auto & { return l.altitudeSamples; });
        session.powerAverage = getAverageForNumberList(power);
        session.powerMax = getMaxForNumberList(power);
        session.cadenceAverage = getAverageForNumberList(cadence);
        session.cadenceMax = getMaxForNumberList(cadence);
        session.speedAvg = getAverageForNumberList(speed);
        session.speedMax = getMaxForNumberList(speed);
        // The cast cuts the fraction: an average of 142.8 is stored as 142.
        session.hrAverage = static_cast<int64_t>(getAverageForNumberList(hr));
        session.hrMax = static_cast<int64_t>(getMaxForNumberList(hr));
        session.altitudeAverage = getAverageForNumberList(alt);
        session.altitudeMax = getMaxForNumberList(alt);
        session.altitudeMin = getMinForNumberList(alt);
        std::vector<double> paceAvg, paceMax;
        // A pace of 0 means the lap has no speed; it is left out so that it does not pull the
        // average down: 5, 0 and 6 give 5.5.
        for (const auto &s : attached)
            for (const auto &lap : s.laps) {
                if (lap.paceAverage > 0)
                    paceAvg.push_back(lap.paceAverage);
                if (lap.paceMax > 0)
                    paceMax.push_back(lap.paceMax);
            }
        session.paceAverage = getAverageForNumberList(paceAvg);
        session.paceMax = getMaxForNumberList(paceMax);
        // Totals are summed from the segments as their messages gave them, not from the copies
        // that attachLaps completed.
        for (const auto &s : subs) {
            session.caloriesTotal += s.caloriesTotal;
            session.ascentTotal += s.ascentTotal;
            session.descentTotal += s.descentTotal;
            session.totalDistance += s.totalDistance;
        }
    }
    // These three are summed only when the source is "garmin"; for any other source the session
    // gets 0, though its segments keep their own values.
    double load = 0, aerobic = 0, anaerobic = 0;
    if (source == QLatin1String("garmin"))
        for (const auto &s : subs) {
            load += s.exerciseLoad;
            aerobic += s.aerobicTrainingEffect;
            anaerobic += s.anaerobicTrainingEffect;
        }
    session.exerciseLoad = load;
    session.aerobicTrainingEffect = aerobic;
    session.anaerobicTrainingEffect = anaerobic;
    return std::optional<TrainingSession>(std::move(session));
}

} // namespace velmora
