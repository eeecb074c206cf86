#include "shell/app/termination_signals.h"

#include "core/foundation/logger.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

int g_signalSockets[2] = {-1, -1};

// Only what is safe in a signal handler: one byte to the event loop.
void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    (void)!::write(g_signalSockets[0], &byte, 1);
}

// The notifier that turns a signal's byte into the quit, made once for the application.
bool listenForTerminationSignals(QCoreApplication *app)
{
    if (g_signalSockets[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0) {
        getLogger("startup").warning(
            QStringLiteral("Termination signals end the program at once: no socket pair"));
        return false;
    }
    auto *notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char byte = 0;
        if (::read(g_signalSockets[1], &byte, 1) != 1)
            return;
        getLogger("startup").info(QStringLiteral("Signal %1: quitting").arg(int(byte)));
        // As the quit item: each window's own close, then the end of the loop even if one of
        // them stayed open.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->close();
        QCoreApplication::quit();
    });
    return true;
}

} // namespace

void quitOnTerminationSignals()
{
    auto *app = QCoreApplication::instance();
    if (!app || !listenForTerminationSignals(app))
        return;
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    // The terminal it was started from closing.
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace velmora
