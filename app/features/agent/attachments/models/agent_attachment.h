/*
 * Defines the kinds of user data that can be attached to a chat message, one final struct per kind
 * behind a common abstract base. The public fields of a concrete struct are filled first, and the
 * object is then passed on as an AgentAttachmentRef, whose const target keeps it unchanged. From
 * there type() tells the kind, toJson and fromJson carry it to and from storage, and toContextJson
 * gives the shorter form. An unset optional field means that the fact was not given.
 */
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

// The numeric values index the type table in agent_attachment.cpp, so a new kind needs a row at
// the same position there and a case in its reader. The JSON holds the type texts, not these
// numbers.
enum class AgentAttachmentType {
    trainingSession,
    sleepData,
    dailyActivity,
    widget,
    trainingSessionTemplate,
    plannedTrainingSession
};

/// The stored type text ("sleep_data").
QString attachmentTypeValue(AgentAttachmentType type);
/// "AgentAttachmentType.sleepData".
QString attachmentTypeText(AgentAttachmentType type);
/// Fails with "Unknown attachment type: <text>".
Result<AgentAttachmentType> attachmentTypeFromValue(const QString &text);

/// A piece of the user's data attached to a chat message: names the item and copies a few of its
/// facts. Immutable and shared; two attachments are the same only when they are one object.
class AgentAttachment
{
public:
    virtual ~AgentAttachment() = default;
    virtual AgentAttachmentType type() const = 0;
    // The id of the item, not of the attachment object: attaching one item twice gives the same id
    // twice.
    virtual QString id() const = 0;
    // Always empty, as is the "metadata" entry of the stored forms.
    ValueMap metadata() const { return {}; }
    /// The stored form, read back by fromJson.
    virtual ValueMap toJson() const = 0;
    /// The shorter form sent to the backend beside the user's text.
    virtual ValueMap toContextJson() const = 0;
    virtual QString getDisplayName() const = 0;
    /// datePattern uses the letters of the locale-aware date formatter ("yyyy-MM-dd").
    virtual QString getPreviewText(const QString &datePattern) const = 0;

    // Bad input comes back as a failed Result, for instance an unknown type text, a missing
    // required field or "tags" that are not an array.
    static Result<std::shared_ptr<const AgentAttachment>> fromJson(const ValueMap &map);
};

using AgentAttachmentRef = std::shared_ptr<const AgentAttachment>;

// Loading needs the id and the start time; the other facts may be missing.
struct TrainingSessionAttachment final : AgentAttachment
{
    QString trainingSessionId;
    DateTime startTime;
    std::optional<DateTime> endTime;
    // When unset, the display name falls back to "Session" and the preview to "Training".
    std::optional<QString> sportType;
    std::optional<double> distance; // metres
    std::optional<int64_t> durationMinutes;
    // Kept in the stored form only, as are the tags.
    std::optional<QString> integration;
    // Unset and empty are stored differently: no key against an empty array.
    std::optional<QList<ValueMap>> tags;

    AgentAttachmentType type() const override { return AgentAttachmentType::trainingSession; }
    QString id() const override { return trainingSessionId; }
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    QString getPreviewText(const QString &datePattern) const override;
};

// Loading needs the id and both ends of the sleep.
struct SleepDataAttachment final : AgentAttachment
{
    QString sleepSessionId;
    DateTime sleepStart;
    DateTime sleepEnd;
    std::optional<int64_t> totalSleepMinutes;
    std::optional<QString> sleepQuality;
    // Part of the stored form but not of the context form.
    std::optional<int64_t> sleepScore;
    std::optional<QString> integration;
    std::optional<QList<ValueMap>> tags;

    AgentAttachmentType type() const override { return AgentAttachmentType::sleepData; }
    QString id() const override { return sleepSessionId; }
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    QString getPreviewText(const QString &datePattern) const override;
};

// The one kind without an id field: its date stands for the item.
struct DailyActivityAttachment final : AgentAttachment
{
    // Only the date part enters id() and the display name; both JSON forms write the full
    // timestamp.
    DateTime date;
    std::optional<int64_t> steps;
    std::optional<int64_t> caloriesBurned;
    std::optional<int64_t> activeMinutes;
    std::optional<QString> integration;
    std::optional<QList<ValueMap>> tags;

    AgentAttachmentType type() const override { return AgentAttachmentType::dailyActivity; }
    QString id() const override;
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    QString getPreviewText(const QString &datePattern) const override;
};

struct WidgetAttachment final : AgentAttachment
{
    QString widgetId;
    QString widgetName;
    std::optional<QString> widgetType;
    // Goes into both JSON forms when set, so its whole content is sent with the context.
    std::optional<ValueMap> widgetConfig;

    AgentAttachmentType type() const override { return AgentAttachmentType::widget; }
    QString id() const override { return widgetId; }
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    /// The display name: the chips never show more of a widget.
    QString getPreviewText(const QString &datePattern) const override;
};

// Holds no date, which is why its preview ignores the date pattern.
struct TrainingSessionTemplateAttachment final : AgentAttachment
{
    QString templateId;
    QString templateName;
    std::optional<QString> workoutType;
    std::optional<int64_t> phaseCount;
    std::optional<QString> description;

    AgentAttachmentType type() const override
    {
        return AgentAttachmentType::trainingSessionTemplate;
    }
    QString id() const override { return templateId; }
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    /// The display name.
    QString getPreviewText(const QString &datePattern) const override;
};

struct PlannedTrainingSessionAttachment final : AgentAttachment
{
    QString plannedSessionId;
    QString sessionName;
    DateTime scheduledDate;
    // May be unset, in contrast to the templateId of a template attachment, which is that item's
    // id.
    std::optional<QString> templateId;
    // Loading accepts any string here and checks it against no fixed set.
    std::optional<QString> status;
    std::optional<QString> workoutType;
    std::optional<int64_t> estimatedDurationMinutes;

    AgentAttachmentType type() const override
    {
        return AgentAttachmentType::plannedTrainingSession;
    }
    QString id() const override { return plannedSessionId; }
    ValueMap toJson() const override;
    ValueMap toContextJson() const override;
    QString getDisplayName() const override;
    QString getPreviewText(const QString &datePattern) const override;
};

} // namespace velmora
