#pragma once

#include "core/foundation/types/integrations.h"
#include "core/foundation/utils/date_time_range.h"
#include "views/commands/command.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace velmora {

class Clock;
class HomePageController;
class ServiceRegistry;
class SyncFunction;
class SyncLoadingController;

/// The custom metrics dialog, registered by the custom metrics pages; without it the palette
/// has no "Custom metrics" entry.
struct CustomMetricListDialogHook
{
    std::function<void(QWidget *context)> open;
};

/// What the global commands reach when they run. Every lookup happens when an action runs.
struct GlobalCommandServices
{
    std::function<std::shared_ptr<HomePageController>()> home;
    std::function<void(QWidget *context, HomePageController &controller)> openAddWidget;
    std::function<void(QWidget *context)> importTrainingFile;
    std::function<void(QWidget *context)> openCustomMetrics;
    std::function<void(QWidget *context)> manageTags;
    std::function<void()> refreshSettings;
    std::function<std::shared_ptr<SyncFunction>()> syncFunction;
    std::function<std::shared_ptr<SyncLoadingController>()> syncState;
    std::function<DateTime()> now;

    static GlobalCommandServices fromRegistry(ServiceRegistry &registry);
};

/// The global commands for the view context, built now: dashboard editing, one refresh per
/// integration (and ranged ones), one "Open dashboard" per dashboard, the import, the dialogs
/// and the settings entries; "Refresh dashboard" last on a window narrower than 850 px. Throws
/// when the home page's controller is not there.
std::vector<Command> getGlobalCommands(QWidget *context, const GlobalCommandServices &services);

/// The refresh of one integration over the last 28 days: a toast when it starts and one on the
/// root window when it ends. A run of that integration already going is told, not repeated.
void refreshIntegration(QWidget *context, const GlobalCommandServices &services,
    IntegrationPtr integration, const QString &displayName);
/// The same over a range, with texts in the interface language.
void performRangedSync(QWidget *context, const GlobalCommandServices &services,
    IntegrationPtr integration, const QString &displayName, const DateTimeRange &range);
/// Asks for the range first.
void refreshIntegrationWithTimeRange(QWidget *context, const GlobalCommandServices &services,
    IntegrationPtr integration, const QString &displayName);

/// The success toast's message: the display texts of the integration's completed progress,
/// joined with ", ", else fallback.
QString syncCompletedMessage(
    const SyncLoadingController *state, const QString &integrationName, const QString &fallback);

} // namespace velmora
