#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace velmora {

/// A colour as the picker holds it: hue 0..360, saturation and value 0..1. Kept apart from
/// QColor so a grey keeps the hue the user chose.
struct HsvValue
{
    double hue = 0;
    double saturation = 0;
    double value = 0;

    static HsvValue fromColor(const QColor &color);
    /// Always opaque: the picker has no alpha.
    QColor toColor() const;
    bool operator==(const HsvValue &) const = default;
};

/// The picker's parts inside its size: the saturation–value square and the hue bar below it,
/// then the read-outs. At most 300 × 300; a narrower window narrows the square.
struct HsvPickerLayout
{
    QRectF square;
    QRectF hueBar;
    QRectF readouts;
};
inline constexpr double kHsvPickerMaxPx = 300;
HsvPickerLayout hsvPickerLayout(QSizeF size);

/// Saturation from x and value from y (top is 1) of a point in the square, clamped.
HsvValue hsvAtSquarePoint(const HsvValue &current, QRectF square, QPointF point);
/// Hue from x along the bar, clamped to 0..360.
HsvValue hsvAtHuePoint(const HsvValue &current, QRectF bar, QPointF point);
/// Where the markers sit.
QPointF squareMarker(const HsvValue &hsv, QRectF square);
double hueMarkerX(const HsvValue &hsv, QRectF bar);

/// "RGB 33, 150, 243", "HSV 207°, 86%, 95%", "HSL 207°, 90%, 54%".
QString rgbReadout(const QColor &color);
QString hsvReadout(const HsvValue &hsv);
QString hslReadout(const QColor &color);

} // namespace velmora
