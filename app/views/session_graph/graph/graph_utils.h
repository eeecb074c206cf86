#pragma once

#include "stores/training/models/threshold_line.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// A label the threshold dialog offers for a metric; it carries no value.
struct ThresholdLinePreset
{
    QString label;
    QString description;
};

/// Value rules and names of the threshold lines.
namespace GraphUtils {
/// The error message of a typed threshold value, or none when it is valid.
std::optional<QString> validateThresholdValue(const QString &text, const QString &metric);
/// (min, max) of a metric's threshold values; none for a metric without a range.
std::optional<std::pair<double, double>> getValueRange(const QString &metric);
/// "Heart Rate" for "hr"; an unknown key with its first letter in upper case.
QString formatVariableName(const QString &metric);
} // namespace GraphUtils

std::vector<ThresholdLinePreset> thresholdLinePresets(const QString &metric);
/// The dialog's eight colours, the first the default.
const std::vector<uint32_t> &thresholdLinePalette();
/// "Solid", "Dashed", "Dotted".
QString lineStyleLabel(LineStyle style);
/// A real number with at least one decimal (250 → "250.0").
QString realText(double value);

} // namespace velmora
