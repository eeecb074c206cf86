/*
 * Renders a laid-out chart into one or two transparent images, in the order background items,
 * series, foreground items. Plain items go through a visitor with one overload per item kind,
 * while each series is decimated to the plot's device pixel columns, clipped and stroked. Text is
 * measured and drawn from the same box, so a layout computed beforehand matches the painted
 * result. Nothing is kept between calls. A picture bound for another thread goes through
 * withOwnFonts first, then through renderChartPicture.
 */
#include "kit/ui_kit/chart_painter/chart_picture.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velmora::chart {

// The height is the font's line height and does not depend on the text, so an empty string has
// zero width but a full line's height.
QSizeF textSize(const QFont &font, const QString &text)
{
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

namespace {

// Places the box so that the item's anchor point falls on (0, 0). A 40 by 10 text centred both
// ways gets its top left at (-20, -5). With no right, bottom or centre flag the offset stays 0,
// which is left and top alignment.
QRectF boxAtOrigin(const TextItem &item)
{
    const QSizeF size = textSize(item.font, item.text);
    double left = 0, top = 0;
    if (item.align & Qt::AlignRight)
        left = -size.width();
    else if (item.align & Qt::AlignHCenter)
        left = -size.width() / 2;
    if (item.align & Qt::AlignBottom)
        top = -size.height();
    else if (item.align & Qt::AlignVCenter)
        top = -size.height() / 2;
    return QRectF(QPointF(left, top), size);
}

// Visitor for ChartItem: a new alternative in the variant needs an overload here or std::visit
// does not compile. Pens and brushes set here may stay on the painter, so each overload sets the
// ones its shape uses.
struct ItemPainter
{
    QPainter &p;
    void operator()(const RectItem &r) const
    {
        p.setPen(r.pen);
        p.setBrush(r.brush);
        if (r.radius > 0)
            p.drawRoundedRect(r.rect, r.radius, r.radius);
        else
            p.drawRect(r.rect);
    }
    void operator()(const LineItem &l) const
    {
        p.setPen(l.pen);
        p.drawLine(l.line);
    }
    void operator()(const EllipseItem &e) const
    {
        p.setPen(e.pen);
        p.setBrush(e.brush);
        p.drawEllipse(e.rect);
    }
    void operator()(const PolyItem &poly) const
    {
        if (poly.points.size() < 2)
            return;
        if (!poly.clip.isEmpty()) {
            p.save();
            // Intersecting narrows a clip the caller has already set instead of replacing it; the
            // save above lets the restore below bring the old one back.
            p.setClipRect(poly.clip, Qt::IntersectClip);
        }
        p.setPen(poly.pen);
        if (poly.closed) {
            p.setBrush(poly.brush);
            p.drawPolygon(poly.points.data(), int(poly.points.size()));
        } else {
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(poly.points.data(), int(poly.points.size()));
        }
        if (!poly.clip.isEmpty())
            p.restore();
    }
    void operator()(const TextItem &t) const
    {
        if (t.text.isEmpty())
            return;
        p.save();
        // Moving to the anchor before rotating makes the text turn around its anchor point, not
        // around the painter's origin.
        p.translate(t.at);
        if (t.rotation != 0)
            p.rotate(t.rotation);
        p.setFont(t.font);
        p.setPen(t.color);
        const QRectF box = boxAtOrigin(t);
        // drawText at a point takes the baseline, so the ascent is added to the top of the box.
        p.drawText(QPointF(box.left(), box.top() + QFontMetricsF(t.font).ascent()), t.text);
        p.restore();
    }
};

} // namespace

QRectF textBox(const TextItem &item)
{
    return boxAtOrigin(item).translated(item.at);
}

// Applies the same translate and rotate order as the text painting, then takes the upright bounds.
// A 40 by 10 text aligned left and top at (100, 50) and turned by 90 degrees covers x 90 to 100
// and y 50 to 90.
QRectF drawnTextBox(const TextItem &item)
{
    QTransform turn;
    turn.translate(item.at.x(), item.at.y());
    turn.rotate(item.rotation);
    return turn.mapRect(boxAtOrigin(item));
}

void paintItem(QPainter &painter, const ChartItem &item)
{
    std::visit(ItemPainter {painter}, item);
}

void paintItems(QPainter &painter, const std::vector<ChartItem> &items)
{
    for (const ChartItem &item : items)
        paintItem(painter, item);
}

namespace {

/// The runs as separate segments under a square-capped pen: the raster engine rasterises those
/// one by one, where a wide polyline is first stroked into one large outline (twenty times the
/// time for a long series).
void strokeRuns(
    QPainter &painter, const ChartMapping &m, const std::vector<Polyline> &pieces, const QPen &pen)
{
    QPen square = pen;
    // The square cap extends each segment by half the pen's width, which covers the notches where
    // separately drawn segments meet at an angle.
    square.setCapStyle(Qt::SquareCap);
    painter.setPen(square);
    painter.setBrush(Qt::NoBrush);
    // Segments of all pieces are gathered for a single drawLines call. No segment links one piece
    // to the next, so the breaks between pieces stay open.
    std::vector<QLineF> lines;
    for (const Polyline &piece : pieces) {
        // A piece of one point has no segment and would vanish, so it is drawn as a dot of the
        // pen's width. Pieces must not be empty, since front() is read.
        if (piece.size() == 1) {
            painter.drawPoint(m.toPx(piece.front().x(), piece.front().y()));
            continue;
        }
        QPointF last = m.toPx(piece.front().x(), piece.front().y());
        for (std::size_t i = 1; i < piece.size(); ++i) {
            const QPointF next = m.toPx(piece[i].x(), piece[i].y());
            lines.emplace_back(last, next);
            last = next;
        }
    }
    if (!lines.empty())
        painter.drawLines(lines.data(), int(lines.size()));
}

} // namespace

// Draws nothing for a series without data, with an axis index outside the mappings, or with an
// invalid mapping. The painter's state is restored at the end, so the clip does not leak into the
// next series.
void paintSeries(QPainter &painter, const ChartPicture &picture, const SeriesItem &series)
{
    if (!series.data || series.axis < 0 || std::size_t(series.axis) >= picture.mappings.size())
        return;
    const ChartMapping &m = picture.mappings[std::size_t(series.axis)];
    if (!m.isValid())
        return;
    const SeriesData &d = *series.data;
    const qreal dpr = std::max<qreal>(1, picture.devicePixelRatio);
    // Counted in device pixels and rounded up: a plot 300.2 wide at ratio 2 gives 601 columns.
    const int columns = std::max(1, int(std::ceil(m.plot.width() * dpr)));
    const std::vector<Polyline> pieces
        = decimateToColumns(d.x, d.y, m.xMin, m.xMax, columns, series.maxPieces);
    painter.save();
    // A little room beyond the plot for the pen's ends at the edges.
    const QRectF clip = m.plot.adjusted(-1, -1, 1, 1);
    painter.setClipRect(clip);
    const QColor color = series.pen.color();
    if (color.alpha() < 255) {
        // Segments overlap at their ends: a translucent line is drawn opaque on a layer of its
        // own and laid on at its alpha, so the joints are not darker.
        const QRect area = clip.toAlignedRect();
        QImage layer(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the layer is drawn. The translation lets
            // the mapping's plot coordinates land on a layer whose origin is the clip area's
            // corner.
            QPainter lp(&layer);
            lp.setRenderHints(painter.renderHints());
            lp.translate(-area.topLeft());
            QPen opaque = series.pen;
            QColor solid = color;
            solid.setAlpha(255);
            opaque.setColor(solid);
            strokeRuns(lp, m, pieces, opaque);
        }
        painter.save();
        // Multiplying keeps an opacity the caller has already set on the painter.
        painter.setOpacity(painter.opacity() * color.alphaF());
        painter.drawImage(area.topLeft(), layer);
        painter.restore();
    } else {
        strokeRuns(painter, m, pieces, series.pen);
    }
    if (series.markerDiameter > 0) {
        // Markers only while the points in view are few enough to tell apart.
        const auto lo = std::lower_bound(d.x.begin(), d.x.end(), m.xMin);
        const auto hi = std::upper_bound(d.x.begin(), d.x.end(), m.xMax);
        if (std::size_t(hi - lo) <= series.maxMarkerPoints) {
            const double r = series.markerDiameter / 2;
            painter.setPen(QPen(color, 1));
            painter.setBrush(color);
            for (auto it = lo; it != hi; ++it) {
                // The x position doubles as the index into y, so y must be at least as long as x.
                const double y = d.y[std::size_t(it - d.x.begin())];
                if (!std::isfinite(y))
                    continue;
                painter.drawEllipse(m.toPx(*it, y), r, r);
            }
        }
    }
    painter.restore();
}

// Copying a QFont shares its internals, so each font is rebuilt from its text form instead. Items
// with equal fonts get the same rebuilt one. Series points stay shared through their const pointer
// and are not copied.
ChartPicture withOwnFonts(const ChartPicture &picture)
{
    ChartPicture out = picture;
    std::vector<std::pair<QString, QFont>> made;
    auto own = [&](QFont &font) {
        const QString key = font.toString();
        for (const auto &[k, f] : made)
            if (k == key) {
                font = f;
                return;
            }
        QFont fresh;
        fresh.fromString(key);
        made.emplace_back(key, fresh);
        font = fresh;
    };
    for (auto *items : {&out.under, &out.over})
        for (ChartItem &item : *items)
            if (auto *text = std::get_if<TextItem>(&item))
                own(text->font);
    return out;
}

ChartImages renderChartPicture(const ChartPicture &picture)
{
    ChartImages images;
    const qreal dpr = std::max<qreal>(1, picture.devicePixelRatio);
    // Rounded up so a fractional last column or row is kept: 101 at ratio 1.5 gives 152 pixels.
    // The minimum of 1 keeps the image valid for an empty size.
    const QSize pixels(std::max(1, int(std::ceil(picture.size.width() * dpr))),
        std::max(1, int(std::ceil(picture.size.height() * dpr))));
    auto blank = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        // A new QImage has uninitialised pixels, so it must be cleared before painting.
        image.fill(Qt::transparent);
        return image;
    };
    images.under = blank();
    {
        // The scope ends the painter before the image is returned.
        QPainter p(&images.under);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintItems(p, picture.under);
        if (!picture.split) {
            for (const SeriesItem &s : picture.series)
                paintSeries(p, picture, s);
            paintItems(p, picture.over);
        }
    }
    // Both images have the same pixel size and ratio, so drawn at the same origin they line up.
    if (picture.split) {
        images.over = blank();
        QPainter p(&images.over);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (const SeriesItem &s : picture.series)
            paintSeries(p, picture, s);
        paintItems(p, picture.over);
    }
    return images;
}

} // namespace velmora::chart
