#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"

#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace velmora {

class Clock;
class LogEventStream;

/// What the log may take of the disk, however often something goes wrong.
struct FileLogLimits
{
    /// A warning or error written again within this time is counted, not written; the count is
    /// written once the time is over.
    Duration repeatInterval = Duration::minutes(1);
    /// Repeated texts followed at once; a flood of ever different texts meets the size caps.
    std::size_t trackedRepeats = 256;
    /// The day's file is moved aside as "<name>.<n>.txt" before it grows past this.
    qint64 maxFileBytes = 8 * 1024 * 1024;
    /// Every log file of the folder together; the oldest go first.
    qint64 maxTotalBytes = 64 * 1024 * 1024;
    /// Warnings and errors of one kind (level and the message's first characters) written a
    /// second; the rest of that second are counted and said in one line once it is over, so a
    /// flood of ever different texts keeps the history it would push out.
    qint64 linesPerSecondOfAKind = 200;
    /// The day's file is moved aside at most this often; the lines a full file meets before
    /// then are counted, and the count is the next file's first line.
    Duration minRotationInterval = Duration::minutes(5);
};

/// The main window's logger: info and up go to the daily file as one cleaned line each,
/// warning and up are echoed to the console, debug goes nowhere. Thread-safe: appends are
/// serialised so lines never interleave.
class FileLogger final : public Logger
{
public:
    FileLogger(
        QString filePath, LogEventStream *stream, const Clock &clock, FileLogLimits limits = {});
    /// Writes nothing: what is pending was written by finish(), and this may run in the
    /// process's static destruction, after Qt's time zones are gone.
    ~FileLogger() override = default;

    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override;

    /// The program is ending: every pending repeat count is written now, and each later line
    /// at once, uncounted, so that nothing is left for the destructor.
    void finish();

    QString filePath() const { return m_filePath; }

private:
    struct Repeat
    {
        DateTime since;
        qint64 count = 0; // written since: none
    };
    using RepeatKey = std::pair<int, QString>; // level, cleaned text
    struct KindSecond
    {
        DateTime since;
        qint64 written = 0;
        qint64 leftOut = 0;
        QString example; // the first line left out
    };
    using KindKey = std::pair<int, QString>; // level, the message's first characters
    enum class Appended { written, heldBack, failed };

    bool admitOfItsKind(Level level, const QString &message, const DateTime &now);
    void writeKindSummary(const KindKey &key, const KindSecond &kind, const DateTime &now);
    void writeEndedKinds(const DateTime &now, bool all);
    void write(Level level, const DateTime &now, const QStringList &lines);
    void writeRepeatCount(const RepeatKey &key, const Repeat &repeat, const DateTime &now);
    void writeEndedRepeats(const DateTime &now);
    Appended appendLine(const QString &line, const DateTime &now, QString *errorText);
    Appended makeRoomFor(qint64 bytes, const DateTime &now, QString *errorText);
    void keepTotalUnderCap();

    const QString m_filePath;
    LogEventStream *m_stream;
    const Clock &m_clock;
    const FileLogLimits m_limits;
    std::mutex m_mutex;
    std::map<RepeatKey, Repeat> m_repeats;
    std::map<KindKey, KindSecond> m_kinds;
    std::optional<DateTime> m_lastRotation;
    qint64 m_heldBack = 0; // lines a full file met since its last move
    bool m_folderTrimmed = false;
    bool m_finished = false;
};

/// The logger of sub-windows and of the time before logging starts: console only, and only in
/// development builds (assertions on), so a release build prints nothing from it.
class ConsoleLogger final : public Logger
{
public:
    explicit ConsoleLogger(const Clock &clock);
    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override;

private:
    const Clock &m_clock;
};

/// Writes text to standard error as UTF-8 with a line break; used for the console echo.
void writeToConsole(const QString &text);

} // namespace velmora
