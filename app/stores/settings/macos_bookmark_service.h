#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// The platform's access grants for user-chosen folders: resolve a stored bookmark to its
/// folder, start and stop access to it.
class FolderBookmarkPlatform
{
public:
    virtual ~FolderBookmarkPlatform() = default;
    virtual Result<QString> resolveBookmark(const QString &bookmark) = 0;
    virtual VoidResult startAccessing(const QString &path) = 0;
    virtual VoidResult stopAccessing(const QString &path) = 0;
};

/// Where folders need no grant (Linux, Windows): a bookmark is the folder's path itself.
class PlainPathBookmarkPlatform final : public FolderBookmarkPlatform
{
public:
    Result<QString> resolveBookmark(const QString &bookmark) override { return bookmark; }
    VoidResult startAccessing(const QString &) override { return {}; }
    VoidResult stopAccessing(const QString &) override { return {}; }
};

/// Keeps at most one custom folder in access through its stored bookmark.
class MacOSBookmarkService
{
public:
    /// The process-wide service, on the platform of this build.
    static MacOSBookmarkService &instance();

    explicit MacOSBookmarkService(
        std::unique_ptr<FolderBookmarkPlatform> platform, Logger &logger = getLogger("settings"));

    /// True when the bookmark resolves to exactly expectedPath, which is then in access.
    bool activateBookmark(const QString &bookmark, const QString &expectedPath);
    void stopAccessingCurrentResource();
    std::optional<QString> currentResource() const;

private:
    void stopLocked();

    std::unique_ptr<FolderBookmarkPlatform> m_platform;
    Logger &m_logger;
    mutable std::mutex m_mutex;
    std::optional<QString> m_current;
};

} // namespace velmora
