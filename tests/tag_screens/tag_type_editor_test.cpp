/*
 * Covers how tag types are created, edited, listed and deleted, from colour and id rules up to the
 * dialog that joins list and form. The form tests type a name, save, wait for the write and
 * compare the stored rows. The list tests change the table behind an open list and wait for its
 * tiles to follow. In the dialog one button switches between list and form, and a click on a tile
 * opens the form for that type. Asynchronous results are awaited with waitUntil() before they are
 * checked.
 */
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "support/in_each_language.h"
#include "tag_screens_fixture.h"
#include "views/tags/add_tag_view.h"
#include "views/tags/hsv_color_picker.h"
#include "views/tags/tag_list.h"
#include "views/tags/tag_list_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace velmora::test {
namespace {

// The text always has eight digits: leading zeros stay, so 0x00000001 gives "#00000001", and
// letters are lower case.
TEST(TagTypeRules, ColourTextIsEightLowerCaseDigitsAlphaFirst)
{
    EXPECT_EQ(tagColorText(0xFF2196F3), QStringLiteral("#ff2196f3"));
    EXPECT_EQ(tagColorText(0x00000001), QStringLiteral("#00000001"));
    EXPECT_EQ(tagColorText(0x80ABCDEF), QStringLiteral("#80abcdef"));
}

// The fallback is chosen by the caller, so the same bad text gives grey in one place and the
// form's default in another.
TEST(TagTypeRules, UnreadableColoursFallBackAsEachScreenSays)
{
    EXPECT_EQ(tagColorOr(QStringLiteral("not a colour"), kTagGrey).rgba(), kTagGrey);
    EXPECT_EQ(tagColorOr(QString(), kTagFormDefaultColor).rgba(), kTagFormDefaultColor);
    // A decimal number is also a readable colour: 4294198070 is 0xFFF44336.
    EXPECT_EQ(tagColorOr(QStringLiteral("4294198070"), kTagGrey).rgba(), 0xFFF44336u);
    EXPECT_EQ(TagColorContainer(QStringLiteral("#zz")).color().rgba(), kTagGrey);
    // The kit's chip keeps its own blue.
    EXPECT_EQ(
        TagChipSquared(QStringLiteral("#zz"), QStringLiteral("x")).color().rgba(), 0xFF3B82F6u);
}

// The id is "custom_" plus the name; if that is taken, the lowest free number from 2 upwards is
// added. With custom_Run and custom_Run_3 taken the gap at 2 is filled. The comparison is
// case-sensitive, so custom_run does not block custom_Run.
TEST(TagTypeRules, ANewTypeNeverTakesTheIdOfAnother)
{
    struct Case
    {
        std::set<QString> taken;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{}, QStringLiteral("custom_Run")},
        {{QStringLiteral("custom_run")}, QStringLiteral("custom_Run")},
        {{QStringLiteral("custom_Run")}, QStringLiteral("custom_Run_2")},
        {{QStringLiteral("custom_Run"), QStringLiteral("custom_Run_2")},
            QStringLiteral("custom_Run_3")},
        {{QStringLiteral("custom_Run"), QStringLiteral("custom_Run_3")},
            QStringLiteral("custom_Run_2")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(freeCustomTagId(QStringLiteral("Run"), c.taken), c.expected);
}

TEST(HsvColorPickerGeometry, PointsAndReadouts)
{
    const QRectF square(0, 0, 200, 100);
    HsvValue hsv {120, 0, 0};
    // Saturation grows to the right and value grows upwards: x 50 of 200 gives 0.25, and y 25 of
    // 100 gives 1 - 0.25 = 0.75. The hue is carried over from the value passed in.
    hsv = hsvAtSquarePoint(hsv, square, {50, 25});
    EXPECT_DOUBLE_EQ(hsv.saturation, 0.25);
    EXPECT_DOUBLE_EQ(hsv.value, 0.75);
    EXPECT_DOUBLE_EQ(hsv.hue, 120);
    // A point outside the square is clamped to its edge, so a drag that leaves the square still
    // gives a valid colour.
    hsv = hsvAtSquarePoint(hsv, square, {-20, 400});
    EXPECT_DOUBLE_EQ(hsv.saturation, 0);
    EXPECT_DOUBLE_EQ(hsv.value, 0);
    // Only the horizontal position counts: 100 of 200 is half of the 360 degree range.
    hsv = hsvAtHuePoint(hsv, QRectF(0, 110, 200, 14), {100, 115});
    EXPECT_DOUBLE_EQ(hsv.hue, 180);
    // The picker stops growing at its maximum, while a narrower space such as 180 is used in full.
    const HsvPickerLayout wide = hsvPickerLayout({500, 500});
    EXPECT_LE(wide.readouts.bottom(), kHsvPickerMaxPx);
    EXPECT_EQ(wide.square.width(), kHsvPickerMaxPx);
    EXPECT_EQ(hsvPickerLayout({180, 300}).square.width(), 180);
    const QColor blue = QColor::fromRgba(0xFF2196F3);
    EXPECT_EQ(rgbReadout(blue), QStringLiteral("RGB 33, 150, 243"));
    EXPECT_EQ(hsvReadout(HsvValue::fromColor(blue)), QStringLiteral("HSV 207°, 86%, 95%"));
    EXPECT_EQ(hslReadout(blue), QStringLiteral("HSL 207°, 90%, 54%"));
    // The trip through HSV and back must return the same colour, or opening and saving a type
    // could change it.
    EXPECT_EQ(HsvValue::fromColor(blue).toColor().rgba(), 0xFF2196F3u);
}

// Runs the form on its own, without the dialog, and counts its callbacks.
class AddTagViewTest : public TagScreensTest
{
protected:
    // Resets the counters, so they refer to the latest form. Without a tag the form creates a
    // type, with one it edits that type. The window is passed as parent and the pointer is for use
    // during the test.
    AddTagView *form(std::optional<AbstractTag> tag = {})
    {
        done = 0;
        saved = 0;
        m_view = new AddTagView(
            services(), [this] { ++done; }, std::move(tag), [this] { ++saved; }, window.get());
        m_view->setGeometry(0, 0, 600, 600);
        m_view->show();
        flush();
        return m_view;
    }
    void typeName(const QString &name)
    {
        // Typing over the selection replaces the old name. An empty name sends no keys at all, so
        // the field has to be cleared separately below.
        m_view->nameField()->lineEdit()->selectAll();
        QTest::keyClicks(m_view->nameField()->lineEdit(), name);
        if (name.isEmpty())
            m_view->nameField()->lineEdit()->clear();
    }
    // True means that saving has ended, not that it worked: a refused name ends it as well. Check
    // done or errorMessage() afterwards.
    bool saveAndWait()
    {
        click(m_view->findChild<QWidget *>(QStringLiteral("add_tag_save")));
        return waitUntil([this] { return !m_view->isSaving(); });
    }

    AddTagView *m_view = nullptr;
    int done = 0;
    int saved = 0;
};

TEST_F(AddTagViewTest, ANameOfBlanksIsRefusedAndNothingIsWritten)
{
    form();
    EXPECT_EQ(m_view->findChild<QLabel *>(QStringLiteral("add_tag_title"))->text(),
        QStringLiteral("Add Tag"));
    typeName(QStringLiteral("   "));
    ASSERT_TRUE(saveAndWait());
    EXPECT_EQ(m_view->errorMessage(), QStringLiteral("Tag name cannot be empty"));
    // The message is held by the form and also shown at the name field.
    EXPECT_EQ(m_view->nameField()->errorText(), QStringLiteral("Tag name cannot be empty"));
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(storedTypes().empty());
}

TEST_F(AddTagViewTest, ANewNameIsStoredTrimmedWithTheChosenColour)
{
    form();
    typeName(QStringLiteral("  Long run  "));
    m_view->setSelectedColor(QColor::fromRgba(0x80112233));
    ASSERT_TRUE(saveAndWait());
    // Waited for separately, since the end of saving and the callback need not come in the same
    // step.
    ASSERT_TRUE(waitUntil([this] { return done == 1; }));
    EXPECT_EQ(saved, 1);
    const std::vector<AbstractTag> rows = storedTypes();
    ASSERT_EQ(rows.size(), 1u);
    // The chosen colour had alpha 0x80 and is stored with ff: the form saves opaque colours. The
    // trimmed name serves as code and custom name, and its inner blank stays in the id. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(rows[0],
        (AbstractTag {QStringLiteral("custom_Long run"), QStringLiteral("Long run"),
            QStringLiteral("Long run"), QStringLiteral("velmora"), QStringLiteral("#ff112233")}));
}

// Names are compared trimmed and without regard to case. The id rule alone would not catch this,
// because custom_recovery differs from custom_Recovery.
TEST_F(AddTagViewTest, AnExistingNameInAnotherCaseIsRefused)
{
    addType(
        QStringLiteral("custom_Recovery"), QStringLiteral("Recovery"), QStringLiteral("Recovery"));
    form();
    typeName(QStringLiteral(" recovery "));
    ASSERT_TRUE(saveAndWait());
    EXPECT_EQ(
        m_view->errorMessage(), QStringLiteral("A tag with the name \"recovery\" already exists"));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(storedTypes().size(), 1u);
}

TEST_F(AddTagViewTest, ANewTypeNeverReplacesOneRenamedSince)
{
    // "Run" was created, then renamed to "Jog": its id still reads custom_Run.
    addType(QStringLiteral("custom_Run"), QStringLiteral("Jog"), QStringLiteral("Jog"),
        QStringLiteral("velmora"), QStringLiteral("#ff00ff00"));
    // A tag that uses the old type. If the new type took over the id custom_Run, this tag would
    // suddenly read "Run".
    ASSERT_TRUE(insertTag(*database,
        Tag {QStringLiteral("k"), QStringLiteral("custom_Run"), DateTime::local(2026, 1, 1),
            DateTime::local(2026, 1, 1), DateTime::local(2026, 1, 1), DateTime::local(2026, 1, 1),
            std::nullopt, std::nullopt, QStringLiteral("velmora")}));
    form();
    typeName(QStringLiteral("Run"));
    ASSERT_TRUE(saveAndWait());
    ASSERT_EQ(done, 1);
    const std::vector<AbstractTag> rows = storedTypes();
    ASSERT_EQ(rows.size(), 2u);
    auto jog = std::find_if(
        rows.begin(), rows.end(), [](const AbstractTag &t) { return t.id == "custom_Run"; });
    ASSERT_NE(jog, rows.end());
    EXPECT_EQ(jog->customName, QStringLiteral("Jog"));
    EXPECT_EQ(jog->color, QStringLiteral("#ff00ff00"));
    // The name "Run" is free again but its id is not, so the new type gets the suffix.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const AbstractTag &t) {
        return t.id == "custom_Run_2" && t.customName == QStringLiteral("Run");
    }));
    ASSERT_EQ(storedTags().size(), 1u);
    EXPECT_EQ(storedTags()[0].abstractTag.customName, QStringLiteral("Jog"));
}

// The check for an existing name applies to new types, not to edits, so two types may end up with
// the same name.
TEST_F(AddTagViewTest, RenamingToAnExistingNameIsAccepted)
{
    addType(QStringLiteral("a"), QStringLiteral("Alpha"), QStringLiteral("Alpha"));
    addType(QStringLiteral("b"), QStringLiteral("Beta"), QStringLiteral("Beta"));
    form(storedTypes()[1]);
    EXPECT_EQ(m_view->findChild<QLabel *>(QStringLiteral("add_tag_title"))->text(),
        QStringLiteral("Edit Tag"));
    EXPECT_EQ(m_view->findChild<VelmoraButton *>(QStringLiteral("add_tag_save"))->text(),
        QStringLiteral("Update"));
    typeName(QStringLiteral("Alpha"));
    ASSERT_TRUE(saveAndWait());
    ASSERT_EQ(done, 1);
    auto rows = storedTypes();
    auto b
        = std::find_if(rows.begin(), rows.end(), [](const AbstractTag &t) { return t.id == "b"; });
    ASSERT_NE(b, rows.end());
    EXPECT_EQ(b->customName, QStringLiteral("Alpha"));
    // For the app's own types the code follows the name; a type from another integration keeps its
    // code, as the next test shows.
    EXPECT_EQ(b->tagTypeCode, QStringLiteral("Alpha"));
}

TEST_F(AddTagViewTest, AnOuraTypeKeepsItsIdCodeAndIntegration)
{
    addType(QStringLiteral("tag_generic_nap"), QStringLiteral("tag_generic_nap"), std::nullopt,
        QStringLiteral("oura"), QStringLiteral("4294198070"));
    form(storedTypes()[0]);
    // Without a custom name the field starts empty instead of offering the code as a name.
    EXPECT_EQ(m_view->nameField()->text(), QString());
    EXPECT_EQ(m_view->selectedColor().rgba(), 0xFFF44336u);
    auto *note = m_view->findChild<QLabel *>(QStringLiteral("add_tag_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
        QStringLiteral("Can't edit the tag type code for tags from other integrations"));
    typeName(QStringLiteral("Nap"));
    m_view->setSelectedColor(QColor::fromRgba(0xFF123456));
    ASSERT_TRUE(saveAndWait());
    ASSERT_EQ(done, 1);
    // Just the name and colour change. The colour was stored as a decimal number and is written
    // back in the "#" form.
    EXPECT_EQ(storedTypes()[0],
        (AbstractTag {QStringLiteral("tag_generic_nap"), QStringLiteral("tag_generic_nap"),
            QStringLiteral("Nap"), QStringLiteral("oura"), QStringLiteral("#ff123456")}));
}

TEST_F(AddTagViewTest, AnUnreadableStoredColourStartsTheFormInBlue)
{
    addType(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("X"),
        QStringLiteral("velmora"), QStringLiteral("zzz"));
    form(storedTypes()[0]);
    EXPECT_EQ(m_view->selectedColor().rgba(), kTagFormDefaultColor);
    // The note about the type code belongs to types from other integrations, so this one must not
    // have it.
    EXPECT_EQ(m_view->findChild<QLabel *>(QStringLiteral("add_tag_note")), nullptr);
}

TEST_F(AddTagViewTest, AFailingWriteKeepsTheFormOpenWithItsText)
{
    form();
    // Dropped after the form is open, so that it is the save that runs into the missing tables.
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE template_tags")));
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE tags")));
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE abstract_tags")));
    typeName(QStringLiteral("Hills"));
    ASSERT_TRUE(saveAndWait());
    EXPECT_TRUE(m_view->errorMessage().startsWith(QStringLiteral("Failed to create tag: ")))
        << m_view->errorMessage().toStdString();
    EXPECT_EQ(done, 0);
}

TEST_F(AddTagViewTest, ThePickerChangesTheSelectedColour)
{
    form();
    HsvColorPicker *picker = m_view->colorPicker();
    const HsvPickerLayout layout = picker->pickerLayout();
    EXPECT_LE(picker->height(), 300);
    EXPECT_LE(picker->width(), 300);
    // The top right corner holds full saturation and value. The click lands one pixel inside it,
    // so the saturation is compared with 0.95 instead of exactly 1.
    QTest::mouseClick(
        picker, Qt::LeftButton, {}, layout.square.topRight().toPoint() + QPoint(-1, 1));
    flush();
    EXPECT_GT(m_view->selectedColor().hsvSaturationF(), 0.95);
    EXPECT_EQ(m_view->selectedColor().alpha(), 255);
}

class TagListTest : public TagScreensTest
{
protected:
    // Does not flush, so a test can still see the loading state before the first rows arrive. Tags
    // passed to the edit callback collect in edited.
    TagList *list()
    {
        m_list = new TagList(
            database, [this](const AbstractTag &t) { edited.push_back(t); }, window.get());
        m_list->setGeometry(0, 0, 700, 600);
        m_list->show();
        return m_list;
    }
    TagList *m_list = nullptr;
    std::vector<AbstractTag> edited;
};

// A delete the store refuses says so in the language shown, and the tag stays.
TEST_F(TagListTest, ARefusedDeleteSaysSoInTheLanguageShown)
{
    addType(QStringLiteral("a"), QStringLiteral("alpha"), QStringLiteral("Alpha"));
    // The trigger aborts each delete from the table, which gives a refusal by the store while
    // reading still works.
    ASSERT_TRUE(database->execute(QStringLiteral("CREATE TRIGGER keep_types BEFORE DELETE ON "
                                                 "abstract_tags BEGIN SELECT RAISE(ABORT, "
                                                 "'kept'); END")));
    test::inEachLanguage([&](bool finnish) {
        // A new list per language, so its texts are built in the current one. In the first round
        // the pointer is null, which delete accepts.
        delete m_list;
        list();
        ASSERT_TRUE(waitUntil([&] { return m_list->tiles().size() == 1; }));
        // Attached before the click; a spy does not record signals sent before it was created.
        QSignalSpy failed(m_list, &TagList::deleteFailed);
        click(m_list->tiles()[0]->findChild<QWidget *>(QStringLiteral("tag_list_delete")));
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
        const QString message = failed.front().front().toString();
        EXPECT_TRUE(
            message.startsWith(finnish ? QStringLiteral("Tunnisteen poistaminen epäonnistui: ")
                                       : QStringLiteral("Failed to delete tag: ")))
            << message.toStdString();
    });
    delete m_list;
    m_list = nullptr;
}

TEST_F(TagListTest, FollowsTheTableAndKeepsTheTilesOfUnchangedRows)
{
    list();
    EXPECT_EQ(m_list->state(), TagList::State::loading);
    ASSERT_TRUE(waitUntil([&] { return m_list->state() == TagList::State::empty; }));
    EXPECT_EQ(m_list->findChild<QLabel *>(QStringLiteral("tag_list_empty"))->text(),
        QStringLiteral("No tags yet"));
    grab(QStringLiteral("tag_list_empty"), false);

    addType(QStringLiteral("a"), QStringLiteral("alpha"), QStringLiteral("Alpha"));
    addType(QStringLiteral("b"), QStringLiteral("sleep_tag"), std::nullopt, QStringLiteral("oura"));
    ASSERT_TRUE(waitUntil([&] { return m_list->tiles().size() == 2; }));
    // Kept to show later that the tile object of an unchanged row survives an update.
    TagListTile *kept = m_list->tiles()[0];
    // The source and type values show whole, however short their captions are.
    flush();
    // A label narrower than its text would cut it off, so its width is compared with the width of
    // the text in its own font.
    for (TagListTile *tile : m_list->tiles())
        for (QLabel *value : tile->findChildren<QLabel *>(QStringLiteral("labeled_data_value")))
            EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text()))
                << value->text().toStdString();
    // A type without a custom name is listed under its code.
    EXPECT_EQ(m_list->tiles()[1]->findChild<QLabel *>(QStringLiteral("tag_list_name"))->text(),
        QStringLiteral("sleep_tag"));

    ASSERT_TRUE(updateAbstractTag(*database, QStringLiteral("b"),
        AbstractTag {QStringLiteral("b"), QStringLiteral("sleep_tag"), QStringLiteral("Sleep"),
            QStringLiteral("oura"), QStringLiteral("#ff00aa00")}));
    ASSERT_TRUE(waitUntil([&] {
        return m_list->tiles().size() == 2
            && m_list->tiles()[1]->tag().customName == QStringLiteral("Sleep");
    }));
    // The same pointer and a build count of 1 show that the update rebuilt the changed row's tile
    // and left the other alone. Rebuilding both would give 2.
    EXPECT_EQ(m_list->tiles()[0], kept);
    EXPECT_EQ(m_list->lastBuiltCount(), 1);

    click(m_list->tiles()[1]->findChild<QLabel *>(QStringLiteral("tag_list_name")));
    ASSERT_EQ(edited.size(), 1u);
    // The callback gets the row as it is after the update, not as it was when the list was first
    // filled.
    EXPECT_EQ(edited[0],
        (AbstractTag {QStringLiteral("b"), QStringLiteral("sleep_tag"), QStringLiteral("Sleep"),
            QStringLiteral("oura"), QStringLiteral("#ff00aa00")}));
    grab(QStringLiteral("tag_list"), false);
}

// The list is not told about the delete directly; the tile goes when the change to the table is
// noticed. The tag of the deleted type disappears with it.
TEST_F(TagListTest, DeletingATypeTakesItOffTheListThroughTheWatch)
{
    addType(QStringLiteral("a"), QStringLiteral("alpha"), QStringLiteral("Alpha"));
    addType(QStringLiteral("b"), QStringLiteral("beta"), QStringLiteral("Beta"));
    ASSERT_TRUE(insertTag(*database,
        Tag {QStringLiteral("k"), QStringLiteral("a"), DateTime::local(2026, 1, 1),
            DateTime::local(2026, 1, 1), DateTime::local(2026, 1, 1), DateTime::local(2026, 1, 1),
            std::nullopt, std::nullopt, QStringLiteral("velmora")}));
    list();
    ASSERT_TRUE(waitUntil([&] { return m_list->tiles().size() == 2; }));
    click(m_list->tiles()[0]->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return m_list->tiles().size() == 1; }));
    EXPECT_EQ(m_list->tiles()[0]->tag().id, QStringLiteral("b"));
    EXPECT_TRUE(storedTags().empty());
    // The delete button sits inside the tile, and pressing it must not also open the tile for
    // editing.
    EXPECT_TRUE(edited.empty());
}

// The button's meaning depends on what is shown: from the form it returns to the list, from the
// list it opens an empty form.
TEST_F(TagScreensTest, TheDialogsIconButtonTwiceReturnsToTheListWithNothingEdited)
{
    addType(QStringLiteral("a"), QStringLiteral("alpha"), QStringLiteral("Alpha"));
    TagListDialog::show(window.get(), services());
    flush();
    auto *content = find<TagListDialogContent>(QStringLiteral("tag_list_dialog"));
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(waitUntil([&] { return content->tagList()->tiles().size() == 1; }));
    grab(QStringLiteral("tag_list_dialog"), false);
    click(content->tagList()->tiles()[0]->findChild<QLabel *>(QStringLiteral("tag_list_name")));
    ASSERT_TRUE(content->showsForm());
    EXPECT_EQ(content->editedTag()->id, QStringLiteral("a"));
    EXPECT_EQ(content->form()->nameField()->text(), QStringLiteral("Alpha"));
    grab(QStringLiteral("tag_list_dialog_edit"), false);

    click(content->toggleButton());
    EXPECT_FALSE(content->showsForm());
    // The edited tag is forgotten on the way back. If it stayed, the form opened next would update
    // "a" instead of creating a new type.
    EXPECT_FALSE(content->editedTag().has_value());
    click(content->toggleButton());
    ASSERT_TRUE(content->showsForm());
    EXPECT_FALSE(content->editedTag().has_value());
    EXPECT_FALSE(content->form()->isEditing());
    click(content->toggleButton());
    flush();
    EXPECT_FALSE(content->showsForm());
    EXPECT_EQ(content->form(), nullptr);
}

// The empty subclass gives these tests a suite name of their own to instantiate.
class TagListDialogLooks : public TagScreensWidthTest
{
};

TEST_P(TagListDialogLooks, ListAndFormFitTheDialog)
{
    addType(QStringLiteral("a"), QStringLiteral("alpha"), QStringLiteral("Alpha"));
    addType(QStringLiteral("b"), QStringLiteral("tag_generic_nap"), std::nullopt,
        QStringLiteral("oura"), QStringLiteral("4294198070"));
    TagListDialog::show(window.get(), services());
    flush();
    auto *content = find<TagListDialogContent>(QStringLiteral("tag_list_dialog"));
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(waitUntil([&] { return content->tagList()->tiles().size() == 2; }));
    // window() is the top-level widget, so this fails if the dialog's content pushes the main
    // window beyond the width it was given.
    EXPECT_LE(content->window()->width(), GetParam().widthPx);
    // The content may take at most 752 pixels, even in the 900 pixel window.
    EXPECT_LE(content->width(), 800 - 48);
    grab(QStringLiteral("tag_list_dialog"), dark());
    // The second tile is the type from another integration, the taller case for the form because
    // it adds the note.
    click(content->tagList()->tiles()[1]->findChild<QLabel *>(QStringLiteral("tag_list_name")));
    ASSERT_NE(content->form(), nullptr);
    EXPECT_NE(content->form()->findChild<QLabel *>(QStringLiteral("add_tag_note")), nullptr);
    EXPECT_LE(content->form()->colorPicker()->width(), 300);
    grab(QStringLiteral("tag_form_edit"), dark());
}

INSTANTIATE_TEST_SUITE_P(Widths, TagListDialogLooks,
    ::testing::Values(ScreenCase {599, false}, ScreenCase {599, true}, ScreenCase {900, false},
        ScreenCase {900, true}),
    screenCaseName);

} // namespace
} // namespace velmora::test
