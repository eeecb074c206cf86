// The kit's text inputs driven by key and mouse events.
#include "kit_fixture.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora::test {
namespace {

using KitInputs = KitWindowTest;

// Every key runs through the real line edit, so the field has to correct its text after each edit.
// The first key that breaks the number is dropped, and what stood before it stays.
TEST_P(KitInputs, number_field_keeps_only_a_leading_number)
{
    std::vector<QString> saved;
    auto *field = add(new VelmoraTextFieldWithSave(
        "", [&](const QString &t) { saved.push_back(t); }, "Target", "0",
        VelmoraTextFieldType::number));
    showAt(800);
    QLineEdit *edit = field->field()->lineEdit();
    // ASSERT ends the case here, because the lines below would otherwise go through a null
    // pointer.
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "12.5");
    EXPECT_EQ(field->text(), "12.5");
    QTest::keyClicks(edit, ".");
    EXPECT_EQ(field->text(), "12.5") << "a second point cannot be entered";
    edit->clear();
    QTest::keyClicks(edit, "-");
    EXPECT_EQ(field->text(), "") << "a sign first leaves the field empty";
    // A paste arrives as one edit.
    edit->insert("3a4");
    Q_EMIT edit->textEdited(edit->text());
    // The three characters come in together, so the filter has to cut inside a text it never saw
    // grow. It stops at the letter, and the 4 behind it goes too.
    EXPECT_EQ(field->text(), "3");
}

TEST_P(KitInputs, save_button_follows_the_difference_from_the_stored_value)
{
    std::vector<QString> saved;
    auto *field = add(new VelmoraTextFieldWithSave(
        "Ride", [&](const QString &t) { saved.push_back(t); }, "Title"));
    // isVisible() is false for a child of a hidden window, so the window must be up before the
    // checks on the Save button mean anything.
    showAt(800);
    QLineEdit *edit = field->field()->lineEdit();
    edit->setFocus();
    EXPECT_FALSE(field->saveButton()->isVisible());
    // End puts the caret behind "Ride" wherever the focus left it, so the next key makes "Rides"
    // and not "sRide".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "s");
    EXPECT_TRUE(field->saveButton()->isVisible());
    EXPECT_EQ(field->saveButton()->toolTip(), "Save");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(field->saveButton()->isVisible()) << "typing the original back hides Save";

    QTest::keyClicks(edit, "s");
    // The callback just records the text and hands nothing back. Until setInitialValue is called,
    // the stored value is still "Ride" while the field shows "Rides", and the button must stay
    // hidden in that gap.
    QTest::mouseClick(field->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved, std::vector<QString> {"Rides"});
    EXPECT_FALSE(field->saveButton()->isVisible()) << "hidden although the text differs";
    EXPECT_EQ(field->text(), "Rides");
    field->setInitialValue("Rides");
    EXPECT_EQ(field->text(), "Rides");
    field->setInitialValue("Run");
    EXPECT_EQ(field->text(), "Run") << "a different stored value replaces the text";

    // Submit-saves: Enter saves, and does nothing while unchanged.
    QTest::keyClick(edit, Qt::Key_Return);
    // The one entry is "Rides" from the click; Enter on the unchanged "Run" added none.
    EXPECT_EQ(saved.size(), 1u);
    QTest::keyClicks(edit, "!");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(saved.back(), "Run!");
}

TEST_P(KitInputs, a_note_field_adds_lines_on_enter_and_keeps_its_focus)
{
    std::vector<QString> saved;
    auto *note = add(new VelmoraTextFieldWithSave(
        "", [&](const QString &t) { saved.push_back(t); }, "Note", "", VelmoraTextFieldType::text,
        2, false));
    auto *other = add(new QLabel("elsewhere"));
    showAt(800);
    QPlainTextEdit *edit = note->field()->plainTextEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "abcd");
    // Select "bc" and replace it with a line break.
    QTextCursor cursor = edit->textCursor();
    // Cursor positions lie between characters: 1 is behind "a" and 3 is behind "c". Moving with
    // KeepAnchor therefore selects "bc".
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection has no effect on the edit until it is set
    // back.
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(note->text(), "a\nd");
    // The line break counts as one character, so position 2 is the start of the second line, in
    // front of "d".
    EXPECT_EQ(edit->textCursor().position(), 2);
    EXPECT_TRUE(saved.empty());
    // A QLabel takes no focus on a click by default. If the edit lost its focus here, it would be
    // through the field's own handling of taps outside it.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(edit->hasFocus()) << "a multi-line dense field keeps the focus on a tap elsewhere";
}

TEST_P(KitInputs, a_one_line_field_leaves_on_a_tap_elsewhere)
{
    auto *field = add(new VelmoraDenseTextField(TextInputOptions {}));
    auto *other = add(new QLabel("elsewhere"));
    showAt(800);
    field->editor()->setFocus();
    // Without this check the last expectation could pass for a field that never had the focus.
    ASSERT_TRUE(field->editor()->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(field->editor()->hasFocus());
}

TEST_P(KitInputs, saveable_name_saves_an_empty_text_as_empty)
{
    std::vector<QString> saved;
    auto *name = add(new VelmoraSaveableTextField(
        "Heart rate", [&](const QString &t) { saved.push_back(t); }, 220));
    showAt(800);
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(name->shownText(), "Heart rate");
    QTest::mouseClick(name->displayBox(), Qt::LeftButton);
    ASSERT_TRUE(name->isEditing());
    name->field()->lineEdit()->clear();
    QTest::mouseClick(name->saveButton(), Qt::LeftButton);
    EXPECT_FALSE(name->isEditing());
    // The click closes the editor at once, but the callback waits for the event loop. Code that
    // reads the owner's value right after the click still sees the old one.
    EXPECT_TRUE(saved.empty()) << "the owner hears after the frame";
    QApplication::processEvents();
    // Exactly one call with an empty text: clearing the name is a value to save, not a cancelled
    // edit.
    EXPECT_EQ(saved, std::vector<QString> {""});
    // The prompt stands in for the empty name on display and is not what was saved.
    EXPECT_EQ(name->shownText(), "Use custom name");
}

TEST_P(KitInputs, dense_and_date_field_heights_by_form)
{
    TextInputOptions withError;
    withError.minLines = 1;
    withError.errorText = "Required";
    auto *dense = add(new VelmoraDenseTextField(withError));
    auto *date = add(new VelmoraDateTextField(TextInputOptions {}));
    showAt(600);
    // 600 is the narrowest width with the desktop sizes, and 599 already gets the mobile ones. The
    // error line adds 20 to the dense box in both: 36 + 20 = 56 here and 46 + 20 = 66 below.
    EXPECT_EQ(dense->height(), 56);
    EXPECT_EQ(date->height(), 36);
    EXPECT_EQ(dense->currentBorderColor(), getRed(dark() ? Brightness::Dark : Brightness::Light));
    showAt(599);
    EXPECT_EQ(dense->height(), 66);
    EXPECT_EQ(date->height(), 46);
    EXPECT_EQ(date->lineEdit()->placeholderText(), "dd/mm/yyyy");

    date->editor()->setFocus();
    QTest::keyClicks(date->lineEdit(), "1a2/0b3/2024");
    EXPECT_EQ(date->text(), "12/03/2024") << "letters are dropped";
    // The date has 10 characters and the ten spaces bring it to the limit of 20. Spaces pass the
    // character filter, so the length limit alone refuses the next digit.
    QTest::keyClicks(date->lineEdit(), "          ");
    EXPECT_EQ(date->text().size(), 20);
    QTest::keyClicks(date->lineEdit(), "9");
    EXPECT_EQ(date->text().size(), 20) << "a 21st character is refused";
}

// A long error goes onto more lines under the frame, and the field grows to hold them; a value
// put in from outside shows from its start, however narrow the field.
TEST_P(KitInputs, a_long_error_wraps_and_a_value_shows_from_its_start)
{
    TextInputOptions options;
    options.label = "Zone name";
    auto *field = add(new VelmoraTextField(options));
    showAt(600);
    const int plain = field->height();
    field->setErrorText("Short");
    // The new height comes from a layout pass, so events have to run before it is read.
    QApplication::processEvents();
    const int oneLine = field->height();
    EXPECT_EQ(oneLine, plain + kErrorTextHeightPx);
    field->setErrorText("Script name \"undeclaredScriptName\" must appear as a function name in "
                        "the script content, and the content must declare it before it runs");
    field->setFixedWidth(220);
    QApplication::processEvents();
    EXPECT_GT(field->height(), oneLine) << "the error takes more than one line";
    const QRect room = field->errorTextRect();
    // QRect::bottom() is top + height - 1, so this says that the error text reaches the last pixel
    // row of the field.
    EXPECT_EQ(room.bottom(), field->height() - 1);
    // The text is measured again with the same font and width, in a box so tall (1 << 20) that its
    // height cannot limit the result. The room kept for the error must hold all the wrapped lines.
    EXPECT_LE(
        QFontMetrics(KitTextInput::errorTextFont())
            .boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, field->errorText())
            .height(),
        room.height());

    field->editor()->clearFocus();
    field->setText("Z7 Neuromuscular power and a good deal more text than fits");
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 0) << "the start shows, not the end";
    // The cursor was at 0 a moment ago, so the field has to move it to the end before the
    // character goes in; otherwise the text would start with "!".
    QTest::keyClicks(field->lineEdit(), "!");
    EXPECT_TRUE(field->text().endsWith("fits!")) << "typing goes on at the end";
}

// The filter fields: a dense field of an exact height with a label ("Arvo") and a long hint.
// Its label floats inside the field, not half above its top edge, and the hint that shows on a
// click stays on the one line with an ellipsis rather than wrapping below the box.
TEST_P(KitInputs, a_fixed_height_field_keeps_its_floating_label_and_cuts_a_long_hint)
{
    // A value above 1 sets maxLines to 2 and leaves options.minLines at its default. Both fields
    // share the fixed height of 36, so the loop below can hold them to the same rules.
    const auto fieldOf = [&](int minLines) {
        TextInputOptions options;
        options.label = "Arvo";
        options.hint = "Kirjoita suodatin (esim. status = pending ja muuta pitkää)";
        options.width = 160.0;
        options.widthIsMaximum = true;
        options.heightPx = 36;
        if (minLines > 1)
            options.maxLines = 2;
        return add(new VelmoraDenseTextField(options));
    };
    auto *line = fieldOf(1);
    auto *box = fieldOf(2);
    showAt(600);
    for (KitTextInput *field : {line, box}) {
        EXPECT_EQ(field->frameRect().height(), 36) << "the box keeps its height";
        EXPECT_GE(field->floatingLabelRect().top(), 0.0) << "the floating label is whole";
        field->editor()->setFocus();
        QApplication::processEvents();
        const QString hint = field->shownHint();
        EXPECT_TRUE(hint.endsWith(QChar(0x2026))) << hint.toStdString();
        // chopped(1) takes off the ellipsis; what is left must be an unchanged beginning of the
        // full hint.
        EXPECT_TRUE(field->hint().startsWith(hint.chopped(1)));
        EXPECT_LE(field->editor()->fontMetrics().horizontalAdvance(hint), field->editor()->width());
    }
}

TEST_P(KitInputs, text_field_border_shows_focus_and_disabled_state)
{
    TextInputOptions off;
    off.enabled = false;
    off.label = "Name";
    auto *disabled = add(new VelmoraTextField(off));
    TextInputOptions on;
    on.label = "Search";
    auto *enabled = add(new VelmoraTextField(on));
    showAt(800);
    const AppTheme &theme = kitTheme(enabled);
    enabled->editor()->clearFocus(); // the window gave its first field the focus
    // A disabled field has the same border colour as a focused one, so the colour alone does not
    // tell the two states apart.
    EXPECT_EQ(disabled->currentBorderColor(), theme.scheme.primary);
    EXPECT_EQ(enabled->currentBorderColor(), theme.scheme.onSurface);
    enabled->editor()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(enabled->currentBorderColor(), theme.scheme.primary);
    // The bottom row at half the width is away from the corners and from the label, so the pixel
    // shows the border as painted, not just the colour that currentBorderColor() reports.
    EXPECT_EQ(pixel(enabled, QPoint(enabled->width() / 2, enabled->height() - 1)).rgb(),
        theme.scheme.primary.rgb());
}

// Each case runs twice, first light (false) and then dark (true), and themeName puts the theme at
// the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, KitInputs, ::testing::Values(false, true), themeName);

} // namespace
} // namespace velmora::test
