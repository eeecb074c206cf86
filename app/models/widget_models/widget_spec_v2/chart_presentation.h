#pragma once

#include "models/widget_models/graph_limit.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

constexpr uint32_t kDefaultSeriesColorArgb = 0xFF2196F3u;

/// A member of a composite chart series, joined to a query metric by key.
struct ChartSeriesChild
{
    QString key;
    uint32_t colorArgb = kDefaultSeriesColorArgb;
    int64_t position = 0;
    bool overrideThemeColor = false;

    static ChartSeriesChild read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    bool operator==(const ChartSeriesChild &) const = default;
    size_t hash() const;
};

/// How one query metric of the widget (named by key) is drawn.
struct ChartSeries
{
    QString key;
    GraphType graphType = GraphType::line;
    uint32_t colorArgb = kDefaultSeriesColorArgb;
    YAxisSide yAxisSide = YAxisSide::left;
    XAxisSide xAxisSide = XAxisSide::bottom;
    int64_t position = 0;
    bool showAverage = false;
    bool showLinearTrend = false;
    bool showMovingAverage = false;
    bool showLabel = false;
    bool showMin = false;
    bool showMax = false;
    bool overrideThemeColor = false;
    std::vector<GraphLimit> limits;
    std::vector<ChartSeriesChild> children;

    /// Reads "rangeMetrics" when "children" is absent or null; writes "children" only.
    static ChartSeries read(const ValueMap &map); // throws ModelError
    ValueMap toMap() const;
    bool operator==(const ChartSeries &) const = default;
    size_t hash() const;
};

/// The chart kind of the widget presentations.
struct ChartPresentation final : PresentationKind<ChartPresentation, WidgetView::chart>
{
    // Never written, so a stored chart always reads back as basic; the chart draws basic anyway.
    BaseGraphType baseGraphType = BaseGraphType::basic;
    CoordinatesType coordinatesType = CoordinatesType::box;
    XAxisType xAxisType = XAxisType::date;
    std::optional<QString> xAxis;
    std::optional<QString> stackedColumn;
    bool startYAxisFromZero = true;
    bool showLegend = true;
    GraphLegendStyle legendStyle = GraphLegendStyle::compactPills;
    bool showYLabels = true;
    bool showXLabels = true;
    bool periodOverPeriodComparison = false;
    bool showCorrelations = false;
    CorrelationMode correlationMode = CorrelationMode::none;
    QStringList selectedCorrelationMetrics;
    bool showTags = false;
    bool showMissingPoints = false;
    std::vector<ChartSeries> series;

    static ChartPresentation read(const ValueMap &map); // throws ModelError; ignores "view"
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const ChartPresentation &) const = default;

    struct Changes
    {
        std::optional<BaseGraphType> baseGraphType {};
        std::optional<CoordinatesType> coordinatesType {};
        std::optional<XAxisType> xAxisType {};
        std::optional<QString> xAxis {};
        std::optional<QString> stackedColumn {};
        std::optional<bool> startYAxisFromZero {};
        std::optional<bool> showLegend {};
        std::optional<GraphLegendStyle> legendStyle {};
        std::optional<bool> showYLabels {};
        std::optional<bool> showXLabels {};
        std::optional<bool> periodOverPeriodComparison {};
        std::optional<bool> showCorrelations {};
        std::optional<CorrelationMode> correlationMode {};
        std::optional<QStringList> selectedCorrelationMetrics {};
        std::optional<bool> showTags {};
        std::optional<bool> showMissingPoints {};
        std::optional<std::vector<ChartSeries>> series {};
    };
    ChartPresentation copyWith(const Changes &c) const;
};

} // namespace velmora
