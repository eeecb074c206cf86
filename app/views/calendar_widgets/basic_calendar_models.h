#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/value.h"
#include "features/planning/planned_training_session.h"
#include "models/tags/tag_model.h"
#include "models/widget_models/shared_enumerations.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

enum class MetricDisplayMode { compact, detailed, wrapped };
/// Derived from a session's flags, never stored.
enum class CalendarSessionType { planned, completed, active };

/// An hour (0-23) and a minute (0-59).
struct TimeOfDay
{
    int hour = 0;
    int minute = 0;

    static TimeOfDay of(const DateTime &t) { return {t.hour(), t.minute()}; }
    /// "7:5" for 07:05: no zero padding.
    QString toText() const { return QStringLiteral("%1:%2").arg(hour).arg(minute); }
    bool operator==(const TimeOfDay &) const = default;
};

struct CalendarSessionTag
{
    QString name;
    uint32_t color = 0;

    bool operator==(const CalendarSessionTag &) const = default;
};

/// One completed or planned session as every calendar view draws it.
struct CalendarSession
{
    QString id;
    DateTime date;
    QString sportType;
    QString title;
    std::optional<Duration> duration;
    bool isPlanned = false;
    bool isCompleted = false;
    std::optional<uint32_t> color; // reserved
    std::optional<QStringList> tags; // reserved
    TimeOfDay startTime;
    std::optional<TimeOfDay> endTime;
    std::optional<QString> notes;
    std::vector<CalendarSessionTag> richTags;
    std::optional<QString> templateId;
    std::optional<QString> templateTitle;
    std::optional<double> tss;
    std::optional<double> distanceMeters;
    std::optional<int> splitCount;
    std::optional<QString> status;

    CalendarSessionType sessionType() const;
    ValueMap toMap() const;
    QString toString() const;
    bool operator==(const CalendarSession &o) const;
};

/// A completed session of one day as the training rows give it.
struct CalendarTrainingSession
{
    QString id;
    QString type;
    DateTime startTime;
    Duration duration;
    QString name;
    std::optional<double> distance;
    std::optional<QString> notes;

    ValueMap toMap() const;
    QString toString() const;
    bool operator==(const CalendarTrainingSession &) const = default;
};

/// Everything one fetch gathered for one day of the range.
struct BasicCalendarDayData
{
    DateTime date;
    /// {"name", "value"} per selected metric, in the widget's order; "N/A" without a row.
    std::vector<ValueMap> variables;
    std::vector<TagModel> tags;
    std::vector<CalendarTrainingSession> trainingSessions;
    std::vector<PlannedTrainingSession> plannedSessions;

    ValueMap toMap() const;
    QString toString() const;
    bool operator==(const BasicCalendarDayData &o) const;
};

/// One metric value of a day, as the views draw it.
struct BasicCalendarMetric
{
    QString name;
    Value value;

    QString toString() const;
    bool operator==(const BasicCalendarMetric &) const = default;
};

/// The raw value of one day for the progress calendar.
struct CalendarInput
{
    DateTime date;
    double value = 0.0;
    std::optional<double> target;
    QString label;
    std::optional<LimitType> limitType;
    std::vector<TagModel> tags;

    QString toString() const;
    bool operator==(const CalendarInput &) const = default;
};

/// One day as the progress calendar draws it; the tags ride along but take no part in equality
/// or the hash.
struct ProgressCalendarInput
{
    DateTime date;
    double value = 0.0;
    std::optional<double> target;
    std::optional<QString> label;
    std::optional<LimitType> limitType;
    std::vector<TagModel> tags;

    static ProgressCalendarInput of(const CalendarInput &input);
    QString toString() const;
    size_t hash() const;
    bool operator==(const ProgressCalendarInput &o) const;
};

using CalendarSessionsByDate = std::map<DateTime, std::vector<CalendarSession>>;
using CalendarMetricsByDate = std::map<DateTime, std::vector<BasicCalendarMetric>>;

/// A value's default text: integers as 42, reals as the shortest text that reads back (5.0 for
/// a whole one), texts as they are, nothing as "null".
QString calendarValueText(const Value &value);

} // namespace velmora
