/*
 * Hands auth-state events to listeners and replays the latest one to newcomers.
 */
#include "views/authentication/auth_state_broadcast.h"

#include <vector>

namespace velmora {

void AuthStateBroadcast::add(const AuthStateChange &change)
{
    std::vector<std::shared_ptr<AuthStateListener>> listeners;
    {
        std::lock_guard lock(m_mutex);
        m_latest = change;
        // Copied so the calls below run without the lock; a listener that subscribes or
        // unsubscribes would otherwise block on it.
        for (const auto &[id, listener] : m_listeners)
            listeners.push_back(listener);
    }
    for (const auto &listener : listeners)
        (*listener)(change);
}

AuthSubscription AuthStateBroadcast::listen(AuthStateListener listener)
{
    auto shared = std::make_shared<AuthStateListener>(std::move(listener));
    std::optional<AuthStateChange> latest;
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_listeners.emplace(id, shared);
        latest = m_latest;
    }
    if (latest)
        (*shared)(*latest);
    // The subscription holds no object, only a deleter that removes the listener when the last
    // copy goes. The weak pointer lets a subscription outlive the broadcast, which must itself be
    // owned by a shared_ptr.
    std::weak_ptr<AuthStateBroadcast> weak = weak_from_this();
    return std::shared_ptr<void>(nullptr, [weak, id](void *) {
        if (auto self = weak.lock())
            self->removeListener(id);
    });
}

std::optional<AuthStateChange> AuthStateBroadcast::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

void AuthStateBroadcast::removeListener(int id)
{
    std::lock_guard lock(m_mutex);
    m_listeners.erase(id);
}

} // namespace velmora
