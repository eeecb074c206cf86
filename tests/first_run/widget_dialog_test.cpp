// The add and edit widget dialog opened from the home page of the started program, at the
// smallest and at a large window: its panes, Save, the close button, Escape and the preview.
#include "features/dashboards/home/home_page_controller.h"
#include "first_run_fixture.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "shell/navigation/base_navigation.h"
#include "views/home/home_top_actions.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"

#include <QScrollArea>

#include <QDir>
#include <QTest>

namespace velmora::test {
namespace {

class WidgetDialog : public FirstRunTest,
                     public ::testing::WithParamInterface<std::tuple<int, bool>>
{
protected:
    AddEditWidgetDialog *openAddWidget(int width, int height, bool dark)
    {
        start(width, height);
        app->themeController()->setDarkMode(dark);
        finishWizard();
        if (HasFatalFailure())
            return nullptr;
        HomePageTopActions *actions = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            actions = app->navigation() ? app->navigation()->findChild<HomePageTopActions *>()
                                        : nullptr;
            return actions && !registry().find<HomePageController>()->isLoading();
        }));
        if (!actions)
            return nullptr;
        QTest::mouseClick(actions->editButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return actions->addWidgetButton()->isVisible(); }));
        QTest::mouseClick(actions->addWidgetButton(), Qt::LeftButton);
        AddEditWidgetDialog *dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return (dialog = app->findChild<AddEditWidgetDialog *>()) && dialog->isVisible();
        }));
        return dialog;
    }

    /// The widget's rectangle in the window's coordinates.
    QRect inWindow(QWidget *w) const { return QRect(w->mapTo(app, QPoint(0, 0)), w->size()); }
};

TEST_P(WidgetDialog, shows_its_panes_with_save_close_and_the_preview_inside_the_window)
{
    const auto [width, dark] = GetParam();
    const int height = width >= 1600 ? 1000 : 800;
    AddEditWidgetDialog *dialog = openAddWidget(width, height, dark);
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    const QRect window = app->rect();
    const QRect box = inWindow(dialog);
    // 80 % of the window's width and 90 % of its height, within the card's border.
    EXPECT_NEAR(box.width(), width * 0.8, 4);
    EXPECT_NEAR(box.height(), height * 0.9, 4);
    EXPECT_TRUE(window.contains(box)) << "the dialog leaves the window";
    EXPECT_EQ(dialog->layoutMode(), width >= 1600 ? LayoutMode::extraWide : LayoutMode::narrow);
    for (const char *name : {"dialogSave", "dialogClose"}) {
        auto *button = dialog->findChild<QWidget *>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(box.contains(inWindow(button))) << name << " is cut off";
    }
    // The editor fills its pane down to the footer.
    QWidget *manual = dialog->manualEditSection()->editor();
    ASSERT_NE(manual, nullptr);
    auto *editor = manual->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(editor, nullptr) << "the query value editor scrolls by itself";
    if (dialog->layoutMode() != LayoutMode::narrow)
        EXPECT_GT(editor->height(), box.height() * 2 / 3) << "the editor is a strip at the top";
    else
        EXPECT_GE(editor->height(), editor->widget()->sizeHint().height())
            << "the editor scrolls in the column";
    // The header's title field is drawn whole: inside every scroll viewport that holds it.
    auto *header = dialog->findChild<QWidget *>(QStringLiteral("widgetHeaderEditor"));
    ASSERT_NE(header, nullptr);
    auto *title = header->findChild<VelmoraTextFieldWithSave *>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    // A narrow dialog's column scrolls; the user brings the field into view first.
    for (QWidget *p = title->parentWidget(); p && p != app; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(title, 0, 0);
    QApplication::processEvents();
    const QRect field = inWindow(title);
    for (QWidget *p = title->parentWidget(); p && p != app; p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area)
            continue;
        EXPECT_TRUE(inWindow(area->viewport()).contains(field))
            << "the title field " << field.x() << "+" << field.width()
            << " is cut off by a pane at " << inWindow(area->viewport()).x() << "+"
            << area->viewport()->width();
    }
    // A third of the extra-wide dialog, as the layout gives it, holds the title field whole.
    EXPECT_GT(field.width(), 300) << "the editor is a narrow strip";
    ASSERT_NE(dialog->preview(), nullptr);
    EXPECT_TRUE(dialog->preview()->isVisible());
    EXPECT_GT(dialog->preview()->width(), 200);
    const QString shot = QDir::temp().filePath(
        QStringLiteral("velmora_widget_dialog_%1_%2.png").arg(width).arg(dark ? "dark" : "light"));
    app->grab().save(shot);

    // Escape is the close button.
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : app, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return app->findChild<AddEditWidgetDialog *>() == nullptr; }))
        << "Escape left the dialog open";
}

INSTANTIATE_TEST_SUITE_P(Widths, WidgetDialog,
    ::testing::Values(std::tuple {860, false}, std::tuple {860, true}, std::tuple {1600, false},
        std::tuple {1600, true}));

} // namespace
} // namespace velmora::test
