/*
 * Shows the nights held by SleepExplorerState as removable tabs above one shared graph, or an
 * empty state when there are none. A changed() signal queues a rebuild, which hands maps and
 * colours to the graph provider, then renews the tabs, then swaps the graph area if the workbench
 * went from empty to filled or back. Removal runs the other way: the tabs and the clear button
 * call the state and let its signal bring the new view. The state is held weakly, and once it is
 * gone the workbench counts as empty. A swap while visible cross-fades two areas, m_content coming
 * in and m_leaving going out.
 */
#include "views/sleep_explorer/sleep_explorer_workbench.h"

#include "core/foundation/l10n/texts/sessions_texts.h"
#include "core/foundation/l10n/texts/sleep_explorer_texts.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/utils/backdrop_blur.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "views/sleep/widgets/graph/sleep_multi_session_graph.h"
#include "views/sleep/widgets/graph/sleep_multi_session_graph_provider.h"
#include "views/sleep/widgets/sleep_wrap_layout.h"
#include "views/sleep_explorer/sleep_explorer_rules.h"
#include "views/sleep_explorer/sleep_explorer_state.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>

namespace velmora {
namespace {

/// The round chip with a frosted backdrop that holds the maximize toggle.
class SleepGraphToggleChip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        // The tint is black at alpha 77 of 255, about 30 % opaque.
        paintFrostedBackdrop(p, this, shape, 5, QColor(0, 0, 0, 77));
    }
};

/// The graph's place in the area: the graph, or, laid out while the workbench is empty (as
/// while the area fades out after the last night left), a bordered box saying so.
class SleepGraphPlaceholder : public QWidget
{
public:
    explicit SleepGraphPlaceholder(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sleep_explorer_graph_placeholder"));
        setMinimumHeight(120);
    }
    static QString text() { return tx(l10n::sleepxAddToDisplay); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ComponentKitTheme &kit = kitComponentTheme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit.border, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1 px pen on pixel centres, so the straight edges stay
        // sharp and the border is not cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.setPen(kit.mutedForeground);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// ---- Tab ----

SleepExplorerTab::SleepExplorerTab(const SleepWorkbenchData &night, std::optional<QColor> color,
    std::function<void()> onRemove, std::function<void(bool)> onHover, QWidget *parent)
    : VelmoraExplorerTab(new VelmoraGlyph(glyph::moon, 12, std::nullopt),
        sleepWorkbenchTabLabel(night.date), color, std::move(onRemove), std::move(onHover), parent),
      m_id(night.id)
{
    setObjectName(QStringLiteral("sleep_explorer_tab"));
    closeButton()->setObjectName(QStringLiteral("sleep_explorer_tab_close"));
}

// ---- Workbench ----

SleepExplorerWorkbenchWidget::SleepExplorerWorkbenchWidget(
    SleepExplorerState *state, QWidget *parent)
    : QWidget(parent), m_state(state), m_provider(new SleepMultiSessionGraphProvider(this)),
      m_entrance(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sleep_explorer_workbench"));
    auto *outer = new QVBoxLayout(this);
    // Room for the panel's bottom border, which this widget paints under the column.
    outer->setContentsMargins(0, 0, 0, 1);
    // The panel follows the viewport's width, so with the horizontal bar off the tabs have to
    // wrap; only height can scroll.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *panel = new QWidget(scroll);
    panel->setObjectName(QStringLiteral("sleep_explorer_workbench_panel"));
    panel->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    scroll->setWidget(panel);

    auto *top = new QHBoxLayout();
    top->addStretch(1);
    m_clear = new VelmoraButtonDestructive(
        tx(l10n::explorerClearWorkbench),
        [this] {
            // The state may be destroyed before this widget, hence the check. Hover is cleared by
            // hand because a tab deleted under the pointer may never report that the pointer left.
            if (m_state)
                m_state->clearWorkbench();
            m_provider->clearHoverState();
        },
        panel);
    m_clear->setObjectName(QStringLiteral("sleep_explorer_clear"));
    top->addWidget(m_clear);
    column->addLayout(top);

    m_tabHolder = new QWidget(panel);
    m_tabHolder->setObjectName(QStringLiteral("sleep_explorer_tabs"));
    // The layout installs itself on m_tabHolder; rebuildTabs() reaches it again through layout().
    new SleepWrapLayout(m_tabHolder, 8, 8);
    column->addWidget(m_tabHolder);

    m_graphArea = new QWidget(panel);
    m_graphArea->setObjectName(QStringLiteral("sleep_explorer_graph_area"));
    m_graphColumn = new QVBoxLayout(m_graphArea);
    m_graphColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_graphArea);
    column->addStretch(1);

    m_entrance->setDuration(150);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    // One value t from 0 to 1 drives both halves of the switch. The new area fades in while its
    // top margin shrinks from 5 % of the area's height to 0: at a height of 600 the margin is 30
    // px at t = 0 and 15 px at t = 0.5. The old area gets the opposite opacity, 1 - t.
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        m_graphColumn->setContentsMargins(
            0, int(std::lround((1 - t) * 0.05 * m_graphArea->height())), 0, 0);
        if (m_content)
            if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect()))
                fade->setOpacity(t);
        if (m_leaving)
            if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_leaving->graphicsEffect()))
                fade->setOpacity(1 - t);
    });
    // Runs only when the animation reaches its end, not when enterContent() stops it halfway.
    // Setting a null effect deletes the fade, so the graph paints directly again, and the old area
    // is deleted here.
    connect(m_entrance, &QVariantAnimation::finished, this, [this] {
        m_graphColumn->setContentsMargins(0, 0, 0, 0);
        if (m_content)
            m_content->setGraphicsEffect(nullptr);
        finishLeaving();
        placeToggle();
    });

    if (m_state)
        connect(m_state, &SleepExplorerState::changed, this,
            &SleepExplorerWorkbenchWidget::scheduleRebuild);
    // The first build is direct, so graph(), tabs() and emptyState() are valid as soon as the
    // constructor returns. The widget is not visible yet, so nothing animates.
    rebuild();
}

void SleepExplorerWorkbenchWidget::rebuildNow()
{
    // Clearing the flag turns a rebuild that is already queued into a no-op, so the same change is
    // not built twice.
    m_pending = false;
    rebuild();
}

void SleepExplorerWorkbenchWidget::scheduleRebuild()
{
    // Several changes in one turn of the event loop share one rebuild. Queuing also matters for
    // removal: a tab's close handler changes the state, and the tab must not be deleted while that
    // handler is still running.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_pending) {
                m_pending = false;
                rebuild();
            }
        },
        Qt::QueuedConnection);
}

void SleepExplorerWorkbenchWidget::rebuild()
{
    // The maps were made once when each night landed; the provider recomputes only when the
    // nights or their colours changed.
    std::map<QString, QRgb> colors;
    if (m_state)
        colors = m_state->sleepColors();
    // The provider comes first, because a graph created in rebuildGraphArea() is built on it and
    // should find the current nights there.
    m_provider->initialize(
        m_state ? m_state->workbenchMaps() : std::vector<ValueMap> {}, std::move(colors));
    rebuildTabs();
    rebuildGraphArea();
}

void SleepExplorerWorkbenchWidget::rebuildTabs()
{
    QStringList ids;
    std::vector<std::optional<QRgb>> tabColors;
    if (m_state)
        for (const SleepWorkbenchData &d : m_state->workbenchSleeps()) {
            ids << d.id;
            tabColors.push_back(m_state->getColorForSleep(d.id));
        }
    // Order, ids and colours all count in this comparison. When they are equal the existing tabs
    // stay, and with them their hover state.
    if (ids == m_tabIds && tabColors == m_tabColors)
        return;
    m_tabIds = ids;
    m_tabColors = tabColors;
    for (SleepExplorerTab *tab : m_tabs)
        delete tab;
    m_tabs.clear();
    if (!m_state)
        return;
    // The callbacks hold weak pointers, so a tab that outlives the state or the provider does
    // nothing when used.
    QPointer<SleepMultiSessionGraphProvider> provider = m_provider;
    for (const SleepWorkbenchData &d : m_state->workbenchSleeps()) {
        const auto color = m_state->getColorForSleep(d.id);
        QPointer<SleepExplorerState> state = m_state;
        // fromRgba keeps the alpha of the stored colour. A night without a colour gets a tab
        // without one.
        auto *tab = new SleepExplorerTab(
            d, color ? std::optional<QColor>(QColor::fromRgba(*color)) : std::nullopt,
            [state, provider, id = d.id] {
                if (state)
                    state->removeFromWorkbench(id);
                if (provider)
                    provider->clearHoverState();
            },
            [provider, id = d.id](bool hovered) {
                if (provider)
                    provider->setHoveredSessionId(
                        hovered ? std::optional<QString>(id) : std::nullopt);
            },
            m_tabHolder);
        m_tabHolder->layout()->addWidget(tab);
        tab->show();
        m_tabs.push_back(tab);
    }
    m_tabHolder->updateGeometry();
}

void SleepExplorerWorkbenchWidget::rebuildGraphArea()
{
    const bool withNights = m_state && !m_state->workbenchSleeps().empty();
    // Only the step between no nights and some nights swaps the area; going from one night to two
    // keeps the graph, which gets its data through the provider. The optional is empty at first
    // and after reset(), and an empty optional differs from both true and false, so the area is
    // then built in any case.
    if (m_shownWithNights == withNights)
        return;
    m_shownWithNights = withNights;
    // At most one area can be leaving. If a switch comes during a fade, the older area is dropped
    // at once.
    finishLeaving();
    QWidget *old = m_content;
    QWidget *oldGraph = m_graph;
    // These point into the old area, so they are cleared before it can be deleted; the accessors
    // must not hand out its widgets.
    m_content = nullptr;
    m_graph = nullptr;
    m_emptyBlock = nullptr;
    m_toggle = nullptr;
    if (old && isVisible()) {
        // The old area fades out under the new one.
        m_graphColumn->removeWidget(old);
        // The provider is already empty here, so the fading area shows the placeholder box in the
        // graph's slot. When only the maximize flag changed, nights remain and the old graph fades
        // out as it is.
        if (!withNights && oldGraph) {
            auto *slot = oldGraph->parentWidget();
            auto *box = new SleepGraphPlaceholder(slot);
            delete slot->layout()->replaceWidget(oldGraph, box); // the old item is ours
            delete oldGraph;
            box->show();
        }
        auto *fade = new QGraphicsOpacityEffect(old);
        fade->setOpacity(1);
        // The widget owns its effect, and setting this one deletes an entrance fade that may still
        // be on it.
        old->setGraphicsEffect(fade);
        // Out of the layout, the old area keeps its last geometry and lies beneath the new one.
        old->lower();
        m_leaving = old;
    } else {
        delete old;
    }
    auto *content = new QWidget(m_graphArea);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (withNights) {
        auto *slot = new QWidget(content);
        slot->setObjectName(QStringLiteral("sleep_explorer_graph_slot"));
        auto *slotColumn = new QVBoxLayout(slot);
        slotColumn->setContentsMargins(0, 0, 0, 0);
        // Deleted with its slot, while the provider belongs to this widget and serves the next
        // graph too.
        m_graph = new SleepMultiSessionGraph(m_provider, slot);
        m_graph->setObjectName(QStringLiteral("sleep_explorer_graph"));
        slotColumn->addWidget(m_graph);
        column->addWidget(slot);
        // The chip is in no layout, so it can float over the graph's corner; placeToggle() gives
        // it its position.
        auto *chip = new SleepGraphToggleChip(content);
        chip->setObjectName(QStringLiteral("sleep_explorer_view_toggle_chip"));
        auto *chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(2, 2, 2, 2);
        m_toggle = new VelmoraIconButton(
            m_maximized ? glyph::minimize2 : glyph::maximize2,
            [this] {
                // The glyph and tooltip text are chosen when the button is built, so a flipped
                // flag needs a new area. While the page is visible, the old area lives on as
                // m_leaving until the fade ends, and the clicked button with it.
                m_maximized = !m_maximized;
                m_shownWithNights.reset(); // the area is keyed by the flag: enter it again
                rebuildGraphArea();
            },
            m_maximized ? tx(l10n::explorerMinimize) : tx(l10n::explorerMaximize), 16, chip);
        m_toggle->setObjectName(QStringLiteral("sleep_explorer_view_toggle"));
        m_toggle->setBorderless(true);
        m_toggle->setColor(QColor(Qt::white));
        chipRow->addWidget(m_toggle);
        chip->adjustSize();
        chip->raise();
    } else {
        m_emptyBlock = new QWidget(content);
        m_emptyBlock->setObjectName(QStringLiteral("sleep_explorer_empty"));
        auto *block = new QVBoxLayout(m_emptyBlock);
        block->setSpacing(8);
        // This stretch and the one at the end share the spare height and centre the block
        // vertically.
        block->addStretch(1);
        auto *icon = new VelmoraGlyph(glyph::bed, 64, kitTheme(this).outlineColor, m_emptyBlock);
        block->addWidget(icon, 0, Qt::AlignHCenter);
        auto *title = new QLabel(tx(l10n::sleepxNoneSelected), m_emptyBlock);
        QFont f = title->font();
        f.setPixelSize(16);
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        title->setAlignment(Qt::AlignCenter);
        block->addWidget(title);
        auto *hint = new QLabel(tx(l10n::sleepxClickToAdd), m_emptyBlock);
        hint->setObjectName(QStringLiteral("sleep_explorer_empty_hint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setProperty("role", QStringLiteral("muted"));
        block->addWidget(hint);
        block->addStretch(1);
        column->addWidget(m_emptyBlock);
    }
    m_graphColumn->addWidget(content);
    m_content = content;
    content->show();
    // Sized before it enters, since the entrance margin is computed from the area's height.
    sizeGraphArea();
    enterContent(content);
}

void SleepExplorerWorkbenchWidget::finishLeaving()
{
    // m_leaving is a QPointer and deleting null does nothing, so this may be called at any time.
    delete m_leaving;
    m_leaving = nullptr;
}

void SleepExplorerWorkbenchWidget::enterContent(QWidget *content)
{
    // Stopping comes first, so a running fade does not go on to drive the new content. A hidden
    // page skips the animation and does here what its end would have done.
    m_entrance->stop();
    if (!isVisible()) {
        finishLeaving();
        placeToggle();
        return;
    }
    auto *fade = new QGraphicsOpacityEffect(content);
    fade->setOpacity(0);
    content->setGraphicsEffect(fade);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->start();
}

void SleepExplorerWorkbenchWidget::placeToggle()
{
    // The empty state has no toggle, so there is nothing to place.
    if (!m_toggle || !m_content)
        return;
    QWidget *chip = m_toggle->parentWidget();
    chip->adjustSize();
    // Keeps 8 px to the top and right edges. With content 600 px wide and a chip of 24 px, x is
    // 600 - 24 - 8 = 568, and the graph's controls keep 24 + 8 = 32 px free.
    chip->move(m_content->width() - chip->width() - 8, 8);
    chip->raise();
    // The graph's controls wrap before the chip rather than run under it.
    if (m_graph)
        m_graph->setControlsTrailingInset(chip->width() + 8);
}

void SleepExplorerWorkbenchWidget::sizeGraphArea()
{
    const int windowHeight = window() ? window()->height() : height();
    // 60 % of the window's height, but at least 200 px: a window of 900 gives 540, while one of
    // 300 would give 180 and gets 200. The size comes from the window, not from this widget,
    // because the area lies in a scroll panel.
    const int high = std::max(200, int(windowHeight * 0.6));
    m_graphArea->setMinimumHeight(200);
    m_graphArea->setMaximumHeight(high);
    m_graphArea->setFixedHeight(high);
}

void SleepExplorerWorkbenchWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The graph takes its colours when it builds: a theme switch builds it again.
    if (event->type() == QEvent::PaletteChange && m_graph)
        QMetaObject::invokeMethod(
            m_graph,
            [graph = QPointer<SleepMultiSessionGraph>(m_graph)] {
                if (graph)
                    graph->rebuildNow();
            },
            Qt::QueuedConnection);
}

void SleepExplorerWorkbenchWidget::paintEvent(QPaintEvent *)
{
    // The panel: the kit's background and a bottom border.
    const ComponentKitTheme &kit = kitComponentTheme(this);
    QPainter p(this);
    p.fillRect(rect(), kit.background);
    // Falls in the 1 px the outer layout leaves free at the bottom; without that margin the scroll
    // area would cover it.
    p.fillRect(QRect(0, height() - 1, width(), 1), kit.border);
}

void SleepExplorerWorkbenchWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The area's height is set first. The leaving area is in no layout and has to be fitted by
    // hand, and the chip moves with the new width.
    sizeGraphArea();
    if (m_leaving)
        m_leaving->setGeometry(m_graphArea->rect());
    placeToggle();
}

} // namespace velmora

#include "moc_sleep_explorer_workbench.cpp"
