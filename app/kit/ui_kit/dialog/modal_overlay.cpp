#include "kit/ui_kit/dialog/modal_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace velmora {

ModalPanel::ModalPanel(const QString &objectName, QWidget *parent) : QFrame(parent)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
}

void ModalPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

ModalOverlay::ModalOverlay(QWidget *context, QColor scrim, bool closesOnOutsidePress)
    : QWidget(context ? context->window() : nullptr), m_scrim(scrim),
      m_closesOnOutsidePress(closesOnOutsidePress)
{
    setObjectName(QStringLiteral("VelmoraModalOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    if (QWidget *window = parentWidget()) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
}

ModalOverlay::~ModalOverlay()
{
    runOnClosed();
}

void ModalOverlay::addPanel(QWidget *panel, Placer placer)
{
    panel->setParent(this);
    m_panels.push_back({panel, std::move(placer)});
    // A content that fills in after the panel opened (a form replacing a list) asks for a new
    // layout: the panel is placed again when it needs more room, not only when the window is
    // resized.
    panel->installEventFilter(this);
    relayout();
    panel->show();
    panel->raise();
}

void ModalOverlay::removePanel(QWidget *panel)
{
    std::erase_if(m_panels, [panel](const Panel &p) { return p.widget == panel || !p.widget; });
}

void ModalOverlay::relayout()
{
    if (QWidget *window = parentWidget())
        setGeometry(window->rect());
    for (const Panel &p : m_panels)
        if (p.widget)
            p.widget->setGeometry(p.placer(size(), p.widget));
}

void ModalOverlay::open()
{
    if (QWidget *focused = QApplication::focusWidget(); focused && !isAncestorOf(focused))
        m_focusBefore = focused;
    relayout();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void ModalOverlay::closeOverlay()
{
    if (m_closed)
        return;
    m_closed = true;
    QWidget *focused = QApplication::focusWidget();
    const bool heldFocus = focused && (focused == this || isAncestorOf(focused));
    hide();
    if (heldFocus)
        handFocusBack();
    deleteLater();
    runOnClosed();
}

void ModalOverlay::handFocusBack()
{
    const auto takes = [this](QWidget *w, Qt::FocusPolicy policy) {
        return w && w != this && !isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & policy) == policy;
    };
    // The press may fall on a part of a field (a scroll area's viewport) that the field owns.
    for (QWidget *w = m_pressedBelow; w && w != parentWidget(); w = w->parentWidget())
        if (takes(w, Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
    if (takes(m_focusBefore, Qt::NoFocus)) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Hiding moved the focus along the window's chain, to a button a typed space would press.
    if (QWidget *moved = QApplication::focusWidget(); moved && moved->window() == window())
        moved->clearFocus();
}

void ModalOverlay::runOnClosed()
{
    m_closed = true;
    if (auto onClosed = std::exchange(m_onClosed, nullptr))
        onClosed();
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    if (m_scrim.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_scrim);
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    // Presses on a panel stop there; what reaches the layer fell outside every panel.
    event->accept();
    if (!m_closesOnOutsidePress)
        return;
    if (QWidget *window = parentWidget()) {
        // What lies under the press once the layer is gone takes the focus then.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_pressedBelow = window->childAt(mapTo(window, event->position().toPoint()));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    Q_EMIT dismissRequested();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_closesOnOutsidePress) {
        Q_EMIT dismissRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    if (event->type() == QEvent::LayoutRequest && watched != parentWidget() && !m_closed) {
        for (const Panel &p : m_panels)
            if (p.widget == watched) {
                // Only for more room: a panel placed by the window's size keeps it.
                const QRect placed = p.placer(size(), p.widget);
                if (placed.height() > p.widget->height())
                    p.widget->setGeometry(placed);
            }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora

#include "moc_modal_overlay.cpp"
