#include "views/session_comparison/multi_session_map_rules.h"

#include "features/routes/clustering/session_db_scanner.h"
#include "views/session_comparison/session_route_adapter.h"

#include <algorithm>

namespace velmora {

OrderedRouteGroups groupSessionsByRoute(const std::vector<TrainingSessionWithTags> &sessions,
    const TrainingSessionMapConfiguration &configuration)
{
    const std::vector<SessionRoute> routes = SessionRouteAdapter::toSessionRoutes(sessions);
    const SessionDBScanner scanner(
        sessions, configuration.dbscanMinPoints, configuration.dbscanEpsilonInMeters);
    const DBScanResult result = scanner.scanUsingRouteSimilarity();
    OrderedRouteGroups groups;
    for (size_t i = 0; i < result.clusters.size(); ++i) {
        std::vector<SessionRoute> members;
        for (size_t r = 0; r < sessions.size(); ++r) {
            const QString &id = sessions[r].trainingSession.id;
            const bool inCluster = std::any_of(result.clusters[i].begin(), result.clusters[i].end(),
                [&](const TrainingSessionWithTags &m) { return m.trainingSession.id == id; });
            if (inCluster)
                members.push_back(routes[r]);
        }
        groups.emplace_back(QStringLiteral("cluster_") + QString::number(i), std::move(members));
    }
    for (const TrainingSessionWithTags &noise : result.noise) {
        for (const SessionRoute &r : routes)
            if (r.sessionId == noise.trainingSession.id) {
                groups.emplace_back(QStringLiteral("noise_") + noise.trainingSession.id,
                    std::vector<SessionRoute> {r});
                break;
            }
    }
    return groups;
}

std::vector<SessionRoute> similarRoutesOf(
    const OrderedRouteGroups &groups, const SessionRoute &route)
{
    for (const auto &[key, members] : groups)
        for (const SessionRoute &m : members)
            if (m.sessionId == route.sessionId)
                return members;
    return {};
}

QColor darkThemeRouteColor(const QColor &color)
{
    float h = 0, s = 0, l = 0, a = 0;
    color.toHsl().getHslF(&h, &s, &l, &a);
    const float lifted = std::clamp(0.4f * l + 0.6f, 0.6f, 1.0f);
    return QColor::fromHslF(h, s, lifted, a);
}

QColor multiSessionRouteColor(const SessionRoute &route, int index,
    const std::map<QString, QColor> &sessionColors, bool dark,
    const std::optional<QColor> &themeRouteColor)
{
    if (const auto it = sessionColors.find(route.sessionId); it != sessionColors.end())
        return dark ? darkThemeRouteColor(it->second) : it->second;
    if (themeRouteColor)
        return *themeRouteColor;
    static const int hues[] = {0, 15, 30, 45, 330, 315, 270, 240, 210, 195};
    const int i = ((index % 10) + 10) % 10;
    return QColor::fromHslF(float(hues[i]) / 360.0f, 0.7f, 0.5f, 1.0f);
}

QColor multiSessionSportColor(const QString &sport)
{
    const QString s = sport.toLower();
    if (s == QStringLiteral("running"))
        return QColor(0xFF2196F3);
    if (s == QStringLiteral("cycling"))
        return QColor(0xFF4CAF50);
    if (s == QStringLiteral("swimming"))
        return QColor(0xFF9C27B0);
    if (s == QStringLiteral("walking"))
        return QColor(0xFFFF9800);
    if (s == QStringLiteral("hiking"))
        return QColor(0xFF795548);
    return QColor(0xFF9E9E9E);
}

bool offersFullScreen(const QString &sessionType)
{
    return sessionType == QStringLiteral("graph") || sessionType == QStringLiteral("sleepList")
        || sessionType == QStringLiteral("trainingList");
}

} // namespace velmora
