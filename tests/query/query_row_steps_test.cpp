/*
 * Checks the steps that rows go through between the readers and the result: merging into days,
 * bucketing by timeframe, ordering and filtering. The merge tests go through velmoraMetricQuery
 * with small lambdas as readers, while the rollup, order, wellness and filter tests call their
 * step directly. Values are found by key, so the filter tests mix plain names, names with an
 * integration in front and missing keys.
 */
#include "query/engine/metric_query.h"
#include "query/engine/rollup_and_order.h"
#include "query/engine/row_filters.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

ValueMap session(
    const DateTime &start, int64_t distance, int64_t hrAverage, int64_t hrMax, const char *type)
{
    return ValueMap {{QStringLiteral("training.start_time"), start},
        {QStringLiteral("training.distance"), distance},
        {QStringLiteral("training.hr_average"), hrAverage},
        {QStringLiteral("training.hr_max"), hrMax},
        {QStringLiteral("training.type"), QString::fromLatin1(type)},
        {QStringLiteral("domainType"), QStringLiteral("training")}};
}

TEST(DayMerge, two_sessions_of_one_day_aggregate_by_kind_and_other_domains_join)
{
    MetricQueryReaders readers;
    readers.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        return QueryRows {session(DateTime::local(2024, 6, 3, 7), 5000, 140, 170, "Run"),
            session(DateTime::local(2024, 6, 3, 18), 7000, 150, 180, "Ride")};
    };
    readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
        return QueryRows {
            ValueMap {{QStringLiteral("sleep.start_time"), DateTime::local(2024, 6, 3, 1)},
                {QStringLiteral("sleep.duration"), int64_t(28000)},
                {QStringLiteral("domainType"), QStringLiteral("sleep")}}};
    };
    const auto rows = velmoraMetricQuery(readers,
        {QStringLiteral("training.distance"), QStringLiteral("training.hr_average"),
            QStringLiteral("training.hr_max"), QStringLiteral("training.type"),
            QStringLiteral("sleep.duration")},
        DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 8));
    ASSERT_TRUE(rows.isSuccess());
    ASSERT_EQ(rows.value().size(), size_t(1));
    const ValueMap &day = rows.value()[0];
    // How two values of a day combine depends on the metric: distances add up to 5000 + 7000, the
    // averages give (140 + 150) / 2, the maximum keeps the larger 180, and text keeps the first
    // session's Run.
    EXPECT_EQ(day["training.distance"].toInt(), 12000);
    EXPECT_DOUBLE_EQ(day["training.hr_average"].toDouble(), 145.0);
    EXPECT_EQ(day["training.hr_max"].toInt(), 180);
    EXPECT_EQ(day["training.type"].toString(), QStringLiteral("Run"));
    EXPECT_EQ(day["sleep.duration"].toInt(), 28000);
    EXPECT_EQ(
        day["domainType"].toString(), QStringLiteral("sleep")); // the later domain wins a clash
    // The merged row is dated at midnight, not at the hour when a session or the sleep began.
    EXPECT_EQ(day["date"].toDateTime(), DateTime::local(2024, 6, 3));
}

TEST(DayMerge, expanded_sample_points_stay_rows_of_their_own)
{
    MetricQueryReaders readers;
    readers.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        ValueMap row = session(DateTime::local(2024, 6, 3, 7), 5000, 140, 170, "Run");
        ValueList points;
        for (int s = 0; s < 3; ++s)
            points.push_back(
                Value(ValueMap {{QStringLiteral("time"), DateTime::local(2024, 6, 3, 7, 0, s)},
                    {QStringLiteral("hr"), int64_t(120 + s)}}));
        row.insert(QStringLiteral("training.hr_samples"), Value(points));
        return QueryRows {row};
    };
    const auto rows = velmoraMetricQuery(readers, {QStringLiteral("training.hr_samples")},
        DateTime::local(2024, 6, 1), DateTime::local(2024, 6, 8));
    ASSERT_TRUE(rows.isSuccess());
    // Three points and the session itself. The points share a day, yet must not be merged, or the
    // values 120, 121 and 122 would collapse into one.
    ASSERT_EQ(rows.value().size(), size_t(4));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(rows.value()[s]["hr"].toInt(), 120 + s);
        // The expanded points are labelled activity although their session says training.
        EXPECT_EQ(rows.value()[s]["domainType"].toString(), QStringLiteral("activity"));
    }
    // The session row follows its points and no longer has the list, which would otherwise repeat
    // the data just expanded.
    EXPECT_FALSE(rows.value()[3].contains(u"training.hr_samples"));
}

TEST(Rollup, single_rows_are_bucketed_and_buckets_hold_every_key)
{
    // A lone row must not skip the bucketing: 1 May 2024 is a Wednesday, so its date moves back to
    // Monday 29 April at midnight.
    const QueryRows one {ValueMap {{QStringLiteral("date"), DateTime::local(2024, 5, 1, 10, 30)},
        {QStringLiteral("a"), int64_t(1)}}};
    const auto single = applyRollup(one, RollupType::sum, RollupTimeframe::week);
    ASSERT_TRUE(single.isSuccess());
    EXPECT_EQ(single.value()[0]["date"].toDateTime(), DateTime::local(2024, 4, 29));

    // 3 June 2024 is a Monday and 9 June the Sunday after it, the two ends of one week. Key b is
    // absent from the first row, so the bucket's keys have to be gathered from both rows.
    const QueryRows two {ValueMap {{QStringLiteral("date"), DateTime::local(2024, 6, 3)},
                             {QStringLiteral("a"), int64_t(1)}},
        ValueMap {{QStringLiteral("date"), DateTime::local(2024, 6, 9)},
            {QStringLiteral("b"), int64_t(2)}, {QStringLiteral("a"), int64_t(2)}}};
    const auto bucket = applyRollup(two, RollupType::sum, RollupTimeframe::week);
    ASSERT_TRUE(bucket.isSuccess());
    ASSERT_EQ(bucket.value().size(), size_t(1));
    EXPECT_EQ(bucket.value()[0]["a"].toInt(), 3);
    EXPECT_EQ(bucket.value()[0]["b"].toInt(), 2);
}

TEST(Rollup, bucket_starts_per_timeframe)
{
    // Starts round down: second 53 goes to 50 and minute 37 to 35 in steps of five, and Wednesday
    // 5 June goes back to Monday 3 June.
    const DateTime t = DateTime::local(2024, 6, 5, 14, 37, 53);
    const std::pair<RollupTimeframe, DateTime> cases[] = {
        {RollupTimeframe::second, DateTime::local(2024, 6, 5, 14, 37, 53)},
        {RollupTimeframe::fiveSecond, DateTime::local(2024, 6, 5, 14, 37, 50)},
        {RollupTimeframe::min, DateTime::local(2024, 6, 5, 14, 37)},
        {RollupTimeframe::fiveMin, DateTime::local(2024, 6, 5, 14, 35)},
        {RollupTimeframe::hour, DateTime::local(2024, 6, 5, 14)},
        {RollupTimeframe::day, DateTime::local(2024, 6, 5)},
        {RollupTimeframe::week, DateTime::local(2024, 6, 3)},
        {RollupTimeframe::month, DateTime::local(2024, 6, 1)},
        {RollupTimeframe::year, DateTime::local(2024, 1, 1)},
    };
    for (const auto &[frame, start] : cases)
        EXPECT_EQ(rollupBucketStart(t, frame), start) << rollupTimeframeName(frame).toStdString();
}

TEST(Order, mixed_kinds_have_a_defined_order_and_nulls_come_last)
{
    QueryRows rows;
    // Numbers compare by value whether integer or floating point, so 1.5 precedes 3. Between kinds
    // the ascending order is numbers, dates, text, then null.
    for (const Value &v : {Value(QStringLiteral("text")), Value(), Value(int64_t(3)),
             Value(DateTime::local(2024, 1, 1)), Value(1.5)})
        rows.push_back(ValueMap {{QStringLiteral("k"), v}});
    auto k = [&](size_t i) { return rows[i].value(QStringLiteral("k")); };
    orderMapsBy(QStringLiteral("k"), OrderType::ascending, rows);
    EXPECT_EQ(k(0).toDouble(), 1.5);
    EXPECT_EQ(k(1).toInt(), 3);
    EXPECT_TRUE(k(2).isDateTime());
    EXPECT_TRUE(k(3).isString());
    EXPECT_TRUE(k(4).isNull());
    // Descending reverses the kinds as well as the values, so text leads, but null stays at the
    // end instead of moving to the front.
    orderMapsBy(QStringLiteral("k"), OrderType::descending, rows);
    EXPECT_TRUE(k(0).isString());
    EXPECT_TRUE(k(4).isNull());
}

TEST(Wellness, days_step_by_calendar_date_across_daylight_saving)
{
    MetricQueryReaders readers;
    // Records the days the reader is asked for, which shows both the stepping and that the end, 2
    // April, is excluded.
    QList<QDate> asked;
    readers.readiness = [&](QDate day) -> Result<ReadinessResult> {
        asked << day;
        return ReadinessResult {70, 0.8, 60, std::nullopt, 50, 40};
    };
    // Helsinki moves its clocks forward on 31 March 2024.
    const auto rows = queryWellnessMetrics(readers,
        {QStringLiteral("wellness.readiness_score"), QStringLiteral("wellness.readiness_hrv")},
        DateTime::local(2024, 3, 30), DateTime::local(2024, 4, 2));
    EXPECT_EQ(asked, (QList<QDate> {QDate(2024, 3, 30), QDate(2024, 3, 31), QDate(2024, 4, 1)}));
    ASSERT_EQ(rows.size(), size_t(3));
    // In that zone 31 March has 23 hours. Adding 24 hours to its midnight would land on 1 April at
    // 01:00, while stepping by date gives midnight.
    EXPECT_EQ(rows[2]["date"].toDateTime(), DateTime::local(2024, 4, 1));
    EXPECT_DOUBLE_EQ(rows[0]["wellness.readiness_score"].toDouble(), 70.0);
    // The readiness result has one empty component; it must come through as null, not as 0.
    EXPECT_TRUE(rows[0]["wellness.readiness_hrv"].isNull());
    EXPECT_TRUE(queryWellnessMetrics(
        readers, {}, DateTime::local(2024, 3, 30), DateTime::local(2024, 3, 30))
                    .empty());
}

TEST(RowFilters, integration_filters_match_the_integration_and_honour_the_comparison)
{
    // The first two rows belong to garmin, one by its integration value and one by the front of
    // its key. The third only mentions garmin in a text and at the end of a key, so it counts as
    // polar's, like the fourth.
    const QueryRows rows {ValueMap {{QStringLiteral("integration"), QStringLiteral("garmin")}},
        ValueMap {{QStringLiteral("garmin.sleep.duration"), int64_t(1)}},
        ValueMap {{QStringLiteral("polar.sleep.note"), QStringLiteral("synced from garmin")},
            {QStringLiteral("polar.sleep.source_garmin"), int64_t(1)}},
        ValueMap {{QStringLiteral("integration"), QStringLiteral("polar")}}};
    using C = QuerableItemFilterComparison;
    // Less than has no meaning for integration names, and keeps nothing rather than everything.
    const std::pair<C, size_t> cases[] = {{C::equal, 2}, {C::notEqual, 2}, {C::lessThan, 0}};
    for (const auto &[comparison, kept] : cases) {
        const auto out = applyFiltersToMaps(rows,
            {VelmoraFilter(
                QStringLiteral("integration"), comparison, ValueList {QStringLiteral("garmin")})});
        EXPECT_EQ(out.size(), kept) << int(comparison);
    }
    const auto notGarmin = applyFiltersToMaps(rows,
        {VelmoraFilter(
            QStringLiteral("integration"), C::notEqual, ValueList {QStringLiteral("garmin")})});
    EXPECT_TRUE(notGarmin[0].contains(u"polar.sleep.note"));
}

TEST(RowFilters, row_days_come_from_known_date_keys_only)
{
    struct Case
    {
        ValueMap row;
        std::optional<QDate> day;
    };
    // A date key is found with an integration in front of it, and 23:30 still belongs to its local
    // day. In the last case stress.day_summary holds a readable date, yet the row has no day.
    const Case cases[] = {
        {ValueMap {{QStringLiteral("garmin.sleep.day"), QStringLiteral("2024-06-03")}},
            QDate(2024, 6, 3)},
        {ValueMap {{QStringLiteral("training.start_time"), DateTime::local(2024, 6, 4, 23, 30)}},
            QDate(2024, 6, 4)},
        {ValueMap {{QStringLiteral("date"), DateTime::local(2024, 6, 5)}}, QDate(2024, 6, 5)},
        // Fields that merely mention a day are no dates.
        {ValueMap {{QStringLiteral("activity.days_active"), int64_t(3)},
             {QStringLiteral("stress.day_summary"), QStringLiteral("2024-01-01")},
             {QStringLiteral("sleep.weekday"), QStringLiteral("Monday")}},
            std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(extractRowDay(c.row), c.day) << c.row.keys().join(QLatin1Char(',')).toStdString();
}

TEST(RowFilters, value_comparisons_by_kind)
{
    const ValueMap row {{QStringLiteral("training.start_time"), DateTime::local(2024, 1, 15, 9)},
        {QStringLiteral("oura.sleep.duration"), int64_t(28800)},
        {QStringLiteral("training.type"), QStringLiteral("abc")}};
    using C = QuerableItemFilterComparison;
    struct Case
    {
        const char *metric;
        C comparison;
        Value value;
        bool kept;
    };
    // A date given as text covers the whole day: the row starts at 09:00 on 15 January, which
    // passes lessThanOrEqual 15.01.2024 but fails lessThan. Dates are read day first, with dots or
    // dashes. sleep.duration also finds oura.sleep.duration. Text that is no number matches no
    // numeric value, text compares without regard to case, and a missing key fails even notEqual.
    const Case cases[] = {
        {"training.start_time", C::lessThanOrEqual, QStringLiteral("15.01.2024"), true},
        {"training.start_time", C::lessThan, QStringLiteral("15.01.2024"), false},
        {"training.start_time", C::moreThan, QStringLiteral("14-1-2024"), true},
        {"sleep.duration", C::equal, int64_t(28800), true},
        {"sleep.duration", C::moreThan, QStringLiteral("not a number"), false},
        {"training.type", C::equal, QStringLiteral("ABC"), true},
        {"training.type", C::lessThan, QStringLiteral("b"), true},
        {"training.missing", C::notEqual, QStringLiteral("x"), false},
    };
    for (const Case &c : cases) {
        const auto out = applyFiltersToMaps({row},
            {VelmoraFilter(QString::fromLatin1(c.metric), c.comparison, ValueList {c.value})});
        EXPECT_EQ(out.size() == 1, c.kept) << c.metric << " " << int(c.comparison);
    }
}

TEST(RowFilters, cycling_keeps_every_type_the_load_counts_as_a_ride)
{
    // roadway begins like road but is no ride, so a plain prefix match would keep too much.
    const char *types[] = {"cycling", "road", "gravel", "Indoor_Cycling", "mountain_biking",
        "running", "trail_running", "treadmill", "rowing", "roadway"};
    QueryRows rows;
    for (const char *type : types)
        rows.push_back(ValueMap {{QStringLiteral("training.type"), QString::fromLatin1(type)}});
    using C = QuerableItemFilterComparison;
    struct Case
    {
        C comparison;
        QStringList values;
        QStringList kept;
    };
    // The value cycling stands for a family of types, whatever its letter case and for both
    // comparisons, while road or indoor_cycling matches just that one type. Running does not take
    // in trail_running. With equal, a row needs to match only one of several values, and kept rows
    // stay in input order, so rowing and gravel return gravel first.
    const Case cases[] = {
        {C::equal, {QStringLiteral("cycling"), QStringLiteral("bike")},
            {"cycling", "road", "gravel", "Indoor_Cycling", "mountain_biking"}},
        {C::notEqual, {QStringLiteral("Cycling")},
            {"running", "trail_running", "treadmill", "rowing", "roadway"}},
        // Any other value matches as written.
        {C::equal, {QStringLiteral("Running")}, {"running"}},
        {C::notEqual, {QStringLiteral("running")},
            {"cycling", "road", "gravel", "Indoor_Cycling", "mountain_biking", "trail_running",
                "treadmill", "rowing", "roadway"}},
        {C::equal, {QStringLiteral("road")}, {"road"}},
        {C::equal, {QStringLiteral("indoor_cycling")}, {"Indoor_Cycling"}},
        {C::equal, {QStringLiteral("rowing"), QStringLiteral("gravel")}, {"gravel", "rowing"}},
    };
    for (const Case &c : cases) {
        ValueList values;
        for (const QString &v : c.values)
            values.push_back(Value(v));
        QStringList kept;
        for (const ValueMap &row : applyFiltersToMaps(
                 rows, {VelmoraFilter(QStringLiteral("training.type"), c.comparison, values)}))
            kept << row.value(u"training.type").toString();
        EXPECT_EQ(kept, c.kept) << c.values.join(QLatin1Char(',')).toStdString();
    }
    // The store reads every type for a sport's name, and only the named ones otherwise.
    const auto typesRead = [](const QStringList &values) {
        ValueList list;
        for (const QString &v : values)
            list.push_back(Value(v));
        return extractTrainingTypesFromFilters(
            {VelmoraFilter(QStringLiteral("training.type"), C::equal, list)});
    };
    // An empty list means no restriction on type. One sport name in the filter is enough for it,
    // since naming only cycling and bike would make the store leave out rows such as gravel that
    // the row filter has to keep.
    EXPECT_TRUE(typesRead({QStringLiteral("cycling"), QStringLiteral("bike")}).isEmpty());
    // With no sport name present, the values come back in lower case and in the order given.
    EXPECT_EQ(typesRead({QStringLiteral("Road"), QStringLiteral("bike")}),
        (QStringList {QStringLiteral("road"), QStringLiteral("bike")}));
}

} // namespace
} // namespace velmora
