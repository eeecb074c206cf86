#pragma once

#include <QColor>
#include <QString>

namespace velmora {

/// Side of one cell: the grid width less the label column over the names, within 32..64.
double heatmapCellSide(double availableWidth, int names);
/// A name of more than 15 characters as its first 12 and "...".
QString heatmapLabel(const QString &name);
/// "Very strong", "Strong", "Moderate", "Weak" or "Very weak" by |r|.
QString correlationStrength(double r);
/// The name alone on the diagonal, else "<a> vs <b>\nr = <r>\n<strength> <sign>".
QString correlationTooltip(const QString &a, const QString &b, double r);
/// Blend from the theme's base to red (r >= 0) or blue (r < 0) by |r|; faint grey for NaN.
QColor correlationColor(double r, bool dark);
/// Black on light cells (relative luminance above 0.5), white otherwise.
QColor correlationTextColor(const QColor &background);

} // namespace velmora
