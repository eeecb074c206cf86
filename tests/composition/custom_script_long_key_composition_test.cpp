// A script's result with a key of ten million characters, opened in the scripts page's tree as a
// person does it: the key's row shows its start and its length, and each paint is as cheap as a
// short key's.
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_scripts/custom_script_text_field.h"
#include "views/custom_scripts/json_tree_widget.h"

#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QTest>

#include <cstdio>

namespace velmora::test {
namespace {

using CustomScriptLongKeyComposition = AppCompositionTest;

TEST_F(CustomScriptLongKeyComposition, a_key_of_ten_million_characters_is_shown_cut_with_its_length)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1700, 1000);
    CustomScriptTextField *editor = openScriptEditor();
    ASSERT_NE(editor, nullptr);
    editor->changeScriptType(ScriptType::date);
    editor->editName(QStringLiteral("long_key"));
    editor->setCode(QStringLiteral("dynamic long_key(List<Map<String, dynamic>> days) {\n"
                                   "  return {'k' * 10000000: 1, 'b': 2};\n"
                                   "}\n"));
    ASSERT_FALSE(editor->nameError().has_value()) << editor->nameError()->toStdString();
    click(editor->runButton());
    ASSERT_TRUE(waitUntil([&] { return editor->lastResult().has_value(); }, 120000));
    ASSERT_TRUE(editor->lastResult()->errors.isEmpty())
        << editor->lastResult()->errors.join(", ").left(300).toStdString();
    settle();
    auto *tree = editor->findChild<JsonTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->rowCount(), 1);
    EXPECT_EQ(tree->row(0).text(), QStringLiteral("▸ Object (2)"));
    auto *scroll = window()->findChild<QScrollArea *>(QStringLiteral("custom_scripts_scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(tree, 0, 0);
    settle();

    // One click on "▸ Object (2)", then paints of the window as it is shown and resized.
    QListView *view = tree->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return tree->rowCount() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return tree->height() > 2 * view->fontMetrics().height(); }));
    scroll->ensureWidgetVisible(tree, 0, 0);
    settle();
    qint64 slowest = 0;
    for (const int width : {1700, 1300, 900}) {
        window()->resize(width, 1000);
        ASSERT_TRUE(waitForWindowWidth());
        QElapsedTimer clock;
        clock.start();
        const QImage painted = window()->grab().toImage();
        slowest = std::max(slowest, clock.elapsed());
        EXPECT_FALSE(painted.isNull());
    }
    std::printf(
        "[ figure ] the long key's tree: slowest paint of the window %lld ms\n", qint64(slowest));

    // The row holds the key's start and its length, never the whole key.
    const JsonTreeRow row = tree->row(1);
    EXPECT_LE(row.key.size(), 300);
    EXPECT_LE(row.stateKey.size(), 310);
    EXPECT_TRUE(row.key.startsWith(QString(200, QLatin1Char('k'))))
        << row.key.left(40).toStdString();
    EXPECT_TRUE(row.key.endsWith(QStringLiteral("… (10000000 characters)")))
        << row.key.right(60).toStdString();
    EXPECT_EQ(row.valueText, QStringLiteral("1"));
    EXPECT_EQ(tree->row(2).text(), QStringLiteral("b: 2"));

    window()->resize(1700, 1000);
    ASSERT_TRUE(waitForWindowWidth());
    scroll->ensureWidgetVisible(tree, 0, 0);
    settle();
    saveGrab(window(), QStringLiteral("custom_scripts_long_key_dark"));
    if (auto theme = service<ThemeController>()) {
        theme->setDarkMode(false);
        settle();
        saveGrab(window(), QStringLiteral("custom_scripts_long_key_light"));
    }
}

} // namespace
} // namespace velmora::test
