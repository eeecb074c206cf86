// The menu bar as a desktop user drives it: the mouse on the bar, keys in the open menu and in
// the focused field, Quit closing the window, Refresh saying what it did.
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "kit/graph_editors/metric_list/graph_data_selector.h"
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/main_navigation_controller.h"
#include "shell/navigation/velmora_app.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace velmora::test {
namespace {

/// Counts the close events the window gets and refuses them, so the test's window stays.
class CloseWatch : public QObject
{
public:
    int closes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            ++closes;
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class WindowMenusComposition : public AppCompositionTest
{
protected:
    QMenuBar *menuBar() const
    {
        return root()->findChild<QMenuBar *>(QStringLiteral("VelmoraMenuBar"));
    }

    /// Opens a menu of the bar with a click on its title, as the mouse does.
    QMenu *openMenu(const QString &objectName)
    {
        QMenuBar *bar = menuBar();
        auto *menu = bar->findChild<QMenu *>(objectName);
        if (!menu)
            return nullptr;
        QTest::mouseClick(
            bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        waitUntil([&] { return menu->isVisible(); }, 3000);
        return menu->isVisible() ? menu : nullptr;
    }

    void clickItem(QMenu *menu, QAction *item)
    {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
        activate();
    }

    /// Closed as a click outside it does (Escape would leave the bar with the keyboard focus,
    /// and a line edit drops its selection when the bar takes it).
    void closeMenu(QMenu *menu)
    {
        menu->hide();
        settle();
        activate();
    }

    QAction *item(const QString &objectName) const
    {
        return menuBar()->findChild<QAction *>(objectName);
    }

    /// The enabled flags of the Edit items as the open menu shows them, in menu order.
    QList<bool> editEnabled()
    {
        QMenu *edit = openMenu(QStringLiteral("menu_edit"));
        QList<bool> flags;
        if (!edit)
            return flags;
        for (const char *name : {"undo", "redo", "cut", "copy", "paste", "selectAll"})
            flags << item(QStringLiteral("edit_") + QLatin1String(name))->isEnabled();
        closeMenu(edit);
        return flags;
    }

    /// The offscreen platform leaves a closed menu as the active window; a desktop hands the
    /// activation back to the window.
    void activate()
    {
        window()->activateWindow();
        waitUntil([&] { return QApplication::activeWindow() == window(); }, 3000);
        settle();
    }
};

TEST_F(WindowMenusComposition, edit_items_act_on_the_focused_field_and_are_disabled_where_it_cannot)
{
    ASSERT_NE(startApp(), nullptr);
    activate();
    QGuiApplication::clipboard()->clear();
    auto *field = new QLineEdit(navigation());
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    // An empty field with nothing on the clipboard can do none of it.
    EXPECT_EQ(editEnabled(), (QList<bool> {false, false, false, false, false, false}));

    // Typed with real keys: the field can be undone and all of it selected.
    QTest::keyClicks(field, QStringLiteral("tempo run"));
    EXPECT_EQ(editEnabled(), (QList<bool> {true, false, false, false, false, true}));

    // Select All with the mouse, then Cut with the arrow keys and Enter in the open menu.
    QMenu *edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    clickItem(edit, item(QStringLiteral("edit_selectAll")));
    EXPECT_EQ(field->selectedText(), QStringLiteral("tempo run"));
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); })) << "the field has the focus back";
    EXPECT_EQ(editEnabled(), (QList<bool> {true, false, true, true, false, true}));
    edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    // Down to Undo, down past the disabled Redo to Cut.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->activeAction(), item(QStringLiteral("edit_cut")));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tempo run"));

    // Paste twice, each from the menu, then Undo and Redo from it.
    for (int i = 0; i < 2; ++i) {
        edit = openMenu(QStringLiteral("menu_edit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(item(QStringLiteral("edit_paste"))->isEnabled());
        clickItem(edit, item(QStringLiteral("edit_paste")));
    }
    EXPECT_EQ(field->text(), QStringLiteral("tempo runtempo run"));
    edit = openMenu(QStringLiteral("menu_edit"));
    clickItem(edit, item(QStringLiteral("edit_undo")));
    EXPECT_EQ(field->text(), QStringLiteral("tempo run"));
    edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_TRUE(item(QStringLiteral("edit_redo"))->isEnabled());
    clickItem(edit, item(QStringLiteral("edit_redo")));
    EXPECT_EQ(field->text(), QStringLiteral("tempo runtempo run"));
    // The field's own keys still work after the menu: Ctrl+A and a typed letter.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("x"));

    // A read-only field copies but takes nothing in; a password field gives nothing out.
    field->setText(QStringLiteral("secret"));
    field->selectAll();
    field->setReadOnly(true);
    EXPECT_EQ(editEnabled(), (QList<bool> {false, false, false, true, false, true}));
    field->setReadOnly(false);
    field->setEchoMode(QLineEdit::Password);
    field->selectAll();
    EXPECT_EQ(editEnabled().mid(2, 2), (QList<bool> {false, false}));

    // A multi-line field the same way.
    auto *notes = new QPlainTextEdit(navigation());
    notes->show();
    notes->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("easy"));
    edit = openMenu(QStringLiteral("menu_edit"));
    clickItem(edit, item(QStringLiteral("edit_selectAll")));
    EXPECT_EQ(notes->textCursor().selectedText(), QStringLiteral("easy"));
    edit = openMenu(QStringLiteral("menu_edit"));
    clickItem(edit, item(QStringLiteral("edit_copy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("easy"));

    // The focus on a button: no field, nothing enabled.
    auto *button = new QPushButton(QStringLiteral("Go"), navigation());
    button->show();
    button->setFocus();
    ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }));
    EXPECT_EQ(editEnabled(), (QList<bool> {false, false, false, false, false, false}));
    delete button;
    delete notes;
    delete field;
}

// The kit's own fields give up the focus on a press outside them; a press on the menu bar is not
// one, so the field keeps its selection for Cut and Copy and a chosen item closes the menu.
TEST_F(WindowMenusComposition, cut_and_copy_act_on_the_metrics_pages_display_name_field)
{
    ASSERT_NE(startApp(), nullptr);
    window()->resize(1400, 900);
    activate();
    QGuiApplication::clipboard()->clear();
    MetricsPage *page = metricsPage();
    ASSERT_NE(page, nullptr);
    MetricsPageController &c = *page->controller();
    ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }));
    const QString graphId = c.graphConfigurations().front().id;
    const auto visibleIn = [&]<typename W>(W *, const QString &name) -> W * {
        QWidget *frame = page->frameFor(graphId);
        for (W *w : frame ? frame->findChildren<W *>() : QList<W *> {})
            if (w->isVisible() && (name.isEmpty() || w->objectName() == name))
                return w;
        return nullptr;
    };
    QAbstractButton *add = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *frame = page->frameFor(graphId);
        for (auto *b :
            frame ? frame->findChildren<QAbstractButton *>() : QList<QAbstractButton *> {})
            if (b->isVisible() && b->toolTip() == QLatin1String("Add metric"))
                add = b;
        return add != nullptr;
    }));
    click(add);
    GraphDataSelector *row = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        row = visibleIn(static_cast<GraphDataSelector *>(nullptr), QString());
        return row != nullptr;
    }));
    click(row->findChild<QWidget *>(QStringLiteral("details_toggle")));
    VelmoraSaveableTextField *name = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        name = visibleIn(
            static_cast<VelmoraSaveableTextField *>(nullptr), QStringLiteral("display_name"));
        return name != nullptr;
    }));
    click(name->findChild<QWidget *>(QStringLiteral("saveable_display")));
    ASSERT_TRUE(
        waitUntil([&] { return name->isEditing() && name->field()->editor()->hasFocus(); }));
    auto *line = qobject_cast<QLineEdit *>(name->field()->editor());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("Long run"));
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(line->selectedText(), QStringLiteral("Long run"));

    QMenu *edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(line->selectedText(), QStringLiteral("Long run")) << "the bar's press kept it";
    ASSERT_TRUE(item(QStringLiteral("edit_copy"))->isEnabled());
    clickItem(edit, item(QStringLiteral("edit_copy")));
    EXPECT_TRUE(waitUntil([&] { return !edit->isVisible(); })) << "a chosen item closes the menu";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Long run"));

    edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(item(QStringLiteral("edit_cut"))->isEnabled());
    clickItem(edit, item(QStringLiteral("edit_cut")));
    EXPECT_TRUE(waitUntil([&] { return !edit->isVisible(); }));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(name->isEditing()) << "the field is still open for the next key";

    // Paste puts it back, and the field saves it as the metric's name.
    edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    clickItem(edit, item(QStringLiteral("edit_paste")));
    EXPECT_EQ(line->text(), QStringLiteral("Long run"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        const auto &metrics = c.graphConfigurations().front().metrics;
        return !metrics.empty() && metrics.front().name == QLatin1String("Long run");
    }));
}

// The same for a kit field of another page: it keeps its selection when the bar is pressed, and
// Copy takes it.
TEST_F(WindowMenusComposition, copy_acts_on_the_sleep_explorers_filter_field)
{
    ASSERT_NE(startApp({.size = QSize(1400, 900)}), nullptr);
    activate();
    QGuiApplication::clipboard()->clear();
    ASSERT_NE(showPage(page::sleepExplorer), nullptr);
    QLineEdit *line = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto *input
            = qobject_cast<KitTextInput *>(visibleWidget(QStringLiteral("sleep_explorer_filter")));
        line = input ? input->lineEdit() : nullptr;
        return line != nullptr;
    }));
    QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
    ASSERT_TRUE(waitUntil([&] { return line->hasFocus(); }));
    QTest::keyClicks(line, QStringLiteral("deep"));
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(line->selectedText(), QStringLiteral("deep"));
    QMenu *edit = openMenu(QStringLiteral("menu_edit"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(item(QStringLiteral("edit_copy"))->isEnabled());
    clickItem(edit, item(QStringLiteral("edit_copy")));
    EXPECT_TRUE(waitUntil([&] { return !edit->isVisible(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("deep"));
    EXPECT_EQ(line->text(), QStringLiteral("deep"));
}

// An open menu shows which item the pointer or the arrow keys are on, and which items cannot be
// chosen, in both themes and both languages.
TEST_F(WindowMenusComposition, the_current_item_is_filled_and_a_disabled_one_greyed)
{
    ASSERT_NE(startApp(), nullptr);
    activate();
    auto *field = new QLineEdit(navigation());
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("tempo run"));
    for (const char *language : {"en", "fi"}) {
        chooseLanguage(language);
        for (bool dark : {false, true}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            service<ThemeController>()->setDarkMode(dark);
            settle();
            QMenu *edit = openMenu(QStringLiteral("menu_edit"));
            ASSERT_NE(edit, nullptr);
            // Undo can be chosen, Redo cannot; Down puts the keys on Undo.
            QTest::keyClick(edit, Qt::Key_Down);
            ASSERT_EQ(edit->activeAction(), item(QStringLiteral("edit_undo")));
            ASSERT_FALSE(item(QStringLiteral("edit_redo"))->isEnabled());
            const QImage shot = edit->grab().toImage();
            const qreal ratio = shot.devicePixelRatio();
            const auto at = [&](QAction *a, int x) {
                const QRect r = edit->actionGeometry(a);
                return shot.pixelColor(QPoint(int(x * ratio), int(r.center().y() * ratio)));
            };
            // The filled row against an enabled row off the keys (Select All), at the same x.
            const QColor current = at(item(QStringLiteral("edit_undo")), 8);
            const QColor resting = at(item(QStringLiteral("edit_selectAll")), 8);
            EXPECT_GT(std::abs(current.lightness() - resting.lightness()), 10)
                << current.name().toStdString() << " " << resting.name().toStdString();
            // The darkest (light theme) or lightest (dark) pixel of each label's row: a greyed
            // label stands nearer to the ground than an enabled one.
            const auto ink = [&](QAction *a) {
                const QRect r = edit->actionGeometry(a);
                int extreme = dark ? 0 : 255;
                for (int x = r.left() + 12; x < r.left() + 60 && x < r.right(); ++x) {
                    const int l
                        = shot.pixelColor(QPoint(int(x * ratio), int(r.center().y() * ratio)))
                              .lightness();
                    extreme = dark ? std::max(extreme, l) : std::min(extreme, l);
                }
                return extreme;
            };
            const int enabledInk = ink(item(QStringLiteral("edit_selectAll")));
            const int disabledInk = ink(item(QStringLiteral("edit_redo")));
            EXPECT_GT(std::abs(enabledInk - disabledInk), 40) << enabledInk << " " << disabledInk;
            saveGrab(edit,
                QStringLiteral("menu_edit_%1_%2")
                    .arg(QLatin1String(language),
                        dark ? QStringLiteral("dark") : QStringLiteral("light")));
            closeMenu(edit);
        }
    }
    chooseLanguage("en");
    service<ThemeController>()->setDarkMode(false);
    delete field;
}

TEST_F(WindowMenusComposition, quit_and_control_q_close_the_window_as_its_close_does)
{
    ASSERT_NE(startApp(), nullptr);
    activate();
    CloseWatch watch;
    window()->installEventFilter(&watch);

    QMenu *file = openMenu(QStringLiteral("menu_file"));
    ASSERT_NE(file, nullptr);
    QAction *quit = item(QStringLiteral("file_quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), QStringLiteral("Quit"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(file->actions().last(), quit) << "last in File, after a separator";
    clickItem(file, quit);
    EXPECT_EQ(watch.closes, 1);

    activate();
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    settle();
    EXPECT_EQ(watch.closes, 2);
    window()->removeEventFilter(&watch);
}

TEST_F(WindowMenusComposition, refresh_dashboard_is_offered_on_home_and_says_what_it_did)
{
    ASSERT_NE(startApp(), nullptr);
    activate();
    showPage(page::settings);
    QMenu *view = openMenu(QStringLiteral("menu_view"));
    ASSERT_NE(view, nullptr);
    QAction *refresh = item(QStringLiteral("view_refresh_dashboard"));
    EXPECT_FALSE(refresh->isEnabled()) << "off the home page it cannot refresh";
    closeMenu(view);

    showPage(page::home);
    ASSERT_TRUE(waitUntil([&] { return navigation() != nullptr; }));
    clearShownToasts();
    view = openMenu(QStringLiteral("menu_view"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
    clickItem(view, refresh);
    EXPECT_TRUE(waitForToast(QStringLiteral("Refreshing dashboard")));
    EXPECT_TRUE(waitForToast(QStringLiteral("Dashboard refreshed")));
}

// The import's file dialog, as Ctrl+I opens it: once it closes the window has the keyboard
// again, so its shortcuts act without a click, and two names typed in its field are both
// imported.
TEST_F(WindowMenusComposition, the_import_dialog_takes_typed_names_and_gives_the_keyboard_back)
{
    ASSERT_NE(startApp(), nullptr);
    activate();
    const DateTime today = DateTime::fromLocalDate(QDate::currentDate(), QTime(7, 0));
    const QString a
        = writeReferenceSession(QStringLiteral("run_0322.fit"), today.subtract(Duration::days(2)));
    writeReferenceSession(QStringLiteral("run_0323.fit"), today.subtract(Duration::days(1)));
    // Keys go where the system sends them: to the window that has the keyboard, if any.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWindow *focus = QGuiApplication::focusWindow();
        if (focus)
            QTest::keyClick(focus, key, modifiers);
        settle();
        return focus != nullptr;
    };
    const auto fileDialog = [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                return d;
        return static_cast<QFileDialog *>(nullptr);
    };

    ASSERT_TRUE(press(Qt::Key_I, Qt::ControlModifier));
    ASSERT_TRUE(waitUntil([&] { return fileDialog() != nullptr; })) << "Ctrl+I opened no dialog";
    QFileDialog *dialog = fileDialog();
    dialog->setDirectory(QFileInfo(a).absolutePath());
    // The folder's files are listed, as a person sees them before typing.
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return shown.contains("run_0322.fit") && shown.contains("run_0323.fit");
    })) << "the dialog never listed the folder";
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("\"run_0322.fit\" \"run_0323.fit\""));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return fileDialog() == nullptr; })) << "the dialog stayed";
    EXPECT_TRUE(waitForToast(
        QStringLiteral("Imported"), QStringLiteral("2 sessions imported successfully"), 60000));

    // No click: the palette's and the import's keys act at once.
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window(); }))
        << "the window did not get the keyboard back";
    ASSERT_TRUE(press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier))
        << "no window has the keyboard";
    EXPECT_TRUE(waitUntil([&] { return visibleWidget(QStringLiteral("CommandDialog")); }))
        << "Ctrl+Shift+P did nothing";
    QWidget *palette = visibleWidget(QStringLiteral("CommandDialog"));
    if (palette) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : palette, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !visibleWidget(QStringLiteral("CommandDialog")); }));
    }
    ASSERT_TRUE(press(Qt::Key_I, Qt::ControlModifier));
    ASSERT_TRUE(waitUntil([&] { return fileDialog() != nullptr; }))
        << "Ctrl+I after the dialog did nothing";
    fileDialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return fileDialog() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window(); }))
        << "a cancelled dialog kept the keyboard away";
}

} // namespace
} // namespace velmora::test
