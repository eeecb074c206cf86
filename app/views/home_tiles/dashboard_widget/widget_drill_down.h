#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class ServiceRegistry;
struct Sleep;

/// What a tap on one row, route or point of a widget opens.
enum class DrillDownTarget { none, trainingSession, sleepNight };

struct DrillDownDecision
{
    DrillDownTarget target = DrillDownTarget::none;
    QString id;
    bool operator==(const DrillDownDecision &) const = default;
};

/// Sleep tables open the night, training tables, session maps and session-samples graphs the
/// session; tables of the other domains, every other view and a data point without an id open
/// nothing.
DrillDownDecision decideWidgetDrillDown(
    const VelmoraWidgetSpecV2 &widget, const ValueMap &dataPoint);

/// How a night's details open: a pushed page on windows narrower than 850, else a detail window.
enum class DetailPresentation { pushedPage, detailWindow };
DetailPresentation sleepDetailsPresentation(double windowWidthPx);
/// "Sleep " and the night's date in the default date-time text ("Sleep 2024-03-05 00:00:00.000").
QString sleepDetailsTitle(const Sleep &night);

/// The detail views of other areas, registered by type by the areas that build them; a hook
/// left empty opens nothing.
struct WidgetDrillDownHooks
{
    std::function<void(const QString &sessionId)> openTrainingSessionDetailsById;
    /// The details page of one night.
    std::function<QWidget *(const Sleep &night)> sleepDetails;
};

/// Opens the record behind a data point of the widget. context is the view that asked: a
/// night's lookup runs off the interface thread and its late result for a gone view is dropped.
void openWidgetSubDataPointInDetail(ServiceRegistry &registry, QWidget *context,
    const VelmoraWidgetSpecV2 &widget, const ValueMap &dataPoint);

} // namespace velmora
