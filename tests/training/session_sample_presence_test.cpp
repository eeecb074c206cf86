/*
 * Checks how a session answers questions about its contents from the laps of its segments, and how
 * a threshold line is compared and written to a map. The session tests start from
 * sessionWithSegments, whose laps hold no samples, then fill a single sample map and ask again.
 * The threshold tests build their lines in place. No state is shared between tests, so they can
 * run in any order.
 */
#include "stores/training/model/training_session.h"
#include "stores/training/models/threshold_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

DateTime atSessionSamplePresence(int64_t s)
{
    return DateTime::fromSecondsSinceEpoch(s, true);
}

// Gives segment i the id "seg" plus i and two laps, "a" plus i and "b" plus i, covering seconds 0
// to 50 and 50 to 100. The first segment is "running" and later ones are "cycling", whatever type
// the session itself gets. Zero segments leave the session without laps.
TrainingSession sessionWithSegments(
    int segments, const QString &type = QStringLiteral("multisport"))
{
    TrainingSession s("s", type, "fit", DateTime::fromLocalDate(QDate(2024, 5, 1)),
        atSessionSamplePresence(0), atSessionSamplePresence(100), Duration::seconds(100));
    for (int i = 0; i < segments; ++i) {
        TrainingSubSession segment(QStringLiteral("seg%1").arg(i), atSessionSamplePresence(0),
            atSessionSamplePresence(100), Duration::seconds(100));
        segment.type = i == 0 ? QStringLiteral("running") : QStringLiteral("cycling");
        segment.laps = {Lap(QStringLiteral("a%1").arg(i), atSessionSamplePresence(0),
                            atSessionSamplePresence(50), Duration::seconds(50)),
            Lap(QStringLiteral("b%1").arg(i), atSessionSamplePresence(50),
                atSessionSamplePresence(100), Duration::seconds(50))};
        s.sessions.push_back(segment);
    }
    return s;
}

TEST(SessionSamplePresenceTest, EachKindIsFoundInAnyLapAndOnlySomeKindsCountAsAny)
{
    // One row per sample kind: `fill` puts a single entry into a lap, `has` is the member function
    // that must find it, and `countsAsAny` says whether hasAnySamples() must report it too.
    struct Case
    {
        const char *kind;
        std::function<void(Lap &)> fill;
        bool (TrainingSession::*has)() const;
        bool countsAsAny;
    };
    const Case cases[] = {
        {"hr", [](Lap &l) { l.hrSamples[atSessionSamplePresence(1)] = 120; },
            &TrainingSession::hasHrSamples, true},
        {"speed", [](Lap &l) { l.speedSamples[atSessionSamplePresence(1)] = 10.0; },
            &TrainingSession::hasSpeedSamples, true},
        {"power", [](Lap &l) { l.powerSamples[atSessionSamplePresence(1)] = 200.0; },
            &TrainingSession::hasPowerSamples, true},
        {"cadence", [](Lap &l) { l.cadenceSamples[atSessionSamplePresence(1)] = 90.0; },
            &TrainingSession::hasCadenceSamples, true},
        {"altitude", [](Lap &l) { l.altitudeSamples[atSessionSamplePresence(1)] = 12.0; },
            &TrainingSession::hasAltitudeSamples, true},
        {"distance", [](Lap &l) { l.distanceSamples[atSessionSamplePresence(1)] = 5.0; },
            &TrainingSession::hasDistanceSamples, true},
        {"time", [](Lap &l) { l.timeSamples[atSessionSamplePresence(1)] = 1.0; },
            &TrainingSession::hasTimeSamples, true},
        {"position",
            [](Lap &l) {
                l.positionSamples[atSessionSamplePresence(1)] = GeoPosition {60, 24};
            },
            &TrainingSession::hasPositionSamples, true},
        {"pace", [](Lap &l) { l.paceSamples[atSessionSamplePresence(1)] = 5.0; },
            &TrainingSession::hasPaceSamples, false},
        // An entry without a value still makes the map non-empty.
        {"hr without value", [](Lap &l) { l.hrSamples[atSessionSamplePresence(1)] = std::nullopt; },
            &TrainingSession::hasHrSamples, true},
    };
    for (const Case &c : cases) {
        TrainingSession s = sessionWithSegments(2);
        // Asked before filling, so that the later true can come only from the one entry added.
        EXPECT_FALSE((s.*c.has)()) << c.kind;
        // With two segments this is lap "b1", so a search that stops at the first segment or at
        // the first lap of each would miss the entry.
        c.fill(s.sessions.back().laps.back()); // the very last lap
        EXPECT_TRUE((s.*c.has)()) << c.kind;
        EXPECT_EQ(s.hasAnySamples(), c.countsAsAny) << c.kind;
    }
    TrainingSession effortOnly = sessionWithSegments(1);
    // Effort scores, like pace, do not make hasAnySamples() true when they are the only samples.
    effortOnly.sessions[0].laps[0].effortScoreSamples[atSessionSamplePresence(1)] = 3.0;
    EXPECT_FALSE(effortOnly.hasAnySamples());
}

TEST(SessionSamplePresenceTest, LapsAndSessionType)
{
    // Without segments there is nothing to take a type from, so the session's own type is
    // returned.
    const TrainingSession none = sessionWithSegments(0, QStringLiteral("running"));
    EXPECT_TRUE(none.getLaps().empty());
    EXPECT_FALSE(none.hasAnySamples());
    EXPECT_EQ(none.sessionType(), QStringLiteral("running"));

    // The session's own type is "multisport" here, yet the answer is "running": a single segment
    // decides the type. With two segments the session's own type counts again.
    const TrainingSession one = sessionWithSegments(1);
    EXPECT_EQ(one.sessionType(), QStringLiteral("running"));

    const TrainingSession two = sessionWithSegments(2);
    EXPECT_EQ(two.sessionType(), QStringLiteral("multisport"));
    const auto laps = two.getLaps();
    // Two segments of two laps each. ASSERT stops the test on a wrong size, before the indexing
    // below could run past the end.
    ASSERT_EQ(laps.size(), 4u);
    EXPECT_EQ(laps[0]->id, QStringLiteral("a0"));
    EXPECT_EQ(laps[1]->id, QStringLiteral("b0"));
    EXPECT_EQ(laps[2]->id, QStringLiteral("a1"));
    // getLaps() returns pointers into the session, in segment order and then lap order. They stay
    // valid only while the session lives and its lists are not changed.
    EXPECT_EQ(laps[3], &two.sessions[1].laps[1]); // shared, not copied
}

TEST(ThresholdLineTest, IdentityIsTheIdAlone)
{
    ThresholdLine a {.id = "1", .label = "LT", .value = 170, .variable = "hr"};
    // Differs from `a` in label, value and variable but shares the id, while `c` shares those
    // three and differs in the id.
    ThresholdLine b {.id = "1", .label = "other", .value = 150, .variable = "power"};
    ThresholdLine c {.id = "2", .label = "LT", .value = 170, .variable = "hr"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, c);
    const std::vector<ThresholdLine> lines {c, b};
    // std::find uses ==, so it passes over `c` and stops at `b`, although `b` has another label
    // and value than `a`.
    EXPECT_NE(std::find(lines.begin(), lines.end(), a), lines.end());
}

TEST(ThresholdLineTest, MapFormCarriesStyleIndexAndArgbColour)
{
    struct Case
    {
        LineStyle style;
        int64_t index;
    };
    // The indices are written out as numbers and not cast from the enum, so a change in the stored
    // index of a style shows up here.
    for (const Case &c :
        {Case {LineStyle::solid, 0}, Case {LineStyle::dashed, 1}, Case {LineStyle::dotted, 2}}) {
        ThresholdLine line {.id = "7",
            .label = "FTP",
            .value = 250.5,
            .color = 0xFF336699,
            .variable = "power",
            .isAlertEnabled = true,
            .lineStyle = c.style};
        const ValueMap map = line.toMap();
        EXPECT_EQ(map.keys(),
            (QStringList {
                "id", "label", "value", "color", "variable", "isAlertEnabled", "lineStyle"}));
        // The expected key list above is compared in order as well as in content; from here on the
        // values are checked one by one.
        EXPECT_EQ(map["lineStyle"].toInt(), c.index);
        // 0xFF336699 is 4281558681, more than a signed 32-bit integer can hold. Read back as a
        // negative number, it would give -1 after the shift and not 0xFF.
        EXPECT_EQ(map["color"].toInt() >> 24, 0xFF);
        EXPECT_EQ(map["color"].toInt() & 0xFFFFFF, 0x336699);
        EXPECT_DOUBLE_EQ(map["value"].toDouble(), 250.5);
        EXPECT_TRUE(map["isAlertEnabled"].toBool());
    }
}

} // namespace
} // namespace velmora
