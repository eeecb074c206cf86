#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/versioned_record.h"
#include "features/integrations/models/integration_metadata.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

enum class PlannedSessionStatus { scheduled, completed, skipped, rescheduled };

QString valueName(PlannedSessionStatus status);

/// One template scheduled for a day and time. Equal when id, template and scheduled time are.
class PlannedTrainingSession : public Versionable
{
public:
    QString id;
    QString templateId;
    DateTime scheduledDate;
    PlannedSessionStatus status = PlannedSessionStatus::scheduled;
    std::optional<QString> notes;
    std::optional<DateTime> completedDate;
    DateTime createdDate;
    std::optional<DateTime> modifiedDate;
    std::optional<QString> garminScheduleId;
    std::optional<IntegrationMetadata> integration;
    QStringList tagIds;
    VersionFields version;

    VersionFields versionFields() const override { return version; }

    /// All eleven keys every time (unset ones as null), then the version keys that are set.
    ValueMap toMap() const;
    QString toJson() const;
    static Result<PlannedTrainingSession> fromMap(const ValueMap &map);
    QString toString() const;

    bool operator==(const PlannedTrainingSession &o) const
    {
        return id == o.id && templateId == o.templateId
            && scheduledDate.isAtSameMomentAs(o.scheduledDate);
    }
};

} // namespace velmora
