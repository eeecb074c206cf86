#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace velmora {

/// Cancels the requests that carry it, from any thread. A cancelled request fails with
/// HttpErrorKind::cancelled; cancelling twice keeps the first reason.
class CancelToken
{
public:
    void cancel(const QString &reason = QStringLiteral("Cancelled"));
    bool isCancelled() const;
    QString reason() const;

    /// Runs onCancel once when the token is cancelled (at once when it already is). The returned
    /// id removes it again.
    int subscribe(std::function<void()> onCancel);
    void unsubscribe(int id);

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    QString m_reason;
    int m_nextId = 1;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
};

} // namespace velmora
