/*
 * Checks the plain functions that turn a recorded session into the texts, rows, bars and colours
 * of its details page, along with session trimming, readable names and the toast shown after a
 * manual import. Most session tests build laps by hand, wrap them in a one-segment session and
 * compare a rule's whole result with written-out values. The laps' sample maps are keyed from one
 * fixed start time, so durations and ranges can be worked out on paper. Texts that depend on the
 * language are checked in English and Finnish through a shared helper. The current language is
 * global state, so a test that switches it by hand has to put English back for the checks that
 * follow.
 */
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/metric_names_texts.h"
#include "core/foundation/l10n/texts/session_details_texts.h"
#include "core/foundation/types/readable_names.h"
#include "features/analytics/session_trimmer/session_trimmer.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table_rules.h"
#include "stores/settings/models/athlete_settings.h"
#include "stores/settings/models/zone_lookup.h"
#include "support/in_each_language.h"
#include "views/session_details/manual_import/manual_import_window.h"
#include "views/session_details/view/session_details_rules.h"
#include "views/session_details/view/session_details_sections.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::session_details {

namespace {

// The origin of the handmade samples: tests add whole seconds or minutes to it for their map keys,
// and lap 0 starts exactly here. A fixed UTC instant keeps those keys the same on machines in
// different time zones.
const DateTime kStart = DateTime::utc(2024, 6, 1, 6, 0);

// Laps start 600 s apart whatever their length, so lap 1 starts at 06:10. A lap longer than 600 s
// would run into the next index; the one-hour lap used for trimming is therefore alone in its
// session. The given seconds set both the end time and the duration, which leaves no pause in the
// lap.
Lap lapOf(int index, int seconds, double metres)
{
    const DateTime start = kStart.add(Duration::seconds(int64_t(index) * 600));
    Lap lap(QStringLiteral("lap%1").arg(index), start, start.add(Duration::seconds(seconds)),
        Duration::seconds(seconds));
    lap.totalDistance = metres;
    return lap;
}

// Puts the laps into a single segment. The session's own end and duration stay at one hour however
// short the laps are, so a rule that reads the session's duration sees 3600 s even beside a 600 s
// lap. An empty list still gives one segment, with no laps in it. Averages and maxima are left for
// the test to set.
TrainingSession sessionWith(std::vector<Lap> laps, QString type = QStringLiteral("running"))
{
    TrainingSession s(QStringLiteral("s1"), type, QStringLiteral("garmin"), kStart, kStart,
        kStart.add(Duration::hours(1)), Duration::hours(1));
    TrainingSubSession segment;
    segment.laps = std::move(laps);
    s.sessions.push_back(std::move(segment));
    return s;
}

} // namespace

// Pace is given in decimal minutes, so 5.25 is 5 minutes and 0.25 * 60 = 15 seconds.
TEST(SessionDetailsRules, PaceAndClockTexts)
{
    EXPECT_EQ(formatPace(5), "5:00");
    EXPECT_EQ(formatPace(5.25), "5:15");
    // 0.999 * 60 is 59.94 s, which rounds to 60. The full minute has to carry over, otherwise the
    // text would read 5:60.
    EXPECT_EQ(formatPace(5.999), "6:00");
    // Zero stands for no pace, so it gives a dash and not 0:00.
    EXPECT_EQ(formatPace(0), "-");
    EXPECT_EQ(formatClockDuration(Duration::seconds(3723)), "01:02:03");
    // Hours run on past a day; they do not wrap at 24.
    EXPECT_EQ(formatClockDuration(Duration::hours(36)), "36:00:00");
}

// The lap holds no usable samples, so the rows fall back on the session's stored figures. A
// StatisticRow lists name, min, max, average and unit in that order, and a figure that is not
// known becomes a dash.
TEST(SessionDetailsRules, StatisticsFallBackAndConvertToMiles)
{
    Lap lap = lapOf(0, 600, 1000);
    lap.hrSamples[kStart] = 0; // all zero: no lowest value, never the average in its place
    TrainingSession s = sessionWith({lap});
    s.hrAverage = 140;
    s.hrMax = 170;
    s.paceAverage = 5;
    // The Pace row does not show this stored 4.5 (4:30). Its max comes from the top speed instead:
    // 60 / 16 km/h = 3.75 min, which reads 3:45.
    s.paceMax = 4.5;
    s.speedAvg = 12;
    s.speedMax = 16;
    s.altitudeMin = 12;
    const auto metric = statisticRows(s, SpeedUnit::meters);
    // An assertion that stops the test, because the lines below index into the rows and would read
    // past the end if one were missing.
    ASSERT_EQ(metric.size(), 4u);
    // Min and max are the paces of the speed extremes (no speed samples: no slowest pace).
    EXPECT_EQ(metric[0], (StatisticRow {"Pace", "-", "3:45", "5:00", "min/km"}));
    EXPECT_EQ(metric[1], (StatisticRow {"Heart Rate", "-", "170", "140", "bpm"}));
    EXPECT_EQ(metric[2].min, "-");
    EXPECT_EQ(metric[2].avg, "12.0");
    EXPECT_EQ(metric[3], (StatisticRow {"Altitude", "12", "-", "-", "m"}));
    const auto miles = statisticRows(s, SpeedUnit::miles);
    // 5 * 1.609344 = 8.047 minutes, and 0.047 * 60 is about 3 seconds. Speed goes the other way:
    // 12 / 1.609344 = 7.46, shown as 7.5.
    EXPECT_EQ(miles[0].avg, "8:03"); // 5 min/km is 8:03 min/mi
    EXPECT_EQ(miles[0].unit, "min/mi");
    EXPECT_EQ(miles[2].avg, "7.5");
    EXPECT_EQ(miles[2].unit, "mph");
    // With neither samples nor stored figures there are no rows at all, rather than rows full of
    // dashes.
    EXPECT_TRUE(statisticRows(sessionWith({}), SpeedUnit::meters).empty());
}

// A device's session message may give 140 / 175 where its own recording holds 146 / 160: the
// row follows the samples, as the zones do.
TEST(SessionDetailsRules, HeartRateStatisticsComeFromTheSamplesWhereThereAreSamples)
{
    Lap first = lapOf(0, 600, 1000);
    Lap second = lapOf(1, 600, 1000);
    // The readings are split over two laps, three in the first and two in the second, so the row
    // has to pool the laps. Without the zero the mean is 588 / 4 = 147; counting it would give
    // 117.6 and a minimum of 0.
    const double values[] = {0, 130, 150, 160, 148};
    for (int i = 0; i < 5; ++i)
        (i < 3 ? first : second).hrSamples[kStart.add(Duration::seconds(i * 5))] = values[i];
    TrainingSession s = sessionWith({first, second});
    s.hrAverage = 140;
    s.hrMax = 175;
    const auto rows = statisticRows(s, SpeedUnit::meters);
    ASSERT_EQ(rows.size(), 1u);
    // The mean of the four beats (130, 150, 160, 148); a 0 is no beat.
    EXPECT_EQ(rows[0], (StatisticRow {"Heart Rate", "130", "160", "147", "bpm"}));
}

TEST(SessionDetailsRules, PaceRowFromSpeedExtremesAndNoneOnABike)
{
    Lap lap = lapOf(0, 600, 2000);
    for (int s = 0; s < 600; ++s)
        lap.speedSamples[kStart.add(Duration::seconds(s))] = s % 3 == 0 ? 8.0 : 15.0;
    // If this zero took part it would be the lowest speed, and 60 / 0 has no finite pace to show
    // as the minimum.
    lap.speedSamples[kStart.add(Duration::seconds(600))] = 0.0; // standing at the end: no pace
    for (const QString &type :
        {QStringLiteral("running"), QStringLiteral("cycling"), QStringLiteral("road_biking")}) {
        // The same figures are set for the three types, a stored pace included, so a missing Pace
        // row can come only from the type and not from missing data.
        TrainingSession s = sessionWith({lap}, type);
        s.speedAvg = 12;
        s.speedMax = 15;
        s.paceAverage = 5;
        const auto rows = statisticRows(s, SpeedUnit::meters);
        // The emptiness check has to come first, as the first row is read right after it.
        const bool pace = !rows.empty() && rows[0].metric == QLatin1String("Pace");
        EXPECT_EQ(pace, type == QLatin1String("running")) << type.toStdString();
        EXPECT_EQ(showsPace(s), type == QLatin1String("running")) << type.toStdString();
        if (pace) {
            EXPECT_EQ(rows[0], (StatisticRow {"Pace", "7:30", "4:00", "5:00", "min/km"}));
        }
    }
}

// Heart rate bars take ready-made durations per zone name, while power durations are first counted
// from samples as a share of the threshold power and then turned into bars. Either way there is
// one bar for each zone in the list, in list order, even for a zone without time.
TEST(SessionDetailsRules, ZoneBarsShareTheTotalAndPowerZonesComeFromSamples)
{
    ZoneList<HeartRateZone> hrZones {
        makeZone<HeartRateZone>("Z1", 100, 140), makeZone<HeartRateZone>("Z2", 141, 180)};
    // Shares of the time the zones hold: they add up to 100 % even when the samples leave some
    // of the session out (the last sample, pauses); a zone name no zone has adds nothing.
    const auto bars
        = heartRateZoneBars({{"Z1", Duration::seconds(900)}, {"Z2", Duration::seconds(2700)},
                                {"Z9", Duration::seconds(60)}},
            Duration::seconds(3700), hrZones);
    ASSERT_EQ(bars.size(), 2u);
    // 900 s of the 3600 s held by Z1 and Z2 is 25 %. Dividing by the session's 3700 s would give
    // 24.3 %, and counting the 60 s of Z9 would also pull the share below 25.
    EXPECT_EQ(bars[0].label, "Z1 (100-140)");
    EXPECT_DOUBLE_EQ(bars[0].percentage, 25);
    EXPECT_EQ(bars[0].durationText, "00:15:00  25%");
    EXPECT_EQ(bars[1].durationText, "00:45:00  75%");
    // No zone holds any time, so the total to divide by is zero; the bars still come back, at 0 %.
    const auto empty = heartRateZoneBars({}, Duration::hours(1), hrZones);
    EXPECT_EQ(empty[0].durationText, "00:00:00  0%");
    // Finnish sets the sign apart, as every share of the page does.
    test::inEachLanguage([&](bool finnish) {
        EXPECT_EQ(heartRateZoneBars({}, Duration::hours(1), hrZones)[0].durationText,
            finnish ? QStringLiteral("00:00:00  0\u00A0%") : QStringLiteral("00:00:00  0%"));
        EXPECT_EQ(percentText(QStringLiteral("79.3")),
            finnish ? QStringLiteral("79,3\u00A0%") : QStringLiteral("79.3%"));
    });
    EXPECT_DOUBLE_EQ(heartRateZoneBars({}, Duration::milliseconds(900), hrZones)[0].percentage, 0);

    ZoneList<PowerZone> powerZones {
        makeZone<PowerZone>("Endurance", 0, 75), makeZone<PowerZone>("Tempo", 76, 200)};
    Lap lap = lapOf(0, 600, 0);
    for (int s = 0; s < 600; ++s)
        lap.powerSamples[kStart.add(Duration::seconds(s))]
            = s < 300 ? 100.0 : 250.0; // 50 % and 125 % of 200 W
    const auto durations = powerDurationInZones(sessionWith({lap}), powerZones, 200);
    // A sample lasts until the next one, so 600 samples make 599 seconds. The 300 samples at 100 W
    // each have a successor and give 300 s; the last of the 300 at 250 W has none, which leaves
    // 299 s.
    ASSERT_EQ(durations.size(), 2u);
    EXPECT_EQ(durations[0].second.inSeconds(), 300);
    EXPECT_EQ(durations[1].second.inSeconds(), 299);
    EXPECT_EQ(
        powerZoneBars(durations, Duration::seconds(600), powerZones)[0].label, "Endurance (0-75%)");
    test::inEachLanguage([&](bool finnish) {
        const QString tempo = powerZoneBars(durations, Duration::seconds(600), powerZones)[1].label;
        EXPECT_TRUE(tempo.endsWith(
            finnish ? QStringLiteral(" (76-200\u00A0%)") : QStringLiteral(" (76-200%)")))
            << tempo.toStdString();
        // One decimal and an explicit sign: 0.14 rounds to +0.1 and -0.94 to -0.9. Finnish changes
        // the decimal mark and puts a no-break space before the percent sign.
        EXPECT_EQ(signedPercentText(0.14),
            finnish ? QStringLiteral("+0,1\u00A0%") : QStringLiteral("+0.1%"));
        EXPECT_EQ(signedPercentText(-0.94),
            finnish ? QStringLiteral("-0,9\u00A0%") : QStringLiteral("-0.9%"));
    });
    // Without a threshold power there is nothing to take a percentage of, so the result is an
    // empty list and not a list of zeros.
    EXPECT_TRUE(powerDurationInZones(sessionWith({lap}), powerZones, 0).empty());
}

TEST(SessionDetailsRules, EveryPowerSecondIsInOneZoneAndBetweenBoundsInTheLowerOne)
{
    // FTP 250 W: 138.5 W is 55.4 %, between "Z1 0-55" and "Z2 56-75"; 600 W is above every zone;
    // the sweet-spot zone, last in the list, takes only what it holds and no earlier zone does
    // (226 W is 90.4 %, between Z3 and Z4).
    const auto zones = AthleteSettings::getDefaultPowerZones();
    struct Case
    {
        double watts;
        const char *zone;
    };
    // In percent of 250 W: 137.5 is exactly 55 and stays in Z1, as upper bounds belong to their
    // zone; 189 is 75.6, between Z2 and Z3, and goes to the lower; 230 is 92 and goes to Z4, which
    // comes before the sweet spot in the list; 301 is 120.4 and still counts as Z5.
    const Case cases[]
        = {{138.5, "Z1 Active Recovery"}, {137.5, "Z1 Active Recovery"}, {140.0, "Z2 Endurance"},
            {189.0, "Z2 Endurance"}, {225.0, "Z3 Tempo"}, {226.0, "SS Sweet Spot"},
            {230.0, "Z4 Threshold"}, {290.0, "Z5 VO2 Max"}, {301.0, "Z5 VO2 Max"},
            {400.0, "Z7 Neuromuscular"}, {600.0, "Z7 Neuromuscular"}, {0.0, "Z1 Active Recovery"}};
    for (const Case &c : cases) {
        Lap lap = lapOf(0, 60, 0);
        // The loop includes second 60, so 61 samples make the 60 whole seconds expected below.
        for (int s = 0; s <= 60; ++s)
            lap.powerSamples[kStart.add(Duration::seconds(s))] = c.watts;
        const auto durations = powerDurationInZones(sessionWith({lap}), zones, 250);
        // The sum over the zones catches a second that is counted in two zones or in none, which a
        // look at the expected zone alone would miss.
        int64_t total = 0;
        for (const auto &[name, d] : durations) {
            total += d.inSeconds();
            EXPECT_EQ(d.inSeconds(), name == QLatin1String(c.zone) ? 60 : 0)
                << c.watts << " W in " << name.toStdString();
        }
        EXPECT_EQ(total, 60) << c.watts;
    }
}

// The lookup gives an index into the zone list. A reading in the gap between two zones takes the
// earlier one, and a reading outside them all takes the nearest end, so the samples' time is not
// lost to rounding in the zones' bounds.
TEST(SessionDetailsRules, ZoneLookupLeavesNoReadingOut)
{
    // Heart rates between the onboarding zones' bounds (117 and 119) and paces between the
    // metric defaults' zones, below and above them all.
    const ZoneList<HeartRateZone> hr {makeZone<HeartRateZone>("Zone 1", 0, 117),
        makeZone<HeartRateZone>("Zone 2", 119, 135), makeZone<HeartRateZone>("Zone 3", 137, 153)};
    // 118 and 118.9 lie above Zone 1's 117 but have not reached 119, so they stay at index 0. 220
    // is beyond the last zone and gets index 2; -5 is below the first and gets 0.
    const std::pair<double, size_t> hrCases[]
        = {{118, 0}, {118.9, 0}, {119, 1}, {136, 1}, {153, 2}, {220, 2}, {-5, 0}};
    for (const auto &[bpm, zone] : hrCases)
        EXPECT_EQ(heartRateZoneIndex(hr, bpm), zone) << bpm;
    // Pace zones run from slow to fast, so their bounds fall as the index rises: 9.0 is slower
    // than Zone 1 and gets 0, while 3.0 is faster than Zone 3 and gets 2.
    const ZoneList<PaceZone> pace {makeZone<PaceZone>("Zone 1", 7.0, 6.0),
        makeZone<PaceZone>("Zone 2", 5.9, 5.0), makeZone<PaceZone>("Zone 3", 4.9, 4.0)};
    // Between 6.0 and 5.9 the slower zone; standing still (no pace) the slowest.
    const std::pair<double, size_t> paceCases[] = {{5.95, 0}, {4.95, 1}, {9.0, 0}, {3.0, 2},
        {0.0, 0}, {std::numeric_limits<double>::infinity(), 0}, {5.5, 1}};
    for (const auto &[minutes, zone] : paceCases)
        EXPECT_EQ(paceZoneIndex(pace, minutes), zone) << minutes;
    // An empty list has no valid index, so the result holds no value.
    EXPECT_FALSE(paceZoneIndex({}, 5.0));
}

// A cell is chosen by column id. The last argument switches to miles, and a figure the lap does
// not hold becomes a dash.
TEST(SessionDetailsRules, LapCells)
{
    const Lap fiveMinutes = lapOf(0, 300, 1000);
    // 1000 m in 300 s is 3.33 m/s, and times 3.6 that is 12.0 km/h. The lap has no speed samples,
    // so the average comes from its distance and duration.
    EXPECT_EQ(lapCell("avgSpeed", fiveMinutes, 0, false), "12.0");
    EXPECT_EQ(lapCell("duration", fiveMinutes, 0, false), "00:05:00");
    const Lap mile = lapOf(1, 600, 1609.34);
    EXPECT_EQ(lapCell("distance", mile, 1, true), "1.00");
    // Under one second there is no speed to divide by.
    EXPECT_EQ(lapCell("avgSpeed", lapOf(2, 0, 5), 2, false), "-");
    EXPECT_EQ(lapCell("avgPower", fiveMinutes, 0, false), "-");
    // A lap without heart rate or calories (a TCX without a belt) shows none, not 0.
    for (const char *id : {"avgHr", "maxHr", "calories"})
        EXPECT_EQ(lapCell(QLatin1String(id), fiveMinutes, 0, false), "-") << id;
    Lap measured = lapOf(3, 300, 1000);
    measured.hrAverage = 142;
    measured.hrMax = 171;
    measured.caloriesTotal = 64;
    EXPECT_EQ((QStringList {lapCell("avgHr", measured, 3, false),
                  lapCell("maxHr", measured, 3, false), lapCell("calories", measured, 3, false)}),
        (QStringList {"142", "171", "64"}));
    // In Finnish the table writes its decimals with a comma.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    const QStringList finnish {lapCell("avgSpeed", fiveMinutes, 0, false),
        lapCell("maxSpeed", fiveMinutes, 0, false), lapCell("distance", mile, 1, true)};
    // The Finnish texts are collected first and compared after this reset, so the language is back
    // to English before the header check below and before later tests in the same process.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    EXPECT_EQ(finnish, (QStringList {"12,0", "0,0", "1,00"}));
    // The list holds plain pointers, so the lap has to outlive it.
    std::vector<const Lap *> laps {&fiveMinutes};
    // Columns the lap has no data for, such as heart rate and power, are left out of the default
    // choice.
    EXPECT_EQ(defaultLapColumns(true, laps), (QStringList {"index", "duration", "distance"}));
    EXPECT_FALSE(lapColumnAvailable("maxPower", laps));
    EXPECT_EQ(lapColumns(true)[5].header, "Avg Speed (mph)");
}

// A sport's block is present when the session is of that sport, and it holds a tile for each
// measure that has usable samples. The type is matched from free text: "Trail Running", with
// capitals and a space, counts as running.
TEST(SessionDetailsRules, BiomechanicsRatings)
{
    Lap lap = lapOf(0, 600, 0);
    lap.runningStrideLengthSamples[kStart] = 2.4;
    lap.runningGroundContactTimeSamples[kStart] = 179.6;
    lap.stanceTimeBalanceSamples[kStart] = 52.3;
    lap.leftTorqueEffectivenessSamples[kStart] = 70; // a cycling series on a run: ignored
    const auto blocks = biomechanicsBlocks(sessionWith({lap}, QStringLiteral("Trail Running")));
    ASSERT_TRUE(blocks.running);
    EXPECT_FALSE(blocks.cycling);
    // Three series were set, so three tiles are expected, in the order stride length, ground
    // contact time and balance. The indexes below rely on that order.
    ASSERT_EQ(blocks.running->size(), 3u);
    EXPECT_TRUE((*blocks.running)[0].isOptimal);
    // 179.6 is shown rounded to whole milliseconds.
    EXPECT_EQ((*blocks.running)[1].value, "180 ms");
    EXPECT_FALSE((*blocks.running)[1].isOptimal);
    EXPECT_TRUE((*blocks.running)[2].isWarning);
    EXPECT_EQ(biomechanicsTileColor(true, true), 0xFFFF9800u);
    EXPECT_EQ(biomechanicsTileColor(false, false), 0xFFFFC107u);
    Lap left = lapOf(0, 600, 0);
    left.leftTorqueEffectivenessSamples[kStart] = 70;
    // A present but empty block differs from a missing one: the session is a ride, but a torque
    // series for the left side alone gives no tile.
    const auto cycling = biomechanicsBlocks(sessionWith({left}, QStringLiteral("Cycling")));
    ASSERT_TRUE(cycling.cycling);
    EXPECT_TRUE(cycling.cycling->empty());
}

// Snapshots of the training load just before and just after a session. The last argument tells
// whether the stored daily efforts already include it: if so, its effort is taken off for the
// state before; if not, it is added for the state after.
TEST(SessionDetailsRules, EffortIsCountedOnceOnItsDay)
{
    TrainingLoadData stored;
    // The days are local midnights, and the session starts at 9:00 local time on the second one,
    // so its effort belongs to the second entry.
    const DateTime day1 = DateTime::local(2024, 6, 1), day2 = DateTime::local(2024, 6, 2);
    stored.daily = {{day1, 50.0}, {day2, 120.0}}; // day 2 already holds this session's 100
    const DateTime start = DateTime::local(2024, 6, 2, 9);
    const auto counted = effortSnapshots(stored, start, 100, true);
    ASSERT_TRUE(counted.before && counted.after);
    // Taking the session's 100 from the stored 120 leaves 20 for the state before, while the state
    // after keeps 120. Counting the session again would make it 220.
    const auto before = DailyEffortAggregator::calculateCTL({{day1, 50.0}, {day2, 20.0}});
    const auto after = DailyEffortAggregator::calculateCTL({{day1, 50.0}, {day2, 120.0}});
    EXPECT_DOUBLE_EQ(counted.before->ctl, before.at(day2));
    EXPECT_DOUBLE_EQ(counted.after->ctl, after.at(day2));
    EXPECT_DOUBLE_EQ(counted.after->dailyEffort, 120);
    // A session the store does not hold yet is added to its day.
    const auto added = effortSnapshots(stored, start, 100, false);
    EXPECT_DOUBLE_EQ(added.after->dailyEffort, 220);
    // No stored days, or a session with zero effort, gives no snapshot; the page has to cope with
    // the missing value.
    EXPECT_FALSE(effortSnapshots({}, start, 100, true).before);
    EXPECT_FALSE(effortSnapshots(stored, start, 0, true).after);
}

// The limits belong to the milder side: an effort of exactly 200 is still level 1, and a second
// value of exactly -20 still gives the green. Just below -20 the colour turns red although the
// effort is a light 50. An empty second argument leaves that check out.
TEST(SessionDetailsRules, RecoveryAndImpactTexts)
{
    EXPECT_EQ(recoveryRecommendation(200, {}).level, 1);
    EXPECT_EQ(recoveryRecommendation(200.1, {}).level, 0);
    EXPECT_EQ(recoveryRecommendation(100, {}).text, "Light session. Ready for more training.");
    EXPECT_EQ(recoveryRecommendation(50, -20).color, 0xFF4CAF50u);
    EXPECT_EQ(recoveryRecommendation(50, -20.5).color, 0xFFF44336u);
    // An unchanged value carries no sign, while a rise gets a plus.
    EXPECT_EQ(impactChangeText(10, 10), "0.0");
    EXPECT_EQ(impactChangeText(10, 11.5), "+1.5");
}

// Two kinds of label: the duration label cuts down to whole units, so 90 s is 1m, while the axis
// label names a nearby round mark or stays blank.
TEST(SessionDetailsRules, PowerCurveLabelsAndUnits)
{
    EXPECT_EQ(powerDurationLabel(59), "59s");
    EXPECT_EQ(powerDurationLabel(90), "1m");
    EXPECT_EQ(powerDurationLabel(3600), "1h");
    // 100 s takes the mark at 2 minutes and 1500 s, which is 25 minutes, the one at 20. 200 s and
    // 22.5 s have no mark near enough and give an empty label.
    EXPECT_EQ(powerAxisLabel(100), "2m");
    EXPECT_EQ(powerAxisLabel(200), "");
    EXPECT_EQ(powerAxisLabel(1500), "20m");
    EXPECT_EQ(powerAxisLabel(22.5), "");
    // No weight: the values stay in watts and say so.
    EXPECT_EQ(powerValue(250, true, 0).unit, "W");
    EXPECT_DOUBLE_EQ(powerValue(250, true, 0).value, 250);
    // 250 W / 70 kg = 3.571.
    EXPECT_NEAR(powerValue(250, true, 70).value, 3.57, 0.01);
    EXPECT_EQ(powerValue(250, true, 70).unit, "W/kg");
}

TEST(SessionDetailsRules, PerMileFactorsComeWithPerMileValues)
{
    EXPECT_EQ(paceFactorDisplay(2.0, SpeedUnit::meters).unit, "min/km per bpm");
    const auto miles = paceFactorDisplay(2.0, SpeedUnit::miles);
    EXPECT_EQ(miles.unit, "min/mi per bpm");
    EXPECT_NEAR(miles.value, 1.2427, 1e-3);
    // 725 s is 12 * 60 + 5 and 718 s is 11 * 60 + 58; seconds below ten get a leading zero.
    EXPECT_EQ(splitHalvesText(725, 718), "First half: 12m 05s → Second half: 11m 58s");
    // Day before month, without leading zeros: 5/3 is the fifth of March.
    EXPECT_EQ(plannedDateText(QDate(2025, 3, 5)), "5/3/2025");
    EXPECT_EQ(confidenceLevel(0.67), "High");
    // The limits count for the lower level: 0.66 is still Medium, and 0.33 is still Low.
    EXPECT_EQ(confidenceLevel(0.66), "Medium");
    EXPECT_EQ(confidenceLevel(0.33), "Low");
    test::inEachLanguage([](bool fi) {
        EXPECT_EQ(confidenceText(confidenceLevel(0.7)),
            fi ? QStringLiteral("Korkea luotettavuus") : QStringLiteral("High confidence"));
        EXPECT_EQ(confidenceText(confidenceLevel(0.1)),
            fi ? QStringLiteral("Matala luotettavuus") : QStringLiteral("Low confidence"));
    });
}

// Several series, general, running and cycling ones, are filled in one lap. Each has its own map,
// so trimming has to cut them one by one; a map it passed over would keep its 60 samples.
TEST(SessionDetailsRules, TrimmingCutsEverySeries)
{
    Lap lap = lapOf(0, 3600, 0);
    for (int s = 0; s < 3600; s += 60) {
        const DateTime t = kStart.add(Duration::seconds(s));
        lap.stepSamples[t] = 10;
        lap.effortScoreSamples[t] = s / 60.0;
        lap.runningStrideLengthSamples[t] = 1.2;
        lap.paceSamples[t] = 5;
        lap.leftPedalSmoothnessSamples[t] = 20;
    }
    // Both ends are kept: a sample each minute from 10 to 20 makes 11, not 10.
    const DateTime from = kStart.add(Duration::minutes(10)), to = kStart.add(Duration::minutes(20));
    const TrainingSession trimmed = trimTrainingSession(sessionWith({lap}), from, to);
    // A reference into the trimmed session, as are the pointers in the loop below, so that session
    // has to stay alive for the checks.
    const Lap &kept = trimmed.sessions[0].laps[0];
    for (const auto *series : {&kept.effortScoreSamples, &kept.runningStrideLengthSamples,
             &kept.paceSamples, &kept.leftPedalSmoothnessSamples}) {
        // This has to stop the test on a wrong size, since reading the first and last entry of an
        // empty map is undefined.
        ASSERT_EQ(series->size(), 11u);
        EXPECT_EQ(series->begin()->first, from);
        EXPECT_EQ(series->rbegin()->first, to);
    }
    EXPECT_EQ(kept.stepSamples.size(), 11u);
}

} // namespace velmora::session_details

namespace velmora {

// The toast depends on which ids are new. A stored session that was written again appears in both
// the imported and the already stored list, so the new ones are the imported ids that are not also
// in the stored list.
TEST(ManualImportToast, SaysWhatTheImportDidAndOpensTheRightSession)
{
    struct Case
    {
        const char *name;
        QStringList imported, alreadyStored, failed;
        ManualImportToast expected;
    };
    // Four imported ids with "c" stored before count as 3 new and 1 known, not 4 and 1. The toast
    // opens the last new session, here "d"; if none is new, it opens the last stored one, as "t"
    // in the pair of "a" and "t". Failures alone give an error and no session to open, and three
    // empty lists give a default toast.
    const Case cases[] = {
        {"a new session", {"a"}, {}, {},
            {"Imported", "Session imported successfully", SnackbarType::success, "a"}},
        {"a FIT file stored before, written again", {"a"}, {"a"}, {},
            {"Already imported", "This session was already imported", SnackbarType::info, "a"}},
        {"a TCX file stored before, kept", {}, {"t"}, {},
            {"Already imported", "This session was already imported", SnackbarType::info, "t"}},
        {"new ones beside a stored one count both", {"a", "b"}, {"a"}, {"x.fit"},
            {"Imported", "1 session imported, 1 was already imported. Could not import: x.fit",
                SnackbarType::success, "b"}},
        {"a batch of four with one stored before", {"a", "b", "c", "d"}, {"c"}, {},
            {"Imported", "3 sessions imported, 1 was already imported", SnackbarType::success,
                "d"}},
        {"two new, two stored", {"a", "b", "c", "d"}, {"a", "b"}, {},
            {"Imported", "2 sessions imported, 2 were already imported", SnackbarType::success,
                "d"}},
        {"three new", {"a", "b", "c"}, {}, {},
            {"Imported", "3 sessions imported successfully", SnackbarType::success, "c"}},
        {"two stored before", {"a"}, {"a", "t"}, {},
            {"Already imported", "These 2 sessions were already imported", SnackbarType::info,
                "t"}},
        {"only failures", {}, {}, {"x.fit", "y.tcx"},
            {"Import failed", "Could not import: x.fit, y.tcx", SnackbarType::error, {}}},
        {"nothing at all", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        // The fields are compared one by one with the case's name, so a failure shows both the
        // case and the part of the toast that differs.
        const ManualImportToast toast = manualImportToast(c.imported, c.alreadyStored, c.failed);
        EXPECT_EQ(toast.title, c.expected.title) << c.name;
        EXPECT_EQ(toast.message, c.expected.message) << c.name;
        EXPECT_EQ(toast.type, c.expected.type) << c.name;
        EXPECT_EQ(toast.viewSessionId, c.expected.viewSessionId) << c.name;
    }
}

// What a file's reader met is said after the counts and failures, file by file.
TEST(ManualImportToast, SaysWhatTheReaderMetFileByFile)
{
    FitReadNotes outside;
    outside.lapsOutsideTheirSessions = 2;
    FitReadNotes chained;
    // This counts the files after the first one, so 2 here reads as "the first of its 3
    // activities" in the message.
    chained.chainedFiles = 2;
    FitReadNotes damaged;
    damaged.chainedFiles = 1;
    // The one file that follows is damaged, so the message says so in place of giving a count of
    // activities.
    damaged.chainedDamaged = 1;
    FitReadNotes workout;
    workout.holds = FitReadNotes::Holds::workout;
    FitReadNotes nothing;
    nothing.holds = FitReadNotes::Holds::nothing;
    struct Case
    {
        const char *name;
        QStringList imported, failed;
        std::vector<ManualImportNotice> notices;
        ManualImportToast expected;
    };
    // The order of the message is fixed: the result, then the failed files, then one note for each
    // notice in the order given. Notes change neither title nor type: a successful import with a
    // damaged rest stays a success, and files that hold no activity stay a failure.
    const Case cases[] = {
        {"laps outside their sessions", {"a"}, {}, {{"leg.fit", outside}},
            {"Imported",
                "Session imported successfully. leg.fit: its laps and sessions disagree; every lap "
                "was kept, its session widened to hold it",
                SnackbarType::success, "a"}},
        {"a chained rest", {"a"}, {}, {{"two.fit", chained}},
            {"Imported",
                "Session imported successfully. two.fit: only the first of its 3 activities was "
                "read",
                SnackbarType::success, "a"}},
        {"a damaged chained rest beside a failure", {"a"}, {"x.fit"}, {{"two.fit", damaged}},
            {"Imported",
                "Session imported successfully. Could not import: x.fit. two.fit: only its first "
                "activity was read; the part after it is damaged",
                SnackbarType::success, "a"}},
        {"a plan and an empty file", {}, {"plan.fit", "empty.fit"},
            {{"plan.fit", workout}, {"empty.fit", nothing}},
            {"Import failed",
                "Could not import: plan.fit, empty.fit. plan.fit holds a workout, not an "
                "activity. empty.fit holds no activity",
                SnackbarType::error, {}}},
    };
    for (const Case &c : cases) {
        const ManualImportToast toast
            = manualImportToast(c.imported, {}, c.failed, {}, {}, c.notices);
        EXPECT_EQ(toast.title, c.expected.title) << c.name;
        EXPECT_EQ(toast.message, c.expected.message) << c.name;
        EXPECT_EQ(toast.type, c.expected.type) << c.name;
        EXPECT_EQ(toast.viewSessionId, c.expected.viewSessionId) << c.name;
    }
}

} // namespace velmora

namespace velmora::session_details {

// A stored product identifier loses its prefix and is spelled out, with "fr" becoming Forerunner
// and the region set apart. A name without the prefix, or an identifier that is not a known
// product, is shown exactly as stored.
TEST(SessionDetailsRules, TheDeviceFigureReadsAsAProductName)
{
    const std::pair<const char *, const char *> cases[] = {{"GarminProduct.edge1040", "Edge 1040"},
        {"GarminProduct.fr945", "Forerunner 945"}, {"GarminProduct.fenixE", "Fenix E"},
        {"GarminProduct.edge1040Asia", "Edge 1040 Asia"}, {"Polar Vantage V2", "Polar Vantage V2"},
        {"GarminProduct.notAProduct", "GarminProduct.notAProduct"}};
    for (const auto &[stored, shown] : cases) {
        TrainingSession s = sessionWith({});
        s.device = Device(std::nullopt, QStringLiteral("-1"), std::nullopt,
            QStringLiteral("garmin"), QString::fromUtf8(stored), QStringLiteral("unknown"));
        // Stays empty if no figure is labelled Device, so a missing figure fails the comparison.
        // The label is matched as English text, so this test needs English as the current
        // language.
        QString device;
        for (const KeyFigure &figure : keyFigures(s, SpeedUnit::meters))
            if (figure.label == QLatin1String("Device"))
                device = figure.value;
        EXPECT_EQ(device.toStdString(), shown);
    }
}

} // namespace velmora::session_details

namespace velmora::session_details {

namespace {

using test::inEachLanguage;

// Looks a figure up by its label in the current language, so it has to run under the same language
// as the call that built the figures. The fallback text differs from an empty value, so a failed
// check shows whether the figure was missing or just blank.
QString figureOf(const std::vector<KeyFigure> &figures, const LocalizedText &label)
{
    for (const KeyFigure &figure : figures)
        if (figure.label == tx(label))
            return figure.value;
    return QStringLiteral("<none>");
}

} // namespace

TEST(ReadableNames, StoredIdentifiersReadAsNamesInBothLanguages)
{
    struct Case
    {
        const char *stored;
        const char *en;
        const char *fi;
    };
    // Case does not matter, and several stored spellings share one name: "road_biking" and "BIKE"
    // both read as Cycling. An unlisted sport gets its underscores turned into spaces and a
    // capital first letter. An empty sport stays empty.
    const Case sports[] = {{"running", "Running", "Juoksu"}, {"RUNNING", "Running", "Juoksu"},
        {"cycling", "Cycling", "Pyöräily"}, {"road_biking", "Cycling", "Pyöräily"},
        {"BIKE", "Cycling", "Pyöräily"}, {"Trail Running", "Trail running", "Polkujuoksu"},
        {"cross_country_skiing", "Cross-country skiing", "Hiihto"},
        {"e_biking", "E-biking", "Sähköpyöräily"}, {"generic", "Other sport", "Muu laji"},
        {"Unknown", "Unknown", "Tuntematon"},
        // A sport without a name of its own reads as its words, the same in both languages.
        {"stand_up_paddleboarding", "Stand up paddleboarding", "Stand up paddleboarding"},
        {"trail run", "Trail run", "Trail run"}, {"", "", ""}};
    // Unlike a sport, an empty source reads as Unknown. An unlisted service falls back to its
    // words in the same way.
    const Case sources[]
        = {{"garmin", "Garmin Connect", "Garmin Connect"}, {"polar", "Polar Flow", "Polar Flow"},
            {"apple_health", "Apple Health", "Apple Health"}, {"unknown", "Unknown", "Tuntematon"},
            {"", "Unknown", "Tuntematon"}, {"some_service", "Some service", "Some service"}};
    inEachLanguage([&](bool finnish) {
        for (const Case &c : sports)
            EXPECT_EQ(sportDisplayName(QString::fromUtf8(c.stored)),
                QString::fromUtf8(finnish ? c.fi : c.en))
                << c.stored << (finnish ? " fi" : " en");
        for (const Case &c : sources)
            EXPECT_EQ(sourceDisplayName(QString::fromUtf8(c.stored)),
                QString::fromUtf8(finnish ? c.fi : c.en))
                << c.stored << (finnish ? " fi" : " en");
    });
}

// Pickers, legends and tooltips name a metric key as a person reads it, in the language shown.
TEST(ReadableNames, MetricKeysReadAsTheMetricsNames)
{
    struct Case
    {
        const char *key;
        const char *en;
        const char *fi;
    };
    // A key is a group, a metric and at times a way of summing up, which goes in brackets after
    // the name. The last part has to be a known one: "median" is not, so that whole key is
    // returned untouched, and so is a bare "training" without a metric.
    const Case cases[] = {
        {"training.distance", "Distance", "Matka"},
        {"training.distance.average", "Distance (average)", "Matka (keskiarvo)"},
        {"training.exercise_load", "Exercise load", "Harjoituksen kuormitus"},
        {"training.exercise_load.sum", "Exercise load (sum)", "Harjoituksen kuormitus (summa)"},
        {"training.acwr", "Acute:chronic load ratio", "Akuutin ja kroonisen kuormituksen suhde"},
        {"training.hr_average.max", "Average Heart Rate (max)", "Keskisyke (suurin)"},
        {"training.hr_zone_2", "HR zone 2", "Sykealue 2"},
        {"training.power_zone_7", "Power zone 7", "Tehoalue 7"},
        {"training.pace_zone_1.min", "Pace zone 1 (min)", "Vauhtialue 1 (pienin)"},
        {"sleep.duration", "Sleep duration", "Unen kesto"},
        {"sleep.sleep_score.count", "Sleep score (count)", "Unen pisteet (määrä)"},
        // Every catalogue metric has a name in both languages.
        {"training.vo2_max", "VO2 max", "VO2 max"},
        {"activity.hr_resting.average", "Resting heart rate (average)", "Leposyke (keskiarvo)"},
        {"training.tss", "Training stress score", "Harjoituksen rasituspisteet (TSS)"},
        {"sleep.deep_sleep_duration", "Deep sleep duration", "Syvän unen kesto"},
        // Only a key the catalogue does not name, a user's own metric, reads as its words.
        {"custom.high_stress_duration", "High stress duration", "High stress duration"},
        // What is no metric key stays as it is: a user's own name, a premade series' name.
        {"My Distance", "My Distance", "My Distance"},
        {"training", "training", "training"},
        {"training.distance.median", "training.distance.median", "training.distance.median"},
        {"", "", ""},
    };
    inEachLanguage([&](bool finnish) {
        for (const Case &c : cases)
            EXPECT_EQ(metricDisplayName(QString::fromUtf8(c.key)),
                QString::fromUtf8(finnish ? c.fi : c.en))
                << c.key << (finnish ? " fi" : " en");
    });
}

// The table picks the wording by the column's key and not by the value: a type column with or
// without the "training." prefix is read as a sport, the integration column as a source, and
// "sleep.type" keeps its stored text.
TEST(ReadableNames, TableCellsOfSportAndSourceReadAsNames)
{
    struct Case
    {
        const char *key;
        const char *stored;
        const char *en;
        const char *fi;
    };
    const Case cases[] = {{"training.type", "running", "Running", "Juoksu"},
        {"type", "cycling", "Cycling", "Pyöräily"},
        {"training.integration", "garmin", "Garmin Connect", "Garmin Connect"},
        {"training.integration", "unknown", "Unknown", "Tuntematon"},
        // Only a session's type is a sport.
        {"sleep.type", "long_sleep", "long_sleep", "long_sleep"}};
    inEachLanguage([&](bool finnish) {
        for (const Case &c : cases) {
            // A fresh row for each case holds the one key under test, so no other cell can supply
            // the text.
            ValueMap row;
            row.insert(QString::fromUtf8(c.key), Value(QString::fromUtf8(c.stored)));
            EXPECT_EQ(dataTableMetricText(row, QString::fromUtf8(c.key)),
                QString::fromUtf8(finnish ? c.fi : c.en))
                << c.key << " " << c.stored << (finnish ? " fi" : " en");
        }
    });
}

// With no durations given there is still a bar for each zone, which lets the labels be checked
// alone. Bounds are written as minutes and seconds, slower first, and the metric default's last
// zone is open-ended, so it reads "or faster" instead of a range.
TEST(ReadableNames, PaceZonesReadAsTheSettingsWriteThem)
{
    const ZoneList<PaceZone> zones = AthleteSettings::getDefaultPaceZones(SpeedUnit::meters);
    inEachLanguage([&](bool finnish) {
        const auto bars = paceZoneBars({}, Duration::hours(1), zones);
        ASSERT_EQ(bars.size(), 5u);
        // The default zones' names read in the language shown.
        EXPECT_EQ(bars[0].label,
            finnish ? QStringLiteral("Alue 1 (7:28-6:04)") : QStringLiteral("Zone 1 (7:28-6:04)"));
        EXPECT_EQ(bars[3].label,
            finnish ? QStringLiteral("Alue 4 (4:11-3:26)") : QStringLiteral("Zone 4 (4:11-3:26)"));
        EXPECT_EQ(bars[4].label,
            finnish ? QStringLiteral("Alue 5 (3:27 tai nopeampi)")
                    : QStringLiteral("Zone 5 (3:27 or faster)"));
    });
    const auto miles = paceZoneBars(
        {}, Duration::hours(1), AthleteSettings::getDefaultPaceZones(SpeedUnit::miles));
    EXPECT_EQ(miles[4].label, "Zone 5 (6:25-8:00)");
}

// A source or device stored as "unknown" is shown as a translated word rather than left out. The
// duration is the fixed hour from the session helper, and 5400 m reads 5.40, with a comma in
// Finnish.
TEST(ReadableNames, KeyFiguresOfAFileFromNoKnownSource)
{
    TrainingSession s = sessionWith({});
    s.integration = QStringLiteral("unknown");
    s.totalDistance = 5400;
    s.device = Device(std::nullopt, QStringLiteral("-1"), std::nullopt, QStringLiteral("unknown"),
        QStringLiteral("unknown"), QStringLiteral("unknown"));
    inEachLanguage([&](bool finnish) {
        const auto figures = keyFigures(s, SpeedUnit::meters);
        EXPECT_EQ(figureOf(figures, l10n::detDevice), finnish ? "Tuntematon" : "Unknown");
        EXPECT_EQ(
            figureOf(figures, l10n::metricNameIntegration), finnish ? "Tuntematon" : "Unknown");
        EXPECT_EQ(figureOf(figures, l10n::metricNameDuration), "01:00:00");
        EXPECT_EQ(figureOf(figures, l10n::metricNameDistance), finnish ? "5,40" : "5.40");
    });
}

} // namespace velmora::session_details

namespace velmora::session_details {

// A Polar load's stored level reads in the words of the language beside its figure.
TEST(ReadableNames, PolarLoadLevelsInWords)
{
    // The level is stored as an upper-case identifier and shown in the figure's unit slot, beside
    // the number. "VERY_HIGH" has to lose its underscore and capitals in English and become a
    // proper phrase in Finnish.
    TrainingSession s = sessionWith({});
    s.integration = QStringLiteral("polar");
    s.polarCardioLoad = 42.0;
    s.polarCardioLoadInterpretation = QStringLiteral("MEDIUM");
    s.polarMuscleLoad = 12.0;
    s.polarMuscleLoadInterpretation = QStringLiteral("VERY_HIGH");
    s.polarPerceivedLoad = 3.0;
    s.polarPerceivedLoadInterpretation = QStringLiteral("NOT_RATED");
    inEachLanguage([&](bool finnish) {
        const auto figures = keyFigures(s, SpeedUnit::meters);
        // Looks up the unit and not the value. A figure without a unit gives an empty text and a
        // missing figure "(none)", so the two failures can be told apart.
        const auto unitOf = [&](const LocalizedText &label) {
            for (const KeyFigure &f : figures)
                if (f.label == tx(label))
                    return f.unit.value_or(QString());
            return QStringLiteral("(none)");
        };
        EXPECT_EQ(unitOf(l10n::detCardioLoad), finnish ? "Kohtalainen" : "Medium");
        EXPECT_EQ(unitOf(l10n::detMuscleLoad), finnish ? "Hyvin korkea" : "Very high");
        EXPECT_EQ(unitOf(l10n::detPerceivedLoad), finnish ? "Ei arvioitu" : "Not rated");
    });
}

} // namespace velmora::session_details
