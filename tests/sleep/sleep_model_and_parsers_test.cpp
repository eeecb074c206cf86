// The night record's map forms and provider texts, and the stored hypnogram texts.
#include "features/sleep/domain/models/sleep.h"
#include "features/sleep/domain/utils/hypnogram_parsers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

TEST(SleepProvider, keys_and_labels_follow_source_and_apple_health_device)
{
    struct Case
    {
        QString integration;
        std::optional<QString> sourceId;
        std::optional<QString> sourceName;
        QString key;
        QString label;
    };
    // A blank source id counts as absent, so the name is used; with neither, the key ends in
    // "unknown". Keys collapse a run of other characters into one underscore, so "my__source"
    // becomes "my_source", while the label turns each underscore into a space and keeps two. A
    // name of punctuation alone leaves nothing after the key's prefix, yet the label still shows
    // it.
    const std::vector<Case> cases {
        {"oura", {}, {}, "integration:oura", "Oura"},
        {"intervals", {}, {}, "integration:intervals", "Intervals"},
        {"Garmin", {}, {}, "integration:Garmin", "Garmin"},
        {"my__source", {}, {}, "integration:my_source", "My  Source"},
        {"", {}, {}, "integration:unknown", "Unknown"},
        {"apple_health", {}, {}, "apple_health:unknown", "Apple Health / Unknown Source"},
        {"apple_health", QString("  "), QString(" Jane's Watch "), "apple_health:Jane_s_Watch",
            "Apple Health / Jane's Watch"},
        {"apple_health", QString("ABC"), QString(""), "apple_health:ABC", "Apple Health / ABC"},
        {"apple_health", {}, QString("!!!"), "apple_health:", "Apple Health / !!!"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buildSleepProviderKey(c.integration, c.sourceId, c.sourceName), c.key)
            << c.integration.toStdString();
        EXPECT_EQ(buildSleepProviderLabel(c.integration, c.sourceId, c.sourceName), c.label)
            << c.integration.toStdString();
    }
}

TEST(SleepTexts, calendar_date_and_readable_duration)
{
    EXPECT_EQ(sleepCalendarDateString(DateTime::local(2024, 3, 5, 23, 59)), "2024-03-05");
    EXPECT_EQ(sleepCalendarDateString(DateTime::local(987, 6, 1)), "0987-06-01");
    // 3725 is 1 h, 2 min and 5 s. Fractions are dropped, hours run on past 24 and past two digits
    // (360000 / 3600 = 100), a negative value carries its sign on the hours, and NaN gives a bare
    // "0".
    const std::vector<std::pair<double, QString>> durations {{3725, "01:02:05"}, {0, "00:00:00"},
        {45296.9, "12:34:56"}, {360000, "100:00:00"}, {-5, "-0:00:05"}, {std::nan(""), "0"}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(sleepDurationInReadableFormat(seconds), text) << seconds;
}

// A night from 23:10 to 07:00, which is 470 minutes or 28200 seconds. Its integration data
// disagrees with the fields on purpose, with duration 1 and calendar date "x", so that a test can
// tell which of the two won.
Sleep sampleNight()
{
    Sleep s;
    s.integration = "polar";
    s.id = "2024-03-05-polar";
    s.type = "sleep";
    s.date = DateTime::local(2024, 3, 5);
    s.startTime = DateTime::local(2024, 3, 4, 23, 10);
    s.endTime = DateTime::local(2024, 3, 5, 7, 0);
    s.duration = 28200;
    s.hrAvg = 52;
    s.hrMin = 44;
    s.remDuration = 5400;
    s.breathingAvg = 14.5;
    s.hrSamples = {{s.startTime, 60}, {s.startTime.add(Duration::minutes(5)), 55}};
    s.hypnogram = {{s.startTime, SleepPhase::light},
        {s.startTime.add(Duration::minutes(30)), SleepPhase::rem}};
    SleepDevice device;
    device.id = 7;
    s.device = device;
    s.deviceId = "7";
    s.integrationData = ValueMap {{"duration", 1}, {"calendar_date", "x"}};
    return s;
}

TEST(SleepMaps,
    domain_prefixed_form_reads_back_and_integration_data_never_replaces_the_calendar_date)
{
    const Sleep s = sampleNight();
    const ValueMap map = s.toMapDomainPrefixed();
    EXPECT_EQ(map.value(u"sleep.duration"), Value(1)); // integration data wins over the field
    // The one key tested here where the field beats the integration data: the "x" is ignored and
    // the date comes from the night itself.
    EXPECT_EQ(map.value(u"sleep.calendar_date"), Value("2024-03-05"));
    // The map forms number phases as the sample store does: light 1, deep 2, rem 3, awake 4.
    EXPECT_EQ(s.toMap()
                  .value(u"hypnogram")
                  .toMap()
                  .value(sleepSampleKeyText(s.startTime.add(Duration::minutes(30)))),
        Value(3));
    EXPECT_EQ(
        map.value(u"sleep.hypnogram").toMap().value(sleepSampleKeyText(s.startTime)), Value(1));

    // The integration data has to go first, or its duration of 1 would replace 28200 in the map
    // and the night read back would differ.
    Sleep plain = s;
    plain.integrationData.reset();
    auto back = Sleep::fromDomainPrefixedMap(plain.toMapDomainPrefixed());
    ASSERT_TRUE(back.isSuccess()) << back.error().message.toStdString();
    EXPECT_EQ(back.value(), plain);
    EXPECT_EQ(back.value().hash(), plain.hash());
    EXPECT_EQ(back.value().hypnogram, plain.hypnogram);
    // The original has no override set; reading the map back fills it in. Equality ignores
    // overrides, so this needs a check of its own.
    EXPECT_EQ(back.value().providerKeyOverride, "integration:polar");

    ValueMap wrong = plain.toMapDomainPrefixed();
    // Text where a number belongs fails the whole read instead of falling back to 0.
    wrong.insert("sleep.duration", "long");
    EXPECT_TRUE(Sleep::fromDomainPrefixedMap(wrong).isFailure());
}

TEST(SleepEquality, ignores_overrides_device_and_stress_series)
{
    Sleep a = sampleNight();
    Sleep b = a;
    b.providerKeyOverride = "x";
    b.device.reset();
    b.stressSamples = {{a.startTime, 3}};
    EXPECT_EQ(a, b);
    // Equal nights must hash alike, so a field left out of the comparison has to stay out of the
    // hash too.
    EXPECT_EQ(a.hash(), b.hash());
    // Only the value changes, from 60 to 61 at the same time, which shows that heart rate samples
    // are compared by value and not just by time or number.
    b.hrSamples.begin()->second = 61;
    EXPECT_NE(a, b);
}

TEST(GarminHypnogram, offsets_levels_and_bad_entries)
{
    const DateTime start = DateTime::local(2024, 3, 4, 23, 0);
    // Keys are seconds after the start, so "60" is 23:01. Labels are trimmed and matched without
    // case. An unknown label such as "nap" is kept as awake, while a bad key loses its entry:
    // "abc" is no number and 86401 is one second more than a day.
    const auto map = parseGarminHypnogram(
        R"({"0": "light", "60": " DEEP ", "120": "nap", "86401": "rem", "abc": "awake"})", start);
    const PhaseSamples expected {{start, SleepPhase::light},
        {start.add(Duration::minutes(1)), SleepPhase::deep},
        {start.add(Duration::minutes(2)), SleepPhase::awake}};
    EXPECT_EQ(map, expected);
    // The form the sample store is handed: epoch milliseconds.
    EXPECT_EQ(parseGarminHypnogram(
                  QString(R"({"%1": "rem"})").arg(start.millisecondsSinceEpoch()), start),
        (PhaseSamples {{start, SleepPhase::rem}}));
}

TEST(PolarHypnogram, early_hours_put_evening_times_on_the_day_before)
{
    const DateTime reference = DateTime::local(2024, 3, 4, 23, 10);
    // Keys are clock times without a date. Because some fall in the early hours, those land on the
    // reference date, 4 March, and 23:30 moves back to 3 March. Codes may be numbers or text; 0
    // and the fractional 2.5 both give awake. "24:00" and "1:2:3" are not valid times and are
    // dropped.
    const auto map = parsePolarHypnogram(
        R"({"23:30": 1, "00:15": "2", "01:00": 3, "02:00": 0, "24:00": 1, "1:2:3": 2, "03:00": 2.5})",
        reference);
    const PhaseSamples expected {{DateTime::local(2024, 3, 3, 23, 30), SleepPhase::light},
        {DateTime::local(2024, 3, 4, 0, 15), SleepPhase::deep},
        {DateTime::local(2024, 3, 4, 1, 0), SleepPhase::rem},
        {DateTime::local(2024, 3, 4, 2, 0), SleepPhase::awake},
        {DateTime::local(2024, 3, 4, 3, 0), SleepPhase::awake}};
    EXPECT_EQ(map, expected);
    // With no early-hour entry nothing moves back, and both times stay on the reference date.
    EXPECT_EQ(parsePolarHypnogram(R"({"22:00": 1, "23:00": 2})", reference),
        (PhaseSamples {{DateTime::local(2024, 3, 4, 22, 0), SleepPhase::light},
            {DateTime::local(2024, 3, 4, 23, 0), SleepPhase::deep}}));
    // A saved night's form: epoch milliseconds and phase positions.
    const DateTime t = DateTime::local(2024, 3, 4, 0, 30);
    // The key's form decides how the value is read: under an epoch key, 0 is the position of rem
    // in the enum, while under a clock time it means awake.
    EXPECT_EQ(
        parsePolarHypnogram(QString(R"({"%1": 0})").arg(t.millisecondsSinceEpoch()), reference),
        (PhaseSamples {{t, SleepPhase::rem}}));
}

TEST(OuraHypnogram, one_digit_per_five_minutes)
{
    const DateTime start = DateTime::local(2024, 3, 4, 23, 0);
    // The character at index n starts 5 * n minutes after the start. The digits are Oura's own, 1
    // deep, 2 light, 3 rem and 4 awake, and differ from the sample store's numbers, where light is
    // 1 and deep is 2.
    EXPECT_EQ(parseOuraHypnogram("4321", start),
        (PhaseSamples {{start, SleepPhase::awake},
            {start.add(Duration::minutes(5)), SleepPhase::rem},
            {start.add(Duration::minutes(10)), SleepPhase::light},
            {start.add(Duration::minutes(15)), SleepPhase::deep}}));
    // An unknown character becomes awake rather than being skipped, so later digits keep their
    // place in time.
    EXPECT_EQ(
        parseOuraHypnogram("1x1", start).at(start.add(Duration::minutes(5))), SleepPhase::awake);
    // The longest text accepted; one more character gives an empty map, as the next test shows.
    EXPECT_EQ(parseOuraHypnogram(QString(10000, u'2'), start).size(), 10000u);
}

TEST(HypnogramParsers, empty_null_and_oversized_inputs_give_empty_maps)
{
    const DateTime start = DateTime::local(2024, 3, 4, 23, 0);
    // Covers null and blank text, JSON that is not an object, broken JSON, and a well-formed
    // object whose text is longer than 100000 characters.
    for (const QString &text : {QString(), QString("   "), QString("null"), QString("[1, 2]"),
             QString("{broken"), QString(R"({"a": ")") + QString(100001, u'x') + "\"}"}) {
        EXPECT_TRUE(parseGarminHypnogram(text, start).empty());
        EXPECT_TRUE(parsePolarHypnogram(text, start).empty());
    }
    EXPECT_TRUE(parseOuraHypnogram(QString(10001, u'2'), start).empty());
    // Needs its own check, since unknown characters count as awake and the word would otherwise
    // become four awake entries.
    EXPECT_TRUE(parseOuraHypnogram("null", start).empty());
}

TEST(SleepFromMap, detects_source_prefix_and_parses_the_phase_text)
{
    const DateTime start = DateTime::local(2024, 3, 4, 23, 0);
    auto oura = sleepFromMap({{"integration", "oura"},
        {"sleep.start_time", start.millisecondsSinceEpoch()}, {"sleep.sleep_phase", "2222"}});
    ASSERT_TRUE(oura.isSuccess());
    EXPECT_EQ(oura.value().integration, "oura");
    EXPECT_EQ(oura.value().hypnogram.size(), 4u);
    EXPECT_EQ(oura.value().deviceId, QString());

    // Here both keys carry the source's prefix, and the duration is still found under it.
    auto garmin
        = sleepFromMap({{"garmin.sleep.integration", "garmin"}, {"garmin.sleep.duration", 3600}});
    ASSERT_TRUE(garmin.isSuccess());
    EXPECT_EQ(garmin.value().duration, 3600);

    // Without an integration key the prefix alone does not name the source: the night is "unknown"
    // and the prefixed duration of 5 is not picked up, leaving 0.
    auto unknown = sleepFromMap({{"apple_health.sleep.duration", 5}});
    ASSERT_TRUE(unknown.isSuccess());
    EXPECT_EQ(unknown.value().integration, "unknown");
    EXPECT_EQ(unknown.value().duration, 0);

    // A device id must be text; a number fails the conversion as a whole.
    EXPECT_TRUE(sleepFromMap({{"integration", "oura"}, {"sleep.device_id", 5}}).isFailure());
}

} // namespace
} // namespace velmora
