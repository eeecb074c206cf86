#pragma once

#include "core/foundation/types/value.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_items.h"
#include "models/widget_models/velmora_filter.h"

#include <QRgb>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmora {

/// The count of items in one half hour of the day, at their mean time.
struct ClockGraphCluster
{
    DateTime time;
    DateTime minTime;
    DateTime maxTime;
    double intensity = 0;
    int count = 0;
    QString variable; // "time_points" or "time_ranges"
    QRgb color = 0;
    QString label;
    bool operator==(const ClockGraphCluster &) const = default;
};

/// One sample of a density curve on the reference day.
struct KDESample
{
    DateTime time;
    double density = 0;
    bool operator==(const KDESample &) const = default;
};

/// A series' density over the day, scaled so that its peak is 1.
struct ClockGraphKDECurve
{
    QString variable;
    std::vector<KDESample> samples;
    double maxDensity = 1.0;
    QRgb color = 0;
    QString label;
    /// The first sample's time, or now without samples.
    DateTime time() const;
    /// Over the variable, the number of samples, colour and label.
    bool operator==(const ClockGraphKDECurve &o) const
    {
        return variable == o.variable && samples.size() == o.samples.size() && color == o.color
            && label == o.label;
    }
};

/// A series' typical time.
struct ClockGraphAverageIndicator
{
    DateTime time;
    QString variable;
    QRgb color = 0;
    QString label;
    bool operator==(const ClockGraphAverageIndicator &) const = default;
};

/// Everything the dial can draw.
using ClockGraphData = std::variant<ClockGraphPoint, ClockGraphRange, ClockGraphCluster,
    ClockGraphKDECurve, ClockGraphAverageIndicator>;
using ClockGraphDataList = std::vector<ClockGraphData>;

/// One legend entry: a series and its typical time ("HH:mm", or empty).
struct ClockGraphLegendItem
{
    QString variable;
    QRgb color = 0;
    QString averageTime;
    bool operator==(const ClockGraphLegendItem &) const = default;
    ValueMap toMap() const;
    QString toString() const;
};

ValueMap clockGraphDataToMap(const ClockGraphData &item);
QString clockGraphDataToJson(const ClockGraphData &item);
/// The log text of an item ("ClockGraphPoint(time: …, label: …)" and so on).
QString clockGraphDataToString(const ClockGraphData &item);
const QString &clockGraphDataLabel(const ClockGraphData &item);
QRgb clockGraphDataColor(const ClockGraphData &item);
ValueMap kdeSampleToMap(const KDESample &sample);

/// A clock graph's resolved settings, built from the widget document by its controller.
struct ClockGraphConfiguration
{
    QString id;
    ClockFormat clockFormat = ClockFormat::hour24;
    std::vector<VelmoraFilter> filters;
    bool showNumbers = true;
    bool showTicks = true;
    bool showLabels = false;
    std::optional<ClockGraphViewMode> viewMode;
    ClockGraphDisplayMode displayMode = ClockGraphDisplayMode::circular;
    std::optional<QString> selectedIntegration;
    bool showAverages = true;

    ValueMap toMap() const;
    QString toJson() const;
    QString toString() const;
    /// Filters compare by their text form; the constant fields take no part.
    bool operator==(const ClockGraphConfiguration &o) const;
};

} // namespace velmora
