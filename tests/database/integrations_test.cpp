/*
 * Tests which integrations count as having data, and the cache that saves asking again. The first
 * test fills tables with raw SQL and compares the returned list. The cache tests put a counting
 * wrapper between cache and database, so the number of selects shows whether an answer was read or
 * reused, and they use a clock that moves only when a test advances it.
 */
#include "database_fixture.h"

#include "core/foundation/types/clock.h"
#include "stores/database/integrations_in_database.h"

#include <atomic>

namespace velmora::test {
namespace {

struct PresenceCase
{
    const char *name;
    QStringList statements;
    QStringList expected;
};

// The integration name also serves as the row's id, so a case can hold one session per name. The
// subquery takes the device with the highest id, so kDevice has to run earlier in the same case.
QString sessionRow(const QString &integration)
{
    return QStringLiteral("INSERT INTO training_sessions (id, type, integration, device_id) "
                          "VALUES ('%1', 'run', '%1', (SELECT MAX(id) FROM devices))")
        .arg(integration);
}

const QString kDevice = "INSERT INTO devices (serial_number, manufacturer, product, device_type) "
                        "VALUES ('s', 'm', 'p', 't')";

TEST_F(DatabaseTest, integrations_with_data_follow_the_questions_in_fixed_order)
{
    // A Polar session or an Intervals sleep alone does not count, while the last case gets garmin
    // from a stress row without a Garmin session. There Apple Health is inserted first but
    // expected last, so the order does not follow insertion.
    const PresenceCase cases[] = {
        {"empty database", {}, {}},
        {"polar sessions only", {kDevice, sessionRow("polar")}, {}},
        {"garmin sessions", {kDevice, sessionRow("garmin")}, {"garmin"}},
        {"capitalised Garmin does not count", {kDevice, sessionRow("Garmin")}, {}},
        {"intervals sleeps only",
            {"INSERT INTO intervals_sleeps (id, date) VALUES ('2024-05-01', 0)"}, {}},
        {"intervals sessions", {kDevice, sessionRow("intervals")}, {"intervals"}},
        {"every source",
            {kDevice, sessionRow("apple_health"), sessionRow("intervals"),
                "INSERT INTO garmin_stress_entities (id, date, start_time, "
                "start_time_offset_in_seconds, "
                "time_offset_stress_level_values, time_offset_body_battery_values) VALUES ('g', 0, "
                "0, 0, "
                "'null', 'null')",
                "INSERT INTO oura_sensing_entities (date) VALUES (0)",
                "INSERT INTO polar_cardio_load_entities (id, date, cardio_load_status, "
                "cardio_load, "
                "strain, tolerance, cardio_load_ratio, very_low_level, low_level, medium_level, "
                "high_level, very_high_level) VALUES ('p', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0)"},
            {"oura", "polar", "garmin", "intervals", "apple_health"}},
    };
    // The cases share one database, so each begins by emptying the schema's tables; rows left over
    // would make a later case report too much.
    for (const PresenceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto &tables = VelmoraDatabase::schemaTables();
        for (auto t = tables.rbegin(); t != tables.rend(); ++t) // referrers first
            ASSERT_TRUE(db->execute("DELETE FROM " + quoteIdentifier((*t)->sqlName())));
        for (const QString &s : c.statements)
            ASSERT_TRUE(db->execute(s)) << s.toStdString();
        auto keys = getIntegrationsBasedOnDbData(*db);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys.value(), c.expected);
    }
}

/// Counts the selects it passes on, and fails them while told to.
class CountingExecutor : public DatabaseExecutor
{
public:
    explicit CountingExecutor(DatabaseExecutor &inner) : m_inner(inner) { }
    Result<QList<ValueMap>> select(const QString &sql, const ValueList &params) override
    {
        // Counted before the failure check, so failed selects count too.
        ++selects;
        if (failing)
            return Failure("disk I/O error", FailureKind::sqlite);
        return m_inner.select(sql, params);
    }
    Result<StatementOutcome> execute(const QString &sql, const ValueList &params) override
    {
        return m_inner.execute(sql, params);
    }
    VoidResult transaction(const std::function<VoidResult(DatabaseExecutor &)> &work) override
    {
        // The work receives its executor from the inner object, so selects made through it bypass
        // the counter.
        return m_inner.transaction(work);
    }
    // Atomic because the racing test reads through one executor from four threads; the failing
    // flag is plain, as it changes only in a test without threads.
    std::atomic<int> selects {0};
    bool failing = false;

private:
    DatabaseExecutor &m_inner;
};

TEST_F(DatabaseTest, the_cache_serves_for_30_seconds_after_a_successful_read)
{
    ASSERT_TRUE(db->execute(kDevice));
    ASSERT_TRUE(db->execute(sessionRow("garmin")));
    FixedClock clock(DateTime::local(2024, 5, 1, 12));
    IntegrationsCache cache(clock);
    CountingExecutor counting(*db);

    EXPECT_EQ(cache.get(counting).value(), QStringList({"garmin"}));
    // One full read takes 17 selects. The second call at 10 s adds none; at 10 + 21 = 31 s the
    // answer is too old, and another 17 make 34.
    EXPECT_EQ(counting.selects, 17);
    clock.advance(Duration::seconds(10));
    EXPECT_EQ(cache.get(counting).value(), QStringList({"garmin"}));
    EXPECT_EQ(counting.selects, 17);
    clock.advance(Duration::seconds(21));
    ASSERT_TRUE(cache.get(counting));
    EXPECT_EQ(counting.selects, 34);
}

TEST_F(DatabaseTest, a_failed_first_read_is_not_cached_as_an_empty_list)
{
    ASSERT_TRUE(db->execute(kDevice));
    ASSERT_TRUE(db->execute(sessionRow("intervals")));
    FixedClock clock(DateTime::local(2024, 5, 1, 12));
    IntegrationsCache cache(clock);
    CountingExecutor counting(*db);
    counting.failing = true;
    auto failed = cache.get(counting);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "disk I/O error");
    counting.failing = false;
    // One second is well inside the 30, so a stored failure would still be served here. The right
    // answer shows that the cache asked again.
    clock.advance(Duration::seconds(1));
    EXPECT_EQ(cache.get(counting).value(), QStringList({"intervals"}));
}

TEST_F(DatabaseTest, racing_first_calls_share_one_fetch_and_its_answer)
{
    ASSERT_TRUE(db->execute(kDevice));
    ASSERT_TRUE(db->execute(sessionRow("garmin")));
    FixedClock clock(DateTime::local(2024, 5, 1, 12));
    IntegrationsCache cache(clock);
    CountingExecutor counting(*db);
    std::vector<std::thread> threads;
    std::atomic<int> empty {0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            auto keys = cache.get(counting);
            // The threads only count bad answers, and the checks wait until after the joins. A
            // caller that arrives during the fetch must get its list, not an empty one.
            if (!keys || keys.value().isEmpty())
                ++empty;
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(empty, 0);
    // Four separate fetches would give 68.
    EXPECT_EQ(counting.selects, 17);
}

} // namespace
} // namespace velmora::test
