#include "database/database_fixture.h"

#include "features/analytics/power_curve/power_curve_cp_model.h"
#include "features/analytics/power_curve/power_curve_repository.h"

#include <map>

namespace velmora::test {
namespace {

struct StoredEffort
{
    const char *session;
    const char *sport;
    int duration;
    double watts;
    int day; // of January 2025, the session's start
};

DateTime januaryDay(int day)
{
    return DateTime::utc(2025, 1, day, 8);
}

// Every window of rows in the store, in an order that is neither by time nor by power.
const std::vector<StoredEffort> kStored = {
    {"s3", "cycling", 5, 390, 20},
    {"s1", "cycling", 5, 400, 1},
    {"s2", "cycling", 5, 400, 10}, // ties s1: the later session
    {"s4", "running", 5, 999, 30}, // another sport
    {"s1", "cycling", 60, 300, 1},
    {"s3", "cycling", 60, 300 + 1e-10, 20}, // a hair above s1, and later
    {"s4", "cycling", 60, 250, 30},
    {"s4", "cycling", 1200, 260, 30},
    {"s2", "cycling", 1200, 250, 10},
};

class PowerCurveStore : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const int64_t device = insertDevice();
        for (const char *id : {"s1", "s2", "s3", "s4"})
            insertSession(QString::fromLatin1(id), device);
        int n = 0;
        for (const StoredEffort &e : kStored) {
            auto done = db->execute(
                QStringLiteral("INSERT INTO power_best_efforts (id, session_id, sport_type, "
                               "duration_seconds, avg_power_w, effort_start_at, "
                               "session_start_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("e%1").arg(n++), QString::fromLatin1(e.session),
                    QString::fromLatin1(e.sport), e.duration, e.watts,
                    januaryDay(e.day).add(Duration::minutes(5)), januaryDay(e.day)});
            ASSERT_TRUE(done) << done.error().message.toStdString();
        }
    }
};

// A curve over a window holds each duration's best of the window's rides (ties to the later
// ride), as the summary of all of the window's rows would: the store hands back only the rows
// near each best.
TEST_F(PowerCurveStore, a_window_keeps_each_durations_best_ride)
{
    struct Case
    {
        const char *what;
        std::optional<int> fromDay, toDay;
        std::map<int, std::pair<QString, double>> expected; // duration: session, watts
    };
    const Case cases[] = {
        {"all time", {}, {}, {{5, {"s2", 400}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"the first half", 1, 15, {{5, {"s2", 400}}, {60, {"s1", 300}}, {1200, {"s2", 250}}}},
        {"the second half", 15, 31,
            {{5, {"s3", 390}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"from a day on, no end", 11, {},
            {{5, {"s3", 390}}, {60, {"s3", 300 + 1e-10}}, {1200, {"s4", 260}}}},
        {"up to a day, no start", {}, 10, {{5, {"s1", 400}}, {60, {"s1", 300}}}},
        {"a window without rides", 31, 40, {}},
    };
    PowerCurveRepository repository(*db);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto from = c.fromDay ? std::optional(januaryDay(*c.fromDay)) : std::nullopt;
        const auto to = c.toDay ? std::optional(januaryDay(*c.toDay)) : std::nullopt;
        auto curve = repository.getCurve(QStringLiteral("Cycling"), from, to);
        ASSERT_TRUE(curve) << curve.error().message.toStdString();
        std::map<int, std::pair<QString, double>> got;
        for (const PowerCurvePoint &p : curve.value().points)
            got[p.durationSeconds] = {p.sessionId, p.avgPowerW};
        EXPECT_EQ(got, c.expected);

        // The same as summarising every row of the window.
        std::vector<PowerCurvePoint> all;
        for (const StoredEffort &e : kStored) {
            const DateTime start = januaryDay(e.day);
            if (QLatin1String(e.sport) != QLatin1String("cycling") || (from && start < *from)
                || (to && !(start < *to)))
                continue;
            all.push_back({e.duration, e.watts, QString::fromLatin1(e.sport),
                start.add(Duration::minutes(5)), QString::fromLatin1(e.session), start});
        }
        const PowerCurveSummary reference = summarizeBestEfforts(all);
        ASSERT_EQ(curve.value().points.size(), reference.points.size());
        for (size_t i = 0; i < reference.points.size(); ++i) {
            EXPECT_EQ(curve.value().points[i].sessionId, reference.points[i].sessionId);
            EXPECT_EQ(curve.value().points[i].effortStartAt, reference.points[i].effortStartAt);
        }
        EXPECT_EQ(curve.value().eftp, reference.eftp);
    }
}

} // namespace
} // namespace velmora::test
