#pragma once

#include "core/foundation/http_logs/http_request_log.h"

#include <QObject>

#include <deque>
#include <mutex>
#include <optional>

namespace velmora {

/// The in-memory log of the backend client's exchanges, at most 1000, oldest dropped first.
/// Never written to disk. Thread-safe; changed() may be emitted from any thread.
class RequestLogProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr int capacity = 1000;

    explicit RequestLogProvider(QObject *parent = nullptr);

    /// The records, newest first.
    QList<HttpRequestLog> logs() const;
    std::optional<HttpRequestLog> findLog(const QString &id) const;
    void addLog(HttpRequestLog record);
    /// Replaces the record with that id; without one nothing changes and nothing is emitted.
    void updateLog(const QString &id, HttpRequestLog record);

Q_SIGNALS:
    void changed();

private:
    mutable std::mutex m_mutex;
    std::deque<HttpRequestLog> m_records; // oldest first
};

} // namespace velmora
