/*
 * Checks that Oura, Polar and Garmin daily rows end up in one common day model, and that queries
 * over them return the right days, sources and samples. The first tests convert rows in memory
 * without a database. The later ones insert summary rows through db, save samples through
 * repositories built on the registry, and read the two back together through DailyActivityReaders
 * or ActivityRangeMap. Samples meet their summary by source and day, so the dates given to both
 * stores have to agree. The row builders supply fixed figures, and the expected numbers in the
 * tests are derived from these.
 */
#include "daily_stores_fixture.h"
#include "features/daily/activity/activity_range_map.h"
#include "features/daily/activity/daily_activity_readers.h"
#include "stores/samples/duckdb/activity/activity_samples_repository.h"
#include "stores/samples/duckdb/activity/get_activity_samples.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/sample_codes.h"

namespace velmora {
namespace {

using test::DailyStoresTest;

const QDate kActivityDay(2024, 5, 14);

// The low, medium and high times are seconds; the converted model adds them up and reports
// minutes. Leaving class5min out gives a row without class digits, so its classes have to come
// from stored samples.
ValueMap ouraRow(
    QDate day, const QString &id, int low, int medium, int high, const QString &class5min = {})
{
    return {{"id", id}, {"sedentaryMetMinutes", 3}, {"restingTime", 4000}, {"nonWearTime", 600},
        {"metersToTarget", 0}, {"mediumActivityTime", medium}, {"mediumActivityMetMinutes", 30},
        {"highActivityMetMinutes", 20}, {"highActivityTime", high}, {"lowActivityTime", low},
        {"lowActivityMetMinutes", 10}, {"inactivityAlerts", 2},
        {"equivalentWalkingDistanceMeters", 9000}, {"targetMeters", 7000},
        {"averageMetMinutes", 1.4}, {"score", 81}, {"steps", 10500}, {"activeCalories", 480},
        {"targetCalories", 500}, {"totalCalories", 2400}, {"sedentaryTime", 30000},
        {"contributionMeetDailyTargets", 1}, {"contributionMoveEveryHour", 1},
        {"contributionRecoveryTime", 1}, {"contributionStayActive", 1},
        {"contributionTrainingFrequency", 1}, {"contributionTrainingVolume", 1},
        {"class5min", class5min}, {"metSamples", ""}, {"metSampleInterval", 60.0},
        {"metSampleTimeStamp", DateTime::fromLocalDate(day, QTime(4, 0))},
        {"day", DateTime::fromLocalDate(day)}};
}

// The second counts sit one below a full minute or hour (119, 3599), so that dropping the
// remainder shows in the expected values. Passing nullopt for light leaves the key out, and the
// column then reads as null.
ValueMap polarRow(QDate day, int64_t id, const QString &duration, std::optional<int> light = 119)
{
    ValueMap m {{"id", id}, {"date", DateTime::fromLocalDate(day)},
        {"created", DateTime::fromLocalDate(day, QTime(23, 0))}, {"calories", 2500},
        {"activeCalories", 600}, {"duration", duration}, {"activeSteps", 8000},
        {"sedentaryTimeSeconds", 3599}, {"moderateActivityTimeSeconds", 119},
        {"highActivityTimeSeconds", 119}, {"stepSamples", ""}, {"zoneSamples", ""}};
    if (light)
        m.insert("lightActivityTimeSeconds", *light);
    return m;
}

ValueMap garminRow(QDate day, const QString &id)
{
    ValueMap m;
    // Zero goes into each integer column that may not be null, so the row can be inserted without
    // naming them one by one. This runs before the named inserts, whose values are meant to
    // replace the zeros.
    for (const Column &c : VelmoraDatabase::garminDailyActivityEntities().columns())
        if (c.kind == ColumnKind::Integer && !c.nullable)
            m.insert(c.fieldName, 0);
    m.insert("summaryId", id);
    m.insert("day", DateTime::fromLocalDate(day));
    m.insert("activityType", "WALKING");
    m.insert("activeKilocalories", 400);
    m.insert("bmrKilocalories", 1700);
    m.insert("steps", 9000);
    m.insert("stepsGoal", 10000);
    // The fraction shows how the distance becomes a whole number: the model holds 1234, so it is
    // cut off, not rounded.
    m.insert("distanceInMeters", 1234.9);
    m.insert("activeTimeInSeconds", 119);
    m.insert("timeOffsetHeartRateSamples", "{}");
    m.insert("stressQualifier", "calm");
    return m;
}

// Runs the three converters over rows for the same day and compares them field by field. Polar
// appears three times because its active minutes depend on whether a duration text is present and
// on which second counts are null.
TEST(DailyActivityConversion, each_sources_row_fills_the_one_day_model)
{
    const TableRow oura = TableRow::fromFields(
        VelmoraDatabase::ouraActivitySummary(), ouraRow(kActivityDay, "o1", 1800, 3600, 600));
    // With false the class text is not parsed, so this call cannot fail on it.
    auto o = ouraSummaryToDailyActivity(oura, false);
    ASSERT_TRUE(o.isSuccess());
    const TableRow polar = TableRow::fromFields(
        VelmoraDatabase::polarActivitySummary(), polarRow(kActivityDay, 1, "PT2H30M"));
    const TableRow polarEmpty = TableRow::fromFields(
        VelmoraDatabase::polarActivitySummary(), polarRow(kActivityDay, 2, ""));
    const TableRow polarNulls = TableRow::fromFields(
        VelmoraDatabase::polarActivitySummary(), polarRow(kActivityDay, 3, "", std::nullopt));
    const TableRow garmin = TableRow::fromFields(
        VelmoraDatabase::garminDailyActivityEntities(), garminRow(kActivityDay, "g1"));

    // The expected numbers follow the order of the members, and since they share one type, a value
    // put in the wrong place still compiles.
    struct Case
    {
        const char *name;
        DailyActivity a;
        int64_t steps, stepsTarget, caloriesTotal, activeMinutes, sedentaryMet, resting, walking,
            low;
    };
    // Oura: (1800 + 3600 + 600) / 60 = 100 active minutes, and the step target of 7000 comes from
    // targetMeters. Polar: PT2H30M gives 150. With an empty duration, each of the three activity
    // times is cut to minutes before adding: 119 / 60 = 1, so 1 + 1 + 1 = 3, where the sum of 357
    // seconds would give 5. A null light time counts as 0 and leaves 2. Garmin: 400 + 1700 = 2100
    // calories, and 119 / 60 = 1 active minute.
    const Case cases[] = {
        {"oura", o.value(), 10500, 7000, 2400, 100, 3, 4000, 9000, 1800},
        {"polar duration", polarRowToDailyActivity(polar), 8000, 0, 2500, 150, 59, 3599, 0, 119},
        {"polar empty duration", polarRowToDailyActivity(polarEmpty), 8000, 0, 2500, 3, 59, 3599, 0,
            119},
        {"polar null light", polarRowToDailyActivity(polarNulls), 8000, 0, 2500, 2, 59, 3599, 0, 0},
        {"garmin", garminActivityToDailyActivity(garmin), 9000, 10000, 2100, 1, 0, 0, 1234, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.steps, c.steps);
        EXPECT_EQ(c.a.stepsTarget, c.stepsTarget);
        EXPECT_EQ(c.a.caloriesTotal, c.caloriesTotal);
        EXPECT_EQ(c.a.activeTimeMinutes, c.activeMinutes);
        EXPECT_EQ(c.a.sedentaryMetMinutes, c.sedentaryMet);
        EXPECT_EQ(c.a.restingTime, c.resting);
        EXPECT_EQ(c.a.equivalentWalkingDistanceMeters, c.walking);
        EXPECT_EQ(c.a.lowActivityTime, c.low);
        // A summary row alone gives no average heart rate; it stays unset rather than 0.
        EXPECT_FALSE(c.a.averageHeartRate.has_value());
    }
    const ValueMap prefixed = o.value().toMapDomainPrefixed();
    // The prefixed map has one entry more than the plain one's 31 and starts with domainType, so
    // adding a field to the model changes both counts.
    EXPECT_EQ(prefixed.size(), 32);
    EXPECT_EQ(prefixed.keys().first(), QStringLiteral("domainType"));
    EXPECT_TRUE(prefixed.value(u"activity.device_id").isNull());
    EXPECT_EQ(o.value().toMap().keys().size(), 31);
}

// The same row with the text "12x" fails or passes depending on the flag: true asks for the
// classes and must report the bad character, false leaves the text alone, and bad class text then
// does not cost the caller the day's totals.
TEST(DailyActivityConversion, a_class_text_that_is_not_digits_fails)
{
    const TableRow oura = TableRow::fromFields(
        VelmoraDatabase::ouraActivitySummary(), ouraRow(kActivityDay, "o1", 0, 0, 0, "12x"));
    EXPECT_TRUE(ouraSummaryToDailyActivity(oura, true).isFailure());
    EXPECT_TRUE(ouraSummaryToDailyActivity(oura, false).isSuccess());
}

class DailyActivityStoreTest : public DailyStoresTest
{
};

// Digits in the summary row and names in the sample store are two spellings of the same classes.
// The digits 0 to 5 stand in the same order as the names from non_wear to high, so both days must
// read back as the same list of codes.
TEST_F(DailyActivityStoreTest, class_digits_and_stored_class_names_read_back_as_the_same_class)
{
    // Two days: one keeps its classes as the five-minute digits, the other as samples written
    // from the provider's class names.
    const QString digits = QStringLiteral("012345");
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::ouraActivitySummary(),
                               ouraRow(kActivityDay, "o1", 0, 0, 0, digits)))
                    .isSuccess());
    ActivitySamplesRepository samples(registry);
    // The samples belong to the second day, whose summary row is inserted further down without
    // digits.
    const DateTime midnight = DateTime::fromLocalDate(kActivityDay.addDays(1));
    ASSERT_TRUE(samples
                    .saveOuraActivitySamples("o2", "1.0,1.0,1.0,1.0,1.0,1.0",
                        "non_wear,rest,inactive,low,medium,high", midnight, 300)
                    .isSuccess());
    // Samples are fetched once up front by the day's midnight and handed to the reader as its last
    // argument.
    auto loaded
        = getMultipleActivitySamplesFromDuckDB(*registry.find<DuckDBService>(), {midnight}, "oura");
    ASSERT_TRUE(loaded.isSuccess());
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::ouraActivitySummary(),
                               ouraRow(kActivityDay.addDays(1), "o2", 0, 0, 0)))
                    .isSuccess());

    DailyActivityReaders readers(*db, registry);
    // Both ends of the range are included: a range from one midnight to the next returns two days.
    auto days = readers.getOuraActivitiesForRange(DateTime::fromLocalDate(kActivityDay),
        DateTime::fromLocalDate(kActivityDay.addDays(1)), true, loaded.value());
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 2u);
    std::vector<int64_t> fromDigits, fromNames;
    for (const auto &[t, c] : days.value()[0].activityClasses)
        fromDigits.push_back(c);
    for (const auto &[t, c] : days.value()[1].activityClasses)
        fromNames.push_back(c);
    EXPECT_EQ(fromDigits, fromNames);
    // Equal lists would not notice a mistake shared by both paths, so the first and last codes are
    // also checked against the enum.
    EXPECT_EQ(fromNames.front(), activityClassToCode(ActivityClass::nonWear));
    EXPECT_EQ(fromNames.back(), activityClassToCode(ActivityClass::high));
}

// The three days are saved as one heart rate series and read back in one range query, so the
// reader has to split the samples by day itself.
TEST_F(DailyActivityStoreTest, each_oura_day_carries_only_its_own_days_heart_rate)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::ouraActivitySummary(),
                                   ouraRow(kActivityDay.addDays(i), QString::number(i), 0, 0, 0)))
                        .isSuccess());
    ContinuousHrData hr {{}, DateTime::fromLocalDate(kActivityDay), "oura"};
    for (int i = 0; i < 3; ++i) {
        // Half an hour after midnight and half an hour before the next lie close to the day's
        // edges, so a window shifted by an hour would drop a sample or pick up a neighbour's. The
        // values differ per day (50, 51, 52 and 60, 61, 62), which shows whose sample was read.
        hr.data[DateTime::fromLocalDate(kActivityDay.addDays(i), QTime(0, 30))] = 50 + i;
        hr.data[DateTime::fromLocalDate(kActivityDay.addDays(i), QTime(23, 30))] = 60 + i;
    }
    ASSERT_TRUE(HrSamplesRepository(registry).saveHrSamples({hr}).isSuccess());
    DailyActivityReaders readers(*db, registry);
    auto days = readers.getOuraActivitiesForRange(DateTime::fromLocalDate(kActivityDay),
        DateTime::fromLocalDate(kActivityDay.addDays(3)), true);
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const DailyActivity &d = days.value()[size_t(i)];
        // The size is asserted before the elements are indexed, and i is printed to tell which day
        // failed.
        ASSERT_EQ(d.hrSamples.size(), 2u) << i;
        // Oura's samples carry the source name in front of the key, unlike Polar's, which use
        // plain activity.hr_samples.
        EXPECT_EQ(d.hrSamples[0].toMap().value(u"oura.activity.hr_samples").toDouble(), 50.0 + i);
        EXPECT_EQ(d.hrSamples[1].toMap().value(u"oura.activity.hr_samples").toDouble(), 60.0 + i);
    }
}

TEST_F(DailyActivityStoreTest, a_polar_day_of_twenty_five_hours_reads_its_last_hour)
{
    // 27 October 2024 ends summer time in Helsinki: the day lasts 25 hours.
    const QDate dst(2024, 10, 27);
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::polarActivitySummary(),
                               polarRow(dst, 20241027, "PT1H")))
                    .isSuccess());
    // On this day midnight plus 24 hours is 23:00 local time, so a window of fixed length would
    // miss a sample at 23:59:59. The day's end has to come from the calendar.
    ContinuousHrData hr {{{DateTime::fromLocalDate(dst, QTime(23, 59, 59)), 71}},
        DateTime::fromLocalDate(dst), "polar"};
    ASSERT_TRUE(HrSamplesRepository(registry).saveHrSamples({hr}).isSuccess());
    DailyActivityReaders readers(*db, registry);
    auto days = readers.getPolarDailyActivityForRange(
        DateTime::fromLocalDate(dst), DateTime::fromLocalDate(dst, QTime(23, 59)), true);
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 1u);
    ASSERT_EQ(days.value()[0].hrSamples.size(), 1u);
    EXPECT_EQ(days.value()[0].hrSamples[0].toMap().value(u"activity.hr_samples").toDouble(), 71.0);
    // The last argument limits the sources. A list without polar makes the Polar reader return an
    // empty success, even though the day is stored and was found just above.
    EXPECT_TRUE(readers
                    .getPolarDailyActivityForRange(DateTime::fromLocalDate(dst),
                        DateTime::fromLocalDate(dst), true, {}, QStringList {"oura"})
                    .value()
                    .empty());
}

// Checks the order of results: sources come as oura, polar, garmin, and within a source the days
// ascend. The indexes used further down rely on this order.
TEST_F(DailyActivityStoreTest, record_queries_keep_sources_apart_in_their_order)
{
    // Each source has the day and the next; Garmin's day has heart rate in the sample store.
    for (int i = 0; i < 2; ++i) {
        const QDate day = kActivityDay.addDays(i);
        ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::ouraActivitySummary(),
                                   ouraRow(day, "o" + QString::number(i), 0, 0, 0)))
                        .isSuccess());
        ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::polarActivitySummary(),
                                   polarRow(day, 100 + i, "PT1H")))
                        .isSuccess());
        ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::garminDailyActivityEntities(),
                                   garminRow(day, "g" + QString::number(i))))
                        .isSuccess());
    }
    const DateTime midnight = DateTime::fromLocalDate(kActivityDay);
    // The keys of the JSON text are offsets in seconds from the start time, which is passed as
    // epoch seconds, hence the division of milliseconds by 1000. Two entries become two heart rate
    // samples.
    ASSERT_TRUE(ActivitySamplesRepository(registry)
                    .saveGarminActivitySamples("g0", midnight, R"({"0": 61, "60": 62})",
                        midnight.millisecondsSinceEpoch() / 1000, 0)
                    .isSuccess());
    // Here the classes are given as digits, one for each of the three MET values.
    ASSERT_TRUE(ActivitySamplesRepository(registry)
                    .saveOuraActivitySamples("o0", "1.1,1.3,2.0", "123", midnight, 60)
                    .isSuccess());
    DailyActivityReaders readers(*db, registry);
    // Reduces each day to text such as garmin@2024-05-14, so one list comparison checks source,
    // date and order. The date is converted to local time first, because the same instant can fall
    // on another date in UTC.
    auto sources = [](const std::vector<DailyActivity> &days) {
        QStringList out;
        for (const DailyActivity &d : days)
            out << d.integration + "@" + d.date.toLocal().date().toString(Qt::ISODate);
        return out;
    };

    // No integration means that all three sources are asked.
    struct Case
    {
        std::optional<QString> integration;
        QStringList expected;
    };
    const QString d0 = kActivityDay.toString(Qt::ISODate);
    // The source name must match exactly: "Garmin" with a capital finds nothing, just like an
    // unknown name. Both give a success with an empty list, not a failure.
    for (const Case &c : std::vector<Case> {
             {std::nullopt, {"oura@" + d0, "polar@" + d0, "garmin@" + d0}},
             {QStringLiteral("garmin"), {"garmin@" + d0}},
             {QStringLiteral("polar"), {"polar@" + d0}},
             {QStringLiteral("unknown"), {}},
             {QStringLiteral("Garmin"), {}},
         }) {
        // Noon of the day: only the calendar date counts.
        auto days = readers.getDailyActivitySummaryForDate(
            DateTime::fromLocalDate(kActivityDay, QTime(12, 0)), c.integration);
        ASSERT_TRUE(days.isSuccess());
        EXPECT_EQ(sources(days.value()), c.expected)
            << c.integration.value_or("none").toStdString();
    }
    // The day's summary carries the stored samples: Garmin's heart rate, Oura's MET.
    auto day = readers.getDailyActivitySummaryForDate(
        DateTime::fromLocalDate(kActivityDay, QTime(12, 0)));
    ASSERT_TRUE(day.isSuccess());
    ASSERT_EQ(day.value().size(), 3u);
    // Index 2 is Garmin and index 0 is Oura, by the order checked above.
    EXPECT_EQ(day.value()[2].hrSamples.size(), 2u);
    // Oura's MET values arrive as one series holding three values, not as three separate samples.
    ASSERT_EQ(day.value()[0].metSamples.size(), 1u);
    EXPECT_EQ(day.value()[0].metSamples[0].size(), 3u);

    const QString d1 = kActivityDay.addDays(1).toString(Qt::ISODate);
    auto range = readers.getDailyActivitySummariesForRange(
        midnight, DateTime::fromLocalDate(kActivityDay.addDays(1)));
    ASSERT_TRUE(range.isSuccess());
    // Results are grouped by source first and by date second, so Garmin's two days are at indexes
    // 4 and 5.
    EXPECT_EQ(sources(range.value()),
        (QStringList {"oura@" + d0, "oura@" + d1, "polar@" + d0, "polar@" + d1, "garmin@" + d0,
            "garmin@" + d1}));
    // The preloaded samples reach the Garmin day they belong to, and only it.
    EXPECT_EQ(range.value()[4].hrSamples.size(), 2u);
    EXPECT_TRUE(range.value()[5].hrSamples.empty());
}

// Checks which sources and keys the map returns for the variables asked. One stored day per source
// is enough, since the choice of columns is tested here, not the range.
TEST_F(DailyActivityStoreTest, range_map_selects_the_asked_columns_per_source)
{
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::ouraActivitySummary(),
                               ouraRow(kActivityDay, "o1", 1800, 3600, 600)))
                    .isSuccess());
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::polarActivitySummary(),
                               polarRow(kActivityDay, 20240514, "PT2H30M")))
                    .isSuccess());
    ASSERT_TRUE(db->insert(Companion::insert(VelmoraDatabase::garminDailyActivityEntities(),
                               garminRow(kActivityDay, "g1")))
                    .isSuccess());
    ActivityRangeMap map(*db, registry);
    const DateTime s = DateTime::fromLocalDate(kActivityDay);
    struct Case
    {
        const char *name;
        std::optional<QStringList> integrations;
        QStringList variables;
        std::vector<std::pair<QString, Value>>
            expected; // per row, in order: integration, key, value
    };
    // With no sources named, Garmin is left out although its row is stored; it has to be asked for
    // by name. A prefix narrows further: polar.activity.steps returns only Polar's steps even when
    // three sources are allowed, and the key in the result has no prefix.
    const Case cases[] = {
        {"steps of the default sources", std::nullopt, {"activity.steps"},
            {{"oura", 10500}, {"polar", 8000}}},
        {"steps of polar only by prefix", QStringList {"oura", "polar", "garmin"},
            {"polar.activity.steps"}, {{"polar", 8000}}},
        {"garmin steps when asked", QStringList {"garmin"}, {"activity.steps"}, {{"garmin", 9000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = map(s, s, false, c.integrations, c.variables);
        std::vector<std::pair<QString, Value>> got;
        for (const ValueMap &r : rows)
            if (r.contains(u"activity.steps"))
                got.emplace_back(r.value(u"integration").toString(), r.value(u"activity.steps"));
        EXPECT_EQ(got, c.expected);
    }
    const auto active = map(s, s, false, QStringList {"oura", "polar", "garmin"},
        QStringList {"activity.active_time_minutes"});
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0].value(u"activity.active_time_minutes").toInt(), 100);
    EXPECT_EQ(active[1].value(u"activity.active_time_minutes").toInt(), 150);
    // Garmin still gets a row, but without this key, although its converter does fill active
    // minutes. Code using the map has to test for the key before reading it.
    EXPECT_FALSE(active[2].contains(u"activity.active_time_minutes"));
    const auto total
        = map(s, s, false, QStringList {"garmin"}, QStringList {"activity.calories_total"});
    ASSERT_EQ(total.size(), 1u);
    // Asking for the calorie total also brings the resting part of it, 1700, under its own key.
    EXPECT_EQ(total[0].value(u"activity.calories_bmr").toInt(), 1700);
    const auto target = map(s, s, false, std::nullopt, QStringList {"activity.steps_target"});
    // Asking for the step target brings target_meters along; the first row is Oura's, with the
    // 7000 from ouraRow.
    EXPECT_EQ(target[0].value(u"activity.target_meters").toInt(), 7000);
    EXPECT_EQ(target[0].value(u"domainType").toString(), QStringLiteral("activity"));
}

} // namespace
} // namespace velmora
