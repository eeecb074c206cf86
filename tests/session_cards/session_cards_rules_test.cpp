// The texts and choices of the session cards and the search field, as tables.
#include "support/in_each_language.h"
#include "views/session_cards/cards/training_session_card_rules.h"
#include "views/session_cards/search/session_search_rules.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// The fixed start, 1 May 2024 at 07:30 local time, is what the display texts below expect; figures
// not set here keep their defaults.
TrainingSession session(
    const QString &type, double metres, const QString &units = QStringLiteral("km"))
{
    TrainingSession s;
    s.type = type;
    s.totalDistance = metres;
    s.distanceUnits = units;
    s.startTime = DateTime::local(2024, 5, 1, 7, 30);
    return s;
}

TEST(SessionCardRules, type_text_capitalises_the_first_letter_only)
{
    // The rest of the word is lowered as well, so "RUNNING" becomes "Running". Empty and blank
    // types come back unchanged.
    const std::pair<const char *, const char *> cases[] = {{"trail run", "Trail run"},
        {"RUNNING", "Running"}, {"cycling", "Cycling"}, {"", ""}, {"   ", "   "}};
    for (const auto &[type, shown] : cases)
        EXPECT_EQ(session_card::typeText(type), shown) << type;
}

TEST(SessionCardRules, figures_read_duration_heart_rate_and_distance_in_the_athletes_unit)
{
    struct Case
    {
        const char *name;
        double metres;
        const char *units;
        const char *distance;
    };
    // Distances are stored in metres and divided by 1000 or 1609.34: 5000 m is 3.1069 miles and
    // reads 3.11. A trailing zero is dropped down to one decimal, so 5.00 reads 5.0, and NaN
    // counts as zero instead of reaching the text.
    const Case cases[] = {
        {"whole kilometres keep one decimal", 5000, "km", "5.0 km"},
        {"two decimals at most", 10234, "km", "10.23 km"},
        {"nothing covered", 0, "km", "0.0 km"},
        {"miles athlete", 5000, "mi", "3.11 mi"},
        {"one mile", 1609.34, "mi", "1.0 mi"},
        {"a session without units reads km", 1500, "", "1.5 km"},
        {"a broken distance reads 0", std::nan(""), "km", "0.0 km"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(session_card::distanceText(session("running", c.metres, c.units)), c.distance)
            << c.name;
    // In Finnish with a decimal comma.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    // The current language is shared by the whole process. Both texts are taken while Finnish is
    // set and compared after English is back, so the checks that follow read English again.
    const QStringList finnish {session_card::distanceText(session("running", 5400, "km")),
        session_card::distanceText(session("running", 5000, "mi"))};
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    EXPECT_EQ(finnish, (QStringList {"5,4 km", "3,11 mi"}));

    TrainingSession s = session("running", 0);
    // 3930 s is 3600 + 300 + 30, hence one hour, five minutes and thirty seconds. Hours are
    // written even when they are zero.
    s.duration = Duration::seconds(3930);
    EXPECT_EQ(session_card::durationText(s), "01:05:30");
    s.duration = Duration::seconds(0);
    EXPECT_EQ(session_card::durationText(s), "00:00:00");
    EXPECT_EQ(session_card::heartRateText(s), "-") << "no heart rate recorded";
    s.hrAverage = 152;
    EXPECT_EQ(session_card::heartRateText(s), "152");
}

TEST(SessionCardRules, recent_range_is_a_week_back_and_a_day_ahead_in_seconds)
{
    // Across the spring change the week back is 604,800 s, not seven calendar days.
    const DateTime now = DateTime::local(2024, 4, 2, 12, 0);
    // Clocks went forward on 31 March 2024, between the two dates. Going back 604,800 s from 12:00
    // on 2 April therefore lands on 11:00 on 26 March, where a calendar week would give 12:00. The
    // last check holds only in a time zone with that change.
    const auto range = session_card::recentRange(now);
    EXPECT_EQ(now.secondsSinceEpoch() - range.start.secondsSinceEpoch(), 604800);
    EXPECT_EQ(range.end.secondsSinceEpoch() - now.secondsSinceEpoch(), 86400);
    EXPECT_EQ(range.start, DateTime::local(2024, 3, 26, 11, 0));
}

TEST(SessionCardRules, the_recent_card_takes_the_latest_start)
{
    // Sessions that differ in nothing but the start hour, so the chosen index can depend only on
    // the start.
    auto at = [](int hour) {
        TrainingSession s;
        s.startTime = DateTime::local(2024, 3, 5, hour, 0);
        return s;
    };
    EXPECT_FALSE(session_card::latestStartIndex({}).has_value());
    // The latest start, 12:00, sits in the middle, so taking simply the first or the last entry
    // would fail. An empty list gives no index at all.
    EXPECT_EQ(session_card::latestStartIndex({at(10), at(12), at(11)}), 1u);
    EXPECT_EQ(session_card::latestStartIndex({at(9), at(9)}), 0u) << "the first of equal starts";
}

TEST(SessionSearchRules, display_texts_of_sessions_and_hits)
{
    // These lines write the type in capitals and the distance with one decimal, unlike the card,
    // which allows two. 10250 m is 10.25 km, a value a double holds exactly, so it is a true tie:
    // rounding to even would give 10.2, and the expected text is 10.3.
    EXPECT_EQ(session_search::sessionDisplayText(session("running", 10200)),
        "RUNNING - 2024-05-01 07:30 (10.2 km)");
    EXPECT_EQ(session_search::sessionDisplayText(session("Trail Run", 0)),
        "TRAIL RUN - 2024-05-01 07:30 (0.0 km)");
    EXPECT_EQ(session_search::sessionDisplayText(session("running", 10250)),
        "RUNNING - 2024-05-01 07:30 (10.3 km)")
        << "ties away from zero";
    // A start kept in UTC reads in local time, as every other start does.
    TrainingSession utc = session("running", 5000);
    // 04:30 UTC is 07:30 only where local time is three hours ahead in May, so this check depends
    // on the time zone the tests run in.
    utc.startTime = DateTime::utc(2024, 5, 1, 4, 30);
    EXPECT_EQ(session_search::sessionDisplayText(utc), "RUNNING - 2024-05-01 07:30 (5.0 km)");

    // Unlike a session, a hit may lack a start. The first line then says "Unknown time" in its
    // place, and the second line is left out altogether, even though duration and source are
    // known.
    TrainingSessionSearchResult hit;
    hit.type = "cycling";
    hit.distance = 42000;
    hit.duration = 3630;
    hit.integration = "garmin";
    EXPECT_EQ(session_search::resultDisplayText(hit), "CYCLING - Unknown time (42.0 km)");
    EXPECT_FALSE(session_search::resultDetailText(hit).has_value())
        << "no second line without a start";
    hit.startTime = DateTime::local(2024, 5, 1, 18, 5);
    EXPECT_EQ(session_search::resultDisplayText(hit), "CYCLING - 2024-05-01 18:05 (42.0 km)");
    // Seconds are rounded to whole minutes, not cut: 3630 s is 60.5 minutes and reads 61, while 89
    // s is 1.48 and reads 1. The stored source "garmin" is shown by its display name.
    const std::pair<int64_t, const char *> minutes[] = {{3630, "Duration: 61min | Garmin Connect"},
        {89, "Duration: 1min | Garmin Connect"}, {0, "Duration: 0min | Garmin Connect"}};
    for (const auto &[seconds, text] : minutes) {
        hit.duration = seconds;
        EXPECT_EQ(session_search::resultDetailText(hit), QString(text)) << seconds;
    }
}

// The search's list names the sport and the source and writes the duration and distance as the
// language does.
TEST(SessionSearchRules, display_texts_follow_the_language)
{
    // The callback runs once per language, and fi tells which texts to expect. Finnish changes
    // more than the words: the date is day first without padding, the decimal mark is a comma and
    // a space stands before "min".
    test::inEachLanguage([](bool fi) {
        EXPECT_EQ(session_search::sessionDisplayText(session("running", 10200)),
            fi ? "JUOKSU - 1.5.2024 07:30 (10,2 km)" : "RUNNING - 2024-05-01 07:30 (10.2 km)");
        TrainingSessionSearchResult hit;
        hit.integration = "garmin";
        hit.duration = 3630;
        hit.startTime = DateTime::local(2024, 5, 1, 18, 5);
        EXPECT_EQ(session_search::resultDetailText(hit),
            QString(fi ? "Kesto: 61 min | Garmin Connect" : "Duration: 61min | Garmin Connect"));
    });
}

TEST(SessionSearchRules, only_training_hits_remain_in_the_searchs_order)
{
    // Hits of another result type, and the one with no type at all, are dropped. The training hits
    // are "b" and then "a", so a result sorted by id would fail. "a" carries nothing but its id,
    // which shows that a missing start stays unset and does not drop the hit.
    const QList<ValueMap> hits {
        ValueMap {{"resultType", Value("sleep")}, {"id", Value("night")}},
        ValueMap {{"resultType", Value("training")}, {"id", Value("b")}, {"type", Value("running")},
            {"distance", Value(5000.0)}, {"startTime", Value("2024-05-02T07:00:00.000")}},
        ValueMap {{"resultType", Value("activity")}, {"id", Value("day")}},
        ValueMap {{"id", Value("untyped")}},
        ValueMap {{"resultType", Value("training")}, {"id", Value("a")}},
    };
    const auto training = session_search::trainingHits(hits);
    ASSERT_EQ(training.size(), 2u);
    EXPECT_EQ(training[0].id, "b");
    EXPECT_EQ(training[0].distance, 5000.0);
    ASSERT_TRUE(training[0].startTime.has_value());
    EXPECT_EQ(training[1].id, "a");
    EXPECT_FALSE(training[1].startTime.has_value());
}

TEST(SessionSearchRules, summary_session_from_a_row)
{
    const DateTime now = DateTime::local(2024, 6, 1, 12, 0);
    const DateTime start = DateTime::local(2024, 5, 1, 7, 30);
    // The end lies 4000 s after the start while the duration column says 3900. The two differ on
    // purpose in this row, so the checks below can tell a duration read from its column from one
    // worked out as end minus start.
    const ValueMap full {{"id", Value("s1")}, {"type", Value("running")},
        {"integration", Value("polar")}, {"start_time", Value(start)},
        {"end_time", Value(start.add(Duration::seconds(4000)))},
        {"duration_seconds", Value(int64_t(3900))}, {"total_distance", Value(10200.0)},
        {"calories_total", Value(int64_t(640))}, {"cadence_average", Value(172.0)},
        {"speed_max", Value(15.5)}, {"speed_avg", Value(10.1)}, {"power_average", Value(250.0)},
        {"power_max", Value(410.0)}, {"hr_average", Value(int64_t(148))},
        {"hr_max", Value(int64_t(171))}, {"pace_average", Value(5.9)},
        {"altitude_average", Value(43.98)}, {"altitude_max", Value(69.0)},
        {"ascent_total", Value(120.0)}, {"notes", Value("Morning Run")}};
    const TrainingSession s = session_search::sessionSummaryFromRow(full, now);
    EXPECT_EQ(s.id, "s1");
    EXPECT_EQ(s.type, "running");
    EXPECT_EQ(s.integration, "polar");
    EXPECT_EQ(s.startTime, start);
    // The session's date is filled from the start, as the row has no date of its own.
    EXPECT_EQ(s.date, start);
    EXPECT_EQ(s.endTime, start.add(Duration::seconds(4000)));
    EXPECT_EQ(s.duration.inSeconds(), 3900);
    EXPECT_EQ(s.totalDistance, 10200.0);
    // The summary carries no units, and distanceText reads a session without units as kilometres.
    EXPECT_TRUE(s.distanceUnits.isEmpty());
    EXPECT_TRUE(s.durationUnits.isEmpty());
    EXPECT_EQ(s.caloriesTotal, 640);
    EXPECT_EQ(s.cadenceAverage, 172.0);
    EXPECT_EQ(s.speedMax, 15.5);
    EXPECT_EQ(s.speedAvg, 10.1);
    EXPECT_EQ(s.powerAverage, 250.0);
    EXPECT_EQ(s.powerMax, 410.0);
    EXPECT_EQ(s.hrAverage, 148);
    EXPECT_EQ(s.hrMax, 171);
    // The other stored figures too, so a script tested on the session reads them.
    EXPECT_EQ(s.paceAverage, 5.9);
    EXPECT_EQ(s.altitudeAverage, 43.98);
    EXPECT_EQ(s.altitudeMax, 69.0);
    EXPECT_EQ(s.ascentTotal, 120.0);
    EXPECT_EQ(s.notes, "Morning Run");
    EXPECT_TRUE(s.sessions.empty());
    EXPECT_EQ(s.exerciseLoad, 0.0);

    // Missing figures are 0; a missing start is now and the end follows from the duration.
    const TrainingSession bare = session_search::sessionSummaryFromRow(
        ValueMap {{"id", Value("s2")}, {"type", Value("cycling")}, {"integration", Value("fit")},
            {"duration_seconds", Value(int64_t(600))}},
        now);
    // With neither start nor end in the row, the passed now stands in for the start: 12:00 plus
    // 600 s gives an end of 12:10.
    EXPECT_EQ(bare.startTime, now);
    EXPECT_EQ(bare.endTime, now.add(Duration::seconds(600)));
    EXPECT_EQ(bare.totalDistance, 0.0);
    EXPECT_EQ(bare.hrAverage, 0);
    EXPECT_EQ(bare.caloriesTotal, 0);
    // Here the start is known and only the end is missing. It must follow from the row's own
    // start, 07:30 plus 60 s, and not from now, which is a month later.
    const TrainingSession noEnd = session_search::sessionSummaryFromRow(
        ValueMap {{"id", Value("s3")}, {"start_time", Value(start)},
            {"duration_seconds", Value(int64_t(60))}},
        now);
    EXPECT_EQ(noEnd.endTime, start.add(Duration::seconds(60)));
}

} // namespace
} // namespace velmora
