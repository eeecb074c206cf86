#pragma once

#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_segments.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_style.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QTextDocument;

namespace velmora {

/// Markdown (GitHub dialect) of one stretch of text: never loads an image, and opens a link only
/// when it is clicked and is http or https.
class VelmoraMarkdownView : public QWidget
{
    Q_OBJECT
public:
    /// images: the pictures the source names as "velmora-math:<n>" (inline formulas).
    VelmoraMarkdownView(const QString &markdown, bool keepLineBreaks,
        const VelmoraMarkdownStyleSheet &sheet, QWidget *parent = nullptr,
        const std::vector<std::pair<QString, QImage>> &images = {});
    ~VelmoraMarkdownView() override;

    QTextDocument *document() const { return m_document; }
    QString plainText() const;
    /// Runs instead of opening links; tests and the chat hand one in.
    void setLinkHandler(std::function<void(const QUrl &)> handler) { m_linkHandler = handler; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /// Lays the document out at a width, unless it already is: QTextDocument lays the whole
    /// text out again whenever its width is set, even to the same value.
    void layOutAt(qreal width) const;

    QTextDocument *m_document;
    std::function<void(const QUrl &)> m_linkHandler;
    // Measures of the current text; layouts ask for the same few widths again and again.
    mutable std::optional<QSize> m_sizeHint;
    mutable std::vector<std::pair<int, int>> m_heights;
};

/// Only http and https links are opened from rendered Markdown.
bool velmoraMarkdownLinkMayOpen(const QUrl &url);

/// Text that Markdown shows as written.
QString escapedMarkdown(const QString &text);

/// Markdown with TeX formulas: Markdown text with its inline formulas set in the lines as
/// pictures in the paragraph style, block formulas centred on their own lines, 4 px apart; a
/// formula outside the renderer's subset shows its source between its dollar signs.
class VelmoraMarkdownBody : public QWidget
{
    Q_OBJECT
public:
    VelmoraMarkdownBody(QString text, bool keepLineBreaks, VelmoraMarkdownStyleSheet styleSheet,
        QWidget *parent = nullptr);

    const std::vector<VelmoraMarkdownSegment> &segments() const { return m_segments; }
    /// The inline formulas drawn, and those shown as their source.
    int inlineFormulaCount() const { return m_inlineFormulas; }
    const QStringList &fallbacks() const { return m_fallbacks; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    std::vector<VelmoraMarkdownSegment> m_segments;
    int m_inlineFormulas = 0;
    QStringList m_fallbacks;
};

} // namespace velmora
