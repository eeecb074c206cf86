/*
 * Holds access to one user-chosen folder at a time, handing the actual grants to a
 * FolderBookmarkPlatform. An activation releases the held folder, resolves the bookmark, compares
 * the result with the expected path and then records it as current. The mutex covers each whole
 * sequence, so currentResource() doesn't see a half-done switch.
 */
#include "stores/settings/macos_bookmark_service.h"

namespace velmora {

MacOSBookmarkService &MacOSBookmarkService::instance()
{
    static MacOSBookmarkService service(std::make_unique<PlainPathBookmarkPlatform>());
    return service;
}

MacOSBookmarkService::MacOSBookmarkService(
    std::unique_ptr<FolderBookmarkPlatform> platform, Logger &logger)
    : m_platform(std::move(platform)), m_logger(logger)
{
}

bool MacOSBookmarkService::activateBookmark(const QString &bookmark, const QString &expectedPath)
{
    std::lock_guard lock(m_mutex);
    // Release comes before resolving, so after a successful stop a failed activation leaves no
    // folder current.
    stopLocked();
    const auto resolved = m_platform->resolveBookmark(bookmark);
    if (resolved.isFailure()) {
        m_logger.error(
            QStringLiteral("Error activating security-scoped bookmark"), resolved.error().message);
        return false;
    }
    // Exact text comparison: a path that differs even by a trailing "/" is another grant.
    if (resolved.value() != expectedPath) {
        m_logger.error(
            QStringLiteral("Resolved bookmark path (%1) does not match expected path (%2)")
                .arg(resolved.value(), expectedPath));
        return false;
    }
    (void)m_platform->startAccessing(resolved.value());
    m_current = resolved.value();
    return true;
}

void MacOSBookmarkService::stopAccessingCurrentResource()
{
    std::lock_guard lock(m_mutex);
    stopLocked();
}

// The caller must hold m_mutex. It is not recursive, so locking it again here would deadlock.
void MacOSBookmarkService::stopLocked()
{
    if (!m_current)
        return;
    if (auto stopped = m_platform->stopAccessing(*m_current); stopped.isFailure()) {
        m_logger.error(QStringLiteral("Error stopping access to security-scoped resource"),
            stopped.error().message);
        // Keeping m_current lets a later stop try this folder again.
        return;
    }
    m_logger.info(QStringLiteral("Stopped accessing security-scoped resource: ") + *m_current);
    m_current.reset();
}

std::optional<QString> MacOSBookmarkService::currentResource() const
{
    std::lock_guard lock(m_mutex);
    return m_current;
}

} // namespace velmora
