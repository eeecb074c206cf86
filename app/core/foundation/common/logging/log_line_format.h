#pragma once

#include "core/foundation/logger.h"

#include <QString>
#include <QStringList>

namespace velmora {

class DateTime;

/// The printed form of one log event: "[<L>] <message>", then "Error: <error>" when an error is
/// given, then "StackTrace:" and the trace, only from warning up.
QStringList printLogEvent(
    Logger::Level level, const QString &message, const QString &error, const QString &stackTrace);

/// "2024-03-01 10:00:00.123", with three more digits when the microseconds are not zero.
QString formatLogTime(const DateTime &time);

/// The level's name in capitals ("INFO") and its symbol (empty for trace and debug).
QString logLevelName(Logger::Level level);
QString logLevelSymbol(Logger::Level level);

/// Joins printed lines into one file entry: colour codes and every character outside printable
/// ASCII removed, trimmed.
QString cleanLogFileText(const QStringList &lines);

/// The complete file line (without line break): "<time> <LEVEL> <symbol> <cleaned text>".
QString formatLogFileLine(Logger::Level level, const DateTime &time, const QStringList &lines);

/// The console form: every printed line as "<time> <LEVEL> <symbol> <line>", joined by line feeds.
QString formatLogConsoleText(Logger::Level level, const DateTime &time, const QStringList &lines);

} // namespace velmora
