// The explorer's state over real stores: loading and its newest answer, months and sort, the
// workbench with its colours and the nights' workbench records.
#include "sleep_explorer_fixture.h"

#include "kit/ui_kit/color/color_mappings.h"

#include <QSignalSpy>

namespace velmora::test {
namespace {

// Keeps the order of the nights, so comparing the lists checks the sorting along with the
// selection.
QStringList sleepStateIds(const std::vector<SleepSessionSearchResult> &nights)
{
    QStringList ids;
    for (const auto &n : nights)
        ids << n.id;
    return ids;
}

TEST_F(SleepExplorerTest, a_load_drops_naps_and_orders_nights_newest_first)
{
    storeOuraNight(*db, "o-main", DateTime::local(2024, 3, 6, 7, 0));
    // The nap and the rest are dated between o-main and g1, so they would show up in the middle of
    // the list if the filter let them through.
    storeOuraNight(*db, "o-nap", DateTime::local(2024, 3, 7, 14, 0), "sleep", 1800);
    storeOuraNight(*db, "o-rest", DateTime::local(2024, 3, 8, 14, 0), "rest", 1800);
    storePolarNight(*db, "2024-03-05", DateTime::local(2024, 3, 5, 7, 0));
    storeGarminNight(*db, "g1", DateTime::local(2024, 4, 1, 6, 0));
    auto state = loadedState();
    // Nights of three sources share one list ordered by date. The Polar night was stored under its
    // bare date and appears with the -polar suffix.
    EXPECT_EQ(sleepStateIds(state->sleeps()), (QStringList {"g1", "o-main", "2024-03-05-polar"}));
    const QStringList keysBefore = state->sortedMonthKeys();
    EXPECT_EQ(state->sortedMonthKeys(), (QStringList {"2024-04", "2024-03"}));
    state->toggleSortOrder();
    EXPECT_EQ(state->sortedMonthKeys(), (QStringList {"2024-03", "2024-04"}));
    // Only the months' order turns: the nights inside keep theirs.
    EXPECT_EQ(sleepStateIds(state->sessionsByMonth().at("2024-03")),
        (QStringList {"o-main", "2024-03-05-polar"}));
    state->toggleSortOrder();
    EXPECT_EQ(state->sortedMonthKeys(), keysBefore);
}

TEST_F(SleepExplorerTest, the_newest_load_is_kept_and_a_failed_load_keeps_the_nights)
{
    storeGarminNight(*db, "g1", DateTime::local(2024, 3, 1, 6, 0));
    auto state = loadedState();
    ASSERT_EQ(state->sleeps().size(), 1u);
    // Two loads overlap, with g2 stored between them. The second starts when g2 is already in
    // place, so its answer must hold both nights, whichever load finishes first.
    bool firstDone = false, secondDone = false;
    state->loadSleepSessions([&] { firstDone = true; });
    storeGarminNight(*db, "g2", DateTime::local(2024, 3, 2, 6, 0));
    state->loadSleepSessions([&] { secondDone = true; });
    ASSERT_TRUE(waitUntil([&] { return secondDone; }, 10000));
    EXPECT_FALSE(firstDone); // its answer was older than the second's
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(sleepStateIds(state->sleeps()), (QStringList {"g2", "g1"}));

    // One missing table makes the whole load fail, although the nights held are both from Garmin.
    // The callback still runs, loading ends, and the list stays at two nights.
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TABLE polar_sleeps")).isSuccess());
    // Created after the second load has landed, so it counts the signals of the failing load.
    QSignalSpy changes(state.get(), &SleepExplorerState::changed);
    bool failedDone = false;
    state->loadSleepSessions([&] { failedDone = true; });
    ASSERT_TRUE(waitUntil([&] { return failedDone; }, 10000));
    EXPECT_FALSE(state->isLoading());
    EXPECT_EQ(changes.count(), 2); // when it starts and when it ends
    EXPECT_EQ(state->sleeps().size(), 2u);
}

TEST_F(SleepExplorerTest, months_open_close_and_expand_all_takes_every_month)
{
    storeGarminNight(*db, "g1", DateTime::local(2024, 3, 1, 6, 0));
    storeGarminNight(*db, "g2", DateTime::local(2024, 1, 2, 6, 0));
    auto state = loadedState();
    // The same call opens a closed month and closes an open one.
    state->toggleMonth("2024-03");
    EXPECT_EQ(state->expandedMonths(), (std::set<QString> {"2024-03"}));
    state->toggleMonth("2024-03");
    EXPECT_TRUE(state->expandedMonths().empty());
    state->expandAllMonths();
    EXPECT_EQ(state->expandedMonths(), (std::set<QString> {"2024-01", "2024-03"}));
    state->collapseAllMonths();
    EXPECT_TRUE(state->expandedMonths().empty());
}

TEST_F(SleepExplorerTest, a_polar_night_is_read_back_under_its_id_with_the_samples_of_its_date)
{
    storePolarNight(*db, "2024-03-05", DateTime::local(2024, 3, 5, 7, 0));
    // The samples go in under the bare date, while the records are asked for by the id with its
    // suffix, so the lookup has to get from one to the other.
    storePolarSamples(registry, "2024-03-05", DateTime::local(2024, 3, 4, 23, 0), 12);
    auto records = getSleepForWorkbench(*db, samples.get(), {"2024-03-05-polar"});
    ASSERT_TRUE(records.isSuccess()) << records.error().message.toStdString();
    ASSERT_EQ(records.value().size(), 1u);
    const SleepWorkbenchData &night = records.value().front();
    EXPECT_EQ(night.id, "2024-03-05-polar");
    EXPECT_EQ(night.integration, "polar");
    // domainType and id stand bare, while the night's own fields carry the source and domain as a
    // prefix. The id is therefore found twice, with the same value.
    const ValueMap map = night.toMapDomainPrefixed();
    EXPECT_EQ(map.value(u"domainType"), Value("sleep"));
    EXPECT_EQ(map.value(u"id"), Value("2024-03-05-polar"));
    EXPECT_EQ(map.value(u"polar.sleep.id"), Value("2024-03-05-polar"));
    EXPECT_EQ(map.value(u"polar.sleep.sleep_score"), Value(77));
    // Times come out as epoch milliseconds. The start is the stored end at 07:00 less the helper's
    // eight hours.
    EXPECT_EQ(map.value(u"polar.sleep.start_time"),
        Value(DateTime::local(2024, 3, 4, 23, 0).millisecondsSinceEpoch()));
    ASSERT_TRUE(map.value(u"polar.sleep.hr_samples").isMap());
    // One entry for each stored sample, keyed by its time as text. The first value is 50 because
    // the helper writes 50 + i % 7 beginning at zero.
    EXPECT_EQ(map.value(u"polar.sleep.hr_samples").toMap().size(), 12);
    EXPECT_EQ(
        map.value(u"polar.sleep.hr_samples")
            .toMap()
            .value(QString::number(DateTime::local(2024, 3, 4, 23, 0).millisecondsSinceEpoch())),
        Value(int64_t(50)));
    // A series without samples has no key at all, whereas a missing summary value keeps its key
    // and is null, as readiness_score shows in the next test.
    EXPECT_FALSE(map.contains(u"polar.sleep.hrv_samples"));
}

TEST_F(SleepExplorerTest, workbench_records_come_grouped_by_source_with_every_summary_key)
{
    storeGarminNight(*db, "g1", DateTime::local(2024, 3, 3, 6, 0));
    storePolarNight(*db, "2024-03-04", DateTime::local(2024, 3, 4, 7, 0));
    storeOuraNight(*db, "o1", DateTime::local(2024, 3, 5, 7, 0));
    const QStringList asked {"g1", "missing", "2024-03-04-polar", "o1"};
    // With the sample store, and with none given: the summaries load alike.
    for (DuckDBService *store : {samples.get(), static_cast<DuckDBService *>(nullptr)}) {
        // The order of the request does not carry over: Oura comes first, then Polar, then Garmin,
        // and the unknown id is passed over without an error. The cast on the null entry gives
        // both items of the loop's list one type, which the language needs to deduce it.
        auto records = getSleepForWorkbench(*db, store, asked);
        ASSERT_TRUE(records.isSuccess());
        QStringList ids;
        for (const auto &r : records.value())
            ids << r.id;
        EXPECT_EQ(ids, (QStringList {"o1", "2024-03-04-polar", "g1"}));
        // Index 2 relies on the source order checked just above.
        const ValueMap garmin = records.value()[2].toMapDomainPrefixed();
        for (const char *suffix : {"id", "integration", "provider_key", "provider_label", "type",
                 "date", "start_time", "end_time", "duration", "hr_average", "hrv_average",
                 "breathing_average", "sleep_score", "readiness_score", "rem_sleep_duration",
                 "deep_sleep_duration", "light_sleep_duration", "awake_duration"})
            EXPECT_TRUE(garmin.contains(QStringLiteral("garmin.sleep.") + suffix)) << suffix;
        // The two bare keys, domainType and id, plus the eighteen prefixed ones listed above. A
        // new summary field has to go into both the list and this count.
        EXPECT_EQ(garmin.size(), 2 + 18); // no series: no sample keys
        EXPECT_TRUE(garmin.value(u"garmin.sleep.readiness_score").isNull());
    }
    // Asking for no nights gives no records.
    EXPECT_TRUE(getSleepForWorkbench(*db, samples.get(), {}).value().empty());
    ASSERT_TRUE(db->execute(QStringLiteral("DROP TABLE garmin_sleeps")).isSuccess());
    // One unreadable source fails the whole request, though the Polar and Oura tables are still
    // there.
    EXPECT_TRUE(getSleepForWorkbench(*db, samples.get(), asked).isFailure());
}

TEST_F(SleepExplorerTest, adds_keep_one_entry_per_night_and_colours_follow_the_id)
{
    storeGarminNight(*db, "g1", DateTime::local(2024, 3, 3, 6, 0));
    storeGarminNight(*db, "g2", DateTime::local(2024, 3, 4, 6, 0));
    auto state = loadedState();
    // Two adds of one night in flight add it once.
    int done = 0;
    // The second add begins before the first has landed, so looking at the workbench at the time
    // of the call is not enough to prevent a double entry. Both callbacks still run, which is what
    // the counter waits for.
    state->addToWorkbench("g1", [&] { ++done; });
    state->addToWorkbench("g1", [&] { ++done; });
    ASSERT_TRUE(waitUntil([&] { return done == 2; }, 10000));
    ASSERT_EQ(state->workbenchSleeps().size(), 1u);
    EXPECT_TRUE(state->isInWorkbench("g1"));
    const QRgb color = *state->getColorForSleep("g1");
    // The colour is made from the id alone, which is why g1 has the same one again after the
    // workbench is cleared and refilled.
    EXPECT_EQ(color, generateSeededColor("g1").rgba());
    EXPECT_EQ(state->workbenchMaps().size(), 1u);

    addAndWait(*state, "gone"); // no such night: nothing added, no colour
    EXPECT_EQ(state->workbenchSleeps().size(), 1u);
    EXPECT_FALSE(state->getColorForSleep("gone"));

    // g1 is already there, so only g2 is added, behind it. No callback is passed here, so the wait
    // is on the size.
    state->addAllToWorkbench({"g2", "g1"});
    ASSERT_TRUE(waitUntil([&] { return state->workbenchSleeps().size() == 2; }, 10000));
    EXPECT_EQ(state->workbenchSleeps()[1].id, "g2");
    // Removing a night takes its colour and its map along, leaving those of g2.
    state->removeFromWorkbench("g1");
    EXPECT_FALSE(state->getColorForSleep("g1"));
    EXPECT_EQ(state->workbenchMaps().size(), 1u);
    state->clearWorkbench();
    EXPECT_TRUE(state->workbenchSleeps().empty());
    EXPECT_TRUE(state->sleepColors().empty());
    addAndWait(*state, "g1");
    EXPECT_EQ(state->getColorForSleep("g1"), color);

    ASSERT_TRUE(db->execute(QStringLiteral("DROP TABLE garmin_sleeps")).isSuccess());
    // The read now fails, yet the add still calls back, and g1 remains the one entry.
    addAndWait(*state, "g2");
    EXPECT_EQ(state->workbenchSleeps().size(), 1u);
}

} // namespace
} // namespace velmora::test
