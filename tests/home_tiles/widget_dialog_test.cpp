// The add and edit widget dialog: its working copy, preview controllers, kind switch, editors,
// layouts and the save into the home page's dashboard.
#include "tile_fixture.h"

#include "kit/ui_kit/input/velmora_text_fields.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"
#include "views/home_tiles/widget_add/open_add_widget_dialog_use_case.h"
#include "views/widget_kinds/progress/progress_bar_controller.h"

#include <QLabel>
#include <QTest>

namespace velmora::test {
namespace {

using WidgetDialog = TileTest;

// Looks under the abstract controller type, so one check answers for a chart, a progress bar or
// another kind registered with that tag.
bool controllerAt(ServiceRegistry &registry, const QString &tag)
{
    return registry.isRegistered<AbstractVelmoraWidgetController>(tag);
}

void afterFrame()
{
    // Two passes, so that work queued while the first one runs also gets its turn before the test
    // looks at the registry.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST_F(WidgetDialog, AddingPlacesTheNewWidgetAtTheLaneAndSection)
{
    // No widget means a new one. The lane 2 and the section 1 become x and y of its layout, while
    // z stays 0 because the final place in the lane is only worked out when the widget is saved
    // into a dashboard.
    AddEditWidgetDialogState state(registry, std::nullopt, 2, 1, {});
    EXPECT_TRUE(state.isNewWidget());
    EXPECT_EQ(state.currentWidget().layout().x, 2);
    EXPECT_EQ(state.currentWidget().layout().y, 1);
    EXPECT_EQ(state.currentWidget().layout().z, 0);
    EXPECT_EQ(state.currentWidget().view(), WidgetView::statCard);
    EXPECT_EQ(state.title(), QStringLiteral("New Widget"));
    // A new widget has no stored tile to keep apart from, so it previews under its own id. Only
    // the editing of an existing widget needs the prefix.
    EXPECT_FALSE(state.previewTag().startsWith(kPreviewPrefix));
}

TEST_F(WidgetDialog, EditingPreviewsUnderItsOwnTagAndSavingStoresThePlainId)
{
    const auto w = chartWidget();
    // The tile comes first, so its controller is registered under "chart-1" before the dialog
    // opens. The rest of the test checks that the dialog neither replaces nor removes that entry.
    VelmoraWidgetWidget dashboardTile(WidgetTileServices::fromRegistry(registry), w);
    const auto tileController = registry.tryFind<AbstractVelmoraWidgetController>(w.id());
    ASSERT_TRUE(tileController);

    std::optional<VelmoraWidgetSpecV2> saved;
    {
        // The state lives in an inner block because its destructor is part of the test: the tile's
        // controller has to survive it as well.
        AddEditWidgetDialogState state(registry, w, std::nullopt, std::nullopt,
            [&](const VelmoraWidgetSpecV2 &d) { saved = d; });
        EXPECT_EQ(state.previewTag(), QStringLiteral("preview_chart-1"));
        // This pointer keeps the preview controller alive after the save, so the later check on
        // the tag is about the registry entry and not about the object's lifetime.
        auto preview
            = registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("preview_chart-1"));
        ASSERT_TRUE(std::dynamic_pointer_cast<GraphWithDataQueryController>(preview));
        EXPECT_EQ(preview->widget().id(), QStringLiteral("preview_chart-1"));

        // An editor's change reaches the preview controller only.
        state.onWidgetChanged(
            state.currentWidget().copyWith({.title = QStringLiteral("Ride distance")}));
        EXPECT_EQ(preview->widget().title(), QStringLiteral("Ride distance"));
        // Two controllers for one stored widget: the preview has the new title, while the
        // dashboard's tile keeps the old one until the save is applied.
        EXPECT_EQ(tileController->widget().title(), QStringLiteral("Daily distance"));

        state.handleSave();
        ASSERT_TRUE(saved);
        // The working copy is called "preview_chart-1", so the save has to take the prefix off
        // again. Otherwise the dashboard would get a second widget instead of an update of
        // "chart-1".
        EXPECT_EQ(saved->id(), QStringLiteral("chart-1"));
        EXPECT_EQ(saved->title(), QStringLiteral("Ride distance"));
        // The preview entry is already gone when handleSave returns, before the state is
        // destroyed.
        EXPECT_FALSE(controllerAt(registry, QStringLiteral("preview_chart-1")));
        EXPECT_EQ(registry.tryFind<AbstractVelmoraWidgetController>(w.id()), tileController);
    }
    // Cleanup that runs late would show only now. Comparing the pointers also catches a controller
    // that was removed and made anew under the same id.
    afterFrame();
    EXPECT_EQ(registry.tryFind<AbstractVelmoraWidgetController>(w.id()), tileController);
}

TEST_F(WidgetDialog, SwitchingAChartToAProgressBarKeepsItsPlaceAndSwapsTheController)
{
    // Three different numbers, so that a mixed-up axis would fail the checks below.
    auto w = chartWidget().copyWithLayout({.x = 1, .y = 2, .z = 3});
    AddEditWidgetDialogState state(registry, w, std::nullopt, std::nullopt, {});
    ASSERT_TRUE(controllerAt(registry, QStringLiteral("preview_chart-1")));
    int rebuilt = 0;
    // Adds 1 only for a signal that reports a changed view, so the expected count of 1 means one
    // rebuild for the switch.
    QObject::connect(&state, &AddEditWidgetDialogState::widgetChanged, &state,
        [&](bool viewChanged) { rebuilt += viewChanged; });
    state.handleTypeChanged(WidgetView::progressBar);
    const auto &d = state.currentWidget();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(d.view(), WidgetView::progressBar);
    EXPECT_EQ(d.id(), QStringLiteral("preview_chart-1"));
    EXPECT_EQ(d.title(), w.title());
    EXPECT_EQ(d.layout().x, 1);
    EXPECT_EQ(d.layout().y, 2);
    EXPECT_EQ(d.layout().z, 3);
    EXPECT_EQ(d.timeRange(), w.timeRange());
    // The position is carried over but the width is not: it comes from the defaults of the new
    // kind.
    EXPECT_EQ(
        d.layout().width, VelmoraWidgetSpecV2::getDefaultDimensions(WidgetView::progressBar).width);
    // The chart's controller is gone; the progress bar's comes with its kind.
    EXPECT_TRUE(std::dynamic_pointer_cast<ProgressBarController>(
        registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("preview_chart-1"))));

    // And back: a fresh chart controller under the same tag.
    state.handleTypeChanged(WidgetView::chart);
    EXPECT_TRUE(std::dynamic_pointer_cast<GraphWithDataQueryController>(
        registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("preview_chart-1"))));
    // A same-view transition (the assistant's) keeps the controller and its layout.
    auto before
        = registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("preview_chart-1"));
    // The incoming widget is called "other", yet the working copy keeps its preview id. Taking
    // over the foreign id would part the copy from the controller registered under the tag.
    state.transitionToWidget(chartWidget(QStringLiteral("other"), QStringLiteral("From chat")));
    EXPECT_EQ(state.currentWidget().id(), QStringLiteral("preview_chart-1"));
    EXPECT_EQ(state.title(), QStringLiteral("From chat"));
    // The same object and not just the same type: with the view unchanged, the controller is
    // updated in place, as its new title shows.
    EXPECT_EQ(registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("preview_chart-1")),
        before);
    EXPECT_EQ(before->widget().title(), QStringLiteral("From chat"));
    state.triggerAiUpdateFeedback();
    EXPECT_TRUE(state.isAiUpdateHighlighted());
}

TEST_F(WidgetDialog, ANewWidgetClosedWithoutSavingLeavesNoControllerBehind)
{
    // The tags are kept outside the blocks, since they are needed after each state has been
    // destroyed.
    QString unsavedId, savedId;
    {
        AddEditWidgetDialogState state(registry, std::nullopt, std::nullopt, std::nullopt, {});
        state.handleTypeChanged(WidgetView::chart);
        unsavedId = state.previewTag();
        EXPECT_TRUE(controllerAt(registry, unsavedId));
    }
    // The check waits for queued work, so it holds whether the controller is dropped in the
    // destructor or a little later.
    afterFrame();
    EXPECT_FALSE(controllerAt(registry, unsavedId));

    {
        AddEditWidgetDialogState state(
            registry, std::nullopt, std::nullopt, std::nullopt, [&](const VelmoraWidgetSpecV2 &d) {
                // The dashboard tile of the stored widget takes over.
                VelmoraWidgetWidget tile(WidgetTileServices::fromRegistry(registry), d);
            });
        // From here on the dialog and the stored widget's tile share one tag, because a new widget
        // has no preview prefix. Closing the dialog after a save must therefore leave that entry
        // alone.
        state.handleTypeChanged(WidgetView::chart);
        savedId = state.previewTag();
        state.handleSave();
    }
    afterFrame();
    // The tile made in the callback is already destroyed, so the entry has to outlast both it and
    // the dialog.
    EXPECT_TRUE(controllerAt(registry, savedId));
}

TEST_F(WidgetDialog, AKindWithoutEditorIsHandedBackUnchanged)
{
    const auto w = widgetOf(WidgetView::recentSleep, QStringLiteral("r-1"));
    std::optional<VelmoraWidgetSpecV2> saved;
    // The last argument asks for the dialog frame with title and Save button; the note test below
    // passes false and finds neither.
    AddEditWidgetDialog dialog(
        registry, w, [&](const VelmoraWidgetSpecV2 &d) { saved = d; }, {}, std::nullopt,
        std::nullopt, true);
    dialog.resize(1000, 700);
    dialog.show();
    auto *cannot = dialog.findChild<QLabel *>(QStringLiteral("cannotEdit"));
    ASSERT_TRUE(cannot);
    EXPECT_EQ(cannot->text(), QStringLiteral("Can't edit this widget"));
    // No controller for this kind: the preview is the bare tile.
    ASSERT_TRUE(dialog.preview()->tile());
    EXPECT_FALSE(dialog.preview()->tile()->controller());
    dialog.handleSave();
    ASSERT_TRUE(saved);
    // Compares the whole document, so the id must be back to "r-1" and no default may have slipped
    // in.
    EXPECT_EQ(*saved, w);
}

TEST_F(WidgetDialog, LayoutModesAndTheNoteEditor)
{
    AddEditWidgetDialog dialog(registry, widgetOf(WidgetView::note, QStringLiteral("n-1")), {}, {},
        std::nullopt, std::nullopt, false);
    dialog.show();
    // The widths sit on both sides of each limit: 800 is still narrow and 801 wide, 1200 is still
    // wide and 1201 extra wide.
    for (auto [width, mode] :
        {std::pair {800, LayoutMode::narrow}, std::pair {801, LayoutMode::wide},
            std::pair {1200, LayoutMode::wide}, std::pair {1201, LayoutMode::extraWide}}) {
        dialog.resize(width, 700);
        // Lets pending resize and layout events arrive before the mode is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.layoutMode(), mode) << width;
    }
    // Without the dialog frame there is no header and no Save button.
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("dialogSave")));
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("dialogTitle")));
    EXPECT_TRUE(dialog.state()->currentWidget().layout().hideHeader);

    auto *editor = qobject_cast<VelmoraTextFieldWithSave *>(dialog.manualEditSection()->editor());
    ASSERT_TRUE(editor);
    // The test has set no text, and the field shows a dash in its place.
    EXPECT_EQ(editor->text(), QStringLiteral("-"));
    dialog.state()->onWidgetChanged(
        withContentText(dialog.state()->currentWidget(), QStringLiteral("Easy week")));
    EXPECT_EQ(dialog.state()->currentWidget().content()->text, QStringLiteral("Easy week"));
}

TEST_F(WidgetDialog, ANewChartIsSavedToTheControllersLaneDashboard)
{
    // addDashboard reports back through a callback, so the test waits on this flag before it uses
    // the new dashboard.
    bool done = false;
    home->addDashboard(QStringLiteral("Lanes"),
        std::vector<VelmoraWidgetSpecV2> {
            chartWidget(QStringLiteral("a")).copyWithLayout({.x = 1, .y = 0, .z = 0})},
        DashboardLayoutType::lane, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));

    AddEditWidgetDialog dialog(
        registry, std::nullopt,
        [&](const VelmoraWidgetSpecV2 &saved) {
            // Places the widget at the end of lane 1, section 0. The widget there has z 0, so the
            // new one gets z 1.
            home->addWidget(placeNewWidget(*home, saved, 1, 0, false));
        },
        {}, 1, 0, true);
    dialog.resize(1100, 700);
    dialog.show();
    dialog.state()->handleTypeChanged(WidgetView::chart);
    auto chart = chartWidget();
    // Only title, data and presentation are taken from the sample chart; the id and layout remain
    // those of the dialog's working copy.
    dialog.state()->onWidgetChanged(
        dialog.state()->currentWidget().copyWith({.title = QStringLiteral("Distance"),
            .data = chart.data(),
            .presentation = chart.presentation()}));
    ASSERT_TRUE(dialog.preview()->tile());
    dialog.handleSave();
    const auto widgets = home->currentDashboardWidgets();
    // Must stop the test on failure, since the lines below read the second element.
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[1].title(), QStringLiteral("Distance"));
    EXPECT_EQ(widgets[1].view(), WidgetView::chart);
    EXPECT_EQ(widgets[1].layout().x, 1);
    EXPECT_EQ(widgets[1].layout().z, 1); // after the lane's first widget
    EXPECT_FALSE(widgets[1].id().startsWith(kPreviewPrefix));
}

TEST_F(WidgetDialog, NewWidgetsTakeTheGridsFreeCellOrTheirLanePlace)
{
    bool done = false;
    home->addDashboard(QStringLiteral("Grid"),
        std::vector<VelmoraWidgetSpecV2> {
            chartWidget(QStringLiteral("g1")).copyWithLayout({.x = 0, .y = 0})},
        DashboardLayoutType::grid, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Used only as input for the placements below and never added, so each call sees the dashboard
    // without it.
    const auto added = newDialogWidget(std::nullopt, std::nullopt, QStringLiteral("n1"));
    // The expected cell is asked of the home controller beforehand, so the test doesn't depend on
    // how the grid picks it.
    const GridPosition cell
        = home->findBestPositionForNewWidget(added, home->getCurrentGridColumnCount());
    // Lane 3, section 4 and the wish for the top have no effect on a grid: the free cell decides,
    // and the size is kept.
    const auto onGrid = placeNewWidget(*home, added, 3, 4, true);
    EXPECT_EQ(onGrid.layout().x, cell.column);
    EXPECT_EQ(onGrid.layout().y, cell.row);
    EXPECT_EQ(onGrid.layout().width, added.layout().width);
    EXPECT_EQ(onGrid.layout().height, added.layout().height);

    // Still true from the first dashboard; without the reset the next wait would end at once.
    done = false;
    home->addDashboard(QStringLiteral("Lanes"),
        std::vector<VelmoraWidgetSpecV2> {
            chartWidget(QStringLiteral("l1")).copyWithLayout({.x = 1, .y = 2, .z = 0}),
            chartWidget(QStringLiteral("l2")).copyWithLayout({.x = 1, .y = 2, .z = 1})},
        DashboardLayoutType::lane, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The section holds z 0 and 1, so the end is 2.
    const auto atEnd = placeNewWidget(*home, added, 1, 2, false);
    EXPECT_EQ(atEnd.layout().z, 2);
    // The call itself changes the dashboard: it moves the stored widgets down to make room at z 0,
    // before the new widget is added.
    const auto atTop = placeNewWidget(*home, added, 1, 2, true);
    EXPECT_EQ(atTop.layout().x, 1);
    EXPECT_EQ(atTop.layout().y, 2);
    EXPECT_EQ(atTop.layout().z, 0);
    for (const auto &w : home->currentDashboardWidgets())
        EXPECT_GE(w.layout().z, 1) << w.id().toStdString(); // moved down first
    // Without a lane and a section, both fall back to 0.
    const auto origin = placeNewWidget(*home, added, std::nullopt, std::nullopt, false);
    EXPECT_EQ(origin.layout().x, 0);
    EXPECT_EQ(origin.layout().y, 0);
}

} // namespace
} // namespace velmora::test
