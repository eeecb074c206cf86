/*
 * Passes the bytes to parseMonitoring and turns anything thrown into an empty result.
 */
#include "models/fit/parsers/daily_activity_parser.h"

#include "models/fit/parsers/monitoring_parser.h"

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
