/*
 * Drives the dashboard dialogs inside a real window: rename, delete, add, premade choice, import,
 * export and configuration location, and then the state of the top bar. Each test opens the
 * fixture's window, shows a dialog, lets events run with settle() and finds the content by object
 * name, or through overlay(). Results come back through callbacks or through the controller, whose
 * work may end later, so those checks wait with waitUntil. File choices go through a chooser
 * function that tests replace and must put back, because it outlives the dialog.
 */
#include "home_page_fixture.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_file_chooser.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "views/home/dialogs/dashboard_dialogs.h"
#include "views/home/dialogs/premade_picker.h"
#include "views/home/import_export/export_dialogs.h"

#include "core/foundation/types/json.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace velmora::test {
namespace {

class DashboardDialogs : public HomePageTest
{
protected:
    // Gives the first match below the window, or null when there is none, so open() must have run.
    // A dialog that has closed but is not yet deleted could still be found, which is why tests
    // settle between two dialogs.
    template<typename W> W *find(const QString &name) const { return window->findChild<W *>(name); }
    // Selects the old text first, so the keys replace it. Unlike setText, this goes through key
    // events as a user's typing does.
    static void type(KitTextInput *field, const QString &text)
    {
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }
};

TEST_F(DashboardDialogs, RenameTrimsAndIgnoresBlankOrUnchangedNames)
{
    open(1200);
    struct Case
    {
        QString typed;
        std::optional<QString> renamed;
        bool staysOpen;
    };
    // "Running" is both the current name and a name the check below reports as in use. It must
    // close quietly, so the unchanged name has to be recognised before the duplicate check; only
    // "Empty" shows the message.
    const Case cases[] = {{"  Trail  ", "Trail", false}, {"Running", std::nullopt, false},
        {"   ", std::nullopt, false}, {"", std::nullopt, false},
        {"Empty", std::nullopt, true}}; // in use: shown, the dialog stays
    for (const Case &c : cases) {
        std::optional<QString> renamed;
        DashboardRenameDialog::show(
            window.get(), "Running",
            [](const QString &n) { return n == u"Empty" || n == u"Running"; },
            [&](const QString &n) { renamed = n; });
        settle();
        auto *field = find<VelmoraDenseTextField>("rename_field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "Running");
        field->setText(c.typed);
        find<VelmoraButton>("rename_button")->click();
        settle();
        EXPECT_EQ(renamed, c.renamed) << c.typed.toStdString();
        EXPECT_EQ(overlay() != nullptr, c.staysOpen) << c.typed.toStdString();
        // The refused dialog is still up and must be cancelled, or the next round would find this
        // field instead of its own.
        if (c.staysOpen) {
            EXPECT_EQ(field->errorText(), "A dashboard named \"Empty\" already exists");
            find<VelmoraTextButton>("cancel_button")->click();
            settle();
        }
    }
}

TEST_F(DashboardDialogs, DeleteRunsOnlyWhenConfirmed)
{
    open(1200);
    // The loop value is both the button to press and the expected number of calls: 0 presses
    // "Cancel" and expects none, 1 presses "Delete" and expects one.
    for (int press : {0, 1}) {
        int deleted = 0;
        DashboardDeleteDialog::show(window.get(), [&] { ++deleted; });
        settle();
        ASSERT_NE(overlay(), nullptr);
        const auto buttons = overlay()->findChildren<QAbstractButton *>();
        QAbstractButton *target = nullptr;
        // The buttons are told apart by their English text, so this test depends on the interface
        // language.
        for (QAbstractButton *b : buttons)
            if (b->text() == (press ? "Delete" : "Cancel"))
                target = b;
        ASSERT_NE(target, nullptr);
        target->click();
        settle();
        EXPECT_EQ(deleted, press);
    }
}

TEST_F(DashboardDialogs, AddDashboardChecksTheFormAndCreatesOnEnter)
{
    open(1200, false);
    openAddDashboardDialog(window.get(), *controller);
    settle();
    auto *content = find<AddDashboardDialogContent>("AddDashboardDialogContent");
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->hasLayoutChoice());
    grab(QStringLiteral("add_dashboard_1200_light"));

    // A blank name is refused; typing clears the message.
    content->nameField()->setText("   ");
    EXPECT_FALSE(content->create());
    EXPECT_EQ(content->nameError(), "Dashboard name cannot be empty");
    // Real key events are used here because the message has to go away as the user types.
    type(content->nameField(), "R");
    EXPECT_EQ(content->nameError(), "");
    // A name in use is refused and the dialog stays.
    content->nameField()->setText("Running");
    EXPECT_FALSE(content->create());
    EXPECT_EQ(content->nameError(), "A dashboard named \"Running\" already exists");
    ASSERT_NE(overlay(), nullptr);

    // The pre-made tab needs a choice; switching tabs clears the message.
    content->setTab(1);
    EXPECT_FALSE(content->create());
    EXPECT_EQ(content->premade()->errorText(), "Please select a dashboard");
    // The error belongs to the attempt, not to the tab: coming back to the premade tab later must
    // not show it again.
    content->setTab(0);
    EXPECT_EQ(content->premade()->errorText(), "");
    content->setTab(1);
    // Brings the error back on purpose, so that the selection on the next line has something to
    // clear.
    content->create();
    content->premade()->select(2);
    EXPECT_EQ(content->premade()->errorText(), "");
    grab(QStringLiteral("add_dashboard_premade_1200_light"));

    // Enter on the manual tab creates a lane dashboard.
    content->setTab(0);
    content->setLayoutType(DashboardLayoutType::lane);
    content->nameField()->setText("Trail lanes");
    // Qt has separate keys for the keypad's Enter and the main Return. The name is valid by now,
    // so a dialog that stays open shows that the key itself was ignored.
    QTest::keyClick(content->nameField()->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
    settle();
    EXPECT_NE(overlay(), nullptr) << "the keypad's Enter does not create";
    QTest::keyClick(content->nameField()->lineEdit(), Qt::Key_Return);
    settle();
    // The content was part of the closed dialog, so its pointer must not be used from here on.
    EXPECT_EQ(overlay(), nullptr);
    // The dialog closes before the new dashboard is sure to be selected, so the controller is
    // polled.
    ASSERT_TRUE(waitUntil([&] { return controller->selectedDashboardName() == "Trail lanes"; }));
    EXPECT_EQ(controller->selectedDashboard()->layoutType(), DashboardLayoutType::lane);
}

TEST_F(DashboardDialogs, OnNarrowWindowsAddingIsAPageThatClosesOnce)
{
    // At 700 pixels the form comes up as a pushed page instead of an overlay, and without the
    // choice of layout.
    open(700);
    openAddDashboardDialog(window.get(), *controller);
    settle();
    auto *content = find<AddDashboardDialogContent>("AddDashboardDialogContent");
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->hasLayoutChoice());
    EXPECT_EQ(find<QLabel>("pushed_page_title")->text(), "Add Dashboard");
    grab(QStringLiteral("add_dashboard_700_dark"));
    content->nameField()->setText("Phone");
    EXPECT_TRUE(content->create());
    settle();
    // The page must be gone after a single create(), with nothing left over to close.
    EXPECT_EQ(find<QWidget>("PushedPage"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return controller->selectedDashboardName() == "Phone"; }));
    // With no layout to choose on this page, the new dashboard is a grid.
    EXPECT_EQ(controller->selectedDashboard()->layoutType(), DashboardLayoutType::grid);
}

TEST_F(DashboardDialogs, PremadeChoiceFollowsTheIntegrationsAndCountsWidgets)
{
    open(1200);
    // A local widget with the window as its parent. It is declared after the window and so
    // destroyed first, which takes it off the parent's child list and avoids a second delete.
    PremadeDashboardPicker picker("en", false, window.get());
    EXPECT_EQ(picker.rowTitles().size(), 3);
    EXPECT_EQ(picker.rowSubtitles()[2], "4 widgets");
    EXPECT_EQ(premadeWidgetCount(0, "en"), "No widgets");
    EXPECT_EQ(premadeWidgetCount(1, "en"), "1 widget");
    // Finnish uses the same word as English for one widget, but has its own forms for none and for
    // several.
    EXPECT_EQ(premadeWidgetCount(1, "fi"), "1 widget");
    EXPECT_EQ(premadeWidgetCount(5, "fi"), "5 widgettiä");
    EXPECT_EQ(premadeWidgetCount(0, "fi"), "Ei widgettejä");
    picker.select(0);
    const auto polar = picker.build();
    // Changes the integration after a choice was made. The selected row must survive, and only
    // what build() returns may differ.
    picker.setTrainingIntegration("garmin");
    EXPECT_EQ(picker.selectedIndex(), 0);
    const auto garmin = picker.build();
    // Both builds give an optional, so both are checked before they are dereferenced below.
    ASSERT_TRUE(polar && garmin);
    EXPECT_EQ(polar->first, garmin->first);
    // The same entry, built for the new integration: other ids and filter values.
    EXPECT_NE(polar->second.front().id(), garmin->second.front().id());
    // Joins the widgets' JSON into one text. The searches include the quotation marks, so they
    // match a whole JSON string and not a part of a longer one.
    auto text = [](const std::vector<VelmoraWidgetSpecV2> &ws) {
        QString all;
        for (const auto &w : ws)
            all += toJsonText(w.toMap());
        return all;
    };
    EXPECT_FALSE(text(polar->second).contains("\"garmin\""));
    EXPECT_TRUE(text(garmin->second).contains("\"garmin\""));
}

TEST_F(DashboardDialogs, ImportShowsBadJsonAndImportsNothing)
{
    open(1200, false);
    std::optional<ImportedDashboards> result;
    ImportDashboardDialog::show(window.get(), [&](ImportedDashboards r) { result = std::move(r); });
    settle();
    auto *content = find<ImportDashboardDialogContent>("ImportDashboardDialogContent");
    ASSERT_NE(content, nullptr);
    // The array is never closed, so the parser fails. The dialog puts its own prefix before the
    // parser's message, and only that prefix is checked.
    content->setJsonText("{\"Broken\": [");
    content->import();
    settle();
    EXPECT_TRUE(content->errorText().startsWith("Invalid JSON format: "))
        << content->errorText().toStdString();
    // A failed import must neither call the callback nor close the dialog, so the user can correct
    // the text.
    EXPECT_FALSE(result);
    EXPECT_NE(overlay(), nullptr);
    grab(QStringLiteral("import_error_1200_light"));
    // Typing clears the message; a cancelled file choice says so.
    content->setJsonText("{}");
    EXPECT_EQ(content->errorText(), "");
    // Replaces the file dialog with a function that answers at once. An empty list of paths stands
    // for a cancelled choice.
    setFileChooser([](QWidget *, const FileChoice &, FileChoiceDone done) { done({}); });
    content->selectFile();
    EXPECT_EQ(content->errorText(), "No file received");
    // A file that is not UTF-8 is refused.
    QFile bad(path("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The byte 0xFF makes the file invalid as UTF-8 although the text around it is well-formed
    // JSON.
    bad.write("{\"\xff\": []}");
    bad.close();
    setFileChooser(
        [this](QWidget *, const FileChoice &, FileChoiceDone done) { done({path("bad.json")}); });
    content->selectFile();
    // Unlike the cancelled choice, this answer is waited for, as the file has to be read first.
    ASSERT_TRUE(waitUntil([&] { return content->errorText().startsWith("Error reading file: "); }));
    // The replacement captures this test object, so it must not stay installed after the test.
    setFileChooser({});
    content->setPreview(true);
    // Blank text is previewed as an empty object instead of as a parse error.
    content->setJsonText("  ");
    EXPECT_EQ(content->previewText(), "{}");

    // A good document closes the dialog with its dashboards.
    content->setJsonText("{\"Imported\": []}");
    content->import();
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->front().first, "Imported");
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(DashboardDialogs, AnImportNamesTheDashboardsItSkips)
{
    // "Running" already exists, the third name is blank and the second "New" repeats one in the
    // same document. The first "New" is kept, so a repeated name is checked against the names
    // accepted so far as well as the existing ones.
    const ImportedDashboards imported {
        {"Running", {}}, {"New", {}}, {"  ", {}}, {"New", {}}, {"Other", {}}};
    const ImportPlan plan = planDashboardImport(imported, {"Running", "Empty"});
    ASSERT_EQ(plan.added.size(), 2u);
    EXPECT_EQ(plan.added[0].first, "New");
    EXPECT_EQ(plan.added[1].first, "Other");
    // Skipped names keep their order and their exact text, so the blank one is still two spaces.
    EXPECT_EQ(plan.skipped, (QStringList {"Running", "  ", "New"}));

    // Through the top bar's import: the skipped name is reported, the rest added.
    open(1200);
    // Calls the handler directly, without the menu, so the test does not depend on how the menu
    // opens. The handlers work on the same controller and window as the page.
    HomePage::topActionHandlers(
        HomePageViewServices::fromRegistry(registry), *controller, window.get())
        .onImport();
    settle();
    auto *content = find<ImportDashboardDialogContent>("ImportDashboardDialogContent");
    ASSERT_NE(content, nullptr);
    content->setJsonText("{\"Running\": [], \"Fresh\": []}");
    content->import();
    ASSERT_TRUE(waitUntil([&] { return controller->dashboardNames().contains("Fresh"); }));
    ASSERT_TRUE(toaster->hasToast());
    EXPECT_TRUE(toaster->message().contains("Running")) << toaster->message().toStdString();
    // The dashboard that was there must be neither doubled nor replaced by a second one of the
    // same name.
    EXPECT_EQ(controller->dashboardNames().count("Running"), 1);
}

TEST_F(DashboardDialogs, ExportCopiesAndSavesTheDocument)
{
    open(1200);
    controller->switchToDashboard("Running");
    // The export takes the selected dashboard, so the switch must be over before the handler runs.
    ASSERT_TRUE(waitUntil([&] { return controller->selectedDashboardName() == "Running"; }));
    HomePage::topActionHandlers(
        HomePageViewServices::fromRegistry(registry), *controller, window.get())
        .onExport();
    settle();
    auto *content = find<ExportJsonContent>("ExportJsonContent");
    ASSERT_NE(content, nullptr);
    grab(QStringLiteral("export_1200_dark"));
    content->copyToClipboard();
    // The copied text has to be exactly what the dialog shows, not a second export that could
    // differ.
    EXPECT_EQ(QApplication::clipboard()->text(), content->json());
    EXPECT_EQ(toaster->title(), "Copied");
    EXPECT_EQ(toaster->message(), "Dashboard \"Running\" configuration copied to clipboard");
    EXPECT_NE(overlay(), nullptr) << "the dashboard export stays open";

    QString suggested;
    // Keeps the name that the dialog proposes and answers with another path, which shows that the
    // proposal is only a suggestion and the chosen path decides.
    setFileChooser([&](QWidget *, const FileChoice &choice, FileChoiceDone done) {
        suggested = choice.suggestedName;
        done({path("out/running.json")});
    });
    content->saveToFile();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path("out/running.json")); }));
    EXPECT_EQ(suggested, "running_dashboard.json");
    QFile saved(path("out/running.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Reads the file with the import parser, so the saved document is known to be importable and
    // to hold the same widgets.
    const auto back = parseDashboardJson(QString::fromUtf8(saved.readAll()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value()[0].second, controller->currentDashboardWidgets());
    // A path that cannot be written is shown under the document.
    setFileChooser([&](QWidget *, const FileChoice &, FileChoiceDone done) {
        done({path("bad.json/inside/x.json")});
    });
    // "bad.json" is made as a plain file, so no folder can exist below it and the save to
    // "bad.json/inside/x.json" has to fail. It must exist before saveToFile(), while the chooser
    // above only names the path.
    QFile blocker(path("bad.json"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    content->saveToFile();
    ASSERT_TRUE(waitUntil([&] { return content->errorText().startsWith("Error saving file: "); }));
    setFileChooser({});
}

TEST_F(DashboardDialogs, ConfigurationLocationShowsTheDashboardsFolder)
{
    open(1200);
    QString opened;
    showConfigurationLocationDialog(window.get(), native->dashboardsFolder(),
        native->settingsDirectory(), [&](const QString &folder) {
            opened = folder;
            return true;
        });
    settle();
    auto *label = find<QLabel>("config_path");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().endsWith("dashboards")) << label->text().toStdString();
    // The folder is shown, not a single dashboard file inside it.
    EXPECT_FALSE(label->text().contains("dashboard.json"));
    grab(QStringLiteral("config_location_1200_dark"));
    find<QAbstractButton>("open_folder_button")->click();
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, native->dashboardsFolder());
    find<QAbstractButton>("copy_path_button")->click();
    // The opener gets the path as the store gives it, while the copied one uses the platform's
    // separators, such as backslashes on Windows.
    EXPECT_EQ(
        QApplication::clipboard()->text(), QDir::toNativeSeparators(native->dashboardsFolder()));
}

TEST_F(DashboardDialogs, TopBarFollowsLoadingAndTheSelection)
{
    open(1200);
    EXPECT_TRUE(actions->selector()->isDropdownEnabled());
    // The checks below run before any further events are processed, so they need the controller to
    // enter its loading state within this call.
    controller->switchToDashboard("Running");
    // While a switch loads, the selector and "Create" are off; refresh and edit stay on.
    EXPECT_FALSE(actions->selector()->isDropdownEnabled());
    EXPECT_TRUE(actions->refreshButton()->isEnabled());
    EXPECT_TRUE(actions->editButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    EXPECT_TRUE(actions->selector()->isDropdownEnabled());
    EXPECT_EQ(actions->moreMenuLabels(),
        (QStringList {
            "Import dashboard", "Export dashboard", "Configuration location", "Delete dashboard"}));
    // Switching while editing leaves edit mode without saving.
    controller->setEditMode(true);
    switchTo("Empty");
    EXPECT_FALSE(controller->isEditMode());
}

} // namespace
} // namespace velmora::test
