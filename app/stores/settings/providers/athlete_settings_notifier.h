#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"
#include "stores/settings/models/athlete_settings.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velmora {

/// The one application-wide holder of the athlete profile. Every change goes through it and is
/// applied to the profile it holds, so no screen or import can revert another's edits with a
/// stale copy. Loads the stored profile once, on a worker: the first read starts the load (the
/// onboarding gate's, at the end of start-up), and workers may load it first (initialize).
/// Reading the held profile never waits on the store: loads and saves keep a lock of their own.
class AthleteSettingsNotifier : public QObject,
                                public std::enable_shared_from_this<AthleteSettingsNotifier>
{
    Q_OBJECT

public:
    AthleteSettingsNotifier(AthleteSettings settings,
        std::shared_ptr<AbstractAthleteSettingsRepository> store,
        Logger &logger = getLogger("settings"), QObject *parent = nullptr);
    static std::unique_ptr<AthleteSettingsNotifier> withDefaults(
        std::shared_ptr<AbstractAthleteSettingsRepository> store);

    /// The profile held now, at once from any thread; the first read of a holder that has not
    /// loaded starts the load on a worker (when the holder is owned by a shared pointer).
    AthleteSettings settings();
    bool isLoaded() const;
    bool isLoading() const;
    /// Why the last load failed (a corrupt file is reported here, and kept aside by the store).
    std::optional<Failure> lastLoadFailure() const;

    /// Loads the stored profile unless it is loaded; waits for a load or save under way. Called
    /// from workers.
    void initialize();
    /// Saves the profile when it differs, then holds it and tells the listeners. A failed save
    /// is returned and leaves the held profile as it was.
    VoidResult updateSettings(const AthleteSettings &settings);
    /// Applies change to the profile held now (loading it first when needed) and saves.
    VoidResult modifySettings(
        const std::function<Result<AthleteSettings>(const AthleteSettings &)> &change);

Q_SIGNALS:
    void changed();

private:
    void load();
    void startLoadOnWorker();
    void adoptStored(const Result<AthleteSettings> &stored);

    std::shared_ptr<AbstractAthleteSettingsRepository> m_store;
    Logger &m_logger;
    // Held across the store's calls: loads and saves go one after another.
    std::recursive_mutex m_storeMutex;
    // Held only to copy the fields below, never across a store call.
    mutable std::mutex m_mutex;
    AthleteSettings m_settings;
    bool m_isLoading = false;
    bool m_isLoaded = false;
    bool m_loadScheduled = false;
    std::optional<Failure> m_lastLoadFailure;
};

} // namespace velmora
