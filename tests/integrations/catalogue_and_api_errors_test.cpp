/*
 * Checks the fixed catalogue of integrations, the value types that describe a linked one, and the
 * path from an HTTP reply to the text a user sees. The catalogue tests compare descriptors by kind
 * and ask a scripted user source which of them are active. The error tests send each reply through
 * parseApiError, then pass the resulting code to the message lookup and the whole error to the
 * check for user action. Most cases sit in tables, so a new status or integration usually means a
 * new row. The tests share no state and can run in any order.
 */
#include "core/foundation/http/api_error.h"
#include "core/foundation/types/integration_with_method.h"
#include "core/foundation/types/integrations.h"
#include "features/integrations/models/integration_metadata.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace velmora {
namespace {

// Answers with the list it was given. An absent list stands for nobody signed in, which differs
// from a signed-in user with an empty list.
class FixedUsers final : public ActiveUserSource
{
public:
    explicit FixedUsers(std::optional<QStringList> names) : m_names(std::move(names)) { }
    std::optional<QStringList> activeIntegrationNames() const override { return m_names; }

private:
    std::optional<QStringList> m_names;
};

TEST(IntegrationCatalogue, keys_names_and_order)
{
    // Two lists with different content and order: this one includes the app's own entry, while the
    // connectable list below leaves it out and starts with oura. An index into one is therefore no
    // use in the other.
    EXPECT_EQ(
        getIntegrationNames(), (QStringList {"polar", "oura", "garmin", "intervals", "velmora"}));
    QStringList connectable;
    for (const auto &i : getAvailableIntegrations())
        connectable << i->name();
    EXPECT_EQ(connectable, (QStringList {"oura", "polar", "garmin", "intervals"}));
    EXPECT_EQ(getIntegrationDisplayName("oura"), "Oura");
    EXPECT_EQ(getIntegrationDisplayName("garmin"), "Garmin Connect");
    // A name without an entry comes back unchanged, so callers get some text to show for any key.
    EXPECT_EQ(getIntegrationDisplayName("apple_health"), "apple_health"); // not in the map
    EXPECT_EQ(getIntegrationDisplayName("strava"), "strava");
    EXPECT_EQ(OuraIntegration().methods(), QStringList {"Web OAuth"});
    EXPECT_EQ(IntervalsIntegration().methods(), QStringList {"Personal Access Token"});
    EXPECT_EQ(AppleHealthIntegration().icon(), char32_t(57586));
}

TEST(IntegrationCatalogue, descriptors_compare_by_kind_and_serve_as_keys)
{
    // Two separate objects of one kind are equal and hash alike. Both must hold together, or the
    // map lookups below would miss.
    EXPECT_EQ(OuraIntegration(), OuraIntegration());
    EXPECT_EQ(OuraIntegration().hash(), OuraIntegration().hash());
    EXPECT_FALSE(OuraIntegration() == PolarIntegration());
    std::unordered_map<AvailableIntegration, bool, std::hash<AvailableIntegration>> guard;
    // The key type is the base class, so only the base part of the descriptor is stored. Equality
    // and hash must work from that part alone, which the lookup with a separately made descriptor
    // confirms.
    guard.emplace(OuraIntegration(), true);
    EXPECT_TRUE(guard.count(*makeIntegration("oura")));
    EXPECT_FALSE(guard.count(PolarIntegration()));
    EXPECT_EQ(PolarIntegration().toString(),
        "AvailableIntegration(name: polar, displayName: Polar Flow, url: https://flow.polar.com, "
        "description: "
        "Polar integration works through Polar Accesslink.)");
}

TEST(IntegrationCatalogue, activity_by_kind_and_user)
{
    const FixedUsers signedIn(QStringList {"oura", "garmin"});
    const FixedUsers signedOut(std::nullopt);
    // Each row pairs an integration with a user source, which may be null. The app's own
    // integration is active in both rows without a signed-in user; the others need a source whose
    // list contains their name.
    struct Case
    {
        std::shared_ptr<AvailableIntegration> integration;
        const ActiveUserSource *users;
        bool active;
    } cases[] = {
        {std::make_shared<VelmoraIntegration>(), nullptr, true},
        {std::make_shared<VelmoraIntegration>(), &signedOut, true},
        {std::make_shared<OuraIntegration>(), nullptr, false}, // no window to ask
        {std::make_shared<OuraIntegration>(), &signedOut, false},
        {std::make_shared<OuraIntegration>(), &signedIn, true},
        {std::make_shared<GarminIntegration>(), &signedIn, true},
        {std::make_shared<PolarIntegration>(), &signedIn, false},
        {std::make_shared<IntervalsIntegration>(), &signedIn, false},
        {std::make_shared<AppleHealthIntegration>(), &signedIn, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isIntegrationActive(*c.integration, c.users), c.active)
            << c.integration->name().toStdString();
}

TEST(IntegrationValues, method_entry_and_metadata_maps)
{
    // The method is left out here and defaults to oauth. The JSON is compared as text, so the
    // order of its keys counts as well.
    const IntegrationWithMethod entry {"polar"};
    EXPECT_EQ(entry.toJson(), R"({"name":"polar","method":"oauth"})");
    EXPECT_EQ(
        entry.toString(), "IntegrationWithMethod(name: polar, method: IntegrationMethod.oauth)");

    const IntegrationMetadata bare {"intervals", QStringLiteral("i42"), std::nullopt, std::nullopt};
    const ValueMap map = bare.toMap();
    // Absent times read as null from the map and come back as absent, so the round trip gives an
    // equal value.
    EXPECT_TRUE(map["lastSynced"].isNull());
    EXPECT_TRUE(map["lastModifiedBySource"].isNull());
    auto back = IntegrationMetadata::fromMap(map);
    ASSERT_TRUE(back.isSuccess());
    EXPECT_EQ(back.value(), bare);

    const DateTime t = DateTime::local(2025, 3, 1, 10, 0);
    auto timed = IntegrationMetadata::fromMap(bare.copyWith(t, std::nullopt).toMap());
    ASSERT_TRUE(timed.isSuccess());
    ASSERT_TRUE(timed.value().lastSynced);
    // Compared as milliseconds since the epoch, so the check is about the moment and not about how
    // the time is written in the map.
    EXPECT_EQ(timed.value().lastSynced->millisecondsSinceEpoch(), t.millisecondsSinceEpoch());

    // A source that is not text and a time that cannot be parsed are both refused. A present but
    // malformed time is not treated like a missing one.
    EXPECT_TRUE(IntegrationMetadata::fromMap({{"source", 3}}).isFailure());
    EXPECT_TRUE(IntegrationMetadata::fromMap({{"source", "oura"}, {"lastSynced", "yesterday"}})
                    .isFailure());
}

// Builds a reply from a status and an optional body; with no body the error can be derived from
// the status alone.
HttpResponse reply(int status, QByteArray body = {})
{
    HttpResponse r;
    r.statusCode = status;
    r.body = std::move(body);
    return r;
}

TEST(ApiErrors, parsed_from_statuses_and_bodies)
{
    // The rows cover three paths: no reply, status only, and a JSON body. A usable errorCode in
    // the body wins over the status, so a 503 carrying integrationTokenExpired asks for a
    // reconnect and does not report an outage. Without a message, or with a null one, a general
    // text is used. An unknown code is kept as it is and gets the general text for the service.
    struct Case
    {
        std::optional<HttpResponse> response;
        const char *code;
        const char *message;
        std::optional<int> status;
        const char *userText; // for the service "Oura"
        bool needsUser;
    } cases[] = {
        {std::nullopt, "proxyError", "No response from server", std::nullopt,
            "An unexpected error occurred. Please try again later.", false},
        {reply(400), "badRequest", "Bad request to API", 400, "Invalid request to Oura API", false},
        {reply(401), "integrationUnauthorized", "Unauthorized - token may be expired", 401,
            "Your Oura connection has expired. Please reconnect.", false},
        {reply(403), "integrationForbidden", "Forbidden - insufficient permissions", 403,
            "You need to grant additional permissions for Oura", true},
        {reply(404), "resourceNotFound", "Resource not found", 404, "Resource not found in Oura",
            false},
        {reply(409), "versionConflict", "Conflict - the resource was modified by another client",
            409, "An error occurred with Oura", false},
        {reply(429), "rateLimitExceeded", "Rate limit exceeded - please try again later", 429,
            "Too many requests to Oura. Please try again in a few moments.", false},
        {reply(500), "providerApiError", "Server error - please try again later", 500,
            "The Oura service is temporarily unavailable. Please try again.", false},
        {reply(502), "providerApiError", "Service temporarily unavailable", 502,
            "The Oura service is temporarily unavailable. Please try again.", false},
        {reply(504), "providerApiError", "Service temporarily unavailable", 504,
            "The Oura service is temporarily unavailable. Please try again.", false},
        {reply(418), "proxyError", "An error occurred", 418,
            "An unexpected error occurred. Please try again later.", false},
        {reply(503, R"({"errorCode":"integrationTokenExpired"})"), "integrationTokenExpired",
            "An unknown error occurred", 503, "Your Oura connection has expired. Please reconnect.",
            true},
        {reply(
             400, R"({"errorCode":"integrationNotActive","message":"no link","details":{"a":1}})"),
            "integrationNotActive", "no link", 400, "Please connect your Oura account first", true},
        {reply(400, R"({"errorCode":"invalidProxyPath","message":null})"), "invalidProxyPath",
            "An unknown error occurred", 400, "Invalid request to Oura API", false},
        {reply(422, R"({"errorCode":"somethingNew"})"), "somethingNew", "An unknown error occurred",
            422, "An error occurred with Oura", false},
        // a body of the wrong types falls back to the status
        {reply(429, R"({"errorCode":7,"message":"x"})"), "rateLimitExceeded",
            "Rate limit exceeded - please try again later", 429,
            "Too many requests to Oura. Please try again in a few moments.", false},
        {reply(404, R"({"errorCode":"x","details":[1]})"), "resourceNotFound", "Resource not found",
            404, "Resource not found in Oura", false},
        {reply(500, "<html>oops</html>"), "providerApiError",
            "Server error - please try again later", 500,
            "The Oura service is temporarily unavailable. Please try again.", false},
    };
    for (const Case &c : cases) {
        const ApiError e = parseApiError(c.response);
        // Several rows share a status, so the label includes the body to tell which row failed.
        const std::string at = c.response
            ? std::to_string(c.response->statusCode) + " " + c.response->body.toStdString()
            : "none";
        EXPECT_EQ(e.errorCode, c.code) << at;
        EXPECT_EQ(e.message, c.message) << at;
        EXPECT_EQ(e.httpStatus, c.status) << at;
        // The user's text depends on the code and the service name only. The error's own message,
        // such as "no link", does not appear in it.
        EXPECT_EQ(getUserFriendlyMessage(e.errorCode, "Oura"), c.userText) << at;
        EXPECT_EQ(needsUserAction(e), c.needsUser) << at;
    }
}

TEST(ApiErrors, record_forms)
{
    const ApiError e {"integrationForbidden", "nope", {}, 403};
    EXPECT_EQ(e.toString(), "ApiError(integrationForbidden): nope");
    // An absent argument keeps the current status, so copyWith can replace a status but cannot
    // clear it.
    EXPECT_EQ(e.copyWith(std::nullopt).httpStatus, 403);
    EXPECT_EQ(e.copyWith(401).httpStatus, 401);
    // The comparison includes order, and this is not alphabetical: the map keeps its keys in the
    // order they were inserted.
    EXPECT_EQ(e.toJson().keys(), (QStringList {"errorCode", "message", "details", "httpStatus"}));
    auto read = ApiError::fromJson({{"errorCode", "x"}});
    ASSERT_TRUE(read.isSuccess());
    EXPECT_FALSE(read.value().httpStatus); // the body's reader leaves the status to the caller
}

} // namespace
} // namespace velmora
