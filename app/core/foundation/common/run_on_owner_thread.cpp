#include "core/foundation/common/run_on_owner_thread.h"

#include "core/foundation/common/background_work.h"

#include <QThread>

#include <chrono>
#include <stdexcept>

#include <future>
#include <memory>

namespace velmora {

void runOnOwnerThreadAndWait(
    QObject *owner, std::function<void(std::function<void()> done)> operation)
{
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> waited = finished->get_future();
    QThread *ownerThread = owner->thread();
    const bool sameThread = QThread::currentThread() == ownerThread;
    // Only the posted call holds the promise, so its loss breaks it.
    QMetaObject::invokeMethod(
        owner,
        [operation = std::move(operation), finished = std::move(finished)]() mutable {
            operation([finished] {
                try {
                    finished->set_value();
                } catch (const std::future_error &) {
                    // a second completion: the first one counted
                }
            });
        },
        Qt::QueuedConnection);
    if (sameThread)
        return;
    // After the event loop has ended the queued call never runs; shutdown must not wait on us,
    // nor an owner thread that waits for the background work this call runs in.
    while (waited.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (BackgroundWork::instance().isShutDown())
            throw std::runtime_error("shutting down");
        if (BackgroundWork::instance().isDraining(ownerThread))
            throw std::runtime_error("the owner thread waits for background work");
    }
    waited.get();
}

} // namespace velmora
