/*
 * Runs the Garmin course export against a fake backend and a real route table, checking the
 * request sent, the message for each reply and what the row holds afterwards. A route whose row
 * has no course id is created with POST; one that has an id is updated with PUT, and a 404 to that
 * update leads to a new POST. The fixture stores one route and keeps a matching record in memory,
 * so tests can let the two differ and see which one the export follows. The last test covers the
 * mapper alone, without a backend or database.
 */
#include "core/foundation/http/http_client.h"
#include "features/routes/export/garmin_course_export.h"
#include "support/fake_backend.h"
#include "support/session_stores_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

const QString kCreate = QStringLiteral("/api/garmin/course-api/course");

class GarminCourseExportTest : public SessionStoresTest
{
protected:
    void SetUp() override
    {
        openStores();
        // The client's base URL is the fake backend's, so a relative path such as kCreate ends up
        // there.
        m_client
            = std::make_shared<HttpClient>(HttpClient::Options {QUrl(m_backend.baseUrl()), {}, {}});
        m_route.id = "route-1";
        m_route.name = "Morning loop";
        m_route.sportType = "Run";
        m_route.routeHash = "h";
        m_route.totalDistance = 1234.5;
        // A fixed time well in the past, so that a later rewrite of updatedAt shows up as a
        // difference.
        m_route.createdAt = DateTime::fromSecondsSinceEpoch(1'700'000'000);
        m_route.updatedAt = m_route.createdAt;
        ASSERT_TRUE(insertSavedRoute(*m_db, m_route).isSuccess());
        // The middle point has neither elevation nor distance, which exercises the optional
        // fields. The last point's distance equals the route's total.
        m_points = {{0, 60.1, 24.9, 10.0, 0.0}, {1, 60.2, 25.0, std::nullopt, std::nullopt},
            {2, 60.3, 25.1, 15.0, 1234.5}};
    }
    GarminCourseExportResult exportNow(const SavedRoute &route)
    {
        // The route passed in is the caller's copy and may differ from the stored row; several
        // tests rely on that.
        return exportRouteToGarmin(*m_db, *m_client, m_points, route);
    }
    // Reads the row anew on each call, so checks see what was written and not the record in
    // memory. The row must exist, since the result is dereferenced unchecked.
    SavedRoute stored() { return *getSavedRouteById(*m_db, m_route.id).value(); }

    FakeBackend m_backend;
    std::shared_ptr<HttpClient> m_client;
    SavedRoute m_route;
    std::vector<RoutePoint> m_points;
};

} // namespace

TEST_F(GarminCourseExportTest, a_first_export_creates_the_course_and_stores_its_id)
{
    m_backend.on("POST", kCreate, FakeResponse::json(201, R"({"courseId":"c-42"})"));
    const auto result = exportNow(m_route);
    ASSERT_TRUE(result.success) << result.errorMessage.value_or("").toStdString();
    EXPECT_EQ(result.garminCourseId, "c-42");
    // The id must reach both the result and the row, because the row is what turns the next export
    // into an update.
    EXPECT_EQ(stored().garminCourseId, "c-42");

    const auto requests = m_backend.requestsTo(kCreate);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.front().header("Content-Type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(requests.front().body).object();
    // QJsonObject returns its keys sorted, so this proves which keys are present but not their
    // order. The check on the raw body below covers the order.
    EXPECT_EQ(body.keys(),
        (QStringList {"courseName", "coursePoints", "distanceInMeters", "elevationGainInMeters",
            "sportType"}));
    EXPECT_EQ(body["courseName"].toString(), "Morning loop");
    EXPECT_EQ(body["sportType"].toString(), "RUNNING");
    EXPECT_EQ(body["distanceInMeters"].toDouble(), 1234.5);
    // No stored gain: the gain of the points (10 to 15 over a point without elevation).
    EXPECT_EQ(body["elevationGainInMeters"].toDouble(), 5.0);
    const auto points = body["coursePoints"].toArray();
    ASSERT_EQ(points.size(), 3);
    // Missing values are left out of the point altogether and not sent as null.
    EXPECT_EQ(points[1].toObject().keys(), (QStringList {"latitude", "longitude"}));
    EXPECT_EQ(points[2].toObject()["distanceFromStart"].toDouble(), 1234.5);
    // The document keeps its keys in the order the backend reads them.
    EXPECT_TRUE(requests.front().body.startsWith(
        R"({"courseName":"Morning loop","sportType":"RUNNING","coursePoints":)"));
}

TEST_F(GarminCourseExportTest, create_statuses_give_their_messages)
{
    struct Case
    {
        FakeResponse reply;
        bool success;
        QString message;
    };
    // A 200 reply alone is not success. Without a courseId the create failed, and a courseId that
    // is a number and not a string is reported like a network error. 402 gets the general sync
    // message, while 500 gets the network one.
    const std::vector<Case> cases {
        {FakeResponse::json(200, R"({"courseId":"c-1"})"), true, {}},
        {FakeResponse::json(200, R"({})"), false, "Failed to create course in Garmin Connect"},
        {FakeResponse::json(200, R"({"courseId":7})"), false,
            "Network error while creating course"},
        {FakeResponse::json(400, "{}"), false,
            "Invalid course data sent to Garmin. Please check your course structure."},
        {FakeResponse::json(401, "{}"), false,
            "Garmin authentication expired. Please reconnect your Garmin account."},
        {FakeResponse::json(403, "{}"), false,
            "Access denied. You may not have permission to manage courses in Garmin Connect."},
        {FakeResponse::json(412, "{}"), false,
            "Missing course export permissions. Please grant Garmin Connect course access."},
        {FakeResponse::json(429, "{}"), false,
            "Too many requests to Garmin. Please wait a few minutes and try again."},
        {FakeResponse::json(402, "{}"), false,
            "Failed to sync course to Garmin Connect. Please try again later."},
        {FakeResponse::json(500, "{}"), false, "Network error while creating course"},
    };
    // The first case succeeds and stores c-1. Inserting m_route again, with the same route id and
    // no course id, clears that, so the next case is again a POST and not an update.
    for (const Case &c : cases) {
        // Each case a first export: the row holds no course yet.
        ASSERT_TRUE(insertSavedRoute(*m_db, m_route).isSuccess());
        // Registering the same method and path again replaces the previous case's reply.
        m_backend.on("POST", kCreate, c.reply);
        const auto result = exportNow(m_route);
        EXPECT_EQ(result.success, c.success) << c.reply.status;
        EXPECT_EQ(result.errorMessage.value_or(QString()), c.message) << c.reply.status;
    }
    // A connection dropped before the reply ends.
    FakeResponse dropped = FakeResponse::json(200, {});
    dropped.script = [](const ChunkWriter &) { return false; };
    m_backend.on("POST", kCreate, dropped);
    ASSERT_TRUE(insertSavedRoute(*m_db, m_route).isSuccess());
    // A broken connection gives the same message as a 500, so the caller cannot tell them apart by
    // the text.
    EXPECT_EQ(exportNow(m_route).errorMessage, "Network error while creating course");
}

TEST_F(GarminCourseExportTest, a_stored_course_is_updated_and_recreated_when_gone)
{
    SavedRoute exported = m_route;
    // The id contains characters that have a meaning in URLs, to show that it is encoded before it
    // joins the path.
    exported.garminCourseId = "old?id/1";
    ASSERT_TRUE(insertSavedRoute(*m_db, exported).isSuccess());
    // The id is one percent-encoded segment: "?" and "/" stay part of it.
    const QString update = kCreate + "/old?id/1";

    for (int status : {200, 204}) {
        // Both statuses are sent with an empty body. An update needs no id from the reply, because
        // the one already stored stays valid.
        m_backend.on("PUT", update, FakeResponse::json(status, {}));
        const auto result = exportNow(exported);
        ASSERT_TRUE(result.success) << status;
        EXPECT_EQ(result.garminCourseId, "old?id/1");
        // Comparing the whole record also covers updatedAt, so a plain update must leave the
        // timestamp alone.
        EXPECT_EQ(stored(), exported); // not rewritten
    }
    // Unencoded, the "?" would end the path at /old and turn id/1 into the query. An empty query
    // shows the id stayed whole.
    EXPECT_EQ(m_backend.requestsTo(update).front().query, QString());

    struct Case
    {
        int status;
        QString message;
    };
    // These messages match the create ones except for 500, which names updating. 404 is absent
    // because it does not end the export but starts a new create.
    for (const Case &c : std::vector<Case> {
             {400, "Invalid course data sent to Garmin. Please check your course structure."},
             {401, "Garmin authentication expired. Please reconnect your Garmin account."},
             {403,
                 "Access denied. You may not have permission to manage courses in Garmin Connect."},
             {412, "Missing course export permissions. Please grant Garmin Connect course access."},
             {429, "Too many requests to Garmin. Please wait a few minutes and try again."},
             {402, "Failed to sync course to Garmin Connect. Please try again later."},
             {500, "Network error while updating course"}}) {
        m_backend.on("PUT", update, FakeResponse::json(c.status, "{}"));
        EXPECT_EQ(exportNow(exported).errorMessage, c.message) << c.status;
    }

    // Gone: created again, and the new id replaces the stale one.
    m_backend.on("PUT", update, FakeResponse::json(404, "{}"));
    // The update finds no course and the create that follows returns no id. The message says
    // "recreate", which sets this apart from a failed first export.
    m_backend.on("POST", kCreate, FakeResponse::json(200, "{}"));
    EXPECT_EQ(exportNow(exported).errorMessage, "Failed to recreate course in Garmin Connect");
    m_backend.on("POST", kCreate, FakeResponse::json(201, R"({"courseId":"new-1"})"));
    // The 404 reply to PUT is still registered, so this export goes through the failed update and
    // then the create once more.
    const auto recreated = exportNow(exported);
    ASSERT_TRUE(recreated.success);
    EXPECT_EQ(recreated.garminCourseId, "new-1");
    EXPECT_EQ(stored().garminCourseId, "new-1");
    // Storing a new id changes updatedAt, unlike the plain update above.
    EXPECT_NE(stored().updatedAt, exported.updatedAt);

    // A caller's record older than the row (read before that export) updates the row's course.
    m_backend.on("PUT", kCreate + "/new-1", FakeResponse::json(204, {}));
    // Counted before the export, since the creates above are already in the log. An unchanged
    // count afterwards proves that no second course was made.
    const int created = int(m_backend.requestsTo(kCreate).size());
    // m_route still has no course id, yet the row holds new-1. Trusting the caller's copy would
    // create a duplicate, so the stored id has to decide.
    const auto again = exportNow(m_route);
    ASSERT_TRUE(again.success);
    EXPECT_EQ(again.garminCourseId, "new-1");
    EXPECT_EQ(m_backend.requestsTo(kCreate + "/new-1").size(), 1);
    EXPECT_EQ(int(m_backend.requestsTo(kCreate).size()), created);
}

TEST_F(GarminCourseExportTest, refusals_and_a_failed_id_store)
{
    SavedRoute blank = m_route;
    // A name made only of spaces counts as missing. The route is refused before any request is
    // sent, as the empty request log shows.
    blank.name = "  ";
    EXPECT_EQ(exportNow(blank).errorMessage,
        "Route cannot be exported: missing GPS points, name, or sport type");
    EXPECT_EQ(m_backend.requests().size(), 0);

    // The course was made but its id could not be kept: reported, with the id for the caller.
    ASSERT_TRUE(m_db->execute("CREATE TRIGGER keep_routes BEFORE UPDATE ON saved_routes BEGIN "
                              "SELECT RAISE(ABORT, 'read only'); END")
                    .isSuccess());
    // The trigger aborts only updates of saved_routes. The row can still be read and the course
    // created, so the export fails at its last step, writing the id.
    m_backend.on("POST", kCreate, FakeResponse::json(200, R"({"courseId":"c-9"})"));
    const auto result = exportNow(m_route);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.garminCourseId, "c-9");
    EXPECT_TRUE(result.errorMessage->contains("could not be saved"));
}

TEST(GarminCourseMapperTest, sport_kinds_and_distances)
{
    using T = GarminCourseSportType;
    // Case does not matter, and both short and -ing forms are accepted. Unknown or empty text
    // becomes other and is not an error.
    for (const auto &[text, kind] : std::vector<std::pair<QString, T>> {{"Run", T::running},
             {"running", T::running}, {"BIKE", T::cycling}, {"biking", T::cycling},
             {"cycling", T::cycling}, {"hike", T::hiking}, {"swimming", T::other}, {"", T::other}})
        EXPECT_EQ(garminCourseSportTypeFromString(text), kind) << text.toStdString();
    // This text is the type name and value joined by a dot. It is not the form sent to the
    // backend, where a run is RUNNING.
    EXPECT_EQ(garminCourseSportTypeText(T::hiking), "GarminCourseSportType.hiking");

    SavedRoute r;
    r.name = "x";
    r.sportType = "running";
    // The route is given no total distance, so the 700 comes from the last point. Both elevations
    // are 5, so nothing is gained, and the field stays unset and out of the JSON instead of being
    // sent as 0.
    std::vector<RoutePoint> flat {{0, 1, 1, 5.0, {}}, {1, 1, 1, 5.0, 700.0}};
    auto course = garmin_course_mapper::routeToGarminCourse(r, flat);
    EXPECT_EQ(course.distanceInMeters, 700.0);
    EXPECT_FALSE(course.elevationGainInMeters);
    EXPECT_FALSE(course.toJson().toMap().contains(u"elevationGainInMeters"));
    // The name and sport type are present here, so the empty point list alone rules the export
    // out.
    EXPECT_FALSE(garmin_course_mapper::canExportRoute(r, {}));
}

} // namespace velmora::test
