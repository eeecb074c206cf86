#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/devices/device.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace velmora {

/// What a device did in a session; the text forms are stored in the device links.
enum class SessionDeviceRole {
    recording,
    powerMeter,
    hrMonitor,
    cadenceSensor,
    speedSensor,
    trainer,
    other
};

/// "recording", "power_meter", "hr_monitor", "cadence_sensor", "speed_sensor", "trainer", "other".
QString sessionDeviceRoleText(SessionDeviceRole role);
/// The role whose text form equals the text; other when none does.
SessionDeviceRole sessionDeviceRoleFromString(const QString &text);

/// A device linked to a session with its role.
struct SessionDevice
{
    QString sessionId;
    int64_t deviceId = 0;
    SessionDeviceRole role = SessionDeviceRole::other;
    Device device;
    std::optional<QString> sourceDeviceName;
    std::optional<QString> sourceDeviceSerial;

    ValueMap toMap() const;
    static Result<SessionDevice> fromMap(const ValueMap &map);
    bool operator==(const SessionDevice &other) const;
    bool operator!=(const SessionDevice &other) const { return !(*this == other); }
};

} // namespace velmora
