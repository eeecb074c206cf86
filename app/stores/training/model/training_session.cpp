/*
 * Writes a training session as a nested map or as a flat map with prefixed keys, and rebuilds a
 * session from the nested one. Small tables pair each key with a member, and both writers and the
 * reader go through them, so a new table entry is written and read alike. The figures shared with
 * segments and laps come from the helpers in metric_fields.h instead. Segments are converted by
 * their own code, and the flat map adds every lap's samples joined into one list per series.
 * Reading checks the required keys first, and the first failure ends it without a partial session.
 */
#include "stores/training/model/training_session.h"

#include "core/foundation/types/json.h"
#include "stores/training/model/metric_fields.h"

namespace velmora {

using namespace training_fields;

// Must stay outside the unnamed namespace: declared inside it, the name would mean a function
// local to this source file and the call would not reach the real definition.
ValueMap subSessionToMapDomainPrefixed(const TrainingSubSession &s);

namespace {

using T = TrainingSession;
using SessionField = Field<TrainingSession>;

// Keys before "sessions".
const std::vector<SessionField> &sessionHeadFields()
{
    // A static inside a function is built once, on the first call, so the tables do not depend on
    // the order in which static objects of other source files are initialised.
    static const std::vector<SessionField> f
        = {{"id", &T::id}, {"type", &T::type}, {"integration", &T::integration}};
    return f;
}

// Kept apart from the head fields because toMap places the segments between the two.
const std::vector<SessionField> &dateField()
{
    static const std::vector<SessionField> f = {{"date", &T::date}};
    return f;
}

// These are map keys, not column names: the same members are stored as "polar_cardio_load" and
// "hr_zone1" in the rows, but appear here as "cardio_load" and "hr_zone_1". Renaming a key here
// breaks the reading of maps written before, but does not touch the database.
const std::vector<SessionField> &optionalFields()
{
    static const std::vector<SessionField> f = {{"cardio_load", &T::polarCardioLoad},
        {"muscle_load", &T::polarMuscleLoad}, {"perceived_load", &T::polarPerceivedLoad},
        {"cardio_load_interpretation", &T::polarCardioLoadInterpretation},
        {"muscle_load_interpretation", &T::polarMuscleLoadInterpretation},
        {"perceived_load_interpretation", &T::polarPerceivedLoadInterpretation},
        {"user_rpe", &T::userRpe}, {"protein_percentage", &T::proteinPercentage},
        {"fat_percentage", &T::fatPercentage}, {"carbs_percentage", &T::carbsPercentage},
        {"running_index", &T::runningIndex}, {"hr_pace_factor", &T::hrPaceFactor},
        {"hr_power_factor", &T::hrPowerFactor}, {"decoupling", &T::decoupling},
        {"running_economy", &T::runningEconomy}, {"hr_zone_1", &T::hrZone1},
        {"hr_zone_2", &T::hrZone2}, {"hr_zone_3", &T::hrZone3}, {"hr_zone_4", &T::hrZone4},
        {"hr_zone_5", &T::hrZone5}, {"hr_zone_6", &T::hrZone6}, {"hr_zone_7", &T::hrZone7},
        {"hr_zone_8", &T::hrZone8}};
    return f;
}

// The keys after the optional figures come in two groups with the pace extreme between them.
const std::vector<SessionField> &effectFields()
{
    static const std::vector<SessionField> f
        = {{"aerobic_training_effect", &T::aerobicTrainingEffect},
            {"anaerobic_training_effect", &T::anaerobicTrainingEffect},
            {"primary_benefit", &T::primaryBenefit}};
    return f;
}

const std::vector<SessionField> &sessionZoneFields()
{
    static const std::vector<SessionField> f = {{"hr_duration_in_zones", &T::hrDurationInZones},
        {"pace_percentage_in_zones", &T::pacePercentageInZones},
        {"pace_duration_in_zones", &T::paceDurationInZones}, {"pace_zone_1", &T::paceZone1},
        {"pace_zone_2", &T::paceZone2}, {"pace_zone_3", &T::paceZone3},
        {"pace_zone_4", &T::paceZone4}, {"pace_zone_5", &T::paceZone5}};
    return f;
}

// Ends both map forms, with `prefix` empty for the plain one. The exercise load goes out under the
// key "training_effect", with 0.0 for an unset load, so that key holds a number in both forms.
// This is why it is not an entry in the optional table.
void writeTail(const TrainingSession &s, ValueMap &map, const QString &prefix)
{
    map.insert(prefix + "training_effect", Value(s.exerciseLoad.value_or(0.0)));
    writeFields(s, effectFields(), map, prefix);
    writeMetric(s, &T::paceMax, map, prefix);
    writeFields(s, sessionZoneFields(), map, prefix);
}

// Joins one series of all laps into a single list, in segment and lap order, without sorting
// across laps. The time is epoch milliseconds as text: a heart rate of 150 at 1000 ms becomes
// {"time": "1000", "value": 150}. Positions become a map with "lat" and "lng", and `if constexpr`
// compiles just the branch that fits the sample type.
template<typename Member> Value flattened(const TrainingSession &s, Member member)
{
    ValueList list;
    for (const auto &segment : s.sessions)
        for (const Lap &lap : segment.laps)
            for (const auto &[t, v] : lap.*member) {
                // Stays null when the sample has no reading, so the instant remains in the list
                // and a gap can be told from a missing sample.
                Value value;
                if (v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, GeoPosition>)
                        value = Value(
                            ValueMap {{"lat", Value(v->latitude)}, {"lng", Value(v->longitude)}});
                    else
                        value = Value(*v);
                }
                list.push_back(
                    Value(ValueMap {{"time", Value(QString::number(t.millisecondsSinceEpoch()))},
                        {"value", value}}));
            }
    return Value(std::move(list));
}

Value deviceValue(const std::optional<Device> &d)
{
    return d ? Value(d->toMap()) : Value();
}

} // namespace

// Asks each segment rather than reading the lap maps directly, and stops at the first that has a
// position.
bool TrainingSession::hasPositionSamples() const
{
    for (const auto &segment : sessions)
        if (segment.hasPositionSamples())
            return true;
    return false;
}

ValueMap TrainingSession::toMap() const
{
    ValueMap map;
    writeFields(*this, sessionHeadFields(), map);
    ValueList segments;
    for (const auto &segment : sessions)
        segments.push_back(Value(segment.toMap()));
    map.insert("sessions", Value(std::move(segments)));
    writeFields(*this, dateField(), map);
    writeMetricMap<kSessionRecord>(*this, map, {}, MetricPart::all, true);
    map.insert("device", deviceValue(device));
    map.insert("device_id", toValue(deviceId));
    // An unset list is written as null and an empty one as an empty list; fromMap keeps the two
    // apart.
    if (sessionDevices) {
        ValueList links;
        for (const auto &link : *sessionDevices)
            links.push_back(Value(link.toMap()));
        map.insert("session_devices", Value(std::move(links)));
    } else {
        map.insert("session_devices", Value());
    }
    writeFields(*this, optionalFields(), map);
    writeTail(*this, map, {});
    return map;
}

QString TrainingSession::toJson() const
{
    return QString::fromUtf8(toJsonBytes(Value(toMap())));
}

// Keys carry the integration, so a type from "demo" is under "demo.training.type". The integration
// and the device figures also stand under a bare "training." key, which lets one query cover
// sessions from several integrations.
ValueMap TrainingSession::toMapDomainPrefixed() const
{
    const QString p = integration + QStringLiteral(".training.");
    ValueMap map;
    map.insert("domainType", Value(QStringLiteral("training")));
    map.insert("id", Value(id));
    map.insert(p + "id", Value(id));
    map.insert(p + "type", Value(type));
    map.insert(p + "integration", Value(integration));
    map.insert("training.integration", Value(integration));
    ValueList segments;
    for (const auto &segment : sessions)
        segments.push_back(Value(subSessionToMapDomainPrefixed(segment)));
    map.insert(p + "sessions", Value(std::move(segments)));
    writeFields(*this, dateField(), map, p);
    writeMetricMap<kSessionRecord>(*this, map, p);
    map.insert(p + "device", deviceValue(device));
    map.insert(p + "device_id", toValue(deviceId));
    // Without a device these keys are still written, as null, so a query finds the same keys for
    // every session.
    map.insert("training.device_name", device ? Value(device->product()) : Value());
    map.insert("training.device_manufacturer", device ? Value(device->manufacturer()) : Value());
    map.insert("training.device_type", device ? Value(device->deviceType()) : Value());
    map.insert("training.device_serial_number", device ? Value(device->serialNumber()) : Value());
    writeFields(*this, optionalFields(), map, p);
    writeTail(*this, map, p);
    // Every sample of every lap is copied into these lists, so the map grows with the length of
    // the recording. A series without samples gives an empty list.
    map.insert(p + "power_samples", flattened(*this, &Lap::powerSamples));
    map.insert(p + "hr_samples", flattened(*this, &Lap::hrSamples));
    map.insert(p + "altitude_samples", flattened(*this, &Lap::altitudeSamples));
    map.insert(p + "position_samples", flattened(*this, &Lap::positionSamples));
    map.insert(p + "distance_samples", flattened(*this, &Lap::distanceSamples));
    map.insert(p + "speed_samples", flattened(*this, &Lap::speedSamples));
    map.insert(p + "time_samples", flattened(*this, &Lap::timeSamples));
    map.insert(p + "cadence_samples", flattened(*this, &Lap::cadenceSamples));
    map.insert(p + "pace_samples", flattened(*this, &Lap::paceSamples));
    map.insert(p + "effort_score_samples", flattened(*this, &Lap::effortScoreSamples));
    map.insert(
        p + "estimated_effort_score_samples", flattened(*this, &Lap::estimatedEffortScoreSamples));
    map.insert(p + "physical_effort_samples", flattened(*this, &Lap::physicalEffortSamples));
    return map;
}

// The required keys are checked before anything is converted, so a caller gets the name of the
// first one that is absent or of the wrong type. A map without "type" fails with: Type error:
// "type" is required.
Result<TrainingSession> TrainingSession::fromMap(const ValueMap &map)
{
    auto typeError = [](const QString &key) {
        return Result<TrainingSession>::failure(
            QStringLiteral("Type error: \"%1\" is required").arg(key), FailureKind::type);
    };
    for (const char *key : {"id", "type", "integration"})
        if (!map.value(QString::fromLatin1(key)).isString())
            return typeError(QString::fromLatin1(key));
    // The date has to be an integer; a date given as text is refused.
    if (!map.value(QStringLiteral("date")).isInt())
        return typeError(QStringLiteral("date"));
    // An empty key means that no required figure is missing.
    if (const QString key = missingRequiredMetric<TrainingSession>(map, true); !key.isEmpty())
        return typeError(key);
    if (!map.value(QStringLiteral("sessions")).isList())
        return typeError(QStringLiteral("sessions"));

    TrainingSession s;
    for (const auto *fields : {&sessionHeadFields(), &dateField()})
        if (auto r = readFields(s, *fields, map); r.isFailure())
            return r.error();
    if (auto r = readMetricMap(s, map, true); r.isFailure())
        return r.error();
    for (const auto *fields : {&optionalFields(), &effectFields(), &sessionZoneFields()})
        if (auto r = readFields(s, *fields, map); r.isFailure())
            return r.error();
    // Segments keep their list order, and one that cannot be read fails the whole session.
    for (const Value &v : map.value(QStringLiteral("sessions")).toList()) {
        auto segment = TrainingSubSession::fromMap(v.toMap());
        if (segment.isFailure())
            return segment.error();
        s.sessions.push_back(std::move(segment).value());
    }
    // A missing or null device leaves the member unset, but a map that does not parse as a device
    // is an error, not a session without one.
    if (const Value &d = map.value(QStringLiteral("device")); d.isMap()) {
        auto device = Device::fromMap(d.toMap());
        if (device.isFailure())
            return device.error();
        s.device = device.value();
    }
    // Only text is taken; a number under this key leaves the id unset.
    if (const Value &d = map.value(QStringLiteral("device_id")); d.isString())
        s.deviceId = d.toString();
    if (const Value &links = map.value(QStringLiteral("session_devices")); links.isList()) {
        std::vector<SessionDevice> devices;
        for (const Value &v : links.toList()) {
            auto link = SessionDevice::fromMap(v.toMap());
            if (link.isFailure())
                return link.error();
            devices.push_back(std::move(link).value());
        }
        // Assigned once every link has been read, and also for an empty list, which is then set
        // but empty.
        s.sessionDevices = std::move(devices);
    }
    // Counterpart of the first key in writeTail. Without a number here the member keeps its
    // default of 0.0.
    if (const Value &load = map.value(QStringLiteral("training_effect")); load.isNumber())
        s.exerciseLoad = load.toDouble();
    return s;
}

} // namespace velmora
