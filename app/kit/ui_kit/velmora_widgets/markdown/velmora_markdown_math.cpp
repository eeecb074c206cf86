/*
 * Renders Markdown with TeX formulas as a column of widgets. The body splits its text into
 * segments and gathers Markdown and inline formulas into a run, which becomes one document view; a
 * block formula closes the run and gets its own box. Inline formulas are painted to images that
 * the view registers in its document under the names used in the run. A view has one document for
 * measuring, painting and hit testing, so its layout width is set before each use.
 */
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"

#include "kit/ui_kit/velmora_widgets/markdown/velmora_tex.h"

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
    // QTextDocument looks among resources added with addResource before it asks here, so formula
    // pictures still appear while any other image comes back empty.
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
        l->addWidget(formula, 0, Qt::AlignHCenter);
    }
};

} // namespace

bool velmoraMarkdownLinkMayOpen(const QUrl &url)
{
    // A relative link has an empty scheme and is refused, as are "file:" and "mailto:".
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

VelmoraMarkdownView::VelmoraMarkdownView(const QString &markdown, bool keepLineBreaks,
    const VelmoraMarkdownStyleSheet &sheet, QWidget *parent,
    const std::vector<std::pair<QString, QImage>> &images)
    : QWidget(parent), m_document(new NoResourceDocument(this))
{

    setObjectName(QStringLiteral("markdownView"));
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change over a link.
    setMouseTracking(true);
    m_document->setDocumentMargin(0);
    m_document->setMarkdown(keepLineBreaks ? velmoraMarkdownKeepLineBreaks(markdown) : markdown,
        QTextDocument::MarkdownDialectGitHub);
    // After setMarkdown, which clears the document's resources.
    for (const auto &[name, image] : images)
        m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    applyVelmoraMarkdownStyle(*m_document, sheet);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Connected after the text is set and styled. Any later change to the document drops the
    // cached measures, which would otherwise describe the old text.
    connect(m_document, &QTextDocument::contentsChanged, this, [this] {
        m_sizeHint.reset();
        m_heights.clear();
        updateGeometry();
    });
}

VelmoraMarkdownView::~VelmoraMarkdownView() = default;

QString VelmoraMarkdownView::plainText() const
{
    return m_document->toPlainText();
}

void VelmoraMarkdownView::layOutAt(qreal width) const
{
    if (m_document->textWidth() != width)
        m_document->setTextWidth(width);
}

QSize VelmoraMarkdownView::sizeHint() const
{
    if (!m_sizeHint) {
        // Unwrapped, the text is as tall as at its ideal width, where nothing wraps either.
        layOutAt(-1);
        // Rounded up with one pixel to spare, so an ideal width of 120.3 gives 122 and the last
        // word is not wrapped by rounding.
        const int ideal = int(std::ceil(m_document->idealWidth())) + 1;
        m_sizeHint = QSize(ideal, int(std::ceil(m_document->size().height())));
    }
    return *m_sizeHint;
}

int VelmoraMarkdownView::heightForWidth(int width) const
{
    // A hit returns without touching the layout, so the document may still be set at another width
    // afterwards.
    for (const auto &[w, h] : m_heights)
        if (w == width)
            return h;
    layOutAt(width);
    const int height = int(std::ceil(m_document->size().height()));
    // Holds at most four widths; the one measured first goes first.
    if (m_heights.size() >= 4)
        m_heights.erase(m_heights.begin());
    m_heights.emplace_back(width, height);
    return height;
}

void VelmoraMarkdownView::paintEvent(QPaintEvent *)
{
    // Measuring may have left the shared document at another width. Painting and both mouse
    // handlers restore the widget's own width first, so links are found where they were drawn.
    layOutAt(width());
    QPainter p(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    m_document->documentLayout()->draw(&p, context);
}

void VelmoraMarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    layOutAt(width());
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    setCursor(anchor.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void VelmoraMarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    layOutAt(width());
    const QString anchor = m_document->documentLayout()->anchorAt(event->position());
    if (anchor.isEmpty())
        return;
    const QUrl url(anchor);
    // Checked ahead of the handler as well, so a handler is never given a link of another scheme.
    if (!velmoraMarkdownLinkMayOpen(url))
        return;
    if (m_linkHandler)
        m_linkHandler(url);
    else
        QDesktopServices::openUrl(url);
}

namespace {

/// The formula drawn on a transparent picture at twice the pixel density.
QImage formulaImage(const TexFormula &formula, const QFont &font, const QColor &color)
{
    const TexFormula::Box box = formula.measure(font, false);
    const double ratio = 2.0;
    // Leaves 1 px around the formula. A box 40 wide with ascent 10 and descent 4 gives 42 by 16,
    // stored as 84 by 32 pixels.
    QImage image(QSize(int(std::ceil(box.width + 2) * ratio),
                     int(std::ceil(box.ascent + box.descent + 2) * ratio)),
        QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the painting below works in the undoubled coordinates.
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so it must be filled before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    // The formula is placed by its baseline, which lies one ascent below the top margin.
    formula.paint(p, QPointF(1, 1 + box.ascent), font, false);
    return image;
}

} // namespace

QString escapedMarkdown(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Markdown shows a punctuation mark after a backslash as itself, so "$x_1$" is written
        // "\$x\_1\$" and the underscore cannot start emphasis.
        if (QStringLiteral("\\`*_{}[]()#+-.!$|<>~").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

VelmoraMarkdownBody::VelmoraMarkdownBody(
    QString text, bool keepLineBreaks, VelmoraMarkdownStyleSheet styleSheet, QWidget *parent)
    : QWidget(parent), m_segments(splitVelmoraMarkdownSegments(text))
{
    setObjectName(QStringLiteral("velmoraMarkdownBody"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // A run of Markdown and inline formulas is one document, so the formulas sit in its lines.
    QString run;
    std::vector<std::pair<QString, QImage>> images;
    // Turns the run so far into a view below the earlier widgets. A blank run adds none, and the
    // pictures are cleared with the text that names them.
    auto flush = [&] {
        if (!run.trimmed().isEmpty())
            layout->addWidget(
                new VelmoraMarkdownView(run, keepLineBreaks, styleSheet, this, images));
        run.clear();
        images.clear();
    };
    auto fallbackLabel = [&](const QString &shown) {
        auto *label = new QLabel(shown, this);
        label->setObjectName(QStringLiteral("mathFallback"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(styleSheet.paragraph);
        label->setStyleSheet(
            QStringLiteral("color: %1").arg(styleSheet.text.name(QColor::HexArgb)));
        return label;
    };
    for (const VelmoraMarkdownSegment &s : m_segments) {
        switch (s.kind) {
        case VelmoraMarkdownSegment::Kind::markdown:
            run += s.text;
            break;
        case VelmoraMarkdownSegment::Kind::inlineMath:
            if (auto formula = TexFormula::parse(s.text)) {
                // The counter numbers only formulas that parse, so names are unique within the
                // body and start at "velmora-math:0".
                const QString name = QStringLiteral("velmora-math:%1").arg(m_inlineFormulas++);
                images.emplace_back(
                    name, formulaImage(*formula, styleSheet.paragraph, styleSheet.text));
                run += QStringLiteral("![math](%1)")
                           .arg(name); // an image without alt text is dropped
            } else {
                m_fallbacks << QLatin1Char('$') + s.text + QLatin1Char('$');
                run += escapedMarkdown(m_fallbacks.back());
            }
            break;
        case VelmoraMarkdownSegment::Kind::blockMath:
            // Text before the formula must enter the layout first. "a $$y$$ b" gives a view, a
            // formula box and another view, in that order.
            flush();
            if (auto formula = TexFormula::parse(s.text)) {
                layout->addWidget(new BlockMathBox(
                    new VelmoraTexView(*formula, true, styleSheet.paragraph, styleSheet.text, this),
                    this));
            } else {
                m_fallbacks << QStringLiteral("$$") + s.text + QStringLiteral("$$");
                layout->addWidget(fallbackLabel(m_fallbacks.back()));
            }
            break;
        }
    }
    // Text after the last block formula, or the whole text when there is none, is still waiting in
    // the run.
    flush();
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

#include "moc_velmora_markdown_math.cpp"
