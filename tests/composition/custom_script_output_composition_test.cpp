// A test run of the scripts page through the program's start-up: what the script prints joins
// its logger's lines in "Script Logs:", lines written before a thrown error stay, and an error
// names the line of the user's own code.
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_scripts/custom_script_text_field.h"
#include "views/custom_scripts/settings_custom_scripts_page.h"
#include "views/session_cards/search/training_session_simple_search_widget.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace velmora::test {
namespace {

using CustomScriptOutputComposition = AppCompositionTest;

// One started program runs three scripts in turn on the same picked session. Each case checks the
// stored result first and then the text the page shows, so a failure tells whether the run or the
// panel is at fault. The session has to be picked before the loop, because all three scripts take
// a session map as their argument.
TEST_F(CustomScriptOutputComposition, a_test_run_shows_printed_lines_and_errors_at_the_users_line)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(1), 0);
    window()->resize(1700, 1000);
    QWidget *shown = showPage(page::customScripts);
    ASSERT_NE(shown, nullptr);
    auto *page = qobject_cast<SettingsCustomScriptsPage *>(shown);
    // The widget that showPage returns may be the page itself or a container around it, so the
    // cast is tried first and the search among its children second.
    if (!page)
        page = shown->findChild<SettingsCustomScriptsPage *>();
    ASSERT_NE(page, nullptr);
    CustomScriptTextField *editor = page->editor();
    ASSERT_NE(editor, nullptr);
    TrainingSessionSimpleSearchWidget *search = editor->sessionSearch();
    search->performSearch(QStringLiteral("run"));
    // Both halves are needed: the search must have ended, and it must have found something, since
    // selectResult(0) takes the first hit.
    ASSERT_TRUE(waitUntil([&] { return !search->isSearching() && !search->results().empty(); }));
    search->selectResult(0);
    ASSERT_TRUE(waitUntil([&] { return editor->selectedSession().has_value(); }));
    // The name equals the function that each case's code defines, so setting it once before the
    // loop fits all three.
    editor->editName(QStringLiteral("talks"));

    const struct
    {
        const char *name;
        QString code;
        // Compared whole, so order and count matter too. The number 3 is expected as the text "3",
        // and the compile error expects no lines because none of its code gets to run.
        QStringList logs;
        QString errorHolds; // empty when the run succeeds
    } cases[] = {
        {"print and the logger, in order",
            QStringLiteral("dynamic talks(Map<String, dynamic> session) {\n"
                           "  print('first');\n"
                           "  logger.log('second');\n"
                           "  print(3);\n"
                           "  return {'ok': true};\n"
                           "}\n"),
            {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("3")}, QString()},
        {"lines before a thrown error",
            QStringLiteral("dynamic talks(Map<String, dynamic> session) {\n"
                           "  print('before');\n"
                           "  logger.log('also before');\n"
                           "  throw Exception('stop');\n"
                           "}\n"),
            {QStringLiteral("before"), QStringLiteral("also before")}, QStringLiteral("stop")},
        {"a compile error on the user's third line",
            QStringLiteral("dynamic talks(Map<String, dynamic> session) {\n"
                           "  final x = 1;\n"
                           "  return {'x': x +};\n"
                           "}\n"),
            {}, QStringLiteral("script.dart:3:")},
    };
    // The order of the cases matters after the loop: the last one is still on the page for the
    // first picture, and the second is run again by its index.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        editor->setCode(c.code);
        settle();
        click(editor->runButton());
        ASSERT_TRUE(waitUntil([&] { return !editor->isExecuting() && editor->lastResult(); }));
        const CustomScriptEvaluateResult &result = *editor->lastResult();
        EXPECT_EQ(result.logs, c.logs);
        if (c.errorHolds.isEmpty()) {
            EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join(", ").toStdString();
        } else {
            // This one stops the test on failure, because front() below needs an element to exist.
            ASSERT_EQ(result.errors.size(), 1) << result.errors.join(", ").toStdString();
            // For the compile error the fragment is "script.dart:3:", and the broken `x +}` stands
            // on the third line of the text given to setCode. An error counted from any other
            // starting line would not match.
            EXPECT_TRUE(result.errors.front().contains(c.errorHolds))
                << result.errors.front().toStdString();
            // None of the three scripts contains this word, so finding it would mean that the
            // error speaks of code the user did not write.
            EXPECT_FALSE(result.errors.front().contains(QStringLiteral("prelude")))
                << result.errors.front().toStdString();
        }
        settle();
        // What the panel shows: each line under "Script Logs:".
        QStringList shownTexts;
        // Hidden widgets are skipped, so text that exists but is not shown does not count.
        for (QLabel *l : page->findChildren<QLabel *>())
            if (l->isVisible())
                shownTexts << l->text();
        // The object name keeps the search to the log lines. The script's own code holds the same
        // words, "first" for one, and would satisfy the check below without any log being shown.
        for (QPlainTextEdit *e :
            page->findChildren<QPlainTextEdit *>(QStringLiteral("script_log_lines")))
            if (e->isVisible())
                shownTexts << e->toPlainText();
        const QString all = shownTexts.join(QLatin1Char('\n'));
        // The compile error case has no lines to look for. For the others this is only a substring
        // check; the exact list and its order were compared on the result above.
        if (!c.logs.isEmpty()) {
            EXPECT_TRUE(all.contains(QStringLiteral("Script Logs:"))) << all.toStdString();
            for (const QString &line : c.logs)
                EXPECT_TRUE(all.contains(line)) << line.toStdString();
        }
    }
    saveGrab(window(), QStringLiteral("custom_scripts_output_compile_error"));
    // Back to the run with logs, for a look at the panel.
    editor->setCode(cases[1].code);
    settle();
    click(editor->runButton());
    ASSERT_TRUE(waitUntil([&] { return !editor->isExecuting() && editor->lastResult(); }));
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_output_logs_before_error"));
}

} // namespace
} // namespace velmora::test
