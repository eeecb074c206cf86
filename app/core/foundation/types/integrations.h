#pragma once

#include "core/foundation/l10n/app_localizations.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// A data source the application knows. Descriptors compare by value: two of one kind are
/// equal whatever object they are, so a fresh one serves as a key for any other.
class AvailableIntegration
{
public:
    virtual ~AvailableIntegration() = default;

    const QString &name() const { return m_name; }
    const QString &displayName() const { return m_displayName; }
    const QString &url() const { return m_url; }
    /// In the interface's language at the time of asking: a descriptor outlives a switch.
    QString description() const { return tx(*m_description); }
    /// A code point of the interface's icon font.
    char32_t icon() const { return m_icon; }
    QStringList methods() const;

    bool operator==(const AvailableIntegration &other) const;
    size_t hash() const;
    QString toString() const;

protected:
    AvailableIntegration(QString name, QString displayName, QString url,
        const LocalizedText &description, char32_t icon,
        std::vector<const LocalizedText *> methods);

private:
    QString m_name;
    QString m_displayName;
    QString m_url;
    const LocalizedText *m_description;
    char32_t m_icon;
    std::vector<const LocalizedText *> m_methods;
};

class PolarIntegration final : public AvailableIntegration
{
public:
    PolarIntegration();
};
class OuraIntegration final : public AvailableIntegration
{
public:
    OuraIntegration();
};
class GarminIntegration final : public AvailableIntegration
{
public:
    GarminIntegration();
};
class IntervalsIntegration final : public AvailableIntegration
{
public:
    IntervalsIntegration();
};
class AppleHealthIntegration final : public AvailableIntegration
{
public:
    AppleHealthIntegration();
};
/// The application's own records; never synced from outside.
class VelmoraIntegration final : public AvailableIntegration
{
public:
    VelmoraIntegration();
};

using IntegrationPtr = std::shared_ptr<const AvailableIntegration>;

/// The descriptor of a source key, none for an unknown key (Apple Health included).
IntegrationPtr makeIntegration(const QString &name);

/// Source key to descriptor: "polar", "oura", "garmin", "intervals", "velmora", in that order.
std::vector<std::pair<QString, IntegrationPtr>> getAvailableIntegrationsMap();
/// The connectable kinds: Oura, Polar, Garmin, Intervals.
std::vector<IntegrationPtr> getAvailableIntegrations();
QStringList getIntegrationNames();
/// The shown name of a source key, or the key itself when the catalogue has none.
QString getIntegrationDisplayName(const QString &key);

/// What the connection check reads of the signed-in user. Thread-safe.
class ActiveUserSource
{
public:
    virtual ~ActiveUserSource() = default;
    /// The services the backend user lists; none when nobody is signed in or the sign-in
    /// holder is not ready.
    virtual std::optional<QStringList> activeIntegrationNames() const = 0;
};

/// Whether the source is connected now. The user source may be missing (no window yet).
bool isIntegrationActive(const AvailableIntegration &integration, const ActiveUserSource *users);

} // namespace velmora

template<> struct std::hash<velmora::AvailableIntegration>
{
    size_t operator()(const velmora::AvailableIntegration &i) const { return i.hash(); }
};
