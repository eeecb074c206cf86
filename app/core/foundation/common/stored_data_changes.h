#pragma once

#include <QObject>

#include <atomic>

namespace velmora {

/// Tells whoever shows stored data that the program itself changed it: an import of files or of
/// an account export, a provider's sync, a deleted session. The dashboard's tiles and the
/// catalogue of queryable metrics read again on it, as the refresh does. Announced from any
/// thread; `changed` comes on the interface thread, once for the announcements of one turn of
/// its event loop.
class StoredDataChanges final : public QObject
{
    Q_OBJECT
public:
    /// The process's one notifier, living on the application's thread.
    static StoredDataChanges &instance();

    void announce();

Q_SIGNALS:
    void changed();

private:
    StoredDataChanges() = default;

    std::atomic<bool> m_queued {false};
};

} // namespace velmora
