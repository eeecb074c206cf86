/*
 * Frames a child widget with padding, a translucent fill and a rounded outline, and builds a text
 * version on top of that. The text box passes an empty content widget to the base class, then
 * fills it with labels, so both kinds share one frame and one paint routine.
 */
#include "kit/ui_kit/info_box/velmora_info_box.h"

#include "kit/ui_kit/button/button_geometry.h"
#include "kit/ui_kit/utils/kit_form.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

VelmoraInfoBox::VelmoraInfoBox(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // Without a child the box is still valid and holds only its 12 px margins.
    if (child)
        layout->addWidget(child);
}

QColor VelmoraInfoBox::backgroundColor() const
{
    const ColorScheme &s = kitTheme(this).scheme;
    const QColor base = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
    return withAlpha(base, 0.3);
}

void VelmoraInfoBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kitTheme(this).outlineColor, 1));
    p.setBrush(backgroundColor());
    // The half-pixel inset centres the 1 px pen on whole pixels: in a 100 px wide box the outline
    // runs from 0.5 to 99.5 and is not cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// The content widget is created here because the base constructor needs it before any label can
// exist.
VelmoraTextInfoBox::VelmoraTextInfoBox(const QString &text, const QString &title, QWidget *parent)
    : VelmoraTextInfoBox(new QWidget, text, title, parent)
{
}

VelmoraTextInfoBox::VelmoraTextInfoBox(
    QWidget *content, const QString &text, const QString &title, QWidget *parent)
    : VelmoraInfoBox(content, parent)
{
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // With an empty title no label is made, so titleLabel() returns null and callers must check
    // it.
    if (!title.isEmpty()) {
        m_title = new QLabel(title, content);
        m_title->setObjectName(QStringLiteral("info_box_title"));
        m_title->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 700;"));
        layout->addWidget(m_title);
    }
    m_text = new QLabel(text, content);
    m_text->setWordWrap(true);
    m_text->setProperty("role", QStringLiteral("bodySmall"));
    layout->addWidget(m_text);
}

} // namespace velmora

#include "moc_velmora_info_box.cpp"
