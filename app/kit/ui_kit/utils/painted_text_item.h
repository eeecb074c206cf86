#pragma once

#include <QColor>
#include <QFont>
#include <QLayoutItem>
#include <QMargins>
#include <QString>

#include <optional>

class QPainter;
class QWidget;

namespace velmora {

/// One line of plain text that a widget paints itself, placed by the widget's layout as a label
/// of the same text, font and margins would be: the same size hint, minimum and maximum, and
/// the same place in its cell for an alignment given to the layout. A group of static texts
/// painted by one widget costs one widget's polish and paint instead of a label's each.
class PaintedTextItem final : public QLayoutItem
{
public:
    /// `owner` is the widget that paints the item; it is polished before the item is measured,
    /// as a label is, so the item is measured in the font the style sheet gives.
    PaintedTextItem(QWidget *owner, QString text, int pixelSize,
        QFont::Weight weight = QFont::Normal, Qt::Alignment textAlignment = Qt::AlignLeft
            | Qt::AlignVCenter);

    const QString &text() const { return m_text; }
    /// The colour of the text; without one, the owner's WindowText.
    void setColor(std::optional<QColor> color) { m_color = std::move(color); }
    /// The label's contents margins (a style sheet's padding).
    void setMargins(const QMargins &margins);
    /// As a label whose sheet gives it a box (a padding): the label then indents its text by
    /// half an "x" and is wider by a whole one.
    void setBoxIndent(bool indent);
    /// Takes the owner's font (its family and the rest) at this item's size and weight.
    void setBaseFont(const QFont &base);
    const QFont &font() const { return m_font; }

    void paint(QPainter &painter) const;

    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return m_rect; }

private:
    QWidget *m_owner;
    QString m_text;
    int m_pixelSize;
    QFont::Weight m_weight;
    Qt::Alignment m_textAlignment;
    std::optional<QColor> m_color;
    QMargins m_margins;
    bool m_boxIndent = false;
    QFont m_font;
    mutable QSize m_hint;
    QRect m_rect;
};

} // namespace velmora
