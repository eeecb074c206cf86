/*
 * Keeps type-erased services under a type and tag, and builds lazy ones at their first lookup. The
 * thread that finds an entry unbuilt marks it with its id, runs the builder without the lock and
 * stores the result, while other threads wait on m_buildEnded and then look again. Start and close
 * hooks also run outside the lock.
 */
#include "core/foundation/registry/service_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velmora {

ServiceRegistry &ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

QString ServiceRegistry::demangledName(const char *mangled)
{
    int status = 0;
    // The call allocates its result with malloc, so the text is copied into the QString before
    // free(); on failure the mangled name is used, and free() accepts null.
    char *plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

std::shared_ptr<void> ServiceRegistry::findRaw(const Key &key, const QString &name)
{
    std::function<std::shared_ptr<void>()> builder;
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Looked up again after each wait, because the entry may have been built, removed or
            // left unbuilt by a failed builder in the meantime.
            auto it = m_entries.find(key);
            if (it == m_entries.end() || (!it->second.instance && !it->second.builder))
                throw ServiceNotRegistered("Service not registered: " + name.toStdString());
            if (it->second.instance)
                return it->second.instance;
            if (it->second.buildingThread == std::thread::id())
                break;
            if (it->second.buildingThread == std::this_thread::get_id())
                throw std::logic_error("Service builder looks itself up: " + name.toStdString());
            // Another thread builds it: two callers racing for one service both get its one
            // instance (throwing here lost whatever the second caller was doing).
            m_buildEnded.wait(lock);
        }
        auto it = m_entries.find(key);
        // The lock has been held since the loop ended, so no second thread can claim the same
        // build.
        it->second.buildingThread = std::this_thread::get_id();
        // Copied, not moved: the entry must keep its builder for another try if this one throws.
        builder = it->second.builder;
    }
    // Built outside the lock: a builder may look up other services. A throwing builder leaves
    // the entry unbuilt so that a later lookup tries again.
    std::shared_ptr<void> built;
    try {
        built = builder();
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            auto it = m_entries.find(key);
            if (it != m_entries.end())
                it->second.buildingThread = {};
        }
        // Waiting threads wake, find the mark cleared, and one of them runs the builder itself.
        m_buildEnded.notify_all();
        throw;
    }
    LifecycleService *lifecycle = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            m_buildEnded.notify_all();
            return built; // removed while building: hand it out, keep nothing
        }
        Entry &entry = it->second;
        entry.buildingThread = {};
        if (entry.instance)
            return entry.instance; // another lookup built it first
        entry.instance = built;
        // From here the instance alone marks the entry as registered, and whatever the builder
        // captured can be released.
        entry.builder = nullptr;
        if (entry.lifecycleFromVoid)
            entry.lifecycle = entry.lifecycleFromVoid(built);
        lifecycle = entry.lifecycle;
        entry.started = true;
    }
    m_buildEnded.notify_all();
    if (lifecycle)
        lifecycle->onStart();
    return built;
}

void ServiceRegistry::removeRaw(const Key &key)
{
    // Holds the service alive until onClose() has returned, since lifecycle is only a raw pointer
    // into it.
    Entry removed;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return;
        removed = std::move(it->second);
        m_entries.erase(it);
    }
    // A thread waiting for this key wakes, finds no entry and throws ServiceNotRegistered.
    m_buildEnded.notify_all();
    if (removed.lifecycle && removed.started)
        removed.lifecycle->onClose();
}

QObject *ServiceRegistry::lifetime()
{
    std::lock_guard lock(m_mutex);
    if (!m_lifetime)
        m_lifetime = std::make_unique<QObject>();
    return m_lifetime.get();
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
    m_buildEnded.notify_all();
    // Orders 1, 2, 3 close as 3, 2, 1, so a service closes before those registered ahead of it.
    // The vector holds its share of every instance until all hooks have run.
    std::sort(removed.begin(), removed.end(),
        [](const Entry &a, const Entry &b) { return a.order > b.order; });
    for (const Entry &entry : removed)
        if (entry.lifecycle && entry.started)
            entry.lifecycle->onClose();
}

} // namespace velmora
