// The update check, its notice and the download of a newer version, over the backend client.
#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <memory>

namespace velmora {

class PreferencesStore;

/// The switch of automatic update checks, under a key without storage namespace.
class AppUpdatePreferences
{
public:
    static constexpr const char *kKey = "auto_check_updates_enabled";

    explicit AppUpdatePreferences(std::shared_ptr<PreferencesStore> store);
    /// True when unset or unreadable.
    bool isAutoCheckEnabled() const;
    VoidResult setAutoCheckEnabled(bool enabled);

private:
    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace velmora
