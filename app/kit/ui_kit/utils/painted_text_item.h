#pragma once

#include <QColor>
#include <QFont>
#include <QLayoutItem>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace velmora {

/// One line of plain text that a widget paints itself, placed by the widget's layout as a label
/// of the same text, font and margins would be: the same size hint, minimum and maximum, and
/// the same place in its cell for an alignment given to the layout. An empty text measures as
/// its margins alone (a label of no text is a few pixels larger): a blank cell in a row of texts. A
/// group of static texts painted by one widget costs one widget's polish and paint instead of a
/// label's each.
class PaintedTextItem final : public QLayoutItem
{
public:
    /// `owner` is the widget that paints the item; it is polished before the item is measured,
    /// as a label is, so the item is measured in the font the style sheet gives.
    PaintedTextItem(QWidget *owner, QString text, int pixelSize,
        QFont::Weight weight = QFont::Normal,
        Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter);

    const QString &text() const { return m_text; }
    /// A name to find the item by, as a label's object name.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    /// The colour of the text; without one, the owner's WindowText.
    void setColor(std::optional<QColor> color) { m_color = std::move(color); }
    /// The label's contents margins (a style sheet's padding).
    void setMargins(const QMargins &margins);
    /// As a label whose sheet gives it a box (a padding): the label then indents its text by
    /// half an "x" and is wider by a whole one.
    void setBoxIndent(bool indent);
    /// A replaced value: drawn at half strength with a line through it that runs `overhang`
    /// pixels past both ends (the item is that much wider on each side).
    void setStruckOut(int overhang);
    /// Letter spacing in pixels, kept over the owner's font.
    void setLetterSpacing(double pixels);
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
    void paintStruck(QPainter &painter, QColor ink) const;

    QWidget *m_owner;
    QString m_text;
    QString m_name;
    int m_pixelSize;
    QFont::Weight m_weight;
    Qt::Alignment m_textAlignment;
    std::optional<QColor> m_color;
    QMargins m_margins;
    bool m_boxIndent = false;
    int m_overhang = -1;
    double m_letterSpacing = 0;
    QFont m_font;
    mutable QSize m_hint;
    QRect m_rect;
};

/// A widget that paints the text items of its layouts, in its own font's family as the style
/// sheet gives it (taken again when the sheet changes it).
class PaintedTextBox : public QWidget
{
public:
    using QWidget::QWidget;

    /// An item painted by this widget; add it to one of this widget's layouts.
    PaintedTextItem *text(const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal,
        Qt::Alignment textAlignment = Qt::AlignLeft | Qt::AlignVCenter);
    const std::vector<PaintedTextItem *> &texts() const { return m_texts; }
    /// The item of that name, or null.
    PaintedTextItem *textNamed(const QString &name) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<PaintedTextItem *> m_texts;
};

/// One painted line that is the whole widget, sized as a label of it (no layout of its own).
class PaintedTextLine final : public PaintedTextBox
{
public:
    PaintedTextLine(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent);
    ~PaintedTextLine() override;
    PaintedTextItem *item() const { return m_item; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    PaintedTextItem *m_item;
};

} // namespace velmora
