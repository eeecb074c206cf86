#pragma once

#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace velmora {

/// How fast one client may guess the API's password.
struct LoginThrottleLimits
{
    /// Wrong passwords answered at once; a person mistyping seldom needs more.
    int freeFailures = 3;
    /// The wait after the first failure beyond those; it doubles with each further one.
    std::chrono::milliseconds firstDelay {500};
    /// Failures in a row after which the client is refused for `lockout`, right password or not;
    /// after it, each further failure before a success locks it again.
    int lockoutFailures = 10;
    std::chrono::milliseconds lockout {std::chrono::seconds(60)};
    /// A client quiet this long starts afresh.
    std::chrono::milliseconds forgetAfter {std::chrono::minutes(15)};
    /// Clients followed at once; the one quiet longest among those free to try makes room. A
    /// client that must wait is never dropped: with the table full of them, a new client's
    /// failures count only toward the bound below.
    std::size_t maxClients = 1024;
    /// Wrong passwords a second from all clients together, however many addresses they come
    /// from; beyond it every try not on a trusted connection waits, so the whole API slows.
    int maxFailuresPerSecond = 20;
    /// A connection answered with the right credentials is trusted with those same credentials
    /// while it is used this often, so a guesser on its address does not hold it up.
    std::chrono::milliseconds trustIdle {std::chrono::seconds(10)};
    std::size_t maxTrustedConnections = 1024;
};

/// Failed API credentials by client address: a growing wait between tries and a short lockout.
/// A try made while its client must wait is refused before its password is compared, so a
/// guesser learns nothing by trying faster and holds no worker thread while waiting. Each burst
/// of failures is logged once when it begins and once when it locks the client. Thread-safe.
class LoginThrottle
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    explicit LoginThrottle(
        LoginThrottleLimits limits = {},
        std::function<TimePoint()> now = [] { return std::chrono::steady_clock::now(); });

    /// Before the credentials are compared: how long the client must still wait, zero when it
    /// may try now.
    std::chrono::milliseconds waitBefore(const std::string &client);
    /// A success forgets nothing: a guesser sharing an honest client's address would otherwise
    /// start afresh at each of its logins. The count goes after `forgetAfter` without failures.
    void failed(const std::string &client);

    /// Whether the connection (the client's address and port) was answered with exactly these
    /// credentials and has been in use since: its tries are answered without a comparison or a
    /// wait. Other credentials on it end the trust, so it answers one guess at most.
    bool trusts(const std::string &connection, const QByteArray &credentials);
    /// The credentials were right on this connection.
    void succeeded(const std::string &connection, const QByteArray &credentials);

    const LoginThrottleLimits &limits() const { return m_limits; }

private:
    struct Client
    {
        int failures = 0;
        TimePoint lastFailure;
        TimePoint allowedFrom;
    };
    struct Trusted
    {
        QByteArray digest;
        TimePoint lastUse;
    };
    void forgetQuiet(TimePoint now);
    // Refills the failures every client may still make this second.
    void refill(TimePoint now);

    const LoginThrottleLimits m_limits;
    const std::function<TimePoint()> m_now;
    std::mutex m_mutex;
    std::map<std::string, Client> m_clients;
    std::map<std::string, Trusted> m_trusted;
    double m_failuresLeft = 0;
    TimePoint m_refilled;
};

} // namespace velmora
