#pragma once

#include "core/foundation/types/date_time.h"
#include "models/widget_models/shared_enumerations.h"

#include <QRgb>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmora {

/// A mark at one moment of the 24-hour dial.
struct ClockGraphPoint
{
    DateTime time;
    QRgb color = 0;
    QString label;
    bool operator==(const ClockGraphPoint &) const = default;
};

/// An arc over a span of the dial; wrapsAround when the span crosses midnight on the dial.
struct ClockGraphRange
{
    DateTime time;
    DateTime endTime;
    bool wrapsAround = false;
    std::optional<double> intensity;
    QRgb color = 0;
    QString label;
    bool operator==(const ClockGraphRange &) const = default;
};

using ClockGraphItem = std::variant<ClockGraphPoint, ClockGraphRange>;

} // namespace velmora
