#pragma once

#include "core/foundation/common/storage/preferences_store.h"

#include <QHash>

#include <mutex>

namespace velmora {

/// Preferences kept in memory; tests can make the next reads or writes fail.
class InMemoryPreferencesStore final : public PreferencesStore
{
public:
    Result<std::optional<QString>> getString(const QString &key) const override;
    VoidResult setString(const QString &key, const QString &value) override;
    VoidResult remove(const QString &key) override;
    bool contains(const QString &key) const override;

    void setFailReads(bool fail) { m_failReads = fail; }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    /// Every call fails as on a desktop that runs no keychain service at all.
    void setNoService(bool none) { m_noService = none; }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_values;
    bool m_failReads = false;
    bool m_failWrites = false;
    bool m_noService = false;
};

/// Secrets kept in memory; tests can make reads or writes fail.
class InMemorySecureStorage final : public SecureStorage
{
public:
    Result<std::optional<QString>> read(const QString &key) const override;
    VoidResult write(const QString &key, const QString &value) override;
    VoidResult remove(const QString &key) override;

    void setFailReads(bool fail) { m_failReads = fail; }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    /// Every call fails as on a desktop that runs no keychain service at all.
    void setNoService(bool none) { m_noService = none; }

private:
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_values;
    bool m_failReads = false;
    bool m_failWrites = false;
    bool m_noService = false;
};

} // namespace velmora
