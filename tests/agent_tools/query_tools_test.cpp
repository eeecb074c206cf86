// The metric query tool and the metric catalogue tool through MCP.execute over stored sessions.
#include "agent_tools_fixture.h"
#include "core/foundation/types/json.h"
#include "query/engine/queryable_metrics_provider.h"
#include "views/agent_tools/query_tools.h"

namespace velmora::test {
namespace {

// Runs stored sessions through two tools and checks rows, metadata and exact error texts. Sessions
// are written to a database first, then the tool is called by name with an argument map, and the
// result is read back as nested values. The cases count on the seeded ninety days: changing the
// dates, distances or spacing shifts the row counts and sums expected further down.
class QueryToolTest : public AgentToolsTest
{
protected:
    void SetUp() override
    {
        AgentToolsTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the seeding would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        // Ninety days: garmin runs every day, polar rides every third day.
        ASSERT_TRUE(m_db->transaction([&](DatabaseExecutor &) -> VoidResult {
                            for (int i = 0; i < 90; ++i) {
                                const QDate day = kFirst.addDays(i);
                                // The distance grows by one metre a day, so a garmin day can be
                                // told from its neighbours: 1000 on the first day, 1030 on the
                                // 31st.
                                storeSession({.id = "g" + QString::number(i),
                                    .start = DateTime::fromLocalDate(day, QTime(7, 0)),
                                    .distanceM = 1000.0 + i,
                                    .hrAverage = 140});
                                // Polar days are offsets 0, 3, 6 and so on. They always share
                                // their day with a garmin run, so they add to a day's sum but
                                // never add a day.
                                if (i % 3 == 0)
                                    storeSession({.id = "p" + QString::number(i),
                                        .start = DateTime::fromLocalDate(day, QTime(18, 0)),
                                        .integration = "polar",
                                        .type = "cycling",
                                        .distanceM = 500.0,
                                        .hrAverage = 120});
                            }
                            return {};
                        })
                        .isSuccess());
    }

    // Builds a range from the first seeded day to midnight `days` later, plus `hours`. For
    // example, range(60, 23) ends one hour short of 61 full days.
    static ValueMap range(int days, int hours = 0)
    {
        const DateTime start = DateTime::fromLocalDate(kFirst);
        return ValueMap {{"start", start.toIso8601String()},
            {"end", start.addDays(days).add(Duration::seconds(hours * 3600)).toIso8601String()}};
    }

    // Takes the arguments by value because it may add a default range. A range given by the case
    // is passed on untouched, even a malformed one, which the refusal cases need. The default ends
    // at 2025-01-31 00:00, yet the run at 07:00 that day is still counted, hence 31 days rather
    // than 30.
    ToolExecutionResult query(ValueMap arguments)
    {
        if (!arguments.contains(u"dateRange"))
            arguments.insert("dateRange", range(30));
        return run("velmora_query", arguments);
    }

    // This is a Wednesday, which matters to the weekly check: daily rows starting here cannot all
    // be Mondays.
    static inline const QDate kFirst {2025, 1, 1};
};

// Shared by the refusals of a bad value. Refusals of a wrong type lack the "Invalid argument(s)"
// part, so those cases spell out their whole text.
const QString kPrefix = "Error executing tool velmora_query: Invalid argument(s): ";

TEST_F(QueryToolTest, refused_arguments_name_what_is_wrong)
{
    struct Case
    {
        ValueMap arguments;
        QString error;
    };
    const ValueList distance {"training.distance"};
    // Both spellings of a rollup are covered: the flat `rollupType` and the nested `rollup` map.
    // Cases without a `dateRange` get the valid default from query(), so the one fault in each is
    // what gets reported.
    const Case cases[] = {
        {{{"metrics", ValueList {}}},
            kPrefix + "Metrics list cannot be empty (provide `metrics` or legacy `variables`)"},
        {{{"metrics", distance}, {"dateRange", ValueMap {{"type", "custom"}}}},
            kPrefix
                + "Date range must have either a predefined \"type\" or both \"start\" and "
                  "\"end\" fields"},
        {{{"metrics", distance},
             {"dateRange", ValueMap {{"start", "2025-02-01"}, {"end", "soon"}}}},
            kPrefix + "Invalid date format. Use ISO8601 format (e.g., \"2025-01-01T00:00:00Z\")"},
        {{{"metrics", distance},
             {"dateRange", ValueMap {{"start", "2025-02-01"}, {"end", "2025-01-01"}}}},
            kPrefix + "End date cannot be before start date"},
        {{{"metrics", distance}, {"orderDirection", "down"}},
            kPrefix + "Invalid orderDirection: down. Supported: asc, desc"},
        {{{"metrics", distance}, {"rollupType", "median"}},
            kPrefix + "Invalid rollup type: median. Supported types: avg, min, max, sum, count"},
        {{{"metrics", distance},
             {"rollup", ValueMap {{"type", "avg"}, {"timeframe", "fortnight"}}}},
            kPrefix
                + "Invalid rollup timeframe: fortnight. Supported timeframes: record, second, "
                  "fiveSecond, min, fiveMin, hour, day, week, month, year"},
        {{{"metrics", distance}, {"filters", ValueList {Value("x")}}},
            kPrefix + "Invalid filters format: a filter is no map but string"},
        {{{"metrics", distance}, {"limit", "10"}},
            "Error executing tool velmora_query: limit must be an integer, got: string"},
        {{{"metrics", ValueList {5}}},
            "Error executing tool velmora_query: metric must be a string, got: number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const ToolExecutionResult result = query(c.arguments);
        // Must be fatal, since the next line dereferences the error.
        ASSERT_FALSE(result.isSuccess());
        EXPECT_EQ(*result.error, c.error);
    }
}

TEST_F(QueryToolTest, integration_prefixes_filter_the_sources)
{
    struct Case
    {
        ValueMap arguments;
        int rows; // days with a value from the 1st to the 31st
        double firstDistance; // of 2025-01-01
    };
    // On 2025-01-01 both sources have a session, so the unprefixed sum is 1000 + 500 = 1500, and a
    // prefix leaves one part of it. Polar has 11 days up to the 31st, offsets 0 to 30 in steps of
    // three.
    const Case cases[] = {
        {{{"metrics", ValueList {"training.distance"}}}, 31, 1500.0},
        {{{"metrics", ValueList {"polar.training.distance"}}}, 11, 500.0},
        {{{"metrics", ValueList {"garmin.training.distance"}}}, 31, 1000.0},
        // A given filter on the integration keeps the automatic one away.
        {{{"metrics", ValueList {"polar.training.distance"}},
             {"filters",
                 ValueMap {{"metric", "integration"}, {"comparison", "="},
                     {"values", ValueList {"garmin"}}}}},
            31, 1000.0},
        // Metrics of garmin and an ordering of polar: only garmin is filtered for.
        {{{"metrics", ValueList {"garmin.training.distance"}}, {"orderBy", "polar.date"},
             {"orderDirection", "ASC"}},
            31, 1000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toJsonText(c.arguments).toStdString());
        ToolExecutionResult result = query(c.arguments);
        ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
        const ValueList rows = result.data.toList();
        EXPECT_EQ(rows.size(), size_t(c.rows));
        // The first day is searched for by date, not taken from a fixed position, as the cases do
        // not share one ordering. The flag makes the test fail if no row matches, when the
        // distance would otherwise go unchecked. The value is read under the unprefixed name in
        // every case, so the prefix must not reach the row's key.
        bool found = false;
        for (const Value &row : rows)
            if (row[u"date"].toDateTime().date() == kFirst) {
                found = true;
                EXPECT_DOUBLE_EQ(row[u"training.distance"].toDouble(), c.firstDistance);
            }
        EXPECT_TRUE(found);
    }
}

// Weekly rows need both more than one metric and a long enough range. The cases sit on either side
// of each condition: 61 days with two metrics is weekly, while an hour less, or a single metric,
// stays daily.
TEST_F(QueryToolTest, long_ranges_of_several_metrics_come_weekly_and_rows_keep_their_fields)
{
    const ValueList two {"training.distance", "training.hr_average"};
    struct Case
    {
        ValueMap dateRange;
        ValueList metrics;
        bool weekly;
    };
    const Case cases[] = {
        {range(61), two, true},
        {range(60, 23), two, false},
        {range(61), ValueList {"training.distance"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toJsonText(c.dateRange).toStdString());
        const ToolExecutionResult result
            = query({{"metrics", c.metrics}, {"dateRange", c.dateRange}});
        ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
        const ValueList rows = result.data.toList();
        ASSERT_FALSE(rows.empty());
        // Weekly rows are dated to a Monday. The flag starts as true and would stay so for an
        // empty result, which is why emptiness is ruled out first.
        bool allMondays = true;
        for (const Value &row : rows)
            allMondays = allMondays && row[u"date"].toDateTime().weekday() == 1;
        EXPECT_EQ(allMondays, c.weekly);
        // Twenty separates the two outcomes with room to spare: 61 days touch about ten calendar
        // weeks, but give some sixty daily rows.
        EXPECT_EQ(rows.size() < 20, c.weekly);
    }

    // A rollup type without a timeframe is passed on as it is: no weekly rows.
    ToolExecutionResult typed = query(
        {{"metrics", two}, {"dateRange", ValueMap {{"type", "allTime"}}}, {"rollupType", "max"}});
    // The seeded data spans 90 days, which would fill only 14 calendar weeks, so more than 20 rows
    // shows that no weekly grouping took place.
    ASSERT_TRUE(typed.isSuccess()) << typed.error->toStdString();
    EXPECT_GT(typed.data.toList().size(), size_t(20));

    // Only date fields, the asked metrics and the identity fields stay, in that order.
    const ToolExecutionResult one = query({{"metrics", ValueList {"training.distance"}},
        {"rollupTimeframe", "RECORD"}, {"rollupType", "sum"}, {"limit", 3}});
    ASSERT_TRUE(one.isSuccess()) << one.error->toStdString();
    // The default range holds 42 sessions, 31 garmin and 11 polar, so exactly three rows come from
    // the limit and not from a lack of data. The upper-case timeframe is accepted as well.
    ASSERT_EQ(one.data.toList().size(), size_t(3));
    for (const Value &row : one.data.toList()) {
        // Checks only that no other field slips through. Identity fields are allowed but not
        // required, and the two expectations after the loop catch a row that lost its date or
        // metric.
        for (const QString &key : row.toMap().keys())
            EXPECT_TRUE(key == "date" || key.contains("time") || key.endsWith("_date")
                || key == "training.distance" || key == "id" || key == "source" || key == "type"
                || key == "training.combined_count")
                << key.toStdString();
        EXPECT_TRUE(row.toMap().contains(u"date"));
        EXPECT_TRUE(row.toMap().contains(u"training.distance"));
    }
}

TEST_F(QueryToolTest, rows_past_five_thousand_are_cut_and_said_so)
{
    ASSERT_TRUE(
        m_db->transaction([&](DatabaseExecutor &) -> VoidResult {
                // One session a day from 2005-01-01 ends in December 2018, well before the seeded
                // days, so no date is shared and the daily rows add up to 5100 + 90.
                for (int i = 0; i < 5100; ++i)
                    storeSession({.id = "old" + QString::number(i),
                        .start = DateTime::fromLocalDate(QDate(2005, 1, 1).addDays(i), QTime(7, 0)),
                        .distanceM = 10.0});
                return {};
            })
            .isSuccess());
    const ToolExecutionResult result = query({{"metrics", ValueList {"training.distance"}},
        {"dateRange", ValueMap {{"start", "2005-01-01"}, {"end", "2025-12-31"}}}});
    ASSERT_TRUE(result.isSuccess()) << result.error->toStdString();
    EXPECT_EQ(result.data.toList().size(), size_t(kVelmoraQueryMaxRows));
    ASSERT_TRUE(result.metadata.has_value());
    EXPECT_EQ((*result.metadata)[u"truncated"], Value(true));
    // The count is taken before the cut, so a caller can tell how much is missing: 5190 rows
    // found, with only the maximum returned.
    EXPECT_EQ((*result.metadata)[u"rowCount"], Value(5100 + 90));
}

TEST_F(QueryToolTest, the_metric_catalogue_lists_what_has_data_grouped_by_domain)
{
    // The provider is registered before the first catalogue call. The named local keeps what put()
    // returns until the end of the test, where the cast to void marks it as used.
    auto provider = m_registry.put(std::make_shared<QueryableMetricsProvider>(m_registry));
    const ToolExecutionResult all = run("get_users_metrics", {{"onlyAvailable", false}});
    ASSERT_TRUE(all.isSuccess()) << all.error->toStdString();
    const ValueMap catalogue = all.data.toMap();
    // Compares against an ordered list, so the order of the keys is checked along with their
    // names.
    EXPECT_EQ(catalogue.keys(),
        (QStringList {
            "domains", "totalAvailable", "totalMetrics", "activeIntegrations", "summary"}));
    EXPECT_EQ(catalogue[u"totalAvailable"], catalogue[u"totalMetrics"]);
    // Keeps the equality above from passing on two zeros.
    EXPECT_GT(catalogue[u"totalMetrics"].toInt(), 10);

    // The domain is given in upper case but comes back under its lower-case key. `onlyAvailable`
    // is left out, and the loop below expects data for every metric listed, so leaving it out must
    // behave like true.
    const ToolExecutionResult available = run("get_users_metrics", {{"domain", "TRAINING"}});
    ASSERT_TRUE(available.isSuccess()) << available.error->toStdString();
    const ValueMap training = available.data.toMap()[u"domains"][u"training"].toMap();
    ASSERT_FALSE(training.isEmpty());
    EXPECT_EQ(available.data.toMap()[u"domains"].toMap().size(), 1);
    // The checks on kind and rollups run only when the distance metric turns up, so the flag is
    // needed to fail the test if it is absent.
    bool sawDistance = false;
    for (const Value &metric : training[u"metrics"].toList()) {
        EXPECT_EQ(metric[u"hasData"], Value(true));
        EXPECT_FALSE(metric[u"integrations"].toList().empty());
        if (metric[u"variable"] == Value("training.distance")) {
            sawDistance = true;
            EXPECT_EQ(metric[u"kind"], Value("measure"));
            EXPECT_EQ(
                metric[u"validRollups"], Value(ValueList {"avg", "min", "max", "sum", "count"}));
        }
    }
    EXPECT_TRUE(sawDistance);
    // Same as available <= total.
    EXPECT_LT(training[u"available"].toInt(), training[u"total"].toInt() + 1);

    const ToolExecutionResult none = run("get_users_metrics", {{"search", "zzz-nothing"}});
    ASSERT_TRUE(none.isSuccess());
    // A search without a match is a success with empty domains, not an error. The trailing space
    // belongs to the expected text.
    EXPECT_EQ(none.data[u"summary"], Value("You have 0 metrics with data. "));
    EXPECT_TRUE(none.data[u"domains"].toMap().isEmpty());
    EXPECT_EQ(none.data[u"totalMetrics"], Value(0));

    // The string "yes" is refused rather than converted to a boolean.
    const ToolExecutionResult wrong = run("get_users_metrics", {{"onlyAvailable", "yes"}});
    ASSERT_FALSE(wrong.isSuccess());
    EXPECT_EQ(*wrong.error,
        "Error executing tool get_users_metrics: onlyAvailable must be a boolean, got: string");
    (void)provider;
}

} // namespace
} // namespace velmora::test
