/*
 * Converts chat attachments between their typed objects and two JSON shapes, and builds the short
 * texts that show them. fromJson looks the "type" text up in kTypes and hands the map to readKind,
 * which fills the matching class and shares it as const. On the way out, training sessions, sleep
 * and daily activity write their stored form field by field, while widgets, templates and planned
 * sessions derive it from their context form through fullFromContext. The keys written by toJson
 * have to stay the ones readKind asks for, or stored attachments stop loading.
 */
#include "features/agent/attachments/models/agent_attachment.h"

#include "features/agent/ui/models/agent_json_read.h"

#include <QDateTime>
#include <QLocale>

#include <array>

namespace velmora {
namespace {

using namespace agent_json;

// One kind's two spellings: value goes into and comes out of JSON, name serves attachmentTypeText
// only.
struct TypeRow
{
    const char *value;
    const char *name;
};

// Indexed by the enum's numeric value, so the rows must keep the order of AgentAttachmentType:
// sleepData is 1 and finds row 1, "sleep_data". attachmentTypeFromValue casts the row number back,
// so a swapped row would mislabel kinds in both directions. Changing a value text makes
// attachments stored under the old text unreadable.
constexpr std::array<TypeRow, 6> kTypes {{
    {"training_session", "trainingSession"},
    {"sleep_data", "sleepData"},
    {"daily_activity", "dailyActivity"},
    {"widget", "widget"},
    {"training_session_template", "trainingSessionTemplate"},
    {"planned_training_session", "plannedTrainingSession"},
}};

const QString kSeparator = QStringLiteral(" \u2022 ");

// Date only and independent of the locale, for example "2024-05-03". The daily activity id is
// built on it, so the format must stay fixed.
QString datePart(const DateTime &dt)
{
    return dt.date().toString(Qt::ISODate);
}

// Unlike datePart this follows the default QLocale, so month and day names in the pattern come out
// in that locale's language.
QString formatDate(const DateTime &dt, const QString &pattern)
{
    return QLocale().toString(dt.toQDateTime(), pattern);
}

// Keeps unset and empty tags apart: unset writes no key, an empty list writes an empty array.
void putTags(ValueMap &map, const std::optional<QList<ValueMap>> &tags)
{
    if (!tags)
        return;
    ValueList list;
    list.reserve(size_t(tags->size()));
    for (const ValueMap &tag : *tags)
        list.push_back(tag);
    map.insert(QStringLiteral("tags"), std::move(list));
}

// Starts each form with "type" and then "id". fullFromContext counts on these being the first two
// entries, so nothing may be inserted ahead of them. withId is false only for the daily activity
// context form.
ValueMap head(const AgentAttachment &a, bool withId = true)
{
    ValueMap map;
    map.insert(QStringLiteral("type"), attachmentTypeValue(a.type()));
    if (withId)
        map.insert(QStringLiteral("id"), a.id());
    return map;
}

// The map written is always empty, matching metadata() in the base class; readKind does not read
// the key.
void endWithMetadata(ValueMap &map)
{
    map.insert(QStringLiteral("metadata"), ValueMap());
}

/// For the kinds whose full form is their context form with the item's own id key after "id"
/// and "metadata" at the end.
ValueMap fullFromContext(const ValueMap &context, const char *idKey, const QString &id)
{
    ValueMap m;
    // Relies on ValueMap iterating in insertion order. A widget context of type, id, widgetName
    // becomes type, id, widgetId, widgetName, metadata. The end check covers a context of fewer
    // than two entries.
    auto it = context.begin();
    for (int i = 0; i < 2 && it != context.end(); ++i, ++it)
        m.insert(it->first, it->second); // "type", "id"
    m.insert(QString::fromLatin1(idKey), id);
    for (; it != context.end(); ++it)
        m.insert(it->first, it->second);
    endWithMetadata(m);
    return m;
}

// The counterpart of putTags: null gives nullopt and an empty array gives an empty list. Any other
// value that is not an array fails the whole attachment.
std::optional<QList<ValueMap>> readTags(const ValueMap &map)
{
    const Value &v = map.value(u"tags");
    if (v.isNull())
        return std::nullopt;
    if (!v.isList())
        fail(QStringLiteral("\"tags\" is not an array"), FailureKind::type);
    QList<ValueMap> tags;
    for (const Value &tag : v.toList())
        tags.push_back(elementMap(tag, "tags"));
    return tags;
}

// Fills a fresh object of the given kind from its own keys. The item's id is read from the kind's
// key, such as "sleepSessionId", and not from the general "id" entry, so the context form of a
// sleep session cannot be loaded here.
AgentAttachmentRef readKind(AgentAttachmentType type, const ValueMap &m)
{
    switch (type) {
    case AgentAttachmentType::trainingSession: {
        auto a = std::make_shared<TrainingSessionAttachment>();
        a->trainingSessionId = requiredString(m, "trainingSessionId");
        a->startTime = requiredDateTime(m, "startTime");
        // A session without an end is accepted, whereas sleep data needs both ends.
        a->endTime = optionalDateTime(m, "endTime");
        a->sportType = optionalString(m, "sportType");
        a->distance = optionalReal(m, "distance");
        a->durationMinutes = optionalInt(m, "durationMinutes");
        a->integration = optionalString(m, "integration");
        a->tags = readTags(m);
        return a;
    }
    case AgentAttachmentType::sleepData: {
        auto a = std::make_shared<SleepDataAttachment>();
        a->sleepSessionId = requiredString(m, "sleepSessionId");
        a->sleepStart = requiredDateTime(m, "sleepStart");
        a->sleepEnd = requiredDateTime(m, "sleepEnd");
        a->totalSleepMinutes = optionalInt(m, "totalSleepMinutes");
        a->sleepQuality = optionalString(m, "sleepQuality");
        a->sleepScore = optionalInt(m, "sleepScore");
        a->integration = optionalString(m, "integration");
        a->tags = readTags(m);
        return a;
    }
    case AgentAttachmentType::dailyActivity: {
        auto a = std::make_shared<DailyActivityAttachment>();
        // The one required field: no id key is asked for, because id() is derived from this date.
        a->date = requiredDateTime(m, "date");
        a->steps = optionalInt(m, "steps");
        a->caloriesBurned = optionalInt(m, "caloriesBurned");
        a->activeMinutes = optionalInt(m, "activeMinutes");
        a->integration = optionalString(m, "integration");
        a->tags = readTags(m);
        return a;
    }
    case AgentAttachmentType::widget: {
        auto a = std::make_shared<WidgetAttachment>();
        a->widgetId = requiredString(m, "widgetId");
        a->widgetName = requiredString(m, "widgetName");
        a->widgetType = optionalString(m, "widgetType");
        a->widgetConfig = optionalMap(m, "widgetConfig");
        return a;
    }
    case AgentAttachmentType::trainingSessionTemplate: {
        auto a = std::make_shared<TrainingSessionTemplateAttachment>();
        a->templateId = requiredString(m, "templateId");
        a->templateName = requiredString(m, "templateName");
        a->workoutType = optionalString(m, "workoutType");
        a->phaseCount = optionalInt(m, "phaseCount");
        a->description = optionalString(m, "description");
        return a;
    }
    case AgentAttachmentType::plannedTrainingSession: {
        auto a = std::make_shared<PlannedTrainingSessionAttachment>();
        a->plannedSessionId = requiredString(m, "plannedSessionId");
        a->sessionName = requiredString(m, "sessionName");
        a->scheduledDate = requiredDateTime(m, "scheduledDate");
        // Optional here, though the same key is the required id of a template attachment.
        a->templateId = optionalString(m, "templateId");
        a->status = optionalString(m, "status");
        a->workoutType = optionalString(m, "workoutType");
        a->estimatedDurationMinutes = optionalInt(m, "estimatedDurationMinutes");
        return a;
    }
    }
    // Reached only with a value outside the enum, since each case returns. fail must not come
    // back, as there is no attachment to return after it.
    fail(QStringLiteral("Unknown attachment type"));
}

} // namespace

// A plain table lookup without a range check, so type must be one of the declared enum values.
QString attachmentTypeValue(AgentAttachmentType type)
{
    return QString::fromLatin1(kTypes[size_t(type)].value);
}

QString attachmentTypeText(AgentAttachmentType type)
{
    return QStringLiteral("AgentAttachmentType.") + QString::fromLatin1(kTypes[size_t(type)].name);
}

// Compares exactly, so case counts: "sleep_data" matches row 1 and becomes sleepData, while
// "sleepData" fails.
Result<AgentAttachmentType> attachmentTypeFromValue(const QString &text)
{
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (text == QLatin1String(kTypes[i].value))
            return AgentAttachmentType(i);
    return Result<AgentAttachmentType>::failure(
        QStringLiteral("Unknown attachment type: ") + text, FailureKind::format);
}

Result<AgentAttachmentRef> AgentAttachment::fromJson(const ValueMap &map)
{
    // guarded turns what the readers throw into a failed Result. The type is resolved first
    // because it decides which keys are required.
    return guarded([&] {
        const auto type = valueOrThrow(attachmentTypeFromValue(requiredString(map, "type")));
        return readKind(type, map);
    });
}

// Training session

ValueMap TrainingSessionAttachment::toJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("trainingSessionId"), trainingSessionId);
    // Written even when no sport type is set, unlike the optional fields below, so the key is
    // present in both forms.
    m.insert(QStringLiteral("sportType"), Value(sportType));
    m.insert(QStringLiteral("startTime"), startTime.toIso8601String());
    putWhenSet(m, "endTime", endTime);
    putWhenSet(m, "distance", distance);
    putWhenSet(m, "durationMinutes", durationMinutes);
    putWhenSet(m, "integration", integration);
    putTags(m, tags);
    endWithMetadata(m);
    return m;
}

// Leaves out trainingSessionId, whose text is already under "id", as well as integration, tags and
// metadata.
ValueMap TrainingSessionAttachment::toContextJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("sportType"), Value(sportType));
    m.insert(QStringLiteral("startTime"), startTime.toIso8601String());
    putWhenSet(m, "endTime", endTime);
    putWhenSet(m, "durationMinutes", durationMinutes);
    putWhenSet(m, "distance", distance);
    return m;
}

// Gives "Training: Running • 2024-05-03", or "Training: Session • 2024-05-03" when no sport type
// is set.
QString TrainingSessionAttachment::getDisplayName() const
{
    return QStringLiteral("Training: ") + sportType.value_or(QStringLiteral("Session")) + kSeparator
        + datePart(startTime);
}

// With the pattern "dd.MM.yyyy" this gives "Running on 03.05.2024", or "Training on 03.05.2024"
// without a sport type.
QString TrainingSessionAttachment::getPreviewText(const QString &datePattern) const
{
    return sportType.value_or(QStringLiteral("Training")) + QStringLiteral(" on ")
        + formatDate(startTime, datePattern);
}

// Sleep

ValueMap SleepDataAttachment::toJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("sleepSessionId"), sleepSessionId);
    m.insert(QStringLiteral("sleepStart"), sleepStart.toIso8601String());
    m.insert(QStringLiteral("sleepEnd"), sleepEnd.toIso8601String());
    putWhenSet(m, "totalSleepMinutes", totalSleepMinutes);
    putWhenSet(m, "sleepQuality", sleepQuality);
    putWhenSet(m, "sleepScore", sleepScore);
    putWhenSet(m, "integration", integration);
    putTags(m, tags);
    endWithMetadata(m);
    return m;
}

// Drops sleepScore along with integration, tags and metadata, so the quality text is sent but not
// the score.
ValueMap SleepDataAttachment::toContextJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("sleepStart"), sleepStart.toIso8601String());
    m.insert(QStringLiteral("sleepEnd"), sleepEnd.toIso8601String());
    putWhenSet(m, "totalSleepMinutes", totalSleepMinutes);
    putWhenSet(m, "sleepQuality", sleepQuality);
    return m;
}

// A night is named by the date it began: sleep from 23:10 on 3 May to 07:00 on 4 May shows the 3
// May date.
QString SleepDataAttachment::getDisplayName() const
{
    return QStringLiteral("Sleep: ") + datePart(sleepStart);
}

QString SleepDataAttachment::getPreviewText(const QString &datePattern) const
{
    return QStringLiteral("Sleep on ") + formatDate(sleepStart, datePattern);
}

// Daily activity

QString DailyActivityAttachment::id() const
{
    // Gives for example "daily_activity_2024-05-03". The time of day does not count, so two
    // attachments of one day share an id.
    return QStringLiteral("daily_activity_") + datePart(date);
}

ValueMap DailyActivityAttachment::toJson() const
{
    // The derived id is written too, though reading back rebuilds it from "date".
    ValueMap m = head(*this);
    m.insert(QStringLiteral("date"), date.toIso8601String());
    putWhenSet(m, "steps", steps);
    putWhenSet(m, "caloriesBurned", caloriesBurned);
    putWhenSet(m, "activeMinutes", activeMinutes);
    putWhenSet(m, "integration", integration);
    putTags(m, tags);
    endWithMetadata(m);
    return m;
}

ValueMap DailyActivityAttachment::toContextJson() const
{
    // No "id" here; it would only repeat the date that follows. This form therefore does not fit
    // fullFromContext, which expects the id in second place.
    ValueMap m = head(*this, false);
    m.insert(QStringLiteral("date"), date.toIso8601String());
    putWhenSet(m, "steps", steps);
    putWhenSet(m, "caloriesBurned", caloriesBurned);
    putWhenSet(m, "activeMinutes", activeMinutes);
    return m;
}

QString DailyActivityAttachment::getDisplayName() const
{
    return QStringLiteral("Activity: ") + datePart(date);
}

QString DailyActivityAttachment::getPreviewText(const QString &datePattern) const
{
    return QStringLiteral("Daily activity on ") + formatDate(date, datePattern);
}

// Widget

ValueMap WidgetAttachment::toJson() const
{
    // A field added to the context form reaches the stored form by itself, but still needs a line
    // in readKind to be read back.
    return fullFromContext(toContextJson(), "widgetId", widgetId);
}

// Must keep "type" and "id" in front, because toJson builds on this map and puts widgetId right
// behind them.
ValueMap WidgetAttachment::toContextJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("widgetName"), widgetName);
    putWhenSet(m, "widgetType", widgetType);
    putWhenSet(m, "widgetConfig", widgetConfig);
    return m;
}

QString WidgetAttachment::getDisplayName() const
{
    return QStringLiteral("Widget: ") + widgetName;
}

QString WidgetAttachment::getPreviewText(const QString &) const
{
    return getDisplayName();
}

// Training template

ValueMap TrainingSessionTemplateAttachment::toJson() const
{
    return fullFromContext(toContextJson(), "templateId", templateId);
}

// Also the base of the stored form, so a key dropped here is lost on the next load as well;
// without templateName that load would fail.
ValueMap TrainingSessionTemplateAttachment::toContextJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("templateName"), templateName);
    putWhenSet(m, "workoutType", workoutType);
    putWhenSet(m, "phaseCount", phaseCount);
    putWhenSet(m, "description", description);
    return m;
}

QString TrainingSessionTemplateAttachment::getDisplayName() const
{
    return QStringLiteral("Template: ") + templateName;
}

QString TrainingSessionTemplateAttachment::getPreviewText(const QString &) const
{
    return getDisplayName();
}

// Planned session

ValueMap PlannedTrainingSessionAttachment::toJson() const
{
    // The context may already hold a "templateId"; it stays apart from the item's own id added
    // here.
    return fullFromContext(toContextJson(), "plannedSessionId", plannedSessionId);
}

// The name and date go in unconditionally, because readKind requires both when the stored form
// built from this map is loaded.
ValueMap PlannedTrainingSessionAttachment::toContextJson() const
{
    ValueMap m = head(*this);
    m.insert(QStringLiteral("sessionName"), sessionName);
    m.insert(QStringLiteral("scheduledDate"), scheduledDate.toIso8601String());
    putWhenSet(m, "templateId", templateId);
    putWhenSet(m, "status", status);
    putWhenSet(m, "estimatedDurationMinutes", estimatedDurationMinutes);
    putWhenSet(m, "workoutType", workoutType);
    return m;
}

// Gives for example "Long run • 2024-05-03", without the leading kind word the other attachments
// have.
QString PlannedTrainingSessionAttachment::getDisplayName() const
{
    return sessionName + kSeparator + datePart(scheduledDate);
}

QString PlannedTrainingSessionAttachment::getPreviewText(const QString &datePattern) const
{
    return sessionName + QStringLiteral(" on ") + formatDate(scheduledDate, datePattern);
}

} // namespace velmora
