#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <typeindex>
#include <utility>

namespace velmora {

/// Thrown by ServiceRegistry::find for a key that was never registered.
class ServiceNotRegistered : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Optional hooks of a registered service: start runs once when it is first handed out (for an
/// eager registration: during registration), close when the registry removes it.
class LifecycleService
{
public:
    virtual ~LifecycleService() = default;
    virtual void onStart() { }
    virtual void onClose() { }
};

/// Long-lived services of the application, found by type and optional tag. Registering a key
/// that is already present keeps the first instance and returns it. Meant for the interface
/// thread; it locks anyway so that a background lookup of a built service is safe.
class ServiceRegistry
{
public:
    /// The registry of this process (sub-windows share it).
    static ServiceRegistry &instance();

    /// Registers an instance. When the key is taken, the held instance stays (a lazy entry is
    /// built first) and is returned; the new one is discarded.
    template<typename T> std::shared_ptr<T> put(std::shared_ptr<T> service, const QString &tag = {})
    {
        {
            std::unique_lock lock(m_mutex);
            auto it = m_entries.find(key<T>(tag));
            if (it == m_entries.end() || (!it->second.instance && !it->second.builder)) {
                Entry &entry = m_entries[key<T>(tag)];
                entry.instance = service;
                entry.builder = nullptr;
                entry.lifecycle = lifecycleOf(service.get());
                entry.started = true;
                entry.order = ++m_nextOrder;
                LifecycleService *lifecycle = entry.lifecycle;
                lock.unlock();
                if (lifecycle)
                    lifecycle->onStart();
                return service;
            }
        }
        return find<T>(tag);
    }

    /// Registers a builder run at the first lookup; the same keep-first rule applies. A builder
    /// that throws leaves the entry unbuilt, so a later lookup tries again.
    template<typename T>
    void lazyPut(std::function<std::shared_ptr<T>()> builder, const QString &tag = {})
    {
        std::lock_guard lock(m_mutex);
        auto &entry = m_entries[key<T>(tag)];
        if (entry.instance || entry.builder)
            return;
        entry.builder = [builder]() -> std::shared_ptr<void> { return builder(); };
        entry.lifecycleFromVoid
            = [](const std::shared_ptr<void> &p) { return lifecycleOf(static_cast<T *>(p.get())); };
        entry.order = ++m_nextOrder;
    }

    /// The instance, building a lazy entry first. Throws ServiceNotRegistered.
    template<typename T> std::shared_ptr<T> find(const QString &tag = {})
    {
        return std::static_pointer_cast<T>(findRaw(key<T>(tag), typeName<T>(tag)));
    }

    /// The instance, or null when the key is not registered.
    template<typename T> std::shared_ptr<T> tryFind(const QString &tag = {})
    {
        if (!isRegistered<T>(tag))
            return nullptr;
        return find<T>(tag);
    }

    template<typename T> bool isRegistered(const QString &tag = {}) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key<T>(tag));
        return it != m_entries.end() && (it->second.instance || it->second.builder);
    }

    /// Removes the entry (running its close hook) and registers the new instance.
    template<typename T>
    std::shared_ptr<T> replace(std::shared_ptr<T> service, const QString &tag = {})
    {
        remove<T>(tag);
        return put<T>(std::move(service), tag);
    }

    template<typename T> void remove(const QString &tag = {}) { removeRaw(key<T>(tag)); }

    /// Removes every entry, newest first; for tests and shutdown.
    void clear();

    /// An object that lives exactly as long as the registry (made on the interface thread at
    /// the first call). Work deferred to the event loop that looks services up again takes it as
    /// its context, so a registry that is gone before the loop runs drops that work instead of
    /// being read after its end.
    QObject *lifetime();

private:
    using Key = std::pair<std::type_index, QString>;
    struct Entry
    {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> builder;
        std::function<LifecycleService *(const std::shared_ptr<void> &)> lifecycleFromVoid;
        LifecycleService *lifecycle = nullptr;
        bool started = false;
        // The thread running the builder: the same thread looking it up again would recurse,
        // another one waits for the build.
        std::thread::id buildingThread;
        uint64_t order = 0; // registration order, for closing newest first
    };

    template<typename T> static Key key(const QString &tag)
    {
        return {std::type_index(typeid(T)), tag};
    }
    template<typename T> static QString typeName(const QString &tag)
    {
        return demangledName(typeid(T).name()) + (tag.isEmpty() ? QString() : ":" + tag);
    }
    static QString demangledName(const char *mangled);
    template<typename T> static LifecycleService *lifecycleOf(T *p)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<LifecycleService *>(p);
        else
            return nullptr;
    }

    std::shared_ptr<void> findRaw(const Key &key, const QString &name);
    void removeRaw(const Key &key);

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_buildEnded;
    std::unique_ptr<QObject> m_lifetime;
    std::map<Key, Entry> m_entries;
    uint64_t m_nextOrder = 0;
};

} // namespace velmora
