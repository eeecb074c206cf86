/*
 * Checks the rules that turn query rows into one number and that number into text, colour and
 * error state, with hand-made rows and readers and no database. The pure functions are tested with
 * tables of cases that share one loop. The controller tests use a reader closure whose shared flag
 * switches it from success to failure between two fetches. Language is shared state: the test that
 * switches it to Finnish sets English again before it ends.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/l10n/app_localizations.h"
#include "kit/ui_kit/velmora_widgets/circular_progress/circular_progress_widget.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_data.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_widget.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/widget_models/value_formatting.h"
#include "support/wait_until.h"
#include "views/widget_kinds/progress/progress_bar_controller.h"
#include "views/widget_kinds/progress/progress_bar_editor.h"
#include "views/widget_kinds/query/text_query_widget_with_query.h"
#include "widget_kind_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::kindWidget;
using test::waitUntil;

const QString kKey = QStringLiteral("training.distance");

// Every row falls in 2024 at 09:00 local time, so cases differ only in day and value. The value
// may be a null, a text or a map as well as a number.
ValueMap dayRow(int month, int day, Value value)
{
    return ValueMap {{"date", DateTime::local(2024, month, day, 9)}, {kKey, std::move(value)}};
}

// Monday 4 March (5), Wednesday 6 March (3), Monday 11 March (10).
const QueryRows kValueKindsMarch {dayRow(3, 4, 5), dayRow(3, 6, 3), dayRow(3, 11, 10)};

// Rows are first added up within each period, and the calculation then runs over those totals. By
// week the totals are 5 + 3 = 8 and 10, so the minimum is 8 and the average 9; by day the average
// is 18 / 3 = 6; by month there is one total, 18. Sum and cumulative come to 18 whatever the
// period.
TEST(QueryValueResult, MarchRowsUnderEachPeriodAndCalculation)
{
    using CT = CalculationType;
    using TT = CalculationTimeType;
    struct Case
    {
        CT type;
        TT period;
        double expected;
    };
    const std::vector<Case> cases {
        {CT::max, TT::daily, 10},
        {CT::max, TT::weekly, 10},
        {CT::max, TT::monthly, 18},
        {CT::min, TT::daily, 3},
        {CT::min, TT::weekly, 8},
        {CT::min, TT::monthly, 18},
        {CT::average, TT::daily, 6},
        {CT::average, TT::weekly, 9},
        {CT::average, TT::monthly, 18},
        {CT::sum, TT::daily, 18},
        {CT::sum, TT::weekly, 18},
        {CT::sum, TT::monthly, 18},
        {CT::cumulative, TT::daily, 18},
        {CT::cumulative, TT::weekly, 18},
        {CT::cumulative, TT::monthly, 18},
    };
    for (const Case &c : cases) {
        auto r = computeTextQueryResult(kValueKindsMarch, {kKey, c.type, c.period});
        ASSERT_TRUE(r) << r.error().message.toStdString();
        EXPECT_DOUBLE_EQ(r.value().resultValue, c.expected)
            << enumName(c.type).toStdString() << " " << enumName(c.period).toStdString();
        // The count is of the rows used, not of the periods, so it stays 3 even when a month makes
        // one total.
        EXPECT_EQ(r.value().itemCountForResult, 3);
    }
}

// Pins down what a row adds to the total and to the count, which are separate: a null adds to
// neither, a text only to the count.
TEST(QueryValueResult, ValuesOfOtherKinds)
{
    struct Case
    {
        const char *name;
        QueryRows rows;
        QueryValueMetric metric;
        double value;
        int64_t count;
    };
    // In the first case the two days are next to each other but in different months, so the
    // maximum is 6; a single group would give 10. The map case adds 2 + 3 = 5 and still counts as
    // one row.
    const std::vector<Case> cases {
        {"31 January and 1 February are two months", {dayRow(1, 31, 4), dayRow(2, 1, 6)},
            {kKey, CalculationType::max, CalculationTimeType::monthly}, 6, 2},
        {"a null neither adds nor counts", {dayRow(3, 4, 5), dayRow(3, 5, Value())},
            {kKey, CalculationType::sum, CalculationTimeType::daily}, 5, 1},
        {"a text counts and adds nothing", {dayRow(3, 4, 5), dayRow(3, 5, "n/a")},
            {kKey, CalculationType::sum, CalculationTimeType::daily}, 5, 2},
        {"a map adds its numbers", {dayRow(3, 4, ValueMap {{"a", 2}, {"b", 3}})},
            {kKey, CalculationType::sum, CalculationTimeType::daily}, 5, 1},
        {"no rows give 0", {}, {kKey, CalculationType::average, CalculationTimeType::weekly}, 0, 0},
    };
    for (const Case &c : cases) {
        auto r = computeTextQueryResult(c.rows, c.metric);
        ASSERT_TRUE(r) << c.name;
        EXPECT_DOUBLE_EQ(r.value().resultValue, c.value) << c.name;
        EXPECT_EQ(r.value().itemCountForResult, c.count) << c.name;
    }
    // A value without any date the date rule finds fails the computation.
    EXPECT_FALSE(computeTextQueryResult({ValueMap {{kKey, 3}}}, {kKey}));
}

// A narrow tile's count line is cut after a whole word ("(4 data…"), never inside one, and
// reads whole on hover; a wide one shows it whole with no tooltip.
TEST(QueryValueWidget, ANarrowCountLineIsCutAfterAWordAndWholeOnHover)
{
    // Whether 90 or 120 pixels hold the line depends on the font, so the loop accepts either
    // outcome and checks that the tooltip fits it. The fixed expectations follow after the loop.
    for (const int width : {90, 120, 400}) {
        SCOPED_TRACE(width);
        QueryValueWidget view(4.0, QString(), "T", 4, false);
        view.resize(width, 96);
        view.show(); // as a tile's is: its size is then its own
        const QString line = view.dataPointsText();
        const QString shown = view.shownDataPointsText();
        // Nothing was cut, so a tooltip would only repeat the line and must be absent.
        if (shown == line) {
            EXPECT_TRUE(view.toolTip().isEmpty());
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026"))) << shown.toStdString();
        // Drops the ellipsis, which is one character. What is left must be followed by a space in
        // the full line: "(4 data" passes because the line goes on with " points)", while "(4 da"
        // would fail.
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(line.startsWith(kept + QLatin1Char(' ')))
            << "cut inside a word: " << shown.toStdString();
        EXPECT_EQ(view.toolTip(), line);
    }
    QueryValueWidget wide(4.0, QString(), "T", 4, false);
    wide.resize(400, 96);
    EXPECT_EQ(wide.shownDataPointsText(), wide.dataPointsText());
    // Guards against the loop passing only because no width was small enough to cut the line.
    QueryValueWidget narrow(4.0, QString(), "T", 4, false);
    narrow.resize(100, 96);
    EXPECT_NE(narrow.shownDataPointsText(), narrow.dataPointsText()) << "100 px holds it whole";
}

// Covers the texts for a missing value, for one decimal, and for counts and goals in two
// languages.
TEST(QueryValueWidget, ValueTexts)
{
    EXPECT_EQ(queryValueText(std::nullopt, kKey, false), "--");
    EXPECT_EQ(queryValueText(12.345, QString(), false), "12.3");
    EXPECT_EQ(queryValueDataPointsText(3), "(3 data points)");
    // With neither value nor count the view shows "--" and leaves the count line empty instead of
    // showing a zero.
    QueryValueWidget view(std::nullopt, "", "T", std::nullopt, false);
    EXPECT_EQ(view.valueText(), "--");
    EXPECT_TRUE(view.dataPointsText().isEmpty());
    view.setState(7.0, QString(), 2, false);
    EXPECT_EQ(view.valueText(), "7.0");
    EXPECT_EQ(view.dataPointsText(), "(2 data points)");

    // In Finnish: the count's own form, a decimal comma, the goal bar's thousands.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
    // The view gets no new state after the language switch, yet it answers in Finnish, so its
    // texts must not be frozen when setState runs.
    EXPECT_EQ(view.dataPointsText(), QString::fromUtf8("(2 datapistettä)"));
    EXPECT_EQ(queryValueDataPointsText(1), QString::fromUtf8("(1 datapiste)"));
    EXPECT_EQ(view.valueText(), "7,0");
    EXPECT_EQ(progressValuesText(804200, 100000), "804,2k / 100,0k");
    // The language is shared by the whole process. The checks since the switch are EXPECT, not
    // ASSERT, so a mismatch there still reaches this line and later tests run in English.
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
    EXPECT_EQ(progressValuesText(804200, 100000), "804.2k / 100.0k");
    // A distance goal reads in kilometres with its unit.
    EXPECT_EQ(progressValuesText(0, 100000, "training.distance"), "0 / 100 km");
    // With a distance metric the metres are divided by 1000 and a whole number drops its decimal:
    // 42300 of 10000 reads 42.3 of 10 km. Without a metric, as above, thousands are shortened with
    // a k.
    EXPECT_EQ(progressValuesText(42300, 10000, "training.distance"), "42.3 / 10 km");
    EXPECT_EQ(progressValuesText(12, 60, "training.duration"), "12 / 60");
}

// Follows the controller through no query, a good one, a failed one and an unknown metric. The
// background work is declared first, so it is destroyed after the controllers that point at it.
TEST(QueryValueController, KeysWithoutAQueryAndFailures)
{
    BackgroundWork work;
    // Both values are atomic because the reader may run on another thread, and shared so that they
    // live as long as any copy of the closure.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto fail = std::make_shared<std::atomic<bool>>(false);
    MetricQueryReaders readers;
    readers.training = [calls, fail](const MetricReadRequest &) -> Result<QueryRows> {
        ++*calls;
        if (*fail)
            return Failure("store closed");
        return QueryRows {};
    };
    // An empty key and a key without domain run no query and show no value.
    for (const QString &key : {QString(""), QString(".x")}) {
        TextQueryWidgetController c(
            kindWidget("q", key, std::make_shared<StatCardPresentation>()), readers, &work);
        c.updateWidget(c.widget());
        // Lets a query that was started by mistake run, so the call count checked after the loop
        // is meaningful.
        QCoreApplication::processEvents();
        EXPECT_FALSE(c.result()) << key.toStdString();
        EXPECT_FALSE(c.isLoading());
    }
    EXPECT_EQ(calls->load(), 0);
    // Another presentation computes with sum and daily.
    TextQueryWidgetController other(
        kindWidget("q", kKey, std::make_shared<TablePresentation>()), readers, &work);
    other.updateWidget(other.widget());
    // The table presentation carries no calculation for a single value, so the controller falls
    // back to sum and daily.
    EXPECT_EQ(other.metric(),
        (QueryValueMetric {kKey, CalculationType::sum, CalculationTimeType::daily}));
    // The first fetch must be over before the flag changes, or it could be the one that fails and
    // the second fetch would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !other.isLoading(); }));
    *fail = true;
    other.fetchData();
    ASSERT_TRUE(waitUntil([&] { return !other.isLoading(); }));
    EXPECT_TRUE(other.hasError());
    EXPECT_EQ(other.errorMessage(), TextQueryWidgetController::kFailedMessage);
    // A failed fetch also clears the earlier result, so no old number is left beside the error.
    EXPECT_FALSE(other.result());
    // A metric the catalogue does not know is a failure of the query, shown the same way.
    *fail = false;
    // The reader is set to succeed again, so the error expected here can come only from the
    // metric's name.
    TextQueryWidgetController unknown(
        kindWidget("q", "training.no_such_metric", std::make_shared<StatCardPresentation>()),
        readers, &work);
    unknown.updateWidget(unknown.widget());
    ASSERT_TRUE(waitUntil([&] { return !unknown.isLoading(); }));
    EXPECT_TRUE(unknown.hasError());
    EXPECT_EQ(unknown.errorMessage(), TextQueryWidgetController::kFailedMessage);
}

// Rows here have no date, and none is needed: this calculation does not group by period, unlike
// the one for the query value.
TEST(ProgressBarValue, CalculationsOverRows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto rows = [](std::vector<Value> values) {
        QueryRows out;
        for (auto &v : values)
            out.push_back(ValueMap {{kKey, v}});
        return out;
    };
    struct Case
    {
        const char *name;
        QueryRows rows;
        CalculationType type;
        double expected;
    };
    // Cumulative treats a single row apart: it takes a plain number as it is and gives 0 for a
    // map, a NaN or a text. With several rows it adds them, 2 + 3 = 5. The average divides by the
    // values present, so 2, null and 4 give 6 / 2 = 3, and a maximum with no value at all is 0.
    const std::vector<Case> cases {
        {"cumulative of one row", rows({7}), CalculationType::cumulative, 7},
        {"cumulative of one map", rows({ValueMap {{"a", 3}, {"b", 4}}}),
            CalculationType::cumulative, 0},
        {"sum of one map", rows({ValueMap {{"a", 3}, {"b", 4}}}), CalculationType::sum, 7},
        {"cumulative of one NaN", rows({nan}), CalculationType::cumulative, 0},
        {"cumulative of one text", rows({"7"}), CalculationType::cumulative, 0},
        {"cumulative of rows sums", rows({2, 3}), CalculationType::cumulative, 5},
        {"cumulative of none", {}, CalculationType::cumulative, 0},
        {"average skips the null", rows({2, Value(), 4}), CalculationType::average, 3},
        {"min", rows({2, Value(), 4}), CalculationType::min, 2},
        {"max", rows({2, 9, 4}), CalculationType::max, 9},
        {"max of nothing", rows({Value()}), CalculationType::max, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(progressValueForRows(c.rows, kKey, c.type), c.expected) << c.name;
}

// The bar and the ring must agree on colour and percentage for the same current value, target and
// limit, so each case runs through both.
TEST(ProgressBarScale, RatioColourAndTexts)
{
    const QColor red(0xF4, 0x43, 0x36), orange(0xFF, 0x98, 0x00), green(0x4C, 0xAF, 0x50),
        lightGreen(0x8B, 0xC3, 0x4A), yellow(0xFF, 0xEB, 0x3B);
    struct Case
    {
        double current, target;
        std::optional<LimitType> limit;
        QColor color;
        QString values, percent;
    };
    // The limit turns the scale round: full is green for moreThan and red for lessThan. For
    // example 45 of 60 is a ratio of 0.75, orange under lessThan, while 30 of 100 is already
    // orange under moreThan. A target of 0 counts as a ratio of 0, which is red for moreThan and
    // green for lessThan.
    const std::vector<Case> cases {
        {12500, 10000, LimitType::moreThan, green, "12.5k / 10.0k", "125%"},
        {45, 60, LimitType::lessThan, orange, "45 / 60", "75%"},
        {20, 60, LimitType::lessThan, green, "20 / 60", "33%"},
        {60, 60, LimitType::lessThan, red, "60 / 60", "100%"},
        {30, 100, LimitType::moreThan, orange, "30 / 100", "30%"},
        {24.4, 100, LimitType::moreThan, red, "24.4 / 100", "24%"},
        {80, 100, std::nullopt, lightGreen, "80 / 100", "80%"},
        {60, 100, LimitType::lessThan, yellow, "60 / 100", "60%"},
        {5, 0, LimitType::moreThan, red, "5 / 0", "0%"},
        {5, 0, LimitType::lessThan, green, "5 / 0", "0%"},
    };
    for (const Case &c : cases) {
        ProgressBarWidget bar(c.current, c.target, c.limit);
        EXPECT_EQ(bar.fillColor(), c.color) << c.values.toStdString();
        EXPECT_EQ(bar.valuesText(), c.values);
        EXPECT_EQ(bar.percentageText(), c.percent);
        CircularProgressWidget ring(c.current, c.target, c.limit, true, 120, 12);
        EXPECT_EQ(ring.progressColor(), c.color);
        EXPECT_EQ(ring.percentageText(), c.percent);
    }
    // A NaN target must not reach the drawing code as a NaN ratio; it counts as no progress.
    EXPECT_DOUBLE_EQ(progressRatio(1, std::numeric_limits<double>::quiet_NaN()), 0);
}

// Runs a good fetch, then a failing one, then a widget without a metric, all through the same
// reader.
TEST(ProgressBarController, MissingSettingsAndFailures)
{
    BackgroundWork work;
    auto fail = std::make_shared<std::atomic<bool>>(false);
    MetricQueryReaders readers;
    readers.training = [fail](const MetricReadRequest &) -> Result<QueryRows> {
        if (*fail)
            return Failure("store closed");
        return QueryRows {
            ValueMap {{"training.start_time", DateTime::local(2024, 3, 2)}, {kKey, 30.0}}};
    };
    auto goal = std::make_shared<ProgressBarPresentation>(
        ProgressBarPresentation {}.copyWith({.target = 100.0}));
    ProgressBarController c(kindWidget("p", kKey, goal), readers, &work);
    c.updateWidget(c.widget());
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }));
    EXPECT_DOUBLE_EQ(c.currentValue(), 30);
    // Progress is the value over the target: 30 / 100 = 0.3.
    EXPECT_DOUBLE_EQ(c.progress(), 0.3);
    *fail = true;
    c.fetchData();
    ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }));
    EXPECT_TRUE(c.hasError());
    EXPECT_EQ(c.errorMessage(), ProgressBarController::kFailedMessage);
    // After a failure the value goes back to 0, so the 30 of the first fetch is not shown as if it
    // were current.
    EXPECT_DOUBLE_EQ(c.currentValue(), 0);
    // A document without a metric queries nothing and keeps its values.
    ProgressBarController none(kindWidget("p2", QString(), goal), readers, &work);
    none.updateWidget(none.widget());
    // Checked straight after the update with no wait, because a spec without a metric must not
    // start loading in the first place.
    EXPECT_FALSE(none.isLoading());
    EXPECT_FALSE(none.metric());
}

// Tests the editor's two rules without building the editor: how typed text becomes a target, and
// which fields count as invalid.
TEST(ProgressBarEditorRules, TargetTextAndValidation)
{
    EXPECT_EQ(progressBarTargetFromText(""), 0.0);
    EXPECT_EQ(progressBarTargetFromText("60"), 60.0);
    EXPECT_EQ(progressBarTargetFromText("7.5"), 7.5);
    // Text that is no number gives no target at all, which is different from a target of 0 and
    // lets the editor leave the old one alone.
    EXPECT_FALSE(progressBarTargetFromText("."));
    EXPECT_FALSE(progressBarTargetFromText("abc"));
    auto p = std::make_shared<ProgressBarPresentation>();
    EXPECT_EQ(progressBarInvalidFields(kindWidget("p", QString(), p)), QSet<QString> {"variable"});
    EXPECT_EQ(progressBarInvalidFields(kindWidget("p", "", p)), QSet<QString> {"variable"});
    // The presentation has no target set and still passes, so the metric alone decides whether
    // these fields are valid.
    EXPECT_TRUE(progressBarInvalidFields(kindWidget("p", kKey, p)).isEmpty());
}

} // namespace
} // namespace velmora
