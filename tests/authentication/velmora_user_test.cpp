/*
 * Checks how a user record is read from an API body, and how getMe creates a record that is
 * missing. The record tests feed hand-written JSON through parsed into
 * VelmoraUserInfo::fromApiMap, then compare fields, equality and text forms. The getMe tests
 * script a fake backend through AuthFixture, run the call and count the requests per path, so they
 * pin the number of round trips as well as the result. Routes have to be scripted before getMe
 * runs.
 */
#include "auth_fixture.h"

#include "views/authentication/velmora_user.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Takes the parse result's value without checking it, so the bodies in the table must be
// well-formed JSON; text that is not JSON is tested through getMe instead.
ValueMap parsed(const QByteArray &json)
{
    return parseJson(QByteArrayView(json)).value().toMap();
}

} // namespace

TEST(VelmoraUserRecord, ReadsTheApiBodyAndRejectsWhatIsMissing)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        bool reads;
        QString displayName;
        std::optional<QString> polarUserId;
        size_t integrations;
    };
    // Spliced in last inside the user object, since it has no braces and no trailing comma. The
    // cases about a missing or bad date write their own object.
    const QByteArray user
        = R"("createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-03T03:04:05Z")";
    const std::vector<Case> cases {
        {"complete",
            R"({"user":{"id":"1","email":"a@b.c","displayName":"Ann",)" + user
                + R"(},"integrations":["oura","polar"]})",
            true, "Ann", {}, 2},
        {"no display name", R"({"user":{"id":"1",)" + user + R"(},"integrations":[]})", true, "",
            {}, 0},
        {"null display name",
            R"({"user":{"id":"1","displayName":null,)" + user + R"(},"integrations":[]})", true, "",
            {}, 0},
        {"numeric polar id", R"({"user":{"polarUserId":12345,)" + user + R"(},"integrations":[]})",
            true, "", QStringLiteral("12345"), 0},
        {"no createdAt", R"({"user":{"updatedAt":"2026-01-03T03:04:05Z"},"integrations":[]})",
            false, "", {}, 0},
        {"bad date",
            R"({"user":{"createdAt":"yesterday","updatedAt":"2026-01-03T03:04:05Z"},"integrations":[]})",
            false, "", {}, 0},
        {"no integrations", R"({"user":{)" + user + R"(}})", false, "", {}, 0},
        {"integration not a name", R"({"user":{)" + user + R"(},"integrations":[1]})", false, "",
            {}, 0},
        {"user not an object", R"({"user":"me","integrations":[]})", false, "", {}, 0},
        {"email of another type", R"({"user":{"email":5,)" + user + R"(},"integrations":[]})",
            false, "", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = VelmoraUserInfo::fromApiMap(parsed(c.body));
        ASSERT_EQ(info.isSuccess(), c.reads);
        // A failed result has no record to compare, so the field checks run only for bodies that
        // read.
        if (!c.reads)
            continue;
        EXPECT_EQ(info.value().user.displayName, c.displayName);
        EXPECT_EQ(info.value().user.polarUserId, c.polarUserId);
        EXPECT_EQ(info.value().integrations.size(), c.integrations);
    }
}

TEST(VelmoraUserRecord, EqualityIgnoresThePolarIdAndTheMapFormWritesObjects)
{
    VelmoraUser a {QStringLiteral("1"), QStringLiteral("a@b.c"), QStringLiteral("Ann"),
        DateTime::utc(2026, 1, 2), DateTime::utc(2026, 1, 3), QStringLiteral("9")};
    VelmoraUser b = a;
    // The hash has to leave out the same field as the comparison, or two equal users could land in
    // different hash buckets.
    b.polarUserId.reset();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.displayName = QStringLiteral("Bo");
    EXPECT_FALSE(a == b);

    const VelmoraUserInfo info {a, {{QStringLiteral("oura"), IntegrationMethod::oauth}}};
    EXPECT_EQ(info.toJson(),
        QStringLiteral(
            R"({"user":{"id":"1","email":"a@b.c","displayName":"Ann","createdAt":"%1","updatedAt":"%2","polarUserId":"9"},"integrations":[{"name":"oura","method":"oauth"}]})")
            .arg(a.createdAt.toIso8601String(), a.updatedAt.toIso8601String()));
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("VelmoraUser(id: ")));
    EXPECT_TRUE(info.toString().startsWith(QStringLiteral("VelmoraUserInfo(user: ")));
}

TEST(GetMe, CreatesAMissingRecordThenReadsIt)
{
    AuthFixture f;
    // Answers are handed out in order: the first GET finds no record, the second, after the POST,
    // finds one.
    f.backend.onSequence(QStringLiteral("GET"), QStringLiteral("/api/users/me"),
        {FakeResponse::json(404, "{}"),
            FakeResponse::json(200, userBody({QStringLiteral("oura")}))});
    f.backend.on(
        QStringLiteral("POST"), QStringLiteral("/api/user"), FakeResponse::json(201, "{}"));

    const auto info = getMe(*f.http);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->user.displayName, QStringLiteral("Runner"));
    EXPECT_EQ(f.backend.requestCount(QStringLiteral("/api/user")), 1);
    EXPECT_TRUE(f.backend.requestsTo(QStringLiteral("/api/user")).first().body.isEmpty());
    EXPECT_EQ(f.backend.requestCount(QStringLiteral("/api/users/me")), 2);
}

TEST(GetMe, GivesUpAfterThreeCreateRoundsAndReportsEveryFailureAsNone)
{
    AuthFixture f;
    f.backend.on(
        QStringLiteral("GET"), QStringLiteral("/api/users/me"), FakeResponse::json(404, "{}"));
    f.backend.on(
        QStringLiteral("POST"), QStringLiteral("/api/user"), FakeResponse::json(201, "{}"));
    EXPECT_FALSE(getMe(*f.http));
    EXPECT_EQ(f.backend.requestCount(QStringLiteral("/api/user")), kMaxUserCreateRounds);
    // One GET comes before any create and one follows each round, so three POSTs go with four
    // GETs.
    EXPECT_EQ(f.backend.requestCount(QStringLiteral("/api/users/me")), kMaxUserCreateRounds + 1);

    for (const FakeResponse &answer : {FakeResponse::json(500, "{}"), FakeResponse::json(200, "[]"),
             FakeResponse::text(200, "not json"), FakeResponse::json(200, R"({"user":{}})")}) {
        // Scripts the same GET route again with another bad answer. A server error, the wrong JSON
        // shape, broken text and missing fields all come back as no user, so the caller cannot
        // tell them apart.
        f.backend.on(QStringLiteral("GET"), QStringLiteral("/api/users/me"), answer);
        EXPECT_FALSE(getMe(*f.http)) << answer.status << " " << answer.body.constData();
    }
}
