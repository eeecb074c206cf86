/*
 * Drives the tags page through its controller, its tile list and its form, and compares the
 * outcome with the rows in the store. A test opens the page, adds types straight to the store,
 * waits until the list shows them, then opens a form and saves it. Lists and saves finish later
 * than the call that starts them, so the helpers wait for a condition. The parameterised suite
 * covers both layouts in both themes, while the other tests use a width of 1600, where the form
 * sits in the side panel.
 */
#include "tag_screens/tag_screens_fixture.h"

#include "kit/ui_kit/input/velmora_text_fields.h"
#include "views/settings_pages/settings_tags_page.h"
#include "views/tags/tag_list.h"

#include <QLabel>

namespace velmora {
namespace {

using test::waitUntil;

class SettingsTagsPageTest : public test::TagScreensBase
{
protected:
    SettingsTagsPage *openPage(int widthPx, bool dark = false)
    {
        open(widthPx, dark, 900);
        page = new SettingsTagsPage(controller, services(), window.get());
        page->resize(widthPx, 900);
        page->show();
        flush();
        return page;
    }
    // Types are added to the store behind the page's back, so this has to succeed before tiles are
    // indexed. It only returns false when the count is not reached; the caller asserts on it.
    bool listShows(int count)
    {
        return waitUntil([&] { return int(page->tagList()->tiles().size()) == count; });
    }
    void tapTile(int index)
    {
        auto tiles = page->tagList()->tiles();
        // Leaves the helper when the list is too short, before the index is used.
        ASSERT_LT(index, int(tiles.size()));
        QTest::mouseClick(tiles[size_t(index)], Qt::LeftButton, {}, QPoint(20, 10));
        flush();
    }
    /// Saves the form with the name and waits until it closes or shows an error.
    void saveAs(AddOrUpdateTagView *form, const QString &name)
    {
        ASSERT_NE(form, nullptr);
        // A successful save closes the form and deletes it. The guarded pointer turns null then,
        // where the plain one would dangle.
        QPointer<AddOrUpdateTagView> alive(form);
        form->nameField()->setText(name);
        form->save();
        // The wait ends when the form is gone, or when it has stopped saving and shows an error.
        // An error left from an earlier attempt could end it too soon, so callers pass a freshly
        // opened form.
        ASSERT_TRUE(waitUntil(
            [&] { return !alive || (!alive->isSaving() && !alive->errorMessage().isEmpty()); }));
        flush();
    }
    // Reads the store anew on each call, so a copy taken before a save does not change with it.
    std::optional<AbstractTag> stored(const QString &id)
    {
        for (const AbstractTag &t : storedTypes())
            if (t.id == id)
                return t;
        return std::nullopt;
    }

    // One controller serves each page a test opens, so its adding or editing state outlives a
    // single page.
    std::shared_ptr<SettingsTagsPageController> controller
        = std::make_shared<SettingsTagsPageController>();
    SettingsTagsPage *page = nullptr;
};

// The parameter tells whether the dark theme is used.
class SettingsTagsPageThemes : public SettingsTagsPageTest,
                               public ::testing::WithParamInterface<bool>
{
};

TEST_P(SettingsTagsPageThemes, below_1500_a_sheet_edits_and_from_1500_the_side_panel)
{
    const bool dark = GetParam();
    openPage(1499, dark);
    EXPECT_TRUE(page->isNarrow());
    page->addTag();
    flush();
    ASSERT_NE(topOverlay(), nullptr);
    EXPECT_NE(topOverlay()->findChild<AddOrUpdateTagView *>(), nullptr);
    // On the narrow page the form lives in the overlay alone, and the controller does not enter
    // its adding state.
    EXPECT_FALSE(controller->isAdding());
    grab(QStringLiteral("settings_tags_sheet"), dark);
    // Removes the first window and its sheet so that the second half starts with a new one. The
    // framework calls TearDown again at the end of the test, so it has to bear running twice.
    TearDown();

    openPage(1500, dark);
    addType(QStringLiteral("custom_Run"), QStringLiteral("Run"), QStringLiteral("Run"));
    EXPECT_FALSE(page->isNarrow());
    ASSERT_TRUE(listShows(1));
    page->addTag();
    flush();
    EXPECT_EQ(topOverlay(), nullptr);
    ASSERT_NE(page->panelForm(), nullptr);
    EXPECT_FALSE(page->panelForm()->isEditing());
    // rgba() is laid out as 0xAARRGGBB, so this is opaque 2196F3, the colour a new form starts
    // with.
    EXPECT_EQ(page->panelForm()->selectedColor().rgba(), 0xFF2196F3u);
    // If the old form is deleted this becomes null and the comparison below still holds. A plain
    // pointer could by chance equal a new form placed at the same address.
    QPointer<AddOrUpdateTagView> adding = page->panelForm();
    tapTile(0);
    ASSERT_NE(page->panelForm(), nullptr);
    EXPECT_TRUE(page->panelForm()->isEditing());
    EXPECT_NE(page->panelForm(), adding.data()) << "another tag type gets a fresh form";
    EXPECT_EQ(page->panelForm()->nameField()->text(), QStringLiteral("Run"));
    // The panel fades in; the picture waits for the end of the fade.
    waitUntil([&] {
        // The effect is looked up two parents above the form, so this depends on how the panel is
        // nested. The result of the wait is not checked, since only the picture needs it.
        return page->panelForm()->parentWidget()->parentWidget()->graphicsEffect() == nullptr;
    });
    grab(QStringLiteral("settings_tags_panel"), dark);
    click(page->findChild<QWidget *>(QStringLiteral("settings_tags_panel_close")));
    EXPECT_EQ(page->panelForm(), nullptr);
    // Closing has to clear the controller's choice as well as remove the form.
    EXPECT_FALSE(controller->selectedTag());
}

// The suffix makes the two runs readable in the test name: false ends in "light", true in "dark".
INSTANTIATE_TEST_SUITE_P(Themes, SettingsTagsPageThemes, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "dark" : "light"; });

TEST_F(SettingsTagsPageTest, the_form_creates_edits_and_refuses_as_the_store_allows)
{
    openPage(1600);
    addType(QStringLiteral("custom_Run"), QStringLiteral("Run"), QStringLiteral("Run"),
        QStringLiteral("velmora"), QStringLiteral("#ff112233"));
    // This colour text cannot be parsed, which lets the end of the test see both the fallback in
    // the form and the value a save writes over it.
    addType(QStringLiteral("oura_tag_sauna"), QStringLiteral("tag_generic_sauna"),
        QStringLiteral("Sauna"), QStringLiteral("oura"), QStringLiteral("not a colour"));
    ASSERT_TRUE(listShows(2));

    // A new name: "custom_" id, own source, the colour in the "0x" form.
    page->addTag();
    saveAs(page->panelForm(), QStringLiteral("Tempo"));
    EXPECT_EQ(page->panelForm(), nullptr) << "a save closes the panel";
    const auto tempo = stored(QStringLiteral("custom_Tempo"));
    ASSERT_TRUE(tempo);
    EXPECT_EQ(tempo->tagTypeCode, QStringLiteral("Tempo"));
    EXPECT_EQ(tempo->integration, QStringLiteral("velmora"));
    EXPECT_EQ(tempo->color, QStringLiteral("0xff2196f3"));

    // A name that exists, and a blank one, are refused in the form; nothing changes.
    struct Refusal
    {
        QString name, error;
    };
    for (const Refusal &r : {Refusal {QStringLiteral("Run"),
                                 QStringLiteral("A tag with the name \"Run\" already exists")},
             Refusal {QStringLiteral("   "), QStringLiteral("Tag name cannot be empty")}}) {
        SCOPED_TRACE(r.name.toStdString());
        page->addTag();
        saveAs(page->panelForm(), r.name);
        ASSERT_NE(page->panelForm(), nullptr) << "the form stays";
        EXPECT_EQ(page->panelForm()->errorMessage(), r.error);
        // A new "Run" would get the id "custom_Run" as well, so a save that slipped through could
        // overwrite this row. Its colour would then be the form's blue instead of #ff112233.
        EXPECT_EQ(stored(QStringLiteral("custom_Run"))->color, QStringLiteral("#ff112233"));
        // Closes the refused form, so the next round gets one without the old error and saveAs
        // waits for the new result.
        controller->cancelEditing();
        flush();
    }
    // Run, the sauna and Tempo: neither refusal added a row.
    EXPECT_EQ(storedTypes().size(), 3u);

    // A type from Oura keeps its code and source and takes the new name; its unreadable colour
    // opened as blue and is written in the "0x" form.
    ASSERT_TRUE(listShows(3));
    std::optional<AbstractTag> sauna;
    // The tile is found by its source, so the test does not depend on the order of the list.
    for (auto *tile : page->tagList()->tiles())
        if (tile->tag().integration == QStringLiteral("oura"))
            controller->startEditing(tile->tag());
    flush();
    ASSERT_NE(page->panelForm(), nullptr);
    EXPECT_NE(page->panelForm()->findChild<QLabel *>(QStringLiteral("add_tag_note")), nullptr);
    EXPECT_EQ(page->panelForm()->selectedColor().rgba(), 0xFF2196F3u);
    saveAs(page->panelForm(), QStringLiteral("Evening sauna"));
    sauna = stored(QStringLiteral("oura_tag_sauna"));
    ASSERT_TRUE(sauna);
    EXPECT_EQ(sauna->tagTypeCode, QStringLiteral("tag_generic_sauna"));
    EXPECT_EQ(sauna->integration, QStringLiteral("oura"));
    EXPECT_EQ(sauna->customName, QStringLiteral("Evening sauna"));
    EXPECT_EQ(sauna->color, QStringLiteral("0xff2196f3"));
}

TEST_F(SettingsTagsPageTest, a_failed_store_keeps_the_form_open_with_its_error)
{
    openPage(1600);
    addType(QStringLiteral("custom_Run"), QStringLiteral("Run"), QStringLiteral("Run"));
    ASSERT_TRUE(listShows(1));
    // Copied while the tables still exist, because the update case needs a complete tag after they
    // are gone.
    const AbstractTag run = page->tagList()->tiles().front()->tag();
    // With the tables gone the save itself fails, although the name used below is neither blank
    // nor taken.
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE template_tags")));
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE tags")));
    ASSERT_TRUE(database->execute(QStringLiteral("DROP TABLE abstract_tags")));
    struct Case
    {
        std::optional<AbstractTag> tag;
        QString prefix;
    };
    // No tag takes the create path, a tag the update path. The second round begins with the first
    // form still open and showing its error, so startEditing also has to replace that form;
    // otherwise the old prefix would be found.
    for (const Case &c : {Case {std::nullopt, QStringLiteral("Failed to create tag: ")},
             Case {run, QStringLiteral("Failed to update tag: ")}}) {
        SCOPED_TRACE(c.prefix.toStdString());
        if (c.tag)
            controller->startEditing(*c.tag);
        else
            controller->startAdding();
        flush();
        saveAs(page->panelForm(), QStringLiteral("Long run"));
        ASSERT_NE(page->panelForm(), nullptr);
        // Only the start is compared; the rest of the message is printed if the check fails.
        EXPECT_TRUE(page->panelForm()->errorMessage().startsWith(c.prefix))
            << page->panelForm()->errorMessage().toStdString();
        // The typed name must survive the failure, so that the save can be tried again without
        // entering it anew.
        EXPECT_EQ(page->panelForm()->nameField()->text(), QStringLiteral("Long run"));
    }
}

} // namespace
} // namespace velmora
