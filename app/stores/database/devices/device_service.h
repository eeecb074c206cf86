#pragma once

#include "core/foundation/types/result.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

class VelmoraDatabase;

/// Finds the devices row for a device a source describes, creating it when none matches.
/// Look-up and insert run in one write transaction, so concurrent calls for the same device
/// yield one row.
class DeviceService
{
public:
    explicit DeviceService(VelmoraDatabase &database);

    /// Apple Health devices match on manufacturer, product and type. Others match on a
    /// non-empty serial number; a serial number that matches no row creates a new device.
    /// Without a serial number they match on manufacturer, product and type.
    Result<int64_t> findOrCreateDevice(const QString &deviceType, const QString &manufacturer,
        const QString &product, const std::optional<QString> &serialNumber = {});
    Result<int64_t> getOrCreateAppleHealthDevice(
        const std::optional<QString> &sourceDeviceId, const QString &sourceName);
    Result<int64_t> getOrCreateGarminDeviceFromName(const QString &productName);
    Result<int64_t> getOrCreatePolarDevice(const std::optional<QString> &serialNumber);
    Result<int64_t> getOrCreateOuraDevice();

    /// "bike_computer" for names starting with "edge", "watch" for the watch families,
    /// else "unknown"; case-insensitive.
    static QString inferGarminDeviceType(const QString &name);
    /// "watch", "phone" or "unknown" from an Apple Health source name.
    static QString appleHealthDeviceType(const QString &sourceName);

private:
    VelmoraDatabase &m_database;
};

} // namespace velmora
