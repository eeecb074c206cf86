/*
 * Builds the metrics page as Qt widgets and keeps them in step with one controller. Presses go to
 * the controller, and its signals come back to rebuild the actions row, add or drop graph frames,
 * or hand a frame new inputs, so widgets are a picture of controller state. Frames are held in a
 * map by graph id, which lets a rebuild keep the charts whose graph still exists. The
 * built-narrow, built-grid and built-brightness members record what is on screen, so later events
 * can tell whether anything must be made again. The dialog methods run asynchronously and guard
 * the page with a QPointer, since it may be gone when an answer arrives.
 */
#include "views/custom_metrics/metrics_page.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/metrics_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/utils/window_size.h"
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/graph_editors/multidata/graph_with_control_buttons_controller.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/shell_kit/navigation/assistant_chat_pane_hook.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/custom_metrics/metrics_page_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {

// Passed to a frame as its maximum graph height; the grid value is half the list value because two
// cards share the width there.
constexpr int kListHeight = 440;
constexpr int kGridHeight = 220;
// End width of the open panel. It has to hold the fixed parts laid out in the constructor: 684 for
// the chat, 16 of spacing and 1 for the divider, 701 in total.
constexpr int kChatPanelWidth = 720;

} // namespace

// The widgets and signal connections come first, then the built-state members are set, and last
// the first build runs. rebuildActions() reads m_builtNarrow and rebuildGraphs() fills
// m_graphsColumn, so neither can run earlier.
MetricsPage::MetricsPage(std::shared_ptr<MetricsPageController> controller,
    ServiceRegistry *registry, GraphEditorServices services, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_registry(registry),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("metrics_page"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The assistant panel comes from the chat's registered hook; without it the page is the
    // main column alone and the toggle is not shown.
    if (m_registry)
        m_chatHook = m_registry->tryFind<AssistantChatPaneHook>();
    // A registered hook with an empty make function counts as no chat. m_chatPanel, m_chatHolder
    // and m_chatSlide are created together here, so testing m_chatPanel for null is enough to know
    // about all three.
    if (m_chatHook && m_chatHook->make) {
        m_chatPanel = new QWidget(this);
        m_chatPanel->setObjectName(QStringLiteral("metrics_chat_panel"));
        // Closed means a maximum width of 0, not a hidden widget. The slide can then open the
        // panel by changing one number.
        m_chatPanel->setMaximumWidth(0);
        auto *panelRow = new QHBoxLayout(m_chatPanel);
        panelRow->setContentsMargins(0, 0, 0, 0);
        panelRow->setSpacing(0);
        m_chatHolder = new QWidget(m_chatPanel);
        // The chat keeps its full width while the panel slides, so it is clipped and uncovered
        // instead of being laid out again at each step.
        m_chatHolder->setFixedWidth(684);
        new QVBoxLayout(m_chatHolder);
        m_chatHolder->layout()->setContentsMargins(0, 0, 0, 0);
        panelRow->addWidget(m_chatHolder);
        panelRow->addSpacing(16);
        auto *divider = new QWidget(m_chatPanel);
        divider->setObjectName(QStringLiteral("metrics_chat_divider"));
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setStyleSheet(QStringLiteral("background: palette(mid);"));
        divider->setFixedWidth(1);
        panelRow->addWidget(divider);
        row->addWidget(m_chatPanel, 0);
        m_chatSlide = new QPropertyAnimation(m_chatPanel, "maximumWidth", this);
        m_chatSlide->setDuration(300);
        m_chatSlide->setEasingCurve(QEasingCurve::InOutCubic);
        m_chatPanel->setMinimumWidth(0);
        // The minimum width follows the animated maximum, which pins the panel to one exact width.
        // When the slide reaches 300, both are 300 and the row can neither squeeze nor stretch it;
        // the scroll area takes the rest through its stretch of 1.
        connect(m_chatSlide, &QPropertyAnimation::valueChanged, this,
            [this](const QVariant &v) { m_chatPanel->setMinimumWidth(v.toInt()); });
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 16, 16, 16);
    columnLayout->setSpacing(8);
    m_actions = new QWidget(column);
    m_actions->setObjectName(QStringLiteral("metrics_actions"));
    m_actionsLayout = new WrapLayout(m_actions, 8);
    m_actionsLayout->setRunSpacing(8);
    columnLayout->addWidget(m_actions);
    m_graphsArea = new QWidget(column);
    m_graphsArea->setObjectName(QStringLiteral("metrics_graphs"));
    m_graphsColumn = new QVBoxLayout(m_graphsArea);
    m_graphsColumn->setContentsMargins(0, 0, 0, 0);
    m_graphsColumn->setSpacing(12);
    columnLayout->addWidget(m_graphsArea);
    // Takes up spare height, so a few short frames stay at the top instead of spreading down the
    // viewport.
    columnLayout->addStretch(1);
    // The column was made without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(column);
    row->addWidget(m_scroll, 1);

    MetricsPageController *c = m_controller.get();
    connect(c, &MetricsPageController::chatVisibleChanged, this, &MetricsPage::syncChatPanel);
    connect(c, &MetricsPageController::graphsChanged, this, &MetricsPage::rebuildGraphs);
    // The actions row is rebuilt too, because the layout switch shows the icon and hint of the
    // mode it would change to.
    connect(c, &MetricsPageController::layoutModeChanged, this, [this] {
        rebuildActions();
        rebuildGraphs();
    });
    connect(c, &MetricsPageController::pageSettingsChanged, this, [this] {
        rebuildActions();
        // While fetches run, each frame is redrawn when its own series arrive; after them only
        // a frame that missed its redraw (no fetch of its own) is drawn again.
        if (m_controller->pendingFetches() > 0)
            return;
        for (const auto &entry : m_frames)
            refreshFrame(entry.first, false);
    });
    connect(c, &MetricsPageController::savedViewsChanged, this, &MetricsPage::rebuildActions);
    connect(
        c, &MetricsPageController::selectedSavedViewChanged, this, &MetricsPage::rebuildActions);
    // Uses the default force, so arriving data redraws the frame even when its inputs compare
    // equal to those it already has.
    connect(c, &MetricsPageController::graphDataChanged, this,
        [this](const QString &graphId) { refreshFrame(graphId); });
    connect(c, &MetricsPageController::errorRaised, this,
        [this](const QString &title, const QString &message) {
            showVelmoraErrorSnackbar(this, title, message);
        });
    m_builtNarrow = isNarrow();
    m_builtBrightness = brightnessOf(this);
    rebuildActions();
    rebuildGraphs();
    // A controller whose chat is already visible sends no change signal for this new page, so the
    // panel is opened by hand.
    if (m_controller->isChatVisible())
        syncChatPanel();
}

// Only entries this page put in the registry are removed. A toolbar controller that
// rebuildGraphs() found there was left with registered false, and stays.
MetricsPage::~MetricsPage()
{
    // Toolbar state registered by this page leaves with its frames.
    if (m_registry)
        for (const auto &[id, frame] : m_frames)
            if (frame.registered)
                m_registry->remove<GraphWithControlButtonsController>(id);
}

// Brings the panel to the controller's visibility by sliding it. Calling it again with the state
// unchanged is harmless: the slide then runs from the current width to the same end.
void MetricsPage::syncChatPanel()
{
    if (!m_chatPanel)
        return;
    const bool open = m_controller->isChatVisible();
    // Built on first opening and kept while the panel is closed.
    if (open && m_chatHolder->layout()->count() == 0) {
        AssistantChatPaneRequest request;
        request.sessionKey = QStringLiteral("agent_chat_global");
        request.widgetMode = QStringLiteral("embed");
        request.showAppBar = true;
        request.showSuggestions = true;
        // If the hook returns null nothing is added, the holder's layout stays empty, and the next
        // opening asks the hook again.
        if (QWidget *chat = m_chatHook->make(m_chatHolder, std::move(request)))
            m_chatHolder->layout()->addWidget(chat);
    }
    // Starting from the current width lets a press during a slide turn it round without a jump.
    // Closing while the panel is at 300 runs from 300 to 0, not from 720.
    m_chatSlide->stop();
    m_chatSlide->setStartValue(m_chatPanel->maximumWidth());
    m_chatSlide->setEndValue(open ? kChatPanelWidth : 0);
    m_chatSlide->start();
}

// Measured on the top-level window rather than the page, so opening the chat panel beside the
// column does not switch the page to its narrow form.
bool MetricsPage::isNarrow() const
{
    const QWidget *w = window();
    return isShellMobileSize(w ? w->width() : width());
}

// Takes 120 off the window width, halves the rest and takes off 32 more, with a floor of 200. A
// window of 1400 gives (1400 - 120) / 2 - 32 = 608; one of 500 gives 158, raised to 200. The floor
// takes over below a window width of 584.
int MetricsPage::gridCardWidth() const
{
    const QWidget *w = window();
    const int windowWidth = w ? w->width() : width();
    return std::max(200, (windowWidth - 120) / 2 - 32);
}

void MetricsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The actions row and the charts take their colours when made, so a theme change rebuilds
    // them once.
    if (event->type() == QEvent::PaletteChange && !m_rebuildScheduled) {
        // One theme switch can send several palette events. The flag lets the first schedule the
        // work and the others pass, and the zero timer runs it after the current event is done.
        // With the page as context, the timer's call is dropped if the page is destroyed first.
        m_rebuildScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildScheduled = false;
            // Being placed in a window changes the palette too; only a new theme redraws.
            const Brightness shown = brightnessOf(this);
            if (shown == m_builtBrightness)
                return;
            m_builtBrightness = shown;
            rebuildActions();
            // The refresh has to be forced: a theme change leaves the inputs equal, so an unforced
            // one would return without redrawing.
            for (const auto &entry : m_frames)
                refreshFrame(entry.first);
        });
    }
}

void MetricsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The row is rebuilt only when the width crosses the narrow limit, not at each resize step.
    // m_builtNarrow is updated first because rebuildActions() reads it.
    if (isNarrow() != m_builtNarrow) {
        m_builtNarrow = isNarrow();
        rebuildActions();
    }
    // Grid cards have a fixed width and would not follow the window by themselves. In the list the
    // column layout sizes the frames, so nothing is set there.
    if (m_builtGrid)
        for (const auto &entry : m_frames)
            if (entry.second.holder)
                entry.second.holder->setFixedWidth(gridCardWidth());
}

// Empties the row and makes it again from the controller's present state. Simple to keep right,
// but no pointer to a button survives a call; m_selector is reset for that reason.
void MetricsPage::rebuildActions()
{
    while (QLayoutItem *item = m_actionsLayout->takeAt(0)) {
        // A press in this row can lead straight back here, as when choosing a view changes the
        // selection. deleteLater() keeps the pressed widget alive until its handler has returned;
        // deleting the layout item does not delete the widget.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    MetricsPageController *c = m_controller.get();
    auto add = [&](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        m_actionsLayout->addWidget(w);
    };
    if (m_chatPanel)
        add(new VelmoraOutlinedIconButton(glyph::sparkles,
                AppLocalizations::current().text(l10n::navAssistantName),
                [c] { c->setChatVisible(!c->isChatVisible()); }),
            "metrics_chat_toggle");
    add(new VelmoraTextIconButton(glyph::plus, tx(l10n::metricsAddGraph), [c] { c->addGraph(); }),
        "metrics_add_graph");
    const auto &views = c->savedViews();
    m_selector = nullptr;
    // With no saved views there is no selector, and viewSelector() returns null.
    if (!views.empty()) {
        std::vector<int> items;
        // Entry 0 is the unsaved current view and entry i stands for views[i - 1]. Three saved
        // views give the entries 0, 1, 2 and 3, hence the <= in the loop.
        for (int i = 0; i <= int(views.size()); ++i)
            items.push_back(i);
        // The selection is matched by name. If the selected view is views[1], current becomes 2;
        // with no selection or no match it stays 0.
        int current = 0;
        if (const auto &selected = c->selectedSavedView())
            for (size_t i = 0; i < views.size(); ++i)
                if (views[i].name == selected->name)
                    current = int(i) + 1;
        auto *selector = new VelmoraDropdownButton<int>(
            current, [this](const int &index) { chooseView(index); }, items,
            tx(l10n::metricsSelectView));
        // The label is read from the controller's list when asked for, not stored. An index past
        // the end, possible if the list has shrunk since the items were made, gets the
        // current-view text instead of reading out of range.
        selector->setItemLabel([c](const int &index) {
            const auto &list = c->savedViews();
            return index == 0 || size_t(index) > list.size() ? tx(l10n::metricsCurrentView)
                                                             : list[size_t(index) - 1].name;
        });
        selector->setFieldWidth(200);
        m_selector = selector;
        add(selector, "metrics_view_selector");
        if (c->selectedSavedView()) {
            auto *remove = new VelmoraIconButton(
                glyph::trash, [this] { openDeleteViewDialog(); },
                tx(l10n::metricsDeleteSelectedView));
            add(remove, "metrics_delete_view");
        }
    }
    add(new VelmoraTextIconButton(
            glyph::save, tx(l10n::metricsSaveView), [this] { openSaveViewDialog(); }),
        "metrics_save_view");
    if (c->selectedSavedView()) {
        add(new VelmoraOutlinedIconButton(glyph::refreshCw, tx(l10n::metricsUpdateView),
                [this, c] {
                    // Taken as a copy and tested again at the press, since the selection may have
                    // changed since the button was made.
                    const auto selected = c->selectedSavedView();
                    if (!selected)
                        return;
                    QPointer<MetricsPage> self(this);
                    c->updateSavedView(
                        *selected, [self, name = selected->name](const VoidResult &done) {
                            if (self && done.isSuccess())
                                showVelmoraSuccessSnackbar(self, tx(l10n::commonSuccess),
                                    tx(l10n::metricsViewUpdated).arg(name));
                        });
                }),
            "metrics_update_view");
    }
    // A narrow page offers no switch, but the controller's layout mode is left alone: a grid stays
    // a grid when the window shrinks. The button shows the mode that a press leads to.
    if (!m_builtNarrow) {
        const bool grid = c->layoutMode() == GraphLayoutMode::grid;
        add(new VelmoraIconButton(
                grid ? glyph::list : glyph::appWindow, [c] { c->toggleLayoutMode(); },
                grid ? tx(l10n::metricsSwitchToList) : tx(l10n::metricsSwitchToGrid)),
            "metrics_layout_switch");
    }
    auto *picker = new VelmoraWidgetTimeRangePickerWithSettings(
        c->pageTimeRange().value_or(VelmoraTimeRange::defaultTimeRange()),
        [c](const VelmoraTimeRange &range) { c->setDashboardWidgetTimeRange(range); }, true);
    // The 32 is the column's left and right margins of 16. A viewport of 360 gives a picker at
    // least 328 wide; the floor of 200 covers a viewport that has no real width yet.
    if (m_builtNarrow)
        picker->setMinimumWidth(std::max(200, m_scroll->viewport()->width() - 32));
    else
        picker->setFixedWidth(380);
    add(picker, "metrics_time_range");
}

// Turns a selector entry back into a view: with two saved views, 1 and 2 load savedViews()[0] and
// [1], 0 or less clears the selection, and 3 does nothing.
void MetricsPage::chooseView(int index)
{
    MetricsPageController *c = m_controller.get();
    if (index <= 0) {
        c->clearSelectedSavedView();
        return;
    }
    if (size_t(index) <= c->savedViews().size())
        c->loadSavedView(c->savedViews()[size_t(index) - 1]);
}

// Null both for an unknown id and for a frame whose widget has been destroyed, which the QPointer
// reports.
DataGraphWithControlButtons *MetricsPage::frameFor(const QString &graphId) const
{
    auto it = m_frames.find(graphId);
    return it == m_frames.end() ? nullptr : it->second.widget.data();
}

// Collects a frame's inputs from the controller and hands them over as one value. An id with no
// frame, or whose graph has left the configurations, is ignored, so a late data signal for a
// removed graph does no harm.
void MetricsPage::refreshFrame(const QString &graphId, bool force)
{
    auto it = m_frames.find(graphId);
    if (it == m_frames.end() || !it->second.widget)
        return;
    MetricsPageController *c = m_controller.get();
    const auto &graphs = c->graphConfigurations();
    auto g = std::find_if(graphs.begin(), graphs.end(),
        [&](const GraphConfiguration &config) { return config.id == graphId; });
    if (g == graphs.end())
        return;
    DataGraphInputs in;
    in.graphConfiguration = *g;
    in.graphMetrics = g->metrics;
    // A graph with no entry yet keeps the default variablesWithData; the frame is still given its
    // configuration and the page's settings.
    if (auto d = c->graphData().find(graphId); d != c->graphData().end())
        in.variablesWithData = d->second;
    in.maxGraphHeight = m_builtGrid ? kGridHeight : kListHeight;
    in.globalFilters = c->pageFilters();
    in.globalTimeRange = c->pageTimeRange();
    // The comparison covers the whole input set, so an unforced call costs a redraw only if
    // something in it differs.
    if (!force && it->second.widget->inputs() == in)
        return;
    it->second.widget->setInputs(std::move(in));
}

// Matches the frames to the controller's graphs in three steps: drop frames that cannot be kept,
// empty the column, then walk the graphs in order, making what is missing and placing everything.
// Kept frames are placed again too, so the screen order follows the controller's.
void MetricsPage::rebuildGraphs()
{
    MetricsPageController *c = m_controller.get();
    const bool grid = c->layoutMode() == GraphLayoutMode::grid;
    const auto &graphs = c->graphConfigurations();
    // A layout change builds every frame afresh; otherwise frames follow their graph's id.
    const bool layoutChanged = grid != m_builtGrid;
    // A change between list and grid keeps no frame, because a grid frame sits inside a card and a
    // list frame is its own holder.
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        const bool kept = !layoutChanged
            && std::any_of(graphs.begin(), graphs.end(),
                [&](const GraphConfiguration &g) { return g.id == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        // The registry entry goes before the erase, which destroys the key it is looked up by.
        // Deleting the holder also covers the chart, being either the card around it or the chart
        // itself.
        if (it->second.registered && m_registry)
            m_registry->remove<GraphWithControlButtonsController>(it->first);
        if (it->second.holder)
            it->second.holder->deleteLater();
        it = m_frames.erase(it);
    }
    // Set after layoutChanged has been worked out and before the refreshFrame() calls below, which
    // choose the graph height from it.
    m_builtGrid = grid;
    // Taking items out of the layout leaves the frames' widgets alive, so the kept ones can be
    // added again further down.
    while (QLayoutItem *item = m_graphsColumn->takeAt(0)) {
        if (QLayout *l = item->layout())
            while (QLayoutItem *inner = l->takeAt(0))
                delete inner;
        delete item->layout();
        delete item;
    }
    WrapLayout *wrap = nullptr;
    if (grid) {
        auto *host = new QWidget(m_graphsArea);
        host->setObjectName(QStringLiteral("metrics_grid"));
        wrap = new WrapLayout(host, 16);
        m_graphsColumn->addWidget(host);
    }
    std::shared_ptr<PreferencesStore> prefs
        = m_registry ? m_registry->tryFind<PreferencesStore>() : nullptr;
    for (const GraphConfiguration &g : graphs) {
        // operator[] inserts an empty Frame for a new id, and its null widget is what starts the
        // build below. Graph ids must be unique: two graphs with one id would share a single
        // frame.
        Frame &frame = m_frames[g.id];
        if (!frame.widget) {
            // List frames share toolbar state through the registry under the graph's id, and take
            // up an existing entry if there is one. Grid frames get a toolbar controller of their
            // own that is never registered, starting from the graph's saved filters.
            if (!frame.toolbar && !grid && m_registry)
                frame.toolbar = m_registry->tryFind<GraphWithControlButtonsController>(g.id);
            if (!frame.toolbar) {
                frame.toolbar
                    = std::make_shared<GraphWithControlButtonsController>(g.filters, prefs);
                if (!grid && m_registry) {
                    m_registry->put(frame.toolbar, g.id);
                    // Marks the entry as this page's to remove, which the destructor and the
                    // dropping loop above rely on.
                    frame.registered = true;
                }
            }
            // The callbacks outlive this loop, so they capture a copy of the id and not the
            // reference g.
            const QString id = g.id;
            DataGraphCallbacks cb;
            cb.onMetricsChanged
                = [c, id](const std::vector<VelmoraVariable> &v) { (void)c->saveVariables(id, v); };
            cb.onRemoveGraph = [c, id] { c->removeGraph(id); };
            cb.onConfigurationChanged
                = [c](const GraphConfiguration &config) { c->onChangeGraphChanged(config); };
            cb.onAddToDashboard = [this, id] { openAddToDashboard(id); };
            cb.onGraphFiltersChanged = [c, id](const std::vector<VelmoraFilter> &f) {
                (void)c->setGraphSpecificFilters(id, f);
            };
            cb.onClearGraphFilters = [c, id] { (void)c->clearGraphSpecificFilters(id); };
            cb.onGraphTimeRangeChanged
                = [c, id](const VelmoraTimeRange &r) { (void)c->setGraphSpecificTimeRange(id, r); };
            cb.onClearGraphTimeRange = [c, id] { (void)c->clearGraphSpecificTimeRange(id); };
            cb.onClearVariableTimeRange
                = [c, id](const QString &key) { (void)c->onClearVariableTimeRange(id, key); };
            DataGraphInputs in;
            in.graphConfiguration = g;
            in.graphMetrics = g.metrics;
            in.maxGraphHeight = grid ? kGridHeight : kListHeight;
            in.globalFilters = c->pageFilters();
            in.globalTimeRange = c->pageTimeRange();
            // Made with the series held, so its first chart is its last.
            if (auto d = c->graphData().find(g.id); d != c->graphData().end())
                in.variablesWithData = d->second;
            // Made inside the page, so it sees the window's width and is built wide or narrow
            // once, not narrow first.
            frame.widget = new DataGraphWithControlButtons(
                std::move(in), std::move(cb), frame.toolbar.get(), m_services, m_graphsArea);
            frame.widget->setObjectName(QStringLiteral("metrics_graph_frame"));
            // The holder is what the layouts place and what is deleted when the frame goes. A
            // fixed width is set on the card alone; a list frame stretches with the column.
            if (grid) {
                auto *card = new VelmoraCard(frame.widget);
                card->setObjectName(QStringLiteral("metrics_grid_card"));
                card->setFixedWidth(gridCardWidth());
                frame.holder = card;
            } else {
                frame.holder = frame.widget.data();
            }
        }
        if (grid)
            wrap->addWidget(frame.holder);
        else
            m_graphsColumn->addWidget(frame.holder);
        // Brings a kept frame up to date after a change to its graph. A frame made just above was
        // given the same values, so the unforced call normally finds nothing to do.
        refreshFrame(g.id, false);
    }
}

void MetricsPage::openSaveViewDialog()
{
    QPointer<MetricsPage> self(this);
    MetricsPageController *c = m_controller.get();
    VelmoraDialogOptions options;
    options.title = tx(l10n::metricsSaveView);
    DialogContent<bool> content = [self, c](QWidget *parent, DialogCloser<bool> close) {
        auto *body = new QWidget(parent);
        body->setObjectName(QStringLiteral("save_view_dialog"));
        auto *column = new QVBoxLayout(body);
        column->addWidget(new QLabel(tx(l10n::metricsEnterViewName), body));
        TextInputOptions fieldOptions;
        fieldOptions.label = tx(l10n::metricsViewName);
        fieldOptions.autofocus = true;
        auto *field = new VelmoraTextField(fieldOptions, body);
        field->setObjectName(QStringLiteral("save_view_name"));
        column->addWidget(field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new VelmoraTextButton(tx(l10n::commonCancel), [close] { close(false); });
        cancel->setObjectName(QStringLiteral("save_view_cancel"));
        buttons->addWidget(cancel);
        // Shared by the press handler and the save callback, which may run after this function has
        // returned; a local variable would be gone by then.
        auto saving = std::make_shared<bool>(false);
        auto *save = new VelmoraButton(tx(l10n::commonSave));
        save->setObjectName(QStringLiteral("save_view_save"));
        QPointer<QWidget> bodyGuard(body);
        save->setOnPressed([self, c, field, close, saving, bodyGuard] {
            // Surrounding spaces are dropped, so a name of spaces alone becomes empty and the
            // press does nothing. A second press while a save is running is ignored as well.
            const QString name = field->text().trimmed();
            if (name.isEmpty() || *saving)
                return;
            *saving = true;
            // The flag is raised before the call, so this also works if the callback runs at once;
            // raised afterwards, it would stay set and block later presses.
            c->saveCurrentView(name, [self, close, name, saving, bodyGuard](const VoidResult &r) {
                *saving = false;
                if (r.isFailure()) {
                    // The write failed: the dialog stays so the user can try again.
                    if (self)
                        showVelmoraErrorSnackbar(self, tx(l10n::commonError),
                            tx(l10n::metricsViewNotSaved).arg(r.error().message));
                    return;
                }
                if (self)
                    showVelmoraSuccessSnackbar(
                        self, tx(l10n::commonSuccess), tx(l10n::metricsViewSavedAs).arg(name));
                // The dialog may have been cancelled while the save was running. The save is not
                // recalled, so the success message is still shown, but close is called only if the
                // body still exists.
                if (bodyGuard)
                    close(true);
            });
        });
        buttons->addWidget(save);
        column->addLayout(buttons);
        return body;
    };
    VelmoraDialog::show<bool>(this, content, options, {}, [](std::optional<bool>) {});
}

void MetricsPage::openDeleteViewDialog()
{
    MetricsPageController *c = m_controller.get();
    const auto selected = c->selectedSavedView();
    if (!selected)
        return;
    QPointer<MetricsPage> self(this);
    // The view is copied, so the one deleted is the one named in the question even if the
    // selection changes while the dialog is open.
    const SavedView view = *selected;
    VelmoraDialog::confirmDestructive(this, tx(l10n::metricsConfirmDeleteView).arg(view.name),
        tx(l10n::metricsDeleteView), [self, c, view](std::optional<bool> confirmed) {
            // No answer, as when the optional comes back empty, counts as a refusal.
            if (!confirmed.value_or(false))
                return;
            c->deleteSavedView(view, [self, name = view.name](const VoidResult &r) {
                if (!self)
                    return;
                if (r.isFailure())
                    showVelmoraErrorSnackbar(self, tx(l10n::commonError), r.error().message);
                else
                    showVelmoraSuccessSnackbar(
                        self, tx(l10n::commonSuccess), tx(l10n::metricsViewDeleted).arg(name));
            });
        });
}

// Fetches the dashboard names first and opens the dialog only once there is something to choose; a
// failed fetch or an empty list ends in an error message instead.
void MetricsPage::openAddToDashboard(const QString &graphId)
{
    QPointer<MetricsPage> self(this);
    MetricsPageController *c = m_controller.get();
    c->getAvailableDashboards([self, c, graphId](Result<QStringList> names) {
        if (!self)
            return;
        if (names.isFailure()) {
            showVelmoraErrorSnackbar(self, tx(l10n::commonError), names.error().message);
            return;
        }
        if (names.value().isEmpty()) {
            showVelmoraErrorSnackbar(self, tx(l10n::commonError), tx(l10n::metricsNoDashboards));
            return;
        }
        VelmoraDialogOptions options;
        options.title = tx(l10n::metricsAddToDashboard);
        options.maxWidth = 300;
        const QStringList list = names.value();
        DialogContent<bool> content
            = [self, c, graphId, list](QWidget *parent, DialogCloser<bool> close) {
                  auto *body = new QWidget(parent);
                  body->setObjectName(QStringLiteral("add_to_dashboard_dialog"));
                  auto *column = new QVBoxLayout(body);
                  column->addWidget(new QLabel(tx(l10n::metricsSelectDashboard), body));
                  for (const QString &name : list) {
                      auto *button = new VelmoraOutlinedButton(name);
                      button->setObjectName(QStringLiteral("add_to_dashboard_choice"));
                      // Pressing a name is the choice itself; there is no separate confirm button.
                      // On failure the dialog stays open for another try, and on success it closes
                      // before the message appears on the page.
                      button->setOnPressed([self, c, graphId, name, close] {
                          c->addToDashboard(name, graphId, tx(l10n::metricsNewGraphTitle),
                              [self, close](const VoidResult &r) {
                                  if (!self)
                                      return;
                                  if (r.isFailure()) {
                                      showVelmoraErrorSnackbar(self, tx(l10n::commonError),
                                          tx(l10n::metricsCouldNotAdd).arg(r.error().message));
                                      return;
                                  }
                                  close(true);
                                  showVelmoraSuccessSnackbar(self, tx(l10n::commonSuccess),
                                      tx(l10n::metricsAddedToDashboard));
                              });
                      });
                      column->addWidget(button);
                  }
                  return body;
              };
        // The closing result is ignored because the name buttons have already done the work by
        // then.
        VelmoraDialog::show<bool>(self, content, options,
            {VelmoraDialogAction<bool> {tx(l10n::commonCancel), false}},
            [](std::optional<bool>) {});
    });
}

} // namespace velmora

#include "moc_metrics_page.cpp"
