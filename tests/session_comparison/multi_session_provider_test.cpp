/*
 * Checks TrainingMultiSessionGraphProvider and the free functions beside it that read sample
 * times, build points and averages, and format names. The provider computes its series in
 * generations that land later, so most of its tests note generationsLanded, make a change, wait
 * for the count to rise and then process events; settle, initialized and change wrap that order.
 * Fakes replace the trackball, the chart controllers and the script runner, so no chart is needed.
 * The free functions are called directly and need no waiting.
 */
#include "comparison_fixture.h"
#include "support/wait_until.h"
#include "views/session_comparison/multi_session_graph_menus.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"
#include "views/session_graph/graph/multi_value_graph_menus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::waitUntil;

using test::at;
using test::regular;
using test::sessionMap;

// Waits for the generation a change started and the notification after it.
void settle(TrainingMultiSessionGraphProvider &p, int landedBefore)
{
    // The count must be read before the change. Read afterwards, it could already include the new
    // generation, and this would wait ten seconds and fail. A failed ASSERT leaves this helper
    // only; the calling test carries on.
    ASSERT_TRUE(waitUntil([&] { return p.generationsLanded() > landedBefore; }, 10000));
    QCoreApplication::processEvents();
}

// For calls that do recompute. When ids and colours are unchanged no new run starts, so the test
// of that case calls initialize directly instead of waiting here.
void initialized(TrainingMultiSessionGraphProvider &p, std::vector<ValueMap> sessions,
    std::map<QString, QColor> colors = {})
{
    const int before = p.generationsLanded();
    p.initialize(std::move(sessions), std::move(colors));
    settle(p, before);
}

// Runs any switch that starts a generation and waits for it. The function may use the provider it
// is given or ignore it and tap a menu entry bound to the same provider.
template<typename F> void change(TrainingMultiSessionGraphProvider &p, F f)
{
    const int before = p.generationsLanded();
    f(p);
    settle(p, before);
}

// Records what it is told, so a test can tell no call from a call at pixel 0.
struct FakeTrackball final : MultiSessionTrackball
{
    std::vector<QPointF> shown;
    int hidden = 0;
    void showAtPixel(const QPointF &px) override { shown.push_back(px); }
    void hide() override { ++hidden; }
};

// Pixel x = data x, pixel y = the controller's own tag, so the test sees which converted.
struct FakeController final : MultiSessionSeriesController
{
    explicit FakeController(double tag) : tag(tag) { }
    double tag;
    std::optional<QPointF> pointToPixel(double x, double) override { return QPointF(x, tag); }
};

// Only a and b carry hr; c has speed alone. With the default choice of hr this gives two series,
// and selecting speed adds a third from c.
std::vector<ValueMap> threeHrSessions()
{
    return {sessionMap(
                QStringLiteral("a"), at(8), {regular("hr", 60, [](int i) { return 100.0 + i; })}),
        sessionMap(
            QStringLiteral("b"), at(9), {regular("hr", 30, [](int i) { return 150.0 + i; })}),
        sessionMap(QStringLiteral("c"), at(10), {regular("speed", 20, [](int) { return 10.0; })})};
}

TEST(MultiSessionProvider, initialize_recomputes_only_when_ids_or_colours_change)
{
    TrainingMultiSessionGraphProvider p;
    initialized(p, threeHrSessions(), {{"a", QColor(Qt::red)}});
    ASSERT_TRUE(p.isInitialized());
    const int runs = p.processingRuns();

    // Same ids in another order and the same colours: nothing recomputed.
    auto shuffled = threeHrSessions();
    // Moves c to the front. The ids are the same set, so no run starts, but the provider must
    // still hold the new maps in their new order.
    std::swap(shuffled[0], shuffled[2]);
    p.initialize(shuffled, {{"a", QColor(Qt::red)}});
    EXPECT_EQ(p.processingRuns(), runs);
    EXPECT_EQ(p.sessions()[0][u"id"].toString(), "c") << "the new maps serve the next build";

    struct Case
    {
        const char *what;
        std::vector<ValueMap> sessions;
        std::map<QString, QColor> colors;
    };
    auto twoOnly = threeHrSessions();
    twoOnly.pop_back();
    // The cases share one provider, so each is measured against the state the one before it left.
    // "A session added" is an addition only because the first case dropped c, and in the last case
    // a is already blue, so only b's green is new.
    const std::vector<Case> cases {
        {"a session removed", twoOnly, {{"a", QColor(Qt::red)}}},
        {"a session added", threeHrSessions(), {{"a", QColor(Qt::red)}}},
        {"a colour changed", threeHrSessions(), {{"a", QColor(Qt::blue)}}},
        {"a colour added", threeHrSessions(), {{"a", QColor(Qt::blue)}, {"b", QColor(Qt::green)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = p.processingRuns();
        initialized(p, c.sessions, c.colors);
        EXPECT_EQ(p.processingRuns(), before + 1);
    }
}

TEST(MultiSessionProvider, selects_hr_then_speed_then_pace_by_default)
{
    struct Case
    {
        QStringList variables;
        QStringList selected;
    };
    // The first of hr, speed and pace that is present gets selected, and no more than one. With
    // power and cadence alone nothing is selected, though both are still offered as chips.
    const std::vector<Case> cases {
        {{"hr", "speed", "power"}, {"hr"}},
        {{"speed", "pace"}, {"speed"}},
        {{"pace", "cadence"}, {"pace"}},
        {{"power", "cadence"}, {}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variables.join(",").toStdString());
        std::vector<test::SampleSeries> series;
        for (const QString &v : c.variables)
            series.push_back(regular(v, 5, [](int) { return 1.0; }));
        TrainingMultiSessionGraphProvider p;
        initialized(p, {sessionMap(QStringLiteral("a"), at(8), series)});
        EXPECT_EQ(p.selectedVariables(), c.selected);
        // Chips come in alphabetical order whatever the order in the session: hr, speed, power is
        // offered as hr, power, speed.
        QStringList sorted = c.variables;
        sorted.sort();
        EXPECT_EQ(p.availableChipVariables(), sorted);
    }
}

TEST(MultiSessionProvider, sessions_without_colours_take_the_fallback_palette_and_keys)
{
    std::vector<ValueMap> sessions;
    // Eleven sessions, so that index 10 runs past the end of the palette and returns to its first
    // colour. The one at index 2 has no id and must get a key made from its index.
    for (int i = 0; i < 11; ++i)
        sessions.push_back(sessionMap(i == 2 ? std::nullopt : std::optional(QString::number(i)),
            at(8), {regular("hr", 3, [](int) { return 120.0; })}));
    TrainingMultiSessionGraphProvider p;
    initialized(p, sessions, {{"1", QColor(0xFF123456)}});
    const auto &c = p.sessionColors();
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0], QColor(0xFF2196F3));
    EXPECT_EQ(c[1], QColor(0xFF123456)) << "a given colour wins";
    EXPECT_EQ(c[2], QColor(0xFFFF9800));
    EXPECT_EQ(c[4], QColor(0xFFF44336));
    EXPECT_EQ(c[10], QColor(0xFF2196F3)) << "the eleventh is blue again";
    EXPECT_TRUE(p.earliestTimestamps().count("unknown_session_2"));
    // Series keys count across sessions; names from the type and the variable.
    ASSERT_GE(p.chartSeries().size(), 3u);
    // A key joins session key, variable and a running number, which keeps keys distinct. The name
    // instead uses the session's position counted from one, so index 1 reads "Running 2".
    EXPECT_EQ(p.chartSeries()[0].key, "series_0_hr_0");
    EXPECT_EQ(p.chartSeries()[2].key, "series_unknown_session_2_hr_2");
    EXPECT_EQ(p.chartSeries()[1].name, "Running 2 - Hr");
}

TEST(MultiSessionProvider, earliest_time_comes_from_samples_then_timestamps_then_a_start_time)
{
    // The samples are out of order and spread over two variables: 30 s and 5 s for speed, 10 s for
    // hr. The earliest of all of them, 5 s, must win.
    ValueMap fromSamples = sessionMap(
        QStringLiteral("s"), at(8), {{"speed", {{30, 1.0}, {5, 2.0}}}, {"hr", {{10, 120}}}});
    // No samples here, so the list of timestamps decides: 9:01 beats 9:05 although it comes
    // second, and the text entry is passed over.
    ValueMap fromTimestamps {{"id", "t"}, {"training.integration", "garmin"},
        {"timestamps", ValueList {Value(at(9, 5)), Value(at(9, 1)), Value("x")}}};
    // With neither samples nor timestamps, the start time is looked up under a key that begins
    // with the integration's name.
    ValueMap fromStart {{"id", "u"}, {"integration", "polar"},
        {"polar.training.start_time", at(10).millisecondsSinceEpoch()}};
    ValueMap noIntegration {{"id", "v"}, {"start_time", at(11).millisecondsSinceEpoch()}};
    ValueMap badTime = sessionMap(QStringLiteral("w"), at(12), {{"hr", {{0, 100}}}});
    // Replaces the sample built above. If that one stayed, its time at 0 s would win over the 7 s
    // expected below.
    badTime.insert("garmin.training.hr_samples",
        ValueList {ValueMap {{"time", "later"}, {"value", 100}},
            ValueMap {
                {"time", QString::number(at(12, 0, 7).millisecondsSinceEpoch())}, {"value", 110}}});
    const auto earliest = multiSessionEarliestTimestamps(
        {fromSamples, fromTimestamps, fromStart, noIntegration, badTime});
    EXPECT_EQ(earliest.at("s"), at(8, 0, 5));
    EXPECT_EQ(earliest.at("t"), at(9, 1));
    EXPECT_EQ(earliest.at("u"), at(10));
    EXPECT_FALSE(earliest.count("v")) << "without integration no earliest time";
    EXPECT_EQ(earliest.at("w"), at(12, 0, 7)) << "an unreadable time is skipped";
}

TEST(MultiSessionProvider, sample_time_text_is_read_as_decimal_milliseconds_or_skipped)
{
    const int64_t ms = at(7, 0, 20).millisecondsSinceEpoch();
    struct Case
    {
        QString text;
        std::optional<int64_t> read;
    };
    // Outer blanks, a plus sign and negative values are accepted. 9223372036854775808 is one more
    // than a signed 64-bit integer holds, so it must be skipped, not clamped or wrapped.
    const std::vector<Case> cases {
        {QString::number(ms), ms},
        {QStringLiteral("  ") + QString::number(ms) + QStringLiteral("\t"), ms},
        {u'+' + QString::number(ms), ms},
        {QStringLiteral("-1500"), -1500},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("1.5"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ValueMap s = sessionMap(QStringLiteral("a"), at(7), {});
        s.insert(
            "garmin.training.hr_samples", ValueList {ValueMap {{"time", c.text}, {"value", 130}}});
        // Time of day needs no earliest time. In the other mode a missing one gives no points at
        // all, which would hide whether the text was read.
        const auto points = standardVariablePoints(
            s, "hr", "garmin", "a", TrainingGraphXAxisDisplayMode::timeOfDay, std::nullopt);
        if (!c.read) {
            EXPECT_TRUE(points.empty());
            continue;
        }
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].originalTimestamp->millisecondsSinceEpoch(), *c.read);
    }
}

TEST(MultiSessionProvider, points_in_both_x_modes_skip_what_cannot_be_drawn)
{
    ValueMap s = sessionMap(QStringLiteral("a"), at(7), {});
    // Five items, of which two can be drawn. The others have an unreadable time, a value that is
    // text, or are no map at all. The good ones are listed latest first and must come out sorted
    // by x.
    s.insert("garmin.training.hr_samples",
        ValueList {ValueMap {{"time", QString::number(at(7, 0, 20).millisecondsSinceEpoch())},
                       {"value", 130}},
            ValueMap {{"time", "oops"}, {"value", 120}},
            ValueMap {{"time", QString::number(at(7, 0, 3).millisecondsSinceEpoch() + 900)},
                {"value", 125.5}},
            ValueMap {
                {"time", QString::number(at(7, 0, 9).millisecondsSinceEpoch())}, {"value", "high"}},
            Value(5)});
    const DateTime earliest = at(7);
    const auto fromStart = standardVariablePoints(
        s, "hr", "garmin", "a", TrainingGraphXAxisDisplayMode::timeFromStart, earliest);
    ASSERT_EQ(fromStart.size(), 2u);
    // The sample lies 3.9 s after the start and lands on x 3, not 4.
    EXPECT_EQ(fromStart[0].x, 3) << "whole seconds, truncated";
    EXPECT_EQ(fromStart[0].value, 125.5);
    EXPECT_EQ(fromStart[1].x, 20);
    EXPECT_EQ(fromStart[1].sessionId, "a");
    EXPECT_EQ(*fromStart[1].originalTimestamp, at(7, 0, 20));
    // Without an earliest time there is nothing to count from, so the result is empty rather than
    // measured from some other origin.
    EXPECT_TRUE(standardVariablePoints(
        s, "hr", "garmin", "a", TrainingGraphXAxisDisplayMode::timeFromStart, std::nullopt)
                    .empty());

    const auto ofDay = standardVariablePoints(
        s, "hr", "garmin", "a", TrainingGraphXAxisDisplayMode::timeOfDay, std::nullopt);
    ASSERT_EQ(ofDay.size(), 2u);
    // In this mode x is the clock time in milliseconds, so the 900 ms cut off above are kept.
    EXPECT_EQ(
        ofDay[0].x, double(DateTime::local(2024, 1, 1, 7, 0, 3, 900).millisecondsSinceEpoch()));
}

TEST(MultiSessionProvider, averages_only_where_two_values_share_an_x)
{
    MultiSessionSeriesInput in;
    // Counted from each session's first sample, a has x 0 and 1 and b has x 0 and 2. Only x 0 is
    // shared, so there is one average, (150 + 160) / 2 = 155.
    in.sessions = {sessionMap("a", at(8), {{"hr", {{10, 150}, {11, 140}}}}),
        sessionMap("b", at(9), {{"hr", {{10, 160}, {12, 100}}}})};
    in.earliestTimestamps = multiSessionEarliestTimestamps(in.sessions);
    in.selectedVariables = {"hr"};
    auto avg = averagePoints(in, "hr");
    ASSERT_EQ(avg.size(), 1u);
    EXPECT_EQ(avg[0].x, 0) << "both sessions' earliest sample is 10 s after the start";
    EXPECT_EQ(avg[0].value, 155);
    // An average belongs to no single sample, so it carries no original time.
    EXPECT_FALSE(avg[0].originalTimestamp);

    in.mode = TrainingGraphXAxisDisplayMode::timeOfDay;
    EXPECT_TRUE(averagePoints(in, "hr").empty()) << "different clock times share no x";

    in.mode = TrainingGraphXAxisDisplayMode::timeFromStart;
    in.showAverages = true;
    auto out = generateMultiSessionSeries(in);
    // One series for each of the two sessions, then the average in last place.
    ASSERT_EQ(out.chartSeries.size(), 3u);
    EXPECT_TRUE(out.chartSeries.back().isAverage);
    EXPECT_EQ(out.chartSeries.back().name, "Hr avg");
    EXPECT_NEAR(out.chartSeries.back().color.alphaF(), 0.7, 0.01);
    // The multiple layout fills seriesByVariable and leaves chartSeries empty, and its keys start
    // with the variable instead of "series".
    in.showMultipleGraphs = true;
    out = generateMultiSessionSeries(in);
    ASSERT_EQ(out.seriesByVariable.size(), 1u);
    EXPECT_EQ(out.seriesByVariable[0].second[0].key, "hr_a_0");
    EXPECT_EQ(out.seriesByVariable[0].second[1].key, "hr_b_1");
    EXPECT_TRUE(out.chartSeries.empty());

    in.sessions.pop_back();
    EXPECT_TRUE(averagePoints(in, "hr").empty()) << "one session has no average";
}

TEST(MultiSessionProvider, names_and_display_forms)
{
    // The first letter goes up and the rest go down; blank text comes back unchanged.
    EXPECT_EQ(variableDisplayForm("hr"), "Hr");
    EXPECT_EQ(variableDisplayForm("RUNNING"), "Running");
    EXPECT_EQ(variableDisplayForm("  "), "  ");
    EXPECT_EQ(multiSessionSeriesName(sessionMap("x", at(8), {}), 1, "hr", false), "Running 2 - Hr");
    // Without a training type the name falls back to "Session" and the position counted from one.
    // The last argument marks a script's variable as custom.
    EXPECT_EQ(multiSessionSeriesName(ValueMap {{"id", "x"}}, 1, "hr", false), "Session 2 - Hr");
    EXPECT_EQ(multiSessionSeriesName(ValueMap {{"id", "x"}}, 0, "watts", true),
        "Session 1 - Watts (Custom)");
    // 3725 s is 1 h, 2 min and 5 s. Hours do not roll over into days, so 360000 s reads as 100
    // hours. Pace is in minutes, and the half in 5.5 becomes 30 s.
    EXPECT_EQ(formatElapsedHms(3725), "01:02:05");
    EXPECT_EQ(formatElapsedHms(360000), "100:00:00");
    EXPECT_EQ(formatPaceValue(5.5), "05:30");
}

TEST(MultiSessionProvider, a_newer_generation_wins_over_one_started_before_it)
{
    TrainingMultiSessionGraphProvider p;
    const int before = p.generationsLanded();
    p.initialize(threeHrSessions(), {});
    // Started at once after the first: the first's answer must not land after it.
    p.toggleVariable("speed");
    p.setVariableAxisSide("speed", TrainingGraphYAxisSide::right);
    settle(p, before);
    ASSERT_TRUE(waitUntil([&] { return !p.isLoading(); }, 10000));
    // Gives a late answer from an older generation the chance to arrive, so the exact count below
    // would show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(p.generationsLanded(), before + 1) << "the older generations were dropped";
    QStringList drawn;
    for (const auto &s : p.chartSeries())
        drawn << s.variable + "@" + s.yAxis;
    // The hr of a and b, then the speed of c on the right-hand axis: the state after all three
    // calls, not after the first.
    EXPECT_EQ(drawn, (QStringList {"hr@primaryYAxis", "hr@primaryYAxis", "speed@secondaryYAxis"}));
}

TEST(MultiSessionProvider, shows_the_trackball_for_an_outside_time_under_ten_seconds)
{
    TrainingMultiSessionGraphProvider p;
    // "a" is a substring of "ab": each series must convert with its own controller.
    initialized(p,
        {sessionMap("ab", at(8), {regular("hr", 30, [](int) { return 100.0; })}),
            sessionMap("a", at(9), {{"hr", {{0, 120}, {20, 130}}}})});
    auto trackball = std::make_shared<FakeTrackball>();
    p.registerTrackball(TrainingMultiSessionGraphProvider::kSingleTrackballKey, trackball);
    ASSERT_EQ(p.chartSeries().size(), 2u);
    p.registerChartController(p.chartSeries()[0].key, std::make_shared<FakeController>(1));
    p.registerChartController(p.chartSeries()[1].key, std::make_shared<FakeController>(2));
    struct Case
    {
        double offsetSeconds;
        bool shown;
        double x;
    };
    // The nearest sample counts, and only if it is less than ten seconds away. 9.9 s is nearer to
    // 0 than to 20, and 10.1 s is nearer to 20. 30.0 s and -10.0 s are exactly ten seconds off and
    // show nothing.
    const std::vector<Case> cases {{0.0, true, 0}, {9.9, true, 0}, {10.1, true, 20},
        {29.9, true, 20}, {30.0, false, 0}, {-10.0, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        // Emptied for each case, so the size check below counts this call alone.
        trackball->shown.clear();
        const DateTime t = at(9).add(Duration::milliseconds(int64_t(c.offsetSeconds * 1000)));
        EXPECT_EQ(p.showTrackballAtTimestamp("a", t), c.shown);
        ASSERT_EQ(trackball->shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(trackball->shown[0].x(), c.x);
            EXPECT_EQ(trackball->shown[0].y(), 2) << "converted by session a's own series";
        }
    }
    p.hideTrackball();
    EXPECT_EQ(trackball->hidden, 1);
}

TEST(MultiSessionProvider, each_chart_of_the_multiple_layout_shows_its_own_variable)
{
    TrainingMultiSessionGraphProvider p;
    initialized(p,
        {sessionMap("a", at(8),
            {regular("hr", 30, [](int) { return 100.0; }),
                regular("speed", 30, [](int) { return 10.0; })})});
    // hr is selected by default, so this adds speed as the second variable before the layout is
    // split.
    change(p, [](auto &q) { q.toggleVariable("speed"); });
    change(p, [](auto &q) { q.toggleMultipleGraphs(); });
    ASSERT_EQ(p.seriesByVariable().size(), 2u);
    auto hr = std::make_shared<FakeTrackball>();
    auto speed = std::make_shared<FakeTrackball>();
    p.registerTrackball(TrainingMultiSessionGraphProvider::trackballKeyFor("hr"), hr);
    p.registerTrackball(TrainingMultiSessionGraphProvider::trackballKeyFor("speed"), speed);
    // In this layout the number in the key starts again for each variable, so both keys end in 0.
    p.registerChartController("hr_a_0", std::make_shared<FakeController>(1));
    p.registerChartController("speed_a_0", std::make_shared<FakeController>(2));
    // One call moves both trackballs. 8:00:12 is x 12 in each chart, and the second coordinate
    // shows which controller converted it.
    EXPECT_TRUE(p.showTrackballAtTimestamp("a", at(8, 0, 12)));
    ASSERT_EQ(hr->shown.size(), 1u);
    ASSERT_EQ(speed->shown.size(), 1u);
    EXPECT_EQ(hr->shown[0], QPointF(12, 1));
    EXPECT_EQ(speed->shown[0], QPointF(12, 2));
}

// Offers a single script. It returns the session with a list of samples added under the script's
// own name.
class StandInScripts final : public SessionScriptRunner
{
public:
    QStringList sessionScriptNames() override { return {"watts"}; }
    std::optional<ValueMap> evaluate(const QString &name, const ValueMap &session) override
    {
        ValueMap out = session;
        const int64_t start = session[u"garmin.training.start_time"].toInt();
        // Two usable samples, the later one first and the earlier one with its time as text. The
        // rest must be skipped: a value that is text, an item that is no map, and a time that is
        // not a whole number.
        out.insert(name,
            ValueList {ValueMap {{"time", start + 2000}, {"value", 200}},
                ValueMap {{"time", QString::number(start)}, {"value", 180}},
                ValueMap {{"time", start + 1000}, {"value", "n/a"}}, Value("junk"),
                ValueMap {{"time", 1.5}, {"value", 1}}});
        return out;
    }
};

TEST(MultiSessionProvider, a_session_script_is_offered_by_name_and_drawn_once_selected)
{
    TrainingMultiSessionGraphProvider p(std::make_shared<StandInScripts>());
    initialized(p,
        {sessionMap("a", at(8), {regular("hr", 5, [](int) { return 100.0; })}),
            sessionMap("b", at(9), {regular("hr", 5, [](int) { return 110.0; })})});
    // Script names arrive on their own, apart from the generation already waited for, and the
    // menus must be built after them to contain the Watts entry.
    ASSERT_TRUE(waitUntil([&] { return p.sessionScripts() == QStringList {"watts"}; }, 10000));
    QCoreApplication::processEvents();
    auto menus = buildMultiSessionGraphMenus(p);
    ASSERT_NE(findMenuEntry(menus, "Variables/Watts/Left"), nullptr)
        << menuOutline(menus).join("\n").toStdString();
    change(p, [&](auto &) { findMenuEntry(menus, "Variables/Watts/Right")->onTap(); });
    // Four series are hr and watts for both sessions. The generation just waited for need not hold
    // the script's results yet, so the count itself is awaited.
    ASSERT_TRUE(waitUntil([&] { return p.chartSeries().size() == 4; }, 10000));
    EXPECT_TRUE(p.availableChipVariables().contains("watts"));
    EXPECT_EQ(p.sideOf("watts"), TrainingGraphYAxisSide::right);
    EXPECT_EQ(p.variableColors().at("watts"), QColor(0xFFE91E63))
        << "seven colours, one variable available: index 6";
    // Series run session by session, so index 1 is the script of the first session, not the hr of
    // the second.
    const MultiSessionSeries &script = p.chartSeries()[1];
    EXPECT_EQ(script.name, "Running 1 - Watts (Custom)");
    ASSERT_EQ(script.points.size(), 2u) << "a value that is no number and a bad item skipped";
    EXPECT_EQ(script.points[0].x, 0);
    EXPECT_EQ(script.points[1].value, 200);
    // Both sessions have script values at x 0 and 2, so an average would be possible by the
    // shared-x rule; scripts must be left out all the same.
    change(p, [](auto &q) { q.toggleShowAverages(); });
    for (const auto &s : p.chartSeries())
        EXPECT_FALSE(s.isAverage && s.variable == "watts") << "no average of a script";
}

TEST(MultiSessionProvider, menus_follow_the_state_and_call_the_switches)
{
    TrainingMultiSessionGraphProvider p;
    initialized(p, {sessionMap("a", at(8), {regular("hr", 5, [](int) { return 1.0; })})});
    auto menus = buildMultiSessionGraphMenus(p);
    EXPECT_EQ(menuOutline(menus),
        (QStringList {"X-Axis", "  ✓ Time from Start", "  Time of Day", "Variables", "  ✓ Hr",
            "    ✓ Left", "    Right", "    None", "Layout", "  ✓ Single Graph",
            "  Multiple Graphs", "Options"}))
        << "one session: no averages";
    const auto more = buildMultiSessionOverflowMenu(p);
    EXPECT_EQ(more.size(), 3u);
    // Entries are found by plain label, without the tick shown in the outline. The menus are built
    // once and reused: their entries act on the live provider even after its state has moved on.
    change(p, [&](auto &) { findMenuEntry(menus, "Variables/Hr/Right")->onTap(); });
    EXPECT_EQ(p.sideOf("hr"), TrainingGraphYAxisSide::right);
    change(p, [&](auto &) { findMenuEntry(menus, "Variables/Hr/None")->onTap(); });
    EXPECT_TRUE(p.selectedVariables().isEmpty());
    EXPECT_EQ(p.sideOf("hr"), TrainingGraphYAxisSide::right) << "the side stays";
    // This mode is already active, yet choosing it must still land a generation, or change would
    // time out and fail.
    change(p, [&](auto &) { findMenuEntry(menus, "X-Axis/Time from Start")->onTap(); });

    TrainingMultiSessionGraphProvider empty;
    // A session without samples still initialises. Index 4 is the line after the x-axis heading,
    // its two modes and the Variables heading.
    initialized(empty, {sessionMap("a", at(8), {})});
    EXPECT_EQ(
        menuOutline(buildMultiSessionGraphMenus(empty))[4], "  No variables available (disabled)");
}

} // namespace
} // namespace velmora
