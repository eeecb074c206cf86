/*
 * Drives the query endpoint and the built-in routes through a running server whose training reader
 * returns rows held by the fixture. A query passes from the URL parameters through validation to
 * that reader, and then through filtering, rollup and limit to the JSON answer; the tests check
 * the answer and its exact error texts. The last test needs no server and reads sport types
 * straight from a temporary database.
 */
#include "http_api_fixture.h"

#include "query/engine/http_api/http_api_startup.h"
#include "stores/database/velmora_database.h"
#include <QTemporaryDir>

namespace velmora::test {
namespace {

// Three sessions a week through 2024: a run on Monday and Wednesday, a ride on Saturday.
QueryRows trainingYear()
{
    QueryRows rows;
    const QDate first(2024, 1, 1);
    // 2024 is a leap year, so offsets 0 to 365 cover January 1 to December 31.
    for (int i = 0; i < 366; ++i) {
        const QDate day = first.addDays(i);
        // dayOfWeek counts from Monday as 1 to Sunday as 7, so 1, 3 and 6 are the training days.
        // January 1, 2024 is itself a Monday, which puts the first row on the first day.
        const int weekday = day.dayOfWeek();
        if (weekday != 1 && weekday != 3 && weekday != 6)
            continue;
        // The weekday is worked into the heart rate to tell the rows apart: 141 on Monday, 143 on
        // Wednesday, 146 on Saturday.
        rows.push_back(ValueMap {
            {QStringLiteral("training.start_time"), DateTime::fromLocalDate(day, QTime(7, 0))},
            {QStringLiteral("training.distance"), int64_t(weekday == 6 ? 40000 : 10000)},
            {QStringLiteral("training.hr_average"), int64_t(140 + weekday)},
            {QStringLiteral("training.type"),
                weekday == 6 ? QStringLiteral("Cycling") : QStringLiteral("Running")},
            {QStringLiteral("domainType"), QStringLiteral("training")}});
    }
    return rows;
}

// Starts the server with a reader that looks at rows on each call, so a test can change the rows
// after the start. Replacing the reader itself takes a new server, as the failing-reader test
// shows.
class HttpApiQueryTest : public HttpApiServerTest
{
protected:
    void SetUp() override
    {
        services.readers.training = [this](const MetricReadRequest &request) -> Result<QueryRows> {
            std::lock_guard lock(m_mutex);
            // Lets a test check what the reader was asked for. A field named only in a filter is
            // requested too, as training.type is in the weekly totals test.
            lastRequest = request;
            return rows;
        };
        startServer();
    }

    httplib::Result query(const httplib::Params &params)
    {
        // The client encodes the parameters for the URL, so tests can pass filters as plain JSON
        // text.
        return client->Get("/api/v1/query", params, httplib::Headers {});
    }

    // The reader uses these members from the server's threads. They are destroyed before the base
    // class's server, so it is the stop in TearDown that keeps a late call from reaching them.
    QueryRows rows = trainingYear();
    MetricReadRequest lastRequest;
    std::mutex m_mutex;
};

TEST_F(HttpApiQueryTest, weekly_running_totals_answer_rows_and_metadata)
{
    // The range is 364 days, just within the limit of 365. The space after the comma in the
    // variables list is deliberate input: names are trimmed.
    const auto r
        = query({{"variables", "training.distance, training.hr_average"}, {"start", "2024-01-01"},
            {"end", "2024-12-30"}, {"rollupType", "sum"}, {"rollupTimeframe", "week"},
            {"filters", R"([{"field":"training.type","operator":"eq","value":"Running"}])"},
            {"limit", "10"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    const Value answer = body(r);
    EXPECT_TRUE(answer["success"].toBool());
    const ValueList data = answer["data"].toList();
    // The limit counts weeks, not raw rows. Had it cut the rows first, ten runs at two a week
    // would fill only five weeks.
    ASSERT_EQ(data.size(), size_t(10));
    // Weeks start on Monday; Monday's and Wednesday's runs add up, the ride is filtered out.
    EXPECT_EQ(data[0]["date"].toString(), QStringLiteral("2024-01-01T00:00:00.000"));
    EXPECT_EQ(data[1]["date"].toString(), QStringLiteral("2024-01-08T00:00:00.000"));
    EXPECT_EQ(data[0]["training.distance"].toInt(), 20000);
    // The rollup type applies to each variable alike, so a sum adds even heart rates: 141 + 143 =
    // 284.
    EXPECT_EQ(data[0]["training.hr_average"].toInt(), 141 + 143);
    const Value metadata = answer["metadata"];
    EXPECT_EQ(metadata["dataPoints"].toInt(), 10);
    // The query time differs from run to run, so only its type is checked.
    EXPECT_TRUE(metadata["queryTime"].isInt());
    EXPECT_TRUE(metadata["integrations"].isList());
    // The reader is asked only for catalogue names.
    EXPECT_EQ(lastRequest.variables,
        (QStringList {"training.distance", "training.hr_average", "training.type"}));
}

TEST_F(HttpApiQueryTest, malformed_parameters_answer_their_400_texts)
{
    struct Case
    {
        httplib::Params params;
        const char *message;
    };
    // A valid query to start from. Each case changes only what it needs to, so the message that
    // comes back belongs to that change.
    const httplib::Params ok {
        {"variables", "training.distance"}, {"start", "2025-01-01"}, {"end", "2025-02-01"}};
    // Builds a query from the valid one, leaving out drop and replacing or adding the changes.
    // Params can hold a key more than once, so the old entry is erased first; emplace alone would
    // send both values.
    auto with = [&](std::initializer_list<std::pair<std::string, std::string>> changes,
                    const char *drop = nullptr) {
        httplib::Params p;
        for (const auto &[k, v] : ok)
            if (!drop || k != drop)
                p.emplace(k, v);
        for (const auto &[k, v] : changes) {
            p.erase(k);
            p.emplace(k, v);
        }
        return p;
    };
    // Some cases turn on a detail. The range from 2024-01-01 to 2025-01-01 is 366 days because of
    // the leap day. A start of 2025-03-01 falls after the unchanged end of 2025-02-01. The
    // operator "in" is recognised but not supported, while "like" is not recognised, hence two
    // different texts. Rollup types are case-sensitive: "AVG" is refused here and "avg" passes in
    // the boundary test.
    const std::vector<Case> cases {
        {with({}, "variables"), "Missing required parameter: variables"},
        {with({}, "start"), "Missing required parameter: start"},
        {with({}, "end"), "Missing required parameter: end"},
        {with({{"variables", " , ,"}}), "Variables parameter cannot be empty"},
        {with({{"start", "2024-01-01"}, {"end", "2025-01-01"}}),
            "Date range cannot exceed 365 days"},
        {with({{"start", "2025-03-01"}}), "Start date must be before end date"},
        {with({{"variables", "wellness.readiness_score"}}),
            "Invalid variable format: wellness.readiness_score"},
        {with({{"variables", "training"}}), "Invalid variable format: training"},
        {with({{"limit", "0"}}), "Limit must be a positive integer"},
        {with({{"limit", "10001"}}), "Limit cannot exceed 10000"},
        {with({{"limit", "ten"}}), "Invalid limit parameter: must be an integer"},
        {with({{"filters", R"([{"field":"training.distance","operator":"in","value":5}])"}}),
            "Unsupported filter operator: in"},
        {with({{"filters", R"([{"field":"training.distance","operator":"like","value":5}])"}}),
            "Invalid filter operator: like"},
        {with({{"filters", R"([{"field":"heart.rate","operator":"eq","value":5}])"}}),
            "Invalid filter field format: heart.rate"},
        {with({{"rollupType", "AVG"}, {"rollupTimeframe", "day"}}), "Invalid rollup type: AVG"},
        {with({{"rollupType", "avg"}, {"rollupTimeframe", "record"}}),
            "Invalid rollup timeframe: record"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = query(c.params);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(message(r), QString::fromLatin1(c.message));
        EXPECT_EQ(body(r)["error"].toString(), QStringLiteral("Bad Request"));
        // A missing header reads as an empty string, so this expects the answer to carry no such
        // header.
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "");
    }
    // Parser failures name the parser's complaint after a fixed prefix.
    const std::pair<const char *, const char *> prefixed[]
        = {{"not json", "Invalid parameter format: "},
            {R"({"field":"training.distance","operator":"eq","value":1})",
                "Failed to parse query parameters: "}};
    // The first text isn't JSON at all. The second parses but is a single object where a list of
    // filters is wanted, so it fails at a later step and gets the other prefix.
    for (const auto &[filters, prefix] : prefixed) {
        const auto r = query(with({{"filters", filters}}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_TRUE(message(r).startsWith(QString::fromLatin1(prefix))) << message(r).toStdString();
    }
    // Dates far enough apart to overflow the range check, and dates just outside 1900-2200.
    const std::pair<const char *, const char *> farDates[] = {{"-271821-04-20", "275760-09-13"},
        {"-271821-04-20T00:00:00Z", "-271821-04-21T00:00:00Z"}, {"1899-12-31", "1900-01-02"},
        {"2200-12-31", "2201-01-01"}, {"9999-01-01", "9999-01-02"}};
    // Apart from the first, these ranges are only one or two days long, so it is the dates
    // themselves that are refused and not the length of the range.
    for (const auto &[start, end] : farDates) {
        SCOPED_TRACE(std::string(start) + " " + end);
        const auto r = query(with({{"start", start}, {"end", end}}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400);
        EXPECT_TRUE(message(r).startsWith("Invalid parameter format: "))
            << message(r).toStdString();
    }
    // The first and last allowed years pass. Neither is a leap year, so each range is 364 days and
    // stays within the length limit.
    for (const auto &[start, end] :
        {std::pair {"1900-01-01", "1900-12-31"}, std::pair {"2200-01-01", "2200-12-31"}})
        EXPECT_EQ(query(with({{"start", start}, {"end", end}}))->status, 200) << start;
}

TEST_F(HttpApiQueryTest, boundary_parameters_pass)
{
    // Each entry sits on an edge of a rule: a range of exactly 365 days, a start equal to the end,
    // the largest limit, and a rollup type without a timeframe. The third also shows that
    // "custom.anything" and the bare name "tag" are accepted, although a bare "training" is not.
    const httplib::Params cases[] = {
        {{"variables", "training.distance"}, {"start", "2025-01-01"}, {"end", "2026-01-01"}},
        {{"variables", "training.distance"}, {"start", "2024-05-01"}, {"end", "2024-05-01"}},
        {{"variables", "training.distance,custom.anything,tag"}, {"start", "2024-05-01"},
            {"end", "2024-06-01"}, {"limit", "10000"}},
        {{"variables", "training.distance"}, {"start", "2024-05-01"}, {"end", "2024-06-01"},
            {"rollupType", "avg"}},
    };
    for (const auto &params : cases) {
        const auto r = query(params);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << r->body;
    }
}

TEST_F(HttpApiQueryTest, comparison_operators_keep_the_rows_they_name)
{
    // One row below, one at and one above the compared value 5, so each operator keeps a different
    // set. The number serves as the day in May as well as the distance. No request is running yet,
    // so the rows are changed without the lock.
    rows.clear();
    for (int km : {4, 5, 6})
        rows.push_back(
            ValueMap {{QStringLiteral("training.start_time"), DateTime::local(2024, 5, km, 8)},
                {QStringLiteral("training.distance"), int64_t(km)}});
    // Each operator has a short and a long name, and both must keep the same rows.
    const std::pair<const char *, std::vector<int64_t>> cases[]
        = {{"gt", {6}}, {"greater_than", {6}}, {"gte", {5, 6}}, {"greater_than_equal", {5, 6}},
            {"lt", {4}}, {"less_than", {4}}, {"lte", {4, 5}}, {"less_than_equal", {4, 5}},
            {"eq", {5}}, {"equal", {5}}, {"ne", {4, 6}}, {"not_equal", {4, 6}}};
    for (const auto &[op, expected] : cases) {
        SCOPED_TRACE(op);
        const std::string filters = std::string(R"([{"field":"training.distance","operator":")")
            + op + R"(","value":5}])";
        const auto r = query({{"variables", "training.distance"}, {"start", "2024-05-01"},
            {"end", "2024-05-31"}, {"filters", filters}});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        std::vector<int64_t> kept;
        // Held in a variable so that it outlives the loop. Before C++23, a temporary inside the
        // range expression could be gone before the first row is read.
        const Value answer = body(r);
        for (const Value &row : answer["data"].toList())
            kept.push_back(row["training.distance"].toInt());
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(HttpApiQueryTest, a_failing_reader_answers_500_without_its_text)
{
    services.readers.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        return Failure(QStringLiteral("SQLITE_CORRUPT at /home/user/velmora.db"));
    };
    // The running server was built with the fixture's reader, so the old one is stopped and a new
    // one is built from the changed services.
    server->stop();
    startServer();
    const auto r = query(
        {{"variables", "training.distance"}, {"start", "2024-05-01"}, {"end", "2024-05-31"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(message(r), QStringLiteral("Query execution failed"));
    // Searches the whole body and not just the message, so the reader's error text can't turn up
    // in another field either.
    EXPECT_EQ(r->body.find("SQLITE"), std::string::npos);
}

TEST_F(HttpApiQueryTest, built_in_routes_and_metric_lists)
{
    struct Case
    {
        const char *path;
        int status;
        const char *bodyStart; // the answer begins with this text
    };
    // Integration names match in any case, as "Garmin" shows. An unknown name gets the 404 of the
    // metrics route with a status code in its body, while an empty name matches no route and gets
    // the general "Endpoint not found". With nothing installed for templates and sessions, those
    // routes answer empty lists.
    const Case cases[] = {
        {"/health", 200, "{\"status\":\"ok\"}"},
        {"/", 200,
            // The version is the program's, which the composition test compares.
            "{\n  \"name\": \"Velmora HTTP API\",\n  \"version\": \""},
        {"/api/v1/metrics/Garmin", 200, "[\"training.distance\","},
        {"/api/v1/metrics/apple_health", 200, "[\"training.distance\","},
        {"/api/v1/metrics/intervals", 200, "[\"training.distance\","},
        {"/api/v1/metrics/strava", 404, "{\"statusCode\":404"},
        {"/api/v1/metrics/", 404, "{\"error\":\"Endpoint not found\"}"},
        {"/api/v1/sport-types", 200, "{}"},
        {"/api/v1/training/templates", 200, "{\"success\":true,\"templates\":[],\"count\":0}"},
        {"/api/v1/training/sessions", 200, "{\"success\":true,\"sessions\":[],\"count\":0}"},
        {"/nowhere", 404, "{\"error\":\"Endpoint not found\"}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = client->Get(c.path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the body begins with the text.
        EXPECT_EQ(r->body.rfind(c.bodyStart, 0), 0u) << r->body.substr(0, 120);
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    }
    // The message repeats the name as the caller wrote it, capital letter included.
    EXPECT_EQ(message(client->Get("/api/v1/metrics/Strava")),
        QStringLiteral("Unknown integration: Strava"));
    const auto root = client->Get("/");
    // The last 8 characters are the closing brace, a line feed and six spaces: the trailing blanks
    // are part of the expected answer.
    EXPECT_EQ(root->body.substr(root->body.size() - 8), "}\n      ");
    // Oura delivers no training distance; the list follows the catalogue only.
    const ValueList oura = body(client->Get("/api/v1/metrics/oura")).toList();
    EXPECT_EQ(oura.front().toString(), QStringLiteral("sleep.duration"));
    // A POST with a JSON body to a GET route has no route.
    const auto post = client->Post("/api/v1/query", "{}", "application/json");
    EXPECT_EQ(post->status, 404);
}

TEST(HttpApiSportTypes, sport_types_per_integration_sorted_by_code_unit)
{
    QTemporaryDir dir;
    // Declared after the directory, so the database is destroyed before the directory is removed.
    VelmoraDatabase database(dir.path());
    // Rows "a" and "c" have the same type and integration, which gives the query a duplicate to
    // fold.
    for (const auto &[id, type, integration] :
        {std::tuple {"a", "running", "garmin"}, std::tuple {"b", "Cycling", "garmin"},
            std::tuple {"c", "running", "garmin"}, std::tuple {"d", "swimming", "polar"}}) {
        ASSERT_TRUE(database.execute(
            QStringLiteral(
                "INSERT INTO training_sessions (id, type, integration) VALUES (?, ?, ?)"),
            {QString::fromLatin1(id), QString::fromLatin1(type),
                QString::fromLatin1(integration)}));
    }
    const auto types = usersSportTypesByIntegration(database);
    ASSERT_TRUE(types.isSuccess());
    // The two running rows of garmin become one entry, and polar keeps a list of its own. "C" has
    // a lower code unit than "r", so "Cycling" comes first.
    EXPECT_EQ(QString::fromUtf8(toJsonBytes(Value(types.value()))),
        QStringLiteral(R"({"garmin":["Cycling","running"],"polar":["swimming"]})"));
}

} // namespace
} // namespace velmora::test
