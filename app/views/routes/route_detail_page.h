#pragma once

#include "features/routes/data/route_store.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velmora {

class RouteMapWidget;
struct RouteViewServices;

/// The screen of one saved route: its figures, map with the sections in colour, elevation with
/// the sections as bands, the sections with their best and average times, and the sessions
/// matched to it. Sections are marked with two taps on the map and named; the route goes to
/// Garmin Connect as a course when that is linked. Reads and writes run on workers.
class RouteDetailPage : public QWidget
{
    Q_OBJECT
public:
    enum class CreationStep { idle, pickingStart, pickingEnd, naming };

    RouteDetailPage(SavedRoute route, std::shared_ptr<const RouteViewServices> services,
        QWidget *parent = nullptr);

    const SavedRoute &route() const { return m_route; }
    bool isLoading() const { return m_loading; }
    CreationStep step() const { return m_step; }
    std::optional<int> pendingStartIndex() const { return m_pendingStart; }
    std::optional<int> pendingEndIndex() const { return m_pendingEnd; }
    const std::vector<RouteSection> &sections() const { return m_sections; }
    const std::vector<RouteSessionMatch> &matches() const { return m_matches; }
    bool isGarminConnected() const { return m_garminConnected; }
    bool isExporting() const { return m_exporting; }
    RouteMapWidget *routeMap() const { return m_map; }

    void startCreation();
    void cancelCreation();
    /// The index of the route point nearest a tap on the map.
    void onMapTap(int index);
    void deleteSection(const RouteSection &section);
    void openSectionDetail(const RouteSection &section, int position);
    void exportToGarmin();
    /// The summary line of a section ("1.23 km · ↑45 m · Best: 4:12 · Avg: 4:30 · 3 runs").
    QString sectionSummary(const RouteSection &section) const;

Q_SIGNALS:
    void loaded();
    void sectionsChanged();
    void exportFinished();

private:
    struct SectionsRead;
    struct Loaded;
    /// The route's sections with the efforts timed on each.
    static VoidResult readSections(
        DatabaseExecutor &database, const QString &routeId, SectionsRead &out);
    void load();
    void reloadSections();
    void showNameDialog();
    void saveSection(const QString &name);
    void rebuild();
    void refreshMap();

    SavedRoute m_route;
    std::shared_ptr<const RouteViewServices> m_services;
    bool m_loading = true;
    QString m_error;
    std::optional<std::vector<RoutePoint>> m_routePoints;
    std::vector<RouteSessionMatch> m_matches;
    std::map<QString, DateTime> m_sessionStarts;
    std::vector<RouteSection> m_sections;
    std::map<QString, std::vector<SectionEffort>> m_efforts;
    bool m_garminConnected = false;
    bool m_exporting = false;
    CreationStep m_step = CreationStep::idle;
    std::optional<int> m_pendingStart;
    std::optional<int> m_pendingEnd;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    RouteMapWidget *m_map = nullptr;
    QObject *m_sectionReads = nullptr;
};

} // namespace velmora
