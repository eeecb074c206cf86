/*
 * Exercises the connection of an outside service through the browser, from the link that comes
 * back to the final outcome. The link tests cover parsing, logging and the handover between
 * processes. The flow tests put a coordinator between a fake backend and a recorded browser: it
 * asks the backend for the provider's address, opens it, waits for a link with the issued state,
 * and passes code and state back to the backend. A flow reports its outcome once, while the
 * coordinator's visible state follows the newest flow.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/http/http_client.h"
#include "features/integrations/oauth/deep_link_handler.h"
#include "features/integrations/oauth/local_link_channel.h"
#include "features/integrations/oauth/oauth_coordinator.h"
#include "integrations_test_support.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace velmora {

using test::waitUntil;
namespace {

using test::FakeBackend;
using test::FakeResponse;
using test::LinesLogger;

TEST(DeepLinks, links_that_make_callbacks)
{
    struct Case
    {
        const char *link;
        // Empty when the link must be refused: wrong scheme or host, no service, a further path
        // segment, or a hyphen in the service name. A missing state does not refuse the link; the
        // callback then carries an empty state, and the coordinator decides what to do with it.
        std::optional<OAuthCallback> callback;
    } cases[] = {
        {"velmora://oauth/callback/oura?code=c1&state=s1", OAuthCallback {"oura", "c1", "s1"}},
        {"velmora://oauth/callback/apple_health?code=c&state=s",
            OAuthCallback {"apple_health", "c", "s"}},
        {"velmora://oauth/callback/oura?code=c1", OAuthCallback {"oura", "c1", std::nullopt}},
        {"other://oauth/callback/oura?code=c&state=s", std::nullopt},
        {"velmora://login/callback/oura?code=c&state=s", std::nullopt},
        {"velmora://oauth/callback/?code=c&state=s", std::nullopt},
        {"velmora://oauth/callback/oura/extra?code=c&state=s", std::nullopt},
        {"velmora://oauth/callback/our-a?code=c&state=s", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = DeepLinkHandler::callbackFromLink(QUrl(c.link));
        // Stops the test when just one side has a value, so both can be dereferenced below.
        ASSERT_EQ(got.has_value(), c.callback.has_value()) << c.link;
        if (got) {
            EXPECT_EQ(got->service, c.callback->service);
            EXPECT_EQ(got->code, c.callback->code);
            EXPECT_EQ(got->state, c.callback->state);
        }
    }
}

TEST(DeepLinks, the_handler_emits_and_never_logs_code_or_state)
{
    LinesLogger logger;
    DeepLinkHandler handler(logger);
    // Connected before the first link is handed in, so the one given to initialize() is counted
    // too.
    QSignalSpy spy(&handler, &DeepLinkHandler::callbackReceived);
    // A link that opened the application before anyone listened reaches nobody.
    handler.initialize(
        QStringLiteral("velmora://oauth/callback/oura?code=SECRETCODE&state=SECRETSTATE"));
    // The second call is skipped; the log line below is its only trace.
    handler.initialize(std::nullopt);
    EXPECT_TRUE(logger.containsAnywhere("Already initialized, skipping"));
    // Has a code but no state. The signal is still emitted, and the log says which parameter is
    // missing without showing the other.
    handler.receiveLink(QStringLiteral("velmora://oauth/callback/polar?code=SECRETCODE"));
    handler.receiveLink(QStringLiteral("https://example.com/?state=SECRETSTATE"));
    // One signal for the link given to initialize() and one for the polar link. The https link is
    // dropped before it becomes a callback.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(logger.containsAnywhere(
        "Missing required query parameters. code: <present>, state: <missing>"));
    EXPECT_TRUE(logger.containsAnywhere("Ignoring non-velmora URI"));
    for (const auto &[level, line] : logger.lines()) {
        EXPECT_FALSE(line.contains("SECRETCODE")) << line.toStdString();
        EXPECT_FALSE(line.contains("SECRETSTATE")) << line.toStdString();
    }
}

TEST(DeepLinks, a_second_process_hands_its_link_to_the_running_one)
{
    // A random name keeps test runs on the same machine from reaching each other's channel.
    const QString name
        = QStringLiteral("velmora-test-links-") + QUuid::createUuid().toString(QUuid::Id128);
    // Nobody listens under this name yet, so forwarding has to report failure instead of claiming
    // delivery.
    EXPECT_FALSE(
        LocalLinkChannel::forwardToRunningInstance(name, "velmora://oauth/callback/oura", 200));
    LocalLinkChannel running;
    ASSERT_TRUE(running.listen(name));
    QSignalSpy spy(&running, &LocalLinkChannel::linkReceived);
    // The second process blocks in its start-up; here the send runs beside the event loop.
    std::atomic<bool> sent {false};
    // Plays the second process. It writes the flag from its own thread, which is why the flag is
    // atomic.
    std::thread second([&] {
        sent = LocalLinkChannel::forwardToRunningInstance(
            name, "velmora://oauth/callback/oura?code=c&state=s");
    });
    // The wait keeps this thread's event loop running, which the channel needs to take the
    // connection and emit its signal.
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    second.join();
    // Read after the join, when the sender has certainly stored its result.
    EXPECT_TRUE(sent);
    EXPECT_EQ(spy.at(0).at(0).toString(), "velmora://oauth/callback/oura?code=c&state=s");
}

// Holds a coordinator with a fake backend and two recording callbacks in place of the browser and
// the web application. Tests call start(), answer with links.receiveLink() and wait for the slot
// that start() returned.
class OAuthFlowTest : public ::testing::Test
{
public: // the case tables arrange the fixture
    void SetUp() override
    {
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        client = std::make_shared<HttpClient>(o);
        // The first callback notes the address and reports whether the browser could be opened;
        // the second notes the service handed to the web application. Both use members of the
        // fixture, so it must outlive the coordinator.
        coordinator = std::make_unique<OAuthCoordinator>(
            client, &links, work,
            [this](const QUrl &url) {
                opened << url;
                return launches;
            },
            [this](const QString &service) { webFlows << service; }, logger);
        // Short enough for the time-out case to end quickly, yet it leaves time to deliver a link
        // once the browser has opened.
        coordinator->callbackTimeout = std::chrono::milliseconds(400);
    }
    // Background work has to be finished while the members it may use still exist.
    void TearDown() override { work.drain(); }

    void connectAnswers(
        const QByteArray &url = "https://provider.example/authorize?state=SECRETSTATE&client=1")
    {
        // Splices the address into the JSON text, so an empty argument produces {"url":""} and not
        // a missing field.
        backend.on("POST", "/api/oura/oauth2/connect",
            FakeResponse::json(200, R"({"url":")" + url + R"("})"));
    }
    /// Starts an Oura flow and returns where its outcome lands.
    std::shared_ptr<std::optional<OAuthOutcome>> start(
        const QString &service = "oura", bool web = false)
    {
        // The slot is shared with the completion callback, because the outcome arrives after this
        // method has returned. It stays empty until the flow ends.
        auto out = std::make_shared<std::optional<OAuthOutcome>>();
        coordinator->startOAuthFlow(service, web, [out](OAuthOutcome o) {
            // A flow has to complete exactly once; a second outcome would otherwise silently
            // overwrite the first.
            EXPECT_FALSE(out->has_value()) << "completed twice";
            *out = std::move(o);
        });
        return out;
    }
    static const OAuthError *errorOf(const std::optional<OAuthOutcome> &o)
    {
        // Null both while no outcome has arrived and when the outcome is a result, so callers
        // check the pointer before using it.
        return o ? std::get_if<OAuthError>(&*o) : nullptr;
    }

    FakeBackend backend;
    std::shared_ptr<HttpClient> client;
    // Declaration order matters here: the coordinator comes after the client, the work, the logger
    // and the link handler it was given, so it is destroyed before them.
    BackgroundWork work;
    LinesLogger logger;
    // Takes the logger by reference, so the logger must be declared above it.
    DeepLinkHandler links {logger};
    std::unique_ptr<OAuthCoordinator> coordinator;
    QList<QUrl> opened;
    QStringList webFlows;
    // What the fake browser answers. False imitates a system that cannot open the address.
    bool launches = true;
};

TEST_F(OAuthFlowTest, connect_opens_the_provider_and_the_callback_completes_the_flow)
{
    connectAnswers();
    backend.on("POST", "/api/oura/oauth2/callback", FakeResponse::json(200, R"({"ok":true})"));
    auto out = start();
    // Checked without waiting: the state changes within startOAuthFlow(), before the backend has
    // answered.
    EXPECT_TRUE(coordinator->isConnecting());
    EXPECT_EQ(coordinator->activeService(), "oura");
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0].host(), "provider.example");
    const auto connect = backend.requestsTo("/api/oura/oauth2/connect");
    ASSERT_EQ(connect.size(), 1);
    // The redirect address ends in the service's name, which is how the returning link is matched
    // to this flow.
    EXPECT_EQ(connect[0].body, R"({"redirectUri":"velmora://oauth/callback/oura"})");
    // The address is logged without its query.
    EXPECT_TRUE(logger.contains(
        Logger::Level::Info, "Opening provider URL: https://provider.example/authorize"));
    for (const auto &[level, line] : logger.lines())
        EXPECT_FALSE(line.contains("SECRETSTATE")); // the query carries the flow's state

    // The state must equal the one in the address the backend issued, or the flow ends with a
    // mismatch.
    links.receiveLink("velmora://oauth/callback/oura?code=the-code&state=SECRETSTATE");
    ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
    // The first star reaches into the shared slot, the second into the optional, which the wait
    // above has shown to be filled.
    const auto *result = std::get_if<OAuthResult>(&**out);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success);
    // Code and state both go to the backend exactly as the link brought them.
    EXPECT_EQ(backend.requestsTo("/api/oura/oauth2/callback")[0].body,
        R"({"code":"the-code","state":"SECRETSTATE"})");
    // After a success the service is forgotten, unlike after most failures in the table below.
    EXPECT_FALSE(coordinator->isConnecting());
    EXPECT_FALSE(coordinator->hasActiveService());
    EXPECT_FALSE(coordinator->hasError());
}

TEST_F(OAuthFlowTest, failures_set_the_state_and_reach_the_caller)
{
    struct Case
    {
        const char *name;
        // Sets the backend's answers and the browser's behaviour; it runs before the flow starts.
        std::function<void(OAuthFlowTest &)> arrange;
        // Empty for flows that end by themselves, such as a refused browser or a time-out.
        std::function<void(OAuthFlowTest &)> act; // after the browser opened, when it does
        OAuthError::Kind kind;
        const char *code; // the coordinator's errorCode afterwards ("" = none)
        // A null pointer means the text is not fixed; the test then only asks for some error to be
        // shown.
        const char *errorMessage; // its errorMessage ("" = none)
        // Whether the service is still shown as active afterwards. In this table that holds for
        // each case but the cancelled one, which also leaves no error behind.
        bool keepsService;
    } cases[] = {
        {"no url",
            [](OAuthFlowTest &t) {
                t.backend.on("POST", "/api/oura/oauth2/connect", FakeResponse::json(200, "{}"));
            },
            nullptr, OAuthError::Kind::state, "INVALID_RESPONSE",
            "No provider URL returned from backend", true},
        {"empty url", [](OAuthFlowTest &t) { t.connectAnswers(""); }, nullptr,
            OAuthError::Kind::state, "INVALID_RESPONSE", "No provider URL returned from backend",
            true},
        {"url without a state",
            [](OAuthFlowTest &t) {
                // An address without a state is refused before the browser opens, since a
                // returning link could not be checked against anything.
                t.connectAnswers("https://provider.example/authorize?client=1");
            },
            nullptr, OAuthError::Kind::state, "INVALID_RESPONSE",
            "No state in the provider URL returned from backend", true},
        {"browser refuses",
            [](OAuthFlowTest &t) {
                t.connectAnswers();
                // The address is still recorded, but the flow ends at once and not by waiting for
                // a link.
                t.launches = false;
            },
            nullptr, OAuthError::Kind::state, "LAUNCH_FAILED",
            "Could not open the browser for the connection flow", true},
        {"connect 500",
            [](OAuthFlowTest &t) {
                // A failure while asking for the address is of the unexpected kind, whereas one
                // while handing in the code, as in the last two cases, is of the state kind.
                t.backend.on("POST", "/api/oura/oauth2/connect", FakeResponse::json(500, "{}"));
            },
            nullptr, OAuthError::Kind::unexpected, "UNEXPECTED_ERROR", nullptr, true},
        {"missing state", [](OAuthFlowTest &t) { t.connectAnswers(); },
            [](OAuthFlowTest &t) { t.links.receiveLink("velmora://oauth/callback/oura?code=c"); },
            OAuthError::Kind::state, "MISSING_PARAMETERS", "Missing code or state in callback",
            true},
        {"missing code", [](OAuthFlowTest &t) { t.connectAnswers(); },
            [](OAuthFlowTest &t) { t.links.receiveLink("velmora://oauth/callback/oura?state=s"); },
            OAuthError::Kind::state, "MISSING_PARAMETERS", "Missing code or state in callback",
            true},
        {"time-out", [](OAuthFlowTest &t) { t.connectAnswers(); }, nullptr,
            OAuthError::Kind::timeout, "TIMEOUT",
            "Connection timed out. Please try again or use web fallback.", true},
        {"cancel", [](OAuthFlowTest &t) { t.connectAnswers(); },
            [](OAuthFlowTest &t) { t.coordinator->cancelPendingOAuthFlow(); },
            OAuthError::Kind::cancelled, "", "", false},
        {"callback refused with a body",
            [](OAuthFlowTest &t) {
                t.connectAnswers();
                // The error code and message in the answer's body are shown in place of a general
                // network error.
                t.backend.on("POST", "/api/oura/oauth2/callback",
                    FakeResponse::json(
                        403, R"({"errorCode":"integrationForbidden","message":"Scopes missing"})"));
            },
            [](OAuthFlowTest &t) {
                // Earlier cases were issued this state as well, but no link brought it back, so it
                // still counts as unused here.
                t.links.receiveLink("velmora://oauth/callback/oura?code=c&state=SECRETSTATE");
            },
            OAuthError::Kind::state, "integrationForbidden", "Scopes missing", true},
        {"callback refused without a body",
            [](OAuthFlowTest &t) {
                // A state of its own: the one above was used by the case before.
                t.connectAnswers("https://provider.example/authorize?state=SECONDSTATE");
                // With no body to take a code from, the general NETWORK_ERROR is expected.
                t.backend.on("POST", "/api/oura/oauth2/callback", FakeResponse::text(400, ""));
            },
            [](OAuthFlowTest &t) {
                t.links.receiveLink("velmora://oauth/callback/oura?code=c&state=SECONDSTATE");
            },
            OAuthError::Kind::state, "NETWORK_ERROR", nullptr,
            true}, // the client's text, else "Network error occurred"
    };
    // All cases share one coordinator, so each also shows that a new flow can start after the
    // failure before it.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        // Without this the wait below would be satisfied by the address of an earlier case, and
        // the link could arrive before the flow is waiting for it.
        opened.clear();
        // The case with the refusing browser leaves this at false.
        launches = true;
        c.arrange(*this);
        auto out = start();
        // An empty function tests as false, so flows that end by themselves go straight to the
        // wait for the outcome.
        if (c.act) {
            ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
            c.act(*this);
        }
        ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
        const OAuthError *error = errorOf(*out);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, c.kind);
        EXPECT_FALSE(coordinator->isConnecting());
        // An empty code is expected after a cancellation, because the user's own choice is not
        // shown as an error.
        EXPECT_EQ(coordinator->errorCode(), c.code);
        if (c.errorMessage)
            EXPECT_EQ(coordinator->errorMessage(), c.errorMessage);
        else
            EXPECT_TRUE(coordinator->hasError());
        // Taken from the coordinator and not from the outcome, since it is what remains visible
        // once the flow is over.
        EXPECT_EQ(coordinator->activeService(), c.keepsService ? "oura" : "");
    }
}

TEST_F(OAuthFlowTest, callbacks_for_another_service_neither_end_nor_prolong_the_wait)
{
    connectAnswers();
    coordinator->callbackTimeout = std::chrono::milliseconds(600);
    auto out = start();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // A stream of foreign callbacks, far more often than the time-out: the wait still ends.
    for (int i = 0; i < 40 && !out->has_value(); ++i) {
        // The state is the right one and only the service differs, so the service alone must be
        // enough to ignore the link.
        links.receiveLink("velmora://oauth/callback/polar?code=c&state=SECRETSTATE");
        waitUntil([&] { return out->has_value(); }, 100);
    }
    ASSERT_TRUE(out->has_value()) << "the wait was kept open by callbacks for another service";
    ASSERT_TRUE(errorOf(*out));
    EXPECT_EQ(errorOf(*out)->kind, OAuthError::Kind::timeout);
    // The code of a foreign link must not be sent on, neither under the waiting service nor under
    // its own.
    EXPECT_TRUE(backend.requestsTo("/api/oura/oauth2/callback").isEmpty());
    EXPECT_TRUE(backend.requestsTo("/api/polar/oauth2/callback").isEmpty());
}

TEST_F(OAuthFlowTest, a_forged_or_replayed_state_ends_the_flow_and_never_reaches_the_backend)
{
    connectAnswers();
    backend.on("POST", "/api/oura/oauth2/callback", FakeResponse::json(200, R"({"ok":true})"));
    // A good flow first: its state is now used.
    auto first = start();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    links.receiveLink("velmora://oauth/callback/oura?code=good&state=SECRETSTATE");
    ASSERT_TRUE(waitUntil([&] { return first->has_value(); }));
    ASSERT_TRUE(std::get_if<OAuthResult>(&**first));
    // This one request is the base for the cases below, where the number must still be 1 after
    // every attempt.
    ASSERT_EQ(backend.requestsTo("/api/oura/oauth2/callback").size(), 1);

    const struct
    {
        const char *name;
        // The second link begins with the issued state and adds one letter, so comparing only the
        // beginning would let it through. In the third the backend has issued the same state
        // again; it matches the current flow and is refused because an earlier flow used it up.
        const char *link;
    } cases[] = {
        {"forged state", "velmora://oauth/callback/oura?code=evil&state=FORGED"},
        {"state of the issued one with a tail",
            "velmora://oauth/callback/oura?code=evil&state=SECRETSTATEx"},
        {"replay of the used state", "velmora://oauth/callback/oura?code=good&state=SECRETSTATE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The address opened by the flow before is still in the list and would end the wait too
        // early.
        opened.clear();
        auto out = start();
        ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
        links.receiveLink(c.link);
        ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
        const OAuthError *error = errorOf(*out);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, OAuthError::Kind::state);
        // The wrong link ends the flow at once. The error is a mismatch and not a time-out, so the
        // flow does not go on waiting for a better link.
        EXPECT_EQ(coordinator->errorCode(), "STATE_MISMATCH");
        EXPECT_FALSE(coordinator->isConnecting());
        EXPECT_EQ(backend.requestsTo("/api/oura/oauth2/callback").size(), 1);
    }
    // Neither the expected state nor the one received may appear in the log, not even when the
    // mismatch is reported.
    for (const auto &[level, line] : logger.lines())
        EXPECT_FALSE(line.contains("FORGED") || line.contains("SECRETSTATE"));
}

TEST_F(OAuthFlowTest, an_overtaken_flow_never_changes_what_the_newer_one_shows)
{
    connectAnswers();
    backend.on("POST", "/api/polar/oauth2/connect",
        FakeResponse::json(200, R"({"url":"https://polar.example/a?state=P1"})"));
    // Changed again only after the older flow has opened its address. That flow then ends after
    // 300 ms, while the newer one has a minute and cannot time out during the test.
    coordinator->callbackTimeout = std::chrono::milliseconds(300);
    auto older = start("oura");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    coordinator->callbackTimeout = std::chrono::seconds(60);
    auto newer = start("polar");
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));

    ASSERT_TRUE(waitUntil([&] { return older->has_value(); })); // the older one times out
    EXPECT_EQ(errorOf(*older)->kind, OAuthError::Kind::timeout);
    // The older flow tells its own caller about the time-out but leaves the coordinator's state
    // alone, which belongs to polar by now.
    EXPECT_TRUE(coordinator->isConnecting());
    EXPECT_EQ(coordinator->activeService(), "polar");
    EXPECT_FALSE(coordinator->hasError());

    // The end of the older flow must not have removed the newer one's means of being cancelled.
    coordinator->cancelPendingOAuthFlow(); // still reaches the newer flow
    ASSERT_TRUE(waitUntil([&] { return newer->has_value(); }));
    EXPECT_EQ(errorOf(*newer)->kind, OAuthError::Kind::cancelled);
    EXPECT_FALSE(coordinator->isConnecting());
    coordinator->cancelPendingOAuthFlow(); // nothing waits: nothing happens
}

TEST_F(OAuthFlowTest, the_web_fallback_hands_over_to_the_web_application)
{
    auto out = start("garmin", true);
    ASSERT_TRUE(waitUntil([&] { return out->has_value(); }));
    const auto *result = std::get_if<OAuthResult>(&**out);
    ASSERT_TRUE(result);
    // Handing over is a result and not an error, but success stays false because the connection is
    // not made yet.
    EXPECT_FALSE(result->success);
    EXPECT_EQ(result->message, "Waiting for web flow completion");
    EXPECT_EQ(webFlows, QStringList {"garmin"});
    EXPECT_FALSE(coordinator->isConnecting());
    // In this mode the backend is never asked for a provider address, and the coordinator does not
    // stay in its connecting state.
    EXPECT_TRUE(backend.requests().isEmpty());
    // The slash at the end of the base address is not doubled when the path is added.
    EXPECT_EQ(webFallbackAddress(QUrl("https://app.example/"), "garmin").toString(),
        "https://app.example/oauth-start/garmin");
}

} // namespace
} // namespace velmora
