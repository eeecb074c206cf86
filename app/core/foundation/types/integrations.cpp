#include "core/foundation/types/integrations.h"

#include "core/foundation/logger.h"

#include <QHash>

namespace velmora {

AvailableIntegration::AvailableIntegration(QString name, QString displayName, QString url,
    QString description, char32_t icon, QStringList methods)
    : m_name(std::move(name)), m_displayName(std::move(displayName)), m_url(std::move(url)),
      m_description(std::move(description)), m_icon(icon), m_methods(std::move(methods))
{
}

bool AvailableIntegration::operator==(const AvailableIntegration &other) const
{
    return m_name == other.m_name && m_displayName == other.m_displayName && m_url == other.m_url
        && m_description == other.m_description;
}

size_t AvailableIntegration::hash() const
{
    return qHash(m_name) ^ qHash(m_displayName) ^ qHash(m_url) ^ qHash(m_description);
}

QString AvailableIntegration::toString() const
{
    return QStringLiteral(
        "AvailableIntegration(name: %1, displayName: %2, url: %3, description: %4)")
        .arg(m_name, m_displayName, m_url, m_description);
}

PolarIntegration::PolarIntegration()
    : AvailableIntegration(QStringLiteral("polar"), QStringLiteral("Polar Flow"),
        QStringLiteral("https://flow.polar.com"),
        QStringLiteral("Polar integration works through Polar Accesslink."), 57400,
        {QStringLiteral("Web OAuth")})
{
}

OuraIntegration::OuraIntegration()
    : AvailableIntegration(QStringLiteral("oura"), QStringLiteral("Oura"),
        QStringLiteral("https://ouraring.com"),
        QStringLiteral("Oura is a ring that tracks your sleep and activity. Connect with OAuth to "
                       "sync your data."),
        58049, {QStringLiteral("Web OAuth")})
{
}

GarminIntegration::GarminIntegration()
    : AvailableIntegration(QStringLiteral("garmin"), QStringLiteral("Garmin Connect"),
        QStringLiteral("https://connect.garmin.com"),
        QStringLiteral(
            "Garmin Connect is your one-stop source for health and fitness data. Connect with "
            "web OAuth to sync your data."),
        57400, {QStringLiteral("Web OAuth")})
{
}

IntervalsIntegration::IntervalsIntegration()
    : AvailableIntegration(QStringLiteral("intervals"), QStringLiteral("Intervals.icu"),
        QStringLiteral("https://intervals.icu"),
        QStringLiteral(
            "Intervals.icu is a comprehensive training platform. Connect using your personal API "
            "key to sync training activities and wellness data."),
        57400, {QStringLiteral("Personal Access Token")})
{
}

AppleHealthIntegration::AppleHealthIntegration()
    : AvailableIntegration(QStringLiteral("apple_health"), QStringLiteral("Apple Health"),
        QStringLiteral("https://developer.apple.com/health-fitness/"),
        QStringLiteral(
            "Import your health and fitness data directly from Apple Health. Supports sleep, "
            "workouts, heart rate, and activity data."),
        57586, {QStringLiteral("Direct Import")})
{
}

VelmoraIntegration::VelmoraIntegration()
    : AvailableIntegration(QStringLiteral("velmora"), QStringLiteral("Velmora"),
        QStringLiteral("https://velmora.app"),
        QStringLiteral(
            "Velmora is a comprehensive sports analytics platform. This represents the core app "
            "functionality and data."),
        57780, {QStringLiteral("Direct")})
{
}

IntegrationPtr makeIntegration(const QString &name)
{
    for (auto &[key, integration] : getAvailableIntegrationsMap())
        if (key == name)
            return integration;
    return nullptr;
}

std::vector<std::pair<QString, IntegrationPtr>> getAvailableIntegrationsMap()
{
    return {{QStringLiteral("polar"), std::make_shared<PolarIntegration>()},
        {QStringLiteral("oura"), std::make_shared<OuraIntegration>()},
        {QStringLiteral("garmin"), std::make_shared<GarminIntegration>()},
        {QStringLiteral("intervals"), std::make_shared<IntervalsIntegration>()},
        {QStringLiteral("velmora"), std::make_shared<VelmoraIntegration>()}};
}

std::vector<IntegrationPtr> getAvailableIntegrations()
{
    return {std::make_shared<OuraIntegration>(), std::make_shared<PolarIntegration>(),
        std::make_shared<GarminIntegration>(), std::make_shared<IntervalsIntegration>()};
}

QStringList getIntegrationNames()
{
    QStringList names;
    for (auto &[key, integration] : getAvailableIntegrationsMap())
        names << key;
    return names;
}

QString getIntegrationDisplayName(const QString &key)
{
    const IntegrationPtr integration = makeIntegration(key);
    return integration ? integration->displayName() : key;
}

namespace {

bool isOAuthIntegrationActive(const QString &service, const ActiveUserSource *users)
{
    if (!users)
        return false;
    try {
        const std::optional<QStringList> names = users->activeIntegrationNames();
        return names && names->contains(service);
    } catch (const std::exception &e) {
        getLogger("integrations")
            .warning(QStringLiteral("Failed to check integration status for ") + service,
                QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

bool isIntegrationActive(const AvailableIntegration &integration, const ActiveUserSource *users)
{
    if (integration == IntervalsIntegration() || integration == AppleHealthIntegration())
        return false; // neither has a stored connection to read yet
    if (integration == VelmoraIntegration())
        return true;
    if (integration == PolarIntegration() || integration == GarminIntegration()
        || integration == OuraIntegration())
        return isOAuthIntegrationActive(integration.name(), users);
    return false;
}

} // namespace velmora
