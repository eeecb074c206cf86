#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace velmora {

/// The layout option of LabeledData; every caller uses vertical (label above value).
enum class DataOrientation { vertical };
/// "DataOrientation." followed by the value's name.
QString dataOrientationText(DataOrientation orientation);

inline constexpr int kLabeledDataCardHeightPx = 62;
inline constexpr int kLabeledDataAnimationMs = 200;
inline constexpr int kLabeledDataCardShiftPx = 8;

/// The hover card's rectangle in window coordinates: just below the control, a little to its
/// left, `progress` (0..1) of its full height, moved back inside the window sideways.
QRect labeledDataCardRect(QRect controlInWindow, QSize window, int cardWidth, double progress);
/// The card's two lines: "<label>: <value>" and "Average this month: <average>".
QString labeledDataCardTitle(const QString &label, const QString &value);
QString labeledDataCardAverage(const QString &average);

/// The chip's text: the label, else the integration's display name, in upper case.
QString integrationChipText(const QString &integration, const std::optional<QString> &label);

} // namespace velmora
