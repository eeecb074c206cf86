#pragma once

#include "core/foundation/types/snackbar_type.h"
#include "stores/settings/storage_transition_analysis.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

/// The view that a settings operation reports to and asks: snackbars, the transition dialog and
/// the restore dialog. Operations given none (or one no longer shown) report nothing. The
/// dialogs answer through a callback, called once, so no event loop waits inside them.
class SettingsContext
{
public:
    SettingsContext() = default;
    SettingsContext(const SettingsContext &) = delete;
    SettingsContext &operator=(const SettingsContext &) = delete;
    virtual ~SettingsContext() = default;

    virtual bool isMounted() const { return true; }
    /// The Finnish texts of the storage transition are used when this holds.
    virtual bool isFinnish() const { return false; }
    virtual void showSnackbar(const QString &title, const QString &message, SnackbarType type) = 0;
    /// The decision dialog of a switch to iCloud Drive; closing it answers decideLater.
    virtual void chooseStorageTransitionAction(const StorageTransitionAnalysis &analysis,
        std::function<void(StorageTransitionAction action)> done)
        = 0;
    /// The restore dialog for iCloud backups; answers true only for a completed restore.
    virtual void showRestoreDialog(std::function<void(bool restored)> done) = 0;

    /// Expires with this context: operations that answer later report only while it lives.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

/// A context held across background work: null once the context is destroyed or unmounted.
class SettingsContextRef
{
public:
    SettingsContextRef(SettingsContext *context = nullptr)
        : m_context(context),
          m_lifetime(context ? context->lifetime() : std::weak_ptr<const void>())
    {
    }
    SettingsContext *get() const
    {
        if (!m_context || m_lifetime.expired() || !m_context->isMounted())
            return nullptr;
        return m_context;
    }

private:
    SettingsContext *m_context;
    std::weak_ptr<const void> m_lifetime;
};

} // namespace velmora
