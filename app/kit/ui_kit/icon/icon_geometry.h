#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

namespace velmora {

enum class VelmoraSvgVariant { bike, sleep, aiAssistant, running };

/// The picture of a variant in a brightness, and the colour that replaces its own, if any.
struct SvgAsset
{
    QString path; // "assets/icons/…"
    std::optional<QColor> tint;
};

SvgAsset svgAssetFor(VelmoraSvgVariant variant, Brightness brightness);
/// The resource path of an asset path in the kit's bundle.
QString svgResourcePath(const QString &assetPath);

inline constexpr double kSvgIconSidePx = 120;

/// The 120 × 120 picture fitted into a box, keeping its aspect and centred.
QRectF svgIconRect(const QRectF &box);

/// The fade: the 600 ms controller runs forward and back, eased in and out; t counts ms.
double fadeOpacityAt(qint64 elapsedMs);

/// The bounce-spin pose at a point of its 2 s cycle (0..1): a turn on an elastic-out curve and a
/// scale from 0.8 to 1.2 on a bounce-out curve.
struct SpinPose
{
    double radians = 0;
    double scale = 0.8;
};
SpinPose bouncySpinPose(double progress);

} // namespace velmora
