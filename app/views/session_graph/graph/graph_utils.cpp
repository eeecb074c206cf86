#include "views/session_graph/graph/graph_utils.h"

#include <map>

namespace velmora {

QString realText(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u"inf")
        && !text.contains(u"nan"))
        text += QStringLiteral(".0");
    return text;
}

namespace GraphUtils {

std::optional<std::pair<double, double>> getValueRange(const QString &metric)
{
    static const std::map<QString, std::pair<double, double>> ranges {
        {QStringLiteral("hr"), {0.0, 300.0}}, {QStringLiteral("power"), {0.0, 5000.0}},
        {QStringLiteral("cadence"), {0.0, 250.0}}, {QStringLiteral("speed"), {0.0, 100.0}},
        {QStringLiteral("pace"), {0.0, 20.0}}, {QStringLiteral("altitude"), {-500.0, 10000.0}}};
    const auto it = ranges.find(metric);
    if (it == ranges.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> validateThresholdValue(const QString &text, const QString &metric)
{
    if (text.isEmpty())
        return QStringLiteral("Please enter a value");
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return QStringLiteral("Please enter a valid number");
    const auto range = getValueRange(metric);
    if (!range) {
        if (value < 0)
            return QStringLiteral("Value cannot be negative");
        return std::nullopt;
    }
    if (value < range->first || value > range->second)
        return QStringLiteral("Value must be between ") + realText(range->first)
            + QStringLiteral(" and ") + realText(range->second);
    return std::nullopt;
}

QString formatVariableName(const QString &metric)
{
    static const std::map<QString, QString> names {
        {QStringLiteral("hr"), QStringLiteral("Heart Rate")},
        {QStringLiteral("power"), QStringLiteral("Power")},
        {QStringLiteral("pace"), QStringLiteral("Pace")},
        {QStringLiteral("speed"), QStringLiteral("Speed")},
        {QStringLiteral("cadence"), QStringLiteral("Cadence")},
        {QStringLiteral("altitude"), QStringLiteral("Altitude")},
        {QStringLiteral("distance"), QStringLiteral("Distance")}};
    const auto it = names.find(metric);
    if (it != names.end())
        return it->second;
    if (metric.isEmpty())
        return QString();
    return metric.left(1).toUpper() + metric.mid(1);
}

} // namespace GraphUtils

std::vector<ThresholdLinePreset> thresholdLinePresets(const QString &metric)
{
    if (metric == u"hr")
        return {{QStringLiteral("LT HR"), QStringLiteral("Lactate threshold heart rate")},
            {QStringLiteral("Max HR"), QStringLiteral("Maximum heart rate")},
            {QStringLiteral("Aerobic HR"), QStringLiteral("Aerobic threshold")},
            {QStringLiteral("Recovery HR"), QStringLiteral("Recovery zone upper limit")}};
    if (metric == u"power")
        return {{QStringLiteral("FTP"), QStringLiteral("Functional threshold power")},
            {QStringLiteral("MAP"), QStringLiteral("Maximal aerobic power")},
            {QStringLiteral("Sweet Spot"), QStringLiteral("88-94% FTP zone")}};
    if (metric == u"pace")
        return {{QStringLiteral("Threshold"), QStringLiteral("Threshold pace")},
            {QStringLiteral("Goal Pace"), QStringLiteral("Target race pace")},
            {QStringLiteral("Easy Pace"), QStringLiteral("Easy run pace upper limit")}};
    if (metric == u"speed")
        return {{QStringLiteral("Target Speed"), QStringLiteral("Target speed")},
            {QStringLiteral("Max Speed"), QStringLiteral("Maximum speed")}};
    return {};
}

const std::vector<uint32_t> &thresholdLinePalette()
{
    static const std::vector<uint32_t> palette {0xFFEF4444, 0xFFF97316, 0xFFEAB308, 0xFF22C55E,
        0xFF3B82F6, 0xFF8B5CF6, 0xFFEC4899, 0xFF06B6D4};
    return palette;
}

QString lineStyleLabel(LineStyle style)
{
    switch (style) {
    case LineStyle::solid:
        return QStringLiteral("Solid");
    case LineStyle::dashed:
        return QStringLiteral("Dashed");
    case LineStyle::dotted:
        return QStringLiteral("Dotted");
    }
    return QString();
}

} // namespace velmora
