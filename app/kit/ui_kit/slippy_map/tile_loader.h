#pragma once

#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace velmora {

class BackgroundWork;
class CancelToken;
class HttpClient;
class TileCache;

/// Fetches the tiles a view needs through the HTTP client (disk cache first), a few at a time,
/// on workers of their own (a name server or a tile host that never answers holds only them,
/// never the shared workers the pages need), and cancels the ones that leave the view. Results
/// land in the memory cache and are announced by tileLoaded; a tile that fails or is not an
/// image is dropped and the background shows.
class TileLoader : public QObject
{
    Q_OBJECT
public:
    inline static constexpr int kMaxConcurrent = 6;

    TileLoader(std::shared_ptr<HttpClient> http, std::shared_ptr<TileCache> cache,
        QObject *parent = nullptr);
    ~TileLoader() override;

    /// "" stops every fetch and fetches nothing more.
    void setUrlTemplate(const QString &urlTemplate);
    const QString &urlTemplate() const { return m_template; }

    /// The tiles the view shows now, in the order to fetch them. Tiles not in the list are
    /// cancelled or dropped from the queue.
    void setWantedTiles(const std::vector<TileKey> &keys);

    /// The decoded tile of the current template, or null.
    const QImage *tile(const TileKey &key) const;

    int inFlightCount() const { return int(m_inFlight.size()); }
    int cancelledCount() const { return m_cancelled; }
    int failedCount() const { return m_failed; }

    /// The user agent of every tile request; it names the application.
    static QByteArray userAgent();
    /// The process's tile client: no base URL, short time-outs, every status a response.
    static std::shared_ptr<HttpClient> sharedHttpClient();
    /// The tile fetches' own workers (kMaxConcurrent of them), made on the interface thread.
    static BackgroundWork &tileWork();

Q_SIGNALS:
    void tileLoaded(const velmora::TileKey &key);

private:
    struct Flight
    {
        std::shared_ptr<CancelToken> token;
        QObject *context = nullptr;
    };
    void pump();
    void start(const TileKey &key);
    void finish(const TileKey &key, const QString &url, const QImage &image, bool ok);
    void cancelAll();

    std::shared_ptr<HttpClient> m_http;
    std::shared_ptr<TileCache> m_cache;
    QString m_template;
    std::vector<TileKey> m_queue;
    std::set<TileKey> m_wanted;
    std::set<TileKey> m_failedKeys; // not asked again until they leave the view
    std::map<TileKey, Flight> m_inFlight;
    int m_cancelled = 0;
    int m_failed = 0;
};

} // namespace velmora
