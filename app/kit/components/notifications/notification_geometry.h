#pragma once

#include "kit/components/notifications/notification_controller.h"

#include <QColor>
#include <QRect>

namespace velmora {

inline constexpr int kNotificationEdgePx = 16;
inline constexpr int kNotificationCardMaxWidthPx = 400;
inline constexpr int kNotificationGapPx = 8;

/// The column of cards in the host's bottom-right corner, 16 from both edges.
QRect notificationStackRect(QSize host, QSize stack);

/// The kind's icon (a glyph of the icon font) and colour; update takes the primary colour.
char32_t notificationGlyph(NotificationType kind);
QColor notificationColor(NotificationType kind, const QColor &primary);

} // namespace velmora
