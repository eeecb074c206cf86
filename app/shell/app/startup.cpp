#include "startup.h"

#include "app.h"
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/error_guard.h"
#include "core/foundation/common/start_arguments.h"
#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "startup_integrations.h"
#include "startup_steps.h"
#include "termination_signals.h"

#include "core/foundation/http/http_services.h"
#include "core/foundation/icloud/icloud_channel_handler.h"
#include "features/integrations/oauth/local_link_channel.h"
#include "stores/settings/velmora_directories.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace velmora {
namespace {

constexpr int kMinimumWindowWidthPx = 860;
constexpr int kMinimumWindowHeightPx = 800;

QString documentsAppDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return QDir(documents).filePath(velmoraStorageDirectoryName());
}

// The settings' directory lookup once it is registered; before that the documents folder, which
// is where the default storage location puts the data directory anyway.
QString defaultAppDirectory(ServiceRegistry &registry)
{
    if (registry.isRegistered<VelmoraDirectories>())
        return getVelmoraAppDirectory(registry);
    return documentsAppDirectory();
}

QWidget *showWindow(QWidget *window, const QString &title)
{
    if (!window)
        return nullptr;
    prepareVelmoraWindow(window, title);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QWidget *runStartup(const QStringList &arguments, const StartupEnvironment &environment)
{
    ServiceRegistry &registry
        = environment.registry ? *environment.registry : ServiceRegistry::instance();
    StartupSteps &steps = environment.steps ? *environment.steps : defaultStartupSteps();
    // This platform's application information is the build's: without it the update check has
    // no version to compare and the sidebar and settings show none.
    QCoreApplication::setApplicationVersion(VelmoraConfig::beta().version);

    const bool isSubWindow = arguments.contains(QStringLiteral("multi_window"));
    LogManager::initialize(isSubWindow, [&]() -> QString {
        return environment.appDirectory ? environment.appDirectory()
                                        : defaultAppDirectory(registry);
    });
    getLogger("startup").info(isSubWindow ? QStringLiteral("Logging started (sub-window)")
                                          : QStringLiteral("Logging started (main window)"));
    // What the log still holds is written while Qt runs: at exit its time zones are gone.
    static bool finishesAtQuit = false;
    if (!std::exchange(finishesAtQuit, true))
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &LogManager::finish);

    // The first registrations: the request log, sign-in and the backend client must exist
    // before anything else looks them up.
    steps.initializeHostedAuthentication(registry);
    registerHttpServices(registry);
    // This platform has no native container API: a folder named in the environment stands for
    // the iCloud container (none named: iCloud is unavailable).
    registerICloudChannelHandler();

    // Throws for unreadable sub-window arguments: the guard logs it and no window is shown.
    const StartArguments startArguments = StartArguments::parse(arguments);
    StartArguments::setCurrent(startArguments);
    const auto createRoot = [&]() -> QWidget * {
        return environment.createRootWidget ? environment.createRootWidget(startArguments)
                                            : createVelmoraRootWidget(nullptr);
    };

    if (startArguments.isSubWindow) {
        QString title = QStringLiteral("Velmora Window");
        if (startArguments.windowArgs) {
            const Value &header = startArguments.windowArgs->value(u"header");
            if (header.isString() && !header.toString().isEmpty())
                title = header.toString();
        }
        return showWindow(createRoot(), title);
    }

    steps.registerUpdateService(registry);
    try {
        steps.resetGlobalHotKeys();
    } catch (const std::exception &e) {
        getLogger("startup").warning(
            QStringLiteral("Hotkey manager not available: %1").arg(QString::fromUtf8(e.what())));
    }
    steps.addBackupLifecycleObserver(registry);
    return showWindow(createRoot(), QStringLiteral("Velmora"));
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    return ErrorGuard::run([&] { return QApplication::notify(receiver, event); }, false);
}

QWidget *startVelmora(const QStringList &arguments, const StartupEnvironment &environment)
{
    return ErrorGuard::run(
        [&] { return runStartup(arguments, environment); }, static_cast<QWidget *>(nullptr));
}

void prepareVelmoraWindow(QWidget *window, const QString &title)
{
    window->setWindowTitle(title);
    window->setMinimumSize(kMinimumWindowWidthPx, kMinimumWindowHeightPx);
    QSize size = window->size().expandedTo(window->minimumSize());
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        size = size.boundedTo(available.size()).expandedTo(window->minimumSize());
        window->resize(size);
        window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        window->resize(size);
    }
}

int runVelmoraApplication(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    defaultStartupSteps().startCrashReporter();
    quitOnTerminationSignals();

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst(); // the program itself
    // A link the system opened a second process with belongs to the one already running.
    if (forwardStartLinkToRunningInstance(arguments, LocalLinkChannel::defaultServerName()))
        return 0;
    startReceivingDeepLinks(
        ServiceRegistry::instance(), arguments, LocalLinkChannel::defaultServerName());
    startVelmora(arguments);

    bool ok = false;
    const int exitAfterMs = qEnvironmentVariableIntValue("VELMORA_EXIT_AFTER_STARTUP_MS", &ok);
    if (ok && exitAfterMs >= 0)
        QTimer::singleShot(exitAfterMs, &app, &QCoreApplication::quit);
    const int exitCode = app.exec();
    shutdownVelmora(ServiceRegistry::instance(), BackgroundWork::instance());
    return exitCode;
}

void finishVelmoraWrites(ServiceRegistry &registry)
{
    // Chat changes still in their quiet half second are written before the stores close.
    AgentChatSessionStore::instance().disposeAll();
    if (auto history = registry.tryFind<ChatHistoryRepository>())
        history->waitForQueued();
}

void shutdownVelmora(ServiceRegistry &registry, BackgroundWork &work)
{
    finishVelmoraWrites(registry);
    work.shutdown();
    registry.clear();
    LogManager::finish(); // what the end itself logged
}

} // namespace velmora

#include "moc_startup.cpp"
