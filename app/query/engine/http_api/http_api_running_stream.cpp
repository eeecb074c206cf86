/*
 * Carries running-state changes from the calling thread to the thread of one never-deleted
 * QObject, as queued calls.
 */
#include "query/engine/http_api/http_api_running_stream.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace velmora {

void HttpApiRunningStream::publish(bool running)
{
    QPointer<HttpApiRunningStream> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, running] {
            if (self)
                Q_EMIT self->runningChanged(running);
        },
        Qt::QueuedConnection);
}

HttpApiRunningStream *httpApiServerRunningStream()
{
    static HttpApiRunningStream *stream = [] {
        auto *s = new HttpApiRunningStream;
        // Made before the application object exists, the stream stays on the thread that first
        // asked for it; later calls do not move it.
        if (auto *app = QCoreApplication::instance(); app && s->thread() != app->thread())
            s->moveToThread(app->thread());
        return s;
    }();
    return stream;
}

} // namespace velmora

#include "moc_http_api_running_stream.cpp"
