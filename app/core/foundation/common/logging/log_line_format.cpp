/*
 * Turns a log event into text in two steps: printLogEvent builds a list of printed lines, which is
 * then laid out either as one cleaned file line or as console text with a prefix on every entry.
 * Both layouts take the time, level name and symbol from the same helpers, so they differ only in
 * cleaning and joining.
 */
#include "core/foundation/common/logging/log_line_format.h"

#include "core/foundation/types/date_time.h"

#include <QRegularExpression>

namespace velmora {
namespace {

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QStringList printLogEvent(
    Logger::Level level, const QString &message, const QString &error, const QString &stackTrace)
{
    QStringList lines;
    lines << QStringLiteral("[%1] %2").arg(logLevelName(level).left(1), message);
    if (!error.isEmpty())
        lines << QStringLiteral("Error: ") + error;
    // Relies on the levels being declared in rising severity. The trace stays one list entry even
    // when it holds line breaks.
    if (level >= Logger::Level::Warning && !stackTrace.isEmpty())
        lines << QStringLiteral("StackTrace:") << stackTrace;
    return lines;
}

QString formatLogTime(const DateTime &time)
{
    // Each arg call fills the lowest markers left, so the order matters: year takes %1, the five
    // two-digit texts %2 to %6, milliseconds %7.
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
                       .arg(time.year(), 4, 10, QLatin1Char('0'))
                       .arg(twoDigits(time.month()), twoDigits(time.day()), twoDigits(time.hour()),
                           twoDigits(time.minute()), twoDigits(time.second()))
                       .arg(time.millisecond(), 3, 10, QLatin1Char('0'));
    // With 7 ms and 45 µs the text ends in ".007045"; with 0 µs it ends in ".007".
    if (time.microsecond() != 0)
        text += QStringLiteral("%1").arg(time.microsecond(), 3, 10, QLatin1Char('0'));
    return text;
}

QString logLevelName(Logger::Level level)
{
    switch (level) {
    case Logger::Level::Trace:
        return QStringLiteral("TRACE");
    case Logger::Level::Debug:
        return QStringLiteral("DEBUG");
    case Logger::Level::Info:
        return QStringLiteral("INFO");
    case Logger::Level::Warning:
        return QStringLiteral("WARNING");
    case Logger::Level::Error:
        return QStringLiteral("ERROR");
    case Logger::Level::Fatal:
        return QStringLiteral("FATAL");
    }
    return {};
}

QString logLevelSymbol(Logger::Level level)
{
    switch (level) {
    case Logger::Level::Info:
        return QString::fromUtf16(u"\u2139\uFE0F");
    case Logger::Level::Warning:
        return QString::fromUtf16(u"\u26A0\uFE0F");
    case Logger::Level::Error:
        return QString::fromUtf16(u"\u274C");
    case Logger::Level::Fatal:
        return QString::fromUtf16(u"\U0001F480");
    default:
        return {};
    }
}

QString cleanLogFileText(const QStringList &lines)
{
    static const QRegularExpression colourCodes(QStringLiteral("\\x1B\\[[0-9;]*[mK]"));
    static const QRegularExpression nonPrintable(QStringLiteral("[^\\x{20}-\\x{7E}]"));
    QString text = lines.join(QLatin1Char(' '));
    // Must run before the next removal: that one takes the escape character alone, and "[31m"
    // would stay behind as text.
    text.remove(colourCodes);
    // Line breaks inside an entry go too, with no space put in: "a\nb" becomes "ab".
    text.remove(nonPrintable);
    // Only spaces are trimmed; everything else outside printable ASCII is already gone.
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString formatLogFileLine(Logger::Level level, const DateTime &time, const QStringList &lines)
{
    // Only the text is cleaned; the symbol lies outside ASCII and would be lost. An empty symbol
    // leaves two spaces in a row.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(formatLogTime(time), logLevelName(level), logLevelSymbol(level),
            cleanLogFileText(lines));
}

QString formatLogConsoleText(Logger::Level level, const DateTime &time, const QStringList &lines)
{
    const QString prefix
        = QStringLiteral("%1 %2 %3 ")
              .arg(formatLogTime(time), logLevelName(level), logLevelSymbol(level));
    QStringList out;
    out.reserve(lines.size());
    // The prefix is set per entry, so later lines of a multi-line trace carry none.
    for (const QString &line : lines)
        out << prefix + line;
    return out.join(QLatin1Char('\n'));
}

} // namespace velmora
