#include "features/integrations/intervals/intervals_credentials_storage.h"

#include "core/foundation/common/user_errors.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"

namespace velmora {

IntervalsCredentialsStorage::IntervalsCredentialsStorage(std::shared_ptr<SecureStorage> storage)
    : m_storage(std::move(storage))
{
}

QString IntervalsCredentialsStorage::apiKeyEntry()
{
    return namespacedStorageName(QStringLiteral("intervals_icu_api_key"));
}

QString IntervalsCredentialsStorage::athleteIdEntry()
{
    return namespacedStorageName(QStringLiteral("intervals_icu_athlete_id"));
}

Result<std::optional<IntervalsCredentials>> IntervalsCredentialsStorage::getCredentials() const
{
    if (!m_storage)
        return keychainUnavailableFailure(QStringLiteral("The keychain is not available"));
    const auto key = m_storage->read(apiKeyEntry());
    if (key.isFailure())
        return key.error();
    const auto athlete = m_storage->read(athleteIdEntry());
    if (athlete.isFailure())
        return athlete.error();
    if (!key.value() || !athlete.value())
        return std::optional<IntervalsCredentials>();
    return std::optional(IntervalsCredentials {*key.value(), *athlete.value()});
}

VoidResult IntervalsCredentialsStorage::saveCredentials(
    const QString &apiKey, const QString &athleteId)
{
    if (!m_storage)
        return keychainUnavailableFailure(QStringLiteral("The keychain is not available"));
    VoidResult key = m_storage->write(apiKeyEntry(), apiKey);
    VoidResult athlete = m_storage->write(athleteIdEntry(), athleteId);
    if (key.isSuccess() && athlete.isSuccess())
        return {};
    (void)clearCredentials();
    return key.isFailure() ? key : athlete;
}

VoidResult IntervalsCredentialsStorage::clearCredentials()
{
    if (!m_storage)
        return keychainUnavailableFailure(QStringLiteral("The keychain is not available"));
    VoidResult key = m_storage->remove(apiKeyEntry());
    VoidResult athlete = m_storage->remove(athleteIdEntry());
    return key.isFailure() ? key : athlete;
}

} // namespace velmora
