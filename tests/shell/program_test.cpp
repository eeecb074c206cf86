/*
 * Starts the built programs as child processes and judges them from outside, by exit code, log
 * file and files left behind. Tests whose program ends by itself go through run(), while the
 * signal tests drive their own QProcess because they must act while it is running. Each test works
 * in its own temporary folder, which also serves as the home of the main program, so logs are
 * looked for below it.
 */
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace velmora {
namespace {

class ProgramTest : public test::TempDirTest
{
protected:
    // Runs a program offscreen with its home in the test folder; false when it did not end.
    bool run(const QString &program, const QStringList &arguments, int *exitCode)
    {
        // Starts from the caller's environment and overrides only what ties the program to a
        // display, to the user's home and to a long run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", path());
        env.insert("XDG_CONFIG_HOME", path(".config"));
        env.insert("XDG_DATA_HOME", path(".local/share"));
        env.insert("VELMORA_EXIT_AFTER_STARTUP_MS", "300");
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        // Also false when the program could not be started. After kill() the second wait lets the
        // process end before QProcess is destroyed. exitCode is left untouched on this path, and a
        // crash gives -1.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return true;
    }

    QStringList logLines(const QString &appDirectory) const
    {
        const QString name = QStringLiteral("velmora_logs_%1.txt")
                                 .arg(QDate::currentDate().toString("yyyy-MM-dd"));
        QFile file(appDirectory + "/logs/" + name);
        // A log that does not exist yet reads as no lines, which lets a caller poll until the
        // first line appears.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(ProgramTest, errors_escaping_event_loop_work_are_logged_and_the_program_keeps_running)
{
    int exitCode = -2;
    // The probe takes its folder as first argument and returns 2 without it. Its exit code 0 comes
    // from the timer that logs "still running", so it also shows that the event loop outlived the
    // errors.
    ASSERT_TRUE(run(VELMORA_GUARD_PROBE, {path("app")}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    const QString log = logLines(path("app")).join('\n');
    for (const char *expected :
        {"Uncaught zone error: type=std::runtime_error, message=event handler failed",
            "Uncaught zone error: type=std::logic_error, message=queued call failed",
            "Uncaught zone error: type=int, message=7",
            "Uncaught zone error: type=(anonymous namespace)::DiskFull, message=background work "
            "failed",
            "[I] still running"})
        EXPECT_TRUE(log.contains(expected)) << expected << "\n" << log.toStdString();
}

TEST_F(ProgramTest, offscreen_main_window_writes_the_daily_log_from_info_up)
{
    int exitCode = -2;
    ASSERT_TRUE(run(VELMORA_PROGRAM, {}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    // The folder is below Documents of the home that run() sets.
    const QStringList lines = logLines(QDir(path("Documents")).filePath("beta-velmora"));
    ASSERT_FALSE(lines.isEmpty());
    // Matches a line such as "2024-03-01 10:05:07.123 INFO", a symbol, then "[I] text". The symbol
    // may be missing, three more digits may follow the milliseconds, and the message must be
    // printable ASCII. DEBUG and TRACE are not among the levels, so such a line fails here.
    const QRegularExpression format(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}(\d{3})? (INFO|WARNING|ERROR|FATAL) \S* ?\[[IWEF]\] [\x20-\x7E]*$)");
    for (const QString &line : lines) {
        EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
        EXPECT_FALSE(line.contains(" DEBUG ")) << line.toStdString();
    }
}

TEST_F(ProgramTest, a_sub_window_writes_no_log_file_and_bad_arguments_do_not_stop_it)
{
    int exitCode = -2;
    ASSERT_TRUE(run(VELMORA_PROGRAM, {"multi_window", "1", ""}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(run(VELMORA_PROGRAM, {"multi_window", "1", "{broken"}, &exitCode));
    EXPECT_EQ(exitCode, 0);
    // Checked after both runs, so neither of them may have created the folder.
    EXPECT_FALSE(QDir(path("Documents/beta-velmora/logs")).exists());
}

// A logout or a shutdown sends SIGTERM, Control+C in a terminal SIGINT, a closed terminal
// SIGHUP: each ends the program as its quit item does, with the writes still queued on its
// lanes kept.
TEST_F(ProgramTest, a_termination_signal_quits_in_order_and_keeps_the_queued_writes)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A folder for each signal, for example "15" for SIGTERM, so files from one round cannot
        // satisfy the next.
        const QString folder = path(QString::number(signal));
        ASSERT_TRUE(QDir().mkpath(folder));
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(VELMORA_QUIT_PROBE, {folder});
        QByteArray out;
        // The signal must not go out before the probe reports ready, since the default action of
        // all three signals is to kill the process. Output can arrive in pieces, so it is gathered
        // until the word is complete. The loop also ends when nothing comes for 30 seconds or the
        // probe exits.
        while (!out.contains("ready") && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready"));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports death by an unhandled signal as CrashExit, so this shows that the
        // signal was turned into an ordinary quit.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(QFile::exists(folder + "/first"));
        EXPECT_TRUE(QFile::exists(folder + "/second"));
    }
}

TEST_F(ProgramTest, the_program_ends_normally_on_sigterm)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", path());
    env.insert("XDG_CONFIG_HOME", path(".config"));
    env.insert("XDG_DATA_HOME", path(".local/share"));
    // Removed in case the caller's environment has it, so that the signal and not the timed exit
    // ends the program.
    env.remove("VELMORA_EXIT_AFTER_STARTUP_MS");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(VELMORA_PROGRAM, {});
    const QString app = QDir(path("Documents")).filePath("beta-velmora");
    // The window is up once start-up has written its log.
    ASSERT_TRUE(test::waitUntil([&] { return !logLines(app).isEmpty(); }, 60000));
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // 15 is the number of SIGTERM. The log is read after the process has ended, when its last
    // lines are in the file.
    EXPECT_TRUE(logLines(app).join('\n').contains("Signal 15: quitting"));
}

} // namespace
} // namespace velmora
