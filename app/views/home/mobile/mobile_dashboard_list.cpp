/*
 * Shows the controller's widgets as one scrolling column and turns drags and size taps into
 * controller calls. Controller signals queue a rebuild that discards the column and makes new
 * items, while a change of highlight rebuilds at once. An item frames the tile it is given and
 * works out the frame's height from its own width with the rules in mobile_list_rules. A released
 * pill asks the list for a drop index and queues moveItem; a tapped size handle sends a height to
 * updateWidget. Items hold copies of their specs, so changed data appears with the next rebuild.
 */
#include "views/home/mobile/mobile_dashboard_list.h"

#include "features/dashboards/home/home_page_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "views/home/overlay_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora {

// ---- Size control ----

MobileResizeHandle::MobileResizeHandle(
    const VelmoraWidgetSpecV2 &widget, std::function<void(int64_t)> onChanged, QWidget *parent)
    : QWidget(parent), m_preset(mobilePresetFor(widget.layout().smallScreenHeight)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("MobileResizeHandle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    m_button = new VelmoraOutlinedButton(
        text(), [this] { tap(); }, this);
    m_button->setObjectName(QStringLiteral("mobile_resize_button"));
    m_button->setGlyph(glyph::moveDiagonal2);
    row->addStretch(1);
    row->addWidget(m_button);
    row->addStretch(1);
}

QString MobileResizeHandle::text() const
{
    return QStringLiteral("Size · ") + mobilePresetLabel(m_preset) + QStringLiteral("  ⟳");
}

// Follows a change made elsewhere, so it updates the label without calling m_onChanged; reporting
// it would write the same change back.
void MobileResizeHandle::setWidget(const VelmoraWidgetSpecV2 &widget)
{
    const MobileResizePreset derived = mobilePresetFor(widget.layout().smallScreenHeight);
    if (derived != m_preset) {
        m_preset = derived;
        m_button->setText(text());
    }
}

// Asking for the current preset does nothing, even if the stored height is not the preset's own: a
// stored 3 counts as normal, and setPreset(normal) leaves it at 3. Otherwise the callback gets the
// new preset's height, so a tap on normal reports 6.
void MobileResizeHandle::setPreset(MobileResizePreset preset)
{
    if (preset == m_preset)
        return;
    m_preset = preset;
    m_button->setText(text());
    m_button->updateGeometry();
    // The callback is empty when the list was built outside edit mode.
    if (m_onChanged)
        m_onChanged(mobilePresetHeight(preset));
}

void MobileResizeHandle::tap()
{
    setPreset(nextMobilePreset(m_preset));
}

// ---- Reorder pill ----

/// "Reorder": a drag from it moves its entry; the drop position picks the new index.
class ReorderPill : public QWidget
{
public:
    ReorderPill(MobileDashboardList *list, int index, QWidget *parent)
        : QWidget(parent), m_list(list), m_index(index)
    {
        setObjectName(QStringLiteral("reorder_pill"));
        setCursor(Qt::SizeAllCursor);
        setFixedSize(96, 26);
        setToolTip(QStringLiteral("Reorder"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(palette().color(QPalette::Base));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("⠿  Reorder"));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Another button clears the flag, so its release moves nothing.
        m_pressed = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_pressed)
            return;
        m_pressed = false;
        QWidget *content = m_list->widget();
        // Item geometry is in the content widget's coordinates, so the global release point is
        // mapped there and scrolling needs no correction. A click without a drag lands above its
        // own item's centre, gives to == from, and moveItem ignores it.
        const int y = content->mapFromGlobal(e->globalPosition().toPoint()).y();
        const int to = m_list->dropIndexAt(y);
        const int from = m_index;
        // The queued lambda uses copies because this pill may be gone when it runs. With the list
        // as context object, Qt drops the call if the list is destroyed first.
        MobileDashboardList *list = m_list;
        // Later: the move rebuilds the list and with it this pill.
        QMetaObject::invokeMethod(
            list, [list, from, to] { list->moveItem(from, to); }, Qt::QueuedConnection);
    }

private:
    MobileDashboardList *m_list;
    int m_index;
    bool m_pressed = false;
};

// ---- Highlight ----

MobileHighlightOutline::MobileHighlightOutline(QWidget *frame, bool fadeIn)
    : QWidget(frame), m_opacity(fadeIn ? 0.0 : 1.0)
{
    setObjectName(QStringLiteral("mobile_highlight_outline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(frame->rect());
    // The outline is not in the frame's layout, so it watches the frame's resize events to keep
    // covering it.
    frame->installEventFilter(this);
    raise();
    if (fadeIn) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(350);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toDouble();
            update();
        });
        m_fade->start();
    }
}

bool MobileHighlightOutline::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void MobileHighlightOutline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    QColor accent = assistantAccentColor(brightnessOf(this) == Brightness::Dark);
    // A few widening, fainter strokes inside the edge read as a glow around the solid line.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Ring 3 is 8 px wide at alpha 0.12, ring 2 is 6 px at 0.24 and ring 1 is 4 px at 0.36. The
    // strokes overlap, so the glow grows stronger towards the edge.
    for (int ring = 3; ring >= 1; --ring) {
        QColor glow = accent;
        glow.setAlphaF(0.12 * (4 - ring));
        p.setPen(QPen(glow, 2.0 * ring + 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(ring + 1, ring + 1, -ring - 1, -ring - 1), 10, 10);
    }
    p.setPen(QPen(accent, 2));
    p.drawRoundedRect(r, 10, 10);
}

// ---- Item ----

MobileDashboardListItem::MobileDashboardListItem(const VelmoraWidgetSpecV2 &widget, int index,
    bool isEditMode, QWidget *tile, bool isHighlighted, std::function<void(int64_t)> onResize,
    QWidget *parent, bool fadeInHighlight)
    : QWidget(parent), m_widget(widget), m_index(index), m_tile(tile)
{
    setObjectName(QStringLiteral("MobileDashboardListItem"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The direct parent is the scroll area's content widget, so the list is found by walking up
    // through the viewport. Without a list above it, the item gets no pill even in edit mode.
    MobileDashboardList *list = nullptr;
    for (QWidget *w = parent; w && !list; w = w->parentWidget())
        list = qobject_cast<MobileDashboardList *>(w);
    if (isEditMode && list) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        m_pill = new ReorderPill(list, index, this);
        row->addWidget(m_pill);
        column->addLayout(row);
    }
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("mobile_widget_frame"));
    if (m_tile) {
        // The tile now belongs to the frame and is deleted with this item.
        m_tile->setParent(m_frame);
        auto *frameLayout = new QVBoxLayout(m_frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addWidget(m_tile);
    }
    if (isHighlighted)
        m_outline = new MobileHighlightOutline(m_frame, fadeInHighlight);
    column->addWidget(m_frame);
    if (isEditMode && mobileListSupportsResize(widget.view())) {
        m_resize = new MobileResizeHandle(widget, std::move(onResize), this);
        column->addWidget(m_resize);
    }
}

// A chart at the normal preset and width 360 gives 360 / (4/3) = 270. A missing tile counts as
// content of height 0, which yields the minimum for views that use a range.
int MobileDashboardListItem::tileHeight(int width) const
{
    const MobileTileHeight rule
        = mobileTileHeight(m_widget.view(), mobilePresetFor(m_widget.layout().smallScreenHeight));
    const int content = m_tile ? m_tile->sizeHint().height() : 0;
    return int(std::lround(rule.at(width, content)));
}

void MobileDashboardListItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = tileHeight(width());
    // A new frame height changes the item's height and brings another resize event. The width is
    // then the same, so the comparison ends the cycle.
    if (m_frame->height() != h)
        m_frame->setFixedHeight(h);
}

// ---- List ----

MobileDashboardList::MobileDashboardList(
    HomePageController &controller, TileBuilder tiles, QWidget *parent)
    : QScrollArea(parent), m_controller(&controller), m_tiles(std::move(tiles))
{
    setObjectName(QStringLiteral("MobileDashboardList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the content width, and with it the heights derived
    // from that width, which could in turn make the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content = new QWidget(this);
    m_column = new QVBoxLayout(m_content);
    m_column->setSpacing(12);
    setWidget(m_content);
    // Several signals in one pass of the event loop share one rebuild. It runs queued, after the
    // code that emitted the signal has returned.
    auto queue = [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before rebuilding, so a signal raised during the rebuild queues another
                // one.
                m_rebuildQueued = false;
                rebuild();
            },
            Qt::QueuedConnection);
    };
    connect(&controller, &HomePageController::selectedDashboardChanged, this, queue);
    connect(&controller, &HomePageController::isLoadingChanged, this, queue);
    connect(&controller, &HomePageController::isEditModeChanged, this, queue);
    // A copy in progress outlines its source widget; the list follows the overlay manager.
    connect(&OverlayManager::of(controller), &OverlayManager::copyWithAdditionsStateChanged, this,
        [this] {
            // The overlay manager is a child of the controller and clears its state when
            // destroyed, which can emit this signal after the QPointer has become null.
            if (!m_controller)
                return;
            const auto &state = OverlayManager::of(*m_controller).copyWithAdditionsState();
            std::optional<QString> id;
            if (state)
                id = state->widget.id();
            // The same id again must not rebuild the list or restart the fade.
            if (id != m_highlighted)
                setHighlightedId(std::move(id));
        });
    // A copy may have started before this list existed, so its state is read once here; the signal
    // reports later changes alone.
    if (const auto &state = OverlayManager::of(controller).copyWithAdditionsState())
        m_highlighted = state->widget.id();
    rebuild();
}

// Changes the margin of the existing column without a rebuild; rebuild() applies the stored inset
// again. An inset of 56 gives 80.
void MobileDashboardList::setBottomInset(double inset)
{
    m_bottomInset = inset;
    m_column->setContentsMargins(12, 12, 12, bottomPadding());
}

int MobileDashboardList::bottomPadding() const
{
    return int(std::lround(m_bottomInset + 24));
}

void MobileDashboardList::setHighlightedId(std::optional<QString> id)
{
    m_highlighted = std::move(id);
    // Lets the new entry fade in. If the list is loading now, the flag stays false and the fade
    // happens when the entry is first built.
    m_highlightFaded = false;
    rebuild();
}

std::vector<MobileDashboardListItem *> MobileDashboardList::items() const
{
    std::vector<MobileDashboardListItem *> out;
    for (int i = 0; i < m_column->count(); ++i)
        if (auto *item = qobject_cast<MobileDashboardListItem *>(m_column->itemAt(i)->widget()))
            out.push_back(item);
    return out;
}

void MobileDashboardList::rebuild()
{
    // takeAt hands over the layout item but not its widget, so both are disposed of separately.
    // Stretches have no widget.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop because a rebuild can start in a handler of one of
            // these widgets. Hiding them keeps the old entries from showing until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_column->setContentsMargins(12, 12, 12, bottomPadding());
    m_loadingShown = false;
    if (!m_controller)
        return;
    if (m_controller->isLoading()) {
        m_loadingShown = true;
        auto *spinner = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, m_content);
        spinner->setFixedSize(72, 72);
        m_column->addStretch(1);
        m_column->addWidget(spinner, 0, Qt::AlignCenter);
        m_column->addStretch(1);
        return;
    }
    const auto widgets = m_controller->getMobileListOrderedWidgets();
    if (widgets.empty()) {
        auto *space = new QWidget(m_content);
        space->setFixedHeight(320);
        m_column->addWidget(space);
        m_column->addStretch(1);
        return;
    }
    const bool editing = m_controller->isEditMode();
    QPointer<HomePageController> c = m_controller;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const VelmoraWidgetSpecV2 w = widgets[i];
        // The tile is built without a parent, and the item adopts it. With no builder the entry is
        // an empty frame.
        QWidget *tile = m_tiles ? m_tiles(nullptr, w, editing) : nullptr;
        // Holds its own copy of the spec and a guarded controller pointer, so a late tap after the
        // controller is gone does nothing.
        auto onResize = [c, w](int64_t h) {
            if (c)
                c->updateWidget(w.copyWithLayout({.smallScreenHeight = h}), w.id());
        };
        const bool highlighted = m_highlighted && *m_highlighted == w.id();
        auto *item = new MobileDashboardListItem(w, int(i), editing, tile, highlighted,
            editing ? std::function<void(int64_t)>(onResize) : nullptr, m_content,
            !m_highlightFaded);
        // Later rebuilds during the same copy create the outline at full opacity.
        if (highlighted)
            m_highlightFaded = true;
        m_column->addWidget(item);
    }
    m_column->addStretch(1);
}

// Gives the first entry whose centre lies below contentY, or the count when there is none. With
// centres at 100, 300 and 500, y = 320 gives 2 and y = 600 gives 3.
int MobileDashboardList::dropIndexAt(int contentY) const
{
    const auto all = items();
    for (size_t i = 0; i < all.size(); ++i)
        if (contentY < all[i]->geometry().center().y())
            return int(i);
    return int(all.size());
}

// An entry dropped on either of its own edges stays put: for from = 1, both to = 1 and to = 2 are
// ignored. Other indices reach the controller unchanged, still counted with the entry in place.
void MobileDashboardList::moveItem(int from, int to)
{
    // to is the insertion index before the move (the count: the end).
    if (m_controller && from != to && from + 1 != to)
        m_controller->reorderMobileListWidgets(from, to);
}

} // namespace velmora

#include "moc_mobile_dashboard_list.cpp"
