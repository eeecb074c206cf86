#pragma once

#include "fake_backend.h"
#include "support/wait_until.h"

#include <QColor>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

namespace velmora::test {

/// A loopback tile service over FakeBackend: "/tiles/dark" and "/tiles/light" answer
/// "?z=&x=&y=" with a generated 256 × 256 PNG in the style's colour. A tile can be made to
/// answer with text instead of an image, and every answer can be delayed.
class LoopbackTileServer
{
public:
    using Key = std::tuple<int, int, int>; // z, x, y

    LoopbackTileServer();

    /// The URL template of a style ("dark" or "light").
    QString urlTemplate(const QString &style) const;
    /// The address to give as a basemap server: its "/dark_all/{z}/{x}/{y}.png" and
    /// "/light_all/…" answer as the templates do.
    QString serverAddress() const { return m_backend.baseUrl(); }
    static QColor colorOf(const QString &style);

    void setDelay(std::chrono::milliseconds delay);
    /// This tile answers 200 with a text body that is not an image.
    void setNotAnImage(const Key &key);

    /// The tiles asked for a style, and the user agents they were asked with.
    std::set<Key> requestedTiles(const QString &style) const;
    QStringList userAgents() const;
    int requestCount() const { return int(m_backend.requests().size()); }
    void clearRequests() { m_backend.clearRequests(); }

private:
    FakeResponse answer(const QString &style, const RecordedRequest &request);

    FakeBackend m_backend;
    std::atomic<long long> m_delayMs {0};
    mutable std::mutex m_mutex;
    std::optional<Key> m_notAnImage;
};

} // namespace velmora::test
