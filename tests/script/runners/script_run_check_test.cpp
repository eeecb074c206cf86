// The command-line check runs a file through the program's own host path and worker: every
// hostile program and every fuzzing seed gives one status line, and the worker stays under its
// cap whatever the program does.

#include "hostile_programs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct CheckLine
{
    QString status; // ok, error: …, timeout, stopped: …
    qint64 workerPeakKb = -1;
    qint64 hostPeakKb = -1;
};

CheckLine runCheck(const QString &file, const char *kind, int64_t deadlineMs, int heapMiB)
{
    QProcess check;
    check.start(QStringLiteral(VELMORA_SCRIPT_RUN_CHECK),
        {file, QString::fromLatin1(kind), QString::number(deadlineMs), QString::number(heapMiB)});
    // Waits for the process to end, however long a loaded machine takes.
    EXPECT_TRUE(check.waitForFinished(-1));
    const QString out = QString::fromUtf8(check.readAllStandardOutput()).trimmed();
    static const QRegularExpression line(
        QStringLiteral("^(ok|error: \\S+ .*|timeout|stopped: .*) wall_ms=\\d+ host_peak_kb=(\\d+) "
                       "worker_peak_kb=(\\d+)$"));
    const QRegularExpressionMatch m = line.match(out);
    EXPECT_TRUE(m.hasMatch()) << out.toStdString();
    CheckLine result;
    if (m.hasMatch()) {
        result.status = m.captured(1);
        result.hostPeakKb = m.captured(2).toLongLong();
        result.workerPeakKb = m.captured(3).toLongLong();
    }
    return result;
}

constexpr int kHeapMiB = 256;
// The heap cap, the host's allowance above it, and the worker's own libraries.
constexpr qint64 kWorkerCapKb = qint64(kHeapMiB + 256 + 64) * 1024;

TEST(ScriptRunCheck, every_hostile_program_gives_one_status_line_with_the_worker_under_its_cap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using script::testing::hostileCases;
    using script::testing::runDeadlineMs;
    for (const auto &c : hostileCases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("hostile.dart"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(
            c.declarations + "dynamic check(dynamic args) {\n" + c.body + "\n}\n"));
        f.close();
        const CheckLine line = runCheck(path, "session", runDeadlineMs(c), kHeapMiB);
        if (!c.mayFinish && c.error == script::testing::kTimedOut) {
            // A program that only ends at its deadline: the run's own timeout, or the host's.
            EXPECT_EQ(line.status, QStringLiteral("timeout"));
        } else if (!c.mayFinish && !c.error.empty()) {
            EXPECT_TRUE(line.status.startsWith(QLatin1String("error: ")))
                << line.status.toStdString();
        } else if (!c.mayFinish) {
            EXPECT_EQ(line.status, QStringLiteral("ok"));
        }
        EXPECT_GT(line.workerPeakKb, 0);
        EXPECT_LT(line.workerPeakKb, kWorkerCapKb);
    }
}

TEST(ScriptRunCheck, every_fuzzing_seed_ends_as_code_with_the_worker_under_its_cap)
{
    const QDir seeds(QStringLiteral(VELMORA_SCRIPT_SEEDS));
    const QStringList files = seeds.entryList({QStringLiteral("*.dart")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const CheckLine line = runCheck(seeds.filePath(name), "code", 20000, kHeapMiB);
        EXPECT_FALSE(line.status.startsWith(QLatin1String("stopped"))) << line.status.toStdString();
        EXPECT_LT(line.workerPeakKb, kWorkerCapKb);
    }
}

} // namespace
} // namespace velmora
