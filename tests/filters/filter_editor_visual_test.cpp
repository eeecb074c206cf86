// The visual filter editor at 849 and 850 px, light and dark: metric choice, the comparison and
// value rules and their errors, value suggestions paged by 50, editing, ids and the keys.

#include "filter_fixture.h"
#include "kit/filter_editors/filter_editor_visual.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"

#include <QListView>

namespace velmora::test {
namespace {

using CFilterEditorVisual = QuerableItemFilterComparison;

// Numbers are padded to three digits, so 120 values run from "value 000" to "value 119". The
// padding makes a search for "value 11" match exactly ten of them, 110 to 119; without it "value
// 11" itself would match as well.
QStringList numbered(int n)
{
    QStringList values;
    for (int i = 0; i < n; ++i)
        values << QStringLiteral("value %1").arg(i, 3, 10, QLatin1Char('0'));
    return values;
}

// Builds an editor in the fixture's window and collects what it creates. The helpers run the event
// loop before they return, so a test can check the form right after calling them.
class VisualEditor : public FilterWindowTest
{
protected:
    // Without a filter the editor starts as an empty form for a new one; with a filter it starts
    // as an edit of that one. The window owns the editor, and the callback writes into this
    // fixture, which outlives it.
    FilterEditorVisual *make(std::optional<VelmoraFilter> filter = std::nullopt)
    {
        auto *e = new FilterEditorVisual([this](const VelmoraFilter &f) { created.push_back(f); },
            std::move(filter), 600, services(), window.get());
        e->move(10, 10);
        e->resize(window->width() - 20, 260);
        e->show();
        flush();
        return e;
    }
    // Selecting a metric starts a lookup of its values in the background, so this waits until the
    // editor has stopped loading before the form is used. The ASSERT leaves only this helper when
    // it fails; the calling test goes on.
    void choose(FilterEditorVisual *e, const char *variable)
    {
        e->handleMetricSelected(catalogueMetric(variable));
        ASSERT_TRUE(waitUntil([e] { return !e->isLoading(); }));
        flush();
    }
    // Giving the field the focus is also what brings up the suggestion list when there are values
    // to offer.
    void focusValue(FilterEditorVisual *e)
    {
        e->valueField()->editor()->setFocus(Qt::OtherFocusReason);
        flush();
    }

    // Filters in the order in which the editor delivered them. Tests clear it when they want to
    // count afresh.
    std::vector<VelmoraFilter> created;
};

TEST_P(VisualEditor, FormFollowsTheShellWidthClass)
{
    auto *e = make();
    EXPECT_EQ(e->isMobileForm(), narrow());
    const QRect picker = e->metricPicker()->geometry();
    // The field's position is mapped into the editor's coordinates, so that it can be compared
    // with the picker's rectangle even if the field is nested deeper.
    const QRect value(e->valueField()->mapTo(e, QPoint(0, 0)), e->valueField()->size());
    if (narrow()) {
        EXPECT_GT(value.top(), picker.bottom()) << "a column";
        // The comparison stays disabled as long as no metric has been chosen.
        EXPECT_FALSE(e->comparisonDropdown()->isDropdownEnabled());
    } else {
        EXPECT_EQ(picker.width(), 200) << "a third of 600";
        EXPECT_EQ(e->comparisonDropdown()->width(), 70);
        EXPECT_LT(picker.right(), value.left()) << "one row";
    }
    EXPECT_EQ(e->valueField()->label(), QStringLiteral("Value"));
    EXPECT_EQ(e->valueField()->hint(), QStringLiteral("Enter value"));
    EXPECT_FALSE(e->isAddButtonPresent());
    keepPicture(QStringLiteral("visual_editor_empty"));
}

TEST_P(VisualEditor, ChoosingAMetricResetsComparisonAndValue)
{
    suggestions->set(
        QStringLiteral("training.type"), {QStringLiteral("running"), QStringLiteral("Trail Run")});
    auto *e = make();
    choose(e, "training.hr_average");
    EXPECT_TRUE(e->comparisonDropdown()->isDropdownEnabled());
    // Equality accepts several values, so the field's label and hint change to announce a
    // comma-separated list.
    e->handleComparisonSelected(CFilterEditorVisual::equal);
    EXPECT_EQ(e->valueField()->label(), QStringLiteral("Values (comma-separated)"));
    EXPECT_EQ(e->valueField()->hint(), QStringLiteral("e.g., value1, value2"));
    type(e->valueField(), QStringLiteral("abc"));
    EXPECT_EQ(e->valueText(), QStringLiteral("abc"));
    EXPECT_TRUE(e->isAddButtonPresent());

    choose(e, "training.type");
    // A new metric goes back to "greater than" instead of keeping the earlier choice of equal, and
    // the typed "abc" is gone from both the form's state and the field.
    EXPECT_EQ(e->comparison(), CFilterEditorVisual::moreThan);
    EXPECT_EQ(e->comparisonDropdown()->shownText(), QStringLiteral(">"));
    EXPECT_EQ(e->valueText(), QString());
    EXPECT_EQ(e->valueField()->text(), QString());
    EXPECT_FALSE(e->isAddButtonPresent());
    EXPECT_EQ(e->suggestions().all, QStringList({"running", "Trail Run"}));
    EXPECT_EQ(e->metricPicker()->triggerText(), QStringLiteral("training.type"));
}

TEST_P(VisualEditor, AMetricPickedInThePopoverReachesTheForm)
{
    if (narrow())
        GTEST_SKIP() << "the popover opens on wide windows";
    auto *e = make();
    e->metricPicker()->openPopover();
    flush();
    // Takes the keyboard way through the popover: the typed name narrows the list, Down moves onto
    // the match and Return picks it.
    QTest::keyClicks(
        e->metricPicker()->searchField()->editor(), QStringLiteral("training.hr_average"));
    QTest::keyClick(e->metricPicker()->searchField()->editor(), Qt::Key_Down);
    QTest::keyClick(e->metricPicker()->searchField()->editor(), Qt::Key_Return);
    flush();
    ASSERT_TRUE(e->metric().has_value());
    EXPECT_EQ(e->metric()->variable, QStringLiteral("training.hr_average"));
}

TEST_P(VisualEditor, CommaListsAndTheThreeErrors)
{
    auto *e = make();
    choose(e, "training.type");
    e->handleComparisonSelected(CFilterEditorVisual::equal);
    // Splitting at the commas gives "running", a blank part and "Trail Run". The blank part is
    // dropped, the outer spaces are trimmed and the space inside "Trail Run" stays, which leaves
    // two values.
    type(e->valueField(), QStringLiteral("running, , Trail Run"));
    key(e->valueField(), Qt::Key_Return);
    ASSERT_EQ(created.size(), size_t(1));
    EXPECT_EQ(created[0].metric(), QStringLiteral("training.type"));
    EXPECT_EQ(created[0].comparison(), CFilterEditorVisual::equal);
    EXPECT_EQ(valueTexts(created[0].values()), QStringList({"running", "Trail Run"}));
    // A new filter empties the form for the next one.
    EXPECT_FALSE(e->metric().has_value());
    EXPECT_EQ(e->valueText(), QString());

    struct Case
    {
        CFilterEditorVisual comparison;
        const char *text;
        const char *error; // empty: created
    };
    // A blank text and a list without values are different errors: "   " has no text at all, while
    // ", ," has text but nothing between its commas. The ordering comparisons take one number or a
    // date written like 1.5.2024; the form 2024-12-01 is refused.
    const Case cases[] = {
        {CFilterEditorVisual::equal, ", ,", "At least one value is required"},
        {CFilterEditorVisual::equal, "   ", "Value is required"},
        {CFilterEditorVisual::moreThan, "", "Value is required"},
        {CFilterEditorVisual::moreThan, "abc", "Value must be a number or date"},
        {CFilterEditorVisual::lessThanOrEqual, "2024-12-01", "Value must be a number or date"},
        {CFilterEditorVisual::moreThan, "1.5.2024", ""},
        {CFilterEditorVisual::moreThan, "-2.5", ""},
        {CFilterEditorVisual::moreThanOrEqual, "150", ""},
    };
    for (const Case &c : cases) {
        created.clear();
        // The metric is chosen again for every case, because a successful creation empties the
        // form and because choosing it also clears what the case before left behind.
        choose(e, "training.hr_average");
        e->handleComparisonSelected(c.comparison);
        clearAndType(e->valueField(), QString::fromUtf8(c.text));
        e->validateAndCreateFilter();
        flush();
        // Tests the first character of the message: an empty string ends at once and means that
        // the filter must be created.
        if (*c.error) {
            EXPECT_TRUE(created.empty()) << c.text;
            EXPECT_EQ(e->errorText().value_or(QString()), QString::fromUtf8(c.error)) << c.text;
            EXPECT_EQ(e->valueField()->errorText(), QString::fromUtf8(c.error)) << c.text;
            EXPECT_FALSE(e->isAddButtonPresent()) << c.text;
            keepPicture(QStringLiteral("visual_editor_error"));
            // Typing clears the error.
            type(e->valueField(), QStringLiteral("1"));
            EXPECT_FALSE(e->errorText().has_value()) << c.text;
        } else {
            ASSERT_EQ(created.size(), size_t(1)) << c.text;
            EXPECT_EQ(created[0].comparison(), c.comparison);
            // The value arrives just as it was typed, so "1.5.2024" and "-2.5" are not rewritten
            // into another format.
            EXPECT_EQ(valueTexts(created[0].values()), QStringList({QString::fromUtf8(c.text)}));
        }
    }
}

TEST_P(VisualEditor, ValuesArePagedByFifty)
{
    suggestions->set(QStringLiteral("training.type"), numbered(120));
    auto *e = make();
    choose(e, "training.type");
    focusValue(e);
    FilterSuggestionList *list = e->suggestionList();
    ASSERT_TRUE(list->isShown());
    // The 120 values come in steps of 50: first 50, then 100, then all 120. Only the last step
    // hides the button for more.
    EXPECT_EQ(list->suggestions().size(), 50);
    EXPECT_TRUE(list->isLoadMoreVisible());
    EXPECT_LE(list->height(), 240);
    // The list's position is checked in window coordinates: the top of the field, plus its height,
    // plus a gap of 2 px.
    EXPECT_EQ(list->geometry().top(),
        e->valueField()->mapTo(window.get(), QPoint(0, 0)).y() + e->valueField()->height() + 2);
    keepPicture(QStringLiteral("visual_editor_suggestions"));
    click(list->loadMoreButton());
    EXPECT_EQ(list->suggestions().size(), 100);
    EXPECT_TRUE(e->valueField()->editor()->hasFocus()) << "the list never takes the focus";
    click(list->loadMoreButton());
    EXPECT_EQ(list->suggestions().size(), 120);
    EXPECT_FALSE(list->isLoadMoreVisible());
    EXPECT_FALSE(e->suggestions().moreAvailable);

    // Typing narrows to the matching values, back on the first page.
    type(e->valueField(), QStringLiteral("VALUE 11"));
    // The match ignores case, so "VALUE 11" finds "value 110" to "value 119". The page must return
    // to 0 because the pages loaded before belonged to the unfiltered list.
    EXPECT_EQ(list->suggestions(),
        QStringList({"value 110", "value 111", "value 112", "value 113", "value 114", "value 115",
            "value 116", "value 117", "value 118", "value 119"}));
    EXPECT_EQ(e->suggestions().page, 0);
}

TEST_P(VisualEditor, PickingASuggestionAddsAnAlternativeOrReplaces)
{
    suggestions->set(
        QStringLiteral("training.type"), {QStringLiteral("running"), QStringLiteral("Trail Run")});
    auto *e = make();
    choose(e, "training.type");
    e->handleComparisonSelected(CFilterEditorVisual::equal);
    focusValue(e);
    // A press on a row picks it and the field keeps its focus.
    QListView *rows = e->suggestionList()->listView();
    // Item views take mouse events on their viewport, and visualRect uses the viewport's
    // coordinates, so the click goes there. Row 1 is "Trail Run".
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
        rows->visualRect(rows->model()->index(1, 0)).center());
    flush();
    EXPECT_EQ(e->valueText(), QStringLiteral("Trail Run"));
    EXPECT_TRUE(e->valueField()->editor()->hasFocus());
    // With equal a second pick is appended after a comma, which adds an alternative.
    e->selectSuggestion(QStringLiteral("running"));
    EXPECT_EQ(e->valueText(), QStringLiteral("Trail Run, running"));

    e->handleComparisonSelected(CFilterEditorVisual::moreThan);
    // An ordering comparison takes a single value, so the pick replaces the whole text.
    e->selectSuggestion(QStringLiteral("12"));
    EXPECT_EQ(e->valueText(), QStringLiteral("12"));
}

TEST_P(VisualEditor, ArrowsWrapAndRepeatsAreIgnored)
{
    // With three rows the highlight moves from -1 (none) to 2 and 1 on the two Up keys, then to 2
    // and 0 on the two Down keys, and back to 2 on the last Up. Both ends wrap.
    suggestions->set(QStringLiteral("training.type"),
        {QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")});
    auto *e = make();
    choose(e, "training.type");
    e->handleComparisonSelected(CFilterEditorVisual::equal);
    focusValue(e);
    key(e->valueField(), Qt::Key_Up);
    EXPECT_EQ(e->highlight(), 2) << "Up from none: the last";
    key(e->valueField(), Qt::Key_Up);
    EXPECT_EQ(e->highlight(), 1);
    key(e->valueField(), Qt::Key_Down);
    key(e->valueField(), Qt::Key_Down);
    EXPECT_EQ(e->highlight(), 0) << "Down from the last: the first";
    key(e->valueField(), Qt::Key_Up);
    EXPECT_EQ(e->highlight(), 2) << "Up from the first: the last";
    // A Down that was obeyed would wrap the highlight from 2 to 0, so a highlight still at 2 shows
    // that the repeated press was ignored.
    repeat(e->valueField(), Qt::Key_Down);
    release(e->valueField(), Qt::Key_Down);
    EXPECT_EQ(e->highlight(), 2) << "a held key moves nothing more";
    EXPECT_EQ(e->suggestionList()->highlight(), 2);
    // Return has two meanings. With a highlighted row it picks that row and clears the highlight
    // without creating anything; the next Return then finds no highlight and creates the filter.
    key(e->valueField(), Qt::Key_Return);
    EXPECT_EQ(e->valueText(), QStringLiteral("c3"));
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(e->highlight(), -1);
    key(e->valueField(), Qt::Key_Return);
    ASSERT_EQ(created.size(), size_t(1)) << "Enter without a highlight creates the filter";
    EXPECT_EQ(valueTexts(created[0].values()), QStringList({"c3"}));

    // Creating the filter emptied the form, so the metric is needed again. The focus is moved away
    // first, because focusing a field that already has the focus sends no focus event.
    e->handleMetricSelected(catalogueMetric("training.type"));
    e->setFocus();
    flush();
    EXPECT_TRUE(waitUntil([e] { return !e->isLoading(); }));
    focusValue(e);
    key(e->valueField(), Qt::Key_Down);
    EXPECT_EQ(e->highlight(), 0) << "Down from none: the first";
}

TEST_P(VisualEditor, EditingKeepsTheIdAndATagsFilterLeavesThePickerEmpty)
{
    const VelmoraFilter edited(QStringLiteral("training.type"), CFilterEditorVisual::notEqual,
        textValues({QStringLiteral("running"), QStringLiteral("cycling")}),
        QStringLiteral("edited-id"));
    auto *e = make(edited);
    // A filter passed in at construction starts the lookup for its metric too, so the test waits
    // before it reads the form.
    ASSERT_TRUE(waitUntil([e] { return !e->isLoading(); }));
    EXPECT_EQ(e->metric()->variable, QStringLiteral("training.type"));
    EXPECT_EQ(e->comparison(), CFilterEditorVisual::notEqual);
    EXPECT_EQ(e->valueText(), QStringLiteral("running, cycling"));
    EXPECT_TRUE(e->isAddButtonPresent());
    clearAndType(e->valueField(), QStringLiteral("rowing"));
    e->validateAndCreateFilter();
    ASSERT_EQ(created.size(), size_t(1));
    EXPECT_EQ(created[0].id(), QStringLiteral("edited-id"));
    EXPECT_EQ(e->valueText(), QStringLiteral("rowing")) << "an edited form keeps its content";

    // The same filter again changes nothing; another id fills the form; none empties it.
    e->setFilter(edited);
    EXPECT_EQ(e->valueText(), QStringLiteral("rowing"));
    const VelmoraFilter tags(QStringLiteral("tags"), CFilterEditorVisual::equal,
        textValues({QStringLiteral("long")}), QStringLiteral("tag-id"));
    e->setFilter(tags);
    flush();
    EXPECT_FALSE(e->metric().has_value()) << "tags are not in the catalogue";
    // The value is still shown although the metric is unknown, but without a metric the comparison
    // is disabled, there is no add button and validating does nothing.
    EXPECT_EQ(e->valueText(), QStringLiteral("long"));
    EXPECT_FALSE(e->comparisonDropdown()->isDropdownEnabled());
    EXPECT_FALSE(e->isAddButtonPresent());
    EXPECT_EQ(e->metricPicker()->triggerText(), QStringLiteral("Metric"));
    e->validateAndCreateFilter();
    EXPECT_EQ(created.size(), size_t(1)) << "nothing without a metric";
    choose(e, "training.hr_average");
    EXPECT_EQ(e->comparison(), CFilterEditorVisual::moreThan);
    e->setFilter(std::nullopt);
    EXPECT_FALSE(e->metric().has_value());
    EXPECT_EQ(e->valueText(), QString());

    // A new filter gets a fresh time-based id each time.
    created.clear();
    // Two filters with equal content, made one after the other, must still get different ids.
    for (int i = 0; i < 2; ++i) {
        choose(e, "training.hr_average");
        clearAndType(e->valueField(), QStringLiteral("150"));
        e->validateAndCreateFilter();
    }
    ASSERT_EQ(created.size(), size_t(2));
    EXPECT_NE(created[0].id(), created[1].id());
    EXPECT_NE(created[0].id(), QStringLiteral("edited-id"));
    // In a UUID written without braces the groups before index 14 take 8 + 1 + 4 + 1 characters,
    // so this is the version digit; 1 means time-based.
    EXPECT_EQ(created[0].id().at(14), QLatin1Char('1'));
}

TEST_P(VisualEditor, ALateAnswerForAnEarlierMetricIsDropped)
{
    suggestions->set(QStringLiteral("training.type"), {QStringLiteral("old")});
    suggestions->set(QStringLiteral("training.device_name"), {QStringLiteral("new")});
    // The gate has to be in place before the metric is selected, because a lookup reads its gate
    // once, when it starts.
    gate(QStringLiteral("training.type"));
    auto *e = make();
    e->handleMetricSelected(catalogueMetric("training.type"));
    EXPECT_TRUE(e->isLoading());
    // Waits until the first lookup has really begun and is held at the gate. Without this the
    // second metric could be chosen before the first had been asked for.
    ASSERT_TRUE(
        waitUntil([this] { return suggestions->asked(QStringLiteral("training.type")) == 1; }));
    // This lookup has to finish while the first one still holds its worker, which puts the two
    // answers in the wrong order.
    choose(e, "training.device_name");
    EXPECT_EQ(e->suggestions().all, QStringList({"new"}));
    suggestions->release(QStringLiteral("training.type"));
    // The gate has just been opened by hand, so its name is taken off the list that TearDown
    // releases.
    gated.clear();
    // The late answer has to be finished and then delivered by the event loop before the check;
    // otherwise the list would be unchanged simply because nothing had arrived yet.
    BackgroundWork::instance().drain();
    flush();
    EXPECT_EQ(e->suggestions().all, QStringList({"new"}));

    // A failed lookup leaves no suggestions and no message.
    suggestions->fail(QStringLiteral("training.hr_average"));
    choose(e, "training.hr_average");
    EXPECT_TRUE(e->suggestions().all.isEmpty());
    EXPECT_FALSE(e->errorText().has_value());
}

INSTANTIATE_TEST_SUITE_P(Widths, VisualEditor, kPickerWidthCases, windowCaseName);

} // namespace
} // namespace velmora::test
