/*
 * Converts a planned session to and from the map that is stored as JSON, with times as
 * milliseconds and the status as its name. Reading collects the text and time fields first and
 * stops at the first bad one, then takes the status, integration, tags and version in turn. A
 * failure reaches beyond the one record: JsonRecordFile then treats the whole file as unreadable.
 */
#include "features/planning/planned_training_session.h"

#include "core/foundation/types/json.h"
#include "features/planning/record_map_fields.h"
#include "features/planning/workout_template.h"

#include <array>

namespace velmora {

namespace {

// The order must match PlannedSessionStatus, because the position serves as the enum value in both
// directions: "skipped" at index 2 is PlannedSessionStatus::skipped. The names are also what the
// files hold, so renaming one would make stored records load as scheduled.
constexpr std::array<const char *, 4> kStatuses {
    "scheduled", "completed", "skipped", "rescheduled"};

constexpr const char *kWhat = "Planned session";

// Null succeeds with no time, while a value that does not convert is an error, so a damaged date
// is not mistaken for an unset one.
Result<std::optional<DateTime>> optionalTime(const ValueMap &map, const char *key)
{
    if (map[key].isNull())
        return std::optional<DateTime>();
    auto t = localTimeFromMilliseconds(map[key], key);
    if (!t)
        return t.error();
    return std::optional<DateTime>(t.value());
}

} // namespace

QString valueName(PlannedSessionStatus status)
{
    return QString::fromLatin1(kStatuses[std::size_t(status)]);
}

ValueMap PlannedTrainingSession::toMap() const
{
    ValueMap m {{QStringLiteral("id"), id}, {QStringLiteral("templateId"), templateId},
        {QStringLiteral("scheduledDate"), millisecondsOf(scheduledDate)},
        {QStringLiteral("status"), valueName(status)},
        {QStringLiteral("notes"), notes ? Value(*notes) : Value()},
        {QStringLiteral("completedDate"), millisecondsValue(completedDate)},
        {QStringLiteral("createdDate"), millisecondsOf(createdDate)},
        {QStringLiteral("modifiedDate"), millisecondsValue(modifiedDate)},
        {QStringLiteral("garminScheduleId"), garminScheduleId ? Value(*garminScheduleId) : Value()},
        {QStringLiteral("integration"), integration ? Value(integration->toMap()) : Value()},
        {QStringLiteral("tagIds"), Value(tagIds)}};
    version.appendTo(m);
    return m;
}

QString PlannedTrainingSession::toJson() const
{
    return toJsonText(Value(toMap()));
}

QString PlannedTrainingSession::toString() const
{
    // One arg call with all four texts replaces the markers in a single pass; chained calls would
    // also replace a "%2" that occurs inside an id.
    return QStringLiteral("PlannedTrainingSession(id: %1, templateId: %2, scheduledDate: %3, "
                          "status: PlannedSessionStatus.%4)")
        .arg(id, templateId, scheduledDate.toString(), valueName(status));
}

Result<PlannedTrainingSession> PlannedTrainingSession::fromMap(const ValueMap &map)
{
    PlannedTrainingSession s;
    auto id = optionalTextField(map, "id", kWhat);
    auto templateId = optionalTextField(map, "templateId", kWhat);
    auto notes = optionalTextField(map, "notes", kWhat);
    auto garmin = optionalTextField(map, "garminScheduleId", kWhat);
    auto scheduled = localTimeFromMilliseconds(map["scheduledDate"], "scheduledDate");
    auto created = localTimeFromMilliseconds(map["createdDate"], "createdDate");
    auto completed = optionalTime(map, "completedDate");
    auto modified = optionalTime(map, "modifiedDate");
    // The fields above were read without checking, so this loop has to run before the value()
    // calls below. The order of the list decides which error is reported: if both the id and
    // createdDate are bad, the caller sees the one for the id.
    for (const Failure *f : {id ? nullptr : &id.error(), templateId ? nullptr : &templateId.error(),
             notes ? nullptr : &notes.error(), garmin ? nullptr : &garmin.error(),
             scheduled ? nullptr : &scheduled.error(), created ? nullptr : &created.error(),
             completed ? nullptr : &completed.error(), modified ? nullptr : &modified.error()})
        if (f)
            return *f;
    // An absent id does not fail the record; it becomes an empty text.
    s.id = id.value().value_or(QString());
    s.templateId = templateId.value().value_or(QString());
    s.notes = notes.value();
    s.garminScheduleId = garmin.value();
    s.scheduledDate = scheduled.value();
    s.createdDate = created.value();
    s.completedDate = completed.value();
    s.modifiedDate = modified.value();
    const QString status = map["status"].toString();
    // A status that matches no name leaves the default, so a record with "paused" loads as
    // scheduled, and the next write of the file stores it that way.
    for (std::size_t i = 0; i < kStatuses.size(); ++i)
        if (status == QLatin1String(kStatuses[i]))
            s.status = static_cast<PlannedSessionStatus>(i);
    auto integration = integrationField(map, kWhat);
    if (!integration)
        return integration.error();
    s.integration = integration.value();
    auto tags = textListField(map["tagIds"], kWhat);
    if (!tags)
        return tags.error();
    s.tagIds = tags.value();
    auto version = Versionable::parseVersion(map);
    if (!version)
        return version.error();
    s.version = version.value();
    return s;
}

} // namespace velmora
