/*
 * Checks which metrics are offered for the data that is stored, first on the probe statements
 * built from a spec, then through a provider that reads real stores. The fixture opens a database
 * and a DuckDB sample store in a temporary directory and puts both in the registry that the
 * provider works from. A test arranges rows and then either evaluates them or drives the provider
 * itself. Because initialize loads only once, rows added later need a refresh or a new provider.
 */
#include "core/foundation/registry/service_registry.h"
#include "query/engine/metric_availability_specs.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(MetricAvailabilitySpecs, statements_bind_arguments_and_name_only_fixed_columns)
{
    const auto *training = findMetricAvailabilitySpec(QStringLiteral("training"));
    ASSERT_NE(training, nullptr);
    // A probe only asks whether a matching row exists, hence SELECT 1 and LIMIT 1. The
    // integration's name is bound as an argument and never becomes part of the text.
    EXPECT_EQ(availabilityStatement(training->integrationChecks.front().second.front()),
        QStringLiteral("SELECT 1 FROM training_sessions WHERE integration = ? LIMIT 1"));
    // A probe without a condition keeps both spaces around the empty place, and the comparison is
    // exact, so the double space before LIMIT matters.
    EXPECT_EQ(availabilityStatement(findMetricAvailabilitySpec(QStringLiteral("sleep"))
                                        ->integrationChecks.front()
                                        .second.front()),
        QStringLiteral("SELECT 1 FROM oura_sleeps  LIMIT 1"));
    const auto *position = findConditionalCheck(*training, QStringLiteral("position_samples"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(availabilityStatement(position->check),
        QStringLiteral("SELECT 1 FROM training_samples WHERE latitude IS NOT NULL AND longitude IS "
                       "NOT NULL LIMIT 1"));
    // The samples are in DuckDB and the sessions in the main database, so a check has to carry the
    // store it belongs to.
    EXPECT_EQ(position->check.databaseType, DatabaseType::duckdb);

    // The zone variables share the probes of the sample columns they are computed from.
    const std::pair<const char *, const char *> shared[]
        = {{"hr_zone_2", "training|training_samples|hr"},
            {"hr_samples", "training|training_samples|hr"},
            {"pace_zone_1", "training|training_samples|speed"},
            {"power_zones", "training|training_samples|power"}};
    // The key joins domain, table and column. Fields with equal keys, such as hr_zone_2 and
    // hr_samples, can share one cached answer instead of probing the same column again.
    for (const auto &[field, key] : shared) {
        const auto *c = findConditionalCheck(*training, QString::fromLatin1(field));
        ASSERT_NE(c, nullptr) << field;
        EXPECT_EQ(
            conditionalCacheKey(QStringLiteral("training"), c->check), QString::fromLatin1(key));
    }
    // Null means that the field has no condition of its own, so a session alone is enough to offer
    // distance.
    EXPECT_EQ(findConditionalCheck(*training, QStringLiteral("distance")), nullptr);
}

class MetricAvailabilityTest : public test::TempDirTest
{
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a store that did
    // not open.
    void SetUp() override
    {
        database = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        registry.put<VelmoraDatabase>(database);
        samples = std::make_shared<DuckDBService>(path(QStringLiteral("samples")));
        ASSERT_TRUE(samples->initialize().isSuccess());
        registry.put<DuckDBService>(samples);
    }

    // When powerAverage is left out, an empty Value is bound, and the power test counts such a
    // session as having no power.
    void addSession(const QString &id, const QString &integration, const Value &powerAverage = {})
    {
        auto done
            = database->execute(QStringLiteral("INSERT INTO training_sessions (id, type, "
                                               "integration, power_average) VALUES (?, ?, ?, ?)"),
                {id, QStringLiteral("cycling"), integration, powerAverage});
        ASSERT_TRUE(done) << done.error().message.toStdString();
    }

    // The row's session number is not tied to any session added by addSession. That is enough
    // here, because the probes ask only whether some sample has a heart rate.
    void addHrSample()
    {
        auto done = samples->executeWithConnection([](DuckDBConnection &c) {
            return c.execute(QStringLiteral(
                "INSERT INTO training_sample_rows (duckdb_session_id, timestamp, hr) "
                "VALUES (1, TIMESTAMP '2024-01-01 10:00:00', 150)"));
        });
        ASSERT_TRUE(done.isSuccess()) << done.error().message.toStdString();
    }

    // A new provider for each call makes the answer reflect the rows stored at that moment.
    QHash<QString, bool> evaluate()
    {
        QueryableMetricsProvider provider(registry);
        provider.initialize();
        EXPECT_TRUE(provider.isInitialized());
        return provider.metricAvailability();
    }

    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    // The fixture's own pointer keeps the sample store alive after a test takes it out of the
    // registry.
    std::shared_ptr<DuckDBService> samples;
};

TEST_F(MetricAvailabilityTest, sessions_without_samples_offer_session_values_only)
{
    addSession(QStringLiteral("g1"), QStringLiteral("garmin"));
    const auto a = evaluate();
    // QHash::value returns false for an absent key too, so the size check is needed to show that
    // unavailable metrics are listed as false and not left out.
    EXPECT_EQ(a.size(), 304);
    EXPECT_TRUE(a.value(QStringLiteral("training.distance")));
    for (const char *v : {"training.hr_samples", "training.hr_zone_2", "training.pace_zone_1",
             "training.position_samples", "training.power_average", "training.power_max"})
        EXPECT_FALSE(a.value(QString::fromLatin1(v))) << v;
    // No sleep of any source: every sleep variable is unavailable, other domains unaffected.
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (it.key().startsWith(QLatin1String("sleep."))
            || it.key().startsWith(QLatin1String("stress."))) {
            EXPECT_FALSE(it.value()) << it.key().toStdString();
        }
    }
}

TEST_F(MetricAvailabilityTest, heart_rate_samples_make_the_heart_rate_zones_available)
{
    addSession(QStringLiteral("p1"), QStringLiteral("polar"));
    addHrSample();
    const auto a = evaluate();
    EXPECT_TRUE(a.value(QStringLiteral("training.hr_samples")));
    // The zones follow from the heart rate column, so one sample is enough for zone 8 although its
    // 150 was never sorted into a zone. The pace zones need speed, which this sample lacks.
    EXPECT_TRUE(a.value(QStringLiteral("training.hr_zone_8")));
    EXPECT_FALSE(a.value(QStringLiteral("training.pace_zone_1")));
}

TEST_F(MetricAvailabilityTest, power_of_any_source_counts_on_sessions_or_laps)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        bool available;
    };
    // The second case leaves the session's power empty and sets only the lap's, so either table
    // alone must make the metric available, whatever the integration.
    const std::vector<Case> cases {
        {"garmin session power", [&] { addSession("g", "garmin", 210.0); }, true},
        {"polar lap power",
            [&] {
                addSession("p", "polar");
                // ASSERT returns from the lambda only, so after a failed insert the case still
                // goes on to evaluate.
                ASSERT_TRUE(database->execute(
                    QStringLiteral("INSERT INTO training_session_laps (id, session_id, "
                                   "sub_session_id, power_average, power_max) "
                                   "VALUES ('l1', 'p', 'p', 190.0, 400.0)")));
            },
            true},
        {"no power anywhere", [&] { addSession("o", "garmin"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Without emptying it, the first case's 210 W session would
        // still make power available in the last.
        ASSERT_TRUE(database->execute(QStringLiteral("DELETE FROM training_session_laps")));
        ASSERT_TRUE(database->execute(QStringLiteral("DELETE FROM training_sessions")));
        c.arrange();
        const auto a = evaluate();
        EXPECT_EQ(a.value(QStringLiteral("training.power_average")), c.available);
    }
}

TEST_F(MetricAvailabilityTest, without_a_sample_store_sample_variables_are_unavailable)
{
    addSession(QStringLiteral("g1"), QStringLiteral("garmin"));
    addHrSample();
    // The sample is stored, but the provider finds the store through the registry. Without that
    // entry the sample metrics become unavailable while those from sessions stay.
    registry.remove<DuckDBService>();
    const auto a = evaluate();
    EXPECT_TRUE(a.value(QStringLiteral("training.distance")));
    EXPECT_FALSE(a.value(QStringLiteral("training.hr_samples")));
}

TEST_F(MetricAvailabilityTest, refresh_sees_new_data_and_notifies_twice)
{
    QueryableMetricsProvider provider(registry);
    int notifications = 0;
    QObject::connect(
        &provider, &QueryableMetricsProvider::changed, &provider, [&] { ++notifications; });
    provider.initialize();
    // One load notifies twice, once while isLoading is true and once when the results are in.
    EXPECT_EQ(notifications, 2);
    EXPECT_FALSE(provider.metricAvailability().value(QStringLiteral("training.distance")));
    const size_t before = provider.availableMetrics().size();

    provider.initialize(); // loaded: nothing happens
    EXPECT_EQ(notifications, 2);

    addSession(QStringLiteral("g1"), QStringLiteral("garmin"));
    provider.refresh();
    EXPECT_EQ(notifications, 4);
    EXPECT_TRUE(provider.metricAvailability().value(QStringLiteral("training.distance")));
    // availableMetrics grows with the data, while allMetrics is the full catalogue and stays at
    // 304 either way.
    EXPECT_GT(provider.availableMetrics().size(), before);
    EXPECT_EQ(provider.allMetrics().size(), size_t(304));
    EXPECT_FALSE(provider.appleHealthMetrics().empty());
}

TEST_F(MetricAvailabilityTest, a_refresh_keeps_the_known_metrics_until_the_new_ones_are_in)
{
    // The program refreshes on a worker after every change it makes; a reader meanwhile (a page
    // opening, a caller whose own refresh just ended) still finds the loaded catalogue.
    addSession(QStringLiteral("g1"), QStringLiteral("garmin"));
    QueryableMetricsProvider provider(registry);
    provider.initialize();
    const size_t known = provider.availableMetrics().size();
    // With nothing known beforehand, the comparisons during the refresh would hold even for a
    // provider that had thrown its results away.
    ASSERT_GT(known, size_t(0));
    int whileLoading = 0;
    QObject::connect(&provider, &QueryableMetricsProvider::changed, &provider, [&] {
        // The notification at the end of the refresh arrives with isLoading false and is passed
        // over. Counting the other one matters, because the checks in this handler would prove
        // nothing if it never ran while loading.
        if (!provider.isLoading())
            return;
        ++whileLoading;
        EXPECT_TRUE(provider.isInitialized());
        EXPECT_EQ(provider.availableMetrics().size(), known);
        EXPECT_EQ(provider.allMetrics().size(), size_t(304));
        EXPECT_FALSE(provider.metricAvailability().isEmpty());
    });
    provider.refresh();
    EXPECT_EQ(whileLoading, 1);
    EXPECT_TRUE(provider.isInitialized());
    EXPECT_EQ(provider.availableMetrics().size(), known);
}

TEST(MetricAvailability, a_missing_database_leaves_the_provider_uninitialised)
{
    ServiceRegistry empty;
    QueryableMetricsProvider provider(empty);
    provider.initialize();
    // Without a database the load ends with neither flag set, so the provider does not stay in its
    // loading state. The catalogue does not depend on stored data and is still complete.
    EXPECT_FALSE(provider.isInitialized());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(provider.allMetrics().size(), size_t(304));
    EXPECT_TRUE(provider.availableMetrics().empty());
}

} // namespace
} // namespace velmora
