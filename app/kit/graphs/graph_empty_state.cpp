/*
 * Shows a short hint under an icon, the two centred as one block. The icon is a child widget and
 * the text is painted, so both are placed from textRect: resizeEvent works upwards from it to the
 * icon, and paintEvent works downwards through the lines. The wrapped lines are not stored but
 * computed from the current text, font and width whenever they are needed.
 */
#include "kit/graphs/graph_empty_state.h"

#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/utils/ui_language.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace velmora {

namespace {
constexpr double kEmptyPadding = 8, kEmptyGap = 8;
}

double graphEmptyIconSide(double height)
{
    // Heights up to 100 give 40 and heights from 200 give 80; in between, 144 gives 57.6.
    return std::clamp(height * 0.4, 40.0, 80.0);
}

QStringList graphEmptyTextLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        // createLine returns an invalid line once the text is used up, which ends the loop for
        // texts shorter than the limit.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line holds, so it must be set before textLength is
        // read.
        line.setLineWidth(width);
        // With maxLines 3 this is reached at the third line. It takes everything from there on,
        // with line breaks folded into spaces, and elidedText leaves it whole if it fits.
        if (int(out.size()) == maxLines - 1) {
            // The last allowed line takes the rest, cut to fit.
            const QString rest = text.mid(line.textStart());
            out << QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        out << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

GraphEmptyState::GraphEmptyState(QString text, QWidget *parent)
    : QWidget(parent), m_text(retranslatedText(text)),
      m_icon(new VelmoraIconSvg(VelmoraSvgVariant::bike, this))
{
    setObjectName(QStringLiteral("graphEmptyState"));
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The text is painted, so a switch of language reaches it only here.
    onUiLanguageChange(this, [this] {
        m_text = retranslatedText(m_text);
        updateGeometry();
        update();
    });
}

QStringList GraphEmptyState::shownLines() const
{
    return graphEmptyTextLines(m_text, font(), width() - 2 * kEmptyPadding);
}

QSize GraphEmptyState::sizeHint() const
{
    return {240, 160};
}

QSize GraphEmptyState::minimumSizeHint() const
{
    // Room for the smallest icon, the gap, one line of text and the padding above and below.
    return {80, int(40 + kEmptyGap + QFontMetricsF(font()).lineSpacing() + 2 * kEmptyPadding)};
}

QRectF GraphEmptyState::textRect() const
{
    const double side = graphEmptyIconSide(height() - 2 * kEmptyPadding);
    const QFontMetricsF fm(font());
    // An empty text still counts as one line, so the block keeps its height.
    const double textHeight = fm.lineSpacing() * std::max<qsizetype>(1, shownLines().size());
    // At height 160 with one 16 px line, the icon side is 57.6 and the top is (160 - 57.6 - 8 -
    // 16) / 2 = 39.2. If the block is too tall, the top stays at the padding and the excess runs
    // off the bottom.
    const double top = std::max(kEmptyPadding, (height() - side - kEmptyGap - textHeight) / 2);
    return {kEmptyPadding, top + side + kEmptyGap, width() - 2 * kEmptyPadding, textHeight};
}

void GraphEmptyState::resizeEvent(QResizeEvent *)
{
    const int side = int(graphEmptyIconSide(height() - 2 * kEmptyPadding));
    const QRectF text = textRect();
    // Goes back up from the text by the gap and the icon's side, so the icon follows when more
    // lines push the block higher.
    m_icon->setGeometry((width() - side) / 2, int(text.top() - kEmptyGap - side), side, side);
}

void GraphEmptyState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF fm(font());
    QRectF line = textRect();
    // The rectangle is cut to one line and then stepped down, as each wrapped line is drawn and
    // centred separately.
    line.setHeight(fm.lineSpacing());
    for (const QString &text : shownLines()) {
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop, text);
        line.translate(0, fm.lineSpacing());
    }
}

} // namespace velmora

#include "moc_graph_empty_state.cpp"
