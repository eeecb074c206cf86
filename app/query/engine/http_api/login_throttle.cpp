/*
 * Limits password guessing with two measures: a wait per client that grows with its failures, and
 * a budget of failures shared by all clients that refills with time. A failure charges both, and
 * the wait reported before a try is the longer of the two. Successes touch neither; they only
 * store a digest of the credentials for the connection, which later tries on it are matched
 * against. One mutex guards all of this state.
 */
#include "query/engine/http_api/login_throttle.h"

#include "core/foundation/logger.h"

#include <QCryptographicHash>

#include <algorithm>

namespace velmora {

// The budget starts full. The clock can be called for m_refilled because m_now is declared, and so
// initialized, before it.
LoginThrottle::LoginThrottle(LoginThrottleLimits limits, std::function<TimePoint()> now)
    : m_limits(limits), m_now(std::move(now)), m_failuresLeft(limits.maxFailuresPerSecond),
      m_refilled(m_now())
{
}

void LoginThrottle::refill(TimePoint now)
{
    // Callers read the clock before taking the lock, so a time may arrive late; going back would
    // credit the same interval twice.
    if (now <= m_refilled)
        return;
    const double seconds = std::chrono::duration<double>(now - m_refilled).count();
    // At 20 a second, 5 left become 15 after half a second; after a full second the cap holds them
    // at 20.
    m_failuresLeft = std::min(double(m_limits.maxFailuresPerSecond),
        m_failuresLeft + seconds * m_limits.maxFailuresPerSecond);
    m_refilled = now;
}

std::chrono::milliseconds LoginThrottle::waitBefore(const std::string &client)
{
    const TimePoint now = m_now();
    std::lock_guard lock(m_mutex);
    refill(now);
    std::chrono::milliseconds wait(0);
    if (const auto it = m_clients.find(client);
        it != m_clients.end() && it->second.allowedFrom > now)
        // Rounded up: a client told to wait 0 ms would try again at once.
        wait = std::chrono::ceil<std::chrono::milliseconds>(it->second.allowedFrom - now);
    // With 0.5 left at 20 a second, the missing half takes 25 ms. A limit of 0 turns the shared
    // bound off and must not reach the division.
    if (m_failuresLeft < 1 && m_limits.maxFailuresPerSecond > 0) {
        const auto untilOne
            = std::chrono::duration<double>((1 - m_failuresLeft) / m_limits.maxFailuresPerSecond);
        wait = std::max(wait, std::chrono::ceil<std::chrono::milliseconds>(untilOne));
    }
    return wait;
}

bool LoginThrottle::trusts(const std::string &connection, const QByteArray &credentials)
{
    const TimePoint now = m_now();
    std::lock_guard lock(m_mutex);
    const auto it = m_trusted.find(connection);
    if (it == m_trusted.end())
        return false;
    // Idle time is measured from the last matching use, as only a match renews lastUse below.
    if (now - it->second.lastUse > m_limits.trustIdle
        || it->second.digest != QCryptographicHash::hash(credentials, QCryptographicHash::Sha256)) {
        m_trusted.erase(it);
        return false;
    }
    it->second.lastUse = now;
    return true;
}

void LoginThrottle::succeeded(const std::string &connection, const QByteArray &credentials)
{
    const TimePoint now = m_now();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_trusted,
        [&](const auto &entry) { return now - entry.second.lastUse > m_limits.trustIdle; });
    // A connection already listed replaces its own entry; only a new one pushes out the least
    // recently used.
    if (!m_trusted.count(connection) && m_trusted.size() >= m_limits.maxTrustedConnections)
        m_trusted.erase(std::min_element(m_trusted.begin(), m_trusted.end(),
            [](const auto &a, const auto &b) { return a.second.lastUse < b.second.lastUse; }));
    m_trusted[connection]
        = Trusted {QCryptographicHash::hash(credentials, QCryptographicHash::Sha256), now};
}

void LoginThrottle::failed(const std::string &client)
{
    const TimePoint now = m_now();
    std::lock_guard lock(m_mutex);
    // Runs before the count is looked up, so a client quiet long enough begins again at one
    // failure, and before the size check, so its place is free.
    forgetQuiet(now);
    refill(now);
    // Tries that passed the wait together may take it below none; it comes back within a second.
    m_failuresLeft = std::max(m_failuresLeft - 1, -double(m_limits.maxFailuresPerSecond));
    if (!m_clients.count(client) && m_clients.size() >= m_limits.maxClients) {
        // Only a client free to try makes room: one that must wait stays waiting to its end.
        auto quietest = m_clients.end();
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it)
            if (it->second.allowedFrom <= now
                && (quietest == m_clients.end()
                    || it->second.lastFailure < quietest->second.lastFailure))
                quietest = it;
        if (quietest == m_clients.end())
            return;
        m_clients.erase(quietest);
    }
    Client &c = m_clients[client];
    ++c.failures;
    c.lastFailure = now;
    if (c.failures == 1)
        getLogger("http_api")
            .warning(QStringLiteral("HTTP API: Login failed: invalid credentials"));
    if (c.failures >= m_limits.lockoutFailures) {
        c.allowedFrom = now + m_limits.lockout;
        if (c.failures == m_limits.lockoutFailures)
            getLogger("http_api")
                .warning(QStringLiteral("HTTP API: %1 failed logins in a row from one client: its "
                                        "logins are refused for %2 s after each further failure")
                             .arg(c.failures)
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limits.lockout)
                                      .count()));
    } else if (c.failures > m_limits.freeFailures) {
        // With the defaults the 4th failure waits 500 ms, the 5th 1 s and the 9th 16 s; the 10th
        // takes the lockout branch. The cap of 20 keeps the shift in range when the limits allow
        // many more failures.
        const int doublings = std::min(c.failures - m_limits.freeFailures - 1, 20);
        c.allowedFrom = now + m_limits.firstDelay * (1LL << doublings);
    }
}

// The caller must hold the mutex. Both conditions are needed: a wait longer than forgetAfter would
// otherwise end early.
void LoginThrottle::forgetQuiet(TimePoint now)
{
    std::erase_if(m_clients, [&](const auto &entry) {
        return entry.second.allowedFrom <= now
            && now - entry.second.lastFailure >= m_limits.forgetAfter;
    });
}

} // namespace velmora
