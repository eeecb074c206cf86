// The lookup tools through MCP.execute over stored sessions; the open-view tools' failures (their
// views are shown through the program's own start-up, in the composition tests).
#include "agent_tools_fixture.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "views/agent_tools/lookup_tools.h"

namespace velmora::test {
namespace {

using LookupToolsTest = AgentToolsTest;

// Descends through maps and lists to any depth and stops at the first key that ends in "_samples".
// The key alone decides, whatever it holds: {"a": [{"hr_samples": []}]} gives true by way of map,
// list and map, although the series is empty. Scalars and empty containers give false.
bool hasSampleKey(const Value &value)
{
    if (value.isMap()) {
        for (const auto &[key, inner] : value.toMap())
            if (key.endsWith("_samples") || hasSampleKey(inner))
                return true;
    } else if (value.isList()) {
        for (const Value &inner : value.toList())
            if (hasSampleKey(inner))
                return true;
    }
    return false;
}

TEST_F(LookupToolsTest, a_session_comes_without_any_sample_series)
{
    const DateTime start = DateTime::utc(2025, 1, 15, 7, 0);
    storeSession({.id = "s1", .start = start, .distanceM = 5000.0, .hrAverage = 150});
    // Stored under the session's own id, so the check for sample keys below runs on a session that
    // does have a series. Without this line it could pass with nothing to strip.
    storeSamples("s1", everySecond(start, 30, 150, 10.0));

    const ToolExecutionResult found = run("get_training_session_by_id", {{"sessionId", "s1"}});
    // The error is dereferenced only when the assertion fails, since the streamed part of the
    // macro is not evaluated on success.
    ASSERT_TRUE(found.isSuccess()) << found.error->toStdString();
    EXPECT_EQ(found.data[u"id"], Value("s1"));
    EXPECT_EQ(found.data[u"domainType"], Value("training"));
    EXPECT_FALSE(hasSampleKey(found.data));
    EXPECT_EQ(found.data[u"garmin.training.distance"], Value(5000.0));

    struct Case
    {
        ValueMap arguments;
        QString error;
    };
    // An empty id and an absent one share a message, while a value of another type is answered
    // with the type it had.
    const Case cases[] = {
        {{{"sessionId", "nope"}}, "Training session not found"},
        {{{"sessionId", ""}}, "Missing or empty sessionId parameter"},
        {{}, "Missing or empty sessionId parameter"},
        {{{"sessionId", 5}}, "sessionId must be a string, got: number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const ToolExecutionResult result = run("get_training_session_by_id", c.arguments);
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(*result.error, c.error);
    }

    // Nested segment maps lose their series too; every other key stays.
    Value nested(ValueMap {{"hr_samples", ValueList {1, 2}}, {"a", 1},
        {"garmin.training.sessions",
            ValueList {ValueMap {{"speed_samples", ValueList {}}, {"sport", "run"}}}}});
    // Works in place on the value. The series inside the list entry is empty and must go as well,
    // so a key is judged by its name and not by its content.
    removeSamplePayloadFields(nested);
    // Comparing the whole value also catches a lost "a", a lost "sport" or a segment list that was
    // dropped with its series.
    EXPECT_EQ(nested,
        Value(ValueMap {
            {"a", 1}, {"garmin.training.sessions", ValueList {ValueMap {{"sport", "run"}}}}}));
}

TEST_F(LookupToolsTest, readiness_is_text_and_its_failure_is_a_failure)
{
    ToolExecutionResult result = run("get_readiness");
    ASSERT_FALSE(result.isSuccess()); // no night source registered
    EXPECT_FALSE(result.error->isEmpty());

    // A source that succeeds with no nights is enough to turn the failure into a reply: missing
    // data is reported inside the text, a missing source as an error.
    m_registry.put(std::make_shared<ReadinessNightsSource>(ReadinessNightsSource {
        [](const DateTime &, const DateTime &) -> Result<std::vector<ValueMap>> {
            return std::vector<ValueMap> {};
        }}));
    result = run("get_readiness");
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    const QString text = result.data.toString();
    EXPECT_TRUE(text.startsWith("Readiness: ")) << text.toStdString();
    // Matched as one string, which fixes the blank line, the indentation and the order of the
    // factors. The figure after TSB is left open.
    EXPECT_TRUE(text.contains(
        "\n\nFactors:\n  Sleep: unavailable\n  HRV: unavailable\n  RHR: unavailable\n  TSB: "))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Insights:"));
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST_F(LookupToolsTest, open_tools_refuse_what_they_cannot_open)
{
    // With a session in the store, the two refusals for unknown training sessions come from the
    // lookup and not from an empty store. It is no sleep session, so the sleep lookup for the same
    // day still finds nothing.
    storeSession({.id = "s1", .start = DateTime::local(2025, 1, 15, 7, 0)});
    struct Case
    {
        const char *tool;
        ValueMap arguments;
        QString error;
    };
    const Case cases[] = {
        {"open_training_session", {}, "Missing sessionId parameter"},
        {"open_training_session", {{"sessionId", "unknown"}}, "Training session not found"},
        // An hour after the session's start: nothing starts within 60 s of it.
        {"open_training_session", {{"sessionId", "2025-01-15T08:00:00"}},
            "Training session not found"},
        {"open_sleep_session", {}, "Missing both sessionId and date parameters"},
        {"open_sleep_session", {{"date", "2025-01-15"}}, "No sleep session found"},
        {"open_sleep_session", {{"date", "yesterday"}}, "Invalid date format or fetch error"},
        {"open_daily_activity", {}, "Missing date parameter"},
        {"open_daily_activity", {{"date", "the fifth"}}, "Invalid date format"},
        {"open_daily_activity", {{"date", 5}}, "date must be a string, got: number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const ToolExecutionResult result = run(c.tool, c.arguments);
        // Ends the whole test on an unexpected success, because the next line dereferences the
        // error.
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(*result.error, c.error);
    }
}

} // namespace
} // namespace velmora::test
