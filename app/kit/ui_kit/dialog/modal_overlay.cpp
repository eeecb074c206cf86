#include "kit/ui_kit/dialog/modal_overlay.h"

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
    hide();
    deleteLater();
    runOnClosed();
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
    if (m_closesOnOutsidePress)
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
