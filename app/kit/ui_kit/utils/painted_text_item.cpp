#include "kit/ui_kit/utils/painted_text_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace velmora {

PaintedTextItem::PaintedTextItem(QWidget *owner, QString text, int pixelSize,
    QFont::Weight weight, Qt::Alignment textAlignment)
    : m_owner(owner), m_text(std::move(text)), m_pixelSize(pixelSize), m_weight(weight),
      m_textAlignment(textAlignment)
{
    setBaseFont(owner->font());
}

void PaintedTextItem::setMargins(const QMargins &margins)
{
    m_margins = margins;
    m_hint = {};
}

void PaintedTextItem::setBoxIndent(bool indent)
{
    m_boxIndent = indent;
    m_hint = {};
}

void PaintedTextItem::setBaseFont(const QFont &base)
{
    m_font = base;
    m_font.setPixelSize(m_pixelSize);
    m_font.setWeight(m_weight);
    m_hint = {};
}

QSize PaintedTextItem::sizeHint() const
{
    // A label polishes itself before it measures: the sheet's font is the one it shows.
    m_owner->ensurePolished();
    if (!m_hint.isValid()) {
        // As a label measures a line: the width it may take, its alignment without centring.
        const int flags = int(m_textAlignment & ~(Qt::AlignVCenter | Qt::AlignHCenter));
        const QFontMetrics fm(m_font);
        const int indent = m_boxIndent ? fm.horizontalAdvance(QLatin1Char('x')) : 0;
        const QRect br = fm.boundingRect(
            0, 0, 2000 - indent - m_margins.left() - m_margins.right(), 2000, flags, m_text);
        m_hint = br.size().grownBy(m_margins) + QSize(indent, 0);
    }
    return m_hint;
}

QSize PaintedTextItem::maximumSize() const
{
    // A label may grow; aligned in its cell, the layout lets it have any size.
    const Qt::Alignment a = alignment();
    return {a & Qt::AlignHorizontal_Mask ? QLAYOUTSIZE_MAX : QWIDGETSIZE_MAX,
        a & Qt::AlignVertical_Mask ? QLAYOUTSIZE_MAX : QWIDGETSIZE_MAX};
}

void PaintedTextItem::setGeometry(const QRect &rect)
{
    // As a widget item places an aligned widget: at its size hint on the aligned side.
    const Qt::Alignment a = alignment();
    QSize s = rect.size().boundedTo({QWIDGETSIZE_MAX, QWIDGETSIZE_MAX});
    const QSize pref = sizeHint();
    if (a & Qt::AlignHorizontal_Mask)
        s.setWidth(std::min(s.width(), pref.width()));
    if (a & Qt::AlignVertical_Mask)
        s.setHeight(std::min(s.height(), pref.height()));
    int x = rect.x();
    int y = rect.y();
    if (a & Qt::AlignRight)
        x += rect.width() - s.width();
    else if (!(a & Qt::AlignLeft))
        x += (rect.width() - s.width()) / 2;
    if (a & Qt::AlignBottom)
        y += rect.height() - s.height();
    else if (!(a & Qt::AlignTop))
        y += (rect.height() - s.height()) / 2;
    m_rect = QRect(QPoint(x, y), s);
}

void PaintedTextItem::paint(QPainter &painter) const
{
    if (m_text.isEmpty() || m_rect.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(m_color.value_or(m_owner->palette().color(QPalette::WindowText)));
    QRect text = m_rect.marginsRemoved(m_margins);
    if (m_boxIndent) {
        const int indent = QFontMetrics(m_font).horizontalAdvance(QLatin1Char('x')) / 2;
        if (m_textAlignment & Qt::AlignLeft)
            text.setLeft(text.left() + indent);
        else if (m_textAlignment & Qt::AlignRight)
            text.setRight(text.right() - indent);
    }
    painter.drawText(text,
        int(m_textAlignment | Qt::TextForceLeftToRight), m_text);
}

} // namespace velmora
