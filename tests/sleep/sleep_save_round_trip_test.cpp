// Nights saved from each source's input form read back through the lookups and the sample
// store, and the two-store save undoes a failed sample write.
#include "sleep_fixture.h"

#include "features/sleep/data/queries/sleep_lookups.h"
#include "features/sleep/data/repositories/save_sleep.h"
#include "features/sleep/domain/mappers/sleep_mappers.h"
#include "features/sleep/domain/utils/hypnogram_parsers.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"
#include "features/sleep/integrations/garmin/garmin_sleep_save.h"
#include "features/sleep/integrations/intervals/intervals_sleep_save.h"
#include "features/sleep/integrations/oura/oura_sleep_save.h"
#include "features/sleep/integrations/polar/polar_sleep_save.h"

namespace velmora::test {
namespace {

// The night every case describes: 4 March 23:00 to 5 March 07:00, local time.
const DateTime kStart = DateTime::local(2024, 3, 4, 23, 0);
const DateTime kEnd = DateTime::local(2024, 3, 5, 7, 0);
// Minutes after kStart, so at(90) is 00:30 and at(480) is kEnd. The expected series use these
// offsets whether the source sends clock times, epoch times or an interval.
DateTime at(int minutes)
{
    return kStart.add(Duration::minutes(minutes));
}

// One source's save and what must come back from it. The sample store and the lookups can know a
// night by different ids: a Polar night is stored under 2024-03-05 and looked up as
// 2024-03-05-polar.
struct RoundTrip
{
    const char *name;
    QString source; // the sample store's source key
    QString storeId; // the night's key in the sample store
    QString lookupId; // the id the lookups answer
    std::function<VoidResult(SleepStores)> save;
    // In seconds. For the Polar model it is the span from start to end, 28800, and not the sum of
    // its three stages, which is 24400.
    int64_t duration;
    // Zero is expected where the input carries no average, as in the Garmin and Apple Health
    // cases, even though the Garmin night does have heart rate samples.
    int64_t hrAvg;
    std::optional<int64_t> remDuration;
    PhaseSamples phases;
    IntSamples heartRates;
};

Value ouraNight()
{
    return Value(ValueMap {{"id", " oura-1 "}, {"type", "long_sleep"}, {"day", "2024-03-05"},
        {"bedtime_start", kStart.toIso8601String()}, {"bedtime_end", kEnd.toIso8601String()},
        {"average_heart_rate", 51.7}, {"total_sleep_duration", 25200}, {"rem_sleep_duration", 5400},
        {"heart_rate", ValueMap {{"items", ValueList {55, 52, 50}}}},
        {"heart_rate_start", kStart.toIso8601String()}, {"heart_rate_interval", 300.0},
        {"readiness", ValueMap {{"score", 80}}}, {"sleep_score", 77}});
}

// Clock times past midnight have to land on the next morning: with a start at 23:00, 00:30 becomes
// minute 90 and 03:00 minute 240. The goal is part of the input because the saver refuses a night
// without it.
Value polarNight()
{
    // The service keys its series by clock time of the night's day.
    return Value(ValueMap {{"date", "2024-03-05"}, {"sleep_start_time", kStart.toIso8601String()},
        {"sleep_end_time", kEnd.toIso8601String()}, {"device_id", "A1B2"}, {"continuity_class", 3},
        {"light_sleep", 14000}, {"deep_sleep", 5000}, {"rem_sleep", 5400},
        {"unrecognized_sleep_stage", 0}, {"sleep_score", 81}, {"total_interruption_duration", 1200},
        {"short_interruption_duration", 600}, {"long_interruption_duration", 600},
        {"sleep_goal", 28800}, {"heart_rate_avg", 49},
        {"heart_rate_samples", ValueMap {{"23:00", 58}, {"00:30", 47}}},
        {"hypnogram", ValueMap {{"23:00", 1}, {"00:30", 2}, {"03:00", 3}}}});
}

// Gives a start and a length but no end. The levels map names only the moment each phase begins,
// and the expected phases are listed the same way. The length must stay an integer, since a real
// such as 45.0 is refused.
Value garminNight()
{
    return Value(ValueMap {{"summaryId", "g-1"}, {"calendarDate", "2024-03-05"},
        {"startTimeInSeconds", kStart.secondsSinceEpoch()}, {"durationInSeconds", 28800},
        {"totalNapDurationInSeconds", 0}, {"startTimeOffsetInSeconds", 7200},
        {"unmeasurableSleepInSeconds", 0}, {"deepSleepDurationInSeconds", 6000},
        {"lightSleepDurationInSeconds", 14000}, {"remSleepInSeconds", 5400},
        {"awakeDurationInSeconds", 600}, {"validation", "DEVICE"},
        {"overallSleepScore", ValueMap {{"value", 82}, {"qualifierKey", "GOOD"}}},
        {"heartRateSamples", ValueMap {{ms(at(0)), 56}, {ms(at(60)), 48}}},
        {"sleepLevelsMap",
            ValueMap {{ms(at(0)), "light"}, {ms(at(30)), "deep"}, {ms(at(240)), "rem"}}}});
}

// The same night as a ready model for saveSleep. Its id carries the -polar suffix, while the row
// and the samples are keyed by the bare date. The hrAvg of 50 is the mean of the two samples, 60
// and 40.
Sleep polarSleepModel()
{
    Sleep s;
    s.integration = "polar";
    s.id = "2024-03-05-polar";
    s.date = DateTime::local(2024, 3, 5);
    s.startTime = kStart;
    s.endTime = kEnd;
    s.hrAvg = 50;
    s.hrMax = 60;
    s.remDuration = 5400;
    s.deepSleepDuration = 5000;
    s.lightSleepDuration = 14000;
    s.sleepScore = 70;
    s.hrSamples = {{at(0), 60}, {at(5), 40}};
    s.hypnogram
        = {{at(0), SleepPhase::light}, {at(30), SleepPhase::deep}, {at(240), SleepPhase::rem}};
    return s;
}

// Three abutting segments from one device: 30 minutes light, 90 deep and 90 REM, 210 in all. The
// processor is expected to join them into a single night.
std::vector<AppleHealthSleepSample> appleSamples()
{
    auto sample = [](AppleHealthSleepCategory c, int from, int to) {
        AppleHealthSleepSample s;
        s.category = c;
        s.start = at(from);
        s.end = at(to);
        s.sourceDeviceId = "watch-1";
        s.sourceName = "Jane's Watch";
        return s;
    };
    return {sample(AppleHealthSleepCategory::light, 0, 30),
        sample(AppleHealthSleepCategory::deep, 30, 120),
        sample(AppleHealthSleepCategory::rem, 120, 210)};
}

std::vector<RoundTrip> roundTrips()
{
    const PhaseSamples garminPhases {
        {at(0), SleepPhase::light}, {at(30), SleepPhase::deep}, {at(240), SleepPhase::rem}};
    // Rebuilt by hand from the device id, the first segment's start and the last one's end, so a
    // change in how the id is made shows up here. The same text is the store key and the lookup
    // id.
    const QString appleId = QString("apple_health_watch-1_%1_%2").arg(ms(at(0)), ms(at(210)));
    PhaseSamples applePhases;
    // Segments are expected as one sample every five minutes. A boundary belongs to the segment
    // that starts there, so minute 30 is deep and minute 120 is REM. The last loop runs through
    // 210 inclusive because the night's closing minute gets a sample too, which makes 43 samples
    // in all.
    for (int m = 0; m < 30; m += 5)
        applePhases[at(m)] = SleepPhase::light;
    for (int m = 30; m < 120; m += 5)
        applePhases[at(m)] = SleepPhase::deep;
    for (int m = 120; m <= 210; m += 5)
        applePhases[at(m)] = SleepPhase::rem;
    return {
        {"oura", "oura", "oura-1", "oura-1",
            [](SleepStores s) { return saveOuraSleepJson(s, ouraNight()); }, 25200, 51, 5400, {},
            {{at(0), 55}, {at(5), 52}, {at(10), 50}}},
        {"polar service", "polar", "2024-03-05", "2024-03-05-polar",
            [](SleepStores s) { return savePolarSleepJson(s, polarNight()); }, 28800, 49, 5400,
            {{at(0), SleepPhase::light}, {at(90), SleepPhase::deep}, {at(240), SleepPhase::rem}},
            {{at(0), 58}, {at(90), 47}}},
        {"polar saveSleep", "polar", "2024-03-05", "2024-03-05-polar",
            [](SleepStores s) { return saveSleep(s, polarSleepModel(), true); }, 28800, 50, 5400,
            polarSleepModel().hypnogram, polarSleepModel().hrSamples},
        {"garmin backend", "garmin", "g-1", "g-1",
            [](SleepStores s) {
                // This saver does not return a VoidResult, so its answer is reduced to one that
                // keeps the error. That lets the table hold every saver behind one signature.
                auto r = saveGarminSleepEntityFromJson(s, garminNight());
                return r.isSuccess() ? VoidResult() : VoidResult(r.error());
            },
            28800, 0, 5400, garminPhases, {{at(0), 56}, {at(60), 48}}},
        {"garmin export", "garmin", "g-1", "g-1",
            [](SleepStores s) { return saveGarminSleepEntityFromJsonSimple(s, garminNight()); },
            28800, 0, 5400, garminPhases, {{at(0), 56}, {at(60), 48}}},
        {"apple health", "apple_health", appleId, appleId,
            [](SleepStores s) {
                return saveAppleHealthSleepRecords(
                    s, AppleHealthSleepProcessor::processSleepData(appleSamples()));
            },
            210 * 60, 0, 90 * 60, applePhases, {}},
    };
}

TEST_F(SleepStoreTest, a_night_of_every_source_reads_back_with_its_values_phases_and_samples)
{
    for (const RoundTrip &c : roundTrips()) {
        SCOPED_TRACE(c.name);
        auto saved = c.save(stores());
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        // Saving twice changes nothing: the row is updated in place, the samples replaced.
        ASSERT_TRUE(c.save(stores()).isSuccess());

        auto night = getSleepById(*db, c.lookupId, c.source);
        ASSERT_TRUE(night.isSuccess()) << night.error().message.toStdString();
        ASSERT_TRUE(night.value().has_value());
        const Sleep &s = *night.value();
        EXPECT_EQ(s.duration, c.duration);
        EXPECT_EQ(s.hrAvg, c.hrAvg);
        EXPECT_EQ(s.remDuration, c.remDuration);
        EXPECT_EQ(s.startTime, c.source == "apple_health" ? at(0) : kStart);

        // The range reaches from the midnight before the night to the end of the following day, so
        // it covers both the start and the end date. Exactly one hit also proves that the second
        // save added no second row.
        auto ranged = getSleepForRange(
            *db, DateTime::local(2024, 3, 4), DateTime::local(2024, 3, 5, 23, 59), c.source);
        ASSERT_TRUE(ranged.isSuccess());
        ASSERT_EQ(ranged.value().size(), 1u);
        EXPECT_EQ(ranged.value().front().id, s.id);

        const SleepSamplesData back = stored(c.source, c.storeId);
        // Exact equality, so an extra, missing or shifted sample fails. Oura expects no phases and
        // Apple Health no heart rates, as their inputs hold none.
        EXPECT_EQ(back.sleepPhaseSamples, c.phases);
        EXPECT_EQ(back.hrSamples, c.heartRates);
        // Where the lookups carry the row's own phases, they are the stored ones.
        if (!s.hypnogram.empty()) {
            EXPECT_EQ(s.hypnogram, c.phases);
        }
        open(QString::fromLatin1(c.name).replace(u' ', u'_'));
    }
}

TEST_F(SleepStoreTest, a_polar_night_saved_as_a_model_reads_back_through_the_query_row_phase_text)
{
    ASSERT_TRUE(saveSleep(stores(), polarSleepModel(), true).isSuccess());
    // Found by the bare date, without the suffix the lookups use, and read past the lookups to get
    // at the phase text as it is stored.
    auto row
        = db->selectFirst(VelmoraDatabase::polarSleeps(), Where::equals({{"date", "2024-03-05"}}));
    ASSERT_TRUE(row.isSuccess() && row.value());
    const QString text = rowColumn(*row.value(), u"hypnogram").toString();
    // The stored text must parse back into the model's phases, so the form the saver writes and
    // the form this parser reads have to change together.
    EXPECT_EQ(parsePolarHypnogram(text, kEnd), polarSleepModel().hypnogram);
}

TEST_F(SleepStoreTest, intervals_days_keep_their_first_sync_time)
{
    ASSERT_TRUE(saveIntervalsSleepJson(*db,
        json(
            R"({"id": "2024-03-05", "sleep_secs": 27000, "sleep_score": 80, "avg_sleeping_hr": 50.5})"))
                    .isSuccess());
    auto first = db->select("SELECT * FROM intervals_sleeps");
    ASSERT_TRUE(first.isSuccess());
    // The second sync sends only the id and sleep_secs. The one row takes the new 28000, while the
    // score of 80 from the first sync stays: a field absent from the JSON does not clear its
    // column.
    ASSERT_TRUE(saveIntervalsSleepJson(*db, json(R"({"id": "2024-03-05", "sleep_secs": 28000})"))
                    .isSuccess());
    auto second = db->select("SELECT * FROM intervals_sleeps");
    ASSERT_EQ(second.value().size(), 1);
    const ValueMap &row = second.value().front();
    EXPECT_EQ(row.value(u"sleep_secs"), Value(28000));
    EXPECT_EQ(row.value(u"sleep_score"), Value(80.0));
    EXPECT_EQ(row.value(u"synced_at"), first.value().front().value(u"synced_at"));
    // The id is itself the date, stored as local midnight in seconds since the epoch. An id that
    // is no date, such as the one below, makes the save fail.
    EXPECT_EQ(row.value(u"date").toInt(), DateTime::local(2024, 3, 5).secondsSinceEpoch());
    EXPECT_TRUE(saveIntervalsSleepJson(*db, json(R"({"id": "soon"})")).isFailure());
}

// Two saves of one night against which the undo is checked. The second must differ from the first
// in a stored value, otherwise an overwritten row would look the same as a restored one.
struct FailingSave
{
    const char *name;
    QString table;
    QString keyColumn;
    // Used both as the row's key and as the sample store's key, which are the same for these three
    // sources.
    QString key;
    QString source;
    std::function<VoidResult(SleepStores)> first; // a good night
    std::function<VoidResult(SleepStores)> second; // the same night with other values
    QString message;
};

std::vector<FailingSave> failingSaves()
{
    // Each changed input is a fresh night with one value altered: Garmin's length from 28800 to
    // 1000, Polar's score from 70 to 10, Oura's sleep total from 25200 to 1000. The lambdas
    // capture them by value because they run after this function's locals are gone. The Polar
    // service saver is not listed, since it keeps its row when the sample write fails.
    Value changedGarmin = garminNight();
    changedGarmin.asMap().insert("durationInSeconds", 1000);
    Sleep changedPolar = polarSleepModel();
    changedPolar.sleepScore = 10;
    Value changedOura = ouraNight();
    changedOura.asMap().insert("total_sleep_duration", 1000);
    return {
        {"oura", "oura_sleeps", "id", "oura-1", "oura",
            [](SleepStores s) { return saveOuraSleepJson(s, ouraNight()); },
            [=](SleepStores s) { return saveOuraSleepJson(s, changedOura); },
            "Failed to save Oura sleep samples: DuckDB write failed and SQLite record rolled back"},
        {"garmin", "garmin_sleeps", "summary_id", "g-1", "garmin",
            [](SleepStores s) { return saveGarminSleepEntityFromJsonSimple(s, garminNight()); },
            [=](SleepStores s) { return saveGarminSleepEntityFromJsonSimple(s, changedGarmin); },
            "Failed to save Garmin sleep samples: DuckDB write failed and SQLite record rolled "
            "back"},
        {"polar saveSleep", "polar_sleeps", "date", "2024-03-05", "polar",
            [](SleepStores s) { return saveSleep(s, polarSleepModel(), true); },
            [=](SleepStores s) { return saveSleep(s, changedPolar, true); },
            "Failed to save sleep samples: DuckDB write failed and SQLite record rolled back"},
    };
}

TEST_F(SleepStoreTest, a_failed_sample_write_restores_a_stored_night_and_leaves_no_new_one)
{
    // Each case makes three saves in a fixed order: one refused on an empty table, one accepted,
    // and one refused over the accepted night. The sink's fail switch decides which sample writes
    // are turned down.
    for (const FailingSave &c : failingSaves()) {
        SCOPED_TRACE(c.name);
        // A new night: no row stays.
        sink->fail = true;
        auto refused = c.first(stores());
        ASSERT_TRUE(refused.isFailure());
        EXPECT_EQ(refused.error().kind, FailureKind::sleepSaveException);
        EXPECT_EQ(refused.error().message, c.message);
        EXPECT_EQ(count(c.table), 0);

        // A stored night: its row and samples stay as they were.
        sink->fail = false;
        ASSERT_TRUE(c.first(stores()).isSuccess());
        // A table name other than the first two falls through to polar_sleeps, so a case for a
        // further source needs its own branch here.
        const TableDescriptor &table = c.table == "oura_sleeps" ? VelmoraDatabase::ouraSleeps()
            : c.table == "garmin_sleeps"                        ? VelmoraDatabase::garminSleeps()
                                                                : VelmoraDatabase::polarSleeps();
        // Read after the good save and before the failing one. The whole row is compared later,
        // not just the column that changed.
        auto before = db->selectFirst(table, Where::equals({{c.keyColumn, c.key}}));
        ASSERT_TRUE(before.isSuccess() && before.value());
        const SleepSamplesData samplesBefore = stored(c.source, c.key);
        // With no samples at this point, the two sample comparisons below would pass without
        // proving that the undo restored anything.
        ASSERT_FALSE(samplesBefore.isEmpty());
        sink->fail = true;
        auto failed = c.second(stores());
        ASSERT_TRUE(failed.isFailure());
        EXPECT_EQ(failed.error().message, c.message);
        auto after = db->selectFirst(table, Where::equals({{c.keyColumn, c.key}}));
        ASSERT_TRUE(after.isSuccess() && after.value());
        EXPECT_EQ(*after.value(), *before.value());
        EXPECT_EQ(stored(c.source, c.key).hrSamples, samplesBefore.hrSamples);
        EXPECT_EQ(stored(c.source, c.key).sleepPhaseSamples, samplesBefore.sleepPhaseSamples);
        sink->fail = false;
        open(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral("_failing"));
    }
}

// Unlike the savers in failingSaves, this one does not undo its row: the failure is reported and
// the night stays in polar_sleeps. A caller must not read its failure as nothing having been
// stored.
TEST_F(SleepStoreTest, the_polar_service_saver_keeps_its_row_and_reports_a_failed_sample_write)
{
    sink->fail = true;
    auto r = savePolarSleepJson(stores(), polarNight());
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(count("polar_sleeps"), 1);
}

TEST_F(SleepStoreTest, savers_refuse_nights_of_the_wrong_shape)
{
    // An id made only of blanks counts as missing, and no night row is written for it.
    EXPECT_EQ(saveOuraSleepJson(stores(), json(R"({"id": "  "})")).error().message,
        "Missing Oura sleep id");
    EXPECT_EQ(count("oura_sleeps"), 0);
    EXPECT_EQ(count("devices"), 1); // the ring is looked up first
    Value realDuration = garminNight();
    // A real number is refused even when it stands for whole seconds.
    realDuration.asMap().insert("durationInSeconds", 45.0);
    EXPECT_TRUE(saveGarminSleepEntityFromJson(stores(), realDuration).isFailure());
    Value noGoal = polarNight();
    noGoal.asMap().remove(u"sleep_goal");
    EXPECT_TRUE(savePolarSleepJson(stores(), noGoal).isFailure());
    Sleep oura;
    // saveSleep picks its path by the integration name. Oura is sent to its own saver, and an
    // unknown name fails with that name in the message. The rest of the model can stay empty for
    // both checks.
    oura.integration = "oura";
    EXPECT_EQ(saveSleep(stores(), oura, true).error().message,
        "Oura integration should use saveOuraSleepJson from oura_sleep_save");
    oura.integration = "fitbit";
    EXPECT_EQ(saveSleep(stores(), oura, true).error().message, "Unknown sleep integration: fitbit");
}

TEST_F(SleepStoreTest, nights_with_times_out_of_range_or_lengths_that_are_no_numbers_are_refused)
{
    // Garmin: a start or a length whose microseconds would not fit 64 bits is a format error,
    // never a wrapped-around time.
    const struct
    {
        const char *key;
        const char *json;
    } garminCases[] = {
        {"startTimeInSeconds", "-9223372036854775808"},
        {"startTimeInSeconds", "10000000000000"},
        {"startTimeInSeconds", "9223372036854775807"},
        {"durationInSeconds", "-9223372036854775808"},
        {"durationInSeconds", "10000000000000"},
        {"durationInSeconds", "-1"},
    };
    // 10000000000000 seconds are 10^19 microseconds, past the signed 64-bit limit of about 9.22 x
    // 10^18, although the seconds alone fit easily. The length of -1 would fit as well and is
    // refused for being negative.
    for (const auto &c : garminCases) {
        Value night = garminNight();
        night.asMap().insert(QString::fromLatin1(c.key), json(c.json));
        const auto saved = saveGarminSleepEntityFromJson(stores(), night);
        ASSERT_TRUE(saved.isFailure()) << c.key << " " << c.json;
        // The kind tells a rejected input from a failed sample write, which the undoing savers
        // report as sleepSaveException.
        EXPECT_EQ(saved.error().kind, FailureKind::format) << c.key << " " << c.json;
    }
    EXPECT_EQ(count("garmin_sleeps"), 0);

    // Oura: a length that is given but is no number is refused, not stored as no sleep.
    for (const char *key : {"total_sleep_duration", "rem_sleep_duration", "time_in_bed", "latency"})
        for (const char *bad : {R"("seven hours")", "true", "{}", "[]"}) {
            // Each pass spoils one field of a fresh night, sixteen passes in all, so a refusal can
            // only come from that field.
            Value night = ouraNight();
            night.asMap().insert(QString::fromLatin1(key), json(bad));
            const auto saved = saveOuraSleepJson(stores(), night);
            ASSERT_TRUE(saved.isFailure()) << key << " " << bad;
            EXPECT_EQ(saved.error().kind, FailureKind::format) << key << " " << bad;
        }
    // The refusals leave no row behind, so the single row counted at the end is the night with the
    // textual length.
    EXPECT_EQ(count("oura_sleeps"), 0);
    // A length written as a numeric text still counts, and an absent one is zero.
    Value textual = ouraNight();
    textual.asMap().insert(QStringLiteral("total_sleep_duration"), Value(QStringLiteral("25200")));
    textual.asMap().remove(u"rem_sleep_duration");
    ASSERT_TRUE(saveOuraSleepJson(stores(), textual).isSuccess());
    EXPECT_EQ(count("oura_sleeps"), 1);
}

TEST_F(SleepStoreTest, a_model_saved_without_override_keeps_the_stored_night)
{
    ASSERT_TRUE(saveSleep(stores(), polarSleepModel(), true).isSuccess());
    Sleep other = polarSleepModel();
    other.sleepScore = 10;
    // With the override off, the save still reports success but leaves the stored night alone: the
    // score reads 70 below, not 10. Success is therefore no sign that the values were written.
    ASSERT_TRUE(saveSleep(stores(), other, false).isSuccess());
    // The bare date finds the night here with no source given, while the round trips look it up as
    // 2024-03-05-polar.
    auto night = getSleepById(*db, "2024-03-05", std::nullopt);
    ASSERT_TRUE(night.isSuccess() && night.value());
    EXPECT_EQ(night.value()->sleepScore, 70);
}

} // namespace
} // namespace velmora::test
