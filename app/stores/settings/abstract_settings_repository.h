// Settings, directories, storage location, athlete settings.
#pragma once

#include "core/foundation/types/result.h"
#include "stores/settings/settings_model.h"

namespace velmora {

/// Loads the settings record once and saves it.
class AbstractSettingsRepository
{
public:
    virtual ~AbstractSettingsRepository() = default;
    /// The stored record, or the defaults when there is none or it cannot be read.
    virtual SettingsModel loadSettings() = 0;
    /// A failure means nothing was stored: the caller must say so. The one exception has the
    /// kind FailureKind::passwordNotSaved: secure storage refused the password and everything else
    /// was stored; loadSettings() then gives the record as stored.
    virtual VoidResult saveSettings(const SettingsModel &settings) = 0;
};

} // namespace velmora
