/*
 * Runs the sync of recent Polar exercises against a fake HTTP backend and a real database in a
 * temporary directory. The fixture's sync() sets the answer for the exercise route, then calls
 * syncRecentPolarJson with a save callback that notes ids and can be told to fail. Tests compare
 * the returned sessions, skipped entries and failure with the noted ids and the log lines. One bad
 * exercise may cost only itself, whereas an unreadable answer ends the run. The last test swaps
 * the callback for the real repository and sample store.
 */
#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/polar/get_and_save_polar_json.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <mutex>

namespace velmora {
namespace {

const QString kExercisesRoute = QStringLiteral("/api/polar/proxy/v3/exercises");

// Keeps log lines in memory so tests can count and search them. Message and error are joined into
// one text, so contains() finds a match in either; the last argument of log() is dropped.
class LinesLogger final : public Logger
{
public:
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({level, message + QStringLiteral(" | ") + error});
    }
    // Returns a copy made under the lock, so count() and contains() can walk it without holding
    // the mutex. They must not lock it themselves before calling this, since std::mutex cannot be
    // locked twice by one thread.
    std::vector<std::pair<Level, QString>> lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int count(Level level) const
    {
        int n = 0;
        for (const auto &line : lines())
            n += line.first == level;
        return n;
    }
    bool contains(Level level, const QString &text) const
    {
        for (const auto &line : lines()) {
            if (line.first == level && line.second.contains(text))
                return true;
        }
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<Level, QString>> m_lines;
};

// The extra text goes in after the samples, just before the closing brace, so it must start with a
// comma and must not end with one.
QByteArray exercise(const char *id, const char *extra = "")
{
    return QByteArray(R"({"id": ")") + id + R"(", "start_time": "2026-03-01T08:00:00Z",
        "start_time_utc_offset": 120, "duration": "PT10S", "sport": "RUNNING",
        "samples": [{"sample_type": 0, "data": "120,121,122"}])"
        + extra + "}";
}

QByteArray list(std::initializer_list<QByteArray> exercises)
{
    QByteArray out = "[";
    // The text starts as "[", so a size above 1 means an exercise is already in it and a comma is
    // due. No exercises give "[]".
    for (const QByteArray &e : exercises)
        out += (out.size() > 1 ? "," : "") + e;
    return out + "]";
}

QStringList idsOf(const std::vector<TrainingSession> &sessions)
{
    QStringList ids;
    for (const auto &s : sessions)
        ids << s.id;
    return ids;
}

class PolarExerciseSyncTest : public test::TempDirTest
{
protected:
    void SetUp() override { m_db = std::make_unique<VelmoraDatabase>(path("db")); }

    PolarJsonSyncResult sync(const QByteArray &body, int status = 200)
    {
        // Each call sets the answer for the route again, so one test can sync several times with
        // different bodies or statuses.
        m_backend.on(
            QStringLiteral("GET"), kExercisesRoute, test::FakeResponse::json(status, body));
        return syncRecentPolarJson(
            m_client, *m_db,
            [this](const TrainingSession &s) -> VoidResult {
                // The id is noted before the failure is decided, so m_saved lists attempted saves,
                // including those that fail. It grows over all calls in a test unless the test
                // clears it.
                m_saved << s.id;
                if (m_failSaveOf.contains(s.id))
                    return VoidResult::failure(QStringLiteral("disk full"), FailureKind::io);
                return {};
            },
            m_logger);
    }

    // Writes the row directly and not through a sync, so a test can choose the integration. The
    // ASSERT leaves only this helper; the calling test would carry on, though marked as failed.
    void storeRow(const QString &id, const QString &integration)
    {
        auto inserted = m_db->execute(
            QStringLiteral("INSERT INTO training_sessions (id, type, integration, device_id) "
                           "VALUES (?, 'running', ?, NULL)"),
            {id, integration});
        ASSERT_TRUE(inserted.isSuccess()) << inserted.error().message.toStdString();
    }

    // Has to be declared before the client: members are initialised in order of declaration, and
    // the client's options ask the backend for its base URL.
    test::FakeBackend m_backend;
    HttpClient m_client {HttpClient::Options {QUrl(m_backend.baseUrl()), {}, {}}};
    std::unique_ptr<VelmoraDatabase> m_db;
    LinesLogger m_logger;
    QStringList m_saved;
    QStringList m_failSaveOf;
};

TEST_F(PolarExerciseSyncTest, RequestsSamplesZonesAndRouteOnce)
{
    const PolarJsonSyncResult result = sync(list({exercise("a")}));
    ASSERT_EQ(m_backend.requestCount(kExercisesRoute), 1);
    EXPECT_EQ(m_backend.requestsTo(kExercisesRoute).first().query,
        QStringLiteral("samples=true&zones=true&route=true"));
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(idsOf(result.sessions), QStringList {"a"});
}

// Good and bad entries alternate, so stopping at the first bad one, or losing the one after it,
// would show in the ids. An entry that is plain text, or whose id is the number 12, is reported
// with an empty id because it has no usable one.
TEST_F(PolarExerciseSyncTest, BadExercisesAreSkippedAndLoggedWhileTheOthersAreImported)
{
    const PolarJsonSyncResult result = sync(list({exercise("good-1"),
        exercise("bad-calories", R"(, "calories": 512.5)"), R"("not an exercise")",
        exercise("bad-duration", R"(, "duration": "P1M")"), exercise("good-2"),
        R"({"id": 12, "start_time": "2026-03-01T08:00:00Z"})", exercise("good-3")}));
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(idsOf(result.sessions), (QStringList {"good-1", "good-2", "good-3"}));
    EXPECT_EQ(m_saved, (QStringList {"good-1", "good-2", "good-3"}));
    ASSERT_EQ(result.skipped.size(), 4u);
    EXPECT_EQ(result.skipped[0].exerciseId, QStringLiteral("bad-calories"));
    EXPECT_TRUE(result.skipped[0].failure.message.contains(QStringLiteral("\"calories\"")));
    EXPECT_EQ(result.skipped[1].exerciseId, QString());
    EXPECT_EQ(result.skipped[2].exerciseId, QStringLiteral("bad-duration"));
    EXPECT_TRUE(result.skipped[2].failure.message.contains(QStringLiteral("no fixed length")));
    EXPECT_EQ(result.skipped[3].exerciseId, QString());
    // Each of the four skipped entries gives one warning. Errors are for runs that fail as a
    // whole.
    EXPECT_EQ(m_logger.count(Logger::Level::Warning), 4);
    EXPECT_TRUE(m_logger.contains(
        Logger::Level::Warning, QStringLiteral("Skipped Polar exercise bad-calories")));
    EXPECT_EQ(m_logger.count(Logger::Level::Error), 0);
}

// The exercise after the failed one must still be tried, so all three ids are noted while only a
// and c come back as sessions.
TEST_F(PolarExerciseSyncTest, FailedSaveSkipsThatExerciseOnly)
{
    m_failSaveOf << "b";
    const PolarJsonSyncResult result = sync(list({exercise("a"), exercise("b"), exercise("c")}));
    EXPECT_EQ(m_saved, (QStringList {"a", "b", "c"}));
    EXPECT_EQ(idsOf(result.sessions), (QStringList {"a", "c"}));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].exerciseId, QStringLiteral("b"));
    EXPECT_EQ(result.skipped[0].failure.message, QStringLiteral("disk full"));
}

// Only ids already stored under polar are left out, and they do not appear among the skipped. An
// id repeated within one answer is not compared with the earlier entry, so "new" is handed on
// twice.
TEST_F(PolarExerciseSyncTest, StoredPolarIdsAreLeftOutAndRepeatedNewIdsBothHandedOn)
{
    storeRow("known", "polar");
    storeRow("other", "garmin"); // the same id from another source is no duplicate here
    const PolarJsonSyncResult result
        = sync(list({exercise("known"), exercise("other"), exercise("new"), exercise("new")}));
    EXPECT_EQ(idsOf(result.sessions), (QStringList {"other", "new", "new"}));
    EXPECT_TRUE(result.skipped.empty());
}

// The latitude given as text costs one route point and the time "soon" costs one zone. Both are
// summed up in a single info line, and the exercise itself is still imported.
TEST_F(PolarExerciseSyncTest, UnreadableValuesInsideAnExerciseAreNotedButTheExerciseIsKept)
{
    const PolarJsonSyncResult result = sync(list({exercise("gappy",
        R"(, "route": [{"latitude": "n/a", "longitude": 1}], "heart_rate_zones": [{"index": 1, "in_zone": "soon"}])")}));
    ASSERT_EQ(result.sessions.size(), 1u);
    EXPECT_TRUE(m_logger.contains(
        Logger::Level::Info, QStringLiteral("1 heart-rate zones, 1 route points")));
}

TEST_F(PolarExerciseSyncTest, ListThatCannotBeReadEndsTheRunWithAClearError)
{
    struct Case
    {
        QByteArray body;
        const char *message;
    };
    // All of these arrive with status 200, so only the body can end the run. They are a list cut
    // off midway, an empty body, bytes that are not UTF-8, an object where a list is due, and
    // brackets nested 100000 deep, which are well formed but are refused with the same message.
    const Case cases[] = {
        {"[{\"id\": \"a\",", "not valid JSON"},
        {"", "not valid JSON"},
        {"\xff\xfe[]", "not valid JSON"},
        {"{\"exercises\": []}", "not a JSON array"},
        {QByteArray(100000, '[') + QByteArray(100000, ']'), "not valid JSON"},
    };
    for (const auto &c : cases) {
        // The callback's list is shared by all cases, so it is cleared to tie the emptiness check
        // to the current one.
        m_saved.clear();
        const PolarJsonSyncResult result = sync(c.body);
        ASSERT_TRUE(result.failure.has_value()) << c.body.left(40).toStdString();
        EXPECT_TRUE(result.failure->message.contains(QLatin1String(c.message)))
            << result.failure->message.toStdString();
        EXPECT_TRUE(result.sessions.empty());
        EXPECT_TRUE(m_saved.isEmpty());
    }
    EXPECT_TRUE(m_logger.contains(
        Logger::Level::Error, QStringLiteral("Failed to sync recent polar jsons")));
}

// The counterpart to the deeply nested case: 200 opening brackets within a device name are only
// characters, so a depth check has to pass over quoted text.
TEST_F(PolarExerciseSyncTest, BracketsInsideTextDoNotCountAsNesting)
{
    const PolarJsonSyncResult result = sync(
        list({exercise("a", (", \"device\": \"" + QByteArray(200, '[') + "\"").constData())}));
    EXPECT_FALSE(result.failure.has_value()) << result.failure->message.toStdString();
    EXPECT_EQ(idsOf(result.sessions), QStringList {"a"});
}

// The body is a valid list, so an import that ignored the status would be noticed. These statuses
// come back as a failure but leave no log line, unlike the 503 in the next test.
TEST_F(PolarExerciseSyncTest, StatusOtherThan200ImportsNothingAndLogsNothing)
{
    for (int status : {204, 401, 404}) {
        const PolarJsonSyncResult result = sync(list({exercise("a")}), status);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->kind, FailureKind::httpStatus);
        EXPECT_TRUE(result.sessions.empty());
    }
    EXPECT_TRUE(m_saved.isEmpty());
    EXPECT_TRUE(m_logger.lines().empty());
}

TEST_F(PolarExerciseSyncTest, ServerErrorIsLoggedWithTheBackendErrorRecord)
{
    const PolarJsonSyncResult result = sync(
        R"({"errorCode": "polarUnavailable", "message": "Polar is down", "details": null})", 503);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_TRUE(result.sessions.empty());
    EXPECT_TRUE(m_logger.contains(
        Logger::Level::Error, QStringLiteral("Failed to sync recent polar jsons")));
    // The record is logged as compact JSON. The body sent here has no httpStatus, so that value
    // must come from the response itself.
    EXPECT_TRUE(m_logger.contains(
        Logger::Level::Error, QStringLiteral("\"errorCode\":\"polarUnavailable\"")));
    EXPECT_TRUE(m_logger.contains(Logger::Level::Error, QStringLiteral("\"httpStatus\":503")));
}

TEST_F(PolarExerciseSyncTest, NoServerGivesProxyError)
{
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails before
    // there is any HTTP status. The log must then carry the code proxyError, as no backend record
    // exists.
    HttpClient unreachable(
        HttpClient::Options {QUrl(QStringLiteral("http://127.0.0.1:1")), {}, {}});
    const PolarJsonSyncResult result = syncRecentPolarJson(
        unreachable, *m_db, [](const TrainingSession &) { return VoidResult(); }, m_logger);
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_TRUE(
        m_logger.contains(Logger::Level::Error, QStringLiteral("\"errorCode\":\"proxyError\"")));
}

// Uses the overload that takes a repository, so the fixture's callback and m_saved play no part.
// Reading the session back by id shows that both the row and its samples were written.
TEST_F(PolarExerciseSyncTest, ImportedExerciseIsStoredWithItsSamples)
{
    ServiceRegistry registry;
    auto samples = initializeSampleStore(registry, path("samples"));
    ASSERT_TRUE(samples.isSuccess()) << samples.error().message.toStdString();
    TrainingSessionRepository repository(*m_db, samples.value());
    m_backend.on(QStringLiteral("GET"), kExercisesRoute,
        test::FakeResponse::json(
            200, list({exercise("stored", R"(, "distance": 42.5, "device": "Polar Pacer",
            "device_id": "P1", "heart_rate_zones": [{"index": 1, "in_zone": "PT10S"}],
            "route": [{"latitude": 60.1, "longitude": 24.9, "time": "PT1S"}])")})));

    const PolarJsonSyncResult first = syncRecentPolarJson(m_client, *m_db, repository, m_logger);
    ASSERT_FALSE(first.failure.has_value()) << first.failure->message.toStdString();
    ASSERT_EQ(first.sessions.size(), 1u);
    ASSERT_TRUE(first.skipped.empty()) << first.skipped[0].failure.message.toStdString();

    auto loaded = repository.getById(QStringLiteral("stored"));
    ASSERT_TRUE(loaded.isSuccess()) << loaded.error().message.toStdString();
    ASSERT_TRUE(loaded.value().has_value());
    const TrainingSession &s = *loaded.value();
    EXPECT_EQ(s.integration, QStringLiteral("polar"));
    EXPECT_DOUBLE_EQ(s.totalDistance, 42.5);
    // PT10S in zone 1 is stored as 10 whole seconds.
    EXPECT_EQ(s.hrZone1, std::optional<int64_t>(10));
    ASSERT_TRUE(s.device.has_value());
    EXPECT_EQ(s.device->product(), QStringLiteral("Polar Pacer"));
    ASSERT_EQ(s.sessions.size(), 1u);
    ASSERT_EQ(s.sessions[0].laps.size(), 1u);
    const Lap &lap = s.sessions[0].laps[0];
    EXPECT_EQ(lap.hrSamples.size(), 3u);
    EXPECT_EQ(lap.positionSamples.size(), 1u);

    // A second run finds the exercise stored and imports nothing.
    const PolarJsonSyncResult second = syncRecentPolarJson(m_client, *m_db, repository, m_logger);
    EXPECT_FALSE(second.failure.has_value());
    EXPECT_TRUE(second.sessions.empty());
    EXPECT_TRUE(second.skipped.empty());
}

} // namespace
} // namespace velmora
