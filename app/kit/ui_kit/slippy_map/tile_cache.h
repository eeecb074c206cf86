#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>

#include <chrono>
#include <optional>

namespace velmora {

/// Decoded tiles in memory (interface thread) and their encoded bytes on disk (any thread),
/// both keyed by the tile's URL. Disk files are named by a hash of the URL, never by its text.
class TileCache
{
public:
    /// An empty folder keeps tiles in memory only.
    explicit TileCache(QString diskFolder, int memoryTiles = 256,
        std::chrono::hours maxDiskAge = std::chrono::hours(24 * 30));

    /// "<application cache folder>/map_tiles".
    static QString defaultFolder();

    const QString &diskFolder() const { return m_folder; }

    // Interface thread only.
    const QImage *memoryTile(const QString &url) const { return m_memory.object(url); }
    void putMemoryTile(const QString &url, const QImage &image);
    void clearMemory() { m_memory.clear(); }

    // Any thread. A file older than the age limit counts as missing.
    std::optional<QByteArray> readDisk(const QString &url) const;
    void writeDisk(const QString &url, const QByteArray &bytes) const;
    QString diskPathFor(const QString &url) const;

private:
    QString m_folder;
    std::chrono::hours m_maxAge;
    QCache<QString, QImage> m_memory;
};

} // namespace velmora
