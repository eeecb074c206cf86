// The scripts page through the program's start-up: reached from the navigation and from the
// compact settings row, a script saved, loaded and deleted in the user's files, and test runs on
// a session picked in the search and over a date range.
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_scripts/custom_script_text_field.h"
#include "views/custom_scripts/json_tree_widget.h"
#include "views/custom_scripts/script_code_editor.h"
#include "views/custom_scripts/settings_custom_scripts_page.h"
#include "views/session_cards/search/training_session_simple_search_widget.h"
#include "views/settings_pages/settings_page.h"
#include "views/settings_pages/settings_page_mobile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollArea>
#include <QTest>

#include <cstdio>

namespace velmora::test {
namespace {

using CustomScriptsComposition = AppCompositionTest;

// Opens the file anew on each call, so a wait that polls it sees what is on disk at that moment. A
// file that cannot be opened gives an empty string, which to the callers reads the same as a file
// without the script's id.
QString scriptsFileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The steps build on each other: the run needs the picked session, saving gives the id that the
// file checks look for, and deleting acts on the script that was loaded again.
TEST_F(CustomScriptsComposition, a_session_script_is_tried_saved_loaded_and_deleted)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    window()->resize(1700, 1000);
    CustomScriptTextField *editor = openScriptEditor();
    ASSERT_NE(editor, nullptr);

    // A session picked in the search.
    TrainingSessionSimpleSearchWidget *search = editor->sessionSearch();
    ASSERT_NE(search, nullptr);
    search->performSearch(QStringLiteral("run"));
    ASSERT_TRUE(waitUntil([&] { return !search->isSearching() && !search->results().empty(); }))
        << search->panelTexts().join(" | ").toStdString();
    search->selectResult(0);
    ASSERT_TRUE(waitUntil([&] { return editor->selectedSession().has_value(); }));

    editor->editName(QStringLiteral("pace_check"));
    // The function carries the name typed above. It returns only 'checked' and 'keys', which lets
    // the checks below tell the script's own entries from those the run adds.
    editor->setCode(QStringLiteral("dynamic pace_check(Map<String, dynamic> session) {\n"
                                   "  logger.log('checking');\n"
                                   "  return {'checked': true, 'keys': session.length};\n"
                                   "}\n"));
    ASSERT_FALSE(editor->nameError().has_value()) << editor->nameError()->toStdString();
    click(editor->runButton());
    ASSERT_TRUE(waitUntil([&] { return editor->lastResult().has_value(); }));
    const CustomScriptEvaluateResult &result = *editor->lastResult();
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.join(", ").toStdString();
    // One picked session gives a list of one map, and front() below relies on that.
    ASSERT_EQ(result.originalResult.toList().size(), 1u);
    const Value &map = result.originalResult.toList().front();
    // The script returns no 'test_mode', 'execution_time' or 'id', so these three come from the
    // run around it. The id ties the map to the session picked in the search.
    EXPECT_EQ(map[QStringLiteral("test_mode")], Value(true));
    EXPECT_TRUE(map[QStringLiteral("execution_time")].isString());
    EXPECT_EQ(map[QStringLiteral("checked")], Value(true));
    EXPECT_EQ(map[QStringLiteral("id")].toString(), editor->selectedSession()->id);
    EXPECT_EQ(result.logs, QStringList {QStringLiteral("checking")});
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_session_run_dark"));

    // Saved: the file holds it and the editor stays bound, with its code, to the stored id.
    const QString scriptsFile = settingsDirectory() + QStringLiteral("/custom_scripts.json");
    // Read back before saving, so the later comparisons set the editor's text against what it held
    // at the moment of the save.
    const QString code = editor->code();
    click(editor->saveButton());
    // The bound script and the end of the save are awaited together, and the list of saved scripts
    // separately after them, as the id is read from the first and loading uses the second.
    ASSERT_TRUE(waitUntil([&] { return editor->selectedScript() && !editor->isSaving(); }));
    ASSERT_TRUE(waitUntil([&] { return editor->savedScripts().size() == 1; }));
    const QString id = editor->selectedScript()->id;
    EXPECT_TRUE(scriptsFileText(scriptsFile).contains(id))
        << scriptsFileText(scriptsFile).toStdString();
    EXPECT_TRUE(scriptsFileText(scriptsFile).contains(QStringLiteral("\"pace_check\"")));
    // Pending events get to run before the selection and the code are checked, so a late update
    // that cleared either of them would show up here.
    settle();
    EXPECT_TRUE(editor->selectedScript().has_value());
    EXPECT_EQ(editor->code(), code);

    // Loaded after "New Script", then deleted.
    editor->resetToDefaultState();
    // With no script selected, the load that follows has to bring back both the code and the
    // script that the delete button acts on.
    EXPECT_FALSE(editor->selectedScript().has_value());
    editor->loadScriptContent(editor->savedScripts().front());
    EXPECT_EQ(editor->code(), code);
    click(editor->deleteButton());
    // The file is awaited first and the editor's list second, so the deletion is proved on disk as
    // well as on the page.
    ASSERT_TRUE(waitUntil([&] { return !scriptsFileText(scriptsFile).contains(id); }));
    ASSERT_TRUE(waitUntil([&] { return editor->savedScripts().empty(); }));
    EXPECT_FALSE(editor->selectedScript().has_value());

    // "Help" opens the scripting help in a window of its own.
    click(visibleWidget(QStringLiteral("script_help_button")));
    ASSERT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("script_help")) != nullptr; }));
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_help_dark"));
}

// In Finnish a run without a name is refused in Finnish, as the name field says it.
TEST_F(CustomScriptsComposition, a_run_without_a_name_is_refused_in_the_shown_language)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1700, 1000);
    // Chosen before the editor is opened, and set back to English once the check is done.
    chooseLanguage("fi");
    CustomScriptTextField *editor = openScriptEditor();
    ASSERT_NE(editor, nullptr);
    click(editor->runButton());
    // The refusal arrives through lastError, not as a result with errors in it, so this test waits
    // on a different member than the runs that start.
    ASSERT_TRUE(waitUntil([&] { return editor->lastError().has_value(); }));
    EXPECT_EQ(*editor->lastError(), QString::fromUtf8("Skriptin nimi ei voi olla tyhjä"));
    chooseLanguage("en");
}

TEST_F(CustomScriptsComposition, a_date_script_over_a_range_shows_its_tree)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1700, 1000);
    CustomScriptTextField *editor = openScriptEditor();
    ASSERT_NE(editor, nullptr);
    // A fresh editor's empty name is refused by the record on "Save".
    clearShownToasts();
    click(editor->saveButton());
    // This also holds if no save is under way, so it is the toast below that proves the refusal.
    ASSERT_TRUE(waitUntil([&] { return !editor->isSaving(); }));
    EXPECT_TRUE(waitForToast(QStringLiteral("Error"),
        QStringLiteral("Could not save script: Script name cannot be empty")));
    // Formatting text that does not parse keeps it.
    const QString broken = QStringLiteral("dynamic broken( {\n");
    // The parameter list is never closed, so the formatter cannot parse it.
    editor->setCode(broken);
    clearShownToasts();
    click(visibleWidget(QStringLiteral("script_format")));
    EXPECT_EQ(editor->code(), broken);
    EXPECT_TRUE(waitForToastContaining(QStringLiteral(" / Failed to format code: CompileError: ")));

    // No setCode follows. The test relies on the switch to a date script replacing the broken text
    // with code that parses and that defines calculate_daily_metric, the name typed further down.
    editor->changeScriptType(ScriptType::date);
    clearShownToasts();
    editor->formatCode();
    EXPECT_TRUE(waitForToastContaining(QStringLiteral(" / Code formatted successfully")));
    editor->editName(QStringLiteral("calculate_daily_metric"));
    click(editor->runButton());
    ASSERT_TRUE(waitUntil([&] { return editor->lastResult().has_value(); }));
    ASSERT_TRUE(editor->lastResult()->errors.isEmpty())
        << editor->lastResult()->errors.join(", ").toStdString();
    settle();
    auto *tree = editor->findChild<JsonTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->title(), QStringLiteral("Script Result"));
    // Opened through its state key instead of a click, as only the picture of the open tree
    // matters here.
    tree->toggle(QStringLiteral("_0"));
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_date_tree_dark"));
    // The light picture is taken only if the program offers a theme controller; the test passes
    // without one.
    if (auto theme = service<ThemeController>()) {
        theme->setDarkMode(false);
        settle();
        saveGrab(window(), QStringLiteral("custom_scripts_date_tree_light"));
    }
}

// Resident set size of the process, in bytes (Linux).
int64_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident set counted in pages, turned into bytes at 4096
    // each: 50000 pages give 204,800,000. Unreadable or short content gives 0. The figure is only
    // printed, so it cannot fail the test.
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// Compares counters taken just before and just after one click and one paint. Row and widget
// counts are what the test enforces; time and memory are printed as figures.
TEST_F(CustomScriptsComposition, a_result_of_120000_rows_opens_with_the_rows_in_sight_only)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1700, 1000);
    CustomScriptTextField *editor = openScriptEditor();
    ASSERT_NE(editor, nullptr);
    editor->changeScriptType(ScriptType::date);
    editor->editName(QStringLiteral("many_rows"));
    // Each of the 120,000 children is a map with one entry, so there is a further level to open at
    // the very end of the list.
    editor->setCode(QStringLiteral("dynamic many_rows(List<Map<String, dynamic>> days) {\n"
                                   "  return List.generate(120000, (i) => {'f': i});\n"
                                   "}\n"));
    ASSERT_FALSE(editor->nameError().has_value()) << editor->nameError()->toStdString();
    QElapsedTimer ran;
    ran.start();
    click(editor->runButton());
    // The 120000 here is the limit of the wait, not the number of rows.
    ASSERT_TRUE(waitUntil([&] { return editor->lastResult().has_value(); }, 120000));
    std::printf("[ figure ] the 120,000-row script ran in %lld ms (its limit: 5 s)\n",
        qint64(ran.elapsed()));
    ASSERT_TRUE(editor->lastResult()->errors.isEmpty())
        << editor->lastResult()->errors.join(", ").toStdString();
    settle();
    auto *tree = editor->findChild<JsonTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->rowCount(), 1);
    EXPECT_EQ(tree->row(0).text(), QStringLiteral("▸ Array (120000)"));
    // Counted while only the closed root is shown, to be compared once the node is open.
    const int widgetsBefore = int(tree->findChildren<QWidget *>().size());
    // In sight, as a person clicking it has it.
    auto *scroll = window()->findChild<QScrollArea *>(QStringLiteral("custom_scripts_scroll"));
    ASSERT_NE(scroll, nullptr);
    // The tree has to be inside the scrolled area before the click: a view that is out of sight is
    // not painted, and then no rows would be made to count.
    scroll->ensureWidgetVisible(tree, 0, 0);
    settle();
    ASSERT_FALSE(tree->visibleRegion().isEmpty());

    // One click on the closed node, then one paint of the window.
    const int64_t madeBefore = tree->model()->rowsMade();
    const int64_t residentBefore = residentBytes();
    QElapsedTimer clock;
    clock.start();
    QListView *view = tree->view();
    // An item view takes mouse events on its viewport, and visualRect gives the row's place in the
    // viewport's coordinates, so the two belong together.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(0, 0)).center());
    // The tree's new height goes up through the page's layouts on the events that follow.
    ASSERT_TRUE(waitUntil([&] { return tree->height() > view->height(); }));
    // The grab renders the window before it returns, so the time read next covers the click, the
    // wait for the new height and a full paint.
    const QImage painted = window()->grab().toImage();
    const qint64 paintedMs = clock.elapsed();
    const int64_t made = tree->model()->rowsMade() - madeBefore;
    const int64_t grown = residentBytes() - residentBefore;
    std::printf("[ figure ] 120,000-row node opened and painted in %lld ms, %lld rows made, "
                "resident +%.1f MB\n",
        qint64(paintedMs), qint64(made), double(grown) / 1e6);
    EXPECT_FALSE(painted.isNull());
    // The root is row 0 and its children follow it, which makes 1 + 120,000 rows and puts child
    // 119999 at row 120000.
    EXPECT_EQ(tree->rowCount(), 120001);
    EXPECT_EQ(tree->row(0).text(), QStringLiteral("▾ Array (120000)"));
    EXPECT_EQ(tree->row(120000).text(), QStringLiteral("▸ 119999: Object (1)"));
    // Rows are made for what is in sight (a few paints of one screen of rows), never per child;
    // no widget is made per row.
    EXPECT_GE(made, JsonTreeWidget::kMaxShownRows);
    EXPECT_LT(made, 20 * JsonTreeWidget::kMaxShownRows);
    EXPECT_EQ(int(tree->findChildren<QWidget *>().size()), widgetsBefore);

    // Scrolled to the end, a child opened there shows its entry.
    view->scrollToBottom();
    // Opening the last child adds its single entry: the count goes from 120001 to 120002, and the
    // entry lands at row 120001, right under its parent at 120000.
    tree->toggle(QStringLiteral("119999_1"));
    EXPECT_EQ(tree->rowCount(), 120002);
    EXPECT_EQ(tree->row(120001).text(), QStringLiteral("f: 119999"));
    // Scrolled again because the entry just opened lies below the previous end of the list.
    view->scrollToBottom();
    scroll->ensureWidgetVisible(tree, 0, 0);
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_many_rows_dark"));
    if (auto theme = service<ThemeController>()) {
        theme->setDarkMode(false);
        settle();
        saveGrab(window(), QStringLiteral("custom_scripts_many_rows_light"));
    }
}

TEST_F(CustomScriptsComposition, the_compact_settings_row_opens_the_page)
{
    StartOptions options;
    // Given at the start instead of by a later resize, so the program comes up in the compact
    // layout.
    options.size = QSize(700, 900);
    ASSERT_NE(startApp(options), nullptr);
    SettingsPage *settings = compactSettingsPage();
    ASSERT_NE(settings, nullptr);
    // The title is looked up first, so a missing row and a row that does not open fail on
    // different lines.
    EXPECT_TRUE(settings->mobilePage()->rowTitles().contains(QStringLiteral("Custom Scripts")));
    ASSERT_TRUE(settings->mobilePage()->openRow(QStringLiteral("Custom Scripts")));
    // The page is looked for again on each poll, since it may come into being only after the row
    // is opened.
    ASSERT_TRUE(waitUntil([&] { return window()->findChild<SettingsCustomScriptsPage *>(); }));
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_compact_dark"));
}

} // namespace
} // namespace velmora::test
