/*
 * Checks the inline field that opens from an add button, suggests stored tag names while the user
 * types and hands the chosen name to a callback. The first test covers the width arithmetic alone;
 * the others drive a real field with mouse and keys. The fixture stores three types, waits until
 * the controller has read them and places the field in the window by hand. Names handed over
 * collect in one list, so a test can see both what was passed on and how often.
 */
#include "features/tag_store/tag_controller.h"
#include "kit/query_pickers/input/tag_input_field.h"
#include "kit/query_pickers/input/tag_input_field_geometry.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "tag_screens_fixture.h"

#include <QLineEdit>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

// An open field gets the smaller of the animation's width and the space left beside the buttons,
// and never less than zero.
TEST(TagInputFieldGeometry, TheFieldShrinksToTheSpaceLeftAndToZero)
{
    struct Case
    {
        double animated;
        std::optional<double> available;
        bool expanded;
        double button;
        double expected;
    };
    // The space taken by the buttons is 4 + button + 2 + button: 58 with 26 pixel buttons and 82
    // with 38 pixel ones. In the narrow window case 150 - 82 leaves 68, which is below the
    // animated 140 and therefore wins.
    const std::vector<Case> cases = {
        {120, std::nullopt, true, 26, 120}, // unbounded: the animation's width
        {120, 400, true, 26, 120}, // room enough
        {120, 100, true, 26, 42}, // 100 - (4 + 26 + 2 + 26)
        {120, 58, true, 26, 0}, // just the buttons
        {120, 20, true, 26, 0}, // less than the buttons: never negative
        {140, 150, true, 38, 68}, // narrow window's buttons
        {60, 400, false, 26, 60}, // closing: the animation's width
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(
            tagInputFieldWidth(c.animated, c.available, c.expanded, c.button), c.expected)
            << c.animated << " in " << c.available.value_or(-1);
    EXPECT_EQ(tagInputButtonSize(true), 38);
    EXPECT_EQ(tagInputButtonSize(false), 26);
    EXPECT_EQ(tagInputReservedWidth(26), 58);
}

// Owns the controller and the field, and builds them over the database opened by the base class.
class TagInputFieldTest : public TagScreensWidthTest
{
protected:
    void SetUp() override
    {
        TagScreensWidthTest::SetUp();
        // The names are chosen for the searches below: "re" is found in the second and third type,
        // "rec" only in the third, "tem" only in the first and "zzz" in none. The second has no
        // custom name, so it can be matched by its code alone.
        addType(QStringLiteral("a"), QStringLiteral("tempo"), QStringLiteral("Tempo run"));
        addType(QStringLiteral("b"), QStringLiteral("hill_repeats"));
        addType(QStringLiteral("c"), QStringLiteral("recovery"), QStringLiteral("Recovery"));
        // Must be in the registry before the controller is made, as the controller is given
        // nothing else to reach the store with.
        registry.put<VelmoraDatabase>(database);
        controller = std::make_unique<TagController>(registry);
        ASSERT_TRUE(controller->initialize());
        // The types arrive asynchronously; typing earlier could search an incomplete list.
        ASSERT_TRUE(waitUntil(
            [&] { return controller->abstractTags().size() == 3 && !controller->isLoading(); }));
        field = new TagInputField(
            controller.get(), [this](const QString &name) { added << name; }, 120, std::nullopt,
            window.get());
        field->move(20, 20);
        // No layout manages the field here, so its size has to be set from its hint, again
        // whenever the hint changes.
        field->resize(field->sizeHint());
        field->show();
        flush();
    }
    void TearDown() override
    {
        // The field was given a plain pointer to the controller, so it goes first. It must also go
        // before the base class destroys the window, its parent, which would otherwise delete it
        // and leave this pointer dangling.
        delete field;
        controller.reset();
        TagScreensWidthTest::TearDown();
    }

    // Waits for the opening animation to end and then applies the final size. A field still at its
    // closed size would have no room for the text, and width checks would fail.
    void openField()
    {
        click(field->addButton());
        ASSERT_TRUE(field->isExpanded());
        ASSERT_TRUE(
            waitUntil([&] { return field->animation()->state() == QAbstractAnimation::Stopped; }));
        field->resize(field->sizeHint());
        flush();
    }
    void type(const QString &text)
    {
        QTest::keyClicks(field->lineEdit(), text);
        flush();
    }

    std::unique_ptr<TagController> controller;
    TagInputField *field = nullptr;
    QStringList added;
};

TEST_P(TagInputFieldTest, OpensWithTheKitsButtonSize)
{
    const int button = GetParam().widthPx < 600 ? 38 : 26;
    EXPECT_EQ(field->sizeHint(), QSize(button, button));
    grab(QStringLiteral("tag_input_closed"), dark());
    openField();
    // With 38 pixel buttons the open field asks for 202 pixels in total, with 26 pixel ones for
    // 178.
    EXPECT_EQ(field->sizeHint().width(), 120 + 4 + button + 2 + button);
    EXPECT_DOUBLE_EQ(field->fieldWidth(), 120);
    // Focus depends on the window becoming active, which the window system may report late, so it
    // is polled.
    EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("Tag name"));
    type(QStringLiteral("re"));
    grab(QStringLiteral("tag_input_open"), dark());
}

TEST_P(TagInputFieldTest, BlanksKeepTheFieldOpenAndCallNothing)
{
    openField();
    type(QStringLiteral("   "));
    // Both ways of submitting, the button and the Return key, must refuse a name of blanks.
    click(field->saveButton());
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    flush();
    EXPECT_TRUE(field->isExpanded());
    EXPECT_TRUE(added.isEmpty());
}

TEST_P(TagInputFieldTest, ATypedNameIsHandedOverTrimmedAndTheFieldCloses)
{
    openField();
    type(QStringLiteral("  Long run "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    flush();
    // Blanks at the ends are removed, the one between the words stays.
    EXPECT_EQ(added, QStringList {QStringLiteral("Long run")});
    EXPECT_FALSE(field->isExpanded());
    EXPECT_TRUE(field->lineEdit()->text().isEmpty());
}

TEST_P(TagInputFieldTest, ThePanelFollowsTheTextAndNeverShowsForAnEmptyOne)
{
    openField();
    type(QStringLiteral("zzz"));
    // Text without a match shows no panel, rather than an empty one.
    EXPECT_FALSE(field->isShowingSuggestions());
    field->lineEdit()->clear();
    flush();
    EXPECT_FALSE(field->isShowingSuggestions());
    type(QStringLiteral("RE"));
    ASSERT_TRUE(field->isShowingSuggestions());
    // "Tempo run" does not hold "re"; "hill_repeats" (by its code) and "Recovery" do.
    ASSERT_EQ(field->suggestionPanel()->chips().size(), 2u);
    // The panel is a child of the window because Qt clips children to their parent, and the field
    // is no higher than a button.
    EXPECT_EQ(field->suggestionPanel()->parentWidget(), window.get());
    EXPECT_EQ(field->suggestionPanel()->focusPolicy(), Qt::NoFocus);
    // An inactive window has no focused widget, so the check on the line edit applies only when
    // the window is active.
    EXPECT_TRUE(field->lineEdit()->hasFocus() || !window->isActiveWindow());
    EXPECT_EQ(field->suggestionPanel()->width(), 300);
    EXPECT_LE(field->suggestionPanel()->height(), 200);
    field->lineEdit()->clear();
    flush();
    EXPECT_FALSE(field->isShowingSuggestions());
}

TEST_P(TagInputFieldTest, TappingASuggestionAddsItsNameOnceAndCloses)
{
    openField();
    type(QStringLiteral("rec"));
    ASSERT_TRUE(field->isShowingSuggestions());
    ASSERT_EQ(field->suggestionPanel()->chips().size(), 1u);
    click(field->suggestionPanel()->chips()[0]);
    ASSERT_TRUE(waitUntil([&] { return !added.isEmpty(); }));
    // Gives a second call the chance to arrive. The list must hold the suggestion's full name
    // once, without the typed "rec".
    flush();
    EXPECT_EQ(added, QStringList {QStringLiteral("Recovery")});
    EXPECT_FALSE(field->isExpanded());
    EXPECT_FALSE(field->isShowingSuggestions());
}

TEST_P(TagInputFieldTest, InTooLittleSpaceTheFieldShrinksToZero)
{
    openField();
    const int button = GetParam().widthPx < 600 ? 38 : 26;
    field->resize(100, button);
    flush();
    // 100 pixels leave 18 beside the large buttons and 42 beside the small ones. The 30 pixels set
    // next are less than the buttons need, so the width stops at zero.
    EXPECT_DOUBLE_EQ(field->fieldWidth(), std::max(0, 100 - (4 + 2 * button + 2)));
    field->resize(30, button);
    flush();
    EXPECT_DOUBLE_EQ(field->fieldWidth(), 0);
    EXPECT_TRUE(field->saveButton()->isVisible());
}

TEST_P(TagInputFieldTest, CancelClosesAndClears)
{
    openField();
    type(QStringLiteral("tem"));
    ASSERT_TRUE(field->isShowingSuggestions());
    click(field->cancelButton());
    EXPECT_FALSE(field->isExpanded());
    EXPECT_FALSE(field->isShowingSuggestions());
    EXPECT_TRUE(field->lineEdit()->text().isEmpty());
    // The typed text is thrown away and the callback is not run.
    EXPECT_TRUE(added.isEmpty());
}

// 600 is where the button size changes, so the widths sit on both sides of it.
INSTANTIATE_TEST_SUITE_P(Widths, TagInputFieldTest,
    ::testing::Values(ScreenCase {599, false}, ScreenCase {599, true}, ScreenCase {600, false},
        ScreenCase {600, true}),
    screenCaseName);

} // namespace
} // namespace velmora::test
