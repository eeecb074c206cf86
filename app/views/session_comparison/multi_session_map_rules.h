#pragma once

#include "kit/ui_kit/velmora_widgets/session_map/session_route.h"
#include "kit/ui_kit/velmora_widgets/session_map/training_session_map_configuration.h"
#include "stores/training/model/session_with_route.h"

#include <QColor>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

/// Route groups in their order: "cluster_<i>" for each group of similar routes, then
/// "noise_<session id>" for each route in no group.
using OrderedRouteGroups = std::vector<std::pair<QString, std::vector<SessionRoute>>>;

/// The routes as the map draws them: the adapter's, each thinned evenly to at most
/// kMapRoutePointsPerSession positions (each lap keeps its last), as the dashboard map reads them.
std::vector<SessionRoute> mapRoutesOf(const std::vector<TrainingSessionWithTags> &sessions);
SessionRoute mapRouteOf(const TrainingSessionWithTags &session);

/// Groups the sessions by route similarity (the configuration's smallest group). Runs on the
/// caller's thread: a worker.
OrderedRouteGroups groupSessionsByRoute(const std::vector<TrainingSessionWithTags> &sessions,
    const TrainingSessionMapConfiguration &configuration);

/// The routes of the first group that holds the route's session; empty when none does.
std::vector<SessionRoute> similarRoutesOf(
    const OrderedRouteGroups &groups, const SessionRoute &route);

/// A colour's HSL lightness L as 0.4 L + 0.6, clamped to 0.6..1.0 (hue, saturation, alpha kept).
QColor darkThemeRouteColor(const QColor &color);
/// The session's colour (lightened on a dark theme), else the theme's route colour, else a hue
/// from the ten-step table by index.
QColor multiSessionRouteColor(const SessionRoute &route, int index,
    const std::map<QString, QColor> &sessionColors, bool dark,
    const std::optional<QColor> &themeRouteColor);
/// Blue running, green cycling, purple swimming, orange walking, brown hiking, else grey.
QColor multiSessionSportColor(const QString &sport);
/// Only session types that are no sport open full screen.
bool offersFullScreen(const QString &sessionType);

} // namespace velmora
