/*
 * Shows JSON as read-only, coloured, selectable text inside a rounded frame that the outer widget
 * paints. Both setData overloads go through display, which stores the text, cuts it into spans
 * once and hands the editor a pointer to that span list. The editor turns spans into layout
 * formats block by block, when a block is painted or asked for its colour, and remembers which
 * blocks are done. A palette change keeps text and spans and only clears those marks, so blocks
 * are coloured again when next needed.
 */
#include "kit/components/json/json_highlighted_widget.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// Colours a block from the spans computed once for the whole text (so a string or key that the
// scan decided across lines keeps its colour), and only when the block is about to be drawn: a
// large document then costs no more to show than the lines on screen.
class JsonSpanEditor : public QPlainTextEdit
{
public:
    explicit JsonSpanEditor(QWidget *parent) : QPlainTextEdit(parent) { }

    // Keeps only a pointer to the spans, so the caller must keep the vector alive and call this
    // again after changing it. The marks are sized after setPlainText, because only then does
    // blockCount match the new text.
    void showText(
        const QString &text, const std::vector<JsonSpan> *spans, bool highlighted, QColor onSurface)
    {
        m_spans = spans;
        m_highlighted = highlighted;
        m_onSurface = onSurface;
        setPlainText(text);
        m_formatted.assign(size_t(document()->blockCount()), false);
    }

    // Plain text carries the on-surface colour in its formats, so all blocks have to be formatted
    // again.
    void setOnSurface(QColor onSurface)
    {
        m_onSurface = onSurface;
        std::fill(m_formatted.begin(), m_formatted.end(), false);
        viewport()->update();
    }

    // The colour the block's layout draws at a text position.
    QColor colorAt(int position)
    {
        const QTextBlock block = document()->findBlock(position);
        if (!block.isValid())
            return m_onSurface;
        // The block may not have been painted yet, so its formats are made here first.
        ensureFormatted(block);
        const int offset = position - block.position();
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (offset >= range.start && offset < range.start + range.length)
                return range.format.foreground().color();
        return m_onSurface;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Format the visible blocks before the base class lays them out and draws them.
        const qreal height = viewport()->height();
        qreal top = contentOffset().y();
        // Adds up block heights from the first visible block until the viewport's bottom is
        // passed; blocks further down stay unformatted.
        for (QTextBlock block = firstVisibleBlock(); block.isValid() && top <= height;
             block = block.next()) {
            ensureFormatted(block);
            top += blockBoundingRect(block).height();
        }
        QPlainTextEdit::paintEvent(event);
    }

private:
    void ensureFormatted(const QTextBlock &block)
    {
        const int number = block.blockNumber();
        if (number < 0 || size_t(number) >= m_formatted.size() || m_formatted[size_t(number)])
            return;
        m_formatted[size_t(number)] = true;
        const int blockStart = block.position();
        // length() counts the block separator, which gets no format.
        const int blockEnd = blockStart + block.length() - 1;
        // The spans cover the text whole, so the ranges do not overlap.
        QList<QTextLayout::FormatRange> formats;
        QTextCharFormat plain;
        plain.setForeground(m_onSurface);
        if (!m_highlighted || !m_spans) {
            formats.append({0, blockEnd - blockStart, plain});
        } else {
            // Binary search for the first span that ends after the block starts. With spans [0, 8)
            // and [8, 14) and a block starting at 10, the first ends too early and the second is
            // taken.
            auto it = std::upper_bound(m_spans->begin(), m_spans->end(), blockStart,
                [](int position, const JsonSpan &span) {
                    return position < span.start + span.length;
                });
            for (; it != m_spans->end() && it->start < blockEnd; ++it) {
                // Clips the span to the block and makes it relative: for a block from 10 to 25,
                // the span [8, 14) becomes start 0, length 4.
                const int from = std::max(it->start, blockStart);
                const int to = std::min(it->start + it->length, blockEnd);
                if (to <= from)
                    continue;
                QTextCharFormat format = plain;
                if (it->kind != JsonTokenKind::plain)
                    format.setForeground(jsonTokenColor(it->kind, m_onSurface));
                formats.append({from - blockStart, to - from, format});
            }
        }
        block.layout()->setFormats(formats);
    }

    const std::vector<JsonSpan> *m_spans = nullptr;
    bool m_highlighted = true;
    QColor m_onSurface;
    std::vector<bool> m_formatted;
};

JsonHighlightedWidget::JsonHighlightedWidget(
    const QString &data, std::optional<QSize> maximumSize, QWidget *parent)
    : QWidget(parent), m_maximum(maximumSize)
{
    setObjectName(QStringLiteral("JsonHighlightedWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_editor = new JsonSpanEditor(this);
    m_editor->setObjectName(QStringLiteral("json_text"));
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The viewport stays transparent so that the rounded background painted by the outer widget
    // shows through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_editor->setFont(mono);
    layout->addWidget(m_editor);
    applyLimits();
    setData(data);
}

JsonHighlightedWidget::JsonHighlightedWidget(
    const Value &data, std::optional<QSize> maximumSize, QWidget *parent)
    : JsonHighlightedWidget(QString(), maximumSize, parent)
{
    setData(data);
}

void JsonHighlightedWidget::setData(const QString &data)
{
    display(jsonViewText(data));
}

void JsonHighlightedWidget::setData(const Value &data)
{
    display(jsonViewText(data));
}

QString JsonHighlightedWidget::text() const
{
    return m_shown.text;
}

QPlainTextEdit *JsonHighlightedWidget::editor() const
{
    return m_editor;
}

QColor JsonHighlightedWidget::colorAt(int position) const
{
    return m_editor->colorAt(position);
}

void JsonHighlightedWidget::display(JsonViewText shown)
{
    m_shown = std::move(shown);
    // Replaced before showText, which takes a pointer to it; fallback text gets an empty list and
    // one plain format per block.
    m_spans = m_shown.highlighted ? parseJsonToSpans(m_shown.text) : std::vector<JsonSpan> {};
    m_editor->showText(
        m_shown.text, &m_spans, m_shown.highlighted, palette().color(QPalette::Text));
    // The size hint depends on the number of lines, so the parent layout has to ask again.
    updateGeometry();
}

void JsonHighlightedWidget::applyLimits()
{
    if (m_maximum) {
        setMaximumSize(*m_maximum);
    } else {
        setMaximumHeight(defaultMaxHeight);
    }
}

// Counts one line per block, as wrapping is off, and adds the 24 px of layout margins, the frame
// and the document margin. With 15 px lines, no frame and a 4 px document margin, 3 lines ask for
// 45 + 24 + 8 = 77 px; 20 lines ask for 332 and get 200 by default.
QSize JsonHighlightedWidget::sizeHint() const
{
    const QFontMetrics metrics(m_editor->font());
    const int lines = std::max(1, m_editor->document()->blockCount());
    const int height = lines * metrics.lineSpacing() + 24 + 2 * m_editor->frameWidth()
        + int(m_editor->document()->documentMargin() * 2);
    const int cap = m_maximum ? m_maximum->height() : defaultMaxHeight;
    return {QWidget::sizeHint().width(), std::min(height, cap)};
}

void JsonHighlightedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = palette().color(QPalette::Mid);
    outline.setAlphaF(0.2f);
    QPainterPath path;
    // The half-pixel inset centres the 1 px outline on whole pixels, so it stays sharp and inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(outline, 1));
    painter.drawPath(path);
}

void JsonHighlightedWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_editor->setOnSurface(palette().color(QPalette::Text));
    }
}

} // namespace velmora

#include "moc_json_highlighted_widget.cpp"
