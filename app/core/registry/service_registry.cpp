/*
 * Hands out shared services, building each on first lookup and telling those with a lifecycle when
 * they start and close. The mutex guards only the entry table; builders, onStart and onClose run
 * after it is released, so they can call back into the registry without deadlock.
 */
#include "core/registry/service_registry.h"

#include <vector>

namespace velmora {

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

std::shared_ptr<void> ServiceRegistry::findRaw(const Key &key, const QString &name)
{
    // The builder is copied out because the entry may change once the lock is released.
    std::function<std::shared_ptr<void>()> builder;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end() || (!it->second.instance && !it->second.builder))
            throw ServiceNotRegistered("Service not registered: " + name.toStdString());
        if (it->second.instance)
            return it->second.instance;
        builder = it->second.builder;
    }
    // Built outside the lock: a builder may look up other services. A throwing builder leaves
    // the entry unbuilt so that a later lookup tries again.
    std::shared_ptr<void> built = builder();
    LifecycleService *lifecycle = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto &entry = m_entries[key];
        // Two threads may both build; the first to store wins, and the other drops its own object
        // and returns the stored one without a second onStart.
        if (entry.instance)
            return entry.instance; // another lookup built it first
        entry.instance = built;
        entry.builder = nullptr;
        if (entry.lifecycleFromVoid)
            entry.lifecycle = entry.lifecycleFromVoid(built);
        lifecycle = entry.lifecycle;
        entry.started = true;
    }
    if (lifecycle)
        lifecycle->onStart();
    return built;
}

void ServiceRegistry::removeRaw(const Key &key)
{
    // Moving the entry out keeps the service alive through onClose, although the table no longer
    // lists it.
    Entry removed;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return;
        removed = std::move(it->second);
        m_entries.erase(it);
    }
    if (removed.lifecycle && removed.started)
        removed.lifecycle->onClose();
}

void ServiceRegistry::clear()
{
    std::vector<Entry> removed;
    {
        std::lock_guard lock(m_mutex);
        for (auto &[k, e] : m_entries)
            removed.push_back(std::move(e));
        m_entries.clear();
    }
    // Closes in the reverse of the table's iteration order, skipping entries that never started.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        if (it->lifecycle && it->started)
            it->lifecycle->onClose();
}

} // namespace velmora
