#pragma once

#include "models/fit/models/parsed_daily_activity.h"

#include <QByteArray>

#include <optional>

namespace velmora {

/// The entry point of the export import for daily-activity files: parseMonitoring, with any
/// failure giving no day. Pure: runs on any thread.
std::optional<ParsedDailyActivity> parseDailyActivity(const QByteArray &bytes);

} // namespace velmora
