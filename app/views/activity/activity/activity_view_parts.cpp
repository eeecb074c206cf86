/*
 * Makes the small text and line pieces that the activity and readiness views are put together
 * from. applyStyle() writes a text slot's size, weight, spacing and colour into a label, and both
 * label factories go through it; activityText() applies the same rules to painted text, which has
 * no style sheet. ElidedLabel keeps the whole text beside the shown one and cuts it anew when its
 * size or font changes.
 */
#include "views/activity/activity/activity_view_parts.h"

#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/filled_line.h"
#include "kit/ui_kit/utils/painted_text_item.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace velmora {

namespace {

void applyStyle(
    QLabel *label, const TextStyle &style, const QColor &color, std::optional<int> weight)
{
    // The application's style sheet sets every widget's font size, so the slot's size and weight
    // go into the label's own sheet, which wins over it.
    const int w = weight.value_or(style.weight);
    // The font is set as well as the sheet so that code measuring with font() sees the slot's
    // size; the readiness rows size their label column that way. sizePt is used as pixels in both
    // places, rounded alike: 13.5 gives 14 in the font and in the sheet.
    QFont font = label->font();
    font.setPixelSize(int(std::lround(style.sizePt)));
    font.setWeight(QFont::Weight(w));
    if (style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    label->setFont(font);
    QString sheet = QStringLiteral("background: transparent; font-size: %1px; font-weight: %2;")
                        .arg(std::lround(style.sizePt))
                        .arg(w);
    if (style.letterSpacing != 0)
        sheet += QStringLiteral(" letter-spacing: %1px;").arg(style.letterSpacing);
    // An invalid colour means the slot's own. If that is invalid too, no colour rule is written
    // and the label takes the inherited one.
    const QColor c = color.isValid() ? color : style.color;
    if (c.isValid())
        sheet += QStringLiteral(" color: %1;").arg(cssColor(c));
    label->setStyleSheet(sheet);
}

/// Lays the full text out at the label's width and keeps at most a number of lines, the last one
/// elided.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, int lines, QWidget *parent)
        : QLabel(parent), m_full(text), m_lines(lines)
    {
        setWordWrap(true);
        setProperty("fullText", text);
        setText(text);
    }

    // A word-wrapped QLabel would ask for a minimum width of its own; zero lets the layout make
    // the label as narrow as it needs, and recut() then shortens the text.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        recut();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            recut();
    }

private:
    // Cuts from m_full and not from the shown text, so words return when the label widens. With
    // m_lines 2 and a text that breaks into four lines, the first is taken as it is; at the
    // second, everything from its start to the end of the text is elided to one line's width and
    // the loop stops. A text that fits is left whole. A line limit below 1 is never met, so
    // nothing is cut.
    void recut()
    {
        const int width = contentsRect().width();
        if (width <= 0)
            return;
        const QFontMetrics metrics(font());
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QString shown;
        int count = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width has to be set before the line's length is read, because it decides where
            // the line breaks.
            line.setLineWidth(width);
            ++count;
            const QString part = m_full.mid(line.textStart(), line.textLength());
            if (count == m_lines) {
                const QString rest = m_full.mid(line.textStart());
                shown += metrics.elidedText(rest, Qt::ElideRight, width);
                break;
            }
            // Pieces are joined without line breaks; the label's own word wrap breaks them again
            // at the same width.
            shown += part;
        }
        layout.endLayout();
        // A new text can make the layout resize the label, which leads back here. Skipping an
        // equal text ends that round.
        if (shown != text())
            setText(shown);
    }

    QString m_full;
    int m_lines;
};

} // namespace

QLabel *activityLabel(const QString &text, const TextStyle &style, const QColor &color,
    QWidget *parent, const QString &objectName, std::optional<int> weight)
{
    auto *label = new QLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    applyStyle(label, style, color, weight);
    return label;
}

QLabel *activityElidedLabel(const QString &text, const TextStyle &style, const QColor &color,
    int lines, QWidget *parent, const QString &objectName)
{
    auto *label = new ElidedLabel(text, lines, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    applyStyle(label, style, color, std::nullopt);
    return label;
}

PaintedTextItem *activityText(PaintedTextBox *box, const QString &text, const TextStyle &style,
    const QColor &color, const QString &name, std::optional<int> weight, Qt::Alignment alignment)
{
    auto *item = box->text(text, int(std::lround(style.sizePt)),
        QFont::Weight(weight.value_or(style.weight)), alignment);
    item->setName(name);
    if (style.letterSpacing != 0)
        item->setLetterSpacing(style.letterSpacing);
    const QColor c = color.isValid() ? color : style.color;
    if (c.isValid())
        item->setColor(c);
    return item;
}

QWidget *activityDivider(QWidget *parent, const QString &objectName)
{
    // The colour is read once, when the line is made, from the theme of the parent, so parent is
    // needed here.
    auto *line = new FilledLine(appThemeOf(parent).outlineColor, parent);
    line->setObjectName(objectName.isEmpty() ? QStringLiteral("activity_divider") : objectName);
    line->setFixedHeight(1);
    return line;
}

QColor activityFaintColor(const AppTheme &theme)
{
    QColor c = theme.scheme.onSurface;
    c.setAlphaF(0.45);
    return c;
}

QColor activityMutedColor(const AppTheme &theme)
{
    QColor c = theme.scheme.onSurface;
    c.setAlphaF(0.7);
    return c;
}

} // namespace velmora
