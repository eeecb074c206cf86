#pragma once

#include "core/foundation/common/storage/preferences_store.h"

#include <chrono>
#include <memory>

namespace velmora {

/// Secrets in the platform keychain (QtKeychain). Jobs run on a thread of their own and each
/// call waits for its job up to the time-out, so calls belong on worker threads. A missing
/// entry reads as nothing; an unreachable keychain is a failure, never "absent". There is no
/// fallback to storing secrets in clear.
class KeychainSecureStorage final : public SecureStorage
{
public:
    explicit KeychainSecureStorage(
        const QString &serviceName, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~KeychainSecureStorage() override;

    Result<std::optional<QString>> read(const QString &key) const override;
    VoidResult write(const QString &key, const QString &value) override;
    VoidResult remove(const QString &key) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmora
