/*
 * Renders Markdown mixed with TeX formulas. VelmoraMarkdownBody splits the text into segments and
 * puts a widget for each into a flow layout: a VelmoraMarkdownView for text, a formula view for
 * math, or a label with the source when a formula does not parse. The view paints a QTextDocument
 * itself and handles its links. Heights depend on width throughout, so the size policies ask for
 * height-for-width.
 */
#include "ui_library/velmora_widgets/markdown/velmora_markdown_math.h"

#include "ui_library/velmora_widgets/markdown/velmora_flow_layout.h"
#include "ui_library/velmora_widgets/markdown/velmora_tex.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

namespace {

/// A document that loads no resource at all: rendered Markdown never fetches an image.
class NoResourceDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // An empty variant tells QTextDocument that there is nothing to show for the resource.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

/// A block formula on its own line, centred, 8 px above and below.
class BlockMathBox : public QWidget
{
public:
    BlockMathBox(QWidget *formula, QWidget *parent) : QWidget(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 8, 0, 8);
        formula->setParent(this);
        l->addWidget(formula, 0, Qt::AlignHCenter);
    }
    // As wide as any line, so the flow gives it a line of its own.
    QSize sizeHint() const override { return {1 << 20, layout()->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // The width is ignored because a formula does not wrap.
    int heightForWidth(int) const override { return layout()->sizeHint().height(); }
};

} // namespace

// Only valid http and https URLs pass, so a relative link or a "mailto:" one does nothing when
// clicked. The scheme is lowered first to accept any letter case.
bool velmoraMarkdownLinkMayOpen(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

VelmoraMarkdownView::VelmoraMarkdownView(const QString &markdown, bool keepLineBreaks,
    const VelmoraMarkdownStyleSheet &sheet, QWidget *parent)
    : QWidget(parent), m_document(new NoResourceDocument(this))
{
    setObjectName(QStringLiteral("markdownView"));
    // Without tracking, move events arrive only while a button is held and the link cursor would
    // not appear on hover.
    setMouseTracking(true);
    m_document->setDocumentMargin(0);
    m_document->setMarkdown(keepLineBreaks ? velmoraMarkdownKeepLineBreaks(markdown) : markdown,
        QTextDocument::MarkdownDialectGitHub);
    // The style goes on after setMarkdown because it works on the document's finished content.
    applyVelmoraMarkdownStyle(*m_document, sheet);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

VelmoraMarkdownView::~VelmoraMarkdownView() = default;

QString VelmoraMarkdownView::plainText() const
{
    return m_document->toPlainText();
}

// A text width of -1 turns wrapping off, so idealWidth is the width of the longest line. Rounding
// up and adding a pixel keeps that line from wrapping through lost fractions.
QSize VelmoraMarkdownView::sizeHint() const
{
    m_document->setTextWidth(-1);
    const int ideal = int(std::ceil(m_document->idealWidth())) + 1;
    return {ideal, heightForWidth(ideal)};
}

// Leaves the shared document laid out at this width, although the method is const; sizeHint
// changes it as well.
int VelmoraMarkdownView::heightForWidth(int width) const
{
    m_document->setTextWidth(width);
    return int(std::ceil(m_document->size().height()));
}

void VelmoraMarkdownView::paintEvent(QPaintEvent *)
{
    // Size queries may have left another text width behind, so the document is laid out again at
    // the real width before drawing.
    m_document->setTextWidth(width());
    QPainter p(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    m_document->documentLayout()->draw(&p, context);
}

// The document is drawn at the widget's origin without a margin, so the mouse position serves
// directly as a document position.
void VelmoraMarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    setCursor(anchor.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void VelmoraMarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    if (anchor.isEmpty())
        return;
    const QUrl url(anchor);
    // Tested before the handler is chosen, so a custom link handler gets the same restricted set
    // of URLs as the desktop service.
    if (!velmoraMarkdownLinkMayOpen(url))
        return;
    if (m_linkHandler)
        m_linkHandler(url);
    else
        QDesktopServices::openUrl(url);
}

VelmoraMarkdownBody::VelmoraMarkdownBody(
    QString text, bool keepLineBreaks, VelmoraMarkdownStyleSheet styleSheet, QWidget *parent)
    : QWidget(parent), m_segments(splitVelmoraMarkdownSegments(text))
{
    setObjectName(QStringLiteral("velmoraMarkdownBody"));
    auto *flow = new VelmoraFlowLayout(this, 4);
    // Shows a formula that did not parse as its source, in the paragraph font and colour; the
    // callers put the dollar signs back around it.
    auto fallback = [&](const QString &shown) {
        auto *label = new QLabel(shown, this);
        label->setObjectName(QStringLiteral("mathFallback"));
        label->setFont(styleSheet.paragraph);
        label->setStyleSheet(QStringLiteral("color: %1").arg(styleSheet.text.name(QColor::HexArgb)));
        return label;
    };
    for (const VelmoraMarkdownSegment &s : m_segments) {
        switch (s.kind) {
        case VelmoraMarkdownSegment::Kind::markdown:
            // Blank text between two formulas would otherwise add an empty widget and an extra gap
            // to the line.
            if (!s.text.trimmed().isEmpty())
                flow->addWidget(new VelmoraMarkdownView(s.text, keepLineBreaks, styleSheet, this));
            break;
        case VelmoraMarkdownSegment::Kind::inlineMath:
            if (auto formula = TexFormula::parse(s.text))
                flow->addWidget(new VelmoraTexView(
                    *formula, false, styleSheet.paragraph, styleSheet.text, this));
            else
                flow->addWidget(fallback(QLatin1Char('$') + s.text + QLatin1Char('$')));
            break;
        case VelmoraMarkdownSegment::Kind::blockMath:
            // The box makes the formula fill a line of the flow, while an inline formula goes into
            // the flow directly and shares its line with text.
            if (auto formula = TexFormula::parse(s.text))
                flow->addWidget(new BlockMathBox(
                    new VelmoraTexView(*formula, true, styleSheet.paragraph, styleSheet.text, this),
                    this));
            else
                flow->addWidget(fallback(QStringLiteral("$$") + s.text + QStringLiteral("$$")));
            break;
        }
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int VelmoraMarkdownBody::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

QSize VelmoraMarkdownBody::sizeHint() const
{
    return layout()->sizeHint();
}

} // namespace velmora
