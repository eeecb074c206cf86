#pragma once

#include "core/types/result.h"
#include "features/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "features/settings/models/athlete_settings.h"
#include "logger.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// The one application-wide holder of the athlete profile. Every change goes through it and is
/// applied to the profile it holds, so no screen or import can revert another's edits with a
/// stale copy. Loads the stored profile once (at start-up, or lazily on the first read).
class AthleteSettingsNotifier : public QObject
{
    Q_OBJECT

public:
    AthleteSettingsNotifier(AthleteSettings settings,
        std::shared_ptr<AbstractAthleteSettingsRepository> store, Logger &logger = getLogger("settings"),
        QObject *parent = nullptr);
    static std::unique_ptr<AthleteSettingsNotifier> withDefaults(
        std::shared_ptr<AbstractAthleteSettingsRepository> store);

    /// The current profile; the first read of a holder that has not loaded schedules the load
    /// on the event loop.
    AthleteSettings settings();
    bool isLoaded() const;
    bool isLoading() const;
    /// Why the last load failed (a corrupt file is reported here, and kept aside by the store).
    std::optional<Failure> lastLoadFailure() const;

    /// Loads the stored profile unless it is loaded or loading.
    void initialize();
    /// Replaces the profile when it differs, tells the listeners, then saves it. A failed save
    /// is returned; the held profile is already the new one.
    VoidResult updateSettings(const AthleteSettings &settings);
    /// Applies change to the profile held now (loading it first when needed) and saves.
    VoidResult modifySettings(
        const std::function<Result<AthleteSettings>(const AthleteSettings &)> &change);

Q_SIGNALS:
    void changed();

private:
    void load();

    std::shared_ptr<AbstractAthleteSettingsRepository> m_store;
    Logger &m_logger;
    mutable std::recursive_mutex m_mutex;
    AthleteSettings m_settings;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    bool m_loadScheduled = false;
    std::optional<Failure> m_lastLoadFailure;
};

} // namespace velmora
