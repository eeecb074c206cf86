/*
 * Checks the assistant's additions to the home page: its entries in the tile menu, the placement
 * of the panel beside a tile, the overlay manager's boxes and the height the page keeps for the
 * bottom overlay. The first two run without a page, on a menu built from callbacks and on plain
 * rectangles. The other two open a page from the fixture, and the manager test has to let the
 * event loop run before it looks at what is left.
 */
#include "home_page_fixture.h"

#include "views/home/overlay_manager.h"
#include "views/home/tiles/home_tile_menu.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

// Keeps the order of the items, so a comparison checks positions as well as presence.
QStringList entryIds(const std::vector<DashboardActionButtonMenuItem> &items)
{
    QStringList out;
    for (const auto &i : items)
        out << i.id;
    return out;
}

TEST(AssistantTileEntries, attach_follows_export_and_the_copy_with_changes_follows_copy)
{
    struct Case
    {
        WidgetView view;
        bool mobile;
        QStringList expected;
    };
    // On mobile both copy entries are gone, while attaching stays. A note has no fullscreen entry,
    // and the assistant's entries still land behind export and copy.
    const Case cases[] = {
        {WidgetView::chart, false,
            {"refresh", "edit", "fullscreen", "export", "attach-to-ai", "copy", "copy-with-changes",
                "remove"}},
        {WidgetView::note, false,
            {"refresh", "edit", "export", "attach-to-ai", "copy", "copy-with-changes", "remove"}},
        {WidgetView::chart, true,
            {"refresh", "edit", "fullscreen", "export", "attach-to-ai", "remove"}},
    };
    for (const Case &c : cases) {
        std::optional<QRect> anchored;
        QString attached;
        HomeTileMenuActions actions;
        // The hook edits the finished list in place. Its callbacks refer to locals of this loop
        // pass, so the entries have to be tapped before the pass ends.
        actions.decorate = [&](std::vector<DashboardActionButtonMenuItem> &items,
                               const VelmoraWidgetSpecV2 &w, bool mobile) {
            decorateAssistantMenuEntries(
                items, w, mobile, [&](const VelmoraWidgetSpecV2 &x) { attached = x.id(); },
                [&](const VelmoraWidgetSpecV2 &, QRect at) { anchored = at; });
        };
        const auto items = homeTileMenuItems(widgetOf(c.view), c.mobile, actions);
        EXPECT_EQ(entryIds(items), c.expected) << int(c.view) << c.mobile;
        for (const auto &item : items) {
            if (item.id == u"attach-to-ai") {
                EXPECT_EQ(item.label, "Attach to Velmora AI chat");
                item.invokeTap(QRect());
                EXPECT_EQ(attached, widgetOf(c.view).id());
            }
            if (item.id == u"copy-with-changes") {
                EXPECT_EQ(item.label, "Copy and describe changes");
                // The tapped rectangle must arrive unchanged, as the panel is placed from it.
                item.invokeTap(QRect(10, 20, 30, 40));
                EXPECT_EQ(anchored, QRect(10, 20, 30, 40));
            }
        }
    }
}

TEST(AssistantOverlayPlacement, the_panel_goes_beside_the_tile_within_the_margins)
{
    struct Case
    {
        QRect anchor;
        // One of the two is set in each case: left counts from the screen's left edge, right from
        // its right edge.
        std::optional<double> left, right;
        double top;
    };
    const QSize screen(1200, 800);
    // In the first case the tile ends at 600 + 100 = 700, so the panel starts at 720;
    // QRect::right() would give 699 and be one off. In the third, right is 720, which puts the
    // panel's right edge at 480, 20 before the tile. The last two cases hold the top within
    // limits: 600 is pulled up to 430, and 5 is pushed down to 20.
    const Case cases[] = {
        // right distance 500: left of the panel 20 past the tile.
        {QRect(600, 100, 100, 50), 720, std::nullopt, 100},
        // 300 either side: 20 from the right edge.
        {QRect(300, 100, 600, 50), std::nullopt, 20, 100},
        // left distance 500, right distance 300: ends 20 left of the tile.
        {QRect(500, 100, 400, 50), std::nullopt, 1200 - 500 + 20, 100},
        {QRect(600, 600, 100, 50), 720, std::nullopt, 430},
        {QRect(600, 5, 100, 50), 720, std::nullopt, 20},
    };
    for (const Case &c : cases) {
        const OverlayPosition p = calculateOverlayPosition(c.anchor, screen);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.right, c.right);
        EXPECT_EQ(p.top, c.top);
    }
}

TEST_F(HomePageTest, the_overlay_manager_keeps_one_box_of_each_and_publishes_the_copy)
{
    open(1200, false);
    OverlayManager &overlays = OverlayManager::of(*controller);
    EXPECT_EQ(&OverlayManager::of(*controller), &overlays);
    // Records for each change whether a copy is in progress.
    QList<bool> seen;
    QObject::connect(&overlays, &OverlayManager::copyWithAdditionsStateChanged,
        [&] { seen << overlays.copyWithAdditionsState().has_value(); });
    const VelmoraWidgetSpecV2 a = widgetOf(WidgetView::chart);
    overlays.showCopyWithAdditionsOverlay(page, new QLabel("a"), 1, std::nullopt, 2, a);
    overlays.showCopyWithAdditionsOverlay(page, new QLabel("b"), 1, std::nullopt, 2, a);
    QApplication::processEvents();
    // The second call closes the first box before opening its own, hence the false in between.
    EXPECT_EQ(seen, QList<bool>({true, false, true}));
    ASSERT_NE(overlays.copyOverlay(), nullptr);
    // Without an anchor: 20 from the right and the top.
    EXPECT_EQ(overlays.copyOverlay()->options().right, std::optional<double>(20));
    EXPECT_EQ(overlays.copyOverlay()->options().top, 20);
    EXPECT_EQ(overlays.copyOverlay()->contentMaxHeight(), 360);
    EXPECT_EQ(overlays.copyWithAdditionsState()->y, 2);
    const QRect card = overlays.copyOverlay()->card()->geometry();
    // QRect::right() is the last pixel inside the card, one less than its edge, hence the extra 1.
    EXPECT_EQ(window->width() - card.right() - 1, 20);
    EXPECT_EQ(card.top(), 20);
    EXPECT_EQ(card.width(), 400);

    overlays.showAiWidgetCreatorOverlay(page, new QLabel("c"));
    overlays.showAiWidgetCreatorOverlay(page, new QLabel("d"));
    QApplication::processEvents();
    // Widgets released with deleteLater may outlast processEvents; this forces their deletion, so
    // that a replaced box isn't counted below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(overlays.creatorOverlay(), nullptr);
    // Header, divider and gap: 500 - 48 - 1 - 8.
    EXPECT_EQ(overlays.creatorOverlay()->contentMaxHeight(), 443);
    int creators = 0;
    // Searches the whole window, since the manager hands out only its current box and an old one
    // left behind would go unseen.
    for (auto *o : window->findChildren<BaseAiChatOverlay *>())
        creators += o->options().title == u"Create Widget with AI";
    EXPECT_EQ(creators, 1);

    overlays.dispose();
    EXPECT_EQ(overlays.copyOverlay(), nullptr);
    EXPECT_EQ(overlays.creatorOverlay(), nullptr);
    // A second dispose, and a hide with nothing open, must do no harm.
    overlays.dispose();
    overlays.hideCopyWithAdditionsOverlay();
}

TEST_F(HomePageTest, the_measured_overlay_height_moves_by_half_a_pixel_or_more)
{
    open(1200, false);
    page->onBottomAiOverlayLayout(QSizeF(1000, 120));
    EXPECT_EQ(page->bottomAiOverlayHeight(), 120);
    // A change of 0.45 is ignored and the height stays at 120. The next value is compared with
    // that 120 and not with the last measurement, so 120.5 counts although it is only 0.05 further
    // on.
    page->onBottomAiOverlayLayout(QSizeF(1000, 120.45));
    EXPECT_EQ(page->bottomAiOverlayHeight(), 120);
    page->onBottomAiOverlayLayout(QSizeF(1000, 120.5));
    EXPECT_EQ(page->bottomAiOverlayHeight(), 120.5);
    // The same limit holds downwards: exactly half a pixel less is taken.
    page->onBottomAiOverlayLayout(QSizeF(1000, 120));
    EXPECT_EQ(page->bottomAiOverlayHeight(), 120);
}

} // namespace
} // namespace velmora::test
