/*
 * Checks the compact bar that the home page shows in a narrow window: its pills select dashboards,
 * its edit button toggles edit mode, and a lone dashboard gets no pills. The tests act through
 * real mouse events and clicks, then wait for the controller, which finishes some of this work
 * later.
 */
#include "home_page_fixture.h"

#include "kit/ui_kit/button/velmora_buttons.h"
#include "views/home/compact_home_bar.h"

#include <QTest>

namespace velmora::test {
namespace {

using CompactHome = HomePageTest;

TEST_F(CompactHome, PillsSelectDashboardsAndTheEditButtonSaves)
{
    open(420, false, 760);
    CompactHomeBar *bar = page->compactBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->strip()->pillNames(), controller->dashboardNames());
    QWidget *running = bar->strip()->pill("Running");
    ASSERT_NE(running, nullptr);
    QTest::mouseClick(running, Qt::LeftButton);
    // Waits for the loading to end as well as for the name, so the picture shows the loaded
    // dashboard.
    ASSERT_TRUE(waitUntil([&] {
        return controller->selectedDashboardName() == "Running" && !controller->isLoading();
    }));
    settle();
    grab(QStringLiteral("home_420_compact_light"));

    bar->editButton()->click();
    EXPECT_TRUE(controller->isEditMode());
    EXPECT_EQ(bar->editButton()->glyph(), char32_t(0xE5EF));
    bar->editButton()->click();
    // Entering edit mode is immediate, but leaving it may take a while, so this side waits.
    ASSERT_TRUE(waitUntil([&] { return !controller->isEditMode(); }));

    // A long press opens the pill's menu and is not a tap.
    QWidget *empty = bar->strip()->pill("Empty");
    ASSERT_NE(empty, nullptr);
    QTest::mousePress(empty, Qt::LeftButton);
    // The button is still down here; the menu has to come from holding, not from the release.
    ASSERT_TRUE(waitUntil([&] { return overlay() != nullptr; }, 10000))
        << "the menu opens while held";
    QTest::mouseRelease(empty, Qt::LeftButton);
    settle();
    // Releasing after the long press must not select "Empty".
    EXPECT_EQ(controller->selectedDashboardName(), "Running");
    grab(QStringLiteral("home_420_pill_menu_light"));
    overlay()->closeOverlay();
    settle();
    window->resize(900, 760);
    settle();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(CompactHome, OneDashboardShowsNoPills)
{
    for (const QString &name : {QStringLiteral("Cycling lanes"), QStringLiteral("Empty")}) {
        controller->removeDashboard(name);
        ASSERT_TRUE(waitUntil([&] { return !controller->dashboardNames().contains(name); }));
    }
    // Opened only after both removals have gone through, so the page starts with the shortened
    // list.
    open(420);
    EXPECT_FALSE(page->compactBar()->strip()->isVisible());
}

} // namespace
} // namespace velmora::test
