#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <optional>

namespace velmora {

/// The key-value preferences of the application (QSettings in the program, in memory in tests).
/// Reads give nothing for a missing key and a failure when the store cannot be read; writes
/// report failure instead of pretending success. Thread-safe.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;
    virtual Result<std::optional<QString>> getString(const QString &key) const = 0;
    virtual VoidResult setString(const QString &key, const QString &value) = 0;
    virtual VoidResult remove(const QString &key) = 0;
    virtual bool contains(const QString &key) const = 0;

    // Typed helpers over the text form ("true"/"false", decimal integers).
    std::optional<bool> getBool(const QString &key) const;
    VoidResult setBool(const QString &key, bool value);
    std::optional<int64_t> getInt(const QString &key) const;
    VoidResult setInt(const QString &key, int64_t value);
};

/// Keychain-style storage of secrets. A read failure is "unknown", not "absent": callers must not
/// delete or overwrite a secret because a read failed. Thread-safe.
class SecureStorage
{
public:
    virtual ~SecureStorage() = default;
    virtual Result<std::optional<QString>> read(const QString &key) const = 0;
    virtual VoidResult write(const QString &key, const QString &value) = 0;
    virtual VoidResult remove(const QString &key) = 0;
};

} // namespace velmora
