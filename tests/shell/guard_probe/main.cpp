// A small program on the guarded application: it makes work fail in every way an event loop
// meets (event handler, queued call, timer, background result) and then reports that it is still
// running. The shell tests run it and read its log.
#include "core/foundation/logger.h"
#include "shell/app/startup.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

struct DiskFull : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class ThrowingReceiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("event handler failed");
        return QObject::event(event);
    }
};

} // namespace

int main(int argc, char **argv)
{
    velmora::GuardedApplication app(argc, argv);
    if (argc < 2)
        return 2;
    velmora::LogManager::initialize(false, QString::fromLocal8Bit(argv[1]));

    ThrowingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QMetaObject::invokeMethod(
        &app, [] { throw std::logic_error("queued call failed"); }, Qt::QueuedConnection);
    QTimer::singleShot(0, &app, [] { throw 7; });

    QFutureWatcher<int> watcher;
    // Connected first: a slot that throws ends the signal's delivery to later slots.
    QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, [] {
        QTimer::singleShot(50, qApp, [] {
            velmora::getLogger().info("still running");
            QCoreApplication::exit(0);
        });
    });
    QObject::connect(&watcher, &QFutureWatcher<int>::finished, &app, [&watcher] {
        (void)watcher.result(); // rethrows what the worker threw
    });
    watcher.setFuture(QtConcurrent::run([]() -> int { throw DiskFull("background work failed"); }));

    return app.exec();
}
