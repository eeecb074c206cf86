#include "kit/ui_kit/theme/banded_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace velmora {

namespace {

// The band of `area` from row `top`, `rows` high or what is left of the area.
QRect bandOf(const QRect &area, int top, int rows)
{
    return QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top));
}

} // namespace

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
    if (bar->subControls & SC_ScrollBarGroove) {
        // The groove sets a clip of its own, so it goes into an image a band high. It begins
        // with an opaque fill of the whole bar, so the image holds the pixels drawn in place.
        QStyleOptionSlider groove = *bar;
        groove.subControls = SC_ScrollBarGroove;
        rest.subControls &= ~SC_ScrollBarGroove;
        const qreal ratio = painter->device()->devicePixelRatioF();
        QImage band(QSize(r.width(), kBandRows) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
            const QRect place = bandOf(r, top, kBandRows);
            band.fill(Qt::transparent);
            QPainter p(&band);
            p.setRenderHints(painter->renderHints());
            p.translate(-r.left(), -top);
            QProxyStyle::drawComplexControl(control, &groove, &p, widget);
            p.end();
            painter->drawImage(place.topLeft(), band, QRect(QPoint(), place.size() * ratio));
        }
    }
    paintInBands(*painter, r, kBandRows,
        [&] { QProxyStyle::drawComplexControl(control, &rest, painter, widget); });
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
