/*
 * Runs the monitoring parser and turns whatever it throws into an empty result, so callers need no
 * handler.
 */
#include "features/training/fit/codec/parsers/daily_activity_parser.h"

#include "features/training/fit/codec/parsers/monitoring_parser.h"

namespace velmora {

std::optional<ParsedDailyActivity> parseDailyActivity(const QByteArray &bytes)
{
    try {
        return parseMonitoring(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace velmora
