#include "core/foundation/common/logging/file_logger.h"
#include "core/foundation/common/logging/log_event_stream.h"
#include "core/foundation/common/logging/log_line_format.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace velmora {
namespace {

using Level = Logger::Level;

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

class FileLoggerTest : public test::TempDirTest
{
protected:
    FixedClock clock {DateTime::local(2024, 3, 1, 10, 5, 7, 123)};
    LogEventStream stream;
    QString file() const { return path(QStringLiteral("logs/velmora_logs_2024-03-01.txt")); }
};

TEST(LogLineFormat, time_has_milliseconds_and_microseconds_only_when_not_zero)
{
    EXPECT_EQ(formatLogTime(DateTime::local(2024, 3, 1, 9, 5, 7, 4)), "2024-03-01 09:05:07.004");
    EXPECT_EQ(
        formatLogTime(DateTime::local(2024, 3, 1, 9, 5, 7, 4, 56)), "2024-03-01 09:05:07.004056");
}

TEST(LogLineFormat, printed_lines_add_error_and_stack_trace_only_from_warning_up)
{
    EXPECT_EQ(printLogEvent(Level::Info, "m", "e", "frame"), (QStringList {"[I] m", "Error: e"}));
    EXPECT_EQ(printLogEvent(Level::Warning, "m", "", "frame"),
        (QStringList {"[W] m", "StackTrace:", "frame"}));
    EXPECT_EQ(printLogEvent(Level::Debug, "m", {}, {}), QStringList {"[D] m"});
}

TEST(LogLineFormat, cleaning_removes_breaks_colour_codes_and_non_ascii)
{
    struct Case
    {
        QStringList lines;
        QString cleaned;
    };
    const Case cases[] = {
        {{"[I] line one\nline two\tend"}, "[I] line oneline twoend"},
        {{QString::fromUtf16(u"[I] Päivä öljy")}, "[I] Piv ljy"},
        {{QString::fromUtf16(u"\U0001F986 DuckDB ok")}, "DuckDB ok"},
        {{"\x1B[31m[E] red\x1B[0m\x1B[K"}, "[E] red"},
        {{"[W] w", "Error: boom", "StackTrace:", "#0 a\n#1 b"},
            "[W] w Error: boom StackTrace: #0 a#1 b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanLogFileText(c.lines), c.cleaned) << c.lines.join("|").toStdString();
}

TEST(LogLineFormat, symbols_survive_the_cleaning)
{
    const DateTime t = DateTime::local(2024, 3, 1, 10, 0, 0);
    EXPECT_EQ(formatLogFileLine(Level::Info, t, {"[I] hi"}),
        QString::fromUtf16(u"2024-03-01 10:00:00.000 INFO \u2139\uFE0F [I] hi"));
    EXPECT_EQ(formatLogFileLine(Level::Warning, t, {"[W] hi"}),
        QString::fromUtf16(u"2024-03-01 10:00:00.000 WARNING \u26A0\uFE0F [W] hi"));
    EXPECT_EQ(formatLogFileLine(Level::Error, t, {"[E] hi"}),
        QString::fromUtf16(u"2024-03-01 10:00:00.000 ERROR \u274C [E] hi"));
    EXPECT_EQ(formatLogFileLine(Level::Fatal, t, {"[F] hi"}),
        QString::fromUtf16(u"2024-03-01 10:00:00.000 FATAL \U0001F480 [F] hi"));
    EXPECT_EQ(
        formatLogFileLine(Level::Trace, t, {"[T] hi"}), "2024-03-01 10:00:00.000 TRACE  [T] hi");
}

TEST_F(FileLoggerTest, writes_info_and_up_one_line_each_and_drops_debug)
{
    FileLogger logger(file(), &stream, clock);
    logger.debug("not written");
    logger.info(QString::fromUtf16(u"Hello\nwörld \U0001F600"), {}, "info stack is not printed");
    logger.warning("Careful", "disk nearly full", "#0 main\n#1 start");
    logger.error("Broken", "boom");

    const QStringList lines = readLines(file());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0], QString::fromUtf16(u"2024-03-01 10:05:07.123 INFO \u2139\uFE0F [I] Hellowrld"));
    EXPECT_EQ(lines[1],
        QString::fromUtf16(u"2024-03-01 10:05:07.123 WARNING \u26A0\uFE0F [W] Careful Error: "
                           u"disk nearly full StackTrace: #0 main#1 start"));
    EXPECT_EQ(lines[2],
        QString::fromUtf16(u"2024-03-01 10:05:07.123 ERROR \u274C [E] Broken Error: boom"));
}

TEST_F(FileLoggerTest, publishes_each_written_line_on_the_stream)
{
    FileLogger logger(file(), &stream, clock);
    QSignalSpy spy(&stream, &LogEventStream::logged);
    logger.debug("nothing");
    logger.info("one");
    ASSERT_EQ(spy.count(), 1);
    const auto event = spy.at(0).at(0).value<LogEvent>();
    EXPECT_EQ(event.level, Level::Info);
    EXPECT_EQ(event.line, readLines(file()).value(0));
    EXPECT_EQ(event.time, clock.now());
}

TEST_F(FileLoggerTest, a_failed_append_publishes_nothing_and_the_next_event_tries_again)
{
    // A file where the logs folder should be: the folder cannot be made.
    QFile blocker(path("logs"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileLogger logger(file(), &stream, clock);
    QSignalSpy spy(&stream, &LogEventStream::logged);
    logger.info("lost");
    EXPECT_EQ(spy.count(), 0);

    ASSERT_TRUE(QFile::remove(path("logs")));
    logger.info("kept");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(readLines(file()).size(), 1);
}

// A warning repeated thousands of times a second is written once, then once per interval with
// how often it came; every occurrence is counted in some line, and other lines pass as before.
TEST_F(FileLoggerTest, a_repeated_warning_is_written_once_per_interval_with_its_count)
{
    std::optional<FileLogger> logger(std::in_place, file(), &stream, clock);
    const DateTime start = clock.now();
    qint64 sent = 0;
    // Ten minutes of a flood: ten refusals every second, and an info line each minute.
    for (int second = 0; second < 600; ++second) {
        for (int i = 0; i < 10; ++i, ++sent)
            logger->warning("Refused request for a foreign host");
        if (second % 60 == 30)
            logger->info("minute");
        clock.advance(Duration::seconds(1));
    }
    logger->error("Refused request for a foreign host"); // another level is another text
    logger->finish(); // the program's end writes the last count
    logger.reset();
    clock.set(start);

    const QStringList lines = readLines(file());
    qint64 counted = 0;
    int warnings = 0;
    int infos = 0;
    for (const QString &line : lines) {
        if (line.contains(" INFO ")) {
            ++infos;
            continue;
        }
        if (line.contains(" ERROR ")) {
            EXPECT_TRUE(line.endsWith("[E] Refused request for a foreign host"))
                << line.toStdString();
            continue;
        }
        ++warnings;
        static const QRegularExpression repeated(
            R"(\[W\] Refused request for a foreign host(?: \(repeated (\d+) more times since [0-9 :.-]+\))?$)");
        const auto match = repeated.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        counted += match.captured(1).isEmpty() ? 1 : match.captured(1).toLongLong();
    }
    EXPECT_EQ(counted, sent);
    EXPECT_EQ(infos, 10);
    EXPECT_LE(warnings, 12); // the first, one a minute, the last
    EXPECT_EQ(lines.size(), infos + warnings + 1);
}

// After the program's end has written what was pending, a repeat is written at once and the
// destructor (which may run in static destruction) writes nothing.
TEST_F(FileLoggerTest, after_finish_repeats_are_written_at_once_and_the_destructor_writes_nothing)
{
    std::optional<FileLogger> logger(std::in_place, file(), &stream, clock);
    logger->warning("timed out");
    logger->warning("timed out");
    logger->finish();
    EXPECT_EQ(readLines(file()).size(), 2);
    logger->warning("timed out");
    logger->warning("timed out");
    EXPECT_EQ(readLines(file()).size(), 4);
    logger->finish(); // a second end adds nothing
    logger.reset();
    const QStringList lines = readLines(file());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].contains("(repeated 1 more times since ")) << lines[1].toStdString();
}

// The day's file moves aside at its size, and the folder stays under its total: older days and
// parts go first, other files stay, the newest line is in the day's file.
TEST_F(FileLoggerTest, the_files_rotate_at_a_size_under_a_total_cap)
{
    ASSERT_TRUE(QDir().mkpath(path("logs")));
    const auto fill = [this](const QString &name, int bytes) {
        QFile f(path(QStringLiteral("logs/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    fill("velmora_logs_2024-02-28.txt", 3000);
    fill("velmora_logs_2024-02-29.2.txt", 1500);
    fill("notes.txt", 5000);
    // Every size reached moves the file aside: how often it may is the flood test's.
    const FileLogLimits limits {Duration::minutes(1), 256, 1000, 4000, 200, Duration::seconds(0)};
    FileLogger logger(file(), &stream, clock, limits);
    for (int i = 0; i < 2000; ++i)
        logger.info(QStringLiteral("line %1 of an honest day").arg(i));

    QDir logs(path("logs"));
    qint64 total = 0;
    QStringList names;
    for (const QFileInfo &info : logs.entryInfoList({"velmora_logs_*"}, QDir::Files)) {
        total += info.size();
        names << info.fileName();
        EXPECT_LE(info.size(), 1000) << info.fileName().toStdString();
    }
    EXPECT_LE(total, 4000);
    EXPECT_GE(total, 2000); // the cap is used, not emptied
    EXPECT_FALSE(names.contains("velmora_logs_2024-02-28.txt"));
    EXPECT_FALSE(names.contains("velmora_logs_2024-02-29.2.txt"));
    EXPECT_TRUE(QFile::exists(path("logs/notes.txt")));
    EXPECT_TRUE(readLines(file()).last().endsWith("line 1999 of an honest day"));
    // The parts left are the newest: numbered in order of writing.
    const QStringList parts = names.filter("velmora_logs_2024-03-01.");
    EXPECT_GE(parts.size(), 3);
    for (const QString &part : parts) {
        if (part != QFileInfo(file()).fileName()) {
            EXPECT_GT(part.section('.', 1, 1).toInt(), 60) << part.toStdString();
        }
    }
}

// A flood of ever different refusals of one kind: each second writes at most its share of
// them and one line counting the rest, and every refusal sent is written or counted.
TEST_F(FileLoggerTest, a_flood_of_different_texts_of_one_kind_is_summarised_each_second)
{
    std::optional<FileLogger> logger(std::in_place, file(), &stream, clock);
    const FileLogLimits defaults;
    constexpr int kSeconds = 20;
    constexpr int kPerSecond = 3000;
    qint64 sent = 0;
    for (int second = 0; second < kSeconds; ++second) {
        for (int i = 0; i < kPerSecond; ++i, ++sent)
            logger->warning(QStringLiteral("HTTP API: API Exception - Unknown metric: %1x%2")
                                .arg(second)
                                .arg(i));
        logger->info(QStringLiteral("second %1").arg(second));
        clock.advance(Duration::seconds(1));
    }
    logger->finish();
    logger.reset();

    static const QRegularExpression summary(
        R"(\[W\] (\d+) more lines like "HTTP API: API Exception - Unknown metric: \d+x\d+" left out in the second from [0-9 :.-]+$)");
    qint64 written = 0, counted = 0, summaries = 0, infos = 0, inSecond = 0, mostInASecond = 0;
    for (const QString &line : readLines(file())) {
        if (line.contains(" INFO ")) {
            ++infos;
            mostInASecond = std::max(mostInASecond, inSecond);
            inSecond = 0;
            continue;
        }
        ++inSecond;
        if (const auto match = summary.match(line); match.hasMatch()) {
            ++summaries;
            counted += match.captured(1).toLongLong();
        } else {
            ASSERT_TRUE(line.contains("Unknown metric: ")) << line.toStdString();
            ++written;
        }
    }
    EXPECT_EQ(infos, kSeconds);
    EXPECT_EQ(written + counted, sent);
    EXPECT_EQ(summaries, kSeconds);
    // A second's share, and the count of the second before it.
    EXPECT_LE(mostInASecond, defaults.linesPerSecondOfAKind + 1);
    std::printf(
        "[ figure ] %lld refusals in %d s: %lld lines written, %lld counted in %lld lines\n", sent,
        kSeconds, written, counted, summaries);
}

// Under a flood no summary holds back (every line of its own kind), the day's file moves aside at
// most once per interval; what a full file meets meanwhile is counted on the next file's first
// line, and the folder keeps its history instead of replacing it every few seconds.
TEST_F(FileLoggerTest, a_flood_moves_the_file_aside_at_most_once_per_interval)
{
    FileLogLimits limits;
    limits.maxFileBytes = 20'000;
    limits.maxTotalBytes = 200'000;
    std::optional<FileLogger> logger(std::in_place, file(), &stream, clock, limits);
    constexpr int kMinutes = 30;
    qint64 sent = 0;
    for (int second = 0; second < kMinutes * 60; ++second) {
        for (int i = 0; i < 50; ++i, ++sent)
            logger->warning(QStringLiteral("%1 distinct refusal at %2").arg(sent).arg(second));
        clock.advance(Duration::seconds(1));
    }
    logger->finish();
    logger.reset();

    static const QRegularExpression heldBack(
        R"(\[W\] (\d+) lines left out: the log was full within 5 minutes of its last move$)");
    qint64 lastPart = 0, written = 0, counted = 0;
    for (const QFileInfo &info :
        QDir(path("logs")).entryInfoList({"velmora_logs_2024-03-01*"}, QDir::Files)) {
        lastPart = std::max<qint64>(lastPart, info.fileName().section('.', 1, 1).toLongLong());
        for (const QString &line : readLines(info.filePath())) {
            if (const auto match = heldBack.match(line); match.hasMatch())
                counted += match.captured(1).toLongLong();
            else
                ++written;
        }
    }
    // Each move is numbered: the highest part is how often it moved.
    EXPECT_GE(lastPart, 2);
    EXPECT_LE(lastPart, kMinutes / 5 + 1);
    EXPECT_GT(counted, 0);
    // What was removed for the folder's cap is the oldest; what is left is counted whole.
    EXPECT_LE(written + counted, sent);
    std::printf("[ figure ] %lld lines in %d min: %lld moves aside, %lld kept, %lld counted\n",
        sent, kMinutes, lastPart, written, counted);
}

TEST_F(FileLoggerTest, manager_uses_the_start_day_file_and_a_sub_window_writes_none)
{
    LogManager::initialize(true, path(), &clock);
    getLogger().error("sub-window");
    EXPECT_TRUE(LogManager::logFilePath().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));

    LogManager::initialize(false, path(), &clock);
    EXPECT_EQ(LogManager::logFilePath(), file());
    clock.advance(Duration::days(1)); // past midnight: the same file keeps growing
    getLogger().info("next day");
    LogManager::reset();
    EXPECT_EQ(readLines(file()).size(), 1);
    EXPECT_FALSE(LogManager::isInitialized());
}

} // namespace
} // namespace velmora
