/*
 * Writes log entries to a file while bounding floods and disk use. log drops entries below Info
 * and, from Warning up, passes each through two filters: m_repeats counts identical ones, m_kinds
 * limits those that begin alike. What remains goes through write to appendLine, which first has
 * makeRoomFor move a full file aside. No timer runs: counts come due when a later log call finds
 * their interval over, so finish must be called to write the last ones. log and finish take
 * m_mutex; the methods they call expect it held.
 */
#include "core/foundation/common/logging/file_logger.h"

#include "core/foundation/common/logging/log_event_stream.h"
#include "core/foundation/common/logging/log_line_format.h"
#include "core/foundation/types/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

void writeToConsole(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

FileLogger::FileLogger(
    QString filePath, LogEventStream *stream, const Clock &clock, FileLogLimits limits)
    : m_filePath(std::move(filePath)), m_stream(stream), m_clock(clock), m_limits(limits)
{
}

namespace {

// A kind is its level and the message's first characters: a refusal that quotes what it
// refused begins alike each time.
constexpr qsizetype kKindPrefixChars = 24;
constexpr qsizetype kExampleChars = 200;

// Room for one more entry of a bounded map: its oldest goes, `flush` writing what it held.
template<typename Map, typename Flush>
void dropOldestWhenFull(Map &map, std::size_t bound, const Flush &flush)
{
    // The empty check matters for a bound of 0, where min_element would return the end. With a
    // bound of 3 and three entries, one is flushed and erased, making room for the caller's
    // insert.
    if (map.empty() || map.size() < bound)
        return;
    const auto oldest = std::min_element(map.begin(), map.end(),
        [](const auto &a, const auto &b) { return a.second.since < b.second.since; });
    flush(oldest->first, oldest->second);
    map.erase(oldest);
}

} // namespace

void FileLogger::finish()
{
    const DateTime now = m_clock.now();
    std::lock_guard lock(m_mutex);
    // Pending counts are written whatever their age. From then on m_finished makes log skip the
    // filters, so no entry can end up in a count that is never written.
    writeEndedKinds(now, true);
    for (const auto &[key, repeat] : m_repeats)
        if (repeat.count > 0)
            writeRepeatCount(key, repeat, now);
    m_repeats.clear();
    m_finished = true;
}

void FileLogger::log(
    Level level, const QString &message, const QString &error, const QString &stackTrace)
{
    if (level < Level::Info)
        return;
    const QStringList lines = printLogEvent(level, message, error, stackTrace);
    const DateTime now = m_clock.now(); // taken once for the console and the file
    std::lock_guard lock(m_mutex);
    writeEndedKinds(now, false);
    // Ended intervals are closed before the lookup below, so a warning that returns after a quiet
    // interval is written in full instead of counted.
    writeEndedRepeats(now);
    if (level >= Level::Warning && !m_finished) {
        // A refusal answered thousands of times a second must not cost a line each.
        RepeatKey key {int(level), cleanLogFileText(lines)};
        // Five equal warnings in one interval give one line now and "(repeated 4 more times since
        // ...)" later. Repeats are looked up before the kind, so they use up none of its lines per
        // second.
        if (const auto it = m_repeats.find(key); it != m_repeats.end()) {
            ++it->second.count;
            return;
        }
        // A line refused here gets no entry in m_repeats, so its next copy comes here again and is
        // counted by its kind.
        if (!admitOfItsKind(level, message, now))
            return;
        dropOldestWhenFull(m_repeats, m_limits.trackedRepeats, [&](const auto &k, const auto &r) {
            if (r.count > 0)
                writeRepeatCount(k, r, now);
        });
        m_repeats.emplace(std::move(key), Repeat {now, 0});
    }
    write(level, now, lines);
}

bool FileLogger::admitOfItsKind(Level level, const QString &message, const DateTime &now)
{
    // "Cannot parse the request 17" and "Cannot parse the request 18" agree in their first 24
    // characters, so at one level they share a kind.
    KindKey key {int(level), message.left(kKindPrefixChars)};
    auto it = m_kinds.find(key);
    if (it == m_kinds.end()) {
        dropOldestWhenFull(m_kinds, m_limits.trackedRepeats, [&](const auto &k, const auto &kind) {
            if (kind.leftOut > 0)
                writeKindSummary(k, kind, now);
        });
        it = m_kinds.emplace(std::move(key), KindSecond {now, 0, 0, {}}).first;
    }
    KindSecond &kind = it->second;
    // With a limit of 5, twelve different lines of a kind in one second leave five written and
    // seven counted; the sixth becomes the example. That second starts at the kind's first line,
    // not on a clock tick.
    if (kind.written < m_limits.linesPerSecondOfAKind) {
        ++kind.written;
        return true;
    }
    if (kind.leftOut++ == 0)
        kind.example = cleanLogFileText({message}).left(kExampleChars);
    return false;
}

void FileLogger::writeKindSummary(const KindKey &key, const KindSecond &kind, const DateTime &now)
{
    const Level level = Level(key.first);
    // The summary goes straight to write, past both filters. Example and time are filled in by one
    // call, so a "%3" inside the example stays as it is.
    write(level, now,
        printLogEvent(level,
            QStringLiteral("%1 more lines like \"%2\" left out in the second from %3")
                .arg(kind.leftOut)
                .arg(kind.example, formatLogTime(kind.since)),
            QString(), QString()));
}

void FileLogger::writeEndedKinds(const DateTime &now, bool all)
{
    for (auto it = m_kinds.begin(); it != m_kinds.end();) {
        if (!all && now.isBefore(it->second.since.add(Duration::seconds(1)))) {
            ++it;
            continue;
        }
        const KindSecond ended = it->second;
        const KindKey key = it->first;
        it = m_kinds.erase(it);
        if (ended.leftOut > 0)
            writeKindSummary(key, ended, now);
    }
}

void FileLogger::write(Level level, const DateTime &now, const QStringList &lines)
{
    if (level >= Level::Warning)
        writeToConsole(formatLogConsoleText(level, now, lines));
    const QString line = formatLogFileLine(level, now, lines);
    QString failure;
    // Failures are told on the console alone, as logging them would lead back to the file that
    // just failed. A held-back line is only counted, and the stream hears just of lines that
    // reached the file.
    const Appended appended = appendLine(line, now, &failure);
    if (appended == Appended::heldBack)
        return;
    if (appended == Appended::failed) {
        writeToConsole(QStringLiteral("Failed to write log file: ") + failure);
        return;
    }
    if (m_stream)
        Q_EMIT m_stream->logged(LogEvent {Logger::Level(level), line, now});
}

void FileLogger::writeRepeatCount(const RepeatKey &key, const Repeat &repeat, const DateTime &now)
{
    write(Level(key.first), now,
        {key.second
            + QStringLiteral(" (repeated %1 more times since %2)")
                  .arg(repeat.count)
                  .arg(formatLogTime(repeat.since))});
}

void FileLogger::writeEndedRepeats(const DateTime &now)
{
    for (auto it = m_repeats.begin(); it != m_repeats.end();) {
        Repeat &repeat = it->second;
        if (now.isBefore(repeat.since.add(m_limits.repeatInterval))) {
            ++it;
        } else if (repeat.count > 0) {
            // Still going: its count is the one line of this interval, and the next begins.
            writeRepeatCount(it->first, repeat, now);
            repeat = Repeat {now, 0};
            ++it;
        } else {
            it = m_repeats.erase(it);
        }
    }
}

FileLogger::Appended FileLogger::appendLine(
    const QString &line, const DateTime &now, QString *errorText)
{
    // Opened for each entry and closed again, so a file removed meanwhile is simply re-created.
    const QString dir = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(dir)) {
        *errorText = QStringLiteral("cannot create directory %1").arg(dir);
        return Appended::failed;
    }
    QByteArray bytes = line.toUtf8() + '\n';
    // Here "written" means only that there is room; nothing has been written yet.
    if (const Appended room = makeRoomFor(bytes.size(), now, errorText); room != Appended::written)
        return room;
    // What a full file could not take is said first in the next one.
    const bool noted = m_heldBack > 0 && QFileInfo(m_filePath).size() == 0;
    if (noted)
        bytes.prepend(formatLogFileLine(Level::Warning, now,
                          printLogEvent(Level::Warning,
                              QStringLiteral("%1 lines left out: the log was full within %2 "
                                             "minutes of its last move")
                                  .arg(m_heldBack)
                                  .arg(m_limits.minRotationInterval.inMinutes()),
                              QString(), QString()))
                          .toUtf8()
            + '\n');
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *errorText = file.errorString();
        return Appended::failed;
    }
    if (file.write(bytes) != bytes.size()) {
        *errorText = file.errorString();
        return Appended::failed;
    }
    file.close();
    // QFile buffers its output, so an error may show only when close flushes it.
    if (file.error() != QFileDevice::NoError) {
        *errorText = file.errorString();
        return Appended::failed;
    }
    // Reset only after a successful write, so a failed one keeps the count for the next try.
    if (noted)
        m_heldBack = 0;
    return Appended::written;
}

namespace {

// "velmora_logs_2024-03-01.txt" is the day's file, "velmora_logs_2024-03-01.3.txt" its third
// full part: by day, then part, the day's file last.
struct LogFileName
{
    QString day;
    qint64 part = 0; // 0 for the day's file itself
    static std::optional<LogFileName> parse(const QString &name, const QString &prefix)
    {
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".txt")))
            return std::nullopt;
        // The 4 is the length of ".txt". "velmora_logs_2024-03-01.3.txt" gives "2024-03-01.3",
        // split into the day and part 3. A written part of 0 or less is refused below, since 0
        // marks the day's file.
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        const QStringList parts = middle.split(QLatin1Char('.'));
        if (parts.size() > 2)
            return std::nullopt;
        LogFileName out {parts[0]};
        if (parts.size() == 2) {
            bool ok = false;
            out.part = parts[1].toLongLong(&ok);
            if (!ok || out.part <= 0)
                return std::nullopt;
        }
        return out;
    }
    auto order() const
    {
        // Parts compare as numbers, so 10 follows 9, and the largest value puts the day's file
        // after them.
        return std::pair(day, part == 0 ? std::numeric_limits<qint64>::max() : part);
    }
};

const QString kLogFilePrefix = QStringLiteral("velmora_logs_");

} // namespace

FileLogger::Appended FileLogger::makeRoomFor(qint64 bytes, const DateTime &now, QString *errorText)
{
    // Trims once per logger, at its first append, so files left by earlier runs are counted before
    // any move happens.
    if (!std::exchange(m_folderTrimmed, true))
        keepTotalUnderCap();
    const QFileInfo current(m_filePath);
    if (!current.exists() || current.size() + bytes <= m_limits.maxFileBytes)
        return Appended::written;
    // A flood would otherwise replace the whole history within seconds.
    if (m_lastRotation && now.isBefore(m_lastRotation->add(m_limits.minRotationInterval))) {
        ++m_heldBack;
        return Appended::heldBack;
    }
    const QDir dir = current.absoluteDir();
    const auto own = LogFileName::parse(current.fileName(), kLogFilePrefix);
    qint64 lastPart = 0;
    for (const QString &name : dir.entryList({kLogFilePrefix + QLatin1Char('*')}, QDir::Files))
        if (const auto parsed = LogFileName::parse(name, kLogFilePrefix);
            parsed && own && parsed->day == own->day)
            lastPart = std::max(lastPart, parsed->part);
    // With parts 1 and 3 present the next is 4: counting on from the highest keeps parts in order
    // of age even after older ones were deleted.
    const QString aside = current.completeBaseName() + QLatin1Char('.')
        + QString::number(lastPart + 1) + QStringLiteral(".txt");
    if (!QFile::rename(m_filePath, dir.filePath(aside))) {
        *errorText = QStringLiteral("cannot move the full log file aside");
        return Appended::failed;
    }
    m_lastRotation = now;
    keepTotalUnderCap();
    return Appended::written;
}

void FileLogger::keepTotalUnderCap()
{
    const QFileInfo current(m_filePath);
    QDir dir = current.absoluteDir();
    std::vector<std::pair<LogFileName, QFileInfo>> others;
    qint64 total = 0;
    for (const QFileInfo &info :
        dir.entryInfoList({kLogFilePrefix + QLatin1Char('*')}, QDir::Files)) {
        // The file being written is left out, so it is never removed here; names that do not parse
        // are neither counted nor touched.
        if (info.fileName() == current.fileName())
            continue;
        if (const auto parsed = LogFileName::parse(info.fileName(), kLogFilePrefix)) {
            others.emplace_back(*parsed, info);
            total += info.size();
        }
    }
    std::sort(others.begin(), others.end(),
        [](const auto &a, const auto &b) { return a.first.order() < b.first.order(); });
    // The file being written may grow to its own cap.
    for (const auto &[name, info] : others) {
        // With caps of 50 in total and 10 a file, three others of 15 each lose the oldest, since
        // 45 + 10 is too much and 30 + 10 fits. A file that cannot be removed stays in the total,
        // so the loop goes on to the next.
        if (total + m_limits.maxFileBytes <= m_limits.maxTotalBytes)
            break;
        if (dir.remove(info.fileName()))
            total -= info.size();
    }
}

ConsoleLogger::ConsoleLogger(const Clock &clock) : m_clock(clock)
{
}

void ConsoleLogger::log(
    Level level, const QString &message, const QString &error, const QString &stackTrace)
{
#ifdef NDEBUG
    // Builds with NDEBUG print nothing here; others send Debug and above to stderr, without
    // folding repeats.
    Q_UNUSED(level)
    Q_UNUSED(message)
    Q_UNUSED(error)
    Q_UNUSED(stackTrace)
#else
    if (level < Level::Debug)
        return;
    writeToConsole(formatLogConsoleText(
        level, m_clock.now(), printLogEvent(level, message, error, stackTrace)));
#endif
}

} // namespace velmora
