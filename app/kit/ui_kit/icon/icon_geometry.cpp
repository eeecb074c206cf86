/*
 * Works out what the kit's animated pictures show, without touching a widget: which asset and tint
 * to use, where the picture sits, and its opacity or pose at a given moment. The functions keep no
 * state, so the same input gives the same result and the widgets own all timing.
 */
#include "kit/ui_kit/icon/icon_geometry.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace velmora {

SvgAsset svgAssetFor(VelmoraSvgVariant variant, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    switch (variant) {
    case VelmoraSvgVariant::bike:
        return {dark ? QStringLiteral("assets/icons/velmora_bike.svg")
                     : QStringLiteral("assets/icons/velmora_bike_black.svg"),
            std::nullopt};
    case VelmoraSvgVariant::aiAssistant:
        // The tint is written as ARGB, so the leading FF keeps it opaque.
        return {dark ? QStringLiteral("assets/icons/ai_assistant_white.svg")
                     : QStringLiteral("assets/icons/ai_assistant.svg"),
            QColor::fromRgba(dark ? 0xFFFECACA : 0xFFC2185B)};
    case VelmoraSvgVariant::sleep:
        return {QStringLiteral("assets/icons/velmora_icon_sleep.svg"), std::nullopt};
    case VelmoraSvgVariant::running:
        return {dark ? QStringLiteral("assets/icons/velmora_shoe.svg")
                     : QStringLiteral("assets/icons/velmora_shoe_black.svg"),
            std::nullopt};
    }
    // Reached only by a value outside the enumerators; the path is then empty and there is no
    // tint.
    return {};
}

QString svgResourcePath(const QString &assetPath)
{
    return QStringLiteral(":/velmora_ui_library/") + assetPath;
}

QRectF svgIconRect(const QRectF &box)
{
    // The fixed side is an upper limit: a 200 by 80 box gives an 80 px square starting at x = 60.
    const double side = std::min({box.width(), box.height(), kSvgIconSidePx});
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

double fadeOpacityAt(qint64 elapsedMs)
{
    constexpr qint64 half = 600;
    // The second modulo brings negative times into range too: -100 becomes 1100, which gives t =
    // 100/600 on the way back down.
    const qint64 phase = ((elapsedMs % (2 * half)) + 2 * half) % (2 * half);
    const double t = phase < half ? double(phase) / half : double(2 * half - phase) / half;
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

SpinPose bouncySpinPose(double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    QEasingCurve elastic(QEasingCurve::OutElastic);
    elastic.setAmplitude(1.0);
    elastic.setPeriod(0.4);
    // The elastic curve overshoots 1 before it settles, so the angle briefly passes a full turn.
    const double turn = elastic.valueForProgress(t);
    const double bounce = QEasingCurve(QEasingCurve::OutBounce).valueForProgress(t);
    return {turn * 2 * 3.14159, 0.8 + 0.4 * bounce};
}

} // namespace velmora
