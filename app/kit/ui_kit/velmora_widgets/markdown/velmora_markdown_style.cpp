/*
 * Derives Markdown fonts and colours from the theme and applies them to a parsed document. The
 * style sheet is plain data made once per build; applying it walks the document's blocks and text
 * fragments and overwrites their formats, so it must run after the Markdown is set. The display
 * widget joins the parts: it builds a body from its text and a fresh style sheet, and replaces
 * that body when the palette changes.
 */
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_style.h"

#include "core/foundation/l10n/texts/chart_texts.h"
#include "kit/ui_kit/color/color_mappings.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velmora {

VelmoraMarkdownStyleSheet createVelmoraMarkdownStyleSheet(const AppTheme &theme)
{
    VelmoraMarkdownStyleSheet s;
    s.text = velmoraWidgetTextColor(theme);
    s.primary = theme.scheme.primary;
    s.codeBackground = colorWithAlpha(theme.scheme.surfaceContainerHigh, 0.8);
    s.codeBlockBackground = theme.scheme.surfaceContainerHigh;
    s.quoteText = colorWithAlpha(s.text, 0.7);
    s.quoteBackground = colorWithAlpha(theme.scheme.surfaceContainerHigh, 0.5);
    s.strikeText = colorWithAlpha(s.text, 0.6);
    s.paragraph = velmoraWidgetFont(theme.bodySmall, 300);
    // In order of heading level: index 0 is level 1 and index 5 is level 6.
    const TextStyle slots[6] = {theme.titleLarge, theme.titleMedium, theme.titleSmall,
        velmoraBodyLarge(theme), theme.bodyMedium, theme.bodySmall};
    for (int i = 0; i < 6; ++i)
        s.headings[size_t(i)] = velmoraWidgetFont(slots[i], 600);
    s.code = QFont(QStringLiteral("monospace"));
    s.code.setStyleHint(QFont::Monospace);
    s.code.setPointSizeF(9);
    return s;
}

void applyVelmoraMarkdownStyle(QTextDocument &document, const VelmoraMarkdownStyleSheet &sheet)
{
    document.setDefaultFont(sheet.paragraph);
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        const int level = bf.headingLevel();
        // Any one of these marks is enough, so a code block without a fence is recognised too.
        const bool codeBlock = bf.hasProperty(QTextFormat::BlockCodeFence)
            || bf.hasProperty(QTextFormat::BlockCodeLanguage) || bf.nonBreakableLines();
        const bool quote = bf.hasProperty(QTextFormat::BlockQuoteLevel)
            && bf.intProperty(QTextFormat::BlockQuoteLevel) > 0;
        const double lineHeight = level > 0 ? sheet.headingLineHeight : sheet.paragraphLineHeight;
        // Proportional height is given in percent, so a factor of 1.5 is passed as 150.
        bf.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        if (codeBlock)
            bf.setBackground(sheet.codeBlockBackground);
        // Set after the code background, so a code block inside a quote gets the quote's.
        if (quote)
            bf.setBackground(sheet.quoteBackground);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(bf);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QTextCharFormat cf = fragment.charFormat();
            // Formula pictures were already painted in the paragraph font and text colour, so the
            // text styling below is skipped for them.
            if (cf.isImageFormat()) {
                // Inline formulas sit on the middle of the line.
                cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cursor.setPosition(fragment.position());
                cursor.setPosition(
                    fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(cf);
                continue;
            }
            // These traits are read before setFont below overwrites the font they come from.
            const bool anchor = cf.isAnchor();
            const bool code = cf.fontFixedPitch() || codeBlock;
            const bool bold = cf.fontWeight() >= QFont::Bold;
            const bool italic = cf.fontItalic();
            const bool strike = cf.fontStrikeOut();
            // The heading font wins over the code font, so inline code in a heading differs only
            // by its background. The clamp keeps the index within 0 to 5.
            QFont font = level > 0 ? sheet.headings[size_t(std::clamp(level, 1, 6) - 1)]
                                   : (code ? sheet.code : sheet.paragraph);
            if (bold)
                font.setWeight(QFont::Bold);
            if (italic || quote)
                font.setItalic(true);
            font.setStrikeOut(strike);
            // Comes after the bold step, so a link has normal weight even inside bold text or a
            // heading.
            if (anchor) {
                font.setUnderline(true);
                font.setWeight(QFont::Normal);
            }
            cf.setFont(font);
            // The first match wins: a struck-out link in a quote takes the link colour but keeps
            // its line through.
            cf.setForeground(anchor ? sheet.primary
                    : strike        ? sheet.strikeText
                    : quote         ? sheet.quoteText
                                    : sheet.text);
            // A code block already has its background on the whole block.
            if (code && !codeBlock)
                cf.setBackground(sheet.codeBackground);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(cf);
        }
    }
}

QString velmoraMarkdownKeepLineBreaks(const QString &markdown)
{
    // Two spaces at the end of a line make a hard break in Markdown, so "a\nb" becomes "a  \nb".
    // The last line and a line before a blank one need none.
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    QStringList out;
    bool fence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const QString trimmed = line.trimmed();
        // Switched before the test below, so the opening fence line and the code after it stay as
        // written. A closing line may get the two spaces, which Markdown allows there.
        if (trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~")))
            fence = !fence;
        const bool nextHasText = i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty();
        if (!fence && !trimmed.isEmpty() && nextHasText && !line.endsWith(QStringLiteral("  ")))
            line += QStringLiteral("  ");
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

MarkdownWidgetDisplay::MarkdownWidgetDisplay(QString text, QWidget *parent)
    : QWidget(parent), m_text(std::move(text))
{
    setObjectName(QStringLiteral("markdownWidgetDisplay"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    // The layout must be in place by now, because rebuild() fetches it through layout().
    rebuild();
}

void MarkdownWidgetDisplay::rebuild()
{
    // Colours and fonts are fixed in the body's documents and pictures when it is built, so a
    // theme change needs a new body.
    if (m_body) {
        layout()->removeWidget(m_body);
        delete m_body;
    }
    auto *l = static_cast<QVBoxLayout *>(layout());
    // Removes the stretch left by the previous build; otherwise one more would pile up with each
    // rebuild.
    while (l->count() > 0)
        delete l->takeAt(0);
    m_body = new VelmoraMarkdownBody(m_text.isEmpty() ? tx(l10n::tileMarkdownEmpty) : m_text, true,
        createVelmoraMarkdownStyleSheet(velmoraWidgetTheme(this)), this);
    l->addWidget(m_body);
    l->addStretch();
}

void MarkdownWidgetDisplay::changeEvent(QEvent *event)
{
    // The rebuild queued below has this widget as its context, so Qt drops the call if the widget
    // is destroyed first.
    QWidget::changeEvent(event);
    // Rebuilt after the current event: the theme change is still polishing the children.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
}

} // namespace velmora

#include "moc_velmora_markdown_style.cpp"
