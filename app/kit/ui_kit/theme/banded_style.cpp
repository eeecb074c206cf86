#include "kit/ui_kit/theme/banded_style.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

// The band of `area` from row `top`, `rows` high or what is left of the area.
QRect bandOf(const QRect &area, int top, int rows)
{
    return QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top));
}

} // namespace

void BandedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element != PE_IndicatorCheckBox || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette &palette = option->palette;
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    const bool enabled = option->state & State_Enabled;
    // ButtonText is the theme's primary, Base the surface under the box; the empty box is drawn
    // in the text colour, faded, so it stands out from any ground the text does.
    const QColor accent = palette.color(QPalette::ButtonText);
    QColor outline = palette.color(QPalette::WindowText);
    outline.setAlphaF(0.6);
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(enabled ? 1.0 : 0.38);
    if (on || partly) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(box, 2, 2);
        QPen mark(palette.color(QPalette::Base), std::max(1.5, box.width() / 7));
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        const double w = box.width();
        const double h = box.height();
        if (partly) {
            painter->drawLine(QPointF(box.left() + w * 0.25, box.center().y()),
                QPointF(box.right() - w * 0.25, box.center().y()));
        } else {
            const QPointF points[] = {QPointF(box.left() + w * 0.22, box.top() + h * 0.52),
                QPointF(box.left() + w * 0.42, box.top() + h * 0.72),
                QPointF(box.left() + w * 0.78, box.top() + h * 0.30)};
            painter->drawPolyline(points, 3);
        }
    } else {
        painter->setPen(QPen((option->state & State_MouseOver) && enabled ? accent : outline, 1.5));
        painter->setBrush(palette.color(QPalette::Base));
        painter->drawRoundedRect(box, 2, 2);
    }
    painter->restore();
}

void BandedStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    if (element == CE_ProgressBarContents && painter) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
            bar && drawBusyBarContents(*bar, painter, widget))
            return;
    }
    if (element != CE_ProgressBarGroove || !option || !painter) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Antialiased edges reach a pixel past the groove.
    paintInBands(*painter, option->rect.adjusted(-1, -1, 1, 1), kFillBandRows,
        [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

bool BandedStyle::drawBusyBarContents(
    const QStyleOptionProgressBar &bar, QPainter *painter, const QWidget *widget) const
{
    const bool fusion = baseStyle()
        && baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    const bool busy = bar.minimum == 0 && bar.maximum == 0;
    const bool reversed = (bar.direction == Qt::RightToLeft) != bar.invertedAppearance;
    const QRect r = bar.rect;
    if (!fusion || !busy || !(bar.state & State_Horizontal) || reversed || r.width() < 3
        || r.height() < 3 || painter->worldTransform().type() > QTransform::TxTranslate)
        return false;
    // The base style keeps the bar's animation going (it repaints the bar at each step) and
    // draws into a single pixel; its stripes would be a fill of hundreds of spans, handed to
    // Qt's painting pool and waited for.
    {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&pixel);
        QProxyStyle::drawControl(CE_ProgressBarContents, &bar, &p, widget);
    }
    // The base style's bar as a full one draws the same fill and frame, without stripes.
    QStyleOptionProgressBar full = bar;
    full.maximum = 1;
    full.progress = 1;
    full.styleObject = nullptr;
    paintInBands(*painter, r.adjusted(-1, -1, 1, 1), kFillBandRows,
        [&] { QProxyStyle::drawControl(CE_ProgressBarContents, &full, painter, widget); });
    // The step of the base style's animation: a step a frame at sixty frames a second.
    int step = 0;
    if (widget)
        for (const QAbstractAnimation *animation :
            widget->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly))
            step = int(animation->currentTime() / (1000.0 / 60)) % 22;
    QColor color = bar.palette.color(QPalette::Highlight).lighter(120);
    color.setAlpha(120);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    const QImage &stripes = stripesOf(r.height(), ratio, color);
    painter->save();
    painter->translate(r.topLeft());
    painter->setClipRect(QRect(2, 2, r.width() - 3, r.height() - 3), Qt::IntersectClip);
    QBrush brush(stripes);
    brush.setTransform(QTransform::fromTranslate(step, 0));
    painter->fillRect(QRect(0, 0, r.width(), r.height()), brush);
    painter->restore();
    return true;
}

const QImage &BandedStyle::stripesOf(int height, qreal ratio, const QColor &color) const
{
    const auto key = std::make_tuple(height, ratio, color.rgba());
    if (const QImage *kept = m_stripes.find(key))
        return *kept;
    // The base style's lines, a period apart, as it draws them from the bar's left edge.
    QImage image(QSize(22, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int bottom = height - 2;
    // In bands of a few rows: a wide antialiased line has a few spans a row, and a bar a few
    // dozen rows high would make it a fill for Qt's pool.
    paintInBands(p, QRect(0, 0, 22, height), kFewBandRows, [&] {
        p.translate(0.5, 0.5);
        p.setPen(QPen(color, 9.0));
        for (int x = -height - 22; x < 22 + 22; x += 22)
            p.drawLine(x, bottom + 1, x + height, -2);
    });
    p.end();
    return m_stripes.keep(key, std::move(image));
}

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
    QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // Only a vertical bar's fills run down many rows; a horizontal one is a few rows high.
    if (control != CC_ScrollBar || !bar || !painter || !painter->device()
        || bar->orientation != Qt::Vertical || option->rect.height() <= kBandRows) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect r = option->rect;
    QStyleOptionSlider rest = *bar;
    // Fusion draws nothing of a bar but its groove outside the slider and the arrow buttons: a
    // tall bar drawn whole again in every band cost a few milliseconds a paint.
    const bool fusion = baseStyle()
        && baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    if (bar->subControls & SC_ScrollBarGroove) {
        QStyleOptionSlider groove = *bar;
        groove.subControls = SC_ScrollBarGroove;
        rest.subControls &= ~SC_ScrollBarGroove;
        const qreal ratio = painter->device()->devicePixelRatioF();
        const GrooveKey key {widget, r.size(), ratio, bar->palette.cacheKey(), int(bar->state),
            int(bar->activeSubControls), int(painter->renderHints())};
        const QImage &image = grooveOf(key, groove, widget);
        // Put down a band at a time: an image drawn more than about a hundred rows high under a
        // clip goes to the pool too.
        for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
            const QRect place = bandOf(r, top, kBandRows);
            painter->drawImage(place.topLeft(), image,
                QRect(QPoint(0, int(std::lround((top - r.top()) * ratio))), place.size() * ratio));
        }
    }
    std::vector<QRect> spans {r};
    if (fusion) {
        // The bands that meet neither the slider nor an arrow button draw nothing.
        std::vector<QRect> parts;
        for (const SubControl part :
            {SC_ScrollBarSubLine, SC_ScrollBarSlider, SC_ScrollBarAddLine}) {
            const QRect at
                = rest.subControls & part ? subControlRect(control, bar, part, widget) : QRect();
            // Antialiased edges may reach a row past a part.
            if (!at.isEmpty())
                parts.push_back(
                    r.intersected(QRect(r.left(), at.top() - 2, r.width(), at.height() + 4)));
        }
        std::sort(parts.begin(), parts.end(),
            [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        spans.clear();
        for (const QRect &part : parts) {
            if (part.isEmpty())
                continue;
            if (!spans.empty() && part.top() <= spans.back().bottom() + 1)
                spans.back().setBottom(std::max(spans.back().bottom(), part.bottom()));
            else
                spans.push_back(part);
        }
    }
    for (const QRect &span : spans)
        paintInBands(*painter, span, kBandRows,
            [&] { QProxyStyle::drawComplexControl(control, &rest, painter, widget); });
}

const QImage &BandedStyle::grooveOf(
    const GrooveKey &key, const QStyleOptionSlider &groove, const QWidget *widget) const
{
    if (const QImage *kept = m_grooves.find(key))
        return *kept;
    // The groove sets a clip of its own, so it is drawn into an image a band high and copied
    // into the whole. It begins with an opaque fill of the whole bar, so the image holds the
    // pixels drawn in place.
    const QRect r = groove.rect;
    QImage whole(r.size() * key.ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(key.ratio);
    QImage band(QSize(r.width(), kBandRows) * key.ratio, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(key.ratio);
    QPainter into(&whole);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
        const QRect place = bandOf(r, top, kBandRows);
        band.fill(Qt::transparent);
        QPainter p(&band);
        p.setRenderHints(QPainter::RenderHints(key.hints));
        p.translate(-r.left(), -top);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &groove, &p, widget);
        p.end();
        into.drawImage(QPoint(0, top - r.top()), band, QRect(QPoint(), place.size() * key.ratio));
    }
    into.end();
    return m_grooves.keep(key, std::move(whole));
}

BandedItemEffect::BandedItemEffect(int rows, QObject *parent)
    : QGraphicsEffect(parent), m_rows(std::max(1, rows))
{
}

void BandedItemEffect::draw(QPainter *painter)
{
    const QTransform transform = painter->worldTransform();
    // Antialiased edges reach a pixel past the bounding rect.
    const QRect area = transform.mapRect(sourceBoundingRect(Qt::LogicalCoordinates))
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1);
    if (transform.type() > QTransform::TxTranslate || area.height() <= m_rows) {
        drawSource(painter);
        return;
    }
    // Bands of whole device rows, so each pixel is drawn by exactly one band.
    painter->save();
    painter->resetTransform();
    paintInBands(*painter, area, m_rows, [&] {
        painter->setWorldTransform(transform);
        drawSource(painter);
    });
    painter->restore();
}

void paintInBands(
    QPainter &painter, const QRect &area, int rows, const std::function<void()> &paint)
{
    rows = std::max(1, rows);
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        painter.save();
        painter.setClipRect(bandOf(area, top, rows), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

void installBandedStyle()
{
    static bool installed = false;
    if (installed || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    installed = true;
    // Over the style in force (a -style argument included), made anew: the old one is deleted.
    QApplication::setStyle(new BandedStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace velmora

#include "moc_banded_style.cpp"
