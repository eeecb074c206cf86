/*
 * Stateless sizing, text and colour rules for the heat map. A cell's background comes from
 * correlationColor, and that result is then fed to correlationTextColor to pick readable digits on
 * top of it.
 */
#include "kit/graphs/correlation_heatmap_geometry.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/chart_texts.h"

#include <algorithm>
#include <cmath>

namespace velmora {

double heatmapCellSide(double width, int names)
{
    if (names <= 0)
        return 32;
    // The 64 set aside is the largest side a cell can have, so a label column one cell wide still
    // fits. At width 376, 5 names give 312 / 5 = 62.4 and 3 names are capped at 64; 20 names are
    // held at 32 and the grid outgrows the width.
    return std::clamp((width - 64) / names, 32.0, 64.0);
}

QString heatmapLabel(const QString &name)
{
    return name.size() > 15 ? name.left(12) + QStringLiteral("...") : name;
}

QString correlationStrength(double r)
{
    const double a = std::abs(r);
    // Each bound belongs to the stronger class, so 0.6 is strong. NaN fails every test and would
    // fall through to the weakest text.
    if (a >= 0.8)
        return tx(l10n::correlationVeryStrong);
    if (a >= 0.6)
        return tx(l10n::correlationStrong);
    if (a >= 0.4)
        return tx(l10n::correlationModerate);
    if (a >= 0.2)
        return tx(l10n::correlationWeak);
    return tx(l10n::correlationVeryWeak);
}

QString correlationTooltip(const QString &a, const QString &b, double r)
{
    if (a == b)
        return a;
    // The second pattern is filled before it is appended, so a metric name containing "%1" is not
    // taken for one of its markers.
    return tx(l10n::correlationPair).arg(a, b)
        + QStringLiteral("\nr = %1\n%2 %3")
              .arg(decimalText(r, 3), correlationStrength(r),
                  r > 0 ? tx(l10n::correlationPositive) : tx(l10n::correlationNegative));
}

QColor correlationColor(double r, bool dark)
{
    // NaN has to leave here, since clamp would pass it on and lround has no usable result for it.
    if (std::isnan(r)) {
        QColor grey(Qt::gray);
        grey.setAlphaF(dark ? 0.15f : 0.2f);
        return grey;
    }
    const QColor base = dark ? QColor::fromRgba(0xFF2A2A2E) : QColor(Qt::white);
    const QColor end = r >= 0 ? QColor::fromRgba(dark ? 0xFFD94A4A : 0xFFD55B5B)
                              : QColor::fromRgba(dark ? 0xFF4A90D9 : 0xFF5B9BD5);
    // For r = 0.5 on the light theme, white moves halfway to (213, 91, 91), which gives (234, 173,
    // 173).
    const double t = std::clamp(std::abs(r), 0.0, 1.0);
    auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(
        mix(base.red(), end.red()), mix(base.green(), end.green()), mix(base.blue(), end.blue()));
}

QColor correlationTextColor(const QColor &bg)
{
    // Turns an sRGB channel into linear light, which the luminance weights expect. Grey 128 comes
    // out near 0.22, not 0.5, and so gets white text.
    auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance
        = 0.2126 * channel(bg.red()) + 0.7152 * channel(bg.green()) + 0.0722 * channel(bg.blue());
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace velmora
