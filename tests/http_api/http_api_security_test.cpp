#include "http_api_fixture.h"

#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "query/engine/http_api/http_api_startup.h"
#include "query/engine/http_api/login_throttle.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/settings_model.h"

#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace velmora::test {
namespace {

std::string basic(const char *credentials)
{
    return "Basic " + QByteArray(credentials).toBase64().toStdString();
}

class HttpApiAuthTest : public HttpApiServerTest
{
protected:
    void SetUp() override
    {
        startServer(BasicAuthConfig {QStringLiteral("athlete"), QStringLiteral("s3:cr:et")});
    }
};

TEST_F(HttpApiAuthTest, credentials_are_checked_on_every_path_but_the_root)
{
    struct Case
    {
        const char *name;
        httplib::Headers headers;
        int status;
        const char *message; // of a 401
    };
    const std::vector<Case> cases {
        {"none", {}, 401, "Missing Authorization header"},
        {"lower-case scheme",
            {{"Authorization", "basic " + QByteArray("athlete:s3:cr:et").toBase64().toStdString()}},
            401, "Invalid Authorization header format"},
        {"not base64", {{"Authorization", "Basic !!!"}}, 401, "Invalid credentials encoding"},
        {"not utf-8",
            {{"Authorization", "Basic " + QByteArray("\xff\xfe:x").toBase64().toStdString()}}, 401,
            "Invalid credentials encoding"},
        {"no colon", {{"Authorization", basic("athlete")}}, 401, "Invalid credentials format"},
        {"wrong password", {{"Authorization", basic("athlete:s3:cr")}}, 401,
            "Invalid username or password"},
        {"wrong user", {{"Authorization", basic("coach:s3:cr:et")}}, 401,
            "Invalid username or password"},
        {"password with colons", {{"Authorization", basic("athlete:s3:cr:et")}}, 200, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = client->Get("/health", c.headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        if (!c.message)
            continue;
        EXPECT_EQ(message(r), QString::fromLatin1(c.message));
        EXPECT_EQ(body(r)["error"].toString(), QStringLiteral("Unauthorized"));
        EXPECT_EQ(r->get_header_value("WWW-Authenticate"), "Basic realm=\"Velmora HTTP API\"");
        // The authentication answer passes the header steps.
        EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY");
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "GET, POST, OPTIONS");
    }
    EXPECT_EQ(client->Get("/")->status, 200);
    // Unknown paths answer 404 only after valid credentials.
    EXPECT_EQ(client->Get("/nowhere")->status, 401);
    EXPECT_EQ(client->Get("/nowhere", {{"Authorization", basic("athlete:s3:cr:et")}})->status, 404);
    EXPECT_EQ(client->Options("/api/v1/query")->status, 200);
}

/// The throttle's own clock, moved by the test while the server's threads read it.
struct SteppedClock
{
    const LoginThrottle::TimePoint start = std::chrono::steady_clock::now();
    std::atomic<long long> elapsedMs {0};
    LoginThrottle::TimePoint now() const
    {
        return start + std::chrono::milliseconds(elapsedMs.load());
    }
    void advance(std::chrono::milliseconds by) { elapsedMs += by.count(); }
};

class HttpApiGuessingTest : public HttpApiServerTest
{
protected:
    void SetUp() override
    {
        LogManager::initialize(false, logFolder.path(), &logClock);
        server = std::make_unique<HttpApiServer>(services,
            BasicAuthConfig {QStringLiteral("athlete"), QStringLiteral("s3:cr:et")}, 0, limits,
            std::make_unique<LoginThrottle>(
                LoginThrottleLimits {}, [this] { return clock.now(); }));
        ASSERT_TRUE(server->start().isSuccess());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override
    {
        HttpApiServerTest::TearDown();
        LogManager::reset();
    }
    int tryPassword(const char *password)
    {
        const auto r = client->Get(
            "/health", {{"Authorization", basic((std::string("athlete:") + password).c_str())}});
        if (r && r->status == 429)
            retryAfter = std::stoi(r->get_header_value("Retry-After"));
        return r ? r->status : 0;
    }
    static QStringList loggedLines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    SteppedClock clock;
    QTemporaryDir logFolder;
    FixedClock logClock {DateTime::local(2024, 3, 1, 10, 0, 0)};
    int retryAfter = 0;
};

// Three wrong passwords are answered at once; then each waits twice as long as the one before
// (a try too soon is refused unread), and the tenth locks the client out for a minute, even
// with the right password. After it, the right password works; a further wrong one locks again.
TEST_F(HttpApiGuessingTest, wrong_passwords_wait_longer_each_time_and_then_lock_out)
{
    using std::chrono::milliseconds;
    const LoginThrottleLimits limits;
    for (int failure = 1; failure <= limits.lockoutFailures; ++failure) {
        SCOPED_TRACE(failure);
        ASSERT_EQ(tryPassword("guess"), 401);
        if (failure <= limits.freeFailures) {
            continue;
        }
        ASSERT_EQ(tryPassword("s3:cr:et"), 429); // too soon: not even the right one is read
        if (failure == limits.lockoutFailures)
            break;
        const milliseconds wait = limits.firstDelay * (1 << (failure - limits.freeFailures - 1));
        EXPECT_EQ(retryAfter, std::chrono::ceil<std::chrono::seconds>(wait).count());
        clock.advance(wait - milliseconds(1));
        EXPECT_EQ(tryPassword("guess"), 429);
        clock.advance(milliseconds(1));
    }
    EXPECT_EQ(retryAfter, 60);
    clock.advance(limits.lockout - milliseconds(1));
    EXPECT_EQ(tryPassword("s3:cr:et"), 429);
    clock.advance(milliseconds(1));
    EXPECT_EQ(tryPassword("s3:cr:et"), 200); // the honest client, after the lockout
    EXPECT_EQ(tryPassword("s3:cr:et"), 200);
    EXPECT_EQ(tryPassword("guess"), 401);
    EXPECT_EQ(tryPassword("s3:cr:et"), 429);
    clock.advance(limits.lockout);
    EXPECT_EQ(tryPassword("s3:cr:et"), 200);
    // Quiet long enough, the client starts afresh.
    clock.advance(limits.forgetAfter);
    EXPECT_EQ(tryPassword("guess"), 401);
    EXPECT_EQ(tryPassword("s3:cr:et"), 200);
}

// A guesser as fast as it can go: the passwords compared are counted per minute of the
// throttle's clock, whatever the rate of tries; its burst is logged once and its lockout once.
TEST_F(HttpApiGuessingTest, a_guesser_gets_a_few_passwords_compared_a_minute)
{
    const LoginThrottleLimits limits;
    int compared = 0;
    int tries = 0;
    // Ten minutes of tries, ten each second.
    for (int tenth = 0; tenth < 10 * 60 * 10; ++tenth, ++tries) {
        const int status = tryPassword("guess");
        ASSERT_TRUE(status == 401 || status == 429) << status;
        compared += status == 401;
        clock.advance(std::chrono::milliseconds(100));
    }
    std::printf("%d tries in 10 minutes: %d passwords compared\n", tries, compared);
    // Until the lockout: the free ones and the delays (0.5 s to 16 s); then one a minute.
    EXPECT_LE(compared, limits.lockoutFailures + 10); // 19 by the limits
    EXPECT_GE(compared, limits.lockoutFailures);
    const QString logFile = LogManager::logFilePath();
    LogManager::reset(); // writes what the file logger still counts
    const QStringList lines = loggedLines(logFile);
    EXPECT_EQ(lines.filter("Login failed").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("failed logins in a row").size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("repeated").size(), 0) << lines.join('\n').toStdString();
}

// A try from one address of the loopback network, as another local process makes it: every
// 127.x.y.z binds without privilege. The answer's status, 0 when there was none.
int statusFrom(const std::string &address, int port, const std::string &authorization)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    int status = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
        && ::connect(fd, reinterpret_cast<sockaddr *>(&remote), sizeof remote) == 0) {
        const std::string request
            = "GET /health HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
            + "\r\nAuthorization: " + authorization + "\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
            char head[64] = {};
            size_t got = 0;
            while (got < 12) {
                const ssize_t n = ::recv(fd, head + got, sizeof head - 1 - got, 0);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            if (got >= 12 && std::strncmp(head, "HTTP/1.1 ", 9) == 0)
                status = std::atoi(head + 9);
        }
    }
    ::close(fd);
    return status;
}

// A guesser spread over 4,096 addresses of the loopback network, each given its free tries
// and one more: the passwords compared (each answered 401) stay at a few dozen a second of the
// throttle's clock, however many addresses, and a client locked stays locked meanwhile.
TEST_F(
    HttpApiGuessingTest, a_guesser_on_4096_addresses_gets_a_few_dozen_passwords_compared_a_second)
{
    const LoginThrottleLimits limits;
    // A client locked before the flood.
    for (int i = 0; i < limits.lockoutFailures; ++i) {
        ASSERT_EQ(statusFrom("127.0.0.7", server->port(), basic("athlete:guess")), 401) << i;
        if (i + 1 < limits.lockoutFailures)
            clock.advance(std::chrono::seconds(20)); // past each wait
    }
    ASSERT_EQ(statusFrom("127.0.0.7", server->port(), basic("athlete:s3:cr:et")), 429);
    const long long floodFrom = clock.elapsedMs.load();
    constexpr int kAddresses = 4096;
    const int triesEach = limits.freeFailures + 1;
    int compared = 0;
    int tries = 0;
    int unanswered = 0;
    for (int round = 0; round < triesEach; ++round)
        for (int a = 0; a < kAddresses; ++a, ++tries) {
            const std::string address = "127.9." + std::to_string(a / 256) + "."
                + std::to_string(a % 256 + (a % 256 == 0 ? 1 : 0));
            const int status = statusFrom(
                address, server->port(), basic(("athlete:guess-" + std::to_string(tries)).c_str()));
            compared += status == 401;
            unanswered += status == 0;
            // A quarter of a millisecond of the throttle's clock a try.
            if (tries % 4 == 3)
                clock.advance(std::chrono::milliseconds(1));
        }
    const double seconds = double(clock.elapsedMs.load() - floodFrom) / 1000.0;
    std::printf("%d tries from %d addresses over %.1f s of the throttle's clock: %d passwords "
                "compared, %.1f a second\n",
        tries, kAddresses, seconds, compared, compared / seconds);
    EXPECT_EQ(unanswered, 0);
    // A few dozen a second at most, the second's first burst included.
    constexpr double kFewDozen = 40;
    EXPECT_LE(compared, kFewDozen * (1 + seconds));
    EXPECT_GT(compared, 0);
    // The client locked before is still locked: no flood of others drops it.
    EXPECT_EQ(statusFrom("127.0.0.7", server->port(), basic("athlete:s3:cr:et")), 429);
}

// An honest client keeps its connection while a guesser on its own address is made to wait
// and then locked out: each of the honest client's requests is answered at once, none of the
// guesser's tries made too soon is compared.
TEST_F(HttpApiGuessingTest, an_honest_client_beside_a_guesser_on_its_own_address_is_answered)
{
    const LoginThrottleLimits limits;
    httplib::Client honest("127.0.0.1", server->port());
    honest.set_keep_alive(true);
    const httplib::Headers right {{"Authorization", basic("athlete:s3:cr:et")}};
    int asked = 0;
    int answered = 0;
    const auto askHonestly = [&] {
        const auto r = honest.Get("/health", right);
        ++asked;
        answered += r && r->status == 200;
    };
    askHonestly();
    int guesses = 0;
    int refused = 0;
    while (guesses < limits.lockoutFailures) {
        const int status = tryPassword("guess");
        ASSERT_TRUE(status == 401 || status == 429) << status;
        guesses += status == 401;
        refused += status == 429;
        // While the guesser waits, a few seconds at a time of the throttle's clock.
        askHonestly();
        if (status == 429)
            clock.advance(std::chrono::seconds(2));
    }
    EXPECT_EQ(tryPassword("s3:cr:et"), 429); // locked out: its own connection is not trusted
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(tryPassword("guess"), 429);
        askHonestly();
    }
    std::printf("honest client: %d of %d answered beside a guesser refused %d times\n", answered,
        asked, refused);
    EXPECT_EQ(answered, asked);
    EXPECT_GT(refused, 0);
    // Other credentials on the trusted connection are not answered from its trust.
    const auto wrong = honest.Get("/health", {{"Authorization", basic("athlete:guess")}});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 429);
}

TEST(LoginThrottle, counts_each_client_apart_and_follows_a_bounded_number)
{
    SteppedClock clock;
    LoginThrottleLimits limits;
    limits.maxClients = 4;
    limits.maxFailuresPerSecond = 1'000'000; // the table alone here
    LoginThrottle throttle(limits, [&] { return clock.now(); });
    for (int i = 0; i < limits.lockoutFailures; ++i)
        throttle.failed("127.0.0.9");
    EXPECT_GT(throttle.waitBefore("127.0.0.9").count(), 0);
    EXPECT_EQ(throttle.waitBefore("127.0.0.1").count(), 0);
    // Many other clients, each made to wait: none of them takes the locked one's place.
    for (int i = 0; i < 100; ++i) {
        clock.advance(std::chrono::milliseconds(1));
        for (int k = 0; k <= limits.freeFailures; ++k)
            throttle.failed("127.1.0." + std::to_string(i));
    }
    // The locked client stays locked to its end: only clients free to try make room.
    EXPECT_GT(throttle.waitBefore("127.0.0.9").count(), 0);
    clock.advance(limits.lockout);
    EXPECT_EQ(throttle.waitBefore("127.0.0.9").count(), 0);
}

TEST(BasicAuthConfig, compares_whole_texts)
{
    const BasicAuthConfig auth {QStringLiteral("athlete"), QStringLiteral("pw")};
    EXPECT_TRUE(auth.isValidCredentials(QStringLiteral("athlete"), QStringLiteral("pw")));
    for (const auto &[user, pass] : {std::pair {"athlete", "pw2"}, std::pair {"athlete", "p"},
             std::pair {"athlete", ""}, std::pair {"athlet", "pw"}, std::pair {"", ""}})
        EXPECT_FALSE(auth.isValidCredentials(QString::fromLatin1(user), QString::fromLatin1(pass)))
            << user << ":" << pass;
}

class HttpApiBrowserTest : public HttpApiServerTest
{
protected:
    void SetUp() override { startServer(); }
    std::string ownOrigin() const { return "http://127.0.0.1:" + std::to_string(server->port()); }
};

TEST_F(HttpApiBrowserTest, foreign_origins_and_hosts_are_refused)
{
    struct Case
    {
        const char *name;
        const char *method;
        httplib::Headers headers;
        int status;
    };
    const std::vector<Case> cases {
        {"page on another site reading", "GET", {{"Origin", "https://evil.example"}}, 403},
        {"page on another site preflight", "OPTIONS",
            {{"Origin", "https://evil.example"}, {"Access-Control-Request-Method", "POST"}}, 403},
        {"sandboxed page", "GET", {{"Origin", "null"}}, 403},
        {"other loopback port", "GET", {{"Origin", "http://127.0.0.1:1"}}, 403},
        {"rebound host name", "GET", {{"Host", "evil.example"}}, 403},
        {"loopback host without the port", "GET", {{"Host", "127.0.0.1"}}, 403},
        {"localhost with the port", "GET",
            {{"Host", "localhost:" + std::to_string(server->port())}}, 200},
        {"own origin", "GET", {{"Origin", ownOrigin()}}, 200},
        {"own origin preflight", "OPTIONS", {{"Origin", ownOrigin()}}, 200},
        {"no origin preflight", "OPTIONS", {}, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = std::string(c.method) == "GET"
            ? client->Get("/health", c.headers)
            : client->Options("/api/v1/training/templates", c.headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_NE(r->get_header_value("Access-Control-Allow-Origin"), "*");
        if (c.status == 403) {
            EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "");
        }
    }
    const auto own = client->Get("/health", {{"Origin", ownOrigin()}});
    EXPECT_EQ(own->get_header_value("Access-Control-Allow-Origin"), ownOrigin());
    EXPECT_EQ(own->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(own->get_header_value("Referrer-Policy"), "strict-origin-when-cross-origin");
    const auto preflight = client->Options("/x", {{"Origin", ownOrigin()}});
    EXPECT_EQ(preflight->body, "");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Max-Age"), "86400");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"),
        "Origin, Content-Type, Accept, Authorization");
    // A form post from a page carries no JSON content type and is refused before any route.
    const auto form = client->Post("/api/v1/training/templates",
        {{"Origin", "https://evil.example"}}, "title=x", "application/x-www-form-urlencoded");
    EXPECT_EQ(form->status, 403);
}

TEST_F(HttpApiBrowserTest, post_bodies_must_be_json)
{
    struct Case
    {
        const char *contentType;
        const char *payload;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {nullptr, "{}", 400, "Content-Type must be application/json for POST requests"},
        {"text/plain", "{}", 400, "Content-Type must be application/json for POST requests"},
        // The media type decides, not a substring of the header.
        {"text/plain; x=application/json", "{}", 400,
            "Content-Type must be application/json for POST requests"},
        {"application/jsonx", "{}", 400, "Content-Type must be application/json for POST requests"},
        {"text/application/json", "{}", 400,
            "Content-Type must be application/json for POST requests"},
        {"Application/JSON; charset=utf-8", "{", 400, "Invalid JSON format"},
        {" application/json ;charset=utf-8", "{", 400, "Invalid JSON format"},
        {"application/json", "{", 400, "Invalid JSON format"},
        {"application/json; charset=utf-8", "[1", 400, "Invalid JSON format"},
        // An empty body passes the check and reaches the route.
        {"application/json", "", 400, "Request body is required"},
        {"application/json", "[1]", 400, "Invalid JSON format in request body"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.contentType ? c.contentType : "none") + " " + c.payload);
        for (const char *path :
            {"/api/v1/training/templates", "/api/v1/training/sessions/schedule"}) {
            httplib::Request req;
            req.method = "POST";
            req.path = path;
            req.body = c.payload;
            if (c.contentType)
                req.set_header("Content-Type", c.contentType);
            const auto r = client->send(req);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, c.status);
            EXPECT_EQ(message(r), QString::fromLatin1(c.message));
            // Error answers carry neither the header steps' headers nor internal details.
            EXPECT_EQ(r->get_header_value("X-Frame-Options"), "");
        }
    }
    const auto broken = client->Post("/api/v1/training/templates", "{", "application/json");
    EXPECT_FALSE(body(broken)["details"].toString().isEmpty());
    EXPECT_EQ(client->Post("/nowhere", "x", "text/plain")->status, 400);
}

TEST(HttpApiServer, a_taken_port_fails_the_start)
{
    HttpApiServer first({}, std::nullopt, 0);
    ASSERT_TRUE(first.start().isSuccess());
    HttpApiServer second({}, std::nullopt, first.port());
    EXPECT_TRUE(second.start().isFailure());
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(first.isRunning());
    first.stop();
    EXPECT_FALSE(first.isRunning());
}

TEST(HttpApiStartup, settings_decide_whether_and_where_the_server_runs)
{
    HttpServerSettings settings;
    ASSERT_TRUE(startHttpApiServerFromSettings(settings, {}).isSuccess());
    EXPECT_FALSE(isHttpApiServerRunning());

    settings.enabled = true;
    settings.port = 0;
    // A user name without a password asks for a sign-in nothing could pass: no server.
    settings.username = QStringLiteral("athlete");
    const auto refused = startHttpApiServerFromSettings(settings, {});
    EXPECT_TRUE(refused.isFailure());
    EXPECT_TRUE(refused.error().message.contains("no password"))
        << refused.error().message.toStdString();
    EXPECT_FALSE(isHttpApiServerRunning());

    settings.username.reset(); // no user: no authentication
    ASSERT_TRUE(startHttpApiServerFromSettings(settings, {}).isSuccess());
    ASSERT_TRUE(isHttpApiServerRunning());
    const int port = httpApiServerPort();
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get("/health")->status, 200);

    // A second start while running changes nothing, not even the port.
    settings.port = 1;
    ASSERT_TRUE(startHttpApiServerFromSettings(settings, {}).isSuccess());
    EXPECT_EQ(httpApiServerPort(), port);
    stopHttpApiServer();
    EXPECT_FALSE(isHttpApiServerRunning());
}

TEST(HttpApiStartup, a_user_whose_password_cannot_be_read_gets_no_open_api)
{
    // A stored record names a user; secure storage cannot be read at start-up.
    auto prefs = std::make_shared<InMemoryPreferencesStore>();
    auto secrets = std::make_shared<InMemorySecureStorage>();
    (void)secrets->write(FileSettingsRepository::passwordKey(), QStringLiteral("s3cret"));
    SettingsModel configured;
    configured.httpServer.enabled = true;
    configured.httpServer.port = 0;
    configured.httpServer.username = QStringLiteral("athlete");
    (void)prefs->setString(FileSettingsRepository::settingsKey(), configured.toJson());
    secrets->setFailReads(true);
    FileSettingsRepository repository(prefs, secrets);
    const SettingsModel loaded = repository.loadSettings();
    ASSERT_FALSE(loaded.httpServer.password.has_value());

    const auto started = startHttpApiServerFromSettings(loaded.httpServer, {});
    EXPECT_TRUE(started.isFailure());
    EXPECT_TRUE(started.error().message.contains("cannot be read"))
        << started.error().message.toStdString();
    EXPECT_FALSE(isHttpApiServerRunning());

    // Once it can be read, the password is in place and nothing holds the start back.
    secrets->setFailReads(false);
    FileSettingsRepository later(prefs, secrets);
    const HttpServerSettings readable = later.loadSettings().httpServer;
    EXPECT_EQ(readable.password, QStringLiteral("s3cret"));
    EXPECT_FALSE(readable.passwordUnreadable);
}

} // namespace
} // namespace velmora::test
