/*
 * Holds the picker's arithmetic without any widget: conversion to and from QColor, the split of a
 * size into parts, and the mapping between points and HSV components in both directions. The
 * marker functions invert the point functions, so a marker lands where the user pressed, within
 * the edges.
 */
#include "views/tags/hsv_color_picker_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kHueBarHeight = 14;
constexpr double kGap = 10;
constexpr double kReadoutsHeight = 54;

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

int percent(double fraction)
{
    return int(std::lround(fraction * 100));
}

} // namespace

HsvValue HsvValue::fromColor(const QColor &color)
{
    const QColor hsv = color.toHsv();
    HsvValue out;
    // Qt reports a hue of -1 for greys; the floor turns that into 0 instead of -360.
    out.hue = std::max(0.0, double(hsv.hsvHueF())) * 360.0;
    out.saturation = double(hsv.hsvSaturationF());
    out.value = double(hsv.valueF());
    return out;
}

QColor HsvValue::toColor() const
{
    return QColor::fromHsvF(float(std::clamp(hue, 0.0, 359.999) / 360.0),
        float(clamp01(saturation)), float(clamp01(value)), 1.0f)
        .toRgb();
}

HsvPickerLayout hsvPickerLayout(QSizeF size)
{
    const double width = std::clamp(size.width(), 0.0, kHsvPickerMaxPx);
    const double height = std::clamp(size.height(), 0.0, kHsvPickerMaxPx);
    // At the full 300 px this leaves 300 - 10 - 14 - 10 - 54 = 212 px. Below 88 px the difference
    // is negative and the square becomes empty.
    const double squareHeight
        = std::max(0.0, height - kGap - kHueBarHeight - kGap - kReadoutsHeight);
    HsvPickerLayout layout;
    layout.square = QRectF(0, 0, width, squareHeight);
    layout.hueBar = QRectF(0, squareHeight + kGap, width, kHueBarHeight);
    layout.readouts = QRectF(0, layout.hueBar.bottom() + kGap, width, kReadoutsHeight);
    return layout;
}

HsvValue hsvAtSquarePoint(const HsvValue &current, QRectF square, QPointF point)
{
    HsvValue out = current;
    // An empty side gives nothing to divide by, so its component keeps the current value. In a 300
    // × 212 square, the point (75, 53) gives saturation 0.25 and value 0.75.
    if (square.width() > 0)
        out.saturation = clamp01((point.x() - square.left()) / square.width());
    if (square.height() > 0)
        out.value = clamp01(1.0 - (point.y() - square.top()) / square.height());
    return out;
}

HsvValue hsvAtHuePoint(const HsvValue &current, QRectF bar, QPointF point)
{
    HsvValue out = current;
    if (bar.width() > 0)
        out.hue = clamp01((point.x() - bar.left()) / bar.width()) * 360.0;
    return out;
}

QPointF squareMarker(const HsvValue &hsv, QRectF square)
{
    return {square.left() + clamp01(hsv.saturation) * square.width(),
        square.top() + (1.0 - clamp01(hsv.value)) * square.height()};
}

double hueMarkerX(const HsvValue &hsv, QRectF bar)
{
    return bar.left() + std::clamp(hsv.hue / 360.0, 0.0, 1.0) * bar.width();
}

QString rgbReadout(const QColor &color)
{
    return QStringLiteral("RGB %1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString hsvReadout(const HsvValue &hsv)
{
    // Rounding can give 360, as for a hue of 359.6; the modulo shows that as 0°.
    return QStringLiteral("HSV %1°, %2%, %3%")
        .arg(int(std::lround(hsv.hue)) % 360)
        .arg(percent(hsv.saturation))
        .arg(percent(hsv.value));
}

QString hslReadout(const QColor &color)
{
    const QColor hsl = color.toHsl();
    return QStringLiteral("HSL %1°, %2%, %3%")
        .arg(int(std::lround(std::max(0.0, double(hsl.hslHueF())) * 360)) % 360)
        .arg(percent(hsl.hslSaturationF()))
        .arg(percent(hsl.lightnessF()));
}

} // namespace velmora
