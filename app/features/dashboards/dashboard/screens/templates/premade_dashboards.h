#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora {

inline const QString kPremadeRunning = QStringLiteral("premade_running");
inline const QString kPremadeCycling = QStringLiteral("premade_cycling");
inline const QString kPremadeSleep = QStringLiteral("premade_sleep");

using PremadeDashboard = std::pair<QString, std::vector<VelmoraWidgetSpecV2>>;

/// The running (8 widgets), cycling (10) and sleep (4) dashboards, in that order, for the chosen
/// training and recovery integrations; an empty one adds no integration filter, so the widgets
/// show every source's records. Every call makes new widget, metric and filter ids.
std::vector<PremadeDashboard> getPremadeDashboards(
    const QString &trainingIntegration, const QString &recoveryIntegration);

/// The template's name in the language ("fi" Finnish, else English); another id unchanged.
QString premadeTemplateDisplayName(const QString &templateId, const QString &language);

} // namespace velmora
