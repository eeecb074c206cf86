/*
 * Follows readiness from stored nights and a training load series to a finished score. Night maps
 * become ReadinessNight values, which are reduced to the inputs of one day and the baselines of
 * the nights before it; the load reader adds the training balance, and the resulting bundle is
 * scored by readinessFromBundle. The early tests call the static steps directly, the middle ones
 * give ReadinessDataSource fake readers, and the last resolves its sources from a registry.
 */
#include "features/daily/wellness/readiness/readiness_data_source.h"
#include "features/daily/wellness/readiness/readiness_service.h"
#include "samples/sample_store_fixture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Dates are stored as epoch milliseconds of local midnight, the form FakeNights::reader converts
// back. A night without a score still has the sleep_score key, holding an empty Value.
ValueMap night(
    QDate date, int durationSec, int hr, int hrv, std::optional<int> score = std::nullopt)
{
    return ValueMap {
        {QStringLiteral("date"), DateTime::fromLocalDate(date).millisecondsSinceEpoch()},
        {QStringLiteral("duration"), durationSec}, {QStringLiteral("hr_average"), hr},
        {QStringLiteral("hrv_average"), hrv},
        {QStringLiteral("sleep_score"), score ? Value(*score) : Value()}};
}

/// Nights served from a list; counts the reads.
struct FakeNights
{
    std::vector<ValueMap> nights;
    int reads = 0;
    // The returned function captures this, so the FakeNights object must outlive any data source
    // built on it and must stay where it is. Changes to nights after this call are still seen by
    // later reads.
    ReadinessNightsReader reader()
    {
        return [this](const DateTime &start, const DateTime &end) -> Result<std::vector<ValueMap>> {
            ++reads;
            std::vector<ValueMap> out;
            for (const ValueMap &n : nights) {
                const DateTime d = DateTime::fromMillisecondsSinceEpoch(n.value(u"date").toInt());
                // Both bounds are included: a night exactly at start or end is served.
                if (!d.isBefore(start) && !d.isAfter(end))
                    out.push_back(n);
            }
            return out;
        };
    }
};

const QDate kReadinessDay(2024, 3, 20);

std::vector<ReadinessNight> nightsOf(const std::vector<ValueMap> &maps)
{
    std::vector<ReadinessNight> out;
    for (const ValueMap &m : maps)
        out.push_back(ReadinessNight::fromMap(m));
    return out;
}

// Two nights fall on the date, and the one of 28000 s wins over 20000 s. The 40000 s night is
// longer but belongs to the day before. All inputs come from the winning night, so its missing HRV
// is not filled with the 40 of the shorter one.
TEST(ReadinessDataSource, the_longest_night_of_the_date_gives_the_days_inputs)
{
    const auto nights
        = nightsOf({night(kReadinessDay, 20000, 50, 40, 70), night(kReadinessDay, 28000, 55, 0, 88),
            night(kReadinessDay.addDays(-1), 40000, 45, 60, 99)});
    const ReadinessDayInputs in
        = ReadinessDataSource::extractTodayInputs(nights, DateTime::fromLocalDate(kReadinessDay));
    EXPECT_EQ(in.sleepScore, 88);
    EXPECT_EQ(in.sleepSeconds, 28000);
    EXPECT_EQ(in.rhr, 55);
    EXPECT_EQ(in.hrv, std::nullopt); // a stored 0 is missing
    EXPECT_EQ(in.tsb, std::nullopt);
    const ReadinessDayInputs none = ReadinessDataSource::extractTodayInputs(
        nights, DateTime::fromLocalDate(kReadinessDay.addDays(3)));
    // The optionals are tested for presence, not value, so even a stored zero in one of them would
    // fail this check.
    EXPECT_FALSE(none.sleepScore || none.sleepSeconds || none.rhr || none.hrv);
}

// With too few usable nights the result is the fixed set 45, 10 and 62 with a sample count of 0,
// not an average of what is there.
TEST(ReadinessDataSource, baselines_need_seven_nights_with_values)
{
    struct Case
    {
        const char *name;
        std::vector<ValueMap> nights;
        ReadinessBaselines expected;
    };
    std::vector<ValueMap> six, seven, zeroHrv, equal;
    for (int i = 1; i <= 7; ++i) {
        const QDate d = kReadinessDay.addDays(-i);
        if (i <= 6)
            six.push_back(night(d, 28000, 60, 40 + i));
        // Odd steps give 62 and even steps 58, so seven nights hold four 62s and three 58s: 422 /
        // 7, about 60.29.
        seven.push_back(night(d, 28000, 58 + i % 2 * 4, 40 + 2 * i)); // hrv 42..54, hr 62/58
        // Seven nights exist and each has a heart rate of 60, but none has an HRV value. The heart
        // rate mean then falls back to 62 as well.
        zeroHrv.push_back(night(d, 28000, 60, 0));
        // Identical values have a deviation of 0, but 1 is expected in its place, which keeps a
        // later division by the deviation defined.
        equal.push_back(night(d, 28000, 60, 50));
    }
    // hrv 42,44,...,54: mean 48, population variance (36+16+4+0+4+16+36)/7 = 16.
    const Case cases[] = {
        {"six nights", six, {45.0, 10.0, 62.0, 0}},
        {"seven nights", seven, {48.0, 4.0, (62.0 * 4 + 58.0 * 3) / 7, 7}},
        {"no hrv values", zeroHrv, {45.0, 10.0, 62.0, 0}},
        {"equal hrv values", equal, {50.0, 1.0, 60.0, 7}},
    };
    for (const Case &c : cases) {
        const ReadinessBaselines b = ReadinessDataSource::computeBaselines(nightsOf(c.nights));
        EXPECT_DOUBLE_EQ(b.hrvMean, c.expected.hrvMean) << c.name;
        EXPECT_DOUBLE_EQ(b.hrvStdDev, c.expected.hrvStdDev) << c.name;
        EXPECT_DOUBLE_EQ(b.rhrMean, c.expected.rhrMean) << c.name;
        EXPECT_EQ(b.sampleCount, c.expected.sampleCount) << c.name;
    }
}

// The range starts three days back, so index 0 is day -3 with balance -15, index 3 is the day
// itself with 0, and index 4 is the next day with 5. Five days may cost only one night read and
// one load read.
TEST(ReadinessDataSource, each_date_reads_its_own_days_balance_from_one_series)
{
    TrainingLoadData load;
    // The series is keyed by local midnight, and reaches past both ends of the range fetched
    // below, so a lookup that is off by a day would give a wrong number instead of a missing one.
    for (int i = -5; i <= 5; ++i)
        load.tsb[DateTime::fromLocalDate(kReadinessDay.addDays(i))] = double(i * 5);
    int loadReads = 0;
    FakeNights nights;
    ReadinessDataSource source(nights.reader(), [&](const DateTime &, const DateTime &) {
        ++loadReads;
        return Result<std::optional<TrainingLoadData>>(std::optional<TrainingLoadData>(load));
    });
    auto days = source.fetchRange(kReadinessDay.addDays(-3), kReadinessDay.addDays(1));
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 5u);
    EXPECT_EQ(days.value()[0].second.today.tsb, -15.0);
    EXPECT_EQ(days.value()[3].second.today.tsb, 0.0);
    EXPECT_EQ(days.value()[4].second.today.tsb, 5.0);
    EXPECT_EQ(loadReads, 1);
    EXPECT_EQ(nights.reads, 1);

    // A single past date is not given today's balance.
    auto past = source.fetch(DateTime::fromLocalDate(kReadinessDay.addDays(-2)));
    ASSERT_TRUE(past.isSuccess());
    EXPECT_EQ(past.value().today.tsb, -10.0);
}

// The two sources are not equal: nights are required, while the load is optional and its failure
// is turned into an absent balance.
TEST(ReadinessDataSource, a_failing_load_drops_only_the_tsb_and_a_failing_night_read_fails)
{
    FakeNights nights;
    nights.nights = {night(kReadinessDay, 28000, 55, 50, 90)};
    ReadinessDataSource source(nights.reader(), [](const DateTime &, const DateTime &) {
        return Result<std::optional<TrainingLoadData>>(Failure(QStringLiteral("store broke")));
    });
    auto r = source.fetch(DateTime::fromLocalDate(kReadinessDay));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value().today.tsb, std::nullopt);
    EXPECT_EQ(r.value().today.sleepScore, 90);

    // No load reader is given here, so the failure can only come from the night read.
    ReadinessDataSource failing(
        [](const DateTime &, const DateTime &) {
            return Result<std::vector<ValueMap>>(Failure(QStringLiteral("no sleep store")));
        },
        {});
    EXPECT_TRUE(failing.fetch(DateTime::fromLocalDate(kReadinessDay)).isFailure());
}

// The heart rate mean shows which nights were used. Counting the old night would give (420 + 90) /
// 8 = 63.75, and counting the day's own night (420 + 66) / 8 = 60.75; only the seven nights
// between them give 60.
TEST(ReadinessDataSource, baseline_nights_are_the_window_around_the_date_without_the_date)
{
    FakeNights nights;
    // Seven nights inside the window plus one 40 days back that must not count.
    for (int i = 1; i <= 7; ++i)
        nights.nights.push_back(night(kReadinessDay.addDays(-i), 28000, 60, 50));
    nights.nights.push_back(night(kReadinessDay.addDays(-40), 28000, 90, 10));
    nights.nights.push_back(night(kReadinessDay, 28000, 66, 30, 85));
    // An empty load reader is accepted and leaves the balance absent.
    ReadinessDataSource source(nights.reader(), {});
    auto r = source.fetch(DateTime::fromLocalDate(kReadinessDay));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_DOUBLE_EQ(r.value().baselines.rhrMean, 60.0);
    EXPECT_EQ(r.value().baselines.sampleCount, 7);
    const ReadinessScore s = readinessFromBundle(r.value());
    // sleep 85, hrv z = -20 -> 40, hr +6 -> 50, no tsb: (25.5 + 12 + 10) / 0.8 = 59.375.
    EXPECT_EQ(s.factors, (ReadinessFactors {85, 40, 50, std::nullopt}));
    EXPECT_EQ(s.score, 59);
    EXPECT_EQ(s.level, ReadinessLevel::reduced);
    // Confidence is the share of factors present, here three of four, and does not follow the 0.8
    // weight sum used for the score.
    EXPECT_DOUBLE_EQ(s.confidence, 0.75);
}

class ReadinessServiceStoreTest : public test::SampleStoreTest
{
};

// No efforts in an open store means a balance of 0, which is a known value scoring 80. As the only
// factor present it also becomes the whole score, with a confidence of one in four.
TEST_F(ReadinessServiceStoreTest, an_open_store_without_efforts_gives_a_zero_balance)
{
    // The source answers successfully with no nights. That differs from having no source
    // registered, which fails at the end of this test.
    registry.put<ReadinessNightsSource>(std::make_shared<ReadinessNightsSource>(
        ReadinessNightsSource {[](const DateTime &, const DateTime &) {
            return Result<std::vector<ValueMap>>(std::vector<ValueMap> {});
        }}));
    auto s = ReadinessService::fromRegistry(registry).calculateReadiness(
        DateTime::fromLocalDate(kReadinessDay));
    ASSERT_TRUE(s.isSuccess()) << s.error().message.toStdString();
    EXPECT_EQ(s.value().factors.tsb, 80);
    EXPECT_EQ(s.value().score, 80);
    EXPECT_EQ(s.value().level, ReadinessLevel::optimal);
    EXPECT_DOUBLE_EQ(s.value().confidence, 0.25);

    // The removals build on each other. Without the store the balance is absent rather than 0, so
    // no factor is left and the score is the neutral 50.
    registry.remove<DuckDBService>();
    auto noStore = ReadinessService::fromRegistry(registry).calculateReadiness(
        DateTime::fromLocalDate(kReadinessDay));
    ASSERT_TRUE(noStore.isSuccess());
    EXPECT_EQ(noStore.value().score, 50);
    EXPECT_EQ(noStore.value().factors.tsb, std::nullopt);

    registry.remove<ReadinessNightsSource>();
    EXPECT_TRUE(ReadinessService::fromRegistry(registry)
                    .calculateReadiness(DateTime::fromLocalDate(kReadinessDay))
                    .isFailure());
}

} // namespace
} // namespace velmora
