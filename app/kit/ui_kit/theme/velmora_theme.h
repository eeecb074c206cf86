#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// A user theme: metric colours and the date format that every view reads.
class VelmoraTheme
{
public:
    using MetricColors = std::vector<std::pair<QString, qint64>>; // insertion-ordered

    QString id;
    QString name;
    MetricColors metricColors;
    bool isActive = false;
    std::optional<QString> premadeThemeType;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");

    /// Fails when a key holds a value of the wrong type.
    static Result<VelmoraTheme> fromMap(const ValueMap &map);
    ValueMap toMap() const;
    QString toJson() const;
    VelmoraTheme copyWith(const QString &newDateFormat) const;

    /// Exact key first, then the first entry (in insertion order) that is a suffix of the key.
    std::optional<QColor> getColorForMetric(const QString &metricKey) const;

    bool operator==(const VelmoraTheme &other) const;
    bool operator!=(const VelmoraTheme &other) const { return !(*this == other); }
    size_t hashCode() const;
    QString toString() const;
};

} // namespace velmora
