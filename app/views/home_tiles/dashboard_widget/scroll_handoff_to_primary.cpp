/*
 * Filters the wheel events of a child's widget tree and scrolls the surrounding page itself once
 * the inner scroller has reached its end. The constructor hooks the existing tree and ChildAdded
 * events hook later arrivals. A wheel event is then weighed against the nearest inner scroller
 * first and the page's range second. Returning false leaves it to Qt's normal delivery, true
 * consumes it.
 */
#include "views/home_tiles/dashboard_widget/scroll_handoff_to_primary.h"

#include "views/home_tiles/dashboard_widget/widget_tile_geometry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace velmora {

namespace {

ScrollMetrics metricsOf(const QScrollBar *bar)
{
    return {double(bar->value()), double(bar->minimum()), double(bar->maximum())};
}

} // namespace

ScrollHandoffToPrimary::ScrollHandoffToPrimary(QWidget *child, bool pointerHandoff, QWidget *parent)
    : QWidget(parent), m_child(child), m_pointerHandoff(pointerHandoff)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
        watch(child);
    }
}

void ScrollHandoffToPrimary::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *c : object->children())
        if (c->isWidgetType())
            watch(c);
}

QAbstractScrollArea *ScrollHandoffToPrimary::primaryScroller() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    return nullptr;
}

bool ScrollHandoffToPrimary::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // The recursion also covers widgets the new child already holds; installing the same
        // filter twice on an object does not make it run twice.
        if (auto *c = static_cast<QChildEvent *>(event)->child(); c && c->isWidgetType())
            watch(c);
        return false;
    }
    if (event->type() != QEvent::Wheel || !m_pointerHandoff)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    QAbstractScrollArea *primary = primaryScroller();
    if (!primary)
        return false;
    QScrollBar *outer = primary->verticalScrollBar();
    // Qt reports 120 per notch, positive when turned away from the user, so the sign is flipped to
    // make positive mean down. One notch towards the user with a single step of 20 and 3 scroll
    // lines gives 1 x 20 x 3 = 60.
    const double steps = -wheel->angleDelta().y() / 120.0;
    const double delta = !wheel->pixelDelta().isNull()
        ? -double(wheel->pixelDelta().y())
        : steps * outer->singleStep() * QApplication::wheelScrollLines();
    if (delta == 0)
        return false;
    // The inner scroller that would take the wheel: the nearest one around the receiver.
    std::optional<ScrollMetrics> inner;
    for (QObject *o = watched; o && o != this; o = o->parent()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(o)) {
            if (area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
                inner = metricsOf(area->verticalScrollBar());
            // The search ends at the first scroll area even when it has no range; inner then stays
            // empty and the page may scroll.
            break;
        }
    }
    if (inner && !scrollIsAtEdge(inner, delta))
        return false;
    const ScrollMetrics page = metricsOf(outer);
    if (!scrollCanMoveInDirection(page, delta))
        return false;
    if (auto target = scrollTargetForDelta(page, delta))
        outer->setValue(int(std::lround(*target)));
    // Taken here: left to travel on, the page would scroll a second time.
    return true;
}

} // namespace velmora

#include "moc_scroll_handoff_to_primary.cpp"
