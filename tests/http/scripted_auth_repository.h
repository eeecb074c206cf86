/*
 * Answers token and refresh calls from state that a test scripts beforehand. getCurrentToken
 * reports the stored token, while refreshSession takes the next outcome from a queue and, on
 * success, swaps the token. One mutex guards all the state, so a test can script and inspect it
 * while requests run on other threads.
 */
#pragma once

#include "core/foundation/http/auth_repository.h"

#include <QList>

#include <functional>
#include <mutex>

namespace velmora::test {

/// An AuthRepository whose token and refresh outcomes the test sets. A successful refresh
/// installs tokenAfterRefresh.
class ScriptedAuthRepository final : public AuthRepository
{
public:
    Result<std::optional<QString>> getCurrentToken() const override
    {
        std::lock_guard lock(m_mutex);
        // A failed lookup differs from having no token: an unset m_token is a success that holds
        // nullopt.
        if (m_tokenFails)
            return Failure(QStringLiteral("auth client not initialised"));
        return m_token;
    }

    VoidResult refreshSession() override
    {
        std::function<void()> during;
        VoidResult outcome;
        {
            std::lock_guard lock(m_mutex);
            ++m_refreshCount;
            during = m_duringRefresh;
            if (!m_refreshOutcomes.isEmpty())
                outcome = m_refreshOutcomes.takeFirst();
            else
                outcome = Failure(QStringLiteral("no scripted refresh"));
            // The replacement is copied, not used up, so later successes install it again. If none
            // was set, a successful refresh clears the token.
            if (outcome.isSuccess())
                m_token = m_tokenAfterRefresh;
        }
        // Called after the lock is released, on a copy taken under it; a callback that uses this
        // object would otherwise deadlock on the non-recursive mutex. The count and the token are
        // already updated by now, so other threads see them while the callback holds this refresh
        // open.
        if (during)
            during();
        return outcome;
    }

    void setToken(std::optional<QString> token)
    {
        std::lock_guard lock(m_mutex);
        m_token = std::move(token);
    }
    void setTokenFails(bool fails)
    {
        std::lock_guard lock(m_mutex);
        m_tokenFails = fails;
    }
    void setTokenAfterRefresh(std::optional<QString> token)
    {
        std::lock_guard lock(m_mutex);
        m_tokenAfterRefresh = std::move(token);
    }
    /// The outcomes of the next refreshes, in order; further refreshes fail.
    void scriptRefreshes(QList<VoidResult> outcomes)
    {
        std::lock_guard lock(m_mutex);
        m_refreshOutcomes = std::move(outcomes);
    }
    /// Runs inside every refresh (e.g. to hold it while another request arrives).
    void setDuringRefresh(std::function<void()> during)
    {
        std::lock_guard lock(m_mutex);
        m_duringRefresh = std::move(during);
    }
    int refreshCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_refreshCount;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_token;
    std::optional<QString> m_tokenAfterRefresh;
    bool m_tokenFails = false;
    QList<VoidResult> m_refreshOutcomes;
    std::function<void()> m_duringRefresh;
    int m_refreshCount = 0;
};

} // namespace velmora::test
