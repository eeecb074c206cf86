#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

struct SimpleGraphDataPoint
{
    Value x;
    Value y;

    /// Colour plays no part: two points of equal x and y are equal.
    bool operator==(const SimpleGraphDataPoint &other) const
    {
        return x == other.x && y == other.y;
    }
    ValueMap toMap() const { return ValueMap {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}; }
};

using SimpleGraphPoints = std::shared_ptr<const std::vector<SimpleGraphDataPoint>>;
using SimpleGraphPointColors = std::shared_ptr<const std::map<QString, QColor>>;

/// Points with the names of their fields. Equality is by the very same point list and colour
/// map, so a view handed a freshly built list always rebuilds its series.
struct SimpleGraphData
{
    SimpleGraphPoints points = std::make_shared<const std::vector<SimpleGraphDataPoint>>();
    QString xField;
    QString yField;
    SimpleGraphPointColors pointColors;

    bool operator==(const SimpleGraphData &other) const
    {
        return points == other.points && xField == other.xField && yField == other.yField
            && pointColors == other.pointColors;
    }
    size_t size() const { return points ? points->size() : 0; }
};

enum class SimpleGraphType { line, bar };

using SimpleGraphXLabelFormatter = std::function<QString(const Value &)>;

/// One drawn point: its category label, its value (absent leaves a gap) and its colour.
struct SimpleGraphSeriesPoint
{
    QString xLabel;
    std::optional<double> y;
    QColor color;
};

struct SimpleGraphSeries
{
    QString name;
    QColor color;
    std::vector<SimpleGraphSeriesPoint> points;
};

/// "training.avg_heart_rate" reads "Avg Heart Rate".
QString simpleGraphFieldTitle(const QString &field);
/// A number as it is; a text other than "" and "-" when it parses; else absent.
std::optional<double> simpleGraphNumber(const Value &y);
/// Absent gives ""; the formatter when given; epoch milliseconds (above 10^12) and date-times
/// give their local day; anything else its text.
QString simpleGraphXLabel(const Value &x, const SimpleGraphXLabelFormatter &formatter = {});
/// The user's date pattern without "HH:mm" and what follows; dates, epoch milliseconds and
/// ISO texts are printed with it, other values as their text.
SimpleGraphXLabelFormatter simpleGraphDateOnlyFormatter(const QString &dateTimePattern);
/// The one series of the data; none when the y field is empty. Colours are seeded by the y
/// field, a point's own colour comes from the colour map under its x text.
std::vector<SimpleGraphSeries> buildSimpleGraphSeries(
    const SimpleGraphData &data, const SimpleGraphXLabelFormatter &formatter = {});
/// Query rows to date-ordered points: a row needs a date and a number (or numeric text) under
/// the metric; other rows are left out.
SimpleGraphData simpleGraphDataFromRows(const std::vector<ValueMap> &rows, const QString &metric);

} // namespace velmora
