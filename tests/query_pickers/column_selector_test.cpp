// The column selector: what each domain offers, the chips' order and texts, picks and removals
// reported as whole new lists, the removal only after the chip has shrunk away.

#include "kit/query_pickers/input/column_selector.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "picker_fixture.h"

#include <QLineEdit>

#include <QVariantAnimation>

namespace velmora::test {
namespace {

// Drives a column selector inside the picker window and checks what it shows and what it hands
// back. make() builds the selector with a callback that appends every reported list to reports, so
// a test acts through the picker or a chip, calls flush() and then reads reports. The integrations
// arrive only with the first flush(), so the picker and the chips are used after it. The rule
// tests at the end need no window and call the list, text and scale functions directly.
class ColumnSelector : public PickerWindowTest
{
protected:
    // The window is the parent and owns the selector. No flush() happens here, because one test
    // has to look at the state before the integrations arrive.
    IntegrationAwareColumnSelector *make(
        DomainType domain, QStringList selected, QStringList required = {})
    {
        auto *s = new IntegrationAwareColumnSelector(
            domain, std::move(selected),
            [this](const QStringList &next) { reports.push_back(next); }, std::move(required),
            window.get());
        s->setGeometry(16, 16, 600, 300);
        s->show();
        return s;
    }
    // One entry per report, in order. Empty means that nothing was reported, which is how an
    // ignored duplicate and an unfinished removal are told.
    std::vector<QStringList> reports;
};

TEST_P(ColumnSelector, ShowsProgressUntilTheIntegrationsArriveThenThePickerAndChips)
{
    // The required column is given last, so finding it at chip 0 shows that the rule sets the
    // order and not the input. The others are expected by name, custom.my_load before
    // training.distance.
    auto *s = make(DomainType::training,
        {QStringLiteral("training.distance"), QStringLiteral("custom.my_load"),
            QStringLiteral("training.duration")},
        {QStringLiteral("training.duration")});
    EXPECT_FALSE(s->isLoaded());
    EXPECT_NE(s->findChild<QWidget *>(QStringLiteral("column_selector_loading")), nullptr);
    flush();
    ASSERT_TRUE(s->isLoaded());
    EXPECT_EQ(s->findChild<QWidget *>(QStringLiteral("column_selector_loading")), nullptr);
    EXPECT_EQ(s->picker()->triggerText(), QStringLiteral("Add column"));

    const auto chips = s->chips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0]->property("column").toString(), QStringLiteral("training.duration"))
        << "required first";
    EXPECT_TRUE(chips[0]->isRequired());
    EXPECT_EQ(chips[0]->removeButton(), nullptr);
    ASSERT_NE(chips[0]->requiredMarker(), nullptr);
    EXPECT_EQ(chips[0]->requiredMarker()->toolTip(), QStringLiteral("Required column"));
    EXPECT_EQ(chips[1]->property("column").toString(), QStringLiteral("custom.my_load"));
    // The part after the dot with its first letter raised; the underscore stays, so custom.my_load
    // gives My_load.
    EXPECT_EQ(chips[1]->label(), QStringLiteral("My_load"))
        << "the field name of an unknown column";
    EXPECT_NE(chips[2]->removeButton(), nullptr);
    for (ColumnChip *c : chips)
        c->entryAnimation()->setCurrentTime(300);
    flush();
    keepPicture(QStringLiteral("column_selector"));
}

TEST_P(ColumnSelector, PicksAddAtTheEndAndDuplicatesAreIgnored)
{
    auto *s = make(DomainType::training, {QStringLiteral("training.distance")});
    flush();
    if (narrow())
        GTEST_SKIP() << "picking goes through the popover here";
    s->picker()->openPopover();
    flush();
    const auto &filtered = s->picker()->filteredMetrics();
    const auto distance = std::find_if(filtered.begin(), filtered.end(),
        [](const auto &m) { return m.variable == QLatin1String("training.distance"); });
    // A column already selected is still on offer in the picker, so dropping the duplicate is the
    // selector's task.
    ASSERT_NE(distance, filtered.end());
    // Pick the row of an existing column, then another one.
    s->picker()->closePopover();
    // Picks by keyboard: Down goes from no highlight to the first match and Return takes it. The
    // variable must therefore be the first row of its own search.
    auto pick = [&](const QString &variable) {
        s->picker()->openPopover();
        flush();
        // The picker remembers its last search: type over it.
        s->picker()->searchField()->lineEdit()->selectAll();
        QTest::keyClicks(s->picker()->searchField()->editor(), variable);
        QTest::keyClick(s->picker()->searchField()->editor(), Qt::Key_Down);
        QTest::keyClick(s->picker()->searchField()->editor(), Qt::Key_Return);
        flush();
    };
    pick(QStringLiteral("training.distance"));
    EXPECT_TRUE(reports.empty());
    pick(QStringLiteral("training.duration"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], QStringList({"training.distance", "training.duration"}));
    // "tags" stands at its sorted place among the offered metrics.
    const auto &offered = s->offeredMetrics();
    // Here "tags" comes before "training.distance", as "a" sorts before "r", although
    // getAvailableColumns() puts it at the end of its list.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(),
        [](const auto &a, const auto &b) { return a.variable < b.variable; }));
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
        [](const auto &m) { return m.variable == QLatin1String("tags"); }));
}

TEST_P(ColumnSelector, RemovalIsReportedOnlyAfterTheChipShrankAway)
{
    auto *s
        = make(DomainType::sleep, {QStringLiteral("sleep.duration"), QStringLiteral("sleep.hrv")});
    flush();
    ColumnChip *chip = s->chips()[0];
    ASSERT_NE(chip->removeButton(), nullptr);
    // The entry is brought to its end first, so that the scale below 1.0 further down comes from
    // the exit alone.
    chip->entryAnimation()->setCurrentTime(300);
    // Read before the removal, while the chip is sure to exist. It also frees the test from
    // knowing which column is first.
    const QString column = chip->property("column").toString();
    chip->removeButton()->click();
    flush();
    EXPECT_TRUE(reports.empty());
    // One millisecond before the end of the 250 ms exit the chip has shrunk but nothing may be
    // reported. Setting the time to 250 ends the animation, and the report follows.
    chip->exitAnimation()->setCurrentTime(249);
    EXPECT_TRUE(reports.empty());
    EXPECT_LT(chip->scale(), 1.0);
    chip->exitAnimation()->setCurrentTime(250);
    flush();
    ASSERT_EQ(reports.size(), 1u);
    QStringList expected = {QStringLiteral("sleep.duration"), QStringLiteral("sleep.hrv")};
    expected.removeOne(column);
    EXPECT_EQ(reports[0], expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, ColumnSelector, kPickerWidthCases, windowCaseName);

TEST(ColumnRules, OfferedMetricsFollowDomainAndIntegrations)
{
    const auto integrations = columnSelectorIntegrations();
    const MetricList training = getAvailableColumns(DomainType::training, integrations);
    ASSERT_FALSE(training.empty());
    EXPECT_EQ(training.back().variable, QStringLiteral("tags"));
    // The last entry is "tags", so the loop stops before it. Adding to i instead of subtracting
    // from size() keeps the unsigned size from wrapping at zero.
    for (size_t i = 0; i + 1 < training.size(); ++i) {
        EXPECT_TRUE(training[i].variable.startsWith(QLatin1String("training.")))
            << training[i].variable.toStdString();
        EXPECT_TRUE(std::any_of(training[i].supportedIntegrations.begin(),
            training[i].supportedIntegrations.end(), [](const QString &s) {
                return s == QLatin1String("polar") || s == QLatin1String("garmin")
                    || s == QLatin1String("oura");
            }));
    }
    const MetricList stress = getAvailableColumns(DomainType::stress, integrations);
    for (const auto &m : stress)
        EXPECT_TRUE(m.variable.startsWith(QLatin1String("stress."))) << m.variable.toStdString();
    EXPECT_TRUE(std::none_of(stress.begin(), stress.end(),
        [](const auto &m) { return m.variable == QLatin1String("tags"); }));
    // No connected integration: every entry of the domain and no tags column.
    const MetricList all = getAvailableColumns(DomainType::training, {});
    EXPECT_TRUE(std::none_of(
        all.begin(), all.end(), [](const auto &m) { return m.variable == QLatin1String("tags"); }));
    // The filtered list holds "tags" and the unfiltered one does not, hence the one added: 40
    // columns of the domain allow at most 41 entries in training.
    EXPECT_GE(all.size() + 1, training.size());
}

TEST(ColumnRules, ShortDescriptions)
{
    struct Case
    {
        QString text, expected;
    };
    // Forty characters is the longest text kept whole. One more is cut to 37 and three dots, which
    // makes forty again.
    const QString forty = QStringLiteral("abcdefghij").repeated(4);
    const QString fortyOne = forty + QLatin1Char('k');
    // The text is cut at " of " first and the length is checked on what is left, so 45 x's before
    // " of y" still end in dots. A text that starts with " of " would leave nothing and stays
    // whole.
    for (const Case &c :
        {Case {QStringLiteral("Start time of the training session"), QStringLiteral("Start time")},
            Case {QStringLiteral("Number of steps"), QStringLiteral("Number")},
            Case {
                QStringLiteral("Total distance covered"), QStringLiteral("Total distance covered")},
            Case {forty, forty}, Case {fortyOne, forty.left(37) + QStringLiteral("...")},
            Case {QStringLiteral(" of the x"), QStringLiteral(" of the x")},
            Case {QStringLiteral("x").repeated(45) + QStringLiteral(" of y"),
                QStringLiteral("x").repeated(37) + QStringLiteral("...")}})
        EXPECT_EQ(shortMetricDescription(c.text), c.expected) << c.text.toStdString();
}

TEST(ColumnRules, OrderAddAndRemove)
{
    // Required columns lead and each group is sorted by itself: y and z, then a and b.
    EXPECT_EQ(chipColumnOrder({"b", "z", "a", "y"}, {"z", "y"}), QStringList({"y", "z", "a", "b"}));
    // No value means the column is already there, so there is no new list to report.
    EXPECT_EQ(columnsWithAdded({"a"}, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(columnsWithAdded({"a"}, QStringLiteral("b")),
        std::optional<QStringList>(QStringList({"a", "b"})));
    // Each occurrence goes, not just the first.
    EXPECT_EQ(columnsWithRemoved({"a", "b", "a"}, QStringLiteral("a")), QStringList({"b", "a"}));
    EXPECT_DOUBLE_EQ(columnChipScale(0, 0, 0), 0.95);
    EXPECT_DOUBLE_EQ(columnChipScale(1, 0, 1), 1.05);
    EXPECT_DOUBLE_EQ(columnChipScale(1, 1, 0), 0.0);
}

} // namespace
} // namespace velmora::test
