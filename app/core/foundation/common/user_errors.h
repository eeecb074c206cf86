#pragma once

#include "core/foundation/types/result.h"

#include <QString>

namespace velmora {

struct HttpError;

/// The code of a failure whose cause is that no keychain service (Secret Service, KWallet) can
/// be reached: the views say what to install or start instead of the library's words.
inline constexpr auto kKeychainUnavailableCode = "keychain_unavailable";

Failure keychainUnavailableFailure(const QString &message);
bool isKeychainUnavailable(const Failure &failure);

/// The code of a failure whose cause is that another running Velmora holds the store on the
/// same data: the window says to close the other one instead of the library's words.
inline constexpr auto kStoreInUseCode = "store_in_use";

Failure storeInUseFailure(const QString &message);
bool isStoreInUse(const Failure &failure);

/// No usable answer: the host could not be found or connected to, the connection broke, or
/// the host did not answer in time. The code is the HTTP client's error kind name, as
/// HttpResult::toFailure carries it.
bool isUnreachableCode(const QString &code);
bool isUnreachable(const HttpError &error);

} // namespace velmora
