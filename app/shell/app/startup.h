#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

class BackgroundWork;
class ServiceRegistry;
class StartupSteps;
struct StartArguments;

/// The application object of the program: every event it delivers (input, timers, queued calls,
/// results of background work) runs inside the error guard, so an exception escaping a handler
/// is logged as an uncaught zone error and the event loop goes on.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

/// What start-up needs from its surroundings; the program uses the defaults, tests their own.
struct StartupEnvironment
{
    ServiceRegistry *registry = nullptr; // ServiceRegistry::instance() when null
    StartupSteps *steps = nullptr; // defaultStartupSteps() when null
    /// The data directory for the daily log; the settings' directory lookup when empty.
    std::function<QString()> appDirectory;
    /// Builds the window's content; createVelmoraRootWidget when empty.
    std::function<QWidget *(const StartArguments &)> createRootWidget;
};

/// The library entry: prepares logging, makes the first registrations, reads the window
/// arguments and shows the root widget (or a sub-window's). Never throws: an error escaping it
/// is logged by the error guard and no window is shown. Returns the shown window, or null.
QWidget *startVelmora(const QStringList &arguments, const StartupEnvironment &environment = {});

/// Sizes and centres a window as every Velmora window starts: at least 860 x 800.
void prepareVelmoraWindow(QWidget *window, const QString &title);

/// The first step of the end: the chat sessions close and the writes they still hold back are
/// written, while the stores are open.
void finishVelmoraWrites(ServiceRegistry &registry);

/// The end of the program: finishes the held-back writes, drops the background work still
/// queued, waits for what runs, and only then closes the registered services (the stores among
/// them), newest first.
void shutdownVelmora(ServiceRegistry &registry, BackgroundWork &work);

/// The whole program for the host: the guarded application, start-up with the process's
/// arguments and the event loop. The variable VELMORA_EXIT_AFTER_STARTUP_MS makes it quit that
/// many milliseconds after start-up (for tests of the offscreen program).
int runVelmoraApplication(int argc, char **argv);

} // namespace velmora
