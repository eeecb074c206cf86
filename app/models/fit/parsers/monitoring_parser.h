#pragma once

#include "models/fit/models/parsed_daily_activity.h"

#include <QByteArray>

#include <optional>

namespace velmora {

/// The day of a FIT monitoring file: the largest counters over its monitoring messages, heart
/// rates above 0 and activity levels by time. None for a file without file_id or without a
/// monitoring message that carries a full timestamp, and for bytes that do not decode. Pure.
std::optional<ParsedDailyActivity> parseMonitoring(const QByteArray &bytes);

} // namespace velmora
