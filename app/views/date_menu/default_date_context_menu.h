// The common menu of a calendar day that charts and tables show under the pointer.
#pragma once

#include "core/foundation/types/result.h"
#include "features/daily/activity/daily_activity.h"
#include "features/sleep/domain/models/sleep.h"
#include "models/graph_data/graph_configuration.h"

#include <functional>
#include <vector>

class QWidget;

namespace velmora {

class ServiceRegistry;

/// What was recorded on one calendar day: the daily activity of each source and the nights (Oura's
/// long sleeps only).
struct DateMenuDay
{
    std::vector<DailyActivity> activities;
    std::vector<Sleep> sleeps;
};

/// Where the entries lead.
struct DateMenuActions
{
    std::function<void(const DailyActivity &, const QString &title)> openActivity;
    std::function<void(const Sleep &, const QString &title)> openSleep;
    std::function<void(const DateTime &)> assignTag;
    /// "Custom Metric Manual Input": only when set.
    std::function<void(const DateTime &)> manualInput;
};

/// The manual input form of custom metrics for a date, registered by the custom metrics pages;
/// without it the day's menu has no manual-input entry.
struct CustomMetricManualInputHook
{
    std::function<void(QWidget *context, const DateTime &date)> show;
};

/// The common menu of a day: a disabled header with the date, "Open <source> activity" per daily
/// activity, "Open <provider> sleep" per night, "Assign Tag", then "Custom Metric Manual Input"
/// when the actions have it; dates in dateFormat.
std::vector<GraphMenuItem> defaultDateMenuItems(const DateTime &date, const DateMenuDay &day,
    const QString &dateFormat, const DateMenuActions &actions);

/// Reads the day's activity and sleep from the stores; run on a worker. Either failing fails it.
Result<DateMenuDay> loadDateMenuDay(ServiceRegistry &registry, const DateTime &date);

/// The common menu of the day of date for a view: the day is read on a worker; done gets the
/// entries on the interface thread, and never when the view has gone or the day could not be read
/// (that is logged).
void getVelmoraContextMenuItemsDefault(ServiceRegistry &registry, const DateTime &date,
    QWidget *context, std::function<void(std::vector<GraphMenuItem>)> done);

/// Registers getVelmoraContextMenuItemsDefault as the menu charts show for the day under the
/// pointer.
void registerDefaultDateContextMenu(ServiceRegistry &registry);

} // namespace velmora
