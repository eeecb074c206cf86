// Runs one script file through the same host path and worker the program uses and prints one
// line: ok, error: <kind> <message>, timeout or stopped: <cause>, with the wall time and the
// host's and the worker's peak resident sizes. The entry of a metric or session script is the
// function `check`; a code program has its `main`.

#include "features/agent_transport/mcp/mcp.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "models/script_wall/script_wall.h"
#include "views/agent_tools/code_runner.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

using namespace velmora;

// Turns a run's errors into the status word of the printed line. Just the first error is read, and
// the first match wins: a timeout, then a stopped worker, then a kind of error. For instance, "...
// stopped unexpectedly: killed" gives "stopped: killed".
QString classify(const QStringList &errors, const QString &timeoutText)
{
    if (errors.isEmpty())
        return QStringLiteral("ok");
    const QString first = errors.first();
    if (first.contains(timeoutText) || first.contains(QLatin1String("timed out")))
        return QStringLiteral("timeout");
    const QString stopped = QStringLiteral("stopped unexpectedly: ");
    if (const qsizetype at = first.indexOf(stopped); at >= 0)
        return QStringLiteral("stopped: ") + first.mid(at + stopped.size());
    const QString kind = first.contains(QLatin1String("CompileError")) ? QStringLiteral("compile")
        : first.contains(QLatin1String("Execution stopped"))
            || first.contains(QLatin1String("Out of memory"))
        ? QStringLiteral("limit")
        : QStringLiteral("runtime");
    // Line breaks become spaces so that the error fits the one line of output; the text is cut to
    // 300 characters.
    QString message = first;
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("error: ") + kind + QLatin1Char(' ') + message.left(300);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(
            stderr, "usage: script_run_check FILE code|metric|session DEADLINE_MS HEAP_MB\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "script_run_check: cannot read %s\n", argv[1]);
        return 2;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const QString kind = QString::fromLatin1(argv[2]);
    const long deadlineMs = std::strtol(argv[3], nullptr, 10);
    // The shift turns megabytes into bytes: 64 becomes 67108864. A word that strtol can't read as
    // a number gives 0, here and for the deadline, and the check below refuses it.
    const size_t heapBytes = size_t(std::strtol(argv[4], nullptr, 10)) << 20;
    if (deadlineMs <= 0 || heapBytes == 0
        || (kind != QLatin1String("code") && kind != QLatin1String("metric")
            && kind != QLatin1String("session"))) {
        std::fprintf(stderr, "script_run_check: bad arguments\n");
        return 2;
    }
    // The time covers building the executor or the script source as well as the run, but not
    // reading the file. The steady clock doesn't jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    QString status;
    if (kind == QLatin1String("code")) {
        MCP mcp;
        CodeRunLimits limits;
        limits.deadline = std::chrono::milliseconds(deadlineMs);
        limits.heapBytes = heapBytes;
        SandboxedCodeExecutor executor(mcp, nullptr, std::nullopt, limits);
        const CodeExecutionResult result = executor.execute(text);
        status = classify(result.errors, QStringLiteral("Script execution timed out"));
    } else {
        CustomVelmoraScript script;
        script.id = QStringLiteral("check");
        script.name = QStringLiteral("check");
        script.scriptType
            = kind == QLatin1String("session") ? ScriptType::session : ScriptType::date;
        script.script = text;
        const Duration limit = Duration::milliseconds(deadlineMs);
        // A session script gets one map; a metric script gets a list holding one such map.
        const Value argument = kind == QLatin1String("session")
            ? Value(ValueMap {{QStringLiteral("x"), 1}})
            : Value(ValueList {Value(ValueMap {{QStringLiteral("x"), 1}})});
        // The call enters at check_with_logs in the source that customScriptRunSource returns, not
        // directly at the script's own function. The same limit goes into timeoutText below, so
        // that classify looks for the text that belongs to this deadline.
        const CustomScriptEvaluateResult result
            = IsolatedScriptEvaluator::evaluateWithTimeout(customScriptRunSource(script),
                QStringLiteral("check_with_logs"), argument, limit, heapBytes);
        status = classify(result.errors, IsolatedScriptEvaluator::timeoutText(limit));
    }
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started)
                            .count();
    rusage usage {};
    // RUSAGE_SELF leaves child processes out, so the worker's peak comes from the wall's own
    // statistics. Linux gives ru_maxrss in kilobytes already, while the worker's bytes are divided
    // by 1024.
    getrusage(RUSAGE_SELF, &usage);
    const script::wall::WallStats stats = script::wall::wallStats();
    std::printf("%s wall_ms=%lld host_peak_kb=%ld worker_peak_kb=%lld\n",
        status.toUtf8().constData(), static_cast<long long>(wallMs), usage.ru_maxrss,
        static_cast<long long>(stats.peakWorkerBytes / 1024));
    // A script that fails or times out also ends with 0; the caller has to read the printed line.
    // The code 2 means that no script was run.
    return 0;
}
