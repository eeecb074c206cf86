#pragma once

#include "core/foundation/http/auth_session.h"

#include <map>
#include <mutex>
#include <optional>

namespace velmora {

/// The auth-state stream: every listener gets each event; a new listener gets the latest event
/// first. Thread-safe; listeners run on the raising thread, outside the lock.
class AuthStateBroadcast : public std::enable_shared_from_this<AuthStateBroadcast>
{
public:
    void add(const AuthStateChange &change);
    AuthSubscription listen(AuthStateListener listener);
    std::optional<AuthStateChange> latest() const;

private:
    void removeListener(int id);

    mutable std::mutex m_mutex;
    std::map<int, std::shared_ptr<AuthStateListener>> m_listeners;
    std::optional<AuthStateChange> m_latest;
    int m_nextId = 0;
};

} // namespace velmora
