#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// The four switches of what happens to planned sessions and templates beyond the local files.
struct PlanningSettings
{
    bool garminExportEnabled = false;
    bool garminApiExportEnabled = false;
    bool intervalsPlannedSessionSyncEnabled = false;
    bool appleWatchAutoExportEnabled = false;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;

    /// The four switches always, then the dates that are set as ISO-8601 texts.
    ValueMap toMap() const;
    QString toJson() const;
    /// A switch that is not a boolean, or a date that is not ISO-8601 text, fails.
    static Result<PlanningSettings> fromMap(const ValueMap &map);

    /// "<appDirectory>/GarminPlannedWorkoutFitFiles"; only joins the texts.
    static QString getGarminExportPath(const QString &appDirectory);

    /// What copyWith replaces; a field left empty keeps the receiver's value.
    struct Changes
    {
        std::optional<bool> garminExportEnabled = std::nullopt;
        std::optional<bool> garminApiExportEnabled = std::nullopt;
        std::optional<bool> intervalsPlannedSessionSyncEnabled = std::nullopt;
        std::optional<bool> appleWatchAutoExportEnabled = std::nullopt;
        std::optional<DateTime> updatedAt = std::nullopt;
        std::optional<DateTime> createdAt = std::nullopt;
    };
    PlanningSettings copyWith(const Changes &changes) const;
    /// The four switches, then both dates (two absent dates are equal).
    bool operator==(const PlanningSettings &) const = default;
    /// The switches' hashes (1231 on, 1237 off) and both dates' hashes, combined by exclusive or.
    size_t hashValue() const;
    /// "PlanningSettings(garminExportEnabled: true, ...)": the four switches, no dates.
    QString toString() const;
};

/// The settings in "<settings directory>/settings/planning_settings.json".
class PlanningSettingsRepository
{
public:
    explicit PlanningSettingsRepository(QString settingsDirectory);

    QString filePath() const;
    /// The stored settings; a missing, empty or damaged file gives the defaults.
    PlanningSettings loadPlanningSettings() const;
    /// createdAt from the given settings, else the stored ones, else now; updatedAt now.
    VoidResult savePlanningSettings(const PlanningSettings &settings) const;

private:
    QString m_directory;
};

} // namespace velmora
