#include "kit/components/json/json_highlighted_widget.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

// Colours each block from the spans computed once for the whole text, so a string or key that
// the scan decided across lines keeps its colour.
class JsonSpanHighlighter : public QSyntaxHighlighter
{
public:
    explicit JsonSpanHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) { }

    void setSpans(const std::vector<JsonSpan> *spans, bool highlighted, QColor onSurface)
    {
        m_spans = spans;
        m_highlighted = highlighted;
        m_onSurface = onSurface;
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const int blockStart = currentBlock().position();
        const int blockEnd = blockStart + int(text.size());
        QTextCharFormat plain;
        plain.setForeground(m_onSurface);
        setFormat(0, int(text.size()), plain);
        if (!m_highlighted || !m_spans)
            return;
        auto it = std::upper_bound(m_spans->begin(), m_spans->end(), blockStart,
            [](int position, const JsonSpan &span) { return position < span.start + span.length; });
        for (; it != m_spans->end() && it->start < blockEnd; ++it) {
            if (it->kind == JsonTokenKind::plain)
                continue;
            const int from = std::max(it->start, blockStart);
            const int to = std::min(it->start + it->length, blockEnd);
            QTextCharFormat format;
            format.setForeground(jsonTokenColor(it->kind, m_onSurface));
            setFormat(from - blockStart, to - from, format);
        }
    }

private:
    const std::vector<JsonSpan> *m_spans = nullptr;
    bool m_highlighted = true;
    QColor m_onSurface;
};

JsonHighlightedWidget::JsonHighlightedWidget(
    const QString &data, std::optional<QSize> maximumSize, QWidget *parent)
    : QWidget(parent), m_maximum(maximumSize)
{
    setObjectName(QStringLiteral("JsonHighlightedWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("json_text"));
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_editor->setFont(mono);
    layout->addWidget(m_editor);
    m_highlighter = new JsonSpanHighlighter(m_editor->document());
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

QColor JsonHighlightedWidget::colorAt(int position) const
{
    const QColor onSurface = palette().color(QPalette::Text);
    if (!m_shown.highlighted)
        return onSurface;
    for (const JsonSpan &span : m_spans)
        if (position >= span.start && position < span.start + span.length)
            return jsonTokenColor(span.kind, onSurface);
    return onSurface;
}

void JsonHighlightedWidget::display(JsonViewText shown)
{
    m_shown = std::move(shown);
    m_spans = m_shown.highlighted ? parseJsonToSpans(m_shown.text) : std::vector<JsonSpan> {};
    m_highlighter->setSpans(&m_spans, m_shown.highlighted, palette().color(QPalette::Text));
    // The document is replaced whole: the highlighter then colours every block once.
    m_editor->setPlainText(m_shown.text);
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
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(outline, 1));
    painter.drawPath(path);
}

void JsonHighlightedWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_highlighter->setSpans(&m_spans, m_shown.highlighted, palette().color(QPalette::Text));
        m_highlighter->rehighlight();
    }
}

} // namespace velmora
