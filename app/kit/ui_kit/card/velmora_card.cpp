/*
 * Draws a rounded frame around one child widget and keeps the child clear of it. Margin, padding
 * and the form's border width feed both the layout's insets and the painted box, so a change to
 * any of them goes through relayout. Hover and selection affect only the colour and just repaint.
 */
#include "kit/ui_kit/card/velmora_card.h"

#include "kit/ui_kit/card/card_geometry.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

VelmoraCard::VelmoraCard(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    m_follower = new KitFormFollower(this, [this](bool) {
        relayout();
        update();
    });
    // Needs the layout created above; relayout also needs m_follower for the border width.
    setChild(child);
    relayout();
}

// The card deletes the child it replaces, so callers must not keep using it. Passing the current
// child again changes nothing, and null leaves the frame empty.
void VelmoraCard::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

void VelmoraCard::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void VelmoraCard::setHoverHighlight(bool highlight)
{
    m_hoverHighlight = highlight;
    update();
}

void VelmoraCard::setMargin(int margin)
{
    m_margin = margin;
    relayout();
}

void VelmoraCard::setPadding(int padding)
{
    m_padding = padding;
    relayout();
}

int VelmoraCard::borderWidth() const
{
    return cardBorderWidth(m_follower->isMobile());
}

QColor VelmoraCard::borderColor() const
{
    return cardBorderColor(
        {m_hoverHighlight, m_hovered, m_selected}, kitTheme(this), kitComponentTheme(this));
}

void VelmoraCard::relayout()
{
    // Margin 8, padding 12 and a 1 px border inset the child by 21; on mobile, by 22.
    const int inset = m_margin + m_padding + borderWidth();
    layout()->setContentsMargins(inset, inset, inset, inset);
}

void VelmoraCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void VelmoraCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void VelmoraCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = borderWidth();
    // Half the pen width keeps the stroke inside the margin: margin 8 and width 2 put the outline
    // at 9, covering 8 to 10.
    const QRectF box = QRectF(rect()).adjusted(
        m_margin + w / 2.0, m_margin + w / 2.0, -m_margin - w / 2.0, -m_margin - w / 2.0);
    p.setPen(QPen(borderColor(), w));
    p.setBrush(kitComponentTheme(this).card);
    p.drawRoundedRect(box, 8, 8);
}

} // namespace velmora

#include "moc_velmora_card.cpp"
