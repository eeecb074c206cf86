/*
 * Shows items as frames on a scrolled surface and lets the mouse move and resize them while
 * editing. Each entry holds its slot layout, and placeEntry derives the pixel geometry of its
 * frame, view and two gesture surfaces from that and m_metrics. During a gesture just the frame
 * follows the mouse; at the release finishGesture settles the slots, lays everything out again and
 * then reports. Replaced frames are hidden at once and deleted by a timer over later turns of the
 * event loop.
 */
#include "views/home/dashboard_grid/draggable_dashboard_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace velmora {

namespace {
// Side of the square at the lower right that resizes. placeEntry cuts the same square out of the
// drag surface, so a press there belongs to the handle alone.
constexpr int kResizeHandle = 18;
// The frame's own action button stays reachable while editing.
constexpr int kActionCorner = 44;
// Replaced frames deleted per turn: a chart tile takes 1-3 ms, and the turn that deletes it
// may also be one that builds tiles and paints.
constexpr int kRetiredPerTurn = 1;
} // namespace

/// The scrolled surface: draws the slots while editing and holds the item frames.
class DraggableGridContent : public QWidget
{
public:
    explicit DraggableGridContent(DraggableDashboardGrid *grid) : QWidget(grid), m_grid(grid) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_grid->m_editing)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill(96, 125, 170);
        fill.setAlphaF(0.12);
        QColor line(120, 140, 170);
        line.setAlphaF(0.30);
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        const GridPixelMetrics &m = m_grid->m_metrics;
        // The extra row fills the part left at the bottom: a height of 600 with slots of 75 and
        // gaps of 8 gives 592 / 83 = 7, plus 1.
        const int rows = int((height() - m.padding) / (m.slotHeight + m.spacing)) + 1;
        // The inset of half a pixel puts the one-pixel outline on pixel centres, where
        // antialiasing does not smear it over two rows.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                p.drawRoundedRect(
                    QRectF(m.rectFor({c, r, 1, 1})).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    DraggableDashboardGrid *m_grid;
};

namespace {

/// Takes the presses on an item while editing: a drag moves it, the corner resizes it.
class GestureSurface : public QWidget
{
public:
    enum class Kind { move, resize };
    using Finish = std::function<void(const GridSlotLayout &)>;

    // Metrics and the current layout come as functions and are asked at the release, because the
    // grid may have been laid out anew since this surface was made.
    GestureSurface(Kind kind, QWidget *frame, std::function<GridPixelMetrics()> metrics,
        std::function<GridSlotLayout()> current, Finish finish)
        : QWidget(frame), m_kind(kind), m_frame(frame), m_metrics(std::move(metrics)),
          m_current(std::move(current)), m_finish(std::move(finish))
    {
        setCursor(kind == Kind::move ? Qt::OpenHandCursor : Qt::SizeFDiagCursor);
        // Without a background fill the item's view stays visible under the surface.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_kind != Kind::resize)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Mid), 1.5));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(width() - 3, 5 + i * 4), QPointF(5 + i * 4, height() - 3));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        // Global coordinates, because the surface travels with the frame it moves and local
        // positions would shift along with it.
        m_pressAt = event->globalPosition().toPoint();
        m_frameAt = m_frame->geometry();
        // The dragged frame has to lie above its neighbours, which stay in place until the
        // release.
        m_frame->raise();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressed)
            return;
        // Measured from the press and not from the previous event, so the frame follows the mouse
        // exactly and no error builds up.
        const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
        if (m_kind == Kind::move)
            m_frame->move(m_frameAt.topLeft() + delta);
        else
            m_frame->resize(std::max(24, m_frameAt.width() + delta.x()),
                std::max(24, m_frameAt.height() + delta.y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_pressed || event->button() != Qt::LeftButton)
            return;
        // Cleared before the callback runs, which may rebuild the items.
        m_pressed = false;
        const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
        const GridPixelMetrics metrics = m_metrics();
        const GridSlotLayout current = m_current();
        // The target comes from the geometry at the press plus the distance moved, so the 24 pixel
        // minimum used while dragging has no part in it; resizeTo sets its own minimum of one
        // slot.
        const GridSlotLayout target = m_kind == Kind::move
            ? metrics.moveTo(current, m_frameAt.topLeft() + delta)
            : metrics.resizeTo(current, m_frameAt.bottomRight() + delta);
        // A rebuild started from here only hides and queues the frame, so setItems does not
        // destroy this surface while its handler is running.
        m_finish(target);
    }

private:
    Kind m_kind;
    QWidget *m_frame;
    std::function<GridPixelMetrics()> m_metrics;
    std::function<GridSlotLayout()> m_current;
    Finish m_finish;
    bool m_pressed = false;
    QPoint m_pressAt;
    QRect m_frameAt;
};

} // namespace

DraggableDashboardGrid::DraggableDashboardGrid(QWidget *parent)
    : QScrollArea(parent), m_content(new DraggableGridContent(this)),
      m_retireTimer(new QTimer(this))
{
    m_retireTimer->setSingleShot(true);
    // An interval of 0 fires as soon as control is back in the event loop, which lets pending
    // events run between deletions.
    m_retireTimer->setInterval(0);
    connect(m_retireTimer, &QTimer::timeout, this, &DraggableDashboardGrid::deleteRetired);
    setObjectName(QStringLiteral("DraggableDashboardGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // relayout sizes the content itself; with a resizable widget the scroll area would do so as
    // well.
    setWidgetResizable(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
}

void DraggableDashboardGrid::setItems(std::vector<DraggableGridItem> items)
{
    ++m_buildCount;
    retireItems();
    for (DraggableGridItem &item : items) {
        Entry e;
        e.id = item.id;
        e.layout = item.layout;
        auto *frame = new QWidget(m_content);
        frame->setObjectName(QStringLiteral("grid_item_") + item.id);
        e.frame = frame;
        e.view = item.view;
        if (item.view)
            item.view->setParent(frame);
        // The callbacks keep the id and look the entry up when they run. A pointer to the entry
        // would dangle, since m_entries moves its elements as it grows and is cleared on every
        // rebuild.
        const QString id = item.id;
        auto metrics = [this] { return m_metrics; };
        auto current = [this, id] {
            const Entry *found = entry(id);
            return found ? found->layout : GridSlotLayout {};
        };
        auto finish = [this, id](const GridSlotLayout &target) { finishGesture(id, target); };
        e.drag = new GestureSurface(GestureSurface::Kind::move, frame, metrics, current, finish);
        e.drag->setObjectName(QStringLiteral("grid_drag_surface"));
        e.resize
            = new GestureSurface(GestureSurface::Kind::resize, frame, metrics, current, finish);
        e.resize->setObjectName(QStringLiteral("grid_resize_handle"));
        m_entries.push_back(std::move(e));
        // Shown after its children are in place, so they appear together with it.
        frame->show();
    }
    relayout();
}

void DraggableDashboardGrid::retireItems()
{
    // Later: a report from an item's own release may rebuild the items.
    for (Entry &e : m_entries)
        if (e.frame) {
            // Hidden now, so the old tiles leave the screen at once although their deletion takes
            // several turns.
            e.frame->hide();
            m_retired.push_back(e.frame);
        }
    // From here lookups no longer find the old items, even though their widgets still exist.
    m_entries.clear();
    if (!m_retired.empty())
        m_retireTimer->start();
}

bool DraggableDashboardGrid::setItemView(const QString &id, QWidget *view)
{
    // The view belongs to the grid even when this fails, so a caller must not touch it after
    // false.
    Entry *e = entry(id);
    if (!e || !e->frame) {
        delete view;
        return false;
    }
    // Passing the view that is already there keeps it; a different one is deleted later, in case
    // its code is still running.
    if (e->view && e->view != view)
        e->view->deleteLater();
    e->view = view;
    if (view) {
        if (view->parentWidget() != e->frame)
            view->setParent(e->frame);
        // Placed before it is shown, so it first appears at its final size. placeEntry also raises
        // the gesture surfaces, which a newly added view would otherwise cover. The show() is
        // needed because a child added to a visible parent stays hidden.
        placeEntry(*e);
        view->show();
    }
    return true;
}

QWidget *DraggableDashboardGrid::itemFrame(const QString &id) const
{
    const Entry *e = entry(id);
    return e ? e->frame.data() : nullptr;
}

void DraggableDashboardGrid::deleteRetired()
{
    // deleteLater, not delete: a tile's own code may still be on the stack in a nested loop.
    for (int i = 0; i < kRetiredPerTurn && !m_retired.empty(); ++i) {
        // The pointer is null when the frame has already been destroyed; its place in the list is
        // removed all the same.
        if (QWidget *frame = m_retired.back())
            frame->deleteLater();
        m_retired.pop_back();
    }
    // The timer is single-shot and is started again while frames remain, so three frames take
    // three turns.
    if (!m_retired.empty())
        m_retireTimer->start();
}

void DraggableDashboardGrid::setColumns(int columns)
{
    if (columns == m_metrics.columns)
        return;
    m_metrics.columns = std::max(1, columns);
    relayout();
}

void DraggableDashboardGrid::setSlotHeight(double slotHeight)
{
    if (slotHeight == m_metrics.slotHeight)
        return;
    m_metrics.slotHeight = slotHeight;
    relayout();
}

void DraggableDashboardGrid::setBottomInset(double inset)
{
    // The inset replaces the earlier one and does not add to it: two calls with 40 both give 48.
    m_metrics.bottomPadding = 8 + inset;
    relayout();
}

void DraggableDashboardGrid::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // relayout also shows or hides the gesture surfaces and repaints the slots.
    relayout();
}

std::vector<QString> DraggableDashboardGrid::itemIds() const
{
    std::vector<QString> ids;
    for (const Entry &e : m_entries)
        ids.push_back(e.id);
    return ids;
}

// The pointer holds only until m_entries changes, so it must not be kept across setItems or
// retireItems.
DraggableDashboardGrid::Entry *DraggableDashboardGrid::entry(const QString &id)
{
    for (Entry &e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

const DraggableDashboardGrid::Entry *DraggableDashboardGrid::entry(const QString &id) const
{
    // The cast only shares the search: that overload changes nothing, and the result is const
    // again here.
    return const_cast<DraggableDashboardGrid *>(this)->entry(id);
}

std::optional<GridSlotLayout> DraggableDashboardGrid::layoutOf(const QString &id) const
{
    const Entry *e = entry(id);
    return e ? std::optional<GridSlotLayout>(e->layout) : std::nullopt;
}

QWidget *DraggableDashboardGrid::viewOf(const QString &id) const
{
    const Entry *e = entry(id);
    return e ? e->view.data() : nullptr;
}

QWidget *DraggableDashboardGrid::dragSurface(const QString &id) const
{
    const Entry *e = entry(id);
    // The surfaces exist outside editing too, only hidden; callers get null then.
    return e && m_editing ? e->drag.data() : nullptr;
}

QWidget *DraggableDashboardGrid::resizeHandle(const QString &id) const
{
    const Entry *e = entry(id);
    return e && m_editing ? e->resize.data() : nullptr;
}

void DraggableDashboardGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void DraggableDashboardGrid::placeEntry(const Entry &e)
{
    if (!e.frame)
        return;
    const QRect r = m_metrics.rectFor(e.layout);
    e.frame->setGeometry(r);
    if (e.view)
        e.view->setGeometry(0, 0, r.width(), r.height());
    if (e.drag) {
        e.drag->setGeometry(0, 0, r.width(), r.height());
        // The mask leaves two corners open, since a widget gets no mouse events outside its mask.
        // For a tile of 289 by 158 these are the 44 pixel square at (245, 0), for the action
        // button, and the 18 pixel square at (271, 140), for the resize handle.
        QRegion region(0, 0, r.width(), r.height());
        region -= QRegion(r.width() - kActionCorner, 0, kActionCorner, kActionCorner);
        region -= QRegion(
            r.width() - kResizeHandle, r.height() - kResizeHandle, kResizeHandle, kResizeHandle);
        e.drag->setMask(region);
        e.drag->setVisible(m_editing);
        e.drag->raise();
    }
    if (e.resize) {
        e.resize->setGeometry(
            r.width() - kResizeHandle, r.height() - kResizeHandle, kResizeHandle, kResizeHandle);
        e.resize->setVisible(m_editing);
        e.resize->raise();
    }
}

void DraggableDashboardGrid::relayout()
{
    // Read first, because rectFor derives the column width from it for every tile placed below.
    m_metrics.width = viewport()->width();
    std::vector<GridSlotLayout> layouts;
    for (const Entry &e : m_entries) {
        placeEntry(e);
        layouts.push_back(e.layout);
    }
    // At least as high as the viewport, so the slots drawn while editing fill the visible area
    // even with few items.
    m_content->resize(
        viewport()->width(), std::max(viewport()->height(), m_metrics.contentHeight(layouts)));
    // A resize to the same size repaints nothing, yet the editing state or the metrics may have
    // changed.
    m_content->update();
}

void DraggableDashboardGrid::finishGesture(const QString &id, const GridSlotLayout &target)
{
    Entry *moved = entry(id);
    if (!moved)
        return;
    std::map<QString, GridSlotLayout> layouts;
    for (const Entry &e : m_entries)
        layouts[e.id] = e.layout;
    const GridSlotLayout before = moved->layout;
    // The target goes into a copy of the layouts; the entries change only once the collisions are
    // settled.
    layouts[id] = target;
    auto changed = resolveGridCollisions(layouts, id);
    for (const auto &[changedId, layout] : changed)
        if (Entry *e = entry(changedId))
            e->layout = layout;
    // Needed even if no slot changed: it snaps the dragged frame back from its free pixel
    // position.
    relayout();
    // Reports go out after the grid is consistent; a report may rebuild the items.
    const ItemChanged report = m_onItemChanged;
    if (!report)
        return;
    for (const auto &[changedId, layout] : changed) {
        // The moved item heads the list even when it was dropped where it started; that is no
        // change to report.
        if (changedId == id && layout == before)
            continue;
        report(changedId, layout);
    }
}

} // namespace velmora

#include "moc_draggable_dashboard_grid.cpp"
