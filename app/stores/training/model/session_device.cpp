/*
 * Turns a device link into a value map and back, with the role carried as text. Both directions of
 * the role go through one table, so writing and reading agree on the spelling. Reading checks the
 * required keys first, then lets the nested device parse itself, and passes on that failure
 * unchanged.
 */
#include "stores/training/model/session_device.h"

#include <array>

namespace velmora {

namespace {
// A role missing here would be written as "other" and lose its meaning on the next read.
const std::array<std::pair<SessionDeviceRole, const char *>, 7> kRoleTexts = {{
    {SessionDeviceRole::recording, "recording"},
    {SessionDeviceRole::powerMeter, "power_meter"},
    {SessionDeviceRole::hrMonitor, "hr_monitor"},
    {SessionDeviceRole::cadenceSensor, "cadence_sensor"},
    {SessionDeviceRole::speedSensor, "speed_sensor"},
    {SessionDeviceRole::trainer, "trainer"},
    {SessionDeviceRole::other, "other"},
}};
} // namespace

QString sessionDeviceRoleText(SessionDeviceRole role)
{
    for (const auto &[r, text] : kRoleTexts)
        if (r == role)
            return QString::fromLatin1(text);
    return QStringLiteral("other");
}

SessionDeviceRole sessionDeviceRoleFromString(const QString &text)
{
    for (const auto &[r, t] : kRoleTexts)
        if (text == QLatin1String(t))
            return r;
    return SessionDeviceRole::other;
}

ValueMap SessionDevice::toMap() const
{
    // An unset text keeps its key with a null value.
    auto optionalText = [](const std::optional<QString> &t) { return t ? Value(*t) : Value(); };
    return ValueMap {{"session_id", Value(sessionId)}, {"device_id", Value(deviceId)},
        {"device_role", Value(sessionDeviceRoleText(role))}, {"device", Value(device.toMap())},
        {"source_device_name", optionalText(sourceDeviceName)},
        {"source_device_serial", optionalText(sourceDeviceSerial)}};
}

Result<SessionDevice> SessionDevice::fromMap(const ValueMap &map)
{
    // Only kinds are checked here: an unknown role text such as "pedometer" passes and becomes
    // other, so writing it back gives "other".
    if (!map["session_id"].isString() || !map["device_id"].isInt() || !map["device_role"].isString()
        || !map["device"].isMap())
        return Result<SessionDevice>::failure(
            QStringLiteral("Type error: session device map is incomplete"), FailureKind::type);
    auto device = Device::fromMap(map["device"].toMap());
    if (device.isFailure())
        return device.error();
    // Positional initialisation: the values must follow the member order of the struct.
    SessionDevice d {map["session_id"].toString(), map["device_id"].toInt(),
        sessionDeviceRoleFromString(map["device_role"].toString()), device.value(), {}, {}};
    // Null or a non-string value leaves the name unset instead of failing the read.
    if (map["source_device_name"].isString())
        d.sourceDeviceName = map["source_device_name"].toString();
    if (map["source_device_serial"].isString())
        d.sourceDeviceSerial = map["source_device_serial"].toString();
    return d;
}

// An unset source name or serial differs from an empty one.
bool SessionDevice::operator==(const SessionDevice &o) const
{
    return sessionId == o.sessionId && deviceId == o.deviceId && role == o.role
        && device == o.device && sourceDeviceName == o.sourceDeviceName
        && sourceDeviceSerial == o.sourceDeviceSerial;
}

} // namespace velmora
