#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/integration_with_method.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class HttpClient;

/// The account's record at the maker's backend.
struct VelmoraUser
{
    QString id;
    QString email;
    QString displayName;
    DateTime createdAt;
    DateTime updatedAt;
    std::optional<QString> polarUserId;

    /// Missing or null texts give the empty text; "createdAt" and "updatedAt" are required.
    static Result<VelmoraUser> fromMap(const ValueMap &map);
    ValueMap toMap() const;
    QString toJson() const;
    QString toString() const;
    /// polarUserId is not compared.
    bool operator==(const VelmoraUser &other) const;
    size_t hash() const;
};

/// The backend user record with the integrations the user connected there.
struct VelmoraUserInfo
{
    VelmoraUser user;
    std::vector<IntegrationWithMethod> integrations;

    /// The body of GET "/api/users/me": "user" (object) and "integrations" (names), both required.
    static Result<VelmoraUserInfo> fromApiMap(const ValueMap &map);
    /// Integrations as {"name", "method"} objects: not the input form.
    ValueMap toMap() const;
    QString toJson() const;
    QString toString() const;
    bool operator==(const VelmoraUserInfo &other) const = default;
    size_t hash() const;
};

/// How many create-and-fetch rounds getMe tries while the backend keeps answering 404.
inline constexpr int kMaxUserCreateRounds = 3;

/// The signed-in user's backend record, created when missing (404: POST "/api/user", then
/// fetched again, at most kMaxUserCreateRounds times). None on any failure. Blocks.
std::optional<VelmoraUserInfo> getMe(HttpClient &backend);

} // namespace velmora
