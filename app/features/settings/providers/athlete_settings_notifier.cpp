/*
 * Holds one athlete profile in memory and keeps it in step with its repository. A first read or
 * initialize() leads to load(), which runs once and puts the stored profile in place of the one
 * given at construction. Updates replace the held profile, emit changed() and save it. One
 * recursive mutex guards the profile and the load flags.
 */
#include "features/settings/providers/athlete_settings_notifier.h"

#include <QTimer>

namespace velmora {

AthleteSettingsNotifier::AthleteSettingsNotifier(AthleteSettings settings,
    std::shared_ptr<AbstractAthleteSettingsRepository> store, Logger &logger, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_logger(logger), m_settings(std::move(settings))
{
}

std::unique_ptr<AthleteSettingsNotifier> AthleteSettingsNotifier::withDefaults(
    std::shared_ptr<AbstractAthleteSettingsRepository> store)
{
    return std::make_unique<AthleteSettingsNotifier>(
        AthleteSettings::defaultSettings(), std::move(store));
}

AthleteSettings AthleteSettingsNotifier::settings()
{
    std::lock_guard lock(m_mutex);
    if (!m_isLoaded && !m_isLoading && !m_loadScheduled) {
        m_loadScheduled = true;
        // The timer has this object as its context, so the call runs in its thread and is dropped
        // if the object is destroyed first. m_loadScheduled keeps further reads from queuing a
        // second load.
        QTimer::singleShot(0, this, [this] {
            {
                std::lock_guard inner(m_mutex);
                m_loadScheduled = false;
            }
            load();
        });
    }
    return m_settings;
}

bool AthleteSettingsNotifier::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_isLoaded;
}

bool AthleteSettingsNotifier::isLoading() const
{
    std::lock_guard lock(m_mutex);
    return m_isLoading;
}

std::optional<Failure> AthleteSettingsNotifier::lastLoadFailure() const
{
    std::lock_guard lock(m_mutex);
    return m_lastLoadFailure;
}

void AthleteSettingsNotifier::initialize()
{
    load();
}

void AthleteSettingsNotifier::load()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_isLoading || m_isLoaded)
            return;
        // Set before the first changed(), so a listener already sees isLoading() as true and a
        // load() called from that listener returns at once.
        m_isLoading = true;
    }
    Q_EMIT changed();
    {
        std::lock_guard lock(m_mutex);
        auto stored = m_store->loadAthleteSettings();
        if (stored.isSuccess()) {
            m_settings = stored.value();
            m_lastLoadFailure.reset();
        } else {
            m_logger.warning(QStringLiteral("Failed to load athlete settings, using defaults"),
                stored.error().message);
            m_lastLoadFailure = stored.error();
        }
        // Set after a failure too: the settings held before stay in use and load() does not try
        // again.
        m_isLoaded = true;
        m_isLoading = false;
    }
    Q_EMIT changed();
}

VoidResult AthleteSettingsNotifier::updateSettings(const AthleteSettings &settings)
{
    std::unique_lock lock(m_mutex);
    if (m_settings == settings)
        return {};
    m_settings = settings;
    lock.unlock();
    Q_EMIT changed();
    lock.lock();
    // Saved under the lock, so two writers are applied and stored one after the other.
    auto saved = m_store->saveAthleteSettings(settings);
    if (saved.isSuccess())
        m_lastLoadFailure.reset();
    return saved;
}

VoidResult AthleteSettingsNotifier::modifySettings(
    const std::function<Result<AthleteSettings>(const AthleteSettings &)> &change)
{
    load();
    // Held across the change and the update, so change works on the current profile;
    // updateSettings locks again on this thread, which the recursive mutex allows.
    std::lock_guard lock(m_mutex);
    auto changed = change(m_settings);
    if (changed.isFailure())
        return changed.error();
    return updateSettings(changed.value());
}

} // namespace velmora
