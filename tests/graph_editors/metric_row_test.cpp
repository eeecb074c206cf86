// The metric rows, the metric list and the composite children against a host that stores each
// value and rebuilds: exactly the value each action should hand over, the width rules, and an
// ignored callback leaving the old value shown.

#include "graph_editor_fixture.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/graph_editors/metric_list/graph_variable_list.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/input/velmora_text_fields.h"

#include <QLabel>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

// Checks the desktop, compact and mobile forms of a metric row, its composite children and the
// list that holds the rows, mostly by comparing the whole variable an action hands over. The hosts
// store what they get and return it through setInputs inside the same call, so edits can follow
// one another and each builds on the last. Actions that carry no new value, such as a move, are
// noted by name instead. RowHost can also be told to ignore changes, which leaves a row with its
// old inputs.
VelmoraVariable variable(const char *key, const char *metric, int64_t position = 0)
{
    VelmoraVariable v = newGraphMetric(QString::fromUtf8(key), position, 0xFF336699u);
    v.metric = QString::fromUtf8(metric);
    return v;
}

/// Stores every variable a row reports and hands it back.
struct RowHost
{
    VelmoraVariable variable;
    // Whole variables, so a test can compare all fields at once and notice one that changed by
    // mistake.
    std::vector<VelmoraVariable> changed;
    std::vector<QString> calls;
    bool ignore = false;
    GraphDataSelector *row = nullptr;
    GraphDataSelectorInputs inputs;

    GraphDataSelectorCallbacks callbacks()
    {
        GraphDataSelectorCallbacks cb;
        cb.onChanged = [this](const VelmoraVariable &v) {
            changed.push_back(v);
            if (ignore)
                return;
            variable = v;
            inputs.variable = v;
            // Colour and limits are passed next to the variable, so they have to be renewed along
            // with it, or the row would get a new variable with the old colour and limits.
            inputs.color = QColor::fromRgba(v.colorArgb);
            inputs.limits = v.limits;
            row->setInputs(inputs);
        };
        cb.onRemove
            = [this](const VelmoraVariable &) { calls.push_back(QStringLiteral("remove")); };
        cb.onCopy = [this](const VelmoraVariable &) { calls.push_back(QStringLiteral("copy")); };
        cb.onMoveUp = [this] { calls.push_back(QStringLiteral("up")); };
        cb.onMoveDown = [this] { calls.push_back(QStringLiteral("down")); };
        cb.onClearTimeRange = [this] { calls.push_back(QStringLiteral("clear")); };
        return cb;
    }
};

class MetricRow : public GraphEditorTest
{
protected:
    // Builds one row in the wanted form. The default width of 1300 lies above the 1200 limit for
    // details, so a desktop row starts with them shown.
    GraphDataSelector *make(VelmoraVariable v,
        VariableSelectorLayoutType layout = VariableSelectorLayoutType::desktop,
        CoordinatesType coords = CoordinatesType::box, int width = 1300)
    {
        host.variable = v;
        host.inputs.variable = v;
        host.inputs.color = QColor::fromRgba(v.colorArgb);
        host.inputs.coordinatesType = coords;
        // The coordinates go in twice, as a row input and inside the configuration, and the two
        // have to agree.
        host.inputs.configuration.coordinatesType = coords;
        host.inputs.limits = v.limits;
        host.inputs.layoutType = layout;
        host.row = new GraphDataSelector(host.inputs, host.callbacks(), services, window.get());
        host.row->setGeometry(0, 0, width, 500);
        host.row->show();
        flush();
        return host.row;
    }
    RowHost host;
};

TEST_P(MetricRow, EachControlHandsOverOnlyItsValue)
{
    auto *row = make(variable("a", "training.distance"));
    VelmoraVariable before = host.variable;
    auto *calc
        = row->findChild<VelmoraDropdownButton<CalculationType> *>(QStringLiteral("calc_type"));
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->items().back(), CalculationType::cumulative);
    // Expected values are made from the old variable with one field changed, so a control that
    // touches anything else fails the comparison.
    VelmoraVariable expected = before;
    // No theme colour has been set for this metric by the test, so the variable's own colour is
    // expected to stay.
    host.row->chooseMetric(metric("sleep.total_sleep"));
    expected.metric = QStringLiteral("sleep.total_sleep");
    ASSERT_FALSE(host.changed.empty());
    EXPECT_EQ(host.changed.back(), expected);

    // A theme colour for the metric recolours the variable, unless it overrides the theme.
    themeColors.insert(QStringLiteral("training.distance"), QColor(0xFF00AA00u));
    host.row->chooseMetric(metric("training.distance"));
    EXPECT_EQ(host.changed.back().colorArgb, 0xFF00AA00u);
    // From here the host no longer answers, so the inputs set by hand below stay in force.
    host.ignore = true;
    VelmoraVariable overriding = host.variable;
    overriding.overrideThemeColor = true;
    host.inputs.variable = overriding;
    row->setInputs(host.inputs);
    host.row->chooseMetric(metric("training.distance"));
    // The theme colour for this metric is still registered, yet the variable's own colour is
    // handed over because the override flag is set.
    EXPECT_EQ(host.changed.back().colorArgb, overriding.colorArgb);
}

TEST_P(MetricRow, OverlaysAndCountsFollowTheGraph)
{
    VelmoraVariable v = variable("a", "training.distance");
    v.showAverage = true;
    v.showLabel = true;
    // The same variable counts two overlays on a box graph but one on a polar graph, so the count
    // depends on the coordinates and not just on the flags.
    EXPECT_EQ(visualizationCount(v, CoordinatesType::box), 2);
    EXPECT_EQ(visualizationCount(v, CoordinatesType::polar), 1);
    auto *row = make(v);
    auto *vis = button(QStringLiteral("Visualizations (2)"));
    ASSERT_NE(vis, nullptr);
    click(vis);
    auto checks = window->findChildren<VelmoraCheckbox *>(QStringLiteral("overlay_switch"));
    ASSERT_EQ(checks.size(), 4);
    // Taken by its order among the four switches, so a new switch placed ahead of it would shift
    // the index.
    checks[2]->click(); // "Show linear trendline"
    flush();
    VelmoraVariable expected = v;
    expected.showLinearTrend = true;
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed.back(), expected);
    // The popover stays open on the new variable.
    flush();
    // Looked up again, because the host's answer may have replaced the boxes found before.
    checks = window->findChildren<VelmoraCheckbox *>(QStringLiteral("overlay_switch"));
    int shown = 0;
    for (VelmoraCheckbox *c : checks)
        if (c->isVisible()) {
            ++shown;
            if (c->text() == QStringLiteral("Show linear trendline")) {
                EXPECT_TRUE(c->isChecked());
            }
        }
    EXPECT_EQ(shown, 4);
    // The button outside the popover follows the change as well, from 2 to 3.
    EXPECT_NE(button(QStringLiteral("Visualizations (3)")), nullptr);
    (void)row;
}

TEST_P(MetricRow, ACompositeParentShowsOnlyLabelAndNoLimits)
{
    VelmoraVariable v = variable("p", "");
    // A stacked bar gets its metrics from its children, so the parent row offers no metric picker,
    // calculation type or limits, just a name.
    v.type = GraphType::stackedBar;
    auto *row = make(v);
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("metric_picker")), nullptr);
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("calc_type")), nullptr);
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("extra_visualizations_button")), nullptr);
    EXPECT_NE(row->findChild<QWidget *>(QStringLiteral("display_name")), nullptr);
    EXPECT_EQ(availableOverlaySwitches(v.type, CoordinatesType::box).size(), 1u);
}

TEST_P(MetricRow, DetailsFollowThe1200CrossingAndKeepTheUsersChoice)
{
    auto *row = make(variable("a", "training.distance"), VariableSelectorLayoutType::desktop,
        CoordinatesType::box, 1300);
    EXPECT_TRUE(row->areDetailsShown());
    // The choice to hide the details holds at 1250, still above 1200. Going down to 1100 crosses
    // the limit and keeps them hidden, and coming back up to 1250 crosses it again, which shows
    // them and ends the user's choice.
    row->toggleDetails();
    EXPECT_FALSE(row->areDetailsShown());
    row->resize(1250, 500);
    flush();
    EXPECT_FALSE(row->areDetailsShown());
    row->resize(1100, 500);
    flush();
    EXPECT_FALSE(row->areDetailsShown());
    row->resize(1250, 500);
    flush();
    EXPECT_TRUE(row->areDetailsShown());
    EXPECT_NE(button(QStringLiteral("Show less")), nullptr);
}

TEST_P(MetricRow, ColoursComeInOpaqueAndASavedOneStaysShown)
{
    VelmoraVariable v = variable("a", "training.distance");
    // Alpha 0 would make the swatch invisible, so the row shows the colour as 0xFF123456. The
    // stored variable is left as it is.
    v.colorArgb = 0x00123456u;
    auto *row = make(v);
    EXPECT_EQ(row->shownColor().rgba(), 0xFF123456u);
    host.ignore = true;
    row->openColorDialog();
    flush();
    ASSERT_NE(colorPicker(), nullptr);
    // The picked colour has alpha 0 too and is handed over as 0xFFABCDEF.
    colorPicker()->setCurrentColor(QColor::fromRgba(0x00ABCDEFu));
    click(dialogButton(QStringLiteral("Save")));
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed.back().colorArgb, 0xFFABCDEFu);
    // Ignored by the host, yet the swatch shows the saved colour until a new colour comes.
    EXPECT_EQ(row->shownColor().rgba(), 0xFFABCDEFu);
    EXPECT_EQ(row->inputs().variable.colorArgb, 0x00123456u);
    // A half transparent colour passes unchanged, so not every alpha below 0xFF is raised.
    QColor half = QColor::fromRgba(0x80FF0000u);
    EXPECT_EQ(ensureColorNotTransparent(half), half);
}

TEST_P(MetricRow, OwnTimeRangeIsSetFromTheGraphOrTheLastThirtyDays)
{
    auto *row = make(variable("a", "training.distance"));
    // The button has two meanings. Without a range it sets one, here the last thirty days by the
    // test clock, as the graph has none to offer.
    row->pressTimeRangeButton();
    ASSERT_EQ(host.changed.size(), 1u);
    ASSERT_TRUE(host.changed.back().timeRange.has_value());
    EXPECT_EQ(*host.changed.back().timeRange, lastThirtyDays(clock));
    // The host has returned the variable with its range, so this second press asks for it to be
    // cleared. That goes through its own callback, not as a changed variable.
    row->pressTimeRangeButton();
    EXPECT_EQ(host.calls, (std::vector<QString> {QStringLiteral("clear")}));
}

TEST_P(MetricRow, AnOpenNameFieldKeepsItsTextWhenTheNameChangesElsewhere)
{
    auto *row = make(variable("a", "training.distance"));
    auto *field = row->findChild<VelmoraSaveableTextField *>(QStringLiteral("display_name"));
    ASSERT_NE(field, nullptr);
    // Edit mode is what protects the text: the row gets a new name from outside while the field is
    // open.
    field->toggleEditMode();
    type(field->field(), QStringLiteral("Typed"));
    host.inputs.variable.name = QStringLiteral("From elsewhere");
    row->setInputs(host.inputs);
    flush();
    // The same field object has to survive, since a new one would lose the typed text and the edit
    // mode.
    ASSERT_EQ(row->findChild<VelmoraSaveableTextField *>(QStringLiteral("display_name")), field);
    EXPECT_EQ(field->field()->text(), QStringLiteral("Typed"));
    field->saveChanges();
    flush();
    ASSERT_EQ(host.changed.size(), 1u);
    // The saved text wins over the name that came in meanwhile, and the rest of the variable goes
    // along unchanged.
    EXPECT_EQ(host.changed.back().name, QStringLiteral("Typed"));
    EXPECT_EQ(host.changed.back().metric, QStringLiteral("training.distance"));
}

TEST_P(MetricRow, LimitsGoThroughTheRow)
{
    auto *row = make(variable("a", "training.distance"));
    row->toggleExtraVisualizations();
    flush();
    ASSERT_NE(row->limitEditor(), nullptr);
    // The limit goes from the editor to the row, from there to the host as part of the variable,
    // and back down again. The last check sees it arrive in the editor's own list.
    row->limitEditor()->setNewValueText(QStringLiteral("3"));
    row->limitEditor()->addLimit();
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed.back().limits.size(), 1u);
    EXPECT_EQ(row->limitEditor()->limits().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Widths, MetricRow,
    ::testing::Values(WindowCase {1400, false}, WindowCase {1400, true}), windowCaseName);

// ---- composite children ----

class CompositeChildren : public MetricRow
{
};

TEST_P(CompositeChildren, ARangeParentStopsAtTwoChildren)
{
    VelmoraVariable p = variable("p", "");
    p.type = GraphType::range;
    // Set to max so that it can be seen handed down: a new child starts with the parent's
    // calculation type and no metric.
    p.calculationType = CalculationType::max;
    auto *row = make(p);
    auto *title = row->findChild<QLabel *>(QStringLiteral("children_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Range metrics (0)"));
    row->addChild();
    // Works without a pause because the host has already returned the variable with the first
    // child in it. The positions follow as 0 and 1.
    row->addChild();
    ASSERT_EQ(host.variable.children.size(), 2u);
    EXPECT_EQ(host.variable.children[0].position, 0);
    EXPECT_EQ(host.variable.children[1].position, 1);
    EXPECT_EQ(host.variable.children[0].calculationType, CalculationType::max);
    EXPECT_TRUE(host.variable.children[0].metric.isEmpty());
    // With two children a range is full, so the button for adding one is gone.
    EXPECT_EQ(button(QStringLiteral("Add range metric")), nullptr);
    // Calling addChild directly and copying a child are two ways past the missing button, and
    // neither may send a change.
    const size_t before = host.changed.size();
    row->addChild();
    row->childRows()[0]->findChild<QWidget *>(); // rows exist
    auto cb = host.callbacks();
    // "Copy metric" on a child of a full range changes nothing.
    click(button(QStringLiteral("Copy metric"), row->childRows()[0]));
    EXPECT_EQ(host.changed.size(), before);
}

TEST_P(CompositeChildren, MovesRemovalsAndCopiesKeepPositionsAsTold)
{
    VelmoraVariable p = variable("p", "");
    p.type = GraphType::stackedBar;
    // Makes c0, c1 and c2 at positions 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        p.children.push_back(
            variable(QStringLiteral("c%1").arg(i).toUtf8().constData(), "training.distance", i));
    auto *row = make(p);
    ASSERT_EQ(row->childRows().size(), 3u);
    // Up on the first and down on the last send nothing.
    click(button(QStringLiteral("Move up"), row->childRows()[0]));
    click(button(QStringLiteral("Move down"), row->childRows()[2]));
    EXPECT_TRUE(host.changed.empty());
    // Moves c1 above c0 and swaps their positions as well, so positions still match the order.
    click(button(QStringLiteral("Move up"), row->childRows()[1]));
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.variable.children[0].key, QStringLiteral("c1"));
    EXPECT_EQ(host.variable.children[0].position, 0);
    EXPECT_EQ(host.variable.children[1].key, QStringLiteral("c0"));
    EXPECT_EQ(host.variable.children[1].position, 1);
    // Removing the middle keeps the others' positions.
    click(button(QStringLiteral("Remove metric"), row->childRows()[1]));
    ASSERT_EQ(host.variable.children.size(), 2u);
    // The child removed is c0, now in the middle. What stays is c1 at 0 and c2 at 2, so a removal
    // leaves a gap instead of renumbering.
    EXPECT_EQ(host.variable.children[0].position, 0);
    EXPECT_EQ(host.variable.children[1].position, 2);
    // A copy takes a fresh key, the count as position and a new colour; a stacked parent takes
    // more.
    click(button(QStringLiteral("Copy metric"), row->childRows()[0]));
    ASSERT_EQ(host.variable.children.size(), 3u);
    const VelmoraVariable &copy = host.variable.children[2];
    EXPECT_EQ(copy.key, QStringLiteral("key-1"));
    // The position is the number of children before the copy, which was two, and not one more than
    // the highest position.
    EXPECT_EQ(copy.position, 2);
    EXPECT_EQ(copy.metric, QStringLiteral("training.distance"));
    // The new colour itself is left open; it just has to be opaque.
    EXPECT_EQ(copy.colorArgb & 0xFF000000u, 0xFF000000u);
}

TEST_P(CompositeChildren, AChildLosesItsOwnTimeRangeAlone)
{
    VelmoraVariable p = variable("p", "");
    p.type = GraphType::stackedArea;
    // The parent and both children get a range, so a clear that reached too far would show on one
    // of the others.
    p.timeRange = lastThirtyDays(clock);
    VelmoraVariable a = variable("a", "training.distance", 0);
    a.timeRange = lastThirtyDays(clock);
    VelmoraVariable b = variable("b", "training.distance", 1);
    b.timeRange = lastThirtyDays(clock);
    p.children = {a, b};
    auto *row = make(p);
    // The child has a range, so the press clears it. The host hears of it once, as a change of the
    // parent variable that holds the children.
    row->childRows()[1]->pressTimeRangeButton();
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_TRUE(host.variable.timeRange.has_value());
    EXPECT_TRUE(host.variable.children[0].timeRange.has_value());
    EXPECT_FALSE(host.variable.children[1].timeRange.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Widths, CompositeChildren, ::testing::Values(WindowCase {1400, false}), windowCaseName);

// ---- compact ----

TEST(CompactTitle, NamesMetricOrTypeAndCount)
{
    VelmoraVariable v = variable("a", "training.distance");
    // A name comes first, then the metric, then the prompt to select one.
    EXPECT_EQ(compactSelectorTitle(v, false), QStringLiteral("training.distance"));
    v.metric.clear();
    EXPECT_EQ(compactSelectorTitle(v, false), QStringLiteral("Select metric"));
    v.name = QStringLiteral("Ride");
    EXPECT_EQ(compactSelectorTitle(v, false), QStringLiteral("Ride"));
    v.type = GraphType::range;
    // A range without children still goes by its name. Once it has one, the title becomes the type
    // with the number of children, and the name is no longer used.
    EXPECT_EQ(compactSelectorTitle(v, false), QStringLiteral("Ride"));
    v.children = {variable("c", "x")};
    EXPECT_EQ(compactSelectorTitle(v, false), QStringLiteral("Range (1 range metric)"));
    v.type = GraphType::stackedBar;
    v.children.push_back(variable("d", "y"));
    // The mobile title is built on the same lines, with the plural from two children up and a
    // different word for the children of a stacked graph.
    EXPECT_EQ(mobileVariableDisplayName(v, false), QStringLiteral("Stacked bar (2 child metrics)"));
}

class CompactRow : public MetricRow
{
};

TEST_P(CompactRow, OpensOver250msAndKeepsTheColourOnAMetricPick)
{
    // A theme colour is registered for the metric picked below. The desktop row would take it
    // over, but the compact row hands over the variable with its old colour.
    themeColors.insert(QStringLiteral("sleep.total_sleep"), QColor(0xFF00AA00u));
    auto *row = make(variable("a", "training.distance"), VariableSelectorLayoutType::compact,
        CoordinatesType::box, 800);
    auto *compact = row->compact();
    ASSERT_NE(compact, nullptr);
    EXPECT_TRUE(compact->isCollapsed());
    EXPECT_NE(button(QStringLiteral("Expand")), nullptr);
    compact->toggleCollapse();
    EXPECT_EQ(compact->collapseAnimation()->duration(), 250);
    // Jumps the animation to its end, so the test does not depend on real time.
    compact->collapseAnimation()->setCurrentTime(250);
    flush();
    EXPECT_NE(button(QStringLiteral("Collapse")), nullptr);
    compact->chooseMetric(metric("sleep.total_sleep"));
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed.back().metric, QStringLiteral("sleep.total_sleep"));
    EXPECT_EQ(host.changed.back().colorArgb, 0xFF336699u);
    // The open card stays open through the host's rebuild.
    EXPECT_FALSE(row->compact()->isCollapsed());
    flush();
    keepPicture(QStringLiteral("compact_row"));
}

TEST_P(CompactRow, PolarGraphsOfferMovingAverageAndLabelOnly)
{
    auto *row = make(variable("a", "training.distance"), VariableSelectorLayoutType::compact,
        CoordinatesType::polar, 800);
    // A polar graph has no graph type to choose and no side for a y axis, and it offers two
    // overlay switches where the box graph has four.
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("graph_type")), nullptr);
    EXPECT_EQ(row->findChild<QWidget *>(QStringLiteral("y_axis_side")), nullptr);
    EXPECT_EQ(row->findChildren<VelmoraCheckbox *>(QStringLiteral("overlay_switch")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, CompactRow,
    ::testing::Values(WindowCase {850, false}, WindowCase {850, true}), windowCaseName);

// ---- mobile row ----

class MobileRow : public MetricRow
{
};

TEST_P(MobileRow, TheSheetReportsEveryChangeAtOnce)
{
    auto *row = make(variable("a", "training.distance"), VariableSelectorLayoutType::mobile,
        CoordinatesType::box, 400);
    auto *mobile = row->mobile();
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->displayName(), QStringLiteral("training.distance"));
    mobile->showEditBottomSheet();
    flush();
    ASSERT_NE(mobile->sheet(), nullptr);
    EXPECT_FALSE(mobile->isSectionExpanded(2));
    // Opens the time section first, because a collapsed section has no body to search.
    mobile->toggleSection(2);
    auto *use = mobile->sheet()->findChild<QLabel *>(QStringLiteral("use_metric_time"));
    ASSERT_NE(use, nullptr);
    // The click goes to the label's parent, the row that takes the press; the label is just the
    // way to find it.
    QTest::mouseClick(use->parentWidget(), Qt::LeftButton);
    flush();
    ASSERT_FALSE(host.changed.empty());
    EXPECT_EQ(host.changed.back().timeRange, lastThirtyDays(clock));
    // Two limits one after the other both stay.
    mobile->toggleSection(1);
    auto *limits = mobile->sheet()->findChild<GraphLimitEditorMobile *>();
    ASSERT_NE(limits, nullptr);
    limits->setNewValueText(QStringLiteral("1"));
    limits->addLimit();
    // The second limit has to build on the list the first one came back in. A sheet that worked
    // from the limits it was opened with would replace the first limit here.
    limits->setNewValueText(QStringLiteral("2"));
    limits->addLimit();
    EXPECT_EQ(host.variable.limits.size(), 2u);
    // The range set earlier in the same sheet must also outlast the two limit edits.
    EXPECT_TRUE(host.variable.timeRange.has_value());
    flush();
    keepPicture(QStringLiteral("mobile_sheet"));
}

INSTANTIATE_TEST_SUITE_P(Widths, MobileRow,
    ::testing::Values(WindowCase {849, false}, WindowCase {849, true}), windowCaseName);

// ---- the list ----

class MetricList : public GraphEditorTest
{
protected:
    GraphVariableList *make(std::vector<VelmoraVariable> vars, int width)
    {
        // Replaces the variables alone, so a test can fill in other inputs, such as fetched data,
        // before it calls make().
        in.variables = std::move(vars);
        GraphVariableListCallbacks cb;
        // A row's change or removal arrives here as the whole new list. Moves, copies and range
        // clears are left to the owner and are therefore just noted with the key.
        cb.onVariablesChanged = [this](const std::vector<VelmoraVariable> &v) {
            lists.push_back(v);
            in.variables = v;
            list->setInputs(in);
        };
        cb.onMoveVariableUp
            = [this](const VelmoraVariable &v) { calls.push_back(QStringLiteral("up ") + v.key); };
        cb.onCopyVariable = [this](const VelmoraVariable &v) {
            calls.push_back(QStringLiteral("copy ") + v.key);
        };
        cb.onClearVariableTimeRange
            = [this](const QString &k) { calls.push_back(QStringLiteral("clear ") + k); };
        list = new GraphVariableList(in, cb, services, window.get());
        list->setGeometry(0, 0, width, 600);
        list->show();
        flush();
        return list;
    }
    GraphVariableListInputs in;
    GraphVariableList *list = nullptr;
    std::vector<std::vector<VelmoraVariable>> lists;
    std::vector<QString> calls;
};

TEST_P(MetricList, LayoutSwitchesAt900)
{
    make({variable("a", "training.distance"), variable("b", "sleep.total_sleep", 1)}, 899);
    EXPECT_EQ(list->layoutType(), VariableSelectorLayoutType::compact);
    // The width rule is checked on the list and on its rows, since a row must also be given the
    // new form.
    EXPECT_NE(list->rows()[0]->compact(), nullptr);
    list->resize(900, 600);
    flush();
    EXPECT_EQ(list->layoutType(), VariableSelectorLayoutType::desktop);
    EXPECT_EQ(list->rows()[0]->compact(), nullptr);
    // The plain function is asked as well, at the same two widths on either side of the limit.
    EXPECT_EQ(variableListLayoutType(899), VariableSelectorLayoutType::compact);
    EXPECT_EQ(variableListLayoutType(900), VariableSelectorLayoutType::desktop);
}

TEST_P(MetricList, ARowsChangeReplacesItAndARemovalDropsIt)
{
    make({variable("a", "training.distance"), variable("b", "sleep.total_sleep", 1),
             variable("c", "training.distance", 2)},
        1000);
    VelmoraVariable b = in.variables[1];
    b.name = QStringLiteral("Sleep");
    list->rows()[1]->inputs();
    // Kept so that the check below can tell whether the list reuses this row object or makes a new
    // one.
    GraphDataSelector *rowB = list->rows()[1];
    rowB->chooseMetric(metric("training.distance"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0][0].key, QStringLiteral("a"));
    EXPECT_EQ(lists[0][1].metric, QStringLiteral("training.distance"));
    EXPECT_EQ(lists[0][2].key, QStringLiteral("c"));
    // The row object travels with its key.
    EXPECT_EQ(list->rows()[1], rowB);
    flush();
    click(button(QStringLiteral("Remove metric"), list->rows()[0]));
    ASSERT_EQ(lists.size(), 2u);
    // Without a, the list is b and c, so index 1 in the next two clicks is c.
    EXPECT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][0].key, QStringLiteral("b"));
    click(button(QStringLiteral("Move up"), list->rows()[1]));
    click(button(QStringLiteral("Copy metric"), list->rows()[1]));
    EXPECT_EQ(calls, (std::vector<QString> {QStringLiteral("up c"), QStringLiteral("copy c")}));
    // A move and a copy send no list of their own, so the count stays at 2.
    EXPECT_EQ(lists.size(), 2u);
}

TEST_P(MetricList, RowsGetTheFirstRowsOfTheirMetric)
{
    VelmoraVariableWithData first;
    // The key x belongs to none of the rows, so the data can reach them by metric alone.
    first.variable = variable("x", "training.distance");
    first.data = {ValueMap {{QStringLiteral("v"), 1}}};
    VelmoraVariableWithData second = first;
    second.data = {};
    // Two entries carry the same metric, the first with one row of data and the second with none.
    // Rows a and b must both get the first entry's data, and c, whose metric is in neither, gets
    // nothing.
    in.variablesWithData = {first, second};
    make({variable("a", "training.distance"), variable("b", "training.distance", 1),
             variable("c", "sleep.x", 2)},
        1000);
    EXPECT_EQ(list->rows()[0]->inputs().data.size(), 1u);
    EXPECT_EQ(list->rows()[1]->inputs().data.size(), 1u);
    EXPECT_TRUE(list->rows()[2]->inputs().data.empty());
    // The other variables of a row are the rest of the list, two out of three here.
    EXPECT_EQ(list->rows()[0]->inputs().otherVariables.size(), 2u);
}

TEST_P(MetricList, NewSeriesAndAGraphRangeKeepTheRowsWidgets)
{
    // Both row forms: the desktop row from 900 px of the list's width, the compact one below.
    for (const int width : {1000, 800}) {
        SCOPED_TRACE(width);
        // Emptied for each width, so that the later look at the last list cannot see one from the
        // round before.
        lists.clear();
        delete list;
        make({variable("a", "training.distance"), variable("b", "sleep.total_sleep", 1)}, width);
        std::vector<GraphDataSelector *> rows = list->rows();
        // A QPointer turns null when its widget is deleted, so these can be asked later which
        // widgets are gone. A plain pointer would dangle.
        std::vector<QPointer<QWidget>> shown;
        for (GraphDataSelector *row : rows)
            for (QWidget *child : row->findChildren<QWidget *>())
                shown.emplace_back(child);
        const size_t before = shown.size();
        ASSERT_GT(before, 0u);

        // A fetch's series and a page-wide range: the same rows, no widget made or dropped.
        VelmoraVariableWithData series;
        series.variable = in.variables[0];
        series.data = {ValueMap {{QStringLiteral("v"), 3}}};
        in.variablesWithData = {series};
        // A range other than the last thirty days, so the press below shows which of the two a row
        // takes.
        const VelmoraTimeRange range(
            DateTime::local(2026, 1, 1), DateTime::local(2026, 2, 1), std::nullopt);
        in.timeRange = range;
        list->setInputs(in);
        flush();
        // Three checks work together here: the row objects are the same, none of the old widgets
        // is gone, and the total has not grown, so none was made either.
        EXPECT_EQ(list->rows(), rows);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                      [](const QPointer<QWidget> &w) { return w.isNull(); }),
            0);
        size_t now = 0;
        for (GraphDataSelector *row : list->rows())
            now += size_t(row->findChildren<QWidget *>().size());
        EXPECT_EQ(now, before);
        EXPECT_EQ(list->rows()[0]->inputs().data.size(), 1u);

        // A press reads the range given last.
        if (GraphVariableSelectorCompact *compact = list->rows()[1]->compact())
            compact->pressTimeRow();
        else
            list->rows()[1]->pressTimeRangeButton();
        ASSERT_FALSE(lists.empty());
        // The row had no range of its own, so the press gives it the page's. Finding the range
        // given after the rows were made shows that a row does not hold on to the inputs it
        // started with.
        EXPECT_EQ(lists.back()[1].timeRange, std::optional<VelmoraTimeRange>(range));

        // A changed variable is drawn anew.
        in.variables[1].name = QStringLiteral("Sleep");
        list->setInputs(in);
        flush();
        EXPECT_EQ(list->rows(), rows);
        // A changed variable does replace widgets inside the rows, while the row objects
        // themselves stay.
        EXPECT_GT(std::count_if(shown.begin(), shown.end(),
                      [](const QPointer<QWidget> &w) { return w.isNull(); }),
            0);
        in = {};
    }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, MetricList, ::testing::Values(WindowCase {1400, false}), windowCaseName);

TEST(CollapsibleSectionTest, ACollapsedSectionIsItsHeading)
{
    int toggles = 0;
    CollapsibleSection closed(QStringLiteral("Visualizations"), {new QLabel(QStringLiteral("x"))},
        false, [&] { ++toggles; });
    // The content is handed in, but a collapsed section shows no body for it.
    EXPECT_EQ(closed.body(), nullptr);
    QTest::mouseClick(closed.heading(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    // A click on the heading just calls the callback. The section does not open by itself, so its
    // owner has to build it again as expanded.
    EXPECT_FALSE(closed.isExpanded());
    // The callback can be left empty because this heading is not clicked.
    CollapsibleSection open(
        QStringLiteral("Visualizations"), {new QLabel(QStringLiteral("x"))}, true, {});
    EXPECT_NE(open.body(), nullptr);
}

} // namespace
} // namespace velmora::test
