#pragma once

#include <chrono>
#include <cstddef>

namespace velmora {

/// How much a client of the local HTTP API may take of it. Headers and bodies are received off
/// the worker threads, so clients that send them slowly wait on their own deadline and never
/// hold a worker; only complete requests (and those refused by their headers) reach the workers.
struct HttpConnectionLimits
{
    /// From the connection (or a keep-alive request's first byte) to the end of the headers.
    std::chrono::milliseconds headerTimeout {5000};
    /// Idle time between two requests of one keep-alive connection.
    std::chrono::milliseconds keepAliveTimeout {5000};
    /// From the end of the headers to the end of the answer: body, handler and writing.
    std::chrono::milliseconds requestTimeout {30000};
    /// From the end of the headers to the end of the body: a body that stalls is cut off and
    /// answered with what came.
    std::chrono::milliseconds bodyTimeout {5000};
    /// One wait for the client to send or to take data, within the request's deadline.
    std::chrono::milliseconds ioTimeout {5000};
    /// The request line and headers together.
    std::size_t maxHeaderBytes = 64 * 1024;
    /// The largest body: templates with their steps are some kilobytes; a few MB leaves room.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    std::size_t maxRequestsPerConnection = 1000;
    /// Connections waiting for headers; a new one beyond this takes the place of the connection
    /// silent longest among those of the client holding most of them.
    std::size_t maxWaitingConnections = 512;
    int workerThreads = 8;
    int listenBacklog = 1024;
};

} // namespace velmora
