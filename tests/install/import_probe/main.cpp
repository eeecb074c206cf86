// The program's own start-up over the installed library, then what a user does first: imports
// the files given as "Import Training File…" does and reads their samples back from the sample
// store, and runs a session script behind the script wall. The install test copies it beside
// an installed velmora, so that it loads that library, its DuckDB library and its worker.
// Prints "imported <n>", "samples <rows> <heart rates>" for each session, "worker <path>" and
// "script <result>", then quits as the program does.
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "features/import/usecases/manual_import_controller.h"
#include "models/script_wall/script_wall.h"
#include "shell/app/startup.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "views/session_details/manual_import/manual_import_window.h"

#include <QTimer>

#include <cstdio>

using namespace velmora;

namespace {

void printSamples(ServiceRegistry &registry, const QStringList &ids)
{
    auto store = registry.tryFind<DuckDBService>();
    if (!store) {
        std::printf("no sample store\n");
        return;
    }
    auto samples = getSessionSamplesFromDuckDB(*store, ids, {SampleColumn::hr}, true);
    if (samples.isFailure()) {
        std::printf("samples unreadable: %s\n", qPrintable(samples.error().message));
        return;
    }
    for (const auto &[id, data] : samples.value())
        std::printf("samples %zu %zu\n", data.rowTimes.size(), size_t(data.hrSamples.size()));
}

void printScript()
{
    std::printf("worker %s\n", script::wall::workerExecutablePath().c_str());
    CustomVelmoraScript script;
    script.id = QStringLiteral("probe");
    script.name = QStringLiteral("probe");
    script.scriptType = ScriptType::session;
    script.script = QStringLiteral("dynamic probe(dynamic args) {\n  return 6 * 7;\n}\n");
    const CustomScriptEvaluateResult result = IsolatedScriptEvaluator::evaluateWithTimeout(
        customScriptRunSource(script), QStringLiteral("probe_with_logs"),
        Value(ValueMap {{QStringLiteral("x"), 1}}), Duration::milliseconds(30000));
    if (!result.errors.isEmpty())
        std::printf("script failed: %s\n", qPrintable(result.errors.join(QLatin1Char(' '))));
    else
        std::printf("script %g\n", result.originalResult.toMap().value(u"result").toDouble());
}

} // namespace

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    const QStringList files = QCoreApplication::arguments().mid(1);
    QWidget *window = startVelmora({});
    if (!window) {
        std::printf("no window\n");
        return 3;
    }
    ServiceRegistry &registry = ServiceRegistry::instance();
    // The stores are registered by start-up's later steps, in the event loop: the import starts
    // once they are there, as the menu's item is usable then.
    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, &app, [&] {
        ManualImportController *importer = manualImportController(registry);
        if (!importer)
            return;
        ready.stop();
        QObject::connect(importer, &ManualImportController::finished, &app,
            [&registry](int imported, int, int, const QStringList &ids, const QStringList &messages,
                const QStringList &) {
                std::printf("imported %d\n", imported);
                for (const QString &m : messages)
                    std::printf("message %s\n", qPrintable(m));
                printSamples(registry, ids);
                printScript();
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        if (!importTrainingFiles(window, registry, files)) {
            std::printf("the import did not start\n");
            QCoreApplication::exit(4);
        }
    });
    ready.start();
    const int exitCode = app.exec();
    shutdownVelmora(registry, BackgroundWork::instance());
    return exitCode;
}
