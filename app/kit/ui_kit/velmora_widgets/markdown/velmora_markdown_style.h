#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <array>

class QTextDocument;

namespace velmora {

/// The look of rendered Markdown: fonts and line heights of paragraphs and headings, and the
/// colours of text, links, code and quotes.
struct VelmoraMarkdownStyleSheet
{
    QColor text;
    QColor primary;
    QColor codeBackground; // inline code: the surface at 80 %
    QColor codeBlockBackground;
    QColor quoteText; // the text at 70 %
    QColor quoteBackground; // the surface at 50 %
    QColor strikeText; // the text at 60 %
    QFont paragraph; // small body, weight 300
    std::array<QFont, 6> headings;
    QFont code; // monospace, 12
    double paragraphLineHeight = 1.6;
    double headingLineHeight = 1.4;
};

VelmoraMarkdownStyleSheet createVelmoraMarkdownStyleSheet(const AppTheme &theme);

/// Applies the sheet to a document that setMarkdown filled: heading and paragraph fonts, line
/// heights, link, code, quote and strikethrough colours.
void applyVelmoraMarkdownStyle(QTextDocument &document, const VelmoraMarkdownStyleSheet &sheet);

/// The source with single line breaks inside paragraphs made hard breaks (outside code fences).
QString velmoraMarkdownKeepLineBreaks(const QString &markdown);

class VelmoraMarkdownBody;

/// A markdown widget's body: the text rendered with formulas in the current theme, "No content"
/// for an empty text, with 16 px of padding.
class MarkdownWidgetDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit MarkdownWidgetDisplay(QString text, QWidget *parent = nullptr);
    VelmoraMarkdownBody *body() const { return m_body; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QString m_text;
    VelmoraMarkdownBody *m_body = nullptr;
};

} // namespace velmora
