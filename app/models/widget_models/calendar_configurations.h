// Shared query and widget models.
#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

struct ProgressCalendarPresentation;
struct BasicCalendarPresentation;

/// The settings the progress calendar widget takes; built from its widget presentation.
struct ProgressCalendarConfiguration
{
    double target = 0.0;
    QString metric; // empty in every configuration the system builds; not compared
    std::optional<LimitType> limitType = LimitType::lessThan;
    CalculationType type = CalculationType::sum;
    bool startOnMonday = false;
    bool showWeekDayLabels = true;
    bool showTargetInfo = true;
    bool showYearToggle = false;
    CalendarType calendarType = CalendarType::monthly;

    /// Field for field; an unset limit type stays unset.
    static ProgressCalendarConfiguration fromPresentation(const ProgressCalendarPresentation &p);

    /// Every key always, "limitType" null while unset. There is no reader.
    ValueMap toMap() const;
    QString toJson() const;

    struct Changes
    {
        std::optional<double> target {};
        std::optional<QString> metric {};
        std::optional<LimitType> limitType {};
        std::optional<CalculationType> type {};
        std::optional<bool> startOnMonday {};
        std::optional<bool> showWeekDayLabels {};
        std::optional<bool> showTargetInfo {};
        std::optional<bool> showYearToggle {};
        std::optional<CalendarType> calendarType {};
    };
    ProgressCalendarConfiguration copyWith(const Changes &changes) const;

    bool operator==(const ProgressCalendarConfiguration &o) const;
    size_t hash() const;
    QString toString() const;
};

/// The settings the basic calendar widget takes; built from its widget presentation.
struct BasicCalendarConfiguration
{
    std::vector<VelmoraVariable> selectedMetrics;
    bool showPlannedSessions = true;
    bool showCompletedSessions = true;
    BasicCalendarViewMode viewMode = BasicCalendarViewMode::month;
    bool startOnMonday = false;
    bool showWeekDayLabels = true;
    CalendarType calendarType = CalendarType::monthly;

    static BasicCalendarConfiguration fromPresentation(const BasicCalendarPresentation &p);
    /// The presentation the basic calendar editor stores back into the widget document.
    BasicCalendarPresentation toPresentation() const;

    /// Every key always. There is no reader.
    ValueMap toMap() const;

    struct Changes
    {
        std::optional<std::vector<VelmoraVariable>> selectedMetrics {};
        std::optional<bool> showPlannedSessions {};
        std::optional<bool> showCompletedSessions {};
        std::optional<BasicCalendarViewMode> viewMode {};
        std::optional<bool> startOnMonday {};
        std::optional<bool> showWeekDayLabels {};
        std::optional<CalendarType> calendarType {};
    };
    BasicCalendarConfiguration copyWith(const Changes &changes) const;

    bool operator==(const BasicCalendarConfiguration &o) const = default;
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
