/*
 * Writes a folder that looks like years of use by one athlete, and reuses it on later runs. A real
 * start of the application lays the folder out; then dashboards, nights, days, sessions and tags
 * are written through the program's own repositories, with the sessions made as FIT bytes and read
 * by the importer. Training and health values follow from an index, the scale and the current
 * date, not from random numbers. A marker file written at the very end records the counts, and
 * whether it can be opened decides if the set is made again.
 */
#include "tenyear_dataset.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/import/fit/fit_parser.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/tag_store/data/abstract_tag.h"
#include "features/tag_store/data/tag_entity.h"
#include "shell/app/startup_initialization_steps.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_repository.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/settings/velmora_directories.h"
#include "stores/training/data/training_session_repository.h"
#include "views/session_details/view/session_details_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmora {
namespace {

// Threads in writeSessions, each with a save batch of its own over the one shared repository.
constexpr int kWorkers = 3;
constexpr int kTagEvery = 20; // 5 % of the sessions
const QStringList kTagNames {
    QStringLiteral("Race"), QStringLiteral("Intervals"), QStringLiteral("Easy")};

// The name holds both scale figures, for example tenyear-40-30.ready. A folder made at another
// scale therefore has no matching marker, and ensureTenYearDataset makes the set again from an
// emptied folder.
QString readyMarker(const QString &documents, const TenYearScale &scale)
{
    return QDir(documents).filePath(
        QStringLiteral("tenyear-%1-%2.ready").arg(scale.sessions).arg(scale.days));
}

/// The profile of a user past onboarding, so start-up goes straight to the home page.
AthleteSettings completedProfile()
{
    AthleteSettingsChanges changes;
    changes.maxHeartRate = int64_t(188);
    changes.ftp = int64_t(260);
    changes.onboardingCompleted = true;
    return AthleteSettings::defaultSettings().copyWith(changes);
}

// Stands in for the stored settings while makeDataset writes: loading gives the completed profile
// each time, and the saving methods report success and keep nothing. Services that ask the
// registry for the athlete thus see a maximum heart rate of 188 and an FTP of 260 throughout.
class FixedAthleteSettings final : public AbstractAthleteSettingsRepository
{
public:
    Result<AthleteSettings> loadAthleteSettings() override { return completedProfile(); }
    VoidResult saveAthleteSettings(const AthleteSettings &) override { return {}; }
    VoidResult updatePowerZonesFromGarmin(const ZoneSets<PowerZone> &, int64_t) override
    {
        return {};
    }
    VoidResult updateHeartRateZonesFromGarmin(const ZoneList<HeartRateZone> &, int64_t) override
    {
        return {};
    }
};

struct Folders
{
    QString data, settings;
};

/// One start of the real window over the empty folder: it lays out the data folder and opens
/// both stores at their current versions. The profile is stored past onboarding.
Result<Folders> layOutFolder(const QString &documents)
{
    ServiceRegistry registry;
    Folders folders;
    {
        auto app = std::make_unique<VelmoraApp>(
            std::make_shared<StartupInitializationSteps>(tenYearStartupStores(documents)),
            registry);
        app->resize(1200, 800);
        app->show();
        QEventLoop loop;
        // Connected before the state is checked. If start-up already finished inside show(), the
        // signal has been and gone, and entering the loop would wait out the whole 120 s; the
        // check below skips it then.
        QObject::connect(app.get(), &VelmoraApp::initialized, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timer still pending when the function
        // leaves this block is dropped with the loop.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (!app->isInitialized())
            loop.exec();
        if (!app->isInitialized())
            return Failure(QStringLiteral("start-up did not finish within 120 s"));
        // Read while the registry is still filled; it is emptied further down, and just these two
        // paths leave the function.
        folders.data = getVelmoraAppDirectory(registry);
        folders.settings = getVelmoraSettingsDirectory(registry);
        if (auto profile = registry.tryFind<AbstractAthleteSettingsRepository>())
            (void)profile->saveAthleteSettings(completedProfile());
        // The window goes first, then the background work, then the registry. makeDataset opens
        // stores in the same folder next, so nothing from this start may still be using them.
        app.reset();
    }
    BackgroundWork::instance().drain();
    registry.clear();
    if (folders.data.isEmpty() || folders.settings.isEmpty())
        return Failure(QStringLiteral("start-up named no data folder"));
    return folders;
}

// What one session will be, before its bytes exist. planSession derives it from the index, the
// scale and the date alone, so the workers can plan in any order and still get the same set.
// startMs is in milliseconds since the Unix epoch, the lengths are in seconds.
struct SessionPlan
{
    QString id;
    bool ride = false;
    int seconds = 0;
    int lapSeconds = 0;
    int64_t startMs = 0;
};

/// Sessions spread over the days, up to three a day (06:00, 11:00, 16:00): three runs of about
/// an hour to every ride, one ride in ten 2-6 hours; one 6-hour ride 20 sessions from the end.
SessionPlan planSession(int i, const TenYearScale &scale, const QDate &today)
{
    SessionPlan plan;
    // With 40 sessions this is index 20. With 20 or fewer it falls back to index 0, so a non-empty
    // set has a long ride in any case.
    const int longRide = std::max(0, scale.sessions - 20);
    plan.ride = i % 4 == 0 || i == longRide;
    plan.id = i == longRide ? tenYearLongRideId()
                            : QStringLiteral("tenyear-%1").arg(i, 5, 10, QChar(u'0'));
    // The middle case takes rides whose index is a multiple of 40 and steps their length by half
    // an hour: index 40 gives 9000 s, index 320 gives 21600 s, and index 360 starts again at 7200
    // s. The rest last 60 to 66 minutes.
    if (i == longRide)
        plan.seconds = 6 * 3600;
    else if (plan.ride && (i / 4) % 10 == 0)
        plan.seconds = 7200 + ((i / 40) % 9) * 1800;
    else
        plan.seconds = 3600 + (i % 7) * 60;
    plan.lapSeconds = plan.ride ? 720 : 300;
    // Maps index 0 to the oldest day and the last index to today. With 40 sessions over 30 days,
    // index 20 gives -29 + 580 / 39 = -15 days. The 64-bit product cannot overflow for int inputs,
    // and the divisor is at least 1 for a set of one session.
    const QDate day = today.addDays(
        -(scale.days - 1) + int64_t(i) * (scale.days - 1) / std::max(1, scale.sessions - 1));
    // The hour follows the index modulo 3, so up to three neighbours on one day get different
    // hours; the minute varies too. Index 4 starts at 11:28.
    plan.startMs = DateTime::fromLocalDate(day, QTime(6 + (i % 3) * 5, (i * 7) % 60))
                       .millisecondsSinceEpoch();
    return plan;
}

/// FIT bytes written straight, without the message builder (which costs more than the rest of a
/// save): file id, a record a second with position, heart rate, cadence, distance, speed, power
/// and altitude, laps, and the session's totals.
class RawFit
{
public:
    // Writes a definition message: header, reserved byte, byte order, global message number, then
    // number, size and base type per field. Data messages that follow start with the local number
    // and must put their values in exactly this order and size; nothing here checks that, and one
    // byte too many shifts all that comes after.
    void define(
        uint8_t local, uint16_t global, std::initializer_list<std::array<uint8_t, 3>> fields)
    {
        put8(0x40 | local);
        put8(0);
        put8(0); // little-endian
        put16(global);
        put8(uint8_t(fields.size()));
        for (const auto &f : fields)
            for (uint8_t b : f)
                put8(b);
    }
    void put8(uint8_t v) { m_data.append(char(v)); }
    // Low byte first, to match the byte order that define() announces; put32 builds on it with the
    // low half first.
    void put16(uint16_t v)
    {
        put8(uint8_t(v));
        put8(uint8_t(v >> 8));
    }
    void put32(uint32_t v)
    {
        put16(uint16_t(v));
        put16(uint16_t(v >> 16));
    }
    // Fills a fixed-size text field: longer text is cut at size, shorter text is padded with
    // zeros. "Road" in 16 bytes is 4 letters and 12 zeros.
    void putText(const char *text, int size)
    {
        const int n = int(std::strlen(text));
        for (int i = 0; i < size; ++i)
            put8(i < n ? uint8_t(text[i]) : 0);
    }
    // Puts the 14-byte header before the collected messages and the 2-byte checksum after them,
    // which is the 16 bytes reserved on top of the data. The messages are left as they are.
    QByteArray finish() const
    {
        QByteArray file;
        file.reserve(m_data.size() + 16);
        auto add8 = [&](uint8_t v) { file.append(char(v)); };
        add8(14);
        add8(0x20);
        add8(uint8_t(2132 & 0xff));
        add8(uint8_t(2132 >> 8));
        // Counts the messages alone, without the header or the closing checksum, as the FIT header
        // requires.
        const uint32_t size = uint32_t(m_data.size());
        for (int b = 0; b < 4; ++b)
            add8(uint8_t(size >> (8 * b)));
        file.append(".FIT", 4);
        // Taken at this point, it covers the 12 header bytes before it. The file checksum below
        // covers everything written so far, the header's own checksum included, so the order of
        // these steps matters.
        const uint16_t headerCrc = crc(file);
        add8(uint8_t(headerCrc));
        add8(uint8_t(headerCrc >> 8));
        file.append(m_data);
        const uint16_t fileCrc = crc(file);
        add8(uint8_t(fileCrc));
        add8(uint8_t(fileCrc >> 8));
        return file;
    }

private:
    // The FIT checksum, worked out half a byte at a time so that a 16-entry table is enough: each
    // byte takes two steps, the low half first and then the high half. Swapping the halves would
    // give another sum.
    static uint16_t crc(const QByteArray &bytes)
    {
        static constexpr uint16_t table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00,
            0x2800, 0xE401, 0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
        uint16_t c = 0;
        for (char ch : bytes) {
            const auto byte = uint8_t(ch);
            uint16_t t = table[c & 0xF];
            c = uint16_t(((c >> 4) & 0x0FFF) ^ t ^ table[byte & 0xF]);
            t = table[c & 0xF];
            c = uint16_t(((c >> 4) & 0x0FFF) ^ t ^ table[(byte >> 4) & 0xF]);
        }
        return c;
    }
    QByteArray m_data;
};

// FIT base type codes for define(). The high bit marks types of more than one byte, whose byte
// order follows the definition. A value of type kUint32z is absent when it is 0, while the plain
// unsigned types use all bits set for that.
constexpr uint8_t kEnum = 0x00, kUint8 = 0x02, kUint16 = 0x84, kSint32 = 0x85, kUint32 = 0x86,
                  kText = 0x07, kUint32z = 0x8C;

// Writes the file id, the definitions, one record a second with a lap message after each stretch,
// and the session message last, when the total distance is known. The index shifts the curves and
// the route, so sessions differ while the same plan and index give the same bytes.
QByteArray sessionFitBytes(const SessionPlan &plan, int i)
{
    // FIT counts seconds from the end of 1989, 631065600 s after the Unix epoch: 1714543200
    // becomes 1083477600.
    const uint32_t start = uint32_t(plan.startMs / 1000 - 631065600);
    RawFit fit;
    // The file id has to come first in a FIT file. The values below follow the order of these
    // fields; type 4 says that the file is an activity.
    fit.define(0, 0,
        {{{0, 1, kEnum}}, {{1, 2, kUint16}}, {{2, 2, kUint16}}, {{3, 4, kUint32z}},
            {{4, 4, kUint32}}});
    fit.put8(0);
    fit.put8(4);
    fit.put16(1);
    fit.put16(3121);
    fit.put32(123456789);
    fit.put32(start);
    // A record is 26 bytes of fields after its header byte, so an hour takes 97,200 bytes. Local
    // types 1 and 2 are defined once here and stay in force for the whole loop.
    fit.define(1, 20,
        {{{253, 4, kUint32}}, {{0, 4, kSint32}}, {{1, 4, kSint32}}, {{3, 1, kUint8}},
            {{4, 1, kUint8}}, {{5, 4, kUint32}}, {{6, 2, kUint16}}, {{7, 2, kUint16}},
            {{78, 4, kUint32}}});
    fit.define(2, 19,
        {{{253, 4, kUint32}}, {{2, 4, kUint32}}, {{7, 4, kUint32}}, {{9, 4, kUint32}},
            {{11, 2, kUint16}}, {{15, 1, kUint8}}, {{19, 2, kUint16}}});
    // FIT stores degrees as signed 32-bit fractions of a half turn: 180 degrees are 2^31 units, so
    // 60.10 degrees become 717020929.
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    // Routes start from a few dozen places and head off in one of eight directions.
    const double lat0 = 60.10 + (i % 23) * 0.004, lon0 = 24.80 + (i % 31) * 0.006;
    const double heading = (i % 8) * 0.785;
    double distance = 0, lapStartDistance = 0;
    const int lapSeconds = plan.lapSeconds;
    for (int t = 0; t < plan.seconds; ++t) {
        // A slow swing with a period of about 31 minutes, shifted by the index. It keeps rides
        // between 6 and 10 m/s and runs between 2.8 and 3.6 m/s.
        const double wave = std::sin((t + i * 37) / 300.0);
        const double speed = plan.ride ? 8.0 + 2.0 * wave : 3.2 + 0.4 * wave;
        // Summing the speed over one-second steps keeps distance, speed and position in agreement,
        // since the position below is derived from the same sum.
        distance += speed;
        const double metres = distance;
        // Metres to degrees: about 111,320 m to a degree of latitude, and about half as much to a
        // degree of longitude near 60 degrees north, where the routes lie.
        const double lat = lat0 + std::cos(heading) * metres / 111320.0;
        const double lon = lon0 + std::sin(heading) * metres / 55800.0;
        fit.put8(1);
        fit.put32(start + uint32_t(t));
        // Goes through the signed type first, because converting a negative double straight to an
        // unsigned type is undefined; the second cast keeps the bits.
        fit.put32(uint32_t(int32_t(lat * kSemicircles)));
        fit.put32(uint32_t(int32_t(lon * kSemicircles)));
        fit.put8(uint8_t(120 + (t / 20 + i) % 50));
        fit.put8(uint8_t(plan.ride ? 85 + t % 10 : 82 + t % 8));
        fit.put32(uint32_t(distance * 100));
        fit.put16(uint16_t(speed * 1000));
        // A run has no power: 0xFFFF is FIT's mark for an absent 16-bit value, which a reader must
        // not take for 65,535 watts. The field is written all the same, since the definition fixes
        // the record's size.
        fit.put16(plan.ride ? uint16_t(180 + (t * 7 + i) % 120) : uint16_t(0xFFFF));
        // Altitude is stored in fifths of a metre above -500 m: at t = 0 the 40 m become (40 +
        // 500) * 5 = 2700.
        fit.put32(uint32_t((40.0 + 20.0 * std::sin(t / 900.0) + 500) * 5));
        // Closes a lap after its full length or at the last record, whichever comes first, and
        // just once when both fall together. A run of 3660 s gives twelve laps of 300 s and, at t
        // = 3659, one of 59 + 1 = 60 s.
        if ((t + 1) % lapSeconds == 0 || t + 1 == plan.seconds) {
            const int lapLength = (t % lapSeconds) + 1;
            fit.put8(2);
            fit.put32(start + uint32_t(t + 1));
            fit.put32(start + uint32_t(t + 1 - lapLength));
            fit.put32(uint32_t(lapLength * 1000));
            fit.put32(uint32_t((distance - lapStartDistance) * 100));
            fit.put16(uint16_t(lapLength / 6));
            fit.put8(145);
            fit.put16(plan.ride ? 240 : 0xFFFF);
            // The next lap's distance is counted from here; without this the laps would hold
            // running totals.
            lapStartDistance = distance;
        }
    }
    // Defined after the records because its totals need the finished distance. Times are in
    // milliseconds and distances in centimetres, as in the laps.
    fit.define(3, 18,
        {{{253, 4, kUint32}}, {{2, 4, kUint32}}, {{7, 4, kUint32}}, {{5, 1, kEnum}},
            {{110, 16, kText}}, {{9, 4, kUint32}}, {{11, 2, kUint16}}, {{16, 1, kUint8}},
            {{20, 2, kUint16}}});
    fit.put8(3);
    fit.put32(start + uint32_t(plan.seconds));
    fit.put32(start);
    fit.put32(uint32_t(plan.seconds * 1000));
    // FIT's sport codes: 2 is cycling, 1 is running.
    fit.put8(plan.ride ? 2 : 1);
    fit.putText(plan.ride ? "Road" : "Run", 16);
    fit.put32(uint32_t(distance * 100));
    fit.put16(uint16_t(plan.seconds / 6));
    fit.put8(145);
    fit.put16(plan.ride ? 240 : 0xFFFF);
    return fit.finish();
}

// Takes the generated bytes through the importer's parser, so stored sessions have the shape an
// import gives them, and then puts the plan's identity on the result. Bytes that do not parse mean
// that the generator itself is wrong, so the program stops and names the session.
TrainingSession buildSession(const SessionPlan &plan, int i)
{
    auto parsed = parseFitBytes(sessionFitBytes(plan, i));
    if (parsed.isFailure() || !parsed.value()) {
        std::fprintf(stderr, "tenyear: the FIT of session %d does not parse: %s\n", i,
            parsed.isFailure() ? qPrintable(parsed.error().message) : "no session");
        std::abort();
    }
    TrainingSession session = std::move(*parsed.value());
    // The id has to be replaced in the session, its segments and their laps alike, or the parts
    // would refer to a session under another id.
    session.id = plan.id;
    session.type = plan.ride ? QStringLiteral("cycling") : QStringLiteral("running");
    session.integration = QStringLiteral("polar");
    for (auto &segment : session.sessions) {
        segment.sessionId = plan.id;
        segment.type = session.type;
        for (auto &lap : segment.laps)
            lap.sessionId = plan.id;
    }
    return session;
}

// What the workers bring back together: samples counts the recorded seconds, and the tags wait
// here until makeDataset writes them. Their order depends on how the threads ran.
struct SessionsWritten
{
    int64_t samples = 0;
    std::vector<Tag> tags;
};

/// Every session through a save batch per worker, as an import saves files: relational rows and
/// derived figures at once, samples in one sample-store commit per hundred thousand rows.
Result<SessionsWritten> writeSessions(TrainingSessionRepository &repository,
    const TenYearScale &scale, const std::vector<AbstractTag> &tagTypes)
{
    // Read once, before the workers start, so that all sessions are spread over the same days even
    // if midnight passes.
    const QDate today = QDate::currentDate();
    // Hands each index to one worker; a worker takes the next one as soon as it is done, so long
    // rides do not hold up the others.
    std::atomic<int> next {0};
    std::atomic<int64_t> samples {0};
    std::mutex mutex;
    std::optional<Failure> failure;
    SessionsWritten written;
    // Keeps the first failure and drops later ones. It takes the mutex itself, so it must not be
    // called with the lock held.
    auto fail = [&](const Failure &f) {
        std::lock_guard lock(mutex);
        if (!failure)
            failure = f;
    };
    auto work = [&] {
        TrainingSessionSaveBatch batch(repository);
        for (int i = next++; i < scale.sessions; i = next++) {
            {
                // Another worker's failure ends this one before it builds a further session, and
                // without the closing commit. The lock is limited to this check, so sessions are
                // built in parallel.
                std::lock_guard lock(mutex);
                if (failure)
                    return;
            }
            const SessionPlan plan = planSession(i, scale, today);
            TrainingSession session = buildSession(plan, i);
            samples += plan.seconds;
            // Tags every twentieth session and goes round the tag types: index 40 gets type 2 % 3
            // = 2, index 60 gets type 0. It must come before the save, which moves the session
            // away.
            if (i % kTagEvery == 0) {
                const AbstractTag &type = tagTypes[size_t(i / kTagEvery) % tagTypes.size()];
                std::lock_guard lock(mutex);
                written.tags.push_back(session_details::sessionTag(
                    session, type.id, QStringLiteral("tenyear-tag-%1").arg(i), true));
            }
            // Commits what is already held if this session would take the batch over its limit,
            // and only then adds the session.
            if (batch.wouldOverfill(session))
                if (auto r = batch.commit(); r.isFailure())
                    return fail(r.error());
            if (auto r = batch.save(std::move(session)); r.isFailure())
                return fail(r.error());
            if (batch.commitDue())
                if (auto r = batch.commit(); r.isFailure())
                    return fail(r.error());
            if (i % 500 == 0)
                std::fprintf(stderr, "tenyear: session %d of %d\n", i, scale.sessions);
        }
        // Writes the sessions that were saved since the last commit; without it the tail of each
        // worker's share would stay unwritten.
        if (auto r = batch.commit(); r.isFailure())
            fail(r.error());
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back(work);
    // After the joins no worker is left, so the failure, the count and the tags are read without
    // the lock.
    for (auto &t : workers)
        t.join();
    if (failure)
        return *failure;
    written.samples = samples;
    return written;
}

/// Oura codes, one a 5-minute step: deep 1, light 2, rem 3, awake 4, in 90-minute cycles.
QString hypnogram(int steps, int night)
{
    QString phases;
    phases.reserve(steps);
    for (int s = 0; s < steps; ++s) {
        // A cycle is 18 steps of 5 minutes, shifted by up to 4 steps from night to night. The
        // first three steps are awake, and deep sleep appears just in the first half of the night.
        // For night 0, step 35 is the last of its cycle and, as 35 % 7 is 0, awake; step 17 is
        // light.
        const int inCycle = (s + night % 5) % 18;
        const QChar phase = s < 3 ? u'4'
            : inCycle < 4         ? u'2'
            : inCycle < 8         ? (s < steps / 2 ? u'1' : u'2')
            : inCycle < 14        ? u'2'
            : inCycle < 17        ? u'3'
                                  : ((s + night) % 7 == 0 ? u'4' : u'2');
        phases.append(phase);
    }
    return phases;
}

VoidResult writeNightsAndDays(VelmoraDatabase &db, DuckDBService &samples,
    ServiceRegistry &registry, const TenYearScale &scale)
{
    const QDate today = QDate::currentDate();
    const QDate first = today.addDays(-(scale.days - 1));
    auto nights = db.transaction([&](DatabaseExecutor &x) -> VoidResult {
        for (int d = 0; d < scale.days; ++d) {
            // Night d starts on the evening before day d and is filed under the day it ends, so
            // the last one ends today. The minute stays between 30 and 58, which keeps the time
            // valid.
            const DateTime start
                = DateTime::fromLocalDate(first.addDays(d - 1), QTime(22, 30 + d % 29));
            const int steps = 84 + d % 19; // 7-8.5 hours
            const DateTime end = start.add(Duration::minutes(5 * steps));
            // Seconds, from whole steps. With 84 steps, deep is 14 * 300 = 4200, rem 16 * 300 =
            // 4800 and total 25200 - 900 = 24300, which leaves 15300 for light, so the stages add
            // up to the time asleep. They are not counted from the hypnogram.
            const int deep = steps / 6 * 300, rem = steps / 5 * 300, awake = 900;
            const int total = steps * 300 - awake;
            auto row = x.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
                {{"id", QStringLiteral("tenyear-night-%1").arg(d)},
                    {"average_breath", 14.0 + d % 3}, {"average_heart_rate", 48.0 + d % 9},
                    {"lowest_heart_rate", 42 + d % 7}, {"min_heart_rate", 42 + d % 7},
                    {"average_hrv", 40 + d % 23}, {"min_hrv", 22 + d % 13}, {"awake_time", awake},
                    {"bedtime_end", end}, {"bedtime_start", start},
                    {"day", end.date().toString(Qt::ISODate)}, {"deep_sleep_duration", deep},
                    {"efficiency", 85 + d % 10}, {"latency", 300 + d % 600},
                    {"light_sleep_duration", total - deep - rem}, {"low_battery_alert", false},
                    {"rem_sleep_duration", rem}, {"restless_periods", d % 4},
                    {"sleep_phase5_min", hypnogram(steps, d)}, {"time_in_bed", steps * 300},
                    {"total_sleep_duration", total}, {"type", "long_sleep"},
                    {"sleep_score", 65 + d % 30}}));
            if (row.isFailure())
                return row.error();
        }
        return {};
    });
    if (nights.isFailure())
        return nights;

    std::vector<Companion> activity, stress;
    // Rows for both tables are collected first and then inserted as one batch per table. The ids
    // come from the day's number, so no two days share one.
    for (int d = 0; d < scale.days; ++d) {
        const DateTime day = DateTime::fromLocalDate(first.addDays(d));
        activity.push_back(Companion::insert(VelmoraDatabase::polarActivitySummary(),
            {{"id", 1000000 + d}, {"date", day}, {"created", day}, {"calories", 2300 + d % 700},
                {"activeCalories", 400 + d % 500}, {"duration", "PT1H30M"},
                {"activeSteps", 6000 + (d * 37) % 9000}, {"stepSamples", ""},
                {"zoneSamples", ""}}));
        stress.push_back(Companion::insert(VelmoraDatabase::ouraStressEntities(),
            {{"id", QStringLiteral("tenyear-stress-%1").arg(d)}, {"date", day},
                {"stressHigh", 3600.0 + d % 5 * 900}, {"recoveryHigh", 5400.0 + d % 4 * 600},
                {"daySummary", d % 3 == 0 ? "stressful" : "normal"},
                {"contributorSleepRecovery", 70.0 + d % 20},
                {"contributorDaytimeRecovery", 60.0 + d % 30}, {"stress", 30.0 + d % 40},
                {"level", "normal"}}));
    }
    if (auto r = db.insertBatch(activity); r.isFailure())
        return r;
    if (auto r = db.insertBatch(stress); r.isFailure())
        return r;

    // Minute heart rate of every day, a month per call.
    ContinuousHrRepository heartRate(registry);
    (void)samples;
    // Thirty days are 43,200 values a call, which bounds what is held in memory; the last call
    // takes the days that remain.
    for (int d0 = 0; d0 < scale.days; d0 += 30) {
        std::vector<ContinuousHrData> days;
        for (int d = d0; d < std::min(scale.days, d0 + 30); ++d) {
            ContinuousHrData day {
                {}, DateTime::fromLocalDate(first.addDays(d)), QStringLiteral("polar")};
            // Minutes rise, so the end of the map is the right hint and each insert is cheap.
            // Before minute 420, 07:00, the rate is 50 to 57; after that it is 65 to 104.
            for (int m = 0; m < 1440; ++m)
                day.data.emplace_hint(day.data.end(), day.date.add(Duration::minutes(m)),
                    m < 420 ? 50 + (m + d) % 8 : 65 + (m * 7 + d) % 40);
            days.push_back(std::move(day));
        }
        if (auto r = heartRate.saveContinuousHrSamples(days); r.isFailure())
            return r;
    }
    return {};
}

/// The three premade dashboards in place of the empty one a first start makes; the running one
/// first, so start-up opens it.
VoidResult writeDashboards(const QString &settingsFolder)
{
    NativeDashboardRepository dashboards(settingsFolder);
    for (const Dashboard &d : dashboards.loadDashboards())
        dashboards.deleteDashboard(d.id());
    int order = 0;
    for (const auto &[id, widgets] :
        getPremadeDashboards(QStringLiteral("polar"), QStringLiteral("oura"))) {
        // Each dashboard is stamped a second further ahead than the one before it, so the times
        // keep the templates' order even when the saves take next to no time.
        const DateTime at = DateTime::nowLocal().add(Duration::seconds(order++));
        const Dashboard dashboard(premadeTemplateDisplayName(id, QStringLiteral("en")),
            newTagUuid(), DashboardLayoutType::grid, widgets, false,
            VersionFields {std::nullopt, at, at});
        if (auto r = dashboards.saveSingleDashboard(dashboard); r.isFailure())
            return r;
    }
    return {};
}

// Makes the set from nothing, in a fixed order: an empty folder, a real start, the dashboards, the
// stores' contents and, last, the marker. A failure or an interruption on the way leaves no
// marker, so the next call starts over instead of reading half a set.
Result<TenYearDataset> makeDataset(const QString &documents, const TenYearScale &scale)
{
    QElapsedTimer clock;
    clock.start();
    const QDate lastDay = QDate::currentDate();
    // Deletes the whole folder with everything in it, so the path, also one given through the
    // environment, must be a folder kept for this data set alone.
    QDir(documents).removeRecursively();
    QDir().mkpath(documents);
    auto folders = layOutFolder(documents);
    if (folders.isFailure())
        return folders.error();
    if (auto r = writeDashboards(folders.value().settings); r.isFailure())
        return r.error();

    TenYearDataset made;
    {
        ServiceRegistry registry;
        registry.put<AbstractAthleteSettingsRepository>(std::make_shared<FixedAthleteSettings>());
        auto db = std::make_shared<VelmoraDatabase>(folders.value().data);
        registry.put<VelmoraDatabase>(db);
        auto samples = initializeSampleStore(registry, folders.value().data);
        if (samples.isFailure())
            return samples.error();
        registerTrainingServices(registry);
        registerTrainingAnalyticsServices(registry);

        std::vector<AbstractTag> tagTypes;
        const int64_t nowMs = DateTime::nowLocal().millisecondsSinceEpoch();
        // The types are made in memory now because the sessions' tags need their ids; the rows
        // follow after the sessions.
        for (const QString &name : kTagNames)
            tagTypes.push_back(session_details::tagTypeFromName(name, nowMs));

        // The days first: their large single transactions do not fit the capped cache that
        // the sessions' bulk writes set.
        if (auto r = writeNightsAndDays(*db, *samples.value(), registry, scale); r.isFailure())
            return r.error();
        std::fprintf(stderr, "tenyear: nights and days written in %.1f s\n", clock.elapsed() / 1e3);
        // Declared outside the block so that the result outlives the two guards inside it. The
        // value given here is replaced as soon as writeSessions returns.
        Result<SessionsWritten> sessions = Failure(QStringLiteral("not written"));
        {
            // Both guards last until the end of the block, and an early return ends them too. They
            // are released in reverse order: the bulk writes first, then the deferral of
            // checkpoints.
            DuckDBService::CheckpointDeferral deferral = samples.value()->deferCheckpoints();
            DuckDBService::BulkWrites bulk(samples.value().get());
            sessions = writeSessions(*registry.find<TrainingSessionRepository>(), scale, tagTypes);
            if (sessions.isFailure())
                return sessions.error();
            std::fprintf(stderr, "tenyear: sessions written in %.1f s\n", clock.elapsed() / 1e3);
        }
        (void)samples.value()->executeWithConnection([](DuckDBConnection &c) -> VoidResult {
            // The buffer pool's own limit beside the setting: the two can differ.
            auto limit = c.query(QStringLiteral(
                "SELECT current_setting('memory_limit'), memory_limit FROM pragma_database_size() "
                "WHERE database_name = current_database()"));
            if (limit.isSuccess() && !limit.value().rows.empty())
                std::fprintf(stderr,
                    "tenyear: memory limit after the bulk writes: %s (buffer pool %s)\n",
                    qPrintable(limit.value().rows.front()[0].toString()),
                    qPrintable(limit.value().rows.front()[1].toString()));
            return {};
        });
        // Types go in before the tags that name them, all in one transaction.
        auto tags = db->transaction([&](DatabaseExecutor &x) -> VoidResult {
            for (const AbstractTag &type : tagTypes)
                if (auto r = insertAbstractTag(x, type); r.isFailure())
                    return r;
            for (const Tag &tag : sessions.value().tags)
                if (auto r = insertTag(x, tag); r.isFailure())
                    return r;
            return {};
        });
        if (tags.isFailure())
            return tags.error();
        made.samples = sessions.value().samples;
        made.tags = int(sessions.value().tags.size());
        // The sample store is closed and the services dropped before the marker is written, so the
        // marker stands for files that are no longer being written to.
        samples.value()->close();
        registry.clear();
    }
    made.documents = documents;
    made.sessions = scale.sessions;
    made.nights = scale.days;
    made.days = scale.days;
    made.madeSeconds = clock.elapsed() / 1e3;
    made.lastDay = lastDay;
    QFile marker(readyMarker(documents, scale));
    if (!marker.open(QIODevice::WriteOnly))
        return Failure(QStringLiteral("could not mark the data set made"));
    // One line with four fields parted by spaces: samples, tags, seconds and day, such as "86400 2
    // 12.5 2024-05-01". ensureTenYearDataset reads them by position, so a new field belongs at the
    // end.
    marker.write(QByteArray::number(made.samples) + ' ' + QByteArray::number(made.tags) + ' '
        + QByteArray::number(made.madeSeconds) + ' ' + made.lastDay.toString(Qt::ISODate).toLatin1()
        + '\n');
    return made;
}

} // namespace

TenYearScale TenYearScale::fromEnvironment()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("VELMORA_BENCH_TENYEAR_SCALE").toDouble(&ok);
    TenYearScale s;
    // The scale can just shrink the set: a value that is missing, not a number, zero, negative, or
    // 1 and above leaves the defaults. The floors keep a tiny scale usable: with 40 sessions the
    // long ride is index 20, and indexes 0 and 20 are tagged.
    if (ok && scale > 0 && scale < 1) {
        s.sessions = std::max(40, int(s.sessions * scale));
        s.days = std::max(30, int(s.days * scale));
    }
    return s;
}

QString tenYearLongRideId()
{
    return QStringLiteral("tenyear-six-hour-ride");
}

// A folder from the environment is used as given, whatever the scale; the default path carries the
// session count, so sets of different sizes lie side by side.
QString tenYearFolder(const TenYearScale &scale)
{
    const QString dir = qEnvironmentVariable("VELMORA_BENCH_TENYEAR_DIR");
    return dir.isEmpty() ? QStringLiteral("/var/tmp/velmora-bench-tenyear-%1").arg(scale.sessions)
                         : dir;
}

// Preferences and secure storage live in memory, so a start with these stores leaves the user's
// own settings alone. The folder is captured by value, since the function is called after this one
// has returned.
StartupStores tenYearStartupStores(const QString &documents)
{
    StartupStores stores;
    stores.preferences = std::make_shared<InMemoryPreferencesStore>();
    stores.secureStorage = std::make_shared<InMemorySecureStorage>();
    stores.documentsFolder = [documents] { return documents; };
    return stores;
}

// Trusts the marker and does not look at the stores themselves; removing the marker is enough to
// have the set made again. The time taken is not read back, so madeSeconds keeps its default for a
// set that is reused.
Result<TenYearDataset> ensureTenYearDataset(const QString &documents, const TenYearScale &scale)
{
    QFile marker(readyMarker(documents, scale));
    if (!marker.open(QIODevice::ReadOnly))
        return makeDataset(documents, scale);
    const QList<QByteArray> fields = marker.readAll().trimmed().split(' ');
    TenYearDataset kept;
    kept.documents = documents;
    kept.sessions = scale.sessions;
    kept.nights = scale.days;
    kept.days = scale.days;
    // value() gives an empty array for a missing field, so a shorter marker yields 0 here instead
    // of reading out of range.
    kept.samples = fields.value(0).toLongLong();
    kept.tags = fields.value(1).toInt();
    // Markers written before the day was kept in them: the set was made the day it was marked.
    kept.lastDay = QDate::fromString(QString::fromLatin1(fields.value(3)), Qt::ISODate);
    if (!kept.lastDay.isValid())
        kept.lastDay = QFileInfo(marker).lastModified().date();
    return kept;
}

} // namespace velmora
