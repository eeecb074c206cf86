/*
 * Lays a page's child at the top centre of a scrollable body and keeps its width and height fitted
 * to the viewport. A resize sets the child's width first and then the height it needs at that
 * width; a layout request from the child repeats only the height step. Without a child the fitting
 * does nothing.
 */
#include "kit/components/layout/velmora_constrained_frame.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

VelmoraConstrainedFrame::VelmoraConstrainedFrame(QWidget *child, QWidget *parent)
    : QScrollArea(parent), m_child(child)
{
    setObjectName(QStringLiteral("VelmoraConstrainedFrame"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(kMarginPx, kMarginPx, kMarginPx, kMarginPx);
    if (child) {
        column->addWidget(child, 0, Qt::AlignHCenter | Qt::AlignTop);
        // Lets the frame see the child's layout requests, so the height can follow when its
        // contents change.
        child->installEventFilter(this);
    }
    column->addStretch(1);
    setWidget(m_body);
    // A drag moves the page even when it fits, and springs back.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
        QVariant::fromValue(QScrollerProperties::OvershootAlwaysOn));
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
        QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);
    fitBody();
}

void VelmoraConstrainedFrame::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitBody();
}

bool VelmoraConstrainedFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child && event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QScrollArea::eventFilter(watched, event);
}

void VelmoraConstrainedFrame::fitBody()
{
    if (!m_child)
        return;
    // A viewport 900 px wide leaves 884 and the child gets 800; one of 400 px gives 384. The width
    // has to be set before fitHeight, which reads it.
    const int available = std::max(0, viewport()->width() - 2 * kMarginPx);
    m_child->setFixedWidth(std::min(kMaxWidthPx, available));
    fitHeight();
}

// Needs a child, which both callers make sure of. A height of zero or less is ignored and the
// earlier minimum stays.
void VelmoraConstrainedFrame::fitHeight()
{
    // The page scrolls rather than squeeze its content: the body is sized by its minimum, and
    // wrapped texts make the child's minimum smaller than the height it needs at its width.
    const int needed = m_child->hasHeightForWidth() ? m_child->heightForWidth(m_child->width())
                                                    : m_child->sizeHint().height();
    if (needed > 0 && needed != m_child->minimumHeight())
        m_child->setMinimumHeight(needed);
}

} // namespace velmora

#include "moc_velmora_constrained_frame.cpp"
