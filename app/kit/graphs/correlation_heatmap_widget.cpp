/*
 * Paints a square grid of coefficients with row and column names, and answers tooltip requests for
 * its cells. Painting and hit testing both take their positions from cellRect, so they agree at
 * each size. A pair without a coefficient travels as NaN from valueAt, which the painter shows as
 * a dash and the tooltip code turns into an empty text. heightForWidth adds up the same vertical
 * bands for a width the widget may not have yet.
 */
#include "kit/graphs/correlation_heatmap_widget.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "kit/graphs/correlation_heatmap_geometry.h"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace velmora {

namespace {
// Pixel heights of the bands stacked above and below the grid; kPadding also applies at the sides.
// cellRect, heightForWidth and paintEvent all build on them, so a change moves all three together.
constexpr double kPadding = 12, kTitle = 24, kLabelHeight = 40, kLegend = 28;
}

CorrelationHeatmapWidget::CorrelationHeatmapWidget(
    CorrelationMatrix matrix, QStringList names, bool dark, QWidget *parent)
    : QWidget(parent), m_matrix(std::move(matrix)), m_names(std::move(names)), m_dark(dark)
{
    setObjectName(QStringLiteral("correlationHeatmap"));
    setMouseTracking(true);
}

double CorrelationHeatmapWidget::cellSide() const
{
    return heatmapCellSide(width() - 2 * kPadding, int(m_names.size()));
}

QRectF CorrelationHeatmapWidget::cellRect(int row, int column) const
{
    const double s = cellSide();
    // The row names take up the first column, hence column + 1. With 3 names at width 400 the side
    // is 64, so cell (0, 0) starts at x = 12 + 64 = 76 and y = 12 + 24 + 40 = 76.
    return {kPadding + s * (column + 1), kPadding + kTitle + kLabelHeight + s * row, s, s};
}

double CorrelationHeatmapWidget::valueAt(int row, int column) const
{
    // Both indexes must lie within m_names. An absent pair becomes NaN, which keeps it distinct
    // from a real coefficient of 0.
    return m_matrix.at(m_names[row], m_names[column])
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

QString CorrelationHeatmapWidget::tooltipAt(const QPoint &pos) const
{
    // QRectF::contains includes the edges, so a point on a shared border goes to the first cell in
    // row order.
    for (int r = 0; r < m_names.size(); ++r)
        for (int c = 0; c < m_names.size(); ++c)
            if (cellRect(r, c).contains(pos)) {
                const double v = valueAt(r, c);
                return std::isnan(v) ? QString() : correlationTooltip(m_names[r], m_names[c], v);
            }
    return {};
}

QSize CorrelationHeatmapWidget::sizeHint() const
{
    return {400, heightForWidth(400)};
}

int CorrelationHeatmapWidget::heightForWidth(int width) const
{
    // The same test picks the message in paintEvent; the two must stay alike, or the message would
    // be drawn in a full-height widget.
    if (m_names.isEmpty() || !m_matrix.isNotEmpty())
        return 64; // the framed "No correlation data available"
    const double s = heatmapCellSide(width - 2 * kPadding, int(m_names.size()));
    // With 3 names at width 400: 24 padding + 24 title + 40 labels + 192 grid + 28 legend = 308.
    // Rounding up keeps a fractional side from cutting off the last pixel row.
    return int(std::ceil(2 * kPadding + kTitle + kLabelHeight + s * m_names.size() + kLegend));
}

bool CorrelationHeatmapWidget::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const QString text = tooltipAt(help->pos());
        // An empty text has to hide the tooltip actively, or the one from the previous cell could
        // stay up over a gap or a dash.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

void CorrelationHeatmapWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = m_dark ? QColor(Qt::white) : QColor(Qt::black);
    const QColor frame = m_dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30);
    p.setPen(QPen(frame, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px line on pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont bold = font();
    bold.setBold(true);
    if (m_names.isEmpty() || !m_matrix.isNotEmpty()) {
        QFont italic = font();
        italic.setItalic(true);
        p.setFont(italic);
        p.setPen(text);
        p.drawText(rect(), Qt::AlignCenter, tx(l10n::correlationNoData));
        return;
    }
    p.setFont(bold);
    p.setPen(text);
    p.drawText(QRectF(kPadding, kPadding, width() - 2 * kPadding, kTitle),
        Qt::AlignLeft | Qt::AlignVCenter, tx(l10n::correlationTitle));
    const double s = cellSide();
    const int n = int(m_names.size());
    QFont label = bold;
    label.setPixelSize(10);
    p.setFont(label);
    for (int i = 0; i < n; ++i) {
        const QString name = heatmapLabel(m_names[i]);
        // Column names sit one side further right to match the cells, while row names fill the
        // square left of their row.
        p.drawText(QRectF(kPadding + s * (i + 1), kPadding + kTitle, s, kLabelHeight),
            Qt::AlignCenter | Qt::TextWordWrap, name);
        p.drawText(
            QRectF(kPadding, cellRect(i, 0).top(), s, s), Qt::AlignCenter | Qt::TextWordWrap, name);
    }
    QFont value = bold;
    // Small cells get smaller digits: 10 names at width 400 give a side of 32 and so 9 pt.
    value.setPointSizeF(s < 40 ? 9 : font().pointSizeF());
    p.setFont(value);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const double v = valueAt(r, c);
            // Shrinking by 1 px on each side leaves a 2 px gap between neighbours. Tooltips still
            // use the full cell, so the gaps respond too.
            const QRectF cell = cellRect(r, c).adjusted(1, 1, -1, -1);
            const QColor bg = correlationColor(v, m_dark);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(cell, 3, 3);
            if (std::isnan(v)) {
                QColor faded = text;
                faded.setAlphaF(0.4f);
                p.setPen(faded);
                p.drawText(cell, Qt::AlignCenter, QStringLiteral("-"));
            } else {
                p.setPen(correlationTextColor(bg));
                p.drawText(cell, Qt::AlignCenter, decimalText(v, 2));
            }
        }
    // The bar starts 8 below the last row and is 12 high, which fits in the 28 that kLegend
    // reserves.
    const double y = cellRect(n - 1, 0).bottom() + 8;
    p.setFont(font());
    p.setPen(text);
    p.drawText(QRectF(kPadding, y, 20, 12), Qt::AlignCenter, QStringLiteral("-1"));
    QLinearGradient gradient(kPadding + 24, 0, kPadding + 144, 0);
    // Maps -1..1 onto the gradient's 0..1, so -0.5 lands at 0.25. Without the stop at 0 the bar
    // would blend from blue to red and miss the base colour in the middle.
    for (double stop : {-1.0, -0.5, 0.0, 0.5, 1.0})
        gradient.setColorAt((stop + 1) / 2, correlationColor(stop, m_dark));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRect(QRectF(kPadding + 24, y, 120, 12));
    p.setPen(text);
    p.drawText(QRectF(kPadding + 148, y, 20, 12), Qt::AlignCenter, QStringLiteral("+1"));
}

} // namespace velmora

#include "moc_correlation_heatmap_widget.cpp"
