#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <cstdint>

namespace velmora {

enum class LineStyle { solid, dashed, dotted };

/// A horizontal reference line the user puts on a sample graph at a fixed value of one metric.
/// Identity is the id alone: an edited line is a new value with the same id.
struct ThresholdLine
{
    QString id;
    QString label;
    double value = 0;
    uint32_t color = 0xFF000000; // ARGB: alpha in bits 24-31, then red, green, blue
    QString variable;
    bool isAlertEnabled = false;
    LineStyle lineStyle = LineStyle::solid;

    /// "id", "label", "value", "color", "variable", "isAlertEnabled", "lineStyle" (0 solid,
    /// 1 dashed, 2 dotted).
    ValueMap toMap() const;

    bool operator==(const ThresholdLine &other) const { return id == other.id; }
    bool operator!=(const ThresholdLine &other) const { return !(*this == other); }
    size_t hash() const;
};

} // namespace velmora
