#pragma once

#include <QObject>

namespace velmora {

/// Tells whether the process's one HTTP API server runs, each time that changes. Lives on the
/// application's thread, so receivers there get the events in order on their own thread.
class HttpApiRunningStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Posts the state to the stream's thread; callable from any thread.
    void publish(bool running);

Q_SIGNALS:
    void runningChanged(bool running);
};

/// The process-wide stream; made on first use and moved to the application's thread.
HttpApiRunningStream *httpApiServerRunningStream();

} // namespace velmora
