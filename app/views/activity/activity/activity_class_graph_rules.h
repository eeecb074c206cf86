#pragma once

#include "core/foundation/types/date_time.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// One minute of the activity class strip: the minute and the class it shows.
struct ActivityClassPoint
{
    DateTime time;
    int64_t activityClass = 0;

    bool operator==(const ActivityClassPoint &o) const
    {
        return time.isAtSameMomentAs(o.time) && activityClass == o.activityClass;
    }
};

/// One point per minute from the first entry's time to the last entry's, inclusive. Each minute
/// takes the class of the latest entry at or before it, so an entry off the first entry's minute
/// grid shows from the next minute on.
std::vector<ActivityClassPoint> processActivityClassData(
    const std::map<DateTime, int64_t> &activityClasses);

/// "Non-wear", "Resting", "Sedentary", "Low", "Medium", "High" for 0..5; "Unknown" otherwise.
QString activityClassName(int64_t code);
/// The colour of a class code; grey for codes outside 0..5.
QColor activityClassColor(int64_t code);

/// Elapsed time from start to time as "HH:mm:ss", the hours not limited to two digits.
QString formatActivityDuration(const DateTime &start, const DateTime &time);

/// The point the trackball shows at a time: the first point at exactly that time, else the first
/// point; none without points.
std::optional<ActivityClassPoint> activityClassTrackballPoint(
    const std::vector<ActivityClassPoint> &points, const DateTime &time);
/// The point nearest an instant (the trackball snaps to minutes); none without points.
std::optional<ActivityClassPoint> nearestActivityClassPoint(
    const std::vector<ActivityClassPoint> &points, int64_t epochMs);

/// The three tooltip lines at a trackball time: the elapsed time since the first point, the time
/// of day "HH:mm:ss" and "Activity: <class name>". Empty without points.
QStringList activityClassTooltipLines(
    const std::vector<ActivityClassPoint> &points, const DateTime &time);

/// A run of consecutive minutes of one class: drawn as one bar, which looks the same as a bar per
/// minute and keeps a day at a few hundred rectangles.
struct ActivityClassRun
{
    int64_t startMs = 0; // the first minute
    int64_t endMs = 0; // one minute after the last minute
    int64_t activityClass = 0;
};
std::vector<ActivityClassRun> activityClassRuns(const std::vector<ActivityClassPoint> &points);

/// The whole hours inside [firstMs, lastMs], as epoch milliseconds: the axis labels and grid lines.
std::vector<int64_t> activityClassHourTicks(int64_t firstMs, int64_t lastMs);

/// Every how many hours an hour gets its label, so labels of a given width do not overlap: 1, 2,
/// 3, 4, 6 or 12.
int activityClassHourLabelStep(double pixelsPerHour, double labelWidthPx);

} // namespace velmora
