#pragma once

#include <QColor>
#include <QMarginsF>
#include <QString>

namespace velmora {

/// The chip's colour: the text read as a colour, else blue 0xFF3B82F6.
QColor tagChipColor(const QString &colorText);

/// Sizes of a square tag chip at a scale (u = 8 × scale).
struct TagChipMetrics
{
    double unit = 8;
    QMarginsF padding; // 0.75u sideways, 0.25u above and below
    double removeGap = 4; // 0.5u
    double removeIcon = 12; // 1.5u
};

TagChipMetrics tagChipMetrics(double scale);

} // namespace velmora
