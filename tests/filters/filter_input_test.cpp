// The filter input at 849 and 850 px, light and dark, driven by QtTest keys and clicks: the Enter
// paths, suggestions and their highlight, editing and removing, the two modes, the saved-filter
// menu and onFiltersChanged exactly once per change.

#include "features/saved_filters/file_velmora_filter_repository.h"
#include "features/saved_filters/filter_use_cases.h"
#include "filter_fixture.h"
#include "kit/components/help/velmora_help_icon.h"
#include "kit/filter_editors/dialogs/saved_filter_dialogs.h"
#include "kit/filter_editors/filter_editor_visual.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/filter_editors/filter_syntax.h"
#include "kit/filter_editors/velmora_filter_chip.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "support/recording_logger.h"

#include <QListView>
#include <QTemporaryDir>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

using CFilterInput = QuerableItemFilterComparison;

// Runs a real FilterInput inside the fixture's window and checks it from outside, through its
// widgets, its getters and the lists it reports. make() builds the input, wires its callback to
// reports and shows it, so a test calls it after any saved filters or suggestion values it needs
// are in place. Keys, clicks and animation times are then driven by the helpers, and flush() comes
// before looking at what they changed. Value suggestions, saved filters and the save itself arrive
// asynchronously, which is why those steps wait with waitUntil().
class FilterInputTest : public FilterWindowTest
{
protected:
    // Hides the base method of the same name, so the base has to be called with its class name; a
    // plain services() here would call itself without end. The repository and both use cases share
    // one store, so a filter saved through the input can be read back with store->getFilters().
    FilterEditorServices services()
    {
        FilterEditorServices s = FilterWindowTest::services();
        s.filterRepository = store;
        s.saveFilterUseCase = std::make_shared<SaveFilterUseCase>(store, logger);
        s.deleteFilterUseCase = std::make_shared<DeleteFilterUseCase>(store, logger);
        return s;
    }
    // The window is passed as the parent and the caller gets a plain pointer, not to be deleted by
    // the test. The input leaves 10 px free on each side: a window of 850 px gives it 830. Filters
    // passed in are the starting list and are not expected to cause a report.
    FilterInput *make(std::vector<VelmoraFilter> filters = {})
    {
        // The callback copies every reported list into reports, so an unwanted second call shows
        // up as an extra entry instead of overwriting the first.
        auto *input = new FilterInput(
            std::move(filters),
            [this](const std::vector<VelmoraFilter> &f) { reports.push_back(f); }, services(),
            window.get());
        input->setGeometry(10, 10, window->width() - 20, 300);
        input->show();
        flush();
        return input;
    }
    // Replaces the whole line. textField() is null in visual mode, so this and enter() work in
    // text mode only.
    static void typeLine(FilterInput *input, const QString &text)
    {
        clearAndType(input->textField(), text);
    }
    static void enter(FilterInput *input) { key(input->textField(), Qt::Key_Return); }
    // Moves the entry animation of each present chip to 300 ms instead of waiting for it. Chips
    // added later start an entry of their own and need the same treatment before they are clicked.
    static void finishChips(FilterInput *input)
    {
        for (VelmoraFilterChip *chip : input->chips())
            chip->entryAnimation()->setCurrentTime(300);
    }
    // The order matters: the entry is finished first so that the remove button is hit on a settled
    // chip, and the exit is moved on only after the click that starts the removal. Take chips()
    // anew afterwards and do not go on using the removed pointer.
    static void removeChip(VelmoraFilterChip *chip)
    {
        chip->entryAnimation()->setCurrentTime(300);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->removeButtonRect().center());
        chip->exitAnimation()->setCurrentTime(250);
        flush();
    }
    // Only the variable name is lowered, so part must already be in lower case or nothing with
    // capitals in it can match. Duplicates are dropped and the catalogue's order is kept, which
    // lets a test compare the result directly with suggestions().
    static QStringList metricNamesContaining(const QString &part)
    {
        QStringList names;
        for (const QString &v : allQueryableVariables())
            if (v.toLower().contains(part) && !names.contains(v))
                names << v;
        return names;
    }
    // Searches the whole window, not the input, and matches the menuLabel property. Hidden rows
    // are skipped, so the result is null unless a row with that label is on screen; check it
    // before clicking.
    TapRow *menuRow(const QString &label) const
    {
        for (TapRow *row : window->findChildren<TapRow *>())
            if (row->property("menuLabel").toString() == label && row->isVisible())
                return row;
        return nullptr;
    }

    // dir and logger have to stay declared above store: members are initialised in declaration
    // order, and the initialiser of store uses both. The directory is removed when dir is
    // destroyed, so no test sees another's saved filters.
    QTemporaryDir dir;
    RecordingLogger logger;
    std::shared_ptr<FileVelmoraFilterRepository> store
        = std::make_shared<FileVelmoraFilterRepository>(dir.path(), logger);
    // One entry per callback call, each the full list at that moment. The size therefore counts
    // the reports, and tests clear it to start a new count.
    std::vector<std::vector<VelmoraFilter>> reports;
};

// The same input has two forms, and narrow() decides which half of the expectations applies.
// Positions are mapped to the input before they are compared, because x() and y() alone are
// relative to each widget's own parent.
TEST_P(FilterInputTest, LayoutByWidthClassWithTheMenuOnDesktopOnly)
{
    auto *input = make();
    EXPECT_EQ(input->isMobileForm(), narrow());
    ASSERT_NE(input->textField(), nullptr);
    EXPECT_EQ(input->textField()->label(), QStringLiteral("Filter"));
    EXPECT_EQ(input->textField()->hint(), QStringLiteral("Enter filter (e.g., status = pending)"));
    EXPECT_EQ(input->modeSwitch()->toolTip(), QStringLiteral("Switch to visual mode"));
    EXPECT_EQ(input->helpIcon()->helpText(), filterSyntaxHelpText());
    if (narrow()) {
        EXPECT_EQ(input->menuButton(), nullptr) << "no saved-filter menu on mobile";
        EXPECT_GT(input->textField()->mapTo(input, QPoint()).y(),
            input->modeSwitch()->mapTo(input, QPoint()).y());
    } else {
        ASSERT_NE(input->menuButton(), nullptr);
        EXPECT_EQ(input->textField()->width(), 400);
        // The box keeps its height; the label floats into the room above it, inside the field.
        EXPECT_EQ(input->textField()->frameRect().height(), 36);
        EXPECT_GE(input->textField()->floatingLabelRect().top(), 0.0);
        EXPECT_LT(input->modeSwitch()->mapTo(input, QPoint()).x(),
            input->textField()->mapTo(input, QPoint()).x());
        EXPECT_GT(input->menuButton()->mapTo(input, QPoint()).x(),
            input->textField()->mapTo(input, QPoint()).x());
    }
    // The save button exists only while the line can be stored: absent for the empty field,
    // present once a complete filter is typed.
    EXPECT_FALSE(input->isSaveButtonPresent());
    typeLine(input, QStringLiteral("training.distance > 500"));
    EXPECT_TRUE(input->isSaveButtonPresent());
    keepPicture(QStringLiteral("filter_input_text"));
}

TEST_P(FilterInputTest, NarrowPlaceNarrowsTheFieldAndKeepsTheButtonsInside)
{
    if (narrow())
        GTEST_SKIP() << "the mobile form stacks its controls";
    auto *input = make();
    // A side panel's width: the 400 px field gives way, the buttons stay in the row.
    for (int width : {270, 200}) {
        // Only the width changes. The second round shrinks the same input from 270 to 200 px, so
        // it also covers a layout that was already narrowed.
        input->resize(width, input->height());
        flush();
        SCOPED_TRACE(width);
        const QRect room = input->rect();
        // The casts give the braced list one element type; the four getters return different
        // pointer types, from which no common list type can be deduced.
        for (QWidget *w : {static_cast<QWidget *>(input->modeSwitch()),
                 static_cast<QWidget *>(input->textField()),
                 static_cast<QWidget *>(input->menuButton()),
                 static_cast<QWidget *>(input->helpIcon())}) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(room.contains(QRect(w->mapTo(input, QPoint()), w->size())))
                << w->objectName().toStdString();
        }
        // The field may shrink but must stay usable, so its width is held between 60 and 400 px,
        // both excluded. The next check makes sure it ends before the menu button starts instead
        // of sliding under it.
        EXPECT_LT(input->textField()->width(), 400);
        EXPECT_GT(input->textField()->width(), 60);
        EXPECT_LT(input->textField()->mapTo(input, QPoint()).x() + input->textField()->width(),
            input->menuButton()->mapTo(input, QPoint()).x());
    }
    // A complete filter brings in the save button, which lays the row out again while the input is
    // still 200 px wide. The field must not jump back to its full 400 px then.
    typeLine(input, QStringLiteral("training.distance > 500"));
    EXPECT_LT(input->textField()->width(), 400) << "typing keeps the narrowed width";
}

// One input serves all rows, so accepted filters pile up and each row is measured against the
// count just before its Enter. Four rows are accepted, in table order: the distance, the trail
// run, running and rowing.
TEST_P(FilterInputTest, EnterPaths)
{
    suggestions->set(
        QStringLiteral("sport"), {QStringLiteral("running"), QStringLiteral("rowing")});
    auto *input = make();
    struct Case
    {
        const char *typed;
        int downs; // highlight moves before Enter
        const char *added; // empty: nothing
    };
    // The highlight starts at none, so one Down selects the first value and two select the second.
    // For "sport=ro" two moves give "rowing", because typed letters do not narrow the values:
    // "running" is still offered first. The accepted value keeps the typed spacing, hence
    // "sport=rowing" without blanks.
    const Case cases[] = {
        {"training.distance > 5", 0, "training.distance > 5"}, // a number after ">" skips the check
        {"sport = 5", 0, ""}, // one character fails the check
        {"training.type = Trail Run", 0, "training.type = Trail Run"},
        {"sport = ru", 1, "sport = running"}, {"sport=ro", 2, "sport=rowing"}, {"a = b = c", 0, ""},
        {"hr >= 150", 0, ""}, {"training", 0, ""}, // no operator, nothing highlighted
    };
    for (const Case &c : cases) {
        reports.clear();
        typeLine(input, QString::fromUtf8(c.typed));
        if (c.downs > 0) {
            // Values are fetched in the background. Without the wait, Down could arrive while the
            // list is still empty, nothing would be highlighted and Enter would submit the
            // half-typed line.
            ASSERT_TRUE(waitUntil([input] { return !input->suggestions().isEmpty(); })) << c.typed;
        }
        for (int i = 0; i < c.downs; ++i)
            key(input->textField(), Qt::Key_Down);
        const size_t before = input->filters().size();
        enter(input);
        // An empty string starts with its terminating zero, so this is true exactly for the rows
        // where Enter must add nothing.
        if (!*c.added) {
            EXPECT_EQ(input->filters().size(), before) << c.typed;
            EXPECT_TRUE(reports.empty()) << "no report when Enter does nothing: " << c.typed;
            continue;
        }
        ASSERT_EQ(input->filters().size(), before + 1) << c.typed;
        ASSERT_EQ(reports.size(), size_t(1)) << c.typed;
        EXPECT_EQ(reports[0], input->filters());
        // The new filter gets an id the test cannot know in advance. The expected one is parsed
        // with that same id, since the comparison of two filters includes it.
        const auto expected
            = parseFilterLine(QString::fromUtf8(c.added), input->filters().back().id());
        EXPECT_EQ(input->filters().back(), *expected) << c.typed;
        EXPECT_EQ(input->text(), QString()) << "the field empties";
        EXPECT_FALSE(input->textField()->editor()->hasFocus()) << "and lets the focus go";
    }
    // Index 1 is the trail run row: the row between it and the first, "sport = 5", added nothing.
    EXPECT_EQ(valueTexts(input->filters()[1].values()), QStringList({"Trail Run"}))
        << "blanks inside a value stay";
    EXPECT_EQ(input->chips().size(), input->filters().size());
    // The check itself refuses the line that Enter accepted in the first row, which shows that
    // Enter takes another path for it and that the check was not loosened.
    EXPECT_FALSE(isValidFilter(QStringLiteral("training.distance > 5")));
}

// Follows one line through its three stages. What is offered depends on how far the line has got:
// names while no blank follows the first word, operators after the blank, values once an operator
// is there.
TEST_P(FilterInputTest, SuggestionsGoFromMetricNamesToOperatorsToValues)
{
    suggestions->set(QStringLiteral("training.calories"),
        {QStringLiteral("100"), QStringLiteral("null"), QStringLiteral("200"),
            QStringLiteral("100")});
    auto *input = make();
    typeLine(input, QStringLiteral("train"));
    const QStringList names = metricNamesContaining(QStringLiteral("train"));
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(input->suggestions(), names);
    FilterSuggestionList *list = input->suggestionList();
    ASSERT_TRUE(list->isShown()) << "shown while the field has the focus";
    EXPECT_TRUE(input->textField()->editor()->hasFocus());
    // The list is placed in window coordinates, so the field's corner is mapped to the window. The
    // list starts flush with the field's left edge and 2 px below its bottom.
    EXPECT_EQ(list->geometry().left(), input->textField()->mapTo(window.get(), QPoint()).x());
    EXPECT_EQ(list->geometry().top(),
        input->textField()->mapTo(window.get(), QPoint()).y() + input->textField()->height() + 2);
    EXPECT_LE(list->height(), 240);
    if (!narrow()) {
        EXPECT_LE(list->width(), 400);
    }
    keepPicture(QStringLiteral("filter_input_suggestions"));

    // With a suggestion highlighted, Enter takes it into the line instead of submitting. The blank
    // added after the name is what moves the input on to the operators.
    key(input->textField(), Qt::Key_Down);
    enter(input);
    EXPECT_EQ(input->text(), names[0] + QLatin1Char(' '));
    EXPECT_EQ(input->suggestions(), QStringList({"=", "!=", "<", ">"}));
    // Taking the name has reset the highlight, so two moves reach the second operator, "!=". Had
    // it stayed on row 0, they would have ended on "<".
    key(input->textField(), Qt::Key_Down);
    key(input->textField(), Qt::Key_Down);
    enter(input);
    EXPECT_EQ(input->text(), names[0] + QStringLiteral(" != "));
    EXPECT_TRUE(input->textField()->editor()->hasFocus());

    // The typed "1" does not narrow the list: "200" is offered as well. Of the four stored values
    // the repeated "100" and the "null" drop out and the order of the rest stays.
    typeLine(input, QStringLiteral("training.calories > 1"));
    ASSERT_TRUE(waitUntil([input] { return !input->suggestions().isEmpty(); }));
    EXPECT_EQ(input->suggestions(), QStringList({"100", "200"}))
        << "all values, no duplicates, no \"null\"";
    // Taking suggestions only edits the line; nothing is reported until a filter is really added.
    EXPECT_TRUE(reports.empty());
}

// The highlight is an index into suggestions(), with -1 for none. Moves go around at both ends,
// and the special cases are the start from -1, a list with one row and an empty list.
TEST_P(FilterInputTest, HighlightWraps)
{
    auto *input = make();
    // The trailing blank ends the name, so the four operators are offered, and any word will do as
    // the name. A fixed list of four keeps the expected indexes independent of the catalogue.
    typeLine(input, QStringLiteral("x "));
    ASSERT_EQ(input->suggestions().size(), 4);
    // One step back from -1 in four rows gives -2, which wraps to 2. The next two moves go to 1
    // and 0, and only then does Up wrap to 3.
    key(input->textField(), Qt::Key_Up);
    EXPECT_EQ(input->highlight(), 2) << "Up from none: the second-to-last";
    key(input->textField(), Qt::Key_Up);
    key(input->textField(), Qt::Key_Up);
    EXPECT_EQ(input->highlight(), 0);
    key(input->textField(), Qt::Key_Up);
    EXPECT_EQ(input->highlight(), 3) << "Up from the first: the last";
    key(input->textField(), Qt::Key_Down);
    EXPECT_EQ(input->highlight(), 0) << "Down from the last: the first";
    repeat(input->textField(), Qt::Key_Down);
    EXPECT_EQ(input->highlight(), 1) << "a held key repeats";
    release(input->textField(), Qt::Key_Down);
    EXPECT_EQ(input->highlight(), 1) << "a release does nothing";
    // The list widget holds a highlight of its own, which has to follow the input's; otherwise the
    // row shown as selected would differ from the one Enter takes.
    EXPECT_EQ(input->suggestionList()->highlight(), 1);
    QTest::keyClicks(input->textField()->editor(), QStringLiteral("a"));
    EXPECT_EQ(input->highlight(), -1) << "typing clears the highlight";

    // A name no other name contains: one suggestion.
    QString unique;
    // The name is searched for at run time, so the test does not depend on which metrics the
    // catalogue holds. It is lowered first because metricNamesContaining() expects lower case.
    for (const QString &v : allQueryableVariables())
        if (metricNamesContaining(v.toLower()).size() == 1) {
            unique = v;
            break;
        }
    ASSERT_FALSE(unique.isEmpty());
    typeLine(input, unique);
    ASSERT_EQ(input->suggestions().size(), 1);
    // With one row, a step back from -1 must still land on 0 and not on a negative index.
    key(input->textField(), Qt::Key_Up);
    EXPECT_EQ(input->highlight(), 0) << "the only one";

    typeLine(input, QStringLiteral("qqqqq"));
    EXPECT_TRUE(input->suggestions().isEmpty());
    // With no suggestions there is no row to go to, so the highlight stays at -1 and the list
    // stays hidden.
    key(input->textField(), Qt::Key_Down);
    EXPECT_EQ(input->highlight(), -1);
    EXPECT_FALSE(input->suggestionList()->isShown());
}

// A tap has to act like Enter on a highlighted row. The two lines differ only in the blanks around
// "=", and each must come back with its own spacing.
TEST_P(FilterInputTest, TappedValuesReplaceTheValuePartKeepingTheOperatorsBlanks)
{
    suggestions->set(QStringLiteral("sport"), {QStringLiteral("Trail Run")});
    auto *input = make();
    for (const auto &[typed, expected] : {std::pair {"sport = tr", "sport = Trail Run"},
             std::pair {"sport=tr", "sport=Trail Run"}}) {
        typeLine(input, QString::fromUtf8(typed));
        // Waits for the list to be on screen, not only for its values, because the click below
        // needs the row's real rectangle.
        ASSERT_TRUE(waitUntil([input] { return input->suggestionList()->isShown(); })) << typed;
        QListView *rows = input->suggestionList()->listView();
        // Mouse events of an item view go to its viewport, and visualRect() is given in viewport
        // coordinates, so both have to be used together.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
            rows->visualRect(rows->model()->index(0, 0)).center());
        flush();
        EXPECT_EQ(input->text(), QString::fromUtf8(expected));
        EXPECT_TRUE(input->textField()->editor()->hasFocus()) << "the field keeps the focus";
    }
    // The line is now "sport=Trail Run" from the second round. Submitting it shows that a tapped
    // value with a blank inside is stored as one value.
    enter(input);
    ASSERT_EQ(input->filters().size(), size_t(1));
    EXPECT_EQ(valueTexts(input->filters()[0].values()), QStringList({"Trail Run"}));
}

// Three filters are used so that the edited one has a neighbour on each side; an update that
// removed and appended would move it to the end.
TEST_P(FilterInputTest, EditAndUpdateKeepIdAndPosition)
{
    const std::vector<VelmoraFilter> start {
        VelmoraFilter(QStringLiteral("hr"), CFilterInput::moreThan,
            textValues({QStringLiteral("150")}), QStringLiteral("a")),
        VelmoraFilter(QStringLiteral("sport"), CFilterInput::equal,
            textValues({QStringLiteral("run"), QStringLiteral("bike")}), QStringLiteral("b")),
        VelmoraFilter(QStringLiteral("tags"), CFilterInput::notEqual,
            textValues({QStringLiteral("sick")}), QStringLiteral("c"))};
    auto *input = make(start);
    finishChips(input);
    ASSERT_EQ(input->chips().size(), size_t(3));
    // The chip joins several values with OR in brackets, while the line for editing joins them
    // with commas. The same filter is therefore expected in two different spellings.
    EXPECT_EQ(input->chips()[1]->label(), QStringLiteral("sport = (run OR bike)"));
    VelmoraFilterChip *middle = input->chips()[1];
    QTest::mouseClick(middle, Qt::LeftButton, {}, middle->editButtonRect().center());
    flush();
    EXPECT_EQ(input->text(), QStringLiteral("sport = run,bike"));
    EXPECT_TRUE(input->textField()->editor()->hasFocus());
    EXPECT_TRUE(input->isSaveButtonPresent());
    // The same button adds or updates, and the tooltip is what tells the user which one is active.
    EXPECT_EQ(input->saveButton()->toolTip(), QStringLiteral("Update filter"));
    typeLine(input, QStringLiteral("sport = run, swim"));
    click(input->saveButton());
    ASSERT_EQ(reports.size(), size_t(1));
    ASSERT_EQ(input->filters().size(), size_t(3));
    EXPECT_EQ(input->filters()[1].id(), QStringLiteral("b"));
    EXPECT_EQ(valueTexts(input->filters()[1].values()), QStringList({"run", "swim"}));
    EXPECT_EQ(input->filters()[0], start[0]);
    EXPECT_EQ(input->filters()[2], start[2]);
    // The edit has to end with the update. If it stayed open, the next line entered would replace
    // this filter instead of adding one.
    EXPECT_FALSE(input->editedFilter().has_value());
    // Compares pointers: the chip must be updated in place. A rebuilt chip would play its entry
    // again, which the animation time below would show as less than 300.
    EXPECT_EQ(input->chips()[1], middle) << "the same chip, keyed by id";
    EXPECT_EQ(middle->label(), QStringLiteral("sport = (run OR swim)"));
    EXPECT_EQ(middle->entryAnimation()->currentTime(), 300) << "no second entry";
}

// A ">=" filter can be in the list but cannot be typed, so its printed line "hr >= 150" is shown
// for editing and then refused. Neither the save button nor Enter may change the list.
TEST_P(FilterInputTest, RemovingTheEditedFilterEndsTheEditAndAnAtLeastFilterCannotBeStored)
{
    const std::vector<VelmoraFilter> start {
        VelmoraFilter(QStringLiteral("hr"), CFilterInput::moreThanOrEqual,
            textValues({QStringLiteral("150")}), QStringLiteral("a")),
        VelmoraFilter(QStringLiteral("sport"), CFilterInput::equal,
            textValues({QStringLiteral("run")}), QStringLiteral("b"))};
    auto *input = make(start);
    finishChips(input);
    VelmoraFilterChip *first = input->chips()[0];
    QTest::mouseClick(first, Qt::LeftButton, {}, first->editButtonRect().center());
    flush();
    EXPECT_EQ(input->text(), QStringLiteral("hr >= 150"));
    EXPECT_FALSE(input->isSaveButtonPresent());
    enter(input);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(input->filters(), start);

    // The filter being edited goes away, so the input has to drop the edit and empty the line;
    // otherwise a later Enter would update an id no longer in the list. The count of one also
    // proves that the refused Enter reported nothing.
    removeChip(first);
    ASSERT_EQ(reports.size(), size_t(1));
    EXPECT_EQ(input->filters(), std::vector<VelmoraFilter>({start[1]}));
    EXPECT_FALSE(input->editedFilter().has_value());
    // text() is the input's own copy of the line and textField()->text() is what the widget shows.
    // Both are checked because either could be cleared without the other.
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(input->textField()->text(), QString());
    flush();
    EXPECT_EQ(input->chips().size(), size_t(1));
}

// The controls differ by mode: in visual mode the text field and the menu button are null, in text
// mode they exist again. Fetch them anew after each switch. The chips are there in both modes.
TEST_P(FilterInputTest, ModeSwitchesKeepTheEditForVisualAndEmptyTheLineComingBack)
{
    const VelmoraFilter type(QStringLiteral("training.type"), CFilterInput::equal,
        textValues({QStringLiteral("run")}), QStringLiteral("t"));
    auto *input = make({type});
    finishChips(input);
    EXPECT_EQ(input->modeSwitch()->toolTip(), QStringLiteral("Switch to visual mode"));
    typeLine(input, QStringLiteral("hr > 1"));
    click(input->modeSwitch());
    ASSERT_FALSE(input->isTextMode());
    ASSERT_NE(input->visualEditor(), nullptr);
    EXPECT_EQ(input->textField(), nullptr);
    EXPECT_EQ(input->menuButton(), nullptr);
    EXPECT_EQ(input->text(), QStringLiteral("hr > 1")) << "the line is kept";
    EXPECT_EQ(input->modeSwitch()->toolTip(), QStringLiteral("Switch to text mode"));
    keepPicture(QStringLiteral("filter_input_visual"));

    VelmoraFilterChip *chip = input->chips()[0];
    // The chip's edit button opens the filter in the editor of the current mode, here the visual
    // one, with its value filled in.
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->editButtonRect().center());
    flush();
    ASSERT_TRUE(input->visualEditor()->editedFilter().has_value());
    EXPECT_EQ(input->visualEditor()->valueText(), QStringLiteral("run"));
    // Only the comparison is changed, so the id must survive and the filter stay where it was.
    // This is one change and so one report.
    input->visualEditor()->handleComparisonSelected(CFilterInput::notEqual);
    input->visualEditor()->validateAndCreateFilter();
    ASSERT_EQ(reports.size(), size_t(1));
    EXPECT_EQ(input->filters()[0].id(), QStringLiteral("t"));
    EXPECT_EQ(input->filters()[0].comparison(), CFilterInput::notEqual);
    EXPECT_FALSE(input->editedFilter().has_value());

    // A new filter from the visual editor is appended.
    input->visualEditor()->handleMetricSelected(catalogueMetric("training.hr_average"));
    clearAndType(input->visualEditor()->valueField(), QStringLiteral("140"));
    input->visualEditor()->validateAndCreateFilter();
    ASSERT_EQ(input->filters().size(), size_t(2));
    EXPECT_EQ(input->filters()[1].metric(), QStringLiteral("training.hr_average"));
    EXPECT_EQ(reports.size(), size_t(2));

    // Editing in visual mode, then back to text: the edit ends and the line is empty.
    chip = input->chips()[1];
    // This chip was added after finishChips() ran, so its entry is still to be finished before the
    // click.
    chip->entryAnimation()->setCurrentTime(300);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->editButtonRect().center());
    flush();
    click(input->modeSwitch());
    ASSERT_TRUE(input->isTextMode());
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(input->textField()->text(), QString());
    EXPECT_FALSE(input->editedFilter().has_value());
    // Two reports in all, one for the update and one for the new filter. Starting an edit,
    // dropping it and changing the mode add none.
    EXPECT_EQ(reports.size(), size_t(2)) << "switching changes no filter";
}

TEST_P(FilterInputTest, SavedFiltersFromTheMenuComeWithFreshIds)
{
    if (narrow())
        GTEST_SKIP() << "the menu is a desktop control";
    const VelmoraFilter hr(QStringLiteral("hr"), CFilterInput::moreThan,
        textValues({QStringLiteral("150")}), QStringLiteral("h"));
    // Saved straight into the store that services() hands out, before the input exists, so the
    // list dialog finds exactly one row.
    ASSERT_TRUE(store->saveFilter(QStringLiteral("Hard"), {hr}).isSuccess());
    auto *input = make();
    // The same saved filter is applied twice on purpose. Had it kept its stored id "h", the list
    // would hold two filters with one id.
    for (int round = 0; round < 2; ++round) {
        click(input->menuButton());
        ASSERT_NE(menuRow(QStringLiteral("Save as named filter")), nullptr);
        TapRow *show = menuRow(QStringLiteral("Show saved filters"));
        ASSERT_NE(show, nullptr);
        click(show);
        auto *list = window->findChild<SavedFilterListDialog *>();
        ASSERT_NE(list, nullptr);
        // The dialog fills its rows from a background load, so they can be read only after the
        // first load has finished.
        ASSERT_TRUE(waitUntil([list] { return list->loadCount() >= 1; }));
        flush();
        ASSERT_EQ(list->list()->rows().size(), size_t(1));
        click(list->list()->rows()[0]);
        flush();
    }
    ASSERT_EQ(input->filters().size(), size_t(2));
    ASSERT_EQ(reports.size(), size_t(2)) << "one report per addition";
    EXPECT_NE(input->filters()[0].id(), input->filters()[1].id());
    EXPECT_NE(input->filters()[0].id(), QStringLiteral("h"));
    // Puts the stored id back and compares the whole filter, which proves that the id is the only
    // thing that changed.
    EXPECT_EQ(input->filters()[0].copyWith({.id = QStringLiteral("h")}), hr);
    ASSERT_EQ(input->chips().size(), size_t(2));
    // Removing one chip removes only its own filter.
    removeChip(input->chips()[0]);
    EXPECT_EQ(input->filters().size(), size_t(1));

    // A dismissed list adds nothing; the save dialog leaves the list alone.
    reports.clear();
    input->showSavedFilters();
    flush();
    QTest::keyClick(overlay(), Qt::Key_Escape);
    flush();
    input->saveCurrentFilterAsSavedFilter();
    flush();
    auto *save = window->findChild<VelmoraFilterSaveView *>();
    ASSERT_NE(save, nullptr);
    click(save->saveButton());
    // The store already holds "Hard", so the new entry makes two. The file is written in the
    // background, before the dialog hears of it, hence a separate wait for each.
    ASSERT_TRUE(waitUntil([this] { return store->getFilters().size() == 2; }));
    // The dialog closes when the save's answer is back on this thread.
    EXPECT_TRUE(
        waitUntil([this] { return window->findChild<VelmoraFilterSaveView *>() == nullptr; }));
    EXPECT_EQ(store->getFilters().size(), size_t(2));
    // Saving under a name is not a change of the active filters: reports has stayed empty since it
    // was cleared above, through both dialogs.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(input->filters().size(), size_t(1));
}

// Forces the answers into the wrong order: the values for "sport" are held back until those for
// "hr" are already shown.
TEST_P(FilterInputTest, ALateValueAnswerForAnEarlierMetricIsDropped)
{
    suggestions->set(QStringLiteral("sport"), {QStringLiteral("old")});
    suggestions->set(QStringLiteral("hr"), {QStringLiteral("new")});
    // Has to be set before the first line is typed, or the answer for "sport" could slip through
    // at once.
    gate(QStringLiteral("sport"));
    auto *input = make();
    typeLine(input, QStringLiteral("sport = "));
    // Makes sure the first request is really under way. Without this wait the second line could
    // replace the first before it was ever asked, and no late answer would exist.
    ASSERT_TRUE(waitUntil([this] { return suggestions->asked(QStringLiteral("sport")) == 1; }));
    typeLine(input, QStringLiteral("hr = "));
    ASSERT_TRUE(waitUntil([input] { return input->suggestions() == QStringList({"new"}); }));
    suggestions->release(QStringLiteral("sport"));
    gated.clear();
    // Lets the held answer finish and be delivered before the check. Otherwise the check could
    // pass simply because the late answer had not arrived yet.
    BackgroundWork::instance().drain();
    flush();
    EXPECT_EQ(input->suggestions(), QStringList({"new"}));

    // Typed on after the operator: the same metric is not asked again.
    QTest::keyClicks(input->textField()->editor(), QStringLiteral("n"));
    flush();
    // The values belong to the metric, not to the typed part of the value, so one request is
    // enough for as long as the metric stays the same.
    EXPECT_EQ(suggestions->asked(QStringLiteral("hr")), 1);
    EXPECT_EQ(input->suggestions(), QStringList({"new"}));
}

INSTANTIATE_TEST_SUITE_P(Widths, FilterInputTest, kPickerWidthCases, windowCaseName);

} // namespace
} // namespace velmora::test
