#pragma once

#include "core/foundation/common/storage/preferences_store.h"

#include <memory>
#include <mutex>

class QSettings;

namespace velmora {

/// The preferences of the program, kept by QSettings. Each write is flushed at once so that a
/// failure to store it is reported to the caller.
class QSettingsPreferencesStore final : public PreferencesStore
{
public:
    /// The platform's native store for this application's organisation and name.
    QSettingsPreferencesStore();
    /// An INI file at filePath.
    explicit QSettingsPreferencesStore(const QString &filePath);
    ~QSettingsPreferencesStore() override;

    Result<std::optional<QString>> getString(const QString &key) const override;
    VoidResult setString(const QString &key, const QString &value) override;
    VoidResult remove(const QString &key) override;
    bool contains(const QString &key) const override;

private:
    VoidResult flush();

    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace velmora
